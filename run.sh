#!/usr/bin/env bash
# Installs what is missing, builds, prepares the drive tree and starts Brelvin.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
scripts/install-tree.sh
exec build/brelvin
