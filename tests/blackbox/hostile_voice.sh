#!/usr/bin/env bash
# Hostile input (see hostile.bash) spoken by the built-in voice (engine type 3): a long text is
# prepared and synthesized a phrase at a time, so what the voice holds does not grow with the
# text's length. A text 32 times as long as another may take its peak memory no more than 8 MB
# (the script's own copies of the text) above the other's, and no more than twice 32 times the
# CPU time the other took beyond the start-up. The synthesis itself takes its time (three hours
# of speech, about 2 s of CPU in the plain build): the shorter text, under the hostile runs'
# usual limit, measures what the voice costs in this build, where the sanitizers make the
# synthesizer's loops more than ten times slower, not four.
source "$(dirname "$0")/hostile.bash"
sed -i 's/^SAPI=.*/SAPI=SIM\r/; s/^TIPOSAPI=.*/TIPOSAPI=3\r/' "$BRELVIN_ROOT/c/windows/HALVUM.INI"
# Under AddressSanitizer, freed memory is held back a while: the peaks would grow with all the
# text's pieces made and freed, not with what is held at once.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=0"
short_limit=$limit

# spoken SENTENCE DOUBLINGS: a game whose program says the sentence doubled that many times,
# then "depois"; sets $peak.
spoken() {
  scenario="the built-in voice saying '$1' doubled $2 times"
  program_game "SEJA A \"$1\"" "REPETE I $2" 'CONCATENA A A' 'FIM REPETE' 'FALA A' 'FALA "depois"'
  bounded "${play[@]}" "key:Esc"
  ! grep -q '^diag built-in voice' "$work/trace.txt" || fail "$scenario: the voice did not start"
  has "say depois"
}
# Short phrases; and one phrase as long as the text, which goes in pieces after its commas.
for sentence in "Olá, tudo bem? Onde fica o mar? Isto é um teste. " "o sol, o mar e o rio, "; do
  bound "$short_limit"
  spoken "$sentence" 7
  short_peak=$peak
  # The usual allowance, and twice 32 times the shorter text's work.
  bound "$(python3 -c 'import sys; s, c, w = map(float, sys.argv[1:]); print(int(s + 1 + w + 2 * 32 * max(c - s, 0)))' \
    "$start_cpu" "$cpu" "$work_cpu")"
  echo "a text 32 times as long: at most $limit s"
  spoken "$sentence" 12
  [ "$peak" -le $((short_peak + 8 * 1024)) ] ||
    fail "$scenario: peak $peak KB, $short_peak KB for a text 32 times shorter"
done
echo "ok"
