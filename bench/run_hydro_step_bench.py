#!/usr/bin/env python3
"""What a river chain's hydro_step (MORPHOLOGY > BEDLOAD > PARAMETER) saves and what it costs:
examples/chain_degradation (two days of clear water below a dam eroding 1 km of gravel, 41
cross sections) run with hydro_step 1 and the steps given, on one thread.

Per hydro_step h the script converts the example's command file with `hydro_step = h` (and
`total_run_time` of --hours) and sets it up, then runs the simulation --repeat times (default 3;
the fastest run counts, so that a burst of other work on the machine does not decide a figure).
Figures:
- cost: the CPU time of the simulation worker (user + system, seconds) or, with --callgrind,
  the instructions it executes under valgrind's callgrind (one run; a count that the load of
  the machine does not change, but 50 times slower: take --hours 6), and its ratio to h = 1;
- bed: the largest difference of a cross section's final mean bed level from h = 1's, also
  relative to h = 1's largest change of a cross section's bed (the deepest erosion);
- balance: |solids the bed lost - bed load that left over the outlet| / the latter.
With --one-class the gravel is one class of 8 mm under Meyer-Peter and Mueller, so that a pass's
bed load costs less against its hydraulics.

With --flood the model is the flood of examples/tests/gravel_flood (the example's river fed at its
transport capacity, 40 -> 150 -> 40 m3/s, --hours 18 by default), with --weir the same flood over
the inner weir of examples/tests/weir_flood, and the figures add the outlet's peak discharge and
its delay against h = 1 (its monitor writes every minute) and the water balance,
|inflow - outflow - change of the water held| / inflow by the discharge integrals of the first and
the last cross section. Every row gives the hydraulic steps the run took and how many of them it
forced (the run's closing report).

Usage: run_hydro_step_bench.py <bin folder> [--work DIR] [--steps 2 5 10] [--repeat 3]
                               [--hours 48] [--one-class] [--flood | --weir] [--callgrind]
Needs valgrind (Debian package valgrind) for --callgrind.
"""

import argparse
import os
import re
import resource
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLE = os.path.join(HERE, "..", "examples", "chain_degradation")
FLOOD = os.path.join(HERE, "..", "examples", "tests", "gravel_flood")
WEIR = os.path.join(HERE, "..", "examples", "tests", "weir_flood")
sys.path.insert(0, os.path.join(HERE, "..", "examples", "tools"))
import chain_outputs as co  # noqa: E402


def command_text(hydro_step, hours, one_class, flood, weir):
    model = os.path.join(WEIR if weir else FLOOD, "flood.krc")
    with open(model if flood else os.path.join(EXAMPLE, "degradation.krc")) as stream:
        text = stream.read()
    if flood:
        edits = [(r"hydro_step = 5", "hydro_step = %d" % hydro_step),
                 (r"total_run_time = 64800", "total_run_time = %g" % (3600.0 * hours))]
    else:
        edits = [(r"upwind = 1\.0", "upwind = 1.0\n               hydro_step = %d" % hydro_step),
                 (r"total_run_time = 172800", "total_run_time = %g" % (3600.0 * hours))]
    if one_class:
        edits += [(r"diameters = \( 2 8 32 \)", "diameters = ( 8 )"),
                  (r"volume_fraction = \( 30 40 30 \)", "volume_fraction = ( 100 )"),
                  (r"bedload_formula = mpm_multi", "bedload_formula = mpm"),
                  (r"\n\s*theta_critical_hiding = median", "")]
    for pattern, replacement in edits:
        text, count = re.subn(pattern, replacement, text)
        if count != 1:
            co.fail("the example's command file has no single '%s'" % pattern)
    return text


def run(bin_folder, folder, *arguments):
    done = subprocess.run([os.path.join(bin_folder, arguments[0]), *arguments[1:]], cwd=folder,
                          capture_output=True, text=True)
    if done.returncode != 0:
        co.fail("%s in '%s' ended with %d:\n%s" % (arguments[0], folder, done.returncode, done.stderr[-2000:]))
    return done.stdout


def hydraulic_steps(output):
    """The hydraulic steps and the forced ones of the run's closing report; none before it had one."""
    found = re.search(r"took\s+(\d+)\s+hydraulic\s+steps?,\s+(\d+)\s+of\s+them\s+forced", output)
    return (int(found.group(1)), int(found.group(2))) if found else (None, None)


WORKER = ("KRv4_KORVMD_omp", "-f", "simulation.json", "-r", "setup.h5", "-n", "1")


