#!/usr/bin/env bash
# Runs the KRC example "flood_wave": a flood wave through a river chain with an inner weir and
# a controller moving the outlet weir.
# The KRC command file is converted to JSON, then setup -> simulation run through the
# front programs.
# Usage: run.sh <bin folder> [work folder (default: <bin folder>/../examples/chain_flood_wave)]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../tools/chain.sh"
example_workers="KRv4_converter KRv4_KORVMD_setup KRv4_KORVMD_omp"
example_start "$here" "$@"
krc_example_chain flood_wave.krc simulation.json
