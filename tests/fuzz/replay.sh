#!/usr/bin/env bash
# Replays a harness built with tests/fuzz/replay_main.cpp over its seeds and regression inputs.
# Arguments: the harness program, the reader, the source folder, the build folder.
set -euo pipefail
program=$1 reader=$2 build=$4
cd "$3"
source tests/fuzz/inputs.sh
mapfile -t inputs < <(fuzz_seeds "$reader" "$build/data"; fuzz_regressions "$reader")
[ ${#inputs[@]} -gt 0 ] || { echo "no inputs for $reader"; exit 1; }
"$program" "${inputs[@]}"
