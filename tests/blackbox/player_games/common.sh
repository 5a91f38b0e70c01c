# Shared by the black-box runs of play: a drive tree with the sample games installed and the
# fixture games of this folder in a games root of their own, and the helpers that run the
# program and read its trace. Sourced with $program and $source set.
build="$(dirname "$program")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "--- trace:"; grep -v '^|' "$work/trace.txt" || true; exit 1; }

# A drive tree as the install step makes it, speaking with the recorded voice only, and the
# fixture games (Windows-1252, CR LF) in a games root of their own.
export BRELVIN_ROOT="$work/root"
source "$source/tests/blackbox/tree.bash"
install_tree
ini="$BRELVIN_ROOT/c/windows/HALVUM.INI"
sed -i 's/^SAPI=.*/SAPI=N\r/' "$ini"
cp "$ini" "$work/samples.ini"
sed -i 's/^DIRJOGOS=.*/DIRJOGOS=c:\\jogos\r/' "$ini"
cp "$ini" "$work/fixtures.ini"
for f in "$source"/tests/blackbox/player_games/*/*.brl "$source"/tests/blackbox/player_games/*/*.pro; do
  game="$BRELVIN_ROOT/c/jogos/$(basename "$(dirname "$f")")"
  mkdir -p "$game"
  iconv -f UTF-8 -t WINDOWS-1252 "$f" | sed 's/\r*$/\r/' > "$game/$(basename "$f")"
done

# run KEYS...: runs the program with one key event per argument; sets $status.
run() {
  printf '%s\n' "$@" > "$work/keys.txt"
  rm -f "$work/trace.txt"
  status=0
  (cd "$work" && BRELVIN_TEST_INPUT="$work/keys.txt" BRELVIN_TEST_TRACE="$work/trace.txt" \
     timeout 120 "$program") || status=$?
}
# play N KEYS...: J at the main prompt, game folder N of the menu, then KEYS, then Esc at the
# main prompt; the program must end normally. A key "answer:TEXT" types TEXT on the answer
# line and presses Enter: its first character alone, as it opens the answer line, the rest
# once the line editor waits.
play() {
  local n="$1" keys=("text:j") k
  shift
  for ((i = 1; i < n; i++)); do keys+=("key:Down"); done
  keys+=("key:Enter")
  for k in "$@"; do
    if [[ "$k" == answer:* ]]; then
      k="${k#answer:}"
      keys+=("text:${k:0:1}")
      if [ -n "${k:1}" ]; then keys+=("text:${k:1}"); fi
      keys+=("key:Enter")
    else
      keys+=("$k")
    fi
  done
  run "${keys[@]}" "key:Esc"
  [ "$status" -eq 0 ] || fail "$scenario: status $status"
}
has() { grep -qxF -- "$1" "$work/trace.txt" || fail "$scenario: no line '$1'"; }
hasnt() { ! grep -qxF -- "$1" "$work/trace.txt" || fail "$scenario: unexpected line '$1'"; }
# said TEXT / unsaid TEXT: a slide text spoken (its lines are spoken after a blank each).
said() { grep -qx -- "say  *$1" "$work/trace.txt" || fail "$scenario: '$1' was not said"; }
unsaid() { ! grep -qx -- "say  *$1" "$work/trace.txt" || fail "$scenario: '$1' was said"; }
# times COUNT TEXT: a slide text spoken COUNT times.
times() {
  [ "$(grep -cx -- "say  *$2" "$work/trace.txt")" -eq "$1" ] || fail "$scenario: '$2' not said $1 times"
}
# in_order TEXT...: these slide texts were spoken in this order.
in_order() {
  local pattern
  pattern="$(printf '%s|' "$@")"
  grep -oxE "say +(${pattern%|})" "$work/trace.txt" | sed 's/^say  *//' > "$work/order.txt"
  printf '%s\n' "$@" | cmp -s - "$work/order.txt" || fail "$scenario: not in order: $*"
}

