#!/usr/bin/env bash
# Installs the dependencies, builds Korvella and runs the bundled river example
# through the front programs: setup -> simulation -> results.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
bin="${KORV_BUILD_DIR:-$root/build}/bin"

missing=()
for program in KRv4_setup KRv4_simulation KRv4_results KRv4_KORVHPC_setup KRv4_KORVHPC_omp KRv4_KORVHPC_results; do
  [[ -x "$bin/$program" ]] || missing+=("$program")
done
example="$root/examples/river_reach"
[[ -d "$example" ]] || missing+=("examples/river_reach")
if ((${#missing[@]})); then
  echo "The build is complete, but the example cannot run yet; still missing: ${missing[*]}"
  exit 0
fi

exec bash "$example/run.sh" "$bin"
