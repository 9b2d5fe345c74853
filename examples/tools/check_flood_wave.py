#!/usr/bin/python3
"""Checks the flood-wave example of a river chain from the files of its run.

- Water balance: the inflow of the hydrograph file minus the outflow at the last cross section
  (its monitoring point's discharge history) equals the change of the water volume
  ("<region>_WaterVolume.dat") within --balance of the inflow volume.
- The wave is attenuated: its peak at the outlet is lower than the inflow's peak, and later.
- The controller: the level at the monitored cross section ends within --level-tolerance of its
  target; the crest stays within its range and is lowered while the wave passes; its file ends
  with a row at the end time.
- The inner weir: at the end, in steady free overflow, the head of the cross section above it
  over its crest is Poleni's, (Q / (2/3 mu b sqrt(2 g)))^(2/3), within --poleni-tolerance.

Usage: check_flood_wave.py <work folder> --region river --inflow inflow.txt --outlet CS40 --controlled CS35 --target 99.9 --controller outlet_control
       --crest-range 98.0 99.6 --start-crest 99.2 --above-weir CS20 --weir-crest 100.3
       --weir-width 20 --weir-mu 0.65 [--balance 0.002] [--level-tolerance 0.02]
       [--poleni-tolerance 0.03]
"""

import argparse
import math
import os

import chain_outputs as co


def main():
    parser = argparse.ArgumentParser(description="The flood wave keeps its water, the controller its level.")
    parser.add_argument("folder")
    for name in ("region", "inflow", "outlet", "controlled", "controller", "above-weir"):
        parser.add_argument("--" + name, required=True)
    for name in ("target", "start-crest", "weir-crest", "weir-width", "weir-mu"):
        parser.add_argument("--" + name, type=float, required=True)
    parser.add_argument("--crest-range", type=float, nargs=2, required=True)
    parser.add_argument("--balance", type=float, default=0.002)
    parser.add_argument("--level-tolerance", type=float, default=0.02)
    parser.add_argument("--poleni-tolerance", type=float, default=0.03)
    parser.add_argument("--gravity", type=float, default=9.81)
    args = parser.parse_args()
    folder = args.folder

    volume = co.volumes(os.path.join(folder, args.region + "_WaterVolume.dat"))
    end = volume[-1, 0]
    t_in, q_in = co.series(os.path.join(folder, args.inflow))
    inflow = co.series_volume(t_in, q_in, end)
    t_out, q_out = co.history(folder, args.outlet, "Q")
    outflow = co.integral(t_out, q_out[:, 0])
    error = abs(inflow - outflow - volume[-1, 1]) / inflow
    print("water: inflow %.0f m3, outflow %.0f m3, volume change %.0f m3; balance off by %.2e of the inflow"
          % (inflow, outflow, volume[-1, 1], error))
    if not error <= args.balance:
        co.fail("the water balance is off by %.2e of the inflow, more than %g" % (error, args.balance))

    peak_in, peak_out = q_in.max(), q_out[:, 0].max()
    when_in, when_out = t_in[q_in.argmax()], t_out[q_out[:, 0].argmax()]
    print("peak: %.1f m3/s at %.0f s upstream, %.1f m3/s at %.0f s at the outlet" % (peak_in, when_in, peak_out, when_out))
    if not (peak_out < peak_in and when_out > when_in):
        co.fail("the wave is not attenuated and delayed on its way down")

    t_level, level = co.history(folder, args.controlled, "z")
    print("level at %s: %.3f m at the end, target %.3f m, highest %.3f m"
          % (args.controlled, level[-1, 0], args.target, level[:, 0].max()))
    if not abs(level[-1, 0] - args.target) <= args.level_tolerance:
        co.fail("the controlled level ends %.3f m from its target" % (level[-1, 0] - args.target))
    rows = co.controller(os.path.join(folder, "controller_%s.txt" % args.controller))
    if not rows[-1, 0] == end:
        co.fail("the controller's file ends at %g s, not at the end time %g s" % (rows[-1, 0], end))
    crest = rows[:, -1]
    print("crest: %.3f .. %.3f m (range %g .. %g m, start %g m)"
          % (crest.min(), crest.max(), args.crest_range[0], args.crest_range[1], args.start_crest))
    if not (crest.min() >= args.crest_range[0] - 1e-9 and crest.max() <= args.crest_range[1] + 1e-9):
        co.fail("the crest leaves its range")
    if not crest.min() <= args.start_crest - 0.5:
        co.fail("the controller did not lower the crest while the wave passed")

    _, above = co.history(folder, args.above_weir, "z")
    discharge = q_out[-1, 0]
    poleni = (discharge / (2.0 / 3.0 * args.weir_mu * args.weir_width * math.sqrt(2.0 * args.gravity))) ** (2.0 / 3.0)
    head = above[-1, 0] - args.weir_crest
    print("inner weir: head %.3f m over the crest at %.2f m3/s, Poleni %.3f m" % (head, discharge, poleni))
    if not abs(head - poleni) <= args.poleni_tolerance * poleni:
        co.fail("the head over the inner weir departs from Poleni's by %.1f %%" % (100 * (head / poleni - 1)))


if __name__ == "__main__":
    main()
