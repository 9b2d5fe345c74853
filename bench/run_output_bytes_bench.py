#!/usr/bin/env python3
"""What the outputs that grow at every output time write against what they end with: bytes
written (the kernel's count of the bytes a process sends to the disk, its write_bytes, taken as
ru_oublock of the finished run) over the final size of the output's files, at 40, 160 and 640
outputs by default.

- A plane region (the dam-break channel of run_plane_bench.py, about 30 000 triangles by
  default) in KRv4_KORVMD_omp, once without special outputs and once with one element-centred
  output of depth, velocity and wse: binary Tecplot (`tecplot_binary`), Tecplot text
  (`tecplot`) or shapefiles (`shape`), due every two steps. The output's bytes are the run's less
  those of the run without it (the results and restart files, the logs); its final size that of
  its files (.plt; .dat; .shp, .shx and .dbf).
- The 2D model (KRv4_KORVHPC_omp) on the same channel with the flood-tracking record (kept with
  every output, its tracked output at index 0): its results file's bytes over its final size,
  and the record's (the run with it less the run without) over its own size in the file.

Beside the ratios, the wall time of each plane run (the program's "Run Time of the simulation")
against the run with Tecplot text files at the same count.

Usage: run_output_bytes_bench.py <bin folder> [--work DIR] [--cells 30000] [--outputs 40 160 640]
                                  [--steps-per-output 2] [--dt 0.005] [--threads 4]
                                  [--formats tecplot_binary tecplot shape flood]
"""

import argparse
import glob
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_hydraulics_bench as hydraulics  # noqa: E402
import run_plane_bench as plane  # noqa: E402
from run_plane_bedload_bench import korvmd_loop_seconds  # noqa: E402

SPECIAL_OUTPUT = """         SPECIAL_OUTPUT {
            type = element_centered
            values = ( depth velocity wse )
            format = %s
            output_time_step = %r
         }
"""
FORMATS = {"tecplot_binary": "tecplot\n            binary = yes", "tecplot": "tecplot", "shape": "shape"}
# The files each format writes, by their pattern in the run's folder.
FILES = {"tecplot_binary": ["*.plt"], "tecplot": ["*_tecplot.dat"], "shape": ["*.shp", "*.shx", "*.dbf"]}


def fail(message):
    sys.exit("run_output_bytes_bench.py: " + message)


