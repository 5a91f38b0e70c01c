#!/usr/bin/env bash
# A window manager that is slow to take the window (one still starting, as a desktop session
# starts programs beside it): the program asks it again until its window is shown, and then
# goes on as always; one that never shows it ends the program with the reason, instead of a
# wait without end and without a word. BRELVIN_LATE_WM is the stand-in manager.
# Arguments: the program, the source folder.
source "$(dirname "$0")/desktop_program.bash"

# late_wm N: the stand-in manager on this server, mapping a window at its Nth request (0:
# never), once it has taken over the mapping.
wm=""
late_wm() {
  [ -z "$wm" ] || { kill "$wm"; wait "$wm" 2>/dev/null || true; }
  LATE_WM_SOUND_FILE="$SDL_DISKAUDIOFILE" "$BRELVIN_LATE_WM" "$1" > "$work/wm.txt" &
  wm=$!
  within 60 grep -q ready "$work/wm.txt" || fail "the stand-in window manager did not start"
}

if in_part asked_again; then
  scenario="a manager that shows the window when asked again"
  late_wm 2
  start
  # The program draws and queues its greeting while the window waits for the manager; the
  # greeting is heard only once the window is shown.
  played="$(sed -n 's/^mapped //p' "$work/wm.txt")"
  [ -n "$played" ] || fail "the manager did not say when it mapped the window"
  [ "$(head -c "$played" "$SDL_DISKAUDIOFILE" 2>/dev/null | tr -d '\0' | wc -c)" -eq 0 ] ||
    fail "the greeting was heard before the window was shown"
  within 60 heard || fail "the greeting was never heard"
  quiet
  type_keys 0.3 Escape
  wait_end 60
  [ "$status" -eq 0 ] || fail "status $status after Esc at the main prompt"
fi

if in_part never; then
  scenario="a manager that never shows the window"
  late_wm 0
  (cd "$work" && exec "$program" 2>"$work/stderr.txt") &
  pid=$!
  wait_end 90
  [ "$status" -eq 1 ] || fail "status $status"
  grep -q "^brelvin: window: the window manager did not show the window within" "$work/stderr.txt" ||
    fail "standard error does not say why"
  kill "$wm"
fi
echo "ok"
