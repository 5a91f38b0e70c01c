#!/usr/bin/env bash
# Runs of the program in test mode speaking with the built-in voice (engine type 3): it starts
# from the installed tree and the whole program speaks with it; a voice whose data are missing
# is dropped and the recorded voice speaks instead. The loader's own report (LD_DEBUG) shows
# that the synthesizer library was loaded.
# Arguments: the program, the source folder.
set -euo pipefail
program="$1"
source="$2"
build="$(dirname "$program")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "--- trace:"; cat "$work/trace.txt"; echo "--- errors:"; cat "$work/errors.txt"; exit 1; }

export BRELVIN_ROOT="$work/root"
BRELVIN_BUILD="$build" "$source/scripts/install-tree.sh" >/dev/null
settings="$BRELVIN_ROOT/c/windows/HALVUM.INI"
sed -i 's/^SAPI=.*/SAPI=SIM\r/; s/^TIPOSAPI=.*/TIPOSAPI=3\r/' "$settings"

run() {
  printf '%s\n' "${@:2}" > "$work/keys.txt"
  rm -f "$work/trace.txt"
  status=0
  (cd "$work" && BRELVIN_TEST_INPUT="$work/keys.txt" BRELVIN_TEST_TRACE="$work/trace.txt" \
     LD_DEBUG=files timeout 60 "$program" 2> "$work/errors.txt") || status=$?
}
has() { grep -qxF -- "$1" "$work/trace.txt" || fail "$scenario: no line '$1'"; }

scenario="the built-in voice starts and speaks the prompts, the menu and the end"
run menu "key:Down" "key:Down" "key:Enter" "key:Up" "key:Esc"
[ "$status" -eq 0 ] || fail "$scenario: status $status"
# The synthesizer was loaded, and none of the ways a start can fail was taken.
grep -q "/libmbrola.so .*dynamically loaded" "$work/errors.txt" ||
  fail "$scenario: the synthesizer library was not loaded"
! grep -q '^diag built-in voice\|^msgbox' "$work/trace.txt" || fail "$scenario: the voice did not start"
! grep -q 'built-in voice' "$work/errors.txt" || fail "$scenario: the voice complained"
has "say Brelvin - editor de jogos educacionais"
has "say Criar"
has "say Fim do Brelvin"
has "exit 0"

scenario="data files that are not there: the recorded voice speaks"
sed -i 's/^DIR=.*/DIR=c:\\nao\\existe\r/' "$settings"
run missing "key:Esc"
[ "$status" -eq 0 ] || fail "$scenario: status $status"
has 'diag built-in voice data c:\nao\existe\portug.nrl: cannot be read'
has "say Fim do Brelvin"
has "exit 0"
echo "ok"
