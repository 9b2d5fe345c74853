#!/usr/bin/env python3
"""What the whole-domain outputs cost a plane run: the dam-break channel of run_plane_bench.py
(about 50 000 triangles by default) run by KRv4_KORVMD_omp without special outputs and with
element-centred depth, velocity and wse in the formats ascii, vtk, sms, shape, tecplot (text) and
tecplot_binary (TecIO binary), each due every --every steps; at each thread count the slowdown is the loop time with the outputs over the loop
time without them (the multi-domain program's "Run Time of the simulation" line).

The outputs write on threads of their own beside the steps; the table shows how much of their
work the run still waits for.

Usage: run_plane_outputs_bench.py <bin folder> [--work DIR] [--cells 50000] [--steps 100]
                                  [--every 10] [--dt 0.005] [--threads 1 15] [--repeat 3]
                                  [--formats ascii vtk sms shape tecplot tecplot_binary]
"""

import argparse
import os
import sys

import run_hydraulics_bench as hydraulics
import run_plane_bench as plane

SPECIAL_OUTPUT = """         SPECIAL_OUTPUT {
            type = element_centered
            values = ( depth velocity wse )
            format = %s
            output_time_step = %r
         }
"""
# The bench's format names: the block's format, and "tecplot_binary" for Tecplot's binary files.
FORMATS = {"ascii": "ascii", "vtk": "vtk", "sms": "sms", "shape": "shape", "tecplot": "tecplot",
           "tecplot_binary": "tecplot\n            binary = yes"}


def region_with(formats, interval):
    """The plane bench's region with one whole-domain output per format, due every interval seconds."""
    blocks = "".join(SPECIAL_OUTPUT % (FORMATS[name], interval) for name in formats)
    anchor = "         console_time_step = 1e6\n"
    if anchor not in plane.REGION:
        sys.exit("run_plane_outputs_bench.py: the plane bench's OUTPUT block has changed")
    return plane.REGION.replace(anchor, anchor + blocks)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("bin", help="folder of the built programs")
    parser.add_argument("--work", default=None, help="work folder (default: <bin>/../bench/plane_outputs)")
    parser.add_argument("--cells", type=int, default=50000)
    parser.add_argument("--steps", type=int, default=100)
    parser.add_argument("--every", type=int, default=10, help="steps between two outputs")
    parser.add_argument("--dt", type=float, default=0.005, help="pinned time step [s]")
    parser.add_argument("--threads", type=int, nargs="+", default=[1, 15])
    parser.add_argument("--repeat", type=int, default=3, help="runs per configuration; the fastest counts")
    parser.add_argument("--formats", nargs="+", default=["ascii", "vtk", "sms", "shape", "tecplot", "tecplot_binary"],
                        choices=sorted(FORMATS))
    args = parser.parse_args()
    bin_folder = os.path.abspath(args.bin)
    for program in ("KRv4_converter", "KRv4_KORVMD_setup", "KRv4_KORVMD_omp"):
        if not os.access(os.path.join(bin_folder, program), os.X_OK):
            sys.exit("run_plane_outputs_bench.py: %s lacks %s; build the project first" % (bin_folder, program))
    work = os.path.abspath(args.work or os.path.join(bin_folder, "..", "bench", "plane_outputs"))

    print("Plane output benchmark: %d cores (nproc), %d steps of %g s, outputs %s every %d steps, best of %d runs" %
          (os.cpu_count(), args.steps, args.dt, " ".join(args.formats), args.every, args.repeat))
    print("Load average before the run: %.1f %.1f %.1f" % os.getloadavg())
    runs = (("without", plane.REGION), ("with", region_with(args.formats, args.every * args.dt)))
    seconds = {}
    for label, region in runs:
        folder = os.path.join(work, label)
        hydraulics.prepare(folder, args.cells, args.steps, args.dt, False, False, False)
        plane.set_up_plane(bin_folder, folder, args.steps, args.dt, region)
        for threads in args.threads:
            best = plane.best_of(args.repeat, [os.path.join(bin_folder, "KRv4_KORVMD_omp"), "-f", "sim_md.json", "-r",
                                               "channel_run.h5", "-o", "results_md.h5", "-n", str(threads)],
                                 folder, "md_%d" % threads, plane.korvmd_loop_seconds)
            seconds[(label, threads)] = best[0]
    cells = hydraulics.cell_count(os.path.join(work, "with"))
    print("\n%d triangles" % cells)
    print("  %4s %14s %14s %10s" % ("thr", "without [s]", "with [s]", "slowdown"))
    for threads in args.threads:
        without, with_outputs = seconds[("without", threads)], seconds[("with", threads)]
        print("  %4d %14.3f %14.3f %9.2fx" % (threads, without, with_outputs, with_outputs / without))


if __name__ == "__main__":
    main()
