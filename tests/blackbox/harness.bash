# Sourced by the black-box scripts (arguments: the program, the source folder): a fresh drive
# tree that speaks with the recorded voice only, and helpers that run the program with a key
# script and look at its trace.
set -euo pipefail
program="$1"
source="$2"
build="$(dirname "$program")"
work="$(mktemp -d)"
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "--- trace:"; cat "$work/trace.txt"; exit 1; }
# A script that could not run all it tries says what it left out with skip, and ends with
# skipped_or_ok: status 77, which ctest shows as a skip, once a part was left out.
skipped=""
skip() { echo "SKIP: $*"; skipped=1; }
skipped_or_ok() {
  [ -z "$skipped" ] || exit 77
  echo "ok"
}

export BRELVIN_ROOT="$work/root"
source "$source/tests/blackbox/tree.bash"
install_tree
sed -i 's/^SAPI=.*/SAPI=N\r/' "$BRELVIN_ROOT/c/windows/HALVUM.INI"

# Commands the program runs under (faketime, setpriv...); none by default.
launcher=()
# A run that hangs is killed after a minute; the sanitizers' build does the same work some four
# times slower, and gets four.
run_timeout=60
[ -z "${BRELVIN_SANITIZED:-}" ] || run_timeout=240
# run_in FOLDER KEYS...: runs the program from FOLDER with one key event per argument; sets
# $status.
run_in() {
  local folder="$1"
  shift
  printf '%s\n' "$@" > "$work/keys.txt"
  rm -f "$work/trace.txt"
  status=0
  (cd "$folder" && BRELVIN_TEST_INPUT="$work/keys.txt" BRELVIN_TEST_TRACE="$work/trace.txt" \
     "${launcher[@]}" timeout "$run_timeout" "$program") || status=$?
}
run() { run_in "$work" "$@"; }
has() { grep -qxF -- "$1" "$work/trace.txt" || fail "$scenario: no line '$1'"; }
hasnt() {
  local line
  for line in "$@"; do
    ! grep -qxF -- "$line" "$work/trace.txt" || fail "$scenario: unexpected line '$line'"
  done
}
# The events of the trace (screens left out) from the first one that is $1, $2 of them.
events_from() {
  grep -v -e '^|' -e '^keywait$' -e '^cursor ' "$work/trace.txt" |
    grep -A "$(($2 - 1))" -m1 -xF -- "$1"
}
