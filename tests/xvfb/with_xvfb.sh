#!/usr/bin/env bash
# Runs a command on an X server of its own. Xvfb picks a free display number itself
# (-displayfd), so that servers started at the same moment, by one run or by two, never race
# for one as xvfb-run's own choice of a number does.
set -euo pipefail
number="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number" >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true; rm -f "$number"' EXIT
trap 'exit 143' TERM  # a test's time ran out: the server goes too
for ((i = 0; i < 100; i++)); do
  [ -s "$number" ] && break
  sleep 0.1
done
[ -s "$number" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -1 "$number")"
"$@"
