#!/usr/bin/env python3
"""Speed of the plane region of the multi-domain program against the 2D hydraulic program on
the same mesh, before and after a change of the plane: cell updates per second, peak memory per
cell, and the cost of the bed-load and suspended-load steps.

For each mesh size (default about 160 000 and 1 000 000 triangles, --steps steps each, few on
the large mesh) it generates the dam-break channel of run_hydraulics_bench.py
(examples/dam_break, 2000 m x 100 m, every cell wet, 1 m against 0.1 m at the middle) and runs:
- the plane region: the model as KRC text (frictionless, HLLC, the step pinned by
  maximum_time_step far below the CFL limit) through KRv4_converter and KRv4_KORVMD_setup, then
  KRv4_KORVMD_omp of the bin folder ("after") and, with --before, the KRv4_KORVMD_omp of another
  build on the same run file ("before");
- the 2D hydraulic program KRv4_KORVHPC_omp on the same mesh with the same pinned step, set up
  as run_hydraulics_bench.py sets it up; with --before also that of the other build
  ("KRv4_KORVHPC_omp before"), since both programs share the parallel-loop runtime; each plane's
  share is that of its own build's 2D program.
At each thread count the programs take turns, one run each per round, for --repeat rounds
(default 5), so that a change of the machine's load hits all of them alike; the medians count.
With --busy the rounds are repeated while a second 15-thread job of the 2D program runs beside
them on the same mesh (started and ended by the script).

With --sediment the closed channel of run_plane_bedload_bench.py (--sediment-cells triangles,
0.5 m deep at 1 m/s, steps of 10 ms) runs in the plane region before and after, in turns: the
hydraulics alone, with the bed load of one grain class (5 mm) and of three, and with one class
of fine sand without and with its suspended load (scheme upwind); the bed load's cost per step
is the loop time per step with it less that of the hydraulics alone, the suspended load's the
loop time with it less that of the sand's bed load alone.

Figures:
- cell updates per second: cells x steps / the time loop's wall time (the multi-domain
  program's "Run Time of the simulation" line, the 2D program's "cpu-time");
- bytes per cell: the peak resident memory ("Maximum resident set size" of /usr/bin/time -v)
  less that of the same program on an empty mesh (a channel of --baseline-cells triangles), over
  the cells;
- the plane's rate as a share of the 2D program's at the same thread count, and after / before.

Usage: run_plane_bench.py <bin folder> [--before BIN] [--work DIR] [--cells 160000 1000000]
                          [--steps 20 4] [--dt 0.005] [--threads 1 15] [--repeat 5] [--busy]
                          [--sediment] [--sediment-cells 100000] [--sediment-steps 10]
                          [--sediment-repeat 3] [--no-hydraulics]
Needs /usr/bin/time (Debian package time).
"""

import argparse
import json
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_hydraulics_bench as hydraulics  # noqa: E402
import run_plane_bedload_bench as channel  # noqa: E402
import run_plane_suspension_bench as suspension  # noqa: E402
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


PLANE_PROGRAMS = ("KRv4_converter", "KRv4_KORVMD_setup", "KRv4_KORVMD_omp", "KRv4_setup", "KRv4_simulation",
                  "KRv4_KORVHPC_setup", "KRv4_KORVHPC_omp")


def median(values):
    ordered = sorted(values)
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else 0.5 * (ordered[middle - 1] + ordered[middle])


def load_average():
    try:
        return os.getloadavg()[0]
    except OSError:
        return float("nan")


def hpc_label(build):
    return "KRv4_KORVHPC_omp" + (" before" if build == "before" else "")


def label_order(label):
    return {"KRv4_KORVHPC_omp before": 0, "KRv4_KORVHPC_omp": 1, "plane before": 2}.get(label, 3)


class Runner:
    """The programs of one mesh folder: the 2D program and the plane before and after."""

    def __init__(self, bin_folder, before, folder):
        self.folder = folder
        self.commands = {}
        planes = [("after", bin_folder)] + ([("before", before)] if before else [])
        for label, folder_of in planes:
            front = os.path.join(folder_of, "KRv4_simulation")
            self.commands[hpc_label(label)] = lambda threads, front=front: [
                front, "simulation.json", "setup.h5", "-o", "results_hpc.h5", "-b", "omp", "-n", str(threads)]
            program = os.path.join(folder_of, "KRv4_KORVMD_omp")
            self.commands["plane " + label] = lambda threads, program=program, label=label: [
                program, "-f", "sim_md.json", "-r", "channel_run.h5", "-o", "results_md_%s.h5" % label, "-n",
                str(threads)]

    def labels(self):
        return sorted(self.commands, key=label_order)

    def run(self, label, threads, name):
        """(loop seconds, peak RSS bytes) of one run."""
        log = os.path.join(self.folder, "%s_%s_%d.log" % (label.replace(" ", "_"), name, threads))
        seconds_of = hydraulics.loop_seconds if label.startswith("KRv4_KORVHPC_omp") else korvmd_loop_seconds
        output, _, rss = hydraulics.run(self.commands[label](threads), self.folder, log)
        return seconds_of(output, log), rss

    def rounds(self, threads, repeat, name):
        """{label: (median loop seconds, median peak RSS)} of --repeat rounds, one run of each program per round."""
        runs = {label: [] for label in self.labels()}
        for repetition in range(repeat):
            for label in self.labels():
                runs[label].append(self.run(label, threads, "%s%d" % (name, repetition)))
        return {label: (median([s for s, _ in r]), median([m for _, m in r])) for label, r in runs.items()}


