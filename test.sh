#!/usr/bin/env bash
# Installs what is missing, builds and runs every test. BRELVIN_PRESET=asan uses the
# sanitizer build.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
dir=build
[ "${BRELVIN_PRESET:-default}" = asan ] && dir=build-asan
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
