#!/usr/bin/python3
"""Checks the example of a river beside a polder (a lateral coupling over a dyke) from the
files of its run.

- Water balance: the inflow of the hydrograph file equals the outflow at the river's last
  cross section (its monitoring point's discharge history), the change of the water in the
  river ("<river>_WaterVolume.dat") and the water the polder holds at the end
  ("<polder>_balance.dat") within --balance of the inflow volume.
- The polder wets where the river overtops: at the first output with wet cells (deeper than
  --wet-depth) every wet cell lies along the dyke's low stretch, its centroid within --near of
  --low-stretch in x and within --near of the dyke line y = 0; at the end the polder holds at
  least --least-volume.

Usage: check_river_beside_polder.py <work folder> --river river --polder polder --inflow inflow.txt
       --outlet CS20 --low-stretch 450 500 [--balance 0.005] [--near 100] [--wet-depth 0.01]
       [--least-volume 1000]
"""

import argparse
import os

import chain_outputs as co
import plane_outputs as po
from chain_outputs import np


def main():
    parser = argparse.ArgumentParser(description="The river's water overtops into the polder and is kept.")
    parser.add_argument("folder")
    for name in ("river", "polder", "inflow", "outlet"):
        parser.add_argument("--" + name, required=True)
    parser.add_argument("--low-stretch", type=float, nargs=2, required=True)
    parser.add_argument("--balance", type=float, default=0.005)
    parser.add_argument("--near", type=float, default=100.0)
    parser.add_argument("--wet-depth", type=float, default=0.01)
    parser.add_argument("--least-volume", type=float, default=1000.0)
    args = parser.parse_args()
    folder = args.folder

    river = co.volumes(os.path.join(folder, args.river + "_WaterVolume.dat"))
    polder = po.balance(os.path.join(folder, args.polder + "_balance.dat"))
    end = river[-1, 0]
    t_in, q_in = co.series(os.path.join(folder, args.inflow))
    inflow = co.series_volume(t_in, q_in, end)
    t_out, q_out = co.history(folder, args.outlet, "Q")
    outflow = co.integral(t_out, q_out[:, 0])
    stored = polder[-1, 1] - polder[0, 1]
    error = abs(inflow - outflow - river[-1, 1] - stored) / inflow
    print("water: inflow %.0f m3, outflow %.0f m3, river change %.0f m3, polder %.0f m3; balance off by %.2e"
          " of the inflow" % (inflow, outflow, river[-1, 1], stored, error))
    if not error <= args.balance:
        co.fail("the water balance is off by %.2e of the inflow, more than %g" % (error, args.balance))
    if not stored >= args.least_volume:
        co.fail("the polder holds %.0f m3 at the end, less than %g m3" % (stored, args.least_volume))

    outputs, _, centroids = po.cell_results_and_centroids(os.path.join(folder, "results.h5"), args.polder, "Depth")
    first = next(((t, depth) for t, depth in outputs if (depth > args.wet_depth).any()), None)
    if first is None:
        co.fail("no output of the polder has a wet cell")
    t, depth = first
    wet = centroids[depth > args.wet_depth]
    low, high = args.low_stretch
    off_x = np.maximum(0.0, np.maximum(low - wet[:, 0], wet[:, 0] - high)).max()
    off_y = np.abs(wet[:, 1]).max()
    print("first wet output at t = %.0f s: %d cells, at most %.0f m beside the low stretch and %.0f m behind the dyke"
          % (t, len(wet), off_x, off_y))
    if not (off_x <= args.near and off_y <= args.near):
        co.fail("the polder first wets %.0f m beside the low stretch and %.0f m behind the dyke, more than %g m"
                % (off_x, off_y, args.near))


if __name__ == "__main__":
    main()
