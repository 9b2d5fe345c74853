#!/usr/bin/env bash
# Runs the two models of docs/inputs.md as the page describes them, each in its own folder of
# the work folder: converter -> setup -> simulation (-> results for the plane), one thread; then
# the 2D model of reference/doc_KORVHPC.html: setup -> simulation -> results. Ends with exit code
# 1 at the first program that fails or when a model did not reach its end.
# Usage: run.sh <bin folder> <work folder>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="$(cd "$1" && pwd)"
work="$2"

run_model() {
  local name="$1" command="$2"
  rm -rf "${work:?}/$name"
  mkdir -p "$work/$name"
  cp "$here/$name"/* "$work/$name"/
  cd "$work/$name"
  echo "== $name: $command"
  "$bin/KRv4_converter" "$command" -o model.json
  "$bin/KRv4_setup" model.json -o run.h5
  "$bin/KRv4_simulation" simulation.json run.h5 -n 1
}

# Every fenced example of the page stands in the file the page links just before it ("..."
# elides lines).
python3 - "$here/../inputs.md" <<'PY'
import re, sys, pathlib
page = pathlib.Path(sys.argv[1])
text = page.read_text()
for block in re.finditer(r"```[a-z]*\n(.*?)```", text, re.S):
    links = re.findall(r"\((examples/[^)]+)\)", text[:block.start()])
    if not links:
        continue
    lines = (page.parent / links[-1]).read_text().splitlines()
    for line in block.group(1).splitlines():
        if line.strip() != "..." and line not in lines:
            sys.exit(f"run.sh: the example of {links[-1]} in {page.name} is not in the file: {line!r}")
PY

# The river reaches its end time with the rating curve below its crest at the start.
run_model river river.krc
[[ -f river_restart_1800.dat ]] || { echo "run.sh: the river did not reach t = 1800 s" >&2; exit 1; }

run_model pond pond.krc
"$bin/KRv4_results" results.json results.h5
[[ -f results.xdmf && -f soil_cutplane_theta_xz.dat ]] || { echo "run.sh: the pond wrote no results" >&2; exit 1; }
# The 2D model of reference/doc_KORVHPC.html, run as the page runs it.
rm -rf "${work:?}/channel"
mkdir -p "$work/channel"
cp "$here/channel"/* "$work/channel"/
cd "$work/channel"
echo "== channel: the 2D model with a tracer"
"$bin/KRv4_setup" model.json
"$bin/KRv4_simulation" simulation.json setup.h5 -n 1
"$bin/KRv4_results" results.json results.h5
# 21 output times, 0 to 600 s, each with the tracer's state.
h5dump -H -d /RESULTS/CellsAll/TrcState/0000020 results.h5 > /dev/null ||
  { echo "run.sh: the channel wrote no tracer at t = 600 s" >&2; exit 1; }
[[ -f results.xdmf ]] || { echo "run.sh: the channel wrote no results.xdmf" >&2; exit 1; }
echo "== the three models ran to their end"
