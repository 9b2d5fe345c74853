#!/usr/bin/python3
"""Re-runs a 2D model from its results file at a stored output time and checks that the re-run
ends as the uninterrupted run: every result dataset that the uninterrupted run stored from that
time on (cells, node strings, particles with their random states, the time loop's plans and
counters) is written again by the re-run and equals it to the bit.

The re-run works in its own folder on copies of the run's model-definition file and results
file; the outputs after the re-run's start are taken out of the copy first, so that every output
compared is one the re-run wrote. It runs through KRv4_simulation as users run it (OpenMP,
--threads threads), with the run's simulation configuration and the start time changed; a re-run
that warns (of a state it could not take up) fails.

Usage: check_rerun.py <bin folder> <run folder> <time> <work folder> [--threads 1]
"""

import argparse
import json
import os
import shutil
import subprocess

import korv_results as kr
from korv_results import h5py, np

TIMEOUT = 600  # seconds for the re-run


def output_index(results, time):
    """The output index of the stored time (the water state's)."""
    group = results["RESULTS/CellsAll/HydState"]
    for name, dataset in group.items():
        if dataset.attrs.get("t") == time:
            return int(name)
    kr.fail("'%s' stores no output at t = %g s" % (results.filename, time))


def datasets_from(results, first):
    """Path -> dataset of every result dataset of output index `first` or later."""
    found = {}

    def visit(path, item):
        if isinstance(item, h5py.Dataset) and int(path.rsplit("/", 1)[1]) >= first:
            found["RESULTS/" + path] = item
    results["RESULTS"].visititems(visit)
    return found


def main():
    parser = argparse.ArgumentParser(description="A re-run from a stored output ends as the uninterrupted run.")
    parser.add_argument("bin")
    parser.add_argument("run")
    parser.add_argument("time", type=float)
    parser.add_argument("work")
    parser.add_argument("--threads", type=int, default=1)
    args = parser.parse_args()
    args.bin = os.path.abspath(args.bin)

    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    for name in ("setup.h5", "results.h5"):
        shutil.copy(os.path.join(args.run, name), args.work)
    with open(os.path.join(args.run, "simulation.json")) as stream:
        configuration = json.load(stream)
    configuration["SIMULATION"]["TIME"]["start"] = args.time
    with open(os.path.join(args.work, "simulation.json"), "w") as stream:
        json.dump(configuration, stream, indent=2)

    whole = kr.open_file(os.path.join(args.run, "results.h5"))
    first = output_index(whole, args.time)
    with h5py.File(os.path.join(args.work, "results.h5"), "r+") as copy:
        for path in datasets_from(copy, first + 1):
            del copy[path]

    done = subprocess.run([os.path.join(args.bin, "KRv4_simulation"), "simulation.json", "setup.h5", "-b", "omp",
                           "-n", str(args.threads)], cwd=args.work, capture_output=True, text=True, timeout=TIMEOUT)
    if done.returncode != 0 or "warning" in done.stdout:
        kr.fail("the re-run at %g s in '%s' ended with %d:\n%s%s" % (args.time, args.work, done.returncode,
                                                                    done.stdout[-3000:], done.stderr[-3000:]))

    rerun = kr.open_file(os.path.join(args.work, "results.h5"))
    stored = datasets_from(whole, first)
    for path, dataset in sorted(stored.items()):
        if path not in rerun:
            kr.fail("the re-run at %g s did not write '%s'" % (args.time, path))
        other = rerun[path]
        if other.attrs.get("t") != dataset.attrs.get("t") or other.shape != dataset.shape:
            kr.fail("'%s': time %s, shape %s after the re-run, against %s, %s" % (
                path, other.attrs.get("t"), other.shape, dataset.attrs.get("t"), dataset.shape))
        a, b = dataset[()], other[()]
        if not np.array_equal(a, b):
            rows = int(np.count_nonzero(np.any(a != b, axis=1)))
            difference = float(np.max(np.abs(a.astype(float) - b.astype(float))))
            kr.fail("'%s' (t = %g s) differs after the re-run at %g s: %d rows, by up to %.6g" % (
                path, dataset.attrs.get("t"), args.time, rows, difference))
    groups = sorted({path.rsplit("/", 1)[0] for path in stored})
    print("re-run at %g s: %d outputs of %d results (%s) equal the uninterrupted run's to the bit" % (
        args.time, len(stored) // len(groups), len(groups), ", ".join(g[len("RESULTS/"):] for g in groups)))


if __name__ == "__main__":
    main()
