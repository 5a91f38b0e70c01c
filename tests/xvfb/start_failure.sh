#!/usr/bin/env bash
# A start that fails is never silent. With no drive tree, or a BRELVIN_ROOT that names nothing,
# the recorded voice cannot start: the report is said through espeak-ng, standard error says
# what was missing, and Enter ends the program with a failure (a close, as a close). Without a
# display (none set, or one that cannot be opened, or no video driver that starts) the program
# says why on standard error and ends at once with a failure.
# Arguments: the program, the source folder.
source "$(dirname "$0")/desktop_program.bash"

if in_part voice; then
  for root in "$work/empty" "$work/nowhere"; do
    scenario="the drive tree $(basename "$root")"
    mkdir -p "$work/empty"
    BRELVIN_ROOT="$root" start
    within 60 heard_since 0 || fail "nothing was said"
    grep -q "^brelvin: the recorded voice cannot start (1): the letters folder c:.tarquo.som.letras ($root/c/tarquo/som/letras) cannot be read; there is no settings file" \
      "$work/stderr.txt" || fail "standard error does not say what was missing"
    type_keys 0.3 Return
    wait_end 60
    [ "$status" -eq 1 ] || fail "status $status"
  done
  # Closed while the report waits for Enter: the program ends there as a close ends it, with
  # the voice it opened for the report still held (that voice crashed the exit).
  scenario="the window closed at the report"
  BRELVIN_ROOT="$work/nowhere" start
  within 60 heard_since 0 || fail "nothing was said"
  "$close_window" "$window"
  wait_end 60
  [ "$status" -eq 0 ] || fail "status $status"
  ! grep -q "double free" "$work/stderr.txt" || fail "the program crashed at its end"
fi

if in_part display; then
  for display in "" ":$((RANDOM % 1000 + 5000))"; do
    scenario="the display '$display'"
    status=0
    DISPLAY="$display" timeout 60 "$program" 2>"$work/stderr.txt" || status=$?
    [ "$status" -eq 1 ] || fail "status $status"
    grep -q "^brelvin: display: " "$work/stderr.txt" || fail "standard error does not say why"
  done
  scenario="the X11 video driver asked for, with a display that cannot be opened"
  status=0
  SDL_VIDEODRIVER=x11 DISPLAY=":$((RANDOM % 1000 + 5000))" timeout 60 "$program" 2>"$work/stderr.txt" ||
    status=$?
  [ "$status" -eq 1 ] || fail "status $status"
  grep -q "^brelvin: video: " "$work/stderr.txt" || fail "standard error does not say why"
fi
echo "ok"
