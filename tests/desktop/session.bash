# Sourced by the real-desktop tests and benchmarks: a desktop of their own in a temporary
# folder. session_start AWAIT_WM (the build's tests/xvfb/await_wm) starts an X server (Xvfb,
# a free display), openbox, and a PulseAudio server whose only sink is a null sink ("nulo"),
# each with its own runtime folder; it exports DISPLAY, XDG_RUNTIME_DIR, PULSE_SERVER and
# SESSION (the folder). session_stop ends what session_start started. Nothing outside
# $SESSION is touched.

session_pids=()

session_stop() {
  local pid
  for pid in "${session_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${session_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  session_pids=()
  if [ -n "${SESSION:-}" ]; then rm -rf "$SESSION"; fi
}

# session_skip REASON: the caller cannot run here (exit 77, which ctest counts as skipped).
session_skip() {
  echo "SKIP: $1"
  exit 77
}

# sound_server_start FOLDER: a sound server of our own whose default (and only) sink, "nulo",
# plays into nothing; its monitor is what the sink "played". It keeps its socket, runtime
# files and log (pulse.log) in FOLDER, exports PULSE_SERVER, PULSE_RUNTIME_PATH and
# PULSE_STATE_PATH, and sets $sound_server to its process id; false when it did not start
# within ten seconds. Started again with the same FOLDER, it listens on the same socket.
sound_server_start() {
  export PULSE_SERVER="unix:$1/pulse.socket"
  export PULSE_RUNTIME_PATH="$1/pulse" PULSE_STATE_PATH="$1/pulse"
  mkdir -m 700 -p "$PULSE_RUNTIME_PATH"
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=no \
    --log-target=file:"$1/pulse.log" \
    -L "module-null-sink sink_name=nulo rate=48000 channels=2" \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$1/pulse.socket" \
    >/dev/null 2>&1 &
  sound_server=$!
  local i
  for ((i = 0; i < 100; i++)); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.1
  done
  pactl info >/dev/null 2>&1 || return 1
  pactl set-default-sink nulo >/dev/null
}

session_start() {
  local tool
  for tool in Xvfb openbox pulseaudio pactl parec xdotool; do
    command -v "$tool" >/dev/null || session_skip "$tool is not installed (scripts/install-deps.sh)"
  done
  export SESSION="$(mktemp -d)"
  export XDG_RUNTIME_DIR="$SESSION/run"
  export HOME="$SESSION/home"
  mkdir -m 700 -p "$XDG_RUNTIME_DIR" "$HOME"

  # The X server picks a free display and writes its number once it listens.
  # -noreset: a server that resets when its last client leaves refuses those connecting then.
  Xvfb -displayfd 8 -noreset -screen 0 1024x768x24 -nolisten tcp 8>"$SESSION/display" \
    >"$SESSION/xvfb.log" 2>&1 &
  session_pids+=($!)
  local i
  for ((i = 0; i < 100; i++)); do
    [ -s "$SESSION/display" ] && break
    sleep 0.1
  done
  [ -s "$SESSION/display" ] || { cat "$SESSION/xvfb.log"; session_skip "Xvfb did not start"; }
  export DISPLAY=":$(head -n1 "$SESSION/display")"

  openbox >"$SESSION/openbox.log" 2>&1 &
  session_pids+=($!)

  local up=0
  sound_server_start "$SESSION" && up=1
  session_pids+=("$sound_server")
  ((up)) || { cat "$SESSION/pulse.log"; session_skip "PulseAudio did not start"; }
  # A window mapped while openbox is still starting may never be shown: wait until it frames
  # new windows.
  "$1" || session_skip "openbox did not start"
}
