#!/usr/bin/python3
"""Checks the degradation example of a river chain below a dam from the files of its run.

- Solids balance: the bed loses (solids, "<region>_SedimentVolume.dat") what leaves over the
  outlet (the integrated bed load of the outlet's monitoring point) within --balance.
- Degradation: the bed below the dam is lowered by at least --lowering, and the lowering
  decreases downstream (means over groups of --group cross sections, from the result file).
- Armour: at the dam the coarsest class holds at least --armour of the active layer at the end;
  the coarsening is strongest below the dam, and nowhere is the active layer finer than the soil
  (its coarsest class at least --soil-fraction less --keep).

Usage: check_chain_degradation.py <work folder> --region river --dam CS00 --outlet CS40
       --coarse 0.032 --soil-fraction 0.3 [--balance 1e-6] [--lowering 0.5] [--group 8]
       [--armour 0.6] [--keep 0.05]
"""

import argparse
import os

import chain_outputs as co
from chain_outputs import np


def main():
    parser = argparse.ArgumentParser(description="Clear water below a dam erodes and armours the bed.")
    parser.add_argument("folder")
    for name in ("region", "dam", "outlet"):
        parser.add_argument("--" + name, required=True)
    parser.add_argument("--coarse", type=float, required=True)
    parser.add_argument("--soil-fraction", type=float, required=True)
    parser.add_argument("--balance", type=float, default=1e-6)
    parser.add_argument("--lowering", type=float, default=0.5)
    parser.add_argument("--group", type=int, default=8)
    parser.add_argument("--armour", type=float, default=0.6)
    parser.add_argument("--keep", type=float, default=0.05)
    args = parser.parse_args()
    folder = args.folder

    volume = co.volumes(os.path.join(folder, args.region + "_SedimentVolume.dat"))
    left = co.history(folder, args.outlet, "S", "Integ")[1][-1, 0]
    lost = -volume[-1, 2]
    error = abs(lost - left) / left
    print("solids: the bed lost %.3f m3, %.3f m3 left over the outlet; off by %.1e" % (lost, left, error))
    if not error <= args.balance:
        co.fail("the solids balance is off by %.1e, more than %g" % (error, args.balance))

    blocks = co.result_blocks(os.path.join(folder, args.region + "_out.dat"))
    start, last = blocks[0][1], blocks[-1][1]
    sections = list(start)
    change = np.array([last[s]["z_mean_bottom_[m_asl]"] - start[s]["z_mean_bottom_[m_asl]"] for s in sections])
    groups = [change[i:i + args.group].mean() for i in range(0, len(change) - args.group + 1, args.group)]
    print("bed change at the dam %.3f m; means of %d sections downstream: %s"
          % (change[0], args.group, " ".join("%.3f" % g for g in groups)))
    if not change[0] <= -args.lowering:
        co.fail("the bed below the dam is lowered by %.3f m only" % -change[0])
    if not all(a < b for a, b in zip(groups, groups[1:])):
        co.fail("the lowering does not decrease downstream")

    fractions = co.active_layer_fractions(os.path.join(folder, args.region + "Sed.txt"))[-1][1]
    coarse = np.array([fractions[s][args.coarse] for s in sections])
    means = [coarse[i:i + args.group].mean() for i in range(0, len(coarse) - args.group + 1, args.group)]
    print("coarsest class in the active layer: %.3f at the dam; means of %d sections downstream: %s (soil %.3f)"
          % (coarse[0], args.group, " ".join("%.3f" % m for m in means), args.soil_fraction))
    if not coarse[0] >= args.armour:
        co.fail("no armour below the dam: the coarsest class holds %.3f of the active layer" % coarse[0])
    if not (means[0] > means[-1] and coarse.min() >= args.soil_fraction - args.keep):
        co.fail("the active layer does not coarsen most below the dam and stay at least as coarse as the soil")


if __name__ == "__main__":
    main()
