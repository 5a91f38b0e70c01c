# Sourced by the scripts that run the real program (not its test mode) on the X server of
# with_xvfb.sh, under openbox (with_wm.sh). Arguments: the program, the source folder, the
# window-closing helper.
# Gives a drive tree of its own as the install step makes it (espeak-ng speaking), its own
# runtime folder, and helpers that start the program, type at it with xdotool and wait for it.
set -euo pipefail
program="$1"
source="$2"
close_window="${3:-}"
build="$(dirname "$program")"
work="$(mktemp -d)"
pid=""
# The program is killed outright where a test gives it up: a SIGTERM would have it save and
# say goodbye at its next look at the messages, into a folder being removed, or never when it
# hangs.
cleanup() {
  [ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $scenario: $*"
  echo "--- standard error:"
  cat "$work/stderr.txt" 2>/dev/null || true
  exit 1
}

if [ -z "${DISPLAY:-}" ]; then echo "no X server"; exit 1; fi
export BRELVIN_ROOT="$work/root"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset BRELVIN_TEST_INPUT BRELVIN_TEST_TRACE SDL_VIDEODRIVER
# What the program plays goes to a file, at the pace of a real device.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
source "$source/tests/blackbox/tree.bash"
install_tree
ini="$BRELVIN_ROOT/c/windows/HALVUM.INI"

source "$source/scripts/editors.bash"  # editor_windows_path
# set_ini KEY VALUE: the first KEY= line of the settings file gets VALUE.
set_ini() {
  KEY="$1" VALUE="$2" awk '!done && index($0, ENVIRON["KEY"] "=") == 1 {
    print ENVIRON["KEY"] "=" ENVIRON["VALUE"] "\r"; done = 1; next } { print }' "$ini" > "$ini.new"
  mv "$ini.new" "$ini"
}

# A script of several scenarios runs in parts side by side, each part a ctest test of its own
# (xvfb.NAME.PART), since most of its time is spent waiting: BRELVIN_TEST_PART names the one to
# run; unset, every part runs. in_part PART: the scenarios of PART are to run.
in_part() { [ -z "${BRELVIN_TEST_PART:-}" ] || [ "$BRELVIN_TEST_PART" = "$1" ]; }

source "$source/tests/xvfb/within.bash"

# start: the program, from the work folder, its standard error kept; waits until its window
# has the keyboard focus, and a moment more: SDL takes the focus over a while after the X
# server gives it, and drops the keys that come before.
start() {
  rm -f "$work/stderr.txt"
  (cd "$work" && exec "$program" 2>"$work/stderr.txt") &
  pid=$!
  window=""
  local end=$((SECONDS + 60))
  while ((SECONDS < end)); do
    window="$(xdotool search --pid "$pid" 2>/dev/null | head -1 || true)"
    [ -n "$window" ] || window="$(xdotool search --class brelvin 2>/dev/null | head -1 || true)"
    if [ -n "$window" ] && [ "$(xdotool getwindowfocus 2>/dev/null || true)" = "$window" ]; then
      sleep 0.5
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || fail "the program ended before its window came"
    sleep 0.1
  done
  fail "no active window of the program"
}
# type_keys GAP KEY...: each key (an xdotool key name) pressed and released, GAP seconds apart.
type_keys() {
  local gap="$1" k
  shift
  for k in "$@"; do
    xdotool key "$k"
    sleep "$gap"
  done
}
# wait_end SECONDS: waits that long at most for the program to end; sets $status (124 when it
# was still running, and it is then killed).
wait_end() {
  local end=$((SECONDS + $1))
  while :; do
    if ! kill -0 "$pid" 2>/dev/null; then
      status=0
      wait "$pid" || status=$?
      pid=""
      return 0
    fi
    ((SECONDS < end)) || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
  status=124
}
# After 3 s of silence the program closes its sound device, and the next sound opens it again:
# the file is then begun anew, so that an offset taken before may lie past its end.
# audio_size: the bytes of sound played so far (silence included).
audio_size() { stat -c %s "$SDL_DISKAUDIOFILE" 2>/dev/null || echo 0; }
# heard_since OFFSET: something other than silence was played after OFFSET bytes, or since the
# file was begun anew when it is shorter now.
heard_since() {
  local at="$1"
  [ "$(audio_size)" -ge "$at" ] || at=0
  [ "$(tail -c +"$((at + 1))" "$SDL_DISKAUDIOFILE" | tr -d '\0' | wc -c)" -gt 0 ]
}
# mark_sound, then heard: something other than silence was played since the mark, whether or
# not the device was opened again meanwhile (a file begun anew may soon be longer than an
# offset). The mark empties the file: the open device writes on at its place, past a hole,
# which reads as silence.
mark_sound() { : > "$SDL_DISKAUDIOFILE"; }
heard() { heard_since 0; }
# The device plays 44100 frames of two 16-bit samples a second.
second_of_sound=176400
# quiet: waits until the program has been silent for a second (at most a minute): the last
# second of what was played is silence, or, in a file shorter than that (begun anew, or
# emptied by mark_sound while the device is closed), nothing was played and nothing more came
# for a second.
quiet() {
  local end=$((SECONDS + 60)) size last=-1 still=0
  while ((SECONDS < end)); do
    size=$(audio_size)
    if [ "$size" -ge "$second_of_sound" ]; then
      [ "$(tail -c "$second_of_sound" "$SDL_DISKAUDIOFILE" | tr -d '\0' | wc -c)" -gt 0 ] ||
        return 0
    elif [ "$size" -eq "$last" ] && ! heard; then
      ((++still < 10)) || return 0
    else
      still=0
    fi
    last=$size
    sleep 0.1
  done
  fail "the program never fell silent"
}
# edit_name: at the edit menu of the sample game aventura, its name changed in the general
# data form (an X added) and not saved yet.
edit_name() {
  start
  type_keys 0.3 e Return d End X Escape s
  quiet
}
aventura="$BRELVIN_ROOT/c/tarquo/brelvin/aventura/floresta.brl"
name_edit_kept() {
  grep -aq '^NOME DO JOGO=Aventura na florestaX' "$aventura" || fail "the edit was lost"
}
# other_copy_writes: another copy of the program saves aventura meanwhile; its file is kept
# beside for other_copy_kept, which fails when it was written over.
other_copy_writes() {
  printf 'NOME DO JOGO=Outra cópia\r\n' >> "$aventura"
  cp "$aventura" "$work/other-copy.brl"
}
other_copy_kept() {
  cmp -s "$aventura" "$work/other-copy.brl" || fail "the other copy's game file was written over"
}
# at_main_prompt: waits until the greeting has been heard and the program has fallen silent
# after it: quiet alone takes a voice that has not begun yet for a silent program.
at_main_prompt() {
  within 60 heard || fail "the greeting was not heard"
  quiet
}
