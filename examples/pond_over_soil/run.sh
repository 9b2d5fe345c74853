#!/usr/bin/env bash
# Runs the KRC example "pond_over_soil": a pond at rest over a block of dry soil, a 2D plane
# over a subsurface region; the wetting front moves down through the soil.
# The pond's mesh is generated, the KRC command file converted to JSON, then setup ->
# simulation -> results run through the front programs.
# Usage: run.sh <bin folder> [work folder (default: <bin folder>/../examples/pond_over_soil)]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../tools/chain.sh"
example_workers="KRv4_converter KRv4_KORVMD_setup KRv4_KORVMD_omp KRv4_KORVMD_results"
example_start "$here" "$@"

rm -f soil_cutplane_*  # the saturation files of an earlier run, whose times may differ
# 10 m x 10 m, 2 x 2 squares (8 triangles), the bed flat at 1.6 m a.s.l.: the soil's top.
python3 "$tools/make_mesh.py" --nx 2 --ny 2 --length 10 --width 10 --z0 1.6 pond.2dm
krc_example_chain pond_over_soil.krc simulation.json results.json
