#!/usr/bin/env bash
# Closing the window as the window manager's Close button does (a client message): at the main
# prompt the program says goodbye and ends at once, as with Esc; while a game is being edited
# the close is refused aloud and the program goes on. Ctrl+Break while the program speaks ends
# it at once with its status, not with a crash of the speech it leaves behind.
# Arguments: the program, the source folder, the window-closing helper.
source "$(dirname "$0")/desktop_program.bash"

if in_part prompt; then
  scenario="closed at the main prompt"
  start
  at_main_prompt
  mark_sound
  "$close_window" "$window"
  wait_end 60
  [ "$status" -eq 0 ] || fail "status $status"
  heard || fail "nothing was said after the close"
fi

if in_part edited; then
  scenario="closed while a game is edited"
  start
  type_keys 0.3 e Return
  quiet
  mark_sound
  "$close_window" "$window"
  within 60 heard || fail "the refusal was not said"
  quiet  # a goodbye instead would end the program once said
  kill -0 "$pid" 2>/dev/null || fail "the program ended"
  type_keys 0.3 Escape s Escape
  wait_end 60
  [ "$status" -eq 0 ] || fail "status $status after the editor and the main prompt were left"
fi

if in_part break; then
  scenario="Ctrl+Break while the greeting is said"
  start
  xdotool key ctrl+Pause
  wait_end 60
  [ "$status" -eq 255 ] || fail "status $status"
fi
echo "ok"
