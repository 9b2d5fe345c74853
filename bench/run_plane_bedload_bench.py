#!/usr/bin/env python3
"""Speed of the 2D bed load in the multi-domain program against the HPC program, on one mesh.

A closed channel of triangles (examples/tools/make_mesh.py, default about 100 000 triangles,
2000 m x 100 m, 2 per mill) starts at 0.5 m depth and 1 m/s and runs a fixed number of steps
(the time step pinned far below the CFL limit) with bed load in every step, walls holding the
sediment: one grain class (5 mm) and three (0.5, 1, 2 mm in two layers), Meyer-Peter and
Mueller. KRv4_KORVMD_omp runs the plane region of a KRC command file (KRv4_converter,
KRv4_KORVMD_setup), KRv4_KORVHPC_omp the same mesh, state and bed through the front programs
(KRv4_setup, KRv4_simulation -b omp); both at 1 and 15 threads, in one run so the ratios are
comparable. The fastest of --repeat runs counts.

Figures: bed-load steps per second = steps / the time loop's wall time as each program prints
it ("Run Time of the simulation" of the multi-domain program, the "cpu-time" of the HPC
program's finish line). The two models share no code and differ in their rules (the
multi-domain program works on the control volumes around the nodes, the HPC program on the
cells), so the figures compare cost, not results.

Usage: run_plane_bedload_bench.py <bin folder> [--work DIR] [--cells 100000] [--steps 50]
                                  [--dt 0.01] [--threads 1 15] [--repeat 3]
"""

import argparse
import json
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from run_hydraulics_bench import BEDLOAD_EXAMPLE, MAKE_MESH, cell_count, fail, loop_seconds, run  # noqa: E402

LENGTH, WIDTH, SLOPE, Z0 = 2000.0, 100.0, 0.002, 10.0
DEPTH, SPEED = 0.5, 1.0

# The grain classes [mm], the layers' mixtures [%] (top, below) and the formulas of each case.
CASES = {
    1: {"diameters": [5.0], "top": [100], "below": [100], "korvmd": "mpm", "korvhpc": "MPM_multi"},
    3: {"diameters": [0.5, 1.0, 2.0], "top": [30, 40, 30], "below": [10, 30, 60], "korvmd": "mpm_multi",
        "korvhpc": "MPM_multi"},
}


def krc(c, steps, dt, threads):
    """The KORVMD command file of a case of CASES."""
    numbers = lambda values: " ".join(str(v) for v in values)
    # One grain class takes one mixture.
    below = ("            MIXTURE {\n               name = below\n               volume_fraction = ( %s )\n"
             "            }\n" % numbers(c["below"])) if len(c["diameters"]) > 1 else ""
    return """PROJECT {
}
DOMAIN {
   PARALLEL {
      number_threads = %d
   }
   KORVPLANE_2D {
      region_name = channel
      GEOMETRY {
         type = 2dm
         file = channel.2dm
      }
      HYDRAULICS {
         PARAMETER {
         }
         FRICTION {
            type = strickler
            default_friction = 30
            wall_friction = off
         }
         INITIAL {
            type = index_table
            index = ( 1 )
            h = ( %g )
            u = ( %g )
            v = ( 0 )
         }
      }
      TIMESTEP {
         total_run_time = %g
         initial_time_step = %g
         maximum_time_step = %g
      }
      OUTPUT {
         console_time_step = 1e6
      }
      MORPHOLOGY {
         PARAMETER {
         }
         BEDMATERIAL {
            GRAIN_CLASS {
               diameters = ( %s )
            }
            MIXTURE {
               name = top
               volume_fraction = ( %s )
            }
%s            SOIL_DEF {
               name = bed
               LAYER {
                  mixture = top
                  bottom_elevation = -0.1
               }
               LAYER {
                  mixture = %s
                  bottom_elevation = -1.0
               }
            }
            SOIL_ASSIGNMENT {
               index = ( 1 )
               soil = ( bed )
            }
         }
         INITIAL {
            type = initial_mesh
         }
         BEDLOAD {
            FORMULA {
               bedload_formula = %s
               theta_critical = ( 0.047 )
               theta_critical_index = ( 1 )
               local_slope_correction = no_local_slope
            }
            PARAMETER {
            }
         }
      }
   }
}
""" % (threads, DEPTH, SPEED, steps * dt, dt, dt, numbers(c["diameters"]), numbers(c["top"]), below,
       "below" if below else "top", c["korvmd"])


