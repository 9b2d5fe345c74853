#!/usr/bin/env bash
# Runs the fuzz targets (fuzz/) under libFuzzer for N minutes each: clang-14, with ASan and
# UBSan, built into build-fuzz/. At most 4 targets run at once (KORV_FUZZ_PARALLEL).
#
#   bash scripts/fuzz.sh [minutes (default 10)] [target ...]
#   targets: mesh_file plane_mesh series_file command_file model_definition packet krc_command
#            krg_geometry runfile_model (default: all)
#   --merge (first argument) afterwards adds the inputs that reach new code to fuzz/corpus/.
#
# Each run starts from fuzz/corpus/<target>/ and keeps what it finds in build-fuzz/fuzz-runs/.
# An input that crashes or hangs a target is written to fuzz/crashers/<target>/: fix the fault
# and commit the input, so that CI replays it from then on. The summary line of each target
# gives its executions, coverage and findings; its log lies beside the scratch corpus.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
merge=0
if [[ "${1:-}" == "--merge" ]]; then merge=1; shift; fi
minutes="${1:-10}"
shift || true
targets=("$@")
((${#targets[@]})) || targets=(mesh_file plane_mesh series_file command_file model_definition packet krc_command
  krg_geometry runfile_model)
parallel="${KORV_FUZZ_PARALLEL:-4}"
build="$root/build-fuzz"

bash "$root/scripts/install-deps.sh"
export CCACHE_BASEDIR="$root"
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORV_FUZZ=ON -DKORV_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "${KORV_JOBS:-4}" --target "${targets[@]/#/korv_fuzz_}"

run_target() {
  local target="$1" work="$build/fuzz-runs/$1"
  mkdir -p "$work/corpus" "$root/fuzz/crashers/$target"
  # stdout closed: the kernels' own lines; the targets drop the programs' messages themselves.
  "$build/fuzz/korv_fuzz_$target" "$work/corpus" "$root/fuzz/corpus/$target" \
    -max_total_time=$((minutes * 60)) -timeout=60 -rss_limit_mb=4096 -close_fd_mask=1 \
    -print_final_stats=1 -artifact_prefix="$root/fuzz/crashers/$target/" >"$work/log.txt" 2>&1 || true
  local runs coverage
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/log.txt" | grep -o '[0-9]*$' || echo "?")
  coverage=$(grep -o 'cov: [0-9]*' "$work/log.txt" | tail -1 | grep -o '[0-9]*$' || echo "?")
  local findings
  findings=$(grep -c -E '^==[0-9]+==ERROR|^SUMMARY: |ALARM: working on the last Unit|deadly signal' "$work/log.txt" || true)
  echo "$target: ${minutes} min, $runs executions, coverage $coverage edges, findings $findings (log: $work/log.txt)"
  if ((merge)); then
    "$build/fuzz/korv_fuzz_$target" -merge=1 -close_fd_mask=1 "$root/fuzz/corpus/$target" "$work/corpus" \
      >"$work/merge.txt" 2>&1 || true
  fi
}

for target in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= parallel)); do sleep 5; done
  run_target "$target" &
done
wait
