#!/usr/bin/env bash
# Runs the degradation example: mesh generation, then setup -> simulation -> results
# through the front programs.
# Usage: run.sh <bin folder> [work folder (default: <bin folder>/../examples/bedload_degradation)]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../tools/chain.sh"
example_start "$here" "$@"

# 300 m x 10 m reach falling 1 per cent from 10 m, 60 x 2 squares (240 triangles).
python3 "$tools/make_mesh.py" --nx 60 --ny 2 --length 300 --width 10 --slope 0.01 --z0 10 --strings channel.2dm
example_chain bedload_degradation.json simulation.json results.json
