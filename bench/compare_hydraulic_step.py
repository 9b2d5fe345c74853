#!/usr/bin/env python3
"""Cost of a hydraulic step, two builds side by side: ns per cell-step, bytes per step against the
triad and a per-loop table, for the dam break of run_hydraulics_bench.py.

Both builds run the same models in one sitting, alternating run by run (A, B, A, B, ...), so that
a machine shared with other work loads both alike; every figure is the median of --repeat runs
(default 5). Per mesh (default 1 000 000 and 160 000 triangles of the 2000 m x 100 m dam-break
channel, every cell wet, the step pinned at 5 ms) it runs the sequential program and the OpenMP
program at each thread count, in double and in single precision (the _single programs), straight
through the programs KRv4_KORVHPC_{seq,omp}[_single] with the setup made once by build A's
front. parloop_bench's triad of build A is measured before and after the runs.

Figures:
- ns per cell-step: the time loop's wall time (the program's cpu-time line) / (cells x steps);
- bytes per cell-step: the runtime's used-transfer estimate summed over the loops of the timing
  table (GB/s x seconds) / (cells x steps), and the loops' rate against the triad;
- speed-up: the sequential program's median time / the OpenMP program's;
- per loop: ms per call of each loop of the timing table, medians.

Usage: compare_hydraulic_step.py <bin folder A> <bin folder B> [--labels before after]
           [--work DIR] [--cells 1000000 160000] [--steps 20 100] [--threads 1 4 15]
           [--precision double single] [--repeat 5]
"""

import argparse
import os
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_hydraulics_bench as bench  # noqa: E402

DT = 0.005


def programs(precision, threads):
    suffix = "" if precision == "double" else "_single"
    return [("sequential", 1, "KRv4_KORVHPC_seq" + suffix)] + [("OpenMP", t, "KRv4_KORVHPC_omp" + suffix)
                                                              for t in threads]


def run_once(bin_folder, program, threads, folder, log):
    command = [os.path.join(bin_folder, program), "-f", "simulation.json", "-r", "setup.h5", "-o", "results_cmp.h5",
               "-n", str(threads)]
    output, _, _ = bench.run(command, folder, log)
    os.remove(os.path.join(folder, "results_cmp.h5"))
    return bench.loop_seconds(output, log), bench.timing_table(output, log)


