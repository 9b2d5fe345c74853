#!/usr/bin/env bash
# Runs the KRC example "river_into_floodplain": a flood wave down a river chain into a 2D
# floodplain reach, coupled both ways.
# The reach's mesh is generated, the KRC command file converted to JSON, then setup ->
# simulation -> results run through the front programs.
# Usage: run.sh <bin folder> [work folder (default: <bin folder>/../examples/river_into_floodplain)]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../tools/chain.sh"
example_workers="KRv4_converter KRv4_KORVMD_setup KRv4_KORVMD_omp KRv4_KORVMD_results"
example_start "$here" "$@"

# 600 m x 150 m, 60 x 15 squares (1800 triangles): a channel 30 m wide between banks, the
# floodplains 1 m above its bed rising 2 per mille towards the sides; the bed falls 1 per mille
# from 98.95 m a.s.l., where the river ends.
python3 "$tools/make_mesh.py" --nx 60 --ny 15 --length 600 --width 150 --slope 0.001 --z0 98.95 \
  --floodplain-width 55 --floodplain-height 1.0 --floodplain-cross-slope 0.002 --strings reach.2dm
krc_example_chain river_into_floodplain.krc simulation.json results.json
