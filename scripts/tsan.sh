#!/usr/bin/env bash
# Builds the plane's tests and the multi-domain programs with ThreadSanitizer into build-tsan/
# (CMake option KORV_TSAN; not part of scripts/test.sh) and runs what shares the plane's work
# among threads: every in-process bed-load, suspended-load and vegetation test (their threaded
# cases in small chunks on 15 threads), the sediment program tests that compare 1 and 15 threads
# on several chunks (and the morphological cycle's basin) (their runs of KRv4_KORVMD_omp are the instrumented ones), and the tests of
# the output writers' threads. A data race fails the test that provoked it (exit code 66) and
# this script with it.
#
#   bash scripts/tsan.sh            # KORV_JOBS compile jobs (default: all cores)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORV_TSAN_BUILD_DIR:-$root/build-tsan}"
bash "$root/scripts/install-deps.sh"

export CCACHE_BASEDIR="$root"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORV_TSAN=ON -DKORV_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "${KORV_JOBS:-$(nproc)}" --target korv_plane_bedload_tests \
  korv_plane_program_tests korv_plane_tests KRv4_converter KRv4_KORVMD_setup KRv4_KORVMD_omp

export TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1"
"$build/tests/korv_plane_bedload_tests"
"$build/tests/korv_plane_program_tests" \
  --gtest_filter='PlaneBedload*Fifteen*:PlaneBedloadFeedThreads.*:PlaneGravity*Fifteen*:PlaneSuspension*Fifteen*:PlaneMorphologicalCycleWaterProgram.OneAndFifteen*'
"$build/tests/korv_plane_tests" --gtest_filter='WholeDomain*:PlaneMovie*:PlaneWholeDomainRun.Writers*:PlaneHistory*'
echo "ThreadSanitizer found no data race in the plane's threaded tests."
