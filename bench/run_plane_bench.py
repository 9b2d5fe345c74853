#!/usr/bin/env python3
"""Speed of the plane region of the multi-domain program against the 2D hydraulic program on
the same mesh: cell updates per second and peak memory per cell.

For each mesh size (default about 100 000 and 1 000 000 triangles) it generates the dam-break
channel of run_hydraulics_bench.py (examples/dam_break, 2000 m x 100 m, every cell wet, 1 m
against 0.1 m at the middle) and runs, in one run so that the ratios are comparable:
- the plane region: the model as KRC text (frictionless, HLLC, the step pinned by
  maximum_time_step far below the CFL limit) through KRv4_converter and KRv4_KORVMD_setup, then
  KRv4_KORVMD_omp at each thread count;
- the 2D hydraulic program KRv4_KORVHPC_omp on the same mesh with the same pinned step, set up
  as run_hydraulics_bench.py sets it up.
Each simulation runs --repeat times (default 3) and the fastest run counts.

Figures:
- cell updates per second: cells x steps / the time loop's wall time (the multi-domain
  program's "Run Time of the simulation" line, the 2D program's "cpu-time");
- memory per cell: "Maximum resident set size" of /usr/bin/time -v / cells;
- the plane's rate as a share of the 2D program's at the same thread count.

Usage: run_plane_bench.py <bin folder> [--work DIR] [--cells 100000 1000000] [--steps 100]
                          [--dt 0.005] [--threads 1 15] [--repeat 3]
Needs /usr/bin/time (Debian package time).
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_hydraulics_bench as hydraulics  # noqa: E402
from run_plane_bedload_bench import korvmd_loop_seconds  # noqa: E402

REGION = """PROJECT {
}
DOMAIN {
   KORVPLANE_2D {
      region_name = channel
      GEOMETRY {
         type = 2dm
         file = channel.2dm
      }
      HYDRAULICS {
         PARAMETER {
            minimum_water_depth = 0.001
            riemann_solver = hllc
         }
         FRICTION {
            type = strickler
            default_friction = 1e7
            wall_friction = off
         }
         INITIAL {
            type = index_table
            index = ( 1 3 )
            h = ( 1.0 0.1 )
            u = ( 0 0 )
            v = ( 0 0 )
         }
      }
      TIMESTEP {
         total_run_time = %(end)r
         maximum_time_step = %(dt)r
         initial_time_step = %(dt)r
         CFL = 0.9
      }
      OUTPUT {
         console_time_step = 1e6
      }
   }
}
"""


def fail(message):
    sys.exit("run_plane_bench.py: " + message)


def set_up_plane(bin_folder, folder, steps, dt, region=REGION):
    with open(os.path.join(folder, "channel.krc"), "w") as f:
        f.write(region % {"end": steps * dt, "dt": dt})
    with open(os.path.join(folder, "sim_md.json"), "w") as f:
        f.write('{"SIMULATION": {}}\n')
    hydraulics.run([os.path.join(bin_folder, "KRv4_converter"), "channel.krc", "-o", "channel.json"], folder,
                   os.path.join(folder, "converter.log"))
    hydraulics.run([os.path.join(bin_folder, "KRv4_KORVMD_setup"), "-f", "channel.json", "-o", "channel_run.h5"],
                   folder, os.path.join(folder, "setup_md.log"))


def best_of(repeat, command, folder, label, seconds_of):
    """The fastest of the runs: (loop seconds, peak RSS bytes)."""
    best = None
    for repetition in range(repeat):
        log = os.path.join(folder, "%s_%d.log" % (label, repetition))
        output, _, rss = hydraulics.run(command, folder, log)
        measured = (seconds_of(output, log), rss)
        if best is None or measured[0] < best[0]:
            best = measured
    return best


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("bin", help="folder of the built programs")
    parser.add_argument("--work", default=None, help="work folder (default: <bin>/../bench/plane)")
    parser.add_argument("--cells", type=int, nargs="+", default=[100000, 1000000])
    parser.add_argument("--steps", type=int, default=100)
    parser.add_argument("--dt", type=float, default=0.005, help="pinned time step [s]")
    parser.add_argument("--threads", type=int, nargs="+", default=[1, 15])
    parser.add_argument("--repeat", type=int, default=3, help="runs per configuration; the fastest counts")
    args = parser.parse_args()
    bin_folder = os.path.abspath(args.bin)
    hydraulics.require(bin_folder, ("KRv4_converter", "KRv4_KORVMD_setup", "KRv4_KORVMD_omp", "KRv4_setup",
                                    "KRv4_simulation", "KRv4_KORVHPC_setup", "KRv4_KORVHPC_omp"), fail)
    work = os.path.abspath(args.work or os.path.join(bin_folder, "..", "bench", "plane"))
    os.makedirs(work, exist_ok=True)

    print("Plane benchmark: %d cores (nproc), %d steps of %g s, dam break on %s cells, best of %d runs" %
          (os.cpu_count(), args.steps, args.dt, ", ".join("%d" % c for c in args.cells), args.repeat))
    print("Load average before the run: %.1f %.1f %.1f" % os.getloadavg())
    for target in args.cells:
        folder = os.path.join(work, "cells_%d" % target)
        hydraulics.prepare(folder, target, args.steps, args.dt, False, False, False)
        cells = hydraulics.cell_count(folder)
        print("\n%d triangles (%s)" % (cells, folder))
        hydraulics.run([os.path.join(bin_folder, "KRv4_setup"), "dam_break.json", "-n", str(os.cpu_count())], folder,
                       os.path.join(folder, "setup.log"))
        set_up_plane(bin_folder, folder, args.steps, args.dt)
        print("  %-16s %4s %9s %13s %10s %12s %14s" % ("program", "thr", "loop [s]", "cell upd./s", "MB peak",
                                                        "bytes/cell", "of KORVHPC_omp"))
        for threads in args.threads:
            hpc = best_of(args.repeat, [os.path.join(bin_folder, "KRv4_simulation"), "simulation.json", "setup.h5",
                                        "-o", "results_hpc.h5", "-b", "omp", "-n", str(threads)],
                          folder, "hpc_%d" % threads, hydraulics.loop_seconds)
            plane = best_of(args.repeat, [os.path.join(bin_folder, "KRv4_KORVMD_omp"), "-f", "sim_md.json", "-r",
                                          "channel_run.h5", "-o", "results_md.h5", "-n", str(threads)],
                            folder, "md_%d" % threads, korvmd_loop_seconds)
            for label, (seconds, rss) in (("KRv4_KORVHPC_omp", hpc), ("KRv4_KORVMD_omp", plane)):
                share = "%13.0f%%" % (100.0 * hpc[0] / seconds)
                print("  %-16s %4d %9.3f %13.3e %10.0f %12.0f %14s" %
                      (label, threads, seconds, cells * args.steps / seconds, rss / 1e6, rss / cells, share))


if __name__ == "__main__":
    main()