def without_sediment(text):
    """The KORVMD command file of krc without its MORPHOLOGY block: the channel's hydraulics alone."""
    start = text.find("      MORPHOLOGY {")
    end = "   }\n}\n"
    if start < 0 or not text.endswith(end):
        fail("the channel's command file does not have the expected MORPHOLOGY block")
    return text[:start] + end


def korvhpc_setup(c, dt):
    """The HPC command file of a case of CASES: the sediment feed example's bed on the same mesh
    and state, without its boundaries."""
    with open(BEDLOAD_EXAMPLE) as f:
        command = json.load(f)
    plane = command["SETUP"]["KORVHPC"]["KORVPLANE_2D"]
    plane["GEOMETRY"].pop("STRINGDEF", None)
    hydraulics = plane["HYDRAULICS"]
    hydraulics.pop("BOUNDARY", None)
    hydraulics["FRICTION"] = {"type": "manning", "default_friction": 1.0 / 30.0}
    hydraulics["INITIAL"]["regions"] = [{"region_name": "channel", "u": SPEED, "v": 0, "h": DEPTH}]
    hydraulics["PARAMETER"]["max_time_step"] = dt / hydraulics["PARAMETER"]["CFL"]
    morphology = plane["MORPHOLOGY"]
    morphology["BEDLOAD"].pop("BOUNDARY", None)
    morphology["BEDLOAD"]["FORMULA"]["type"] = c["korvhpc"]
    material = morphology["BEDMATERIAL"]
    material["GRAIN_CLASS"]["diameters"] = [d / 1000.0 for d in c["diameters"]]
    material["MIXTURE"] = [{"name": "top", "volume_fraction": c["top"]},
                           {"name": "below", "volume_fraction": c["below"]}]
    material["SOILDEF"] = [{"name": "alluvium", "LAYER": [{"z_rel": -0.1, "mixture_name": "top"},
                                                         {"z_rel": -1.0, "mixture_name": "below"}]}]
    return command


def korvmd_loop_seconds(output, log):
    found = re.search(r"Run Time of the simulation= ([0-9.eE+-]+) sec", output)
    if not found:
        fail("the multi-domain program did not report its run time in %s" % log)
    return float(found.group(1))


PROGRAMS = ("KRv4_converter", "KRv4_KORVMD_setup", "KRv4_KORVMD_omp", "KRv4_setup", "KRv4_simulation",
            "KRv4_KORVHPC_setup", "KRv4_KORVHPC_omp")


