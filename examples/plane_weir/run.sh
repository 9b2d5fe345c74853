#!/usr/bin/env bash
# Runs the KRC example "plane_weir": a weir across a 2D channel, on a mesh cut along the weir's
# line, first in free overflow, then drowned by the tailwater.
# The channel's mesh is generated with its cut, the KRC command file converted to JSON, then
# setup -> simulation -> results run through the front programs.
# Usage: run.sh <bin folder> [work folder (default: <bin folder>/../examples/plane_weir)]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../tools/chain.sh"
example_workers="KRv4_converter KRv4_KORVMD_setup KRv4_KORVMD_omp KRv4_KORVMD_results"
example_start "$here" "$@"

# 200 m x 10 m, 40 x 4 rectangles (320 triangles), the bed falling 2 per mille from 100 m a.s.l.,
# cut across at x = 100 m: the node strings weir_up and weir_down on the two rims of the cut.
python3 "$tools/make_mesh.py" --nx 40 --ny 4 --length 200 --width 10 --slope 0.002 --z0 100 \
  --cut 100 --cut-name weir --strings channel.2dm
krc_example_chain plane_weir.krc simulation.json results.json
