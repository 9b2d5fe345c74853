#!/usr/bin/env bash
# Configures and builds Korvella into build/ (Release, Ninja).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORV_BUILD_DIR:-$root/build}"
# Paths below the checkout count as relative for ccache, so a fresh clone reuses the cache.
export CCACHE_BASEDIR="$root"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$build" --parallel "${KORV_JOBS:-$(nproc)}"
