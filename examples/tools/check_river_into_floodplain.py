#!/usr/bin/python3
"""Checks the river-into-floodplain example (a river chain coupled both ways with a 2D plane)
from the files of its run.

- Water balance: the inflow of the hydrograph file equals the change of the water the river
  holds ("<river>_WaterVolume.dat") and the plane holds ("<plane>_balance.dat") plus what left
  over the plane's outlet (its boundary history) within --balance of the inflow volume. The
  histories sample every minute, so the tolerance is a few tenths of a per cent.
- The floodplains wet and dry: the wetted area of the plane (cells deeper than the minimum
  water depth, from results.h5) grows to more than --wet-peak-ratio times that of its first
  output after the start (the channel and its banks) and ends below --wet-end-ratio times it.
- The wave is attenuated: its peak at the outlet is lower than the inflow's, and later.

Usage: check_river_into_floodplain.py <work folder> --river river --plane floodplain
       --inflow inflow.txt --outlet bnd_downstream [--balance 0.005] [--wet-peak-ratio 2.5]
       [--wet-end-ratio 1.5]
"""

import argparse
import os

import chain_outputs as co
import plane_outputs as po


def main():
    parser = argparse.ArgumentParser(description="The river and its floodplain keep their water.")
    parser.add_argument("folder")
    for name in ("river", "plane", "inflow", "outlet"):
        parser.add_argument("--" + name, required=True)
    parser.add_argument("--balance", type=float, default=0.005)
    parser.add_argument("--wet-peak-ratio", type=float, default=2.5)
    parser.add_argument("--wet-end-ratio", type=float, default=1.5)
    args = parser.parse_args()
    folder = args.folder

    river = co.volumes(os.path.join(folder, args.river + "_WaterVolume.dat"))  # change since the start
    plane = po.balance(os.path.join(folder, args.plane + "_balance.dat"))
    names, boundaries = po.combined_history(os.path.join(folder, args.plane + "_bnd_combined_th.dat"))
    outlet = [k for k, name in enumerate(names) if name.startswith(args.outlet)]
    if not outlet:
        co.fail("the boundary history names no '%s' among %s" % (args.outlet, names))
    end = plane[-1, 0]
    t_in, q_in = co.series(os.path.join(folder, args.inflow))
    inflow = co.series_volume(t_in, q_in, end)
    t_out, q_out = boundaries[:, 0], boundaries[:, outlet[0]]
    outflow = co.integral(t_out, q_out)
    stored = river[-1, 1] + plane[-1, 1] - plane[0, 1]
    error = abs(inflow - outflow - stored) / inflow
    print("water: inflow %.0f m3, outflow %.0f m3, river %+.0f m3, plane %+.0f m3; balance off by %.2e of the inflow"
          % (inflow, outflow, river[-1, 1], plane[-1, 1] - plane[0, 1], error))
    if not error <= args.balance:
        co.fail("the water balance is off by %.2e of the inflow, more than %g" % (error, args.balance))

    depths, areas = po.cell_results(os.path.join(folder, "results.h5"), args.plane, "Depth")
    wetted = [areas[h > 0.0].sum() for _, h in depths]
    if len(wetted) < 3:
        co.fail("the results file holds %d outputs of the plane, too few to judge" % len(wetted))
    channel = wetted[1]
    print("wetted area of the plane: %.0f m2 after the start, %.0f m2 at most, %.0f m2 at the end"
          % (channel, max(wetted), wetted[-1]))
    if not max(wetted) > args.wet_peak_ratio * channel:
        co.fail("the floodplains do not get wet: the wetted area grows to %.0f m2 only" % max(wetted))
    if not wetted[-1] < args.wet_end_ratio * channel:
        co.fail("the floodplains do not drain: %.0f m2 are wet at the end" % wetted[-1])

    peak_in, peak_out = q_in.max(), q_out.max()
    when_in, when_out = t_in[q_in.argmax()], t_out[q_out.argmax()]
    print("peak: %.1f m3/s at %.0f s upstream, %.1f m3/s at %.0f s at the outlet" % (peak_in, when_in, peak_out, when_out))
    if not (peak_out < peak_in and when_out > when_in):
        co.fail("the wave is not attenuated and delayed on its way down")
    print("checked")


if __name__ == "__main__":
    main()
