#!/usr/bin/env python3
"""Speed of the hydraulic model: setup time, cell updates per second, parallel speed-up,
memory per cell and the bytes the kernels move against the machine's triad bandwidth.

For each mesh size (default about 100 000 and 1 000 000 triangles) it generates the dam-break
channel (examples/dam_break, 2000 m x 100 m, every cell wet) with examples/tools/make_mesh.py,
runs the setup through the front program (timed), then the simulation for a fixed number of
steps (the command file's max_time_step pins the time step far below the CFL limit; the
model takes CFL x max_time_step, so max_time_step is set to dt / CFL) with the sequential program and the OpenMP program at 1, 4 and 15 threads, all in one
run so that the ratios are comparable. Each simulation runs --repeat times (default 3) and
the fastest run counts, so that a burst of other work on the machine does not decide a
figure; the load average before the run is printed with the figures. parloop_bench gives the
triad bandwidth of the same machine in the same run.

Figures:
- cell updates per second: cells x steps / the time loop's wall time (the program's
  "cpu-time" line, which excludes loading and the first output);
- speed-up: sequential loop time / OpenMP loop time;
- memory per cell: "Maximum resident set size" of /usr/bin/time -v / cells;
- bytes per cell and step: the runtime's used-transfer estimate summed over the loops of the
  timing table (GB/s x seconds) / (cells x steps), and its rate against the triad.

With --transport the model also carries five diffusing tracers and the water temperature with
its diffusion and a heat-exchange source on the reservoir; with --turbulence the k-epsilon
turbulence model with its Reynolds stresses; the tables then add the transport (and turbulence)
loops' share of the loop time. With --busy-core the OpenMP runs are repeated while another
process keeps one core busy (a loop of its own, started by the script), as on a machine that is
not idle.

With --morphology the channel carries a movable bed as well (the bed material and bed load of
examples/bedload_feed: two grain classes, Meyer-Peter and Mueller per class, the upwind scheme,
active layer and sublayers; Manning friction), so every step also runs the Shields stresses, the
capacities, the bed-load fluxes and the update of the bed and its layers.

Where the GPU program KRv4_KORVHPC_cuda is built and a CUDA device answers, the tables add a
row "cuda" (the whole model on the device) with its cell updates per second; without a device
the program refuses to run and the script says so.

Usage: run_hydraulics_bench.py <bin folder> [--work DIR] [--cells 100000 1000000]
                               [--steps 100] [--dt 0.005] [--threads 1 4 15] [--repeat 3]
                               [--transport] [--morphology] [--turbulence] [--busy-core]
Needs /usr/bin/time (Debian package time) and parloop_bench in the bin folder.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLE = os.path.join(HERE, "..", "examples", "dam_break")
BEDLOAD_EXAMPLE = os.path.join(HERE, "..", "examples", "bedload_feed", "bedload_feed.json")
MAKE_MESH = os.path.join(HERE, "..", "examples", "tools", "make_mesh.py")
LENGTH, WIDTH = 2000.0, 100.0

# The loops of the tracer and temperature kernels (and of the scalar scheme they share).
TRANSPORT_LOOPS = {"InitCellSclFeatures", "InitCellTmpFeatures", "TrcDiffTensors", "TmpTimeStepCalculation",
                   "ScalarStepCalculation", "TmpBoundaryFluxes", "TmpWallBFluxes", "SclWallBFluxes",
                   "SclInternalFluxes", "TrcBoundaryFluxes", "TmpInternalFluxes", "TemperatureUpdate", "ScalarUpdate",
                   "TmpDiffusionRelax", "TmpSource", "TrcSource",
                   "TrbDiffTensors", "ReyInternalFluxes", "TrbBoundaryFluxes", "TrbProDiss", "TrbSource"}

TRANSPORT = {
    "TRACERS": {
        "PARAMETER": {"tracers_start": 0, "num_tracers": 5, "tracer_relax_par": 1.0,
                      "tracer_diffusivity_l": [0.05] * 5, "tracer_diffusivity_t": [0.01] * 5},
        "INITIAL": {"type": "uniform", "tracers": [0.1, 0.2, 0.3, 0.4, 0.5]},
    },
    "TEMPERATURE": {
        "PARAMETER": {"fluid_specific_heat": 4186},
        "DIFFUSION": {"diffusion_type": "constant", "longitudinal_diffusion_coeff": 0.5,
                      "transversal_diffusion_coeff": 0.1},
        "INITIAL": {"type": "region_defined", "regions": [{"region_name": "reservoir", "value": 12.0},
                                                          {"region_name": "tailwater", "value": 8.0}]},
        "SOURCE": [{"name": "weather", "type": "meteo", "region_name": "reservoir", "air_temp": 20.0,
                    "wind_speed": 2.0, "total_incoming_rad": 300.0, "shade_factor": 0.2,
                    "relative_humidity": 70.0, "bed_temp": 10.0}],
    },
}


TURBULENCE = {
    "PARAMETER": {"turbulence_start": 0, "turbulence_relax_par": 1.0},
    "REYNOLDS_STRESS": {"closure_model": "k_epsilon"},
    "INITIAL": {"type": "uniform", "k_eps": [1e-3, 1e-5]},
}


def fail(message):
    sys.exit("run_hydraulics_bench.py: " + message)


NO_DEVICE = "no CUDA device available"


def require(bin_folder, programs, fail):
    """Ends through `fail` unless the bin folder holds the programs and /usr/bin/time exists."""
    for program in programs:
        if not os.access(os.path.join(bin_folder, program), os.X_OK):
            fail("%s lacks %s; build the project first" % (bin_folder, program))
    if not os.access("/usr/bin/time", os.X_OK):
        fail("/usr/bin/time is missing (Debian package time)")


def run(command, cwd, log, refused=None):
    """Runs a command under /usr/bin/time -v; returns (stdout, wall seconds, peak RSS bytes), or
    None when it failed and printed `refused`."""
    start = time.monotonic()
    with open(log, "w") as out:
        done = subprocess.run(["/usr/bin/time", "-v"] + command, cwd=cwd, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, text=True)
        out.write(done.stdout)
        out.write(done.stderr)
    wall = time.monotonic() - start
    if done.returncode != 0 and refused and refused in done.stdout + done.stderr:
        return None
    if done.returncode != 0:
        fail("'%s' failed with exit code %d; see %s" % (" ".join(command), done.returncode, log))
    rss = re.search(r"Maximum resident set size \(kbytes\): (\d+)", done.stderr)
    if not rss:
        fail("no peak memory from /usr/bin/time in %s" % log)
    return done.stdout, wall, int(rss.group(1)) * 1024


def timing_table(output, log):
    """[(loop, calls, seconds, bytes)] of the simulation's closing timing table."""
    lines = output.splitlines()
    try:
        first = next(i for i, line in enumerate(lines) if line.split()[:2] == ["parallel", "loop"])
    except StopIteration:
        fail("no timing table in %s" % log)
    rows = []
    for line in lines[first + 1:]:
        fields = line.split()
        if not fields or fields[0] == "total":
            break
        name, calls, seconds, rate = " ".join(fields[:-3]), int(fields[-3]), float(fields[-2]), float(fields[-1])
        rows.append((name, calls, seconds, rate * 1e9 * seconds))
    return rows


