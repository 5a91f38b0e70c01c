#!/usr/bin/env bash
# Installs what is missing, builds and runs every test, then every fuzz harness over its seeds
# and regression inputs (tests/fuzz/run.sh builds them). BRELVIN_PRESET=asan uses the sanitizer
# build.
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
tests/fuzz/run.sh
