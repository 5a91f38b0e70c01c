#!/usr/bin/env bash
# Runs a command on an X server of its own. Xvfb picks a free display number itself
# (-displayfd), so that servers started at the same moment, by one run or by two, never race
# for one as xvfb-run's own choice of a number does. When the command fails, the server's own
# output follows its output.
set -euo pipefail
number="$(mktemp)"
log="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number" >"$log" 2>&1 &
server=$!
finish() {
  local status=$?
  if [ "$status" -ne 0 ]; then
    kill -0 $server 2>/dev/null || echo "with_xvfb.sh: the X server had ended"
    echo "--- the X server's output:"
    cat "$log"
  fi
  kill $server 2>/dev/null || true
  rm -f "$number" "$log"
}
trap finish EXIT
trap 'exit 143' TERM  # a test's time ran out: the server goes too
for ((i = 0; i < 600; i++)); do
  [ -s "$number" ] && break
  kill -0 $server 2>/dev/null || exit 1
  sleep 0.1
done
[ -s "$number" ] || { echo "with_xvfb.sh: Xvfb did not start within a minute"; exit 1; }
export DISPLAY=":$(head -1 "$number")"
"$@"