def prepare_mesh(bin_folder, folder, cells, steps, dt):
    """The dam-break channel of about `cells` triangles set up for both programs; its cell count."""
    hydraulics.prepare(folder, cells, steps, dt, False, False, False)
    hydraulics.run([os.path.join(bin_folder, "KRv4_setup"), "dam_break.json", "-n", str(os.cpu_count())], folder,
                   os.path.join(folder, "setup.log"))
    set_up_plane(bin_folder, folder, steps, dt)
    return hydraulics.cell_count(folder)


def start_busy_job(bin_folder, folder):
    """A second 15-thread job of the 2D program on the mesh of the folder, a thousand times the
    steps of the measured runs, run again and again until stop_busy_job; in a session of its own
    so that it ends with its children."""
    with open(os.path.join(folder, "simulation.json")) as f:
        simulation = json.load(f)
    time = simulation["SIMULATION"]["TIME"]
    time["end"] = time["out"] = 1000 * time["end"]
    with open(os.path.join(folder, "simulation_busy.json"), "w") as f:
        json.dump(simulation, f, indent=2)
    command = 'while :; do "$0" simulation_busy.json setup.h5 -o results_busy.h5 -b omp -n 15 >/dev/null 2>&1; done'
    return subprocess.Popen(["bash", "-c", command, os.path.join(bin_folder, "KRv4_simulation")], cwd=folder,
                            start_new_session=True)


def stop_busy_job(job):
    os.killpg(job.pid, signal.SIGTERM)
    job.wait()


def print_rows(cells, steps, threads, condition, figures, baseline):
    for label in sorted(figures, key=label_order):
        seconds, rss = figures[label]
        rate = cells * steps / seconds
        build = "before" if label.endswith("before") else "after"
        hpc_rate = cells * steps / figures[hpc_label(build)][0]
        before = figures.get("plane before" if label.startswith("plane") else "KRv4_KORVHPC_omp before")
        gain = "%7.2fx" % (before[0] / seconds) if before and build == "after" else ""
        print("  %-24s %4d %-5s %5.1f %9.3f %12.3e %9.0f %10.0f %9.0f%% %8s" %
              (label, threads, condition, load_average(), seconds, rate, rss / 1e6,
               (rss - baseline[label, threads]) / cells, 100.0 * rate / hpc_rate, gain))


def hydraulic_figures(args, bin_folder, before, work):
    """The plane against the 2D program at every mesh size and thread count, idle and busy."""
    folder = os.path.join(work, "empty")
    prepare_mesh(bin_folder, folder, args.baseline_cells, 2, args.dt)
    empty = Runner(bin_folder, before, folder)
    baseline = {(label, threads): empty.run(label, threads, "empty")[1]
                for label in empty.labels() for threads in args.threads}
    print("Empty mesh (%d triangles), peak MB: %s" % (hydraulics.cell_count(folder), ", ".join(
        "%s %d thr %.0f" % (label, threads, rss / 1e6) for (label, threads), rss in sorted(baseline.items()))))
    header = ("program", "thr", "run", "load", "loop [s]", "cell upd./s", "MB peak", "bytes/cell", "of HPC",
              "after/before")
    for target, steps in zip(args.cells, args.steps):
        folder = os.path.join(work, "cells_%d" % target)
        cells = prepare_mesh(bin_folder, folder, target, steps, args.dt)
        runner = Runner(bin_folder, before, folder)
        print("\n%d triangles, %d steps (%s)" % (cells, steps, folder))
        print("  %-24s %4s %-5s %5s %9s %12s %9s %10s %10s %8s" % header)
        for threads in args.threads:
            print_rows(cells, steps, threads, "idle", runner.rounds(threads, args.repeat, "idle"), baseline)
            if args.busy:
                job = start_busy_job(bin_folder, folder)
                time.sleep(10)  # until the job has read its mesh and computes
                try:
                    print_rows(cells, steps, threads, "busy", runner.rounds(threads, args.repeat, "busy"), baseline)
                finally:
                    stop_busy_job(job)
        sys.stdout.flush()


