#!/usr/bin/env python3
"""Wall time per simulated hour of a river chain coupled with a 2D plane, against the same plane
fed by a hydrograph and against the 2D hydraulic program on the same mesh.

The model is the one of examples/river_into_floodplain: a 1 km river chain (its KRG geometry)
ending in a 600 m x 150 m floodplain reach, the flood hydrograph of the example entering the
river. For each mesh size of the reach (--cells triangles, the example's geometry written by
examples/tools/make_mesh.py) it runs the first --span seconds of the flood, in one run so that
the figures are comparable:
- coupled: the river and the reach coupled both ways (the example's command file, with the
  reach's mesh of this size and outputs only at the end), through KRv4_converter and
  KRv4_KORVMD_setup, then KRv4_KORVMD_omp;
- plane: the reach alone, the hydrograph entering across its channel bed, in KRv4_KORVMD_omp;
- KORVHPC: the reach alone in KRv4_KORVHPC_omp (setup through KRv4_setup): the hydrograph by
  "uniform_in" and the outlet by "uniform_out" on the same slope, Manning n = 1/30 (the
  Strickler 30 of the others), the same initial state.
each at every --threads count, --repeat times (the fastest run counts).

The programs run with OMP_WAIT_POLICY as --wait-policy gives it (default "passive", as the tests
run them: idle threads sleep instead of spinning; "default" leaves the runtime's own choice).

Figures: seconds of the time loop per simulated hour (the multi-domain program's "Run Time of
the simulation" line, the 2D program's "cpu-time"), and each as a multiple of KORVHPC's at the
same thread count.

Usage: run_coupled_bench.py <bin folder> [--work DIR] [--cells 1800 50000] [--span 600]
                            [--threads 1 15] [--repeat 3] [--wait-policy passive|active|default]
Needs /usr/bin/time (Debian package time).
"""

import argparse
import json
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_hydraulics_bench as hydraulics  # noqa: E402
from run_plane_bench import best_of  # noqa: E402
from run_plane_bedload_bench import korvmd_loop_seconds  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXAMPLE = os.path.join(ROOT, "examples", "river_into_floodplain")
MAKE_MESH = os.path.join(ROOT, "examples", "tools", "make_mesh.py")
REACH = ["--length", "600", "--width", "150", "--slope", "0.001", "--z0", "98.95", "--floodplain-width", "55",
         "--floodplain-height", "1.0", "--floodplain-cross-slope", "0.002", "--strings"]


def fail(message):
    sys.exit("run_coupled_bench.py: " + message)


def block(text, start):
    """The block of the KRC text that starts at the line `start` (through its closing brace)."""
    at = text.find(start)
    if at < 0:
        fail("no '%s' in the example's command file" % start.strip())
    depth = 0
    for end in range(text.index("{", at), len(text)):
        depth += {"{": 1, "}": -1}.get(text[end], 0)
        if depth == 0:
            return text[at:end + 1]
    fail("the block '%s' of the example's command file does not close" % start.strip())


def commands(span):
    """The coupled model and the plane alone, as KRC text: the example's, run for the span with
    its special outputs and hourly results left out."""
    with open(os.path.join(EXAMPLE, "river_into_floodplain.krc")) as f:
        text = f.read()
    while "SPECIAL_OUTPUT {" in text:
        special = block(text, "SPECIAL_OUTPUT {")
        text = text.replace(special, "")
    text = re.sub(r"total_run_time = \d+", "total_run_time = %g" % span, text)
    text = re.sub(r"(console_time_step|restart_time_step|output_time_step) = \d+", r"\1 = %g" % span, text)
    coupled = text
    plane = block(text, "   KORVPLANE_2D {")
    inflow = block(plane, "         BOUNDARY {\n            name = reach_inflow")
    fed = plane.replace(inflow, inflow.replace("type = coupling_hydrograph", "type = hydrograph\n"
                                               "            file = inflow.txt"))
    alone = "PROJECT {\n}\nDOMAIN {\n" + fed + "\n}\n"
    return coupled, alone


def korvhpc_command():
    """The reach in the 2D hydraulic program's command file."""
    return {"SETUP": {"simulation_name": "floodplain", "KORVHPC": {
        "PHYSICAL_PROPERTIES": {"gravity": 9.81},
        "KORVPLANE_2D": {
            "GEOMETRY": {"mesh_file": "reach.2dm",
                         "REGIONDEF": [{"name": "channel", "index": [1]}, {"name": "floodplain", "index": [2]}],
                         "STRINGDEF": [{"name": "upstream", "upstream_direction": "left"},
                                       {"name": "downstream", "upstream_direction": "left"}]},
            "HYDRAULICS": {
                "PARAMETER": {"CFL": 0.9, "minimum_water_depth": 0.01, "fluid_density": 1000, "max_time_step": 10},
                "INITIAL": {"type": "region_defined",
                            "regions": [{"region_name": "channel", "u": 0, "v": 0, "h": 0.7},
                                        {"region_name": "floodplain", "u": 0, "v": 0, "h": 0}]},
                "FRICTION": {"type": "manning", "default_friction": 1.0 / 30.0},
                "BOUNDARY": {"STANDARD": [
                    {"name": "inflow", "string_name": "upstream", "type": "uniform_in",
                     "discharge_file": "inflow.txt", "slope": 0.001},
                    {"name": "outlet", "string_name": "downstream", "type": "uniform_out", "slope": 0.001}]}}}}}}


