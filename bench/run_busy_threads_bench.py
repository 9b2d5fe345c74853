#!/usr/bin/env python3
"""The multi-domain engine's river chain and subsurface lattice on threads of a busy machine.

While a second job runs the 2D hydraulic program KRv4_KORVHPC_omp on 15 threads beside them (the
dam break of run_hydraulics_bench.py on about 1 000 000 triangles, set up and run through the
front programs of the first bin folder), it runs at 1 and 4 threads:
- chain_bench on 20 000 sections (200 passes) and on 50 sections (100 000 passes), table and
  iteration mode;
- subsurface_bench on 100 x 100 x 50 cells (5 steps) and on 20 x 20 x 20 cells (300 steps),
  theta and mixed formulation;
- the 41-section river chain of examples/chain_flood_wave (five hours of a flood wave, a
  controller, monitoring points) through KRv4_simulation, converted and set up once per build.
Given several bin folders (builds before and after a change), the builds alternate run by run,
so that all of them see the same load; each configuration runs --repeat times per build and the
medians count. The load average is printed before and after the runs.

Figures per configuration and build: updates per second at 1 and 4 threads (element updates of
the chain, lattice nodes of the subsurface; runs per second of the example, the inverse of its
wall time) and the slowdown, the 4-thread time over the 1-thread time (below 1: the threads
help).

Usage: run_busy_threads_bench.py <bin folder> [<bin folder> ...] [--labels before after]
                                 [--work DIR] [--load-cells 1000000] [--repeat 3] [--no-load]
"""

import argparse
import glob
import os
import shutil
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_hydraulics_bench as hydraulics  # noqa: E402

RUNS = [
    ("chain, 20 000 sections", "chain_bench", ["20000", "200", "1,4"]),
    ("chain, 50 sections", "chain_bench", ["50", "100000", "1,4"]),
    ("subsurface, 100 x 100 x 50", "subsurface_bench", ["100,100,50", "5", "1,4"]),
    ("subsurface, 20 x 20 x 20", "subsurface_bench", ["20,20,20", "300", "1,4"]),
    ("example chain_flood_wave", None, None),
]
FLOOD_WAVE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples", "chain_flood_wave")


def fail(message):
    print("run_busy_threads_bench: " + message, file=sys.stderr)
    sys.exit(1)


def load_line():
    return "%.1f %.1f %.1f" % os.getloadavg()


class LoadJob:
    """KRv4_KORVHPC_omp on 15 threads on the dam break, started again whenever it ends."""

    def __init__(self, bin_folder, work, cells):
        self.folder = os.path.join(work, "load_%d" % cells)
        # Far more steps than the runs need: the job is stopped when they are done.
        hydraulics.prepare(self.folder, cells, 200000, 0.005, False, False, False)
        self.cells = hydraulics.cell_count(self.folder)
        hydraulics.run([os.path.join(bin_folder, "KRv4_setup"), "dam_break.json", "-n", "15"], self.folder,
                       os.path.join(self.folder, "setup.log"))
        self.command = [os.path.join(bin_folder, "KRv4_simulation"), "simulation.json", "setup.h5", "-o",
                        "results_load.h5", "-b", "omp", "-n", "15"]
        self.process = None
        self.keep()

    def keep(self):
        if self.process is None or self.process.poll() is not None:
            self.process = subprocess.Popen(self.command, cwd=self.folder, stdout=subprocess.DEVNULL,
                                            stderr=subprocess.DEVNULL)

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            self.process.terminate()
            self.process.wait()


