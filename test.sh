#!/usr/bin/env bash
# Installs what is missing, builds and runs every test (the fuzz harnesses over their seeds and
# regression inputs among them). BRELVIN_PRESET=asan uses the sanitizer build, and then runs the
# harnesses with libFuzzer too (tests/fuzz/run.sh builds them).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
dir=build
if [ "${BRELVIN_PRESET:-default}" = asan ]; then
  dir=build-asan
  export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
fi
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
if [ "$dir" = build-asan ]; then tests/fuzz/run.sh; fi
