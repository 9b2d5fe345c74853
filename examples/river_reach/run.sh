#!/usr/bin/env bash
# Runs the river reach example: mesh generation, then setup -> simulation -> results through
# the front programs.
# Usage: run.sh <bin folder> [work folder (default: <bin folder>/../examples/river_reach)]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../tools/chain.sh"
example_start "$here" "$@"

# 2 km reach, 100 m wide: a 40 m channel between two floodplains of 30 m that lie 1.5 m above
# the channel bed at the banks and rise 2 % towards the valley sides; 100 x 25 squares (5000
# triangles) falling 1 per mille from 402 m to 400 m.
python3 "$tools/make_mesh.py" --nx 100 --ny 25 --length 2000 --width 100 --slope 0.001 --z0 402 \
  --floodplain-width 30 --floodplain-height 1.5 --floodplain-cross-slope 0.02 --strings reach.2dm
example_chain river_reach.json simulation.json results.json
