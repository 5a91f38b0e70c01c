#!/usr/bin/env bash
# Installs what is missing, builds and runs every test (the fuzz harnesses over their seeds and
# regression inputs among them), at once as far as they allow. A passing run prints a line per
# suite and a summary; a failing one also prints the whole output of each suite that failed.
# BRELVIN_PRESET=asan uses the sanitizer build, and then runs the harnesses with libFuzzer too
# (tests/fuzz/run.sh builds them).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
dir=build
if [ "${BRELVIN_PRESET:-default}" = asan ]; then
  dir=build-asan
  export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
fi
start=$SECONDS
mkdir -p "$dir"
if ! scripts/build.sh >"$dir/build.log" 2>&1; then
  cat "$dir/build.log"
  echo "FAILED: the build ($dir/build.log)"
  exit 1
fi
echo "build: ok in $((SECONDS - start)) s, $(grep -c 'warning:' "$dir/build.log" || true) warnings ($dir/build.log)"

start=$SECONDS
results="$PWD/$dir/test-results"
rm -rf "$results" && mkdir -p "$results"
status=0
# Twice as many tests as processors at once: the real-desktop tests mostly wait, for a program
# or an editor at a human pace.
ctest --test-dir "$dir" -j "$(($(nproc) * 2))" --output-junit "$results/ctest.xml" \
  --test-output-size-failed 100000000 >"$dir/test.log" 2>&1 || status=$?
python3 scripts/test_summary.py "$results" "$dir/test.log" || status=1
echo "tests: $((SECONDS - start)) s"
if [ "$dir" = build-asan ]; then tests/fuzz/run.sh || status=1; fi
exit $status
