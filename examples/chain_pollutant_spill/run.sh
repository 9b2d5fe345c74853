#!/usr/bin/env bash
# Runs the KRC example "pollutant_spill": a pollutant spill carried down a river chain.
# The KRC command file is converted to JSON, then setup -> simulation run through the
# front programs.
# Usage: run.sh <bin folder> [work folder (default: <bin folder>/../examples/chain_pollutant_spill)]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../tools/chain.sh"
example_workers="KRv4_converter KRv4_KORVMD_setup KRv4_KORVMD_omp"
example_start "$here" "$@"
krc_example_chain pollutant_spill.krc simulation.json
