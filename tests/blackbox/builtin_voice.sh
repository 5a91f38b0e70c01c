#!/usr/bin/env bash
# Runs of the program in test mode speaking with the built-in voice (engine type 3): it starts
# from the installed tree and the whole program speaks with it; a voice whose data are missing
# is dropped and the recorded voice speaks instead. The loader's own report (LD_DEBUG) shows
# that the synthesizer library was loaded.
# Arguments: the program, the source folder.
source "$(dirname "$0")/harness.bash"

settings="$BRELVIN_ROOT/c/windows/HALVUM.INI"
sed -i 's/^SAPI=.*/SAPI=SIM\r/; s/^TIPOSAPI=.*/TIPOSAPI=3\r/' "$settings"
launcher=(env LD_DEBUG=files LD_DEBUG_OUTPUT="$work/loader")
# grep reads the files itself: under pipefail, cat killed by the pipe grep -q closes early
# would fail the check.
loaded() { grep -qs "/libmbrola.so .*dynamically loaded" "$work"/loader.*; }

scenario="the built-in voice starts and speaks the prompts, the menu and the end"
run "key:Down" "key:Down" "key:Up" "key:Esc"
[ "$status" -eq 0 ] || fail "$scenario: status $status"
# The synthesizer was loaded, and none of the ways a start can fail was taken.
loaded || fail "$scenario: the synthesizer library was not loaded"
! grep -q '^diag built-in voice\|^msgbox' "$work/trace.txt" || fail "$scenario: the voice did not start"
has "say Brelvin - editor de jogos educacionais"
has "say Criar"
has "say Jogar"
has "say Fim do Brelvin"
has "exit 0"

scenario="the speak tool speaks with the configured built-in voice"
rm -f "$work"/loader.*
out=$(cd "$work" && BRELVIN_TEST_TRACE="$work/trace.txt" "${launcher[@]}" timeout "$run_timeout" \
  "$build/tools/speak/speak" "Olá, tudo bem?") || fail "$scenario: status $?"
[ "$out" = "speaking with the engine" ] || fail "$scenario: $out"
loaded || fail "$scenario: the synthesizer library was not loaded"
! grep -q '^diag built-in voice\|^msgbox' "$work/trace.txt" || fail "$scenario: the voice did not start"

scenario="data files that are not there: the recorded voice speaks"
rm -f "$work"/loader.*
sed -i 's/^DIR=.*/DIR=c:\\nao\\existe\r/' "$settings"
run "key:Esc"
[ "$status" -eq 0 ] || fail "$scenario: status $status"
loaded || fail "$scenario: the synthesizer library was not tried"
has 'diag built-in voice data c:\nao\existe\portug.nrl: cannot be read'
has "say Fim do Brelvin"
has "exit 0"
echo "ok"
