#!/usr/bin/env bash
# Runs the KRC example "river_beside_polder": a flood wave down a river chain overtops a low
# stretch of its left dyke into a polder beside it, joined by a lateral coupling.
# The polder's mesh and the connections file are generated, the KRC command file converted
# to JSON, then setup -> simulation -> results run through the front programs.
# Usage: run.sh <bin folder> [work folder (default: <bin folder>/../examples/river_beside_polder)]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../tools/chain.sh"
example_workers="KRv4_converter KRv4_KORVMD_setup KRv4_KORVMD_omp KRv4_KORVMD_results"
example_start "$here" "$@"

# 1000 m x 100 m, 50 x 5 squares of 20 m (500 triangles), 1 m above the river bed: the ground
# falls 1 per mille from 101 m a.s.l.; its rim y = 0 runs along the river's left dyke.
python3 "$tools/make_mesh.py" --nx 50 --ny 5 --length 1000 --width 100 --slope 0.001 --z0 101.0 polder.2dm
sections=()
for k in $(seq 0 20); do sections+=("$(printf 'CS%02d=%d' "$k" $((50 * k)))"); done
python3 "$tools/lateral_connections.py" polder.2dm connections.dat --sections "${sections[@]}"
krc_example_chain river_beside_polder.krc simulation.json results.json