def arguments(description, work):
    """The command line of a bench on the closed channel; work is the default work folder's name."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("bin", help="the build's bin folder")
    parser.add_argument("--work", help="working folder (default <bin>/../bench/%s)" % work)
    parser.add_argument("--cells", type=int, default=100000)
    parser.add_argument("--steps", type=int, default=50)
    parser.add_argument("--dt", type=float, default=0.01)
    parser.add_argument("--threads", type=int, nargs="+", default=[1, 15])
    parser.add_argument("--repeat", type=int, default=3)
    args = parser.parse_args()
    args.bin = os.path.abspath(args.bin)
    args.work = os.path.abspath(args.work or os.path.join(args.bin, "..", "bench", work))
    return args


def prepare_channel(args):
    """Writes the channel's mesh and both programs' simulation configurations into the work
    folder and prints what runs."""
    for program in PROGRAMS:
        if not os.access(os.path.join(args.bin, program), os.X_OK):
            fail("%s is not built in %s" % (program, args.bin))
    work = args.work
    os.makedirs(work, exist_ok=True)
    subprocess.run([sys.executable, MAKE_MESH, "--cells", str(args.cells), "--length", str(LENGTH), "--width",
                    str(WIDTH), "--slope", str(SLOPE), "--z0", str(Z0), os.path.join(work, "channel.2dm")],
                   check=True, stdout=subprocess.DEVNULL)
    cells = cell_count(work)
    try:
        load = os.getloadavg()[0]
    except OSError:
        load = float("nan")
    print("%d triangles, %d steps of %g s, load average %.1f before the run (%s)" %
          (cells, args.steps, args.dt, load, work))
    end = args.steps * args.dt
    simulation = {"SIMULATION": {"TIME": {"start": 0, "end": end, "out": end},
                                 "TIMESTEP": {"init": args.dt, "minimum": args.dt / 100},
                                 "OUTPUT": ["bottom_elevation"]}}
    with open(os.path.join(work, "simulation.json"), "w") as f:
        json.dump(simulation, f, indent=2)
    with open(os.path.join(work, "sim.json"), "w") as f:
        f.write('{"SIMULATION": {}}')


def setup_korvhpc(args, name, command):
    """Writes the HPC command file <name>.json and sets it up into <name>.h5."""
    with open(os.path.join(args.work, name + ".json"), "w") as f:
        json.dump(command, f, indent=2)
    run([os.path.join(args.bin, "KRv4_setup"), name + ".json", "-o", name + ".h5"], args.work,
        os.path.join(args.work, name + "_setup.log"))


def setup_korvmd(args, name, text):
    """Writes the KRC command file <name>.krc, converts it and sets it up into <name>.h5."""
    with open(os.path.join(args.work, name + ".krc"), "w") as f:
        f.write(text)
    run([os.path.join(args.bin, "KRv4_converter"), name + ".krc", "-o", name + ".json"], args.work,
        os.path.join(args.work, name + "_converter.log"))
    run([os.path.join(args.bin, "KRv4_KORVMD_setup"), "-f", name + ".json", "-o", name + ".h5"], args.work,
        os.path.join(args.work, name + "_setup.log"))


def simulation_command(args, program, model, threads, korvmd=None):
    """The command line of a run of a set-up model and the reader of its loop time: program
    "KORVMD" (the multi-domain program korvmd, by default the one in the bin folder) or "KORVHPC"."""
    if program == "KORVMD":
        return [korvmd or os.path.join(args.bin, "KRv4_KORVMD_omp"), "-f", "sim.json", "-r", model + ".h5", "-n",
                str(threads)], korvmd_loop_seconds
    return [os.path.join(args.bin, "KRv4_simulation"), "simulation.json", model + ".h5", "-o", model + "_results.h5",
            "-b", "omp", "-n", str(threads)], loop_seconds


def fastest(args, program, model, threads):
    """The shortest time loop [s] of --repeat runs of a set-up model: program "KORVMD" or "KORVHPC"."""
    command, seconds_of = simulation_command(args, program, model, threads)
    best = None
    for repetition in range(args.repeat):
        log = os.path.join(args.work, "%s_%d_%d.log" % (model, threads, repetition))
        output, _, _ = run(command, args.work, log)
        seconds = seconds_of(output, log)
        best = seconds if best is None else min(best, seconds)
    return best


def main():
    args = arguments(__doc__.split("\n\n")[0], "plane_bedload")
    prepare_channel(args)
    print("  %-8s %7s %4s %9s %12s" % ("program", "classes", "thr", "loop [s]", "steps/s"))
    for case in sorted(CASES):
        setup_korvhpc(args, "hpc_%d" % case, korvhpc_setup(CASES[case], args.dt))
        for threads in args.threads:
            name = "md_%d_%d" % (case, threads)
            setup_korvmd(args, name, krc(CASES[case], args.steps, args.dt, threads))
            for label, model in (("KORVMD", name), ("KORVHPC", "hpc_%d" % case)):
                seconds = fastest(args, label, model, threads)
                print("  %-8s %7d %4d %9.3f %12.1f" % (label, case, threads, seconds, args.steps / seconds))


if __name__ == "__main__":
    main()