def prepare(folder, cells, span, bin_folder):
    os.makedirs(folder, exist_ok=True)
    subprocess.run([sys.executable, MAKE_MESH, "--cells", str(cells)] + REACH + [os.path.join(folder, "reach.2dm")],
                   check=True, stdout=subprocess.DEVNULL)
    for name in ("river.krg", "inflow.txt"):
        with open(os.path.join(EXAMPLE, name)) as source, open(os.path.join(folder, name), "w") as copy:
            copy.write(source.read())
    coupled, alone = commands(span)
    for name, text in (("coupled", coupled), ("plane", alone)):
        with open(os.path.join(folder, name + ".krc"), "w") as f:
            f.write(text)
        hydraulics.run([os.path.join(bin_folder, "KRv4_converter"), name + ".krc", "-o", name + ".json"], folder,
                       os.path.join(folder, name + "_converter.log"))
        hydraulics.run([os.path.join(bin_folder, "KRv4_KORVMD_setup"), "-f", name + ".json", "-o", name + "_run.h5"],
                       folder, os.path.join(folder, name + "_setup.log"))
    with open(os.path.join(folder, "sim_md.json"), "w") as f:
        f.write('{"SIMULATION": {}}\n')
    with open(os.path.join(folder, "floodplain.json"), "w") as f:
        json.dump(korvhpc_command(), f, indent=2)
    with open(os.path.join(folder, "simulation.json"), "w") as f:
        json.dump({"SIMULATION": {"TIME": {"start": 0, "end": span, "out": span},
                                  "TIMESTEP": {"init": 0.1, "minimum": 1e-4}, "OUTPUT": ["water_depth"]}}, f)
    hydraulics.run([os.path.join(bin_folder, "KRv4_setup"), "floodplain.json", "-n", str(os.cpu_count())], folder,
                   os.path.join(folder, "setup.log"))
    return hydraulics.cell_count(folder, "reach.2dm")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("bin", help="folder of the built programs")
    parser.add_argument("--work", default=None, help="work folder (default: <bin>/../bench/coupled)")
    parser.add_argument("--cells", type=int, nargs="+", default=[1800, 50000])
    parser.add_argument("--span", type=float, default=600.0, help="simulated seconds of the flood [s]")
    parser.add_argument("--threads", type=int, nargs="+", default=[1, 15])
    parser.add_argument("--repeat", type=int, default=3, help="runs per configuration; the fastest counts")
    parser.add_argument("--wait-policy", choices=["passive", "active", "default"], default="passive",
                        help="OMP_WAIT_POLICY of the runs")
    args = parser.parse_args()
    if args.wait_policy == "default":
        os.environ.pop("OMP_WAIT_POLICY", None)
    else:
        os.environ["OMP_WAIT_POLICY"] = args.wait_policy
    bin_folder = os.path.abspath(args.bin)
    hydraulics.require(bin_folder, ("KRv4_converter", "KRv4_KORVMD_setup", "KRv4_KORVMD_omp", "KRv4_setup",
                                    "KRv4_simulation", "KRv4_KORVHPC_setup", "KRv4_KORVHPC_omp"), fail)
    work = os.path.abspath(args.work or os.path.join(bin_folder, "..", "bench", "coupled"))
    os.makedirs(work, exist_ok=True)

    hours = args.span / 3600.0
    print("Coupled benchmark: %d cores (nproc), the first %g s of the flood, reach of %s triangles, best of %d runs" %
          (os.cpu_count(), args.span, ", ".join("%d" % c for c in args.cells), args.repeat))
    print("OMP_WAIT_POLICY: %s" % os.environ.get("OMP_WAIT_POLICY", "(the runtime's default)"))
    print("Load average before the run: %.1f %.1f %.1f" % os.getloadavg())
    for target in args.cells:
        folder = os.path.join(work, "cells_%d" % target)
        cells = prepare(folder, target, args.span, bin_folder)
        print("\n%d triangles (%s)" % (cells, folder))
        print("  %-34s %4s %9s %16s %15s" % ("model", "thr", "loop [s]", "s / simulated h", "x KORVHPC_omp"))
        for threads in args.threads:
            hpc = best_of(args.repeat, [os.path.join(bin_folder, "KRv4_simulation"), "simulation.json", "setup.h5",
                                        "-o", "results_hpc.h5", "-b", "omp", "-n", str(threads)],
                          folder, "hpc_%d" % threads, hydraulics.loop_seconds)[0]
            rows = [("river + plane (KRv4_KORVMD_omp)", "coupled"), ("plane fed by a hydrograph (KORVMD)", "plane")]
            figures = []
            for label, name in rows:
                seconds = best_of(args.repeat, [os.path.join(bin_folder, "KRv4_KORVMD_omp"), "-f", "sim_md.json", "-r",
                                                name + "_run.h5", "-o", name + "_results.h5", "-n", str(threads)],
                                  folder, "%s_%d" % (name, threads), korvmd_loop_seconds)[0]
                figures.append((label, seconds))
            figures.append(("plane in KRv4_KORVHPC_omp", hpc))
            for label, seconds in figures:
                print("  %-34s %4d %9.3f %16.1f %15.2f" % (label, threads, seconds, seconds / hours, seconds / hpc))
        print("Load average after: %.1f %.1f %.1f" % os.getloadavg())


if __name__ == "__main__":
    main()
