#!/usr/bin/python3
"""Checks the pollutant-spill example of a river chain from the files of its run.

- Mass: all the pollutant the spill brought (the largest volume in the reach,
  "<region>_SuspensionVolume.dat") passes the last cross section (the integral of its
  concentration times its discharge) within --balance, and the reach is clean at the end; the
  spill brought the volume of its series file within --spilled (the series is taken at the
  start of each time step).
- While the spill lasts, the concentration below it is spill rate / (Q + spill rate) within
  --plateau.
- The cloud travels with the water: its centroid passes two cross sections --distance m apart
  within --travel of the time the normal flow needs, the distance over Q / A.

Usage: check_pollutant_spill.py <work folder> --region river --spill spill.txt --discharge 20
       --near CS10 --far CS40 --distance 1500 --normal-area 22.4 [--balance 0.005]
       [--spilled 0.02] [--plateau 0.01] [--travel 0.02]
"""

import argparse
import os

import chain_outputs as co
from chain_outputs import np


def passage(folder, section):
    """The volume of pollutant that passes a cross section and the time its centroid passes."""
    t, c = co.history(folder, section, "C")
    _, q = co.history(folder, section, "Q")
    flux = c[:, 0] * q[:, 0]
    volume = co.integral(t, flux)
    return volume, co.integral(t, flux * t) / volume, c[:, 0].max()


def main():
    parser = argparse.ArgumentParser(description="A spill keeps its mass and travels with the water.")
    parser.add_argument("folder")
    for name in ("region", "spill", "near", "far"):
        parser.add_argument("--" + name, required=True)
    for name in ("discharge", "distance", "normal-area"):
        parser.add_argument("--" + name, type=float, required=True)
    parser.add_argument("--balance", type=float, default=0.005)
    parser.add_argument("--spilled", type=float, default=0.02)
    parser.add_argument("--plateau", type=float, default=0.01)
    parser.add_argument("--travel", type=float, default=0.02)
    args = parser.parse_args()
    folder = args.folder

    in_reach = co.volumes(os.path.join(folder, args.region + "_SuspensionVolume.dat"))
    brought, remaining = in_reach[:, 1].max(), in_reach[-1, 1]
    t_spill, rate = co.series(os.path.join(folder, args.spill))
    spilled = co.integral(t_spill, rate)
    passed, t_far, _ = passage(folder, args.far)
    print("pollutant: %.4f m3 spilled by the series, %.4f m3 brought, %.4f m3 passed %s, %.2e m3 left"
          % (spilled, brought, passed, args.far, remaining))
    if not abs(passed - brought) <= args.balance * brought or not remaining <= 1e-6 * brought:
        co.fail("the pollutant that passed the outlet is not what the spill brought")
    if not abs(brought - spilled) <= args.spilled * spilled:
        co.fail("the spill brought %.4f m3 instead of %.4f m3" % (brought, spilled))

    _, t_near, peak = passage(folder, args.near)
    expected = rate.max() / (args.discharge + rate.max())
    print("plateau at %s: %.4e, spill rate over the discharge %.4e" % (args.near, peak, expected))
    if not abs(peak - expected) <= args.plateau * expected:
        co.fail("the concentration below the spill departs from its rate over the discharge")

    velocity = args.discharge / args.normal_area
    travel, normal = t_far - t_near, args.distance / velocity
    print("the cloud takes %.0f s from %s to %s; the normal flow %.0f s" % (travel, args.near, args.far, normal))
    if not abs(travel - normal) <= args.travel * normal:
        co.fail("the cloud does not travel with the water")


if __name__ == "__main__":
    main()
