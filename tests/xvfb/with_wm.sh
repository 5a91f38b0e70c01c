#!/usr/bin/env bash
# Runs a test program under a window manager on the X server of with_xvfb.sh, once openbox
# manages new windows (BRELVIN_AWAIT_WM, the await_wm helper, waits for that): a loaded
# machine can delay openbox by seconds, and a window mapped during its start may never be shown.
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null' EXIT
trap 'exit 143' TERM
"$BRELVIN_AWAIT_WM" || exit 1
"$@"
