#!/usr/bin/env bash
# Installs the dependencies, builds Korvella and runs the whole test suite twice: the Release
# build in build/, then an AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${KORV_JOBS:-$(nproc)}"
bash "$root/scripts/install-deps.sh"

bash "$root/scripts/build.sh"
(cd "${KORV_BUILD_DIR:-$root/build}" && ctest --output-on-failure --parallel "$jobs" --timeout 900)

asan="${KORV_ASAN_BUILD_DIR:-$root/build-asan}"
KORV_BUILD_DIR="$asan" bash "$root/scripts/build.sh" -DKORV_SANITIZE=ON -DKORV_BUILD_BENCH=OFF
# Any memory error or undefined behaviour fails the test that provoked it. Leaks are not
# checked: the OpenGL driver under the live view's tests keeps allocations that the leak
# checker cannot attribute once the driver is unloaded.
export ASAN_OPTIONS="detect_leaks=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
(cd "$asan" && ctest --output-on-failure --parallel "$jobs" --timeout 900)
