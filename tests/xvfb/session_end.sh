#!/usr/bin/env bash
# The session the program runs in ends: a logout or a shutdown sends SIGTERM, a terminal that
# closes SIGHUP. The program ends as when its window is taken away from outside: it says why on
# standard error, keeps the game being edited as the yes to Esc's question keeps it (unless
# another copy changed the game file meanwhile, which is then left as that copy wrote it),
# says goodbye and ends with status 0, writing nothing else.
# Arguments: the program, the source folder.
source "$(dirname "$0")/desktop_program.bash"

# ended SIGNAL EXPECTED: SIGNAL sent to the program; it says why and EXPECTED (a pattern, or
# nothing) on standard error, says goodbye and ends. Lists in $work/written.txt the files it
# wrote meanwhile.
ended() {
  touch "$work/before-signal"
  sleep 0.05  # a file written from now on is newer than the mark, whatever the clock's step
  mark_sound
  kill "-$1" "$pid"
  wait_end 60
  [ "$status" -eq 0 ] || fail "status $status"
  grep -q "^brelvin: session: .*(SIG$1" "$work/stderr.txt" || fail "standard error does not say why"
  [ -z "$2" ] || grep -q "$2" "$work/stderr.txt" || fail "standard error does not say: $2"
  heard || fail "no goodbye was said"
  find "$BRELVIN_ROOT" -type f -newer "$work/before-signal" > "$work/written.txt"
}
# nothing_written_but FILE...: the program wrote no other file than those named.
nothing_written_but() {
  local other
  other="$(grep -vxF -f <(printf '%s\n' "$@") "$work/written.txt" || true)"
  [ -z "$other" ] || fail "it wrote other files: $other"
}

# Started with SIGHUP ignored, as nohup starts a program, the program keeps it ignored.
if in_part prompt; then
  scenario="SIGHUP ignored from the start, then SIGTERM at the main prompt"
  trap '' HUP
  start
  trap - HUP
  at_main_prompt
  kill -HUP "$pid"
  sleep 1
  kill -0 "$pid" 2>/dev/null || fail "an ignored SIGHUP ended the program"
  ended TERM ""
  nothing_written_but
fi

# SIGTERM and SIGHUP at the edit menu, with the game's name changed and not saved.
for signal in TERM HUP; do
  in_part "edited_$signal" || continue
  scenario="SIG$signal while a game is edited"
  edit_name
  ended "$signal" "the game being edited was saved in"
  name_edit_kept
  nothing_written_but "$aventura"
done

if in_part other_copy; then
  scenario="SIGTERM while a game another copy changed is edited"
  edit_name
  other_copy_writes
  ended TERM "the game being edited was not saved: another copy changed"
  other_copy_kept
  nothing_written_but
fi
echo "ok"