def written(command, folder, log):
    """Runs the command; (its output, bytes it wrote to the disk)."""
    with open(log, "w") as out:
        process = subprocess.Popen(command, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        text = process.stdout.read()
        out.write(text)
        _, status, usage = os.wait4(process.pid, 0)
    if status != 0:
        fail("'%s' failed (status %d); see %s" % (" ".join(command), status, log))
    return text, usage.ru_oublock * 512


def size_of(folder, patterns):
    return sum(os.path.getsize(path) for pattern in patterns for path in glob.glob(os.path.join(folder, pattern)))


def region_with(name, interval):
    anchor = "         console_time_step = 1e6\n"
    if name is None:
        return plane.REGION
    return plane.REGION.replace(anchor, anchor + SPECIAL_OUTPUT % (FORMATS[name], interval))


def plane_run(bin_folder, work, cells, outputs, steps, dt, threads, name):
    """(bytes written, seconds, folder) of the plane run with the output of that name (none: None)."""
    folder = os.path.join(work, "plane_%s_%d" % (name or "without", outputs))
    hydraulics.prepare(folder, cells, steps, dt, False, False, False)
    plane.set_up_plane(bin_folder, folder, steps, dt, region_with(name, steps * dt / outputs))
    log = os.path.join(folder, "run.log")
    text, bytes_written = written([os.path.join(bin_folder, "KRv4_KORVMD_omp"), "-f", "sim_md.json", "-r",
                                   "channel_run.h5", "-o", "results_md.h5", "-n", str(threads)], folder, log)
    return bytes_written, korvmd_loop_seconds(text, log), folder


def flood_run(bin_folder, work, cells, outputs, steps, dt, threads, flood):
    """(bytes written, results file size) of the 2D model's run, with the flood record or without."""
    folder = os.path.join(work, "hpc_%s_%d" % ("flood" if flood else "without", outputs))
    hydraulics.prepare(folder, cells, steps, dt, False, False, False)
    with open(os.path.join(folder, "dam_break.json")) as f:
        command = json.load(f)
    if flood:
        command["SETUP"]["KORVHPC"]["KORVPLANE_2D"]["HYDRAULICS"]["FLOOD"] = {"tracking_timestep": 0}
    with open(os.path.join(folder, "dam_break.json"), "w") as f:
        json.dump(command, f, indent=2)
    with open(os.path.join(folder, "simulation.json")) as f:
        simulation = json.load(f)
    simulation["SIMULATION"]["TIME"]["out"] = steps * dt / outputs
    with open(os.path.join(folder, "simulation.json"), "w") as f:
        json.dump(simulation, f, indent=2)
    hydraulics.run([os.path.join(bin_folder, "KRv4_setup"), "dam_break.json"], folder, os.path.join(folder, "setup.log"))
    _, bytes_written = written([os.path.join(bin_folder, "KRv4_simulation"), "simulation.json", "setup.h5", "-n",
                                str(threads)], folder, os.path.join(folder, "simulation.log"))
    return bytes_written, os.path.getsize(os.path.join(folder, "results.h5"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("bin", help="folder of the built programs")
    parser.add_argument("--work", default=None, help="work folder (default: <bin>/../bench/output_bytes)")
    parser.add_argument("--cells", type=int, default=30000)
    parser.add_argument("--outputs", type=int, nargs="+", default=[40, 160, 640])
    parser.add_argument("--steps-per-output", type=int, default=2)
    parser.add_argument("--dt", type=float, default=0.005, help="pinned time step [s]")
    parser.add_argument("--threads", type=int, default=4)
    parser.add_argument("--formats", nargs="+", default=["tecplot_binary", "tecplot", "shape", "flood"],
                        choices=sorted(FORMATS) + ["flood"])
    args = parser.parse_args()
    bin_folder = os.path.abspath(args.bin)
    for program in plane.PLANE_PROGRAMS:
        if not os.access(os.path.join(bin_folder, program), os.X_OK):
            fail("%s lacks %s; build the project first" % (bin_folder, program))
    work = os.path.abspath(args.work or os.path.join(bin_folder, "..", "bench", "output_bytes"))
    os.makedirs(work, exist_ok=True)
    print("Output bytes benchmark: %d cores (nproc), %d threads, %d steps of %g s per output" %
          (os.cpu_count(), args.threads, args.steps_per_output, args.dt))
    print("Load average before the run: %.1f %.1f %.1f" % os.getloadavg())
    plane_formats = [name for name in args.formats if name != "flood"]
    print("\n  %-15s %7s %12s %12s %7s %9s %9s" % ("output", "outputs", "written [MB]", "final [MB]", "ratio",
                                                 "run [s]", "/ text"))
    for outputs in args.outputs:
        steps = outputs * args.steps_per_output
        runs = {}
        if plane_formats:
            base_bytes, base_seconds, _ = plane_run(bin_folder, work, args.cells, outputs, steps, args.dt,
                                                    args.threads, None)
            for name in plane_formats:
                runs[name] = plane_run(bin_folder, work, args.cells, outputs, steps, args.dt, args.threads, name)
            for name in plane_formats:
                bytes_written, seconds, folder = runs[name]
                final = size_of(folder, FILES[name])
                text = runs["tecplot"][1] if "tecplot" in runs else float("nan")
                print("  %-15s %7d %12.1f %12.1f %7.2f %9.2f %9.2f" %
                      (name, outputs, (bytes_written - base_bytes) / 1e6, final / 1e6,
                       (bytes_written - base_bytes) / final, seconds, seconds / text))
            print("  %-15s %7d %12.1f %12s %7s %9.2f" % ("(none)", outputs, base_bytes / 1e6, "", "", base_seconds))
        if "flood" in args.formats:
            without, without_size = flood_run(bin_folder, work, args.cells, outputs, steps, args.dt, args.threads,
                                              False)
            with_flood, with_size = flood_run(bin_folder, work, args.cells, outputs, steps, args.dt, args.threads,
                                              True)
            print("  %-15s %7d %12.1f %12.1f %7.2f" % ("results.h5", outputs, with_flood / 1e6, with_size / 1e6,
                                                       with_flood / with_size))
            print("  %-15s %7d %12.1f %12.1f %7.2f" % ("flood record", outputs, (with_flood - without) / 1e6,
                                                       (with_size - without_size) / 1e6,
                                                       (with_flood - without) / (with_size - without_size)))
        sys.stdout.flush()


if __name__ == "__main__":
    main()
