#!/usr/bin/env bash
# Configures and builds. BRELVIN_PRESET=asan builds with the sanitizers into build-asan/.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${BRELVIN_PRESET:-default}"
cmake --preset "$preset" >/dev/null
dir=build
[ "$preset" = asan ] && dir=build-asan
cmake --build "$dir" -j "$(nproc)"
