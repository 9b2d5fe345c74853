#!/usr/bin/env bash
# Installs the dependencies, builds Korvella and runs the whole test suite.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
cd "${KORV_BUILD_DIR:-$root/build}"
ctest --output-on-failure --parallel "${KORV_JOBS:-$(nproc)}" --timeout 900
