#!/usr/bin/env bash
# Runs a command on an X server of its own, in a folder of its own: its home, configuration,
# caches and temporary files (the window manager's, the accessibility bus's, the editors') go
# there and are removed with it. Xvfb picks a free display number itself (-displayfd), so that
# servers started at the same moment, by one run or by two, never race for one as xvfb-run's
# own choice of a number does. When the command fails, the server's own output follows its
# output. The screen is 1024 x 768 unless BRELVIN_XVFB_SCREEN gives another size (WxH).
set -euo pipefail
scratch="$(mktemp -d)"
export HOME="$scratch/home" TMPDIR="$scratch/tmp"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
export XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$HOME" "$TMPDIR"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# -noreset: by default the server resets when its last client leaves, and a client connecting
# meanwhile is refused; in a test, helpers come and go, and one without a window manager runs
# the program again and again.
Xvfb -displayfd 3 -noreset -screen 0 "${BRELVIN_XVFB_SCREEN:-1024x768}x24" -nolisten tcp 3>"$scratch/display" \
  >"$scratch/xvfb.log" 2>&1 &
server=$!
finish() {
  local status=$?
  if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then  # 77: the command was skipped
    kill -0 $server 2>/dev/null || echo "with_xvfb.sh: the X server had ended"
    echo "--- the X server's output:"
    cat "$scratch/xvfb.log"
  fi
  kill $server 2>/dev/null || true
  wait $server 2>/dev/null || true
  rm -rf "$scratch"
}
trap finish EXIT
trap 'exit 143' TERM  # a test's time ran out: the server goes too
for ((i = 0; i < 600; i++)); do
  [ -s "$scratch/display" ] && break
  kill -0 $server 2>/dev/null || exit 1
  sleep 0.1
done
[ -s "$scratch/display" ] || { echo "with_xvfb.sh: Xvfb did not start within a minute"; exit 1; }
export DISPLAY=":$(head -1 "$scratch/display")"
"$@"
