#!/usr/bin/env bash
# Runs the degrading reach of the bed-load tests: mesh generation, then setup -> simulation ->
# results through the front programs.
# Usage: run.sh <bin folder> [work folder (default: <bin folder>/../examples/degrading_reach)]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../tools/chain.sh"
example_start "$here" "$@"

# 100 m x 4 m reach falling 2 per cent to 0 at the outlet, 20 x 2 squares (80 triangles).
python3 "$tools/make_mesh.py" --nx 20 --ny 2 --length 100 --width 4 --slope 0.02 --z0 2 --strings channel.2dm
example_chain degrading_reach.json simulation.json results.json
