#!/usr/bin/env bash
# Hostile input (see hostile.bash) spoken by the built-in voice (engine type 3): a long text is
# prepared and synthesized a phrase at a time, so what the voice holds does not grow with the
# text's length. A text 32 times as long as another may take its peak memory no more than 8 MB
# (the script's own copies of the text) above the other's. The synthesis itself takes its
# time (an hour of speech a few seconds of CPU), so these runs have a CPU limit of their own.
source "$(dirname "$0")/hostile.bash"
sed -i 's/^SAPI=.*/SAPI=SIM\r/; s/^TIPOSAPI=.*/TIPOSAPI=3\r/' "$BRELVIN_ROOT/c/windows/HALVUM.INI"
launcher=(python3 -c "$bounds" 120 "$work/usage")

# spoken DOUBLINGS: a game whose program says a sentence of 48 characters doubled that many
# times, then "depois"; sets $peak.
spoken() {
  scenario="the built-in voice saying $((48 << $1)) characters"
  program_game 'SEJA A "Olá, tudo bem? Onde fica o mar? Isto é um teste. "' "REPETE I $1" \
    'CONCATENA A A' 'FIM REPETE' 'FALA A' 'FALA "depois"'
  bounded "${play[@]}" "key:Esc"
  ! grep -q '^diag built-in voice' "$work/trace.txt" || fail "$scenario: the voice did not start"
  has "say depois"
}
spoken 8
short_peak=$peak
spoken 13
[ "$peak" -le $((short_peak + 8 * 1024)) ] ||
  fail "$scenario: peak $peak KB, $short_peak KB for a text 32 times shorter"
echo "ok"
