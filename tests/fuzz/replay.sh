#!/usr/bin/env bash
# Replays a harness built with tests/fuzz/replay_main.cpp over its seeds and regression inputs.
# Arguments: the harness program, the reader, the source folder, the build folder.
set -euo pipefail
program=$1 reader=$2 build=$4
cd "$3"
source tests/fuzz/inputs.sh
mapfile -t inputs < <(fuzz_seeds "$reader" "$build/data"; fuzz_regressions "$reader")
[ ${#inputs[@]} -gt 0 ] || { echo "no inputs for $reader"; exit 1; }
# The harness's drive tree goes into a folder of this run's own, removed however the harness
# ends: one that crashes never gets to remove it itself.
export TMPDIR="$(mktemp -d)"
trap 'rm -rf "$TMPDIR"' EXIT
"$program" "${inputs[@]}"
