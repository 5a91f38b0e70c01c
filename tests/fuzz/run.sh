#!/usr/bin/env bash
# Builds the fuzz preset and runs every harness of tests/fuzz, with libFuzzer and the sanitizers.
#   tests/fuzz/run.sh          each harness over its seeds and regression inputs only, with no
#                              new mutations (deterministic; BRELVIN_PRESET=asan ./test.sh runs
#                              it, the normal build replays the same inputs as fuzz.* tests)
#   tests/fuzz/run.sh SECONDS  each harness fuzzes for SECONDS; new inputs are kept in
#                              build-fuzz/corpus/<reader>, crashing ones in build-fuzz/crashes/
# A crash found is kept as a regression input: copy it to tests/fuzz/regressions/<reader>/.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-0}"
[ -f build-fuzz/build.ninja ] || cmake --preset fuzz >/dev/null
# The build's output is shown when it fails; it is kept in build-fuzz/build.log.
cmake --build build-fuzz -j "$(nproc)" >build-fuzz/build.log 2>&1 || { cat build-fuzz/build.log; exit 1; }
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
# The harnesses' drive trees go into a folder of this run's own, removed at its end: a harness
# that crashes or runs out of time never gets to remove its own.
export TMPDIR="$(mktemp -d)"
trap 'rm -rf "$TMPDIR"' EXIT

# The generated data among the seeds comes from the build of the same preset.
data=build/data
[ "${BRELVIN_PRESET:-default}" = asan ] && data=build-asan/data
[ -d "$data" ] || { echo "no generated data in $data: run scripts/build.sh first"; exit 1; }
source tests/fuzz/inputs.sh
seeds() { fuzz_seeds "$1" "$data"; }

# Runs one harness; its output goes to build-fuzz/<reader>.log.
run() {
  local name=$1 corpus inputs
  local bin=(build-fuzz/tests/fuzz/"$name"_fuzz -timeout=120 -rss_limit_mb=4096
             -artifact_prefix=build-fuzz/crashes/"$name"/)
  mkdir -p build-fuzz/crashes/"$name"
  if [ "$seconds" = 0 ]; then
    # Each input once and whole (a directory given to the fuzzer cuts inputs past 1 MiB).
    corpus=build-fuzz/seeds/$name
    rm -rf "$corpus" && mkdir -p "$corpus"
    seeds "$name" | while read -r f; do cp -f "$f" "$corpus/seed-$(basename "$f")"; done
    mapfile -t inputs < <(find "$corpus" -type f | sort; fuzz_regressions "$name")
    # With no input at all the fuzzer would start fuzzing.
    [ ${#inputs[@]} -gt 0 ] || { echo "no seeds for $name"; return 1; }
    "${bin[@]}" "${inputs[@]}"
  else
    corpus=build-fuzz/corpus/$name
    mkdir -p "$corpus"
    seeds "$name" | while read -r f; do cp -f "$f" "$corpus/seed-$(basename "$f")"; done
    inputs=()
    [ -d tests/fuzz/regressions/"$name" ] && inputs=(tests/fuzz/regressions/"$name")
    "${bin[@]}" -max_total_time="$seconds" "$corpus" "${inputs[@]}"
  fi >build-fuzz/"$name".log 2>&1
}

status=0
report() {
  if [ "$2" = 0 ]; then
    echo "fuzz $1: ok"
  else
    echo "fuzz $1: FAILED (build-fuzz/$1.log)"
    status=1
  fi
}

names=()
for bin in build-fuzz/tests/fuzz/*_fuzz; do names+=("$(basename "$bin" _fuzz)"); done
if [ "$seconds" = 0 ]; then
  # Over the inputs only, every harness at once: a few seconds in all.
  pids=()
  for name in "${names[@]}"; do run "$name" & pids+=($!); done
  for i in "${!names[@]}"; do wait "${pids[$i]}" && result=0 || result=$?; report "${names[$i]}" $result; done
else
  for name in "${names[@]}"; do run "$name" && result=0 || result=$?; report "$name" $result; done
fi
exit $status
