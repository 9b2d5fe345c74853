#!/usr/bin/env bash
# Installs the dependencies, builds Korvella and runs the whole test suite twice: the Release
# build in build/, then an AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${KORV_JOBS:-$(nproc)}"
bash "$root/scripts/install-deps.sh"

bash "$root/scripts/build.sh"
(cd "${KORV_BUILD_DIR:-$root/build}" && ctest --output-on-failure --parallel "$jobs" --timeout 900)
# The passed Release suite's run folders are not needed; the sanitizer build needs the disk.
rm -rf "${KORV_BUILD_DIR:-$root/build}/testtmp"

asan="${KORV_ASAN_BUILD_DIR:-$root/build-asan}"
KORV_BUILD_DIR="$asan" bash "$root/scripts/build.sh" -DKORV_SANITIZE=ON -DKORV_BUILD_BENCH=OFF
# Any memory error, leak or undefined behaviour fails the test that provoked it. The sanitizers
# end a program with exit codes of their own, so that a test expecting a program's exit code 1
# still fails on a report: 86 for AddressSanitizer and its leak checker (they share the code),
# 87 for UndefinedBehaviorSanitizer. The tests that draw keep Mesa's OpenGL driver loaded to
# their end (korv_keep_gl_driver_loaded in cmake/KorvellaHelpers.cmake), so that what it holds is
# not reported as lost when it is unloaded; what the driver's libraries and the desktop's system
# libraries under Qt keep for the process's life is suppressed by library
# (scripts/leak-suppressions.txt), nothing else.
export ASAN_OPTIONS="detect_leaks=1:exitcode=86"
export LSAN_OPTIONS="suppressions=$root/scripts/leak-suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=87"
# The tables of kills through strace ("kills", examples/CMakeLists.txt) run in the Release pass only.
(cd "$asan" && ctest --output-on-failure --parallel "$jobs" --timeout 900 --label-exclude kills)