def cpu_seconds(bin_folder, folder):
    """The worker's CPU seconds and its output."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    output = run(bin_folder, folder, *WORKER)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime, output


def instructions(bin_folder, folder):
    counts = os.path.join(folder, "callgrind.out")
    done = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + counts,
                           os.path.join(bin_folder, WORKER[0]), *WORKER[1:]], cwd=folder, capture_output=True, text=True)
    if done.returncode != 0:
        co.fail("callgrind of the simulation in '%s' ended with %d:\n%s" % (folder, done.returncode, done.stderr[-2000:]))
    with open(counts) as stream:
        for line in stream:
            if line.startswith("summary:"):
                return float(line.split()[1]), done.stdout
    co.fail("'%s' holds no summary line" % counts)


def bed_change(folder):
    """The final bed change of every cross section."""
    blocks = co.result_blocks(os.path.join(folder, "river_out.dat"))
    start, last = blocks[0][1], blocks[-1][1]
    return [last[s]["z_mean_bottom_[m_asl]"] - start[s]["z_mean_bottom_[m_asl]"] for s in start]


def solids_balance(folder):
    """The solids balance's error: the bed's loss against the bed load that left."""
    lost = -co.volumes(os.path.join(folder, "river_SedimentVolume.dat"))[-1, 2]
    left = co.history(folder, "CS40", "S", "Integ")[1][-1, 0]
    return abs(lost - left) / left


def flood_outcome(folder):
    """The outlet's peak (time, discharge) and the water balance's error at the end."""
    times, outlet = co.history(folder, "CS40", "Q")
    peak = int(outlet[:, 0].argmax())
    inflow = co.history(folder, "CS00", "Q", "Integ")[1][-1, 0]
    outflow = co.history(folder, "CS40", "Q", "Integ")[1][-1, 0]
    held = co.volumes(os.path.join(folder, "river_WaterVolume.dat"))[-1, 1]
    return (times[peak], outlet[peak, 0]), abs(inflow - outflow - held) / inflow


def main():
    parser = argparse.ArgumentParser(description="Speed and bed of a river chain's hydro_step.")
    parser.add_argument("bin")
    parser.add_argument("--work", default="hydro_step_bench")
    parser.add_argument("--steps", type=int, nargs="+", default=[2, 5, 10])
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--hours", type=float, default=None)
    parser.add_argument("--one-class", action="store_true")
    parser.add_argument("--flood", action="store_true")
    parser.add_argument("--weir", action="store_true")
    parser.add_argument("--callgrind", action="store_true")
    args = parser.parse_args()
    args.flood = args.flood or args.weir
    if args.hours is None:
        args.hours = 18.0 if args.flood else 48.0
    bin_folder = os.path.abspath(args.bin)
    print("load average before the runs: %.1f %.1f %.1f" % os.getloadavg())
    header = "%10s %12s %9s %12s %10s" % ("hydro_step", "instructions" if args.callgrind else "seconds", "of h=1",
                                         "bed [m]", "of change")
    print(header + ("%10s %8s %10s" % ("peak", "delay", "water") if args.flood else "%10s" % "solids") +
          "%8s %8s" % ("steps", "forced"))
    reference = None
    for h in [1] + [s for s in args.steps if s != 1]:
        folder = os.path.abspath(os.path.join(args.work, "h%d" % h))
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        for name in ("river.krg", "inflow.txt", "simulation.json"):
            shutil.copy(os.path.join(FLOOD if args.flood and name == "inflow.txt" else EXAMPLE, name), folder)
        with open(os.path.join(folder, "model.krc"), "w") as stream:
            stream.write(command_text(h, args.hours, args.one_class, args.flood, args.weir))
        run(bin_folder, folder, "KRv4_converter", "model.krc", "-o", "model.json")
        run(bin_folder, folder, "KRv4_setup", "model.json")
        if args.callgrind:
            cost, output = instructions(bin_folder, folder)
        else:
            cost, output = min(cpu_seconds(bin_folder, folder) for _ in range(args.repeat))
        change = bed_change(folder)
        peak = flood_outcome(folder) if args.flood else None
        if reference is None:
            reference = (cost, change, peak)
        bed = max(abs(a - b) for a, b in zip(change, reference[1]))
        largest = max(abs(c) for c in reference[1])
        line = "%10d %12.4g %9.2f %12.4f %9.1f%%" % (h, cost, cost / reference[0], bed, 100.0 * bed / largest)
        if args.flood:
            (at, discharge), water = peak
            line += "%10.1f %7.0fs %10.1e" % (discharge, at - reference[2][0][0], water)
        else:
            line += "%10.1e" % solids_balance(folder)
        steps, forced = hydraulic_steps(output)
        print(line + "%8s %8s" % (steps if steps is not None else "-", forced if forced is not None else "-"))


if __name__ == "__main__":
    main()
