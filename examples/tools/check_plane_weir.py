#!/usr/bin/python3
"""Checks the plane-weir example (a 2D channel cut across at a weir) from its string history
("<region>_sd_combined_th.dat": the discharge across the two rims of the cut and the mean water
level of the cells along each) against Poleni's weir law.

- The pair: the water that leaves the upper reach over the weir enters the lower one, row by row.
- Free overflow (the rows of --free, the tailwater below the crest): the steady discharge over
  the weir is the inflow, and it is Poleni's for the head of the water before the weir over the
  crest, Q = 2/3 mu b sqrt(2 g) h^1.5, both within --tolerance.
- Drowned (the rows of --drowned, the tailwater above the crest): the discharge is the inflow
  and Poleni's times the submergence factor f of s = (z_d - crest) / (z_u - crest):
  1 - s/3 up to 0.3, 1.05 - s/2 up to 0.5, 1.1333 - 2 s/3 up to 0.8, 1.6667 - 4 s/3 up to 0.95,
  8 - 8 s above, within --tolerance; and f is below 0.95 (the weir is drowned indeed).

Usage: check_plane_weir.py <work folder> --region channel --up weir_up --down weir_down
       --crest 100.8 --width 10 --mu 0.6 --inflow 5 --free 1200 1800 --drowned 3000 3600
       [--tolerance 0.005]
"""

import argparse
import math
import os

import chain_outputs as co
import plane_outputs as po


def submergence_factor(s):
    if s <= 0.3:
        return 1.0 - s / 3.0
    if s <= 0.5:
        return 1.05 - s / 2.0
    if s <= 0.8:
        return 1.133333333333 - 2.0 / 3.0 * s
    if s <= 0.95:
        return 1.666666666666 - 4.0 / 3.0 * s
    return 8.0 - 8.0 * s


def column(names, rows, string, quantity):
    name = "sd_%s[%s]" % (string, quantity)
    if name not in names:
        co.fail("the string history has no column '%s' (it has %s)" % (name, ", ".join(names)))
    return rows[:, names.index(name) + 1]


def main():
    parser = argparse.ArgumentParser(description="The plane's inner weir passes Poleni's discharge.")
    parser.add_argument("folder")
    for name in ("region", "up", "down"):
        parser.add_argument("--" + name, required=True)
    for name in ("crest", "width", "mu", "inflow"):
        parser.add_argument("--" + name, type=float, required=True)
    for name in ("free", "drowned"):
        parser.add_argument("--" + name, type=float, nargs=2, required=True, metavar=("FROM", "TO"))
    parser.add_argument("--tolerance", type=float, default=0.005)
    parser.add_argument("--gravity", type=float, default=9.81)
    args = parser.parse_args()

    names, rows = po.combined_history(os.path.join(args.folder, args.region + "_sd_combined_th.dat"))
    names = names[1:]  # the time
    times = rows[:, 0]
    q_up, q_down = column(names, rows, args.up, "Q[m3/s]"), column(names, rows, args.down, "Q[m3/s]")
    z_up, z_down = column(names, rows, args.up, "wse[m_asl]"), column(names, rows, args.down, "wse[m_asl]")
    if not (q_up == q_down).all():
        co.fail("the discharge that leaves the upper reach over the weir differs from what enters the lower one")
    print("pair: the %d rows pass across both rims of the cut what leaves the other" % len(times))

    poleni = 2.0 / 3.0 * args.mu * args.width * math.sqrt(2.0 * args.gravity)
    for label, (start, end) in (("free", args.free), ("drowned", args.drowned)):
        window = (times >= start) & (times <= end)
        if window.sum() < 2:
            co.fail("the string history holds fewer than two rows from %g to %g s" % (start, end))
        discharge, upstream, downstream = q_up[window].mean(), z_up[window].mean(), z_down[window].mean()
        head = upstream - args.crest
        s = (downstream - args.crest) / head
        factor = submergence_factor(s) if label == "drowned" else 1.0
        law = poleni * head ** 1.5 * factor
        print("%s overflow, %g to %g s: %.4f m3/s over the weir (inflow %g m3/s), head %.4f m, tailwater %.4f m over the "
              "crest (s = %.3f, f = %.4f): Poleni %.4f m3/s, off by %.2f %%"
              % (label, start, end, discharge, args.inflow, head, downstream - args.crest, s, factor, law,
                 100.0 * (discharge / law - 1.0)))
        if label == "free" and not downstream <= args.crest:
            co.fail("the tailwater stands %.3f m over the crest in the rows of free overflow" % (downstream - args.crest))
        if label == "drowned" and not factor < 0.95:
            co.fail("the tailwater does not drown the weir (f = %.3f) in the rows of drowned overflow" % factor)
        if not abs(discharge - args.inflow) <= args.tolerance * args.inflow:
            co.fail("the %s overflow is not steady: %.4f m3/s over the weir, %g m3/s inflow" % (label, discharge, args.inflow))
        if not abs(discharge - law) <= args.tolerance * law:
            co.fail("the %s overflow departs from Poleni's by %.2f %%, more than %g %%"
                    % (label, 100.0 * (discharge / law - 1.0), 100.0 * args.tolerance))


if __name__ == "__main__":
    main()
