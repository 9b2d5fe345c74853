#!/usr/bin/env bash
# Runs the dam break example: mesh generation, then setup -> simulation -> results through the
# front programs.
# Usage: run.sh <bin folder> [work folder (default: <bin folder>/../examples/dam_break)]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../tools/chain.sh"
example_start "$here" "$@"

# 100 m x 1 m channel, 400 x 4 squares (3200 triangles); the dam stands at x = 50 m.
python3 "$tools/make_mesh.py" --nx 400 --ny 4 --length 100 --width 1 --split-x 50 channel.2dm
example_chain dam_break.json simulation.json results.json
