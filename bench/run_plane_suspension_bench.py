#!/usr/bin/env python3
"""Speed of the 2D suspended load in the multi-domain program, schemes "upwind" and "mdpm",
against the HPC program's suspended load, on one mesh.

The closed channel of run_plane_bedload_bench.py (default about 100 000 triangles, started at
0.5 m depth and 1 m/s, a fixed number of steps of pinned length) over one class of fine sand
(0.25 mm) with Meyer-Peter and Mueller's bed load, once without and once with the suspended
load of that class exchanging with the bed from clear water: KRv4_KORVMD_omp with the schemes
"upwind" and "mdpm" (van Rijn's settling and pickup, no diffusion), KRv4_KORVHPC_omp with its
suspended load (van Rijn's settling and erosion, Lin's deposition); 1 and 15 threads, in one
run so the ratios are comparable; the fastest of --repeat runs counts. The HPC program asks for
a bed load beside its suspended load, so both programs carry it in every run.

Figures: steps per second (whole steps from each program's own time-loop line) and the
suspended load's cost per step, the loop time per step with it less the loop time per step of
the same program without it. The models share no code and differ in their rules, so the
figures compare cost, not results.

Usage: run_plane_suspension_bench.py <bin folder> [--work DIR] [--cells 100000] [--steps 50]
                                     [--dt 0.01] [--threads 1 15] [--repeat 3]
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import run_plane_bedload_bench as channel  # noqa: E402

SAND = {"diameters": [0.25], "top": [100], "below": [100], "korvmd": "mpm", "korvhpc": "MPM_multi"}

KORVMD_SUSPENSION = """         SUSPENDED_LOAD {
            PARAMETER {
               number_susp_fractions = 1
               scheme = %s
               diffusion = off
               sediment_exchange = on
               use_transport_type_factor = no
               exchange_type = concentrations
               concentration_type = vanrijn
               sink_velocity_type = vanrijn
               theta_critical_from_bedload = no
               local_slope_correction = no_local_slope
            }
            INITIAL {
               type = clear_water
            }
         }
"""

KORVHPC_SUSPENSION = {
    "PARAMETER": {},
    "SETTLING_VELOCITY": {"closure_model": "van_rijn"},
    "EROSION_RATE": {"closure_model": "van_rijn"},
    "DEPOSITION_RATE": {"closure_model": "lin"},
    "INITIAL": {"type": "zero"},
}


def korvmd(scheme, args, threads):
    """The KRC command file, with the suspended load of the scheme unless it is None."""
    text = channel.krc(SAND, args.steps, args.dt, threads)
    if scheme is None:
        return text
    # The MORPHOLOGY block closes before the region, the domain and the file.
    end = "      }\n   }\n}\n"
    if not text.endswith(end):
        channel.fail("the channel's command file does not end as expected")
    return text[:-len(end)] + KORVMD_SUSPENSION % scheme + end


def korvhpc(suspended, args):
    command = channel.korvhpc_setup(SAND, args.dt)
    if suspended:
        command["SETUP"]["KORVHPC"]["KORVPLANE_2D"]["MORPHOLOGY"]["SUSLOAD"] = KORVHPC_SUSPENSION
    return command


def main():
    args = channel.arguments(__doc__.split("\n\n")[0], "plane_suspension")
    channel.prepare_channel(args)
    print("  %-8s %-8s %4s %9s %9s %16s" % ("program", "scheme", "thr", "loop [s]", "steps/s", "suspension [ms]"))
    channel.setup_korvhpc(args, "hpc_plain", korvhpc(False, args))
    channel.setup_korvhpc(args, "hpc_suspended", korvhpc(True, args))
    for threads in args.threads:
        rows = []
        for scheme in (None, "upwind", "mdpm"):
            name = "md_%s_%d" % (scheme or "plain", threads)
            channel.setup_korvmd(args, name, korvmd(scheme, args, threads))
            rows.append(("KORVMD", scheme or "-", channel.fastest(args, "KORVMD", name, threads)))
        for model, scheme in (("hpc_plain", "-"), ("hpc_suspended", "upwind")):
            rows.append(("KORVHPC", scheme, channel.fastest(args, "KORVHPC", model, threads)))
        plain = {program: seconds for program, scheme, seconds in rows if scheme == "-"}
        for program, scheme, seconds in rows:
            extra = "" if scheme == "-" else "%16.1f" % (1e3 * (seconds - plain[program]) / args.steps)
            print("  %-8s %-8s %4d %9.3f %9.1f %s" % (program, scheme, threads, seconds, args.steps / seconds, extra))


if __name__ == "__main__":
    main()
