#!/usr/bin/env bash
# Configures and builds. BRELVIN_PRESET=asan builds with the sanitizers into build-asan/.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${BRELVIN_PRESET:-default}"
dir=build
[ "$preset" = asan ] && dir=build-asan
# Once configured, the build itself configures again when a CMake file changed.
[ -f "$dir/build.ninja" ] || cmake --preset "$preset" >/dev/null
cmake --build "$dir" -j "$(nproc)"