def prepare_flood_wave(bin_folder, folder):
    """Converts and sets up examples/chain_flood_wave in `folder` with the programs of bin_folder."""
    os.makedirs(folder, exist_ok=True)
    for pattern in ("*.krc", "*.krg", "*.txt", "*.json"):
        for name in glob.glob(os.path.join(FLOOD_WAVE, pattern)):
            shutil.copy(name, folder)
    for command in (["KRv4_converter", "flood_wave.krc", "-o", "flood_wave.json"],
                    ["KRv4_setup", "flood_wave.json", "-n", "1"]):
        done = subprocess.run([os.path.join(bin_folder, command[0])] + command[1:], cwd=folder,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if done.returncode != 0:
            fail("%s failed in %s:\n%s" % (" ".join(command), folder, done.stdout))


def flood_wave_rates(bin_folder, folder):
    """{("program", threads): runs per second} of the prepared example at 1 and 4 threads."""
    found = {}
    for threads in (1, 4):
        start = time.monotonic()
        done = subprocess.run([os.path.join(bin_folder, "KRv4_simulation"), "simulation.json", "setup.h5", "-n",
                               str(threads)], cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              text=True)
        if done.returncode != 0:
            fail("KRv4_simulation on %d threads failed in %s:\n%s" % (threads, folder, done.stdout))
        found[("program", threads)] = 1.0 / (time.monotonic() - start)
    return found


def rates(bin_folder, program, arguments):
    """{(mode, threads): updates per second} of one bench run."""
    done = subprocess.run([os.path.join(bin_folder, program)] + arguments, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True)
    if done.returncode != 0:
        fail("%s %s failed:\n%s" % (program, " ".join(arguments), done.stdout))
    found = {}
    for line in done.stdout.splitlines():
        fields = line.split()
        if len(fields) == 5 and fields[0] in ("table", "iteration", "theta", "mixed"):
            found[(fields[0], int(fields[1]))] = float(fields[4])
    if not found:
        fail("no figures in the output of %s:\n%s" % (program, done.stdout))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("bins", nargs="+", help="folders of the built programs (the first also runs the load)")
    parser.add_argument("--labels", nargs="+", default=None, help="one name per bin folder")
    parser.add_argument("--work", default=None, help="work folder (default: <first bin>/../bench/busy_threads)")
    parser.add_argument("--load-cells", type=int, default=1000000, help="triangles of the load job's mesh")
    parser.add_argument("--repeat", type=int, default=3, help="runs per configuration and build; medians count")
    parser.add_argument("--no-load", action="store_true", help="run without the load job")
    args = parser.parse_args()
    bins = [os.path.abspath(b) for b in args.bins]
    labels = args.labels or [os.path.basename(os.path.dirname(b)) or b for b in bins]
    if len(labels) != len(bins):
        fail("one label per bin folder")
    for bin_folder in bins:
        hydraulics.require(bin_folder, ("chain_bench", "subsurface_bench", "KRv4_converter", "KRv4_setup",
                                        "KRv4_simulation", "KRv4_KORVMD_setup", "KRv4_KORVMD_omp"), fail)
    work = os.path.abspath(args.work or os.path.join(bins[0], "..", "bench", "busy_threads"))
    os.makedirs(work, exist_ok=True)
    flood_folders = {}
    for index, (label, bin_folder) in enumerate(zip(labels, bins)):
        flood_folders[label] = os.path.join(work, "flood_wave_%d" % index)
        prepare_flood_wave(bin_folder, flood_folders[label])

    print("Busy-machine thread benchmark: %d cores (nproc), medians of %d runs per build" %
          (os.cpu_count(), args.repeat))
    load = None
    if not args.no_load:
        hydraulics.require(bins[0], ("KRv4_setup", "KRv4_simulation", "KRv4_KORVHPC_setup", "KRv4_KORVHPC_omp"), fail)
        load = LoadJob(bins[0], work, args.load_cells)
        print("Load job: KRv4_KORVHPC_omp, 15 threads, dam break on %d triangles (%s)" % (load.cells, load.folder))
        time.sleep(10)
    print("Load average before the runs: " + load_line())
    measured = {}  # (run, label, mode, threads) -> [rates]
    try:
        for repetition in range(args.repeat):
            for title, program, arguments in RUNS:
                for label, bin_folder in zip(labels, bins):
                    if load:
                        load.keep()
                    found = (rates(bin_folder, program, arguments) if program else
                             flood_wave_rates(bin_folder, flood_folders[label]))
                    for (mode, threads), rate in found.items():
                        measured.setdefault((title, label, mode, threads), []).append(rate)
            print("  after round %d: load average %s" % (repetition + 1, load_line()))
    finally:
        if load:
            load.stop()
    print("Load average after the runs: " + load_line())

    print("\n%-28s %-10s %-10s %14s %14s %10s" % ("region", "mode", "build", "1 thread /s", "4 threads /s",
                                                 "slowdown"))
    for title, _, _ in RUNS:
        modes = sorted({m for (t, _, m, _) in measured if t == title}, key=["table", "iteration", "theta", "mixed",
                                                                           "program"].index)
        for mode in modes:
            for label in labels:
                one = statistics.median(measured[(title, label, mode, 1)])
                four = statistics.median(measured[(title, label, mode, 4)])
                print("%-28s %-10s %-10s %14.3e %14.3e %10.2f" % (title, mode, label, one, four, one / four))


if __name__ == "__main__":
    main()