def loop_seconds(output, log):
    found = re.search(r"simulation finished at t = \S+ \(cpu-time = ([0-9.eE+-]+)s\)", output)
    if not found:
        fail("the simulation did not report its finish in %s" % log)
    return float(found.group(1))


def triad_bandwidth(bin_folder, work):
    """GB/s of the hand-written triad at each thread count parloop_bench measures."""
    log = os.path.join(work, "parloop_bench.log")
    output, _, _ = run([os.path.join(bin_folder, "parloop_bench"), "20", "10"], work, log)
    rates = {}
    for threads, rate in re.findall(r"hand-written OpenMP\s+(\d+)\s+[0-9.]+\s+([0-9.]+)", output):
        rates[int(threads)] = float(rate)
    if not rates:
        fail("no triad figures in %s" % log)
    return rates


def add_morphology(plane):
    """The dam break's plane with Manning friction and the bed of the sediment feed example (no
    bed-load boundary: walls hold the sediment)."""
    with open(BEDLOAD_EXAMPLE) as f:
        feed = json.load(f)["SETUP"]["KORVHPC"]["KORVPLANE_2D"]
    plane["HYDRAULICS"]["FRICTION"] = {"type": "manning", "default_friction": 0.02}
    morphology = feed["MORPHOLOGY"]
    del morphology["BEDLOAD"]["BOUNDARY"]
    plane["MORPHOLOGY"] = morphology


def start_busy_core():
    """Another process that keeps one core busy until it is killed."""
    return subprocess.Popen([sys.executable, "-c", "while True: pass"])