def sediment_figures(args, bin_folder, before):
    """The plane's steps with bed load and suspended load, before and after, on the closed channel."""
    channel_args = argparse.Namespace(bin=bin_folder, work=os.path.join(args.work, "sediment"),
                                      cells=args.sediment_cells, steps=args.sediment_steps, dt=0.01)
    print("\nBed load and suspended load in the plane region: ", end="")
    channel.prepare_channel(channel_args)
    sand = channel.krc(suspension.SAND, channel_args.steps, channel_args.dt, 1)
    models = (("hydraulics", channel.without_sediment(sand)),
              ("bed load 1 class", channel.krc(channel.CASES[1], channel_args.steps, channel_args.dt, 1)),
              ("bed load 3 classes", channel.krc(channel.CASES[3], channel_args.steps, channel_args.dt, 1)),
              ("sand bed load", sand),
              ("sand + suspended", suspension.korvmd("upwind", channel_args, 1)))
    for index, (_, text) in enumerate(models):
        channel.setup_korvmd(channel_args, "md_%d" % index, text)
    programs = [("after", os.path.join(bin_folder, "KRv4_KORVMD_omp"))]
    if before:
        programs.insert(0, ("before", os.path.join(before, "KRv4_KORVMD_omp")))
    print("  %-20s %4s %-7s %9s %13s %15s" % ("model", "thr", "program", "loop [s]", "ms per step", "its part [ms]"))
    for threads in args.threads:
        times = {}
        for repetition in range(args.sediment_repeat):
            for index in range(len(models)):
                for label, program in programs:
                    command, seconds_of = channel.simulation_command(channel_args, "KORVMD", "md_%d" % index, threads,
                                                                     program)
                    log = os.path.join(channel_args.work, "md_%d_%s_%d_%d.log" % (index, label, threads, repetition))
                    output, _, _ = hydraulics.run(command, channel_args.work, log)
                    times.setdefault((index, label), []).append(seconds_of(output, log))
        per_step = {key: 1e3 * median(values) / channel_args.steps for key, values in times.items()}
        # What each model adds to the one below it: bed load to the hydraulics, suspension to the sand's bed load.
        base = {1: 0, 2: 0, 4: 3}
        for index, (name, _) in enumerate(models):
            for label, _ in programs:
                part = "%15.1f" % (per_step[index, label] - per_step[base[index], label]) if index in base else ""
                print("  %-20s %4d %-7s %9.3f %13.1f %s" % (name, threads, label, per_step[index, label] *
                                                           channel_args.steps / 1e3, per_step[index, label], part))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("bin", help="folder of the built programs (the plane \"after\" and the 2D program)")
    parser.add_argument("--before", help="bin folder of the build whose KRv4_KORVMD_omp is the plane \"before\"")
    parser.add_argument("--work", default=None, help="work folder (default: <bin>/../bench/plane)")
    parser.add_argument("--cells", type=int, nargs="+", default=[160000, 1000000])
    parser.add_argument("--steps", type=int, nargs="+", default=[20, 4], help="steps per mesh size of --cells")
    parser.add_argument("--dt", type=float, default=0.005, help="pinned time step [s]")
    parser.add_argument("--threads", type=int, nargs="+", default=[1, 15])
    parser.add_argument("--repeat", type=int, default=5, help="rounds per thread count; the medians count")
    parser.add_argument("--baseline-cells", type=int, default=200, help="triangles of the empty mesh")
    parser.add_argument("--busy", action="store_true", help="also with a second 15-thread job of the 2D program")
    parser.add_argument("--sediment", action="store_true", help="the bed-load and suspended-load steps as well")
    parser.add_argument("--sediment-cells", type=int, default=100000)
    parser.add_argument("--sediment-steps", type=int, default=10)
    parser.add_argument("--sediment-repeat", type=int, default=3, help="rounds of the sediment steps; the medians count")
    parser.add_argument("--no-hydraulics", action="store_true", help="only the sediment steps")
    args = parser.parse_args()
    if len(args.steps) != len(args.cells):
        fail("--steps needs one value per mesh size of --cells")
    bin_folder = os.path.abspath(args.bin)
    hydraulics.require(bin_folder, PLANE_PROGRAMS, fail)
    before = os.path.abspath(args.before) if args.before else None
    if before and not os.access(os.path.join(before, "KRv4_KORVMD_omp"), os.X_OK):
        fail("%s lacks KRv4_KORVMD_omp" % before)
    args.work = os.path.abspath(args.work or os.path.join(bin_folder, "..", "bench", "plane"))
    os.makedirs(args.work, exist_ok=True)

    print("Plane benchmark: %d cores (nproc), dam break on %s triangles (%s steps of %g s), medians of %d rounds" %
          (os.cpu_count(), ", ".join("%d" % c for c in args.cells), ", ".join("%d" % s for s in args.steps), args.dt,
           args.repeat))
    print("after: %s; before: %s" % (bin_folder, before or "-"))
    print("Load average before the run: %.1f %.1f %.1f" % os.getloadavg())
    if not args.no_hydraulics:
        hydraulic_figures(args, bin_folder, before, args.work)
    if args.sediment:
        sediment_figures(args, bin_folder, before)
    print("\nLoad average after the run: %.1f %.1f %.1f" % os.getloadavg())


if __name__ == "__main__":
    main()
