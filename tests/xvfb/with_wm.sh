#!/usr/bin/env bash
# Runs a test program under a window manager on the X server of xvfb-run.
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null' EXIT
sleep 1  # openbox takes the screen over within a moment
"$@"