def prepare(folder, cells, steps, dt, transport, morphology, turbulence):
    os.makedirs(folder, exist_ok=True)
    subprocess.run([sys.executable, MAKE_MESH, "--cells", str(cells), "--length", str(LENGTH), "--width",
                    str(WIDTH), "--split-x", str(LENGTH / 2), os.path.join(folder, "channel.2dm")],
                   check=True, stdout=subprocess.DEVNULL)
    with open(os.path.join(EXAMPLE, "dam_break.json")) as f:
        command = json.load(f)
    plane = command["SETUP"]["KORVHPC"]["KORVPLANE_2D"]
    parameters = plane["HYDRAULICS"]["PARAMETER"]
    parameters["max_time_step"] = dt / parameters["CFL"]
    if transport:
        plane.update(TRANSPORT)
    if morphology:
        add_morphology(plane)
    if turbulence:
        plane["HYDRAULICS"]["TURBULENCE"] = TURBULENCE
    with open(os.path.join(folder, "dam_break.json"), "w") as f:
        json.dump(command, f, indent=2)
    end = steps * dt
    simulation = {"SIMULATION": {"TIME": {"start": 0, "end": end, "out": end},
                                 "TIMESTEP": {"init": dt, "minimum": dt / 100},
                                 "OUTPUT": ["water_depth"] + (["tracer1", "temperature"] if transport else []) +
                                           (["turb_k"] if turbulence else [])}}
    with open(os.path.join(folder, "simulation.json"), "w") as f:
        json.dump(simulation, f, indent=2)


