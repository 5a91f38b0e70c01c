#!/usr/bin/env bash
# Runs a test program with a D-Bus session bus and an accessibility bus of its own, under a
# window manager, on the X server of with_xvfb.sh.
here=$(dirname "$0")
exec dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately 2>/dev/null &
  launcher=$!
  trap "kill $launcher 2>/dev/null" EXIT
  bash "$0"/with_wm.sh "${@}"
' "$here" "$@"
