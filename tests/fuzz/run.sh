#!/usr/bin/env bash
# Builds the fuzz preset and runs every harness of tests/fuzz.
#   tests/fuzz/run.sh          each harness over its seeds and regression inputs only, with no
#                              new mutations (what ./test.sh runs; deterministic)
#   tests/fuzz/run.sh SECONDS  each harness fuzzes for SECONDS; new inputs are kept in
#                              build-fuzz/corpus/<reader>, crashing ones in build-fuzz/crashes/
# A crash found is kept as a regression input: copy it to tests/fuzz/regressions/<reader>/.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-0}"
cmake --preset fuzz >/dev/null
cmake --build build-fuzz -j "$(nproc)"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"

# The project's own data and fixtures for each reader (generated data comes from build/),
# then the seeds kept in tests/fuzz/seeds/<reader>/.
seeds() {
  {
    case "$1" in
      gamefile) ls samples/*/*.brl tests/game/fixtures/*.brl ;;
      program) ls samples/*/*.pro ;;
      settings) ls data/HALVUM.INI ;;
      registry) ls data/REGISTRY.REG ;;
      letterrules) ls data/som/*.rgr data/som/*.exc tests/krlib/fixtures/voice/* ;;
      wave) ls build/data/letras/*.wav | head -40 ;;
      bank) ls build/data/ivoratts/vq3 ;;
    esac
    ls -d tests/fuzz/seeds/"$1"/*
  } 2>/dev/null || true
}

status=0
for bin in build-fuzz/tests/fuzz/*_fuzz; do
  name=$(basename "$bin" _fuzz)
  if [ "$seconds" = 0 ]; then
    corpus=build-fuzz/seeds/$name
    rm -rf "$corpus"
    limit=(-runs=0)
  else
    corpus=build-fuzz/corpus/$name
    limit=(-max_total_time="$seconds")
  fi
  mkdir -p "$corpus" build-fuzz/crashes/"$name"
  seeds "$name" | while read -r f; do cp -f "$f" "$corpus/seed-$(basename "$f")"; done
  regressions=()
  [ -d tests/fuzz/regressions/"$name" ] && regressions=(tests/fuzz/regressions/"$name")
  if "$bin" "${limit[@]}" -timeout=120 -rss_limit_mb=4096 \
       -artifact_prefix=build-fuzz/crashes/"$name"/ "$corpus" "${regressions[@]}" \
       >build-fuzz/"$name".log 2>&1; then
    echo "fuzz $name: ok"
  else
    echo "fuzz $name: FAILED (build-fuzz/$name.log)"
    status=1
  fi
done
exit $status