def median_table(tables):
    """Per loop: (calls, median seconds, median bytes)."""
    rows = {}
    for table in tables:
        for name, calls, seconds, moved in table:
            rows.setdefault(name, []).append((calls, seconds, moved))
    return {name: (values[0][0], statistics.median(v[1] for v in values), statistics.median(v[2] for v in values))
            for name, values in rows.items()}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("bin_a")
    parser.add_argument("bin_b")
    parser.add_argument("--labels", nargs=2, default=["before", "after"])
    parser.add_argument("--work", default=None, help="work folder (default: <bin A>/../bench/step)")
    parser.add_argument("--cells", type=int, nargs="+", default=[1000000, 160000])
    parser.add_argument("--steps", type=int, nargs="+", default=[20, 100], help="steps per mesh, in --cells order")
    parser.add_argument("--threads", type=int, nargs="+", default=[1, 4, 15])
    parser.add_argument("--precision", nargs="+", default=["double", "single"], choices=["double", "single"])
    parser.add_argument("--repeat", type=int, default=5)
    args = parser.parse_args()
    bins = [os.path.abspath(args.bin_a), os.path.abspath(args.bin_b)]
    work = os.path.abspath(args.work or os.path.join(bins[0], "..", "bench", "step"))
    os.makedirs(work, exist_ok=True)

    print("Hydraulic step, %s (%s) against %s (%s): dam break, %d alternating runs each, medians" %
          (args.labels[0], bins[0], args.labels[1], bins[1], args.repeat))
    print("Load average before the runs: %.1f %.1f %.1f" % os.getloadavg())
    triad = bench.triad_bandwidth(bins[0], work)
    print("Triad before: " + ", ".join("%d threads %.1f GB/s" % (t, r) for t, r in sorted(triad.items())))

    results = []
    for index, cells_wanted in enumerate(args.cells):
        steps = args.steps[min(index, len(args.steps) - 1)]
        folder = os.path.join(work, "cells_%d" % cells_wanted)
        bench.prepare(folder, cells_wanted, steps, DT, False, False, False)
        cells = bench.cell_count(folder)
        bench.run([os.path.join(bins[0], "KRv4_setup"), "dam_break.json", "-n", str(os.cpu_count())], folder,
                  os.path.join(folder, "setup.log"))
        for precision in args.precision:
            for label, threads, program in programs(precision, args.threads):
                runs = [[], []]
                for repetition in range(args.repeat):
                    for which in (0, 1):
                        log = os.path.join(folder, "%s_%s_%d_%d.log" % (args.labels[which], program, threads,
                                                                        repetition))
                        runs[which].append(run_once(bins[which], program, threads, folder, log))
                for which in (0, 1):
                    seconds = statistics.median(r[0] for r in runs[which])
                    table = median_table([r[1] for r in runs[which]])
                    results.append((cells, steps, precision, label, threads, which, seconds, table,
                                    [r[0] for r in runs[which]]))
                print("  %d cells, %s, %s %d threads done" % (cells, precision, label, threads))
    triad_after = bench.triad_bandwidth(bins[0], work)
    print("Triad after: " + ", ".join("%d threads %.1f GB/s" % (t, r) for t, r in sorted(triad_after.items())))
    print("Load average after the runs: %.1f %.1f %.1f" % os.getloadavg())
    rates = {t: 0.5 * (triad[t] + triad_after.get(t, triad[t])) for t in triad}

    print("\n| triangles | precision | program | threads | build | ns/cell-step | runs [s] | speed-up | "
          "B/cell-step | GB/s | of triad |")
    print("|---:|---|---|---:|---|---:|---|---:|---:|---:|---:|")
    sequential = {}
    for cells, steps, precision, label, threads, which, seconds, table, times in results:
        key = (cells, precision, which)
        if label == "sequential":
            sequential[key] = seconds
        moved = sum(row[2] for row in table.values())
        loops = sum(row[1] for row in table.values())
        rate = moved / loops / 1e9 if loops > 0 else 0.0
        share = "%.0f %%" % (100.0 * rate / rates[threads]) if threads in rates and label == "OpenMP" else ""
        print("| %d | %s | %s | %d | %s | %.1f | %s | %.2f | %.0f | %.1f | %s |" %
              (cells, precision, label, threads, args.labels[which], 1e9 * seconds / (cells * steps),
               " ".join("%.3f" % t for t in times), sequential[key] / seconds, moved / (cells * steps), rate, share))

    for cells, steps, precision, label, threads, which, seconds, table, times in results:
        if label != "OpenMP" or which != 1:
            continue
        before = next(r for r in results if r[:5] == (cells, steps, precision, label, threads) and r[5] == 0)[7]
        print("\nLoops, %d cells, %s, OpenMP %d threads (ms per call, B/cell/call; %s -> %s):" %
              (cells, precision, threads, args.labels[0], args.labels[1]))
        print("| loop | %s ms | %s ms | %s B/cell | %s B/cell |" % tuple(args.labels * 2))
        print("|---|---:|---:|---:|---:|")
        for name in list(before) + [n for n in table if n not in before]:
            a, b = before.get(name), table.get(name)
            cell = lambda row, i: ("%.3f" % (1e3 * row[1] / row[0]) if i == 0 else "%.0f" % (row[2] / row[0] / cells)) \
                if row else "-"
            print("| %s | %s | %s | %s | %s |" % (name, cell(a, 0), cell(b, 0), cell(a, 1), cell(b, 1)))


if __name__ == "__main__":
    main()