def cell_count(folder, mesh="channel.2dm"):
    with open(os.path.join(folder, mesh)) as f:
        return sum(1 for line in f if line.startswith("E3T"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("bin", help="folder of the built programs")
    parser.add_argument("--work", default=None, help="work folder (default: <bin>/../bench/hydraulics)")
    parser.add_argument("--cells", type=int, nargs="+", default=[100000, 1000000])
    parser.add_argument("--steps", type=int, default=100)
    parser.add_argument("--dt", type=float, default=0.005, help="pinned time step [s]")
    parser.add_argument("--threads", type=int, nargs="+", default=[1, 4, 15])
    parser.add_argument("--repeat", type=int, default=3, help="runs per configuration; the fastest counts")
    parser.add_argument("--transport", action="store_true", help="add five tracers and the water temperature")
    parser.add_argument("--morphology", action="store_true", help="a movable bed of two grain classes as well")
    parser.add_argument("--turbulence", action="store_true", help="add the k-epsilon turbulence model")
    parser.add_argument("--busy-core", action="store_true",
                        help="repeat the OpenMP runs while another process keeps one core busy")
    args = parser.parse_args()
    bin_folder = os.path.abspath(args.bin)
    for program in ("KRv4_setup", "KRv4_simulation", "KRv4_KORVHPC_setup", "KRv4_KORVHPC_seq", "KRv4_KORVHPC_omp",
                    "parloop_bench"):
        if not os.access(os.path.join(bin_folder, program), os.X_OK):
            fail("%s lacks %s; build the project first" % (bin_folder, program))
    if not os.access("/usr/bin/time", os.X_OK):
        fail("/usr/bin/time is missing (Debian package time)")
    work = os.path.abspath(args.work or os.path.join(bin_folder, "..", "bench",
                                                     "bedload" if args.morphology else "hydraulics"))
    os.makedirs(work, exist_ok=True)

    cores = os.cpu_count()
    models = {(False, False): "Hydraulics", (True, False): "Hydraulics with five tracers and the temperature",
              (False, True): "Bed-load", (True, True): "Bed-load with five tracers and the temperature"}
    model = models[(args.transport, args.morphology)] + (" with k-epsilon turbulence" if args.turbulence else "")
    print("%s benchmark: %d cores (nproc), %d steps of %g s, dam break on %s cells, best of %d runs" %
          (model, cores, args.steps, args.dt,
           ", ".join("%d" % c for c in args.cells), args.repeat))
    print("Load average before the run: %.1f %.1f %.1f" % os.getloadavg())
    triad = triad_bandwidth(bin_folder, work)
    print("Triad (parloop_bench, hand-written OpenMP): " +
          ", ".join("%d threads %.1f GB/s" % (t, r) for t, r in sorted(triad.items())))

    summary = []
    for target in args.cells:
        folder = os.path.join(work, "cells_%d" % target)
        prepare(folder, target, args.steps, args.dt, args.transport, args.morphology, args.turbulence)
        cells = cell_count(folder)
        print("\n%d triangles (%s)" % (cells, folder))
        _, setup_wall, setup_rss = run([os.path.join(bin_folder, "KRv4_setup"), "dam_break.json", "-n", str(cores)],
                                       folder, os.path.join(folder, "setup.log"))
        print("  setup: %.1f s wall, peak %.0f MB = %.0f bytes per cell" %
              (setup_wall, setup_rss / 1e6, setup_rss / cells))

        runs = [("sequential", 1, ["-b", "seq"])] + [("OpenMP", t, ["-b", "omp", "-n", str(t)]) for t in args.threads]
        if args.busy_core:
            runs += [("OpenMP+busy", t, ["-b", "omp", "-n", str(t)]) for t in args.threads]
        if os.access(os.path.join(bin_folder, "KRv4_KORVHPC_cuda"), os.X_OK):
            runs.append(("cuda", 1, ["-b", "cuda"]))
        print("  %-11s %4s %9s %13s %9s %10s %12s %12s %10s" % ("program", "thr", "loop [s]", "cell upd./s", "speed-up",
                                                                 "MB peak", "bytes/cell", "B/cell/step", "transport"))
        sequential = None
        for label, threads, options in runs:
            busy = start_busy_core() if label.endswith("+busy") else None
            best = None
            for repetition in range(args.repeat):
                log = os.path.join(folder, "simulation_%s_%d_%d.log" % (label, threads, repetition))
                results = "results_%s_%d.h5" % (label, threads)
                done = run([os.path.join(bin_folder, "KRv4_simulation"), "simulation.json", "setup.h5",
                            "-o", results] + options, folder, log, refused=NO_DEVICE)
                if done is None:
                    print("  %-10s %s (see %s)" % (label, NO_DEVICE, log))
                    break
                output, _, rss = done
                os.remove(os.path.join(folder, results))
                measured = (loop_seconds(output, log), timing_table(output, log), rss)
                if best is None or measured[0] < best[0]:
                    best = measured
            if busy:
                busy.kill()
                busy.wait()
            if best is None:
                continue
            seconds, table, rss = best
            steps = max(calls for _, calls, _, _ in table)
            moved = sum(b for _, _, _, b in table)
            kernel_seconds = sum(s for _, _, s, _ in table)
            sequential = sequential or seconds
            rate = moved / kernel_seconds / 1e9 if kernel_seconds > 0 else 0.0
            transport = sum(s for name, _, s, _ in table if name in TRANSPORT_LOOPS)
            share = 100.0 * transport / kernel_seconds if kernel_seconds > 0 else 0.0
            print("  %-11s %4d %9.3f %13.3e %9.2f %10.0f %12.0f %12.0f %9.0f%%" %
                  (label, threads, seconds, cells * steps / seconds, sequential / seconds, rss / 1e6, rss / cells,
                   moved / (cells * steps), share))
            summary.append((cells, label, threads, seconds, steps, moved, kernel_seconds, rate, rss))
            if not busy:
                breakdown = (cells, label, threads, steps, table)
        print("  (%d steps of the time loop: the runtime's call count of its most frequent loop)" % steps)

    cells, label, threads, steps, table = breakdown
    print("\nLoops of the last run (%s, %d threads, %d cells):" % (label, threads, cells))
    print("  %-28s %6s %9s %12s %8s %9s" % ("loop", "calls", "ms/call", "B/cell/call", "GB/s", "of triad"))
    for name, calls, seconds, moved in table:
        rate = moved / seconds / 1e9 if seconds > 0 else 0.0
        print("  %-28s %6d %9.3f %12.0f %8.1f %8.0f %%" % (name, calls, 1e3 * seconds / calls, moved / calls / cells,
                                                         rate, 100.0 * rate / triad.get(threads, float("nan"))))

    print("\nKernel data traffic against the triad, OpenMP:")
    for cells, label, threads, seconds, steps, moved, kernel_seconds, rate, rss in summary:
        if label == "OpenMP" and threads in triad:
            print("  %8d cells, %2d threads: %.1f GB/s in the loops = %.0f %% of the triad's %.1f GB/s" %
                  (cells, threads, rate, 100.0 * rate / triad[threads], triad[threads]))


if __name__ == "__main__":
    main()
