#!/usr/bin/env bash
# Runs the uniform-flow bed-load example: mesh generation, then setup -> simulation -> results
# through the front programs.
# Usage: run.sh <bin folder> [work folder (default: <bin folder>/../examples/bedload_uniform)]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../tools/chain.sh"
example_start "$here" "$@"

# 200 m x 20 m channel falling 1 per mille from 10 m, 40 x 4 squares (320 triangles).
python3 "$tools/make_mesh.py" --nx 40 --ny 4 --length 200 --width 20 --slope 0.001 --z0 10 --strings channel.2dm
example_chain bedload_uniform.json simulation.json results.json
