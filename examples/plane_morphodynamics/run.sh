#!/usr/bin/env bash
# Runs the KRC example "plane_morphodynamics": a sand and gravel reach of a 2D plane in a flood,
# with bed load of three grain classes, failing banks and plants on its floodplains; then the
# same model continued from the first run's results file at 0, 20, 35, 40 and 55 minutes, in the
# folders "continued_<time>", and the one continued at 20 minutes continued again from its own
# results file at 40 minutes ("continued_1200_2400").
# The reach's mesh is generated, the KRC command file converted to JSON, then setup ->
# simulation -> results run through the front programs; examples/tools/continue_krc.py writes
# the continued command file.
# Usage: run.sh <bin folder> [work folder (default: <bin folder>/../examples/plane_morphodynamics)]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../tools/chain.sh"
example_workers="KRv4_converter KRv4_KORVMD_setup KRv4_KORVMD_omp KRv4_KORVMD_results"
example_start "$here" "$@"

# 200 m x 40 m, 20 x 10 rectangles (400 triangles): a channel 8 m wide, banks of 1 m on 4 m and
# floodplains 12 m wide rising 2 per cent towards the sides; the bed falls 2 per mille from
# 100 m a.s.l.
python3 "$tools/make_mesh.py" --nx 20 --ny 10 --length 200 --width 40 --slope 0.002 --z0 100 \
  --floodplain-width 12 --floodplain-height 1.0 --floodplain-cross-slope 0.02 --strings reach.2dm
krc_example_chain plane_morphodynamics.krc simulation.json results.json

# The same model continued from reach_restart.h5 at the start, before and during the flood (at
# 2100 s a node near the feed has no fine sand left in its active layer), each in its own folder.
for time in 0 1200 2100 2400 3300; do
  echo
  echo "== the same model continued at $time s from reach_restart.h5, in $work/continued_$time"
  mkdir -p "continued_$time"
  cp reach.2dm inflow.txt feed.txt suspension.txt simulation.json results.json "continued_$time"/
  python3 "$tools/continue_krc.py" plane_morphodynamics.krc . "$time" "continued_$time/plane_morphodynamics.krc"
  (cd "continued_$time" && work="$work/continued_$time" && krc_example_chain plane_morphodynamics.krc simulation.json results.json)
done

# A continued run continued once more: the command file continue_krc.py wrote for 1200 s,
# continued from its own run's reach_restart.h5 at 2400 s.
echo
echo "== continued_1200's model continued at 2400 s from its reach_restart.h5, in $work/continued_1200_2400"
mkdir -p continued_1200_2400
cp reach.2dm inflow.txt feed.txt suspension.txt simulation.json results.json continued_1200_2400/
python3 "$tools/continue_krc.py" continued_1200/plane_morphodynamics.krc continued_1200 2400 \
  continued_1200_2400/plane_morphodynamics.krc
(cd continued_1200_2400 && work="$work/continued_1200_2400" && krc_example_chain plane_morphodynamics.krc simulation.json results.json)
