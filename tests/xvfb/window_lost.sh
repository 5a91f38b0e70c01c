#!/usr/bin/env bash
# The window taken away by another program, destroyed (xdotool windowclose) or with its X
# connection killed (xdotool windowkill): the program says why on standard error and ends as
# a close ends it (the goodbye said, status 0), never by Xlib's error. While a game is edited,
# the edits are saved first as the yes to Esc's question saves them, unless another copy
# changed the game file meanwhile, which is then left as that copy wrote it.
# Arguments: the program, the source folder.
source "$(dirname "$0")/desktop_program.bash"

# taken HOW WHY EXPECTED: the window taken away with xdotool HOW; the program says WHY and
# EXPECTED (patterns) on standard error, says goodbye and ends.
taken() {
  mark_sound
  xdotool "$1" "$window"
  wait_end 60
  [ "$status" -eq 0 ] || fail "status $status"
  ! grep -q "X Error\|X connection" "$work/stderr.txt" || fail "ended by Xlib"
  grep -q "^brelvin: window: $2" "$work/stderr.txt" || fail "standard error does not say why"
  grep -q "$3" "$work/stderr.txt" || fail "standard error does not say: $3"
  heard || fail "no goodbye was said"
}
destroyed() { taken windowclose "another program destroyed the window" "$1"; }

if in_part prompt; then
  scenario="destroyed at the main prompt"
  start
  at_main_prompt
  destroyed "destroyed the window"
fi

if in_part killed; then
  scenario="its connection killed while it speaks"
  start
  taken windowkill "the connection to the X display broke" "broke"
fi

if in_part edited; then
  scenario="destroyed while a game is edited"
  edit_name
  destroyed "the game being edited was saved in"
  name_edit_kept
fi

if in_part other_copy; then
  scenario="destroyed while a game another copy changed is edited"
  edit_name
  other_copy_writes
  destroyed "the game being edited was not saved: another copy changed"
  other_copy_kept
fi
echo "ok"
