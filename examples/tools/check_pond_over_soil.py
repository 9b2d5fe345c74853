#!/usr/bin/python3
"""Checks the example of a pond over soil (a plane over a subsurface region) from the files of
its run: the wetting front against Green and Ampt's estimate.

The saturation profiles come from the cut plane x-z ("<soil>_cutplane_theta<t>_xz.dat": rows x,
z, saturation, z counted from the lattice's corner), in the column nearest the middle. The
front is where the saturation, read down from the top, first falls below the middle between
the start (--initial) and 1; its depth is taken below the soil's top, half a cell above the top
layer of the file.

Green and Ampt's estimate, for a pond of depth h0 over a soil of saturated conductivity K: the
front lies at L(t) with K t = dtheta (L - H ln(1 + L / H)), H = h0 + psi_f, where psi_f, the
suction at the front, is the integral of the relative conductivity over the pressure head from
the start's to saturation (Mualem-van Genuchten with the example's alpha, n and air-entry head
hs), and dtheta the water the wetted soil gains: from the start to the mean saturation of the
wetted zone, whose pressure head falls from h0 to 0 over the saturated branch of the retention
curve (the lattice continues it above saturation with the curve's slope there).

- From --from seconds on, the front lies within --tolerance of L(t), and it moves at Green and
  Ampt's speed, (L(t2) - L(t1)) / (t2 - t1) between the first and the last profile checked,
  within --speed-tolerance.
- The pond stays at rest: its depth at every output of the results file within 1e-9 of h0.
- Both regions end on the end time (--end): the pond's last output, the soil's last cut plane
  ("<soil>_cutplane_theta_xz.dat", its "time=" header) and its restart ("<soil>_restart.sim")
  carry it.

Usage: check_pond_over_soil.py <work folder> --pond pond --soil soil --depth 0.5 --initial 0.3
       --conductivity 1e-3 --alpha 3.6 --n 1.56 --hs -0.01 --cell 0.025 --end 540 [--from 240] [--tolerance 0.15]
       [--speed-tolerance 0.1]
"""

import argparse
import glob
import os
import re
import struct

import chain_outputs as co
import plane_outputs as po
from chain_outputs import np


class VanGenuchten:
    """The retention curve of the subsurface model: saturation S against pressure head."""

    def __init__(self, alpha, n, hs):
        self.alpha, self.n, self.m, self.hs = alpha, n, 1.0 - 1.0 / n, hs
        self.scale = (1.0 + (alpha * abs(hs)) ** n) ** (-self.m)

    def head(self, s):
        x = (1.0 / (self.scale * s)) ** (1.0 / self.m)
        return -(1.0 / self.alpha) * (x - 1.0) ** (1.0 / self.n)

    def conductivity(self, s):
        u = (1.0 - (self.scale * s) ** (1.0 / self.m)) ** self.m
        v = (1.0 - self.scale ** (1.0 / self.m)) ** self.m
        return np.sqrt(s) * (1.0 - u) ** 2 / (1.0 - v) ** 2

    def saturated_slope(self):
        s = 1.0 - 1e-7
        return (self.head(s) - self.head(s - 1e-7)) / 1e-7


def profiles(folder, soil):
    """[(time, z, saturation)] of the middle column, in time order."""
    found = []
    for path in glob.glob(os.path.join(folder, soil + "_cutplane_theta*_xz.dat")):
        match = re.search(r"_cutplane_theta([0-9.]+)_xz\.dat$", path)
        if not match:
            continue
        rows = co._table(path, "#")
        xs = np.unique(rows[:, 0])
        middle = xs[np.argmin(np.abs(xs - xs.mean()))]
        column = rows[np.abs(rows[:, 0] - middle) < 1e-9]
        order = np.argsort(-column[:, 1])
        found.append((float(match.group(1)), column[order, 1], column[order, 2]))
    if len(found) < 3:
        co.fail("fewer than 3 saturation profiles in %s" % folder)
    return sorted(found, key=lambda p: p[0])


def restart_time(path):
    """The time of a subsurface restart file: after its tag and four 32-bit numbers."""
    with open(path, "rb") as f:
        head = f.read(32)
    if len(head) < 32 or not head.startswith(b"KVSUBRST"):
        co.fail("%s is no subsurface restart file" % path)
    return struct.unpack("<d", head[24:32])[0]


def cut_plane_time(path):
    """The time of a cut-plane file, from its "time=" header."""
    with open(path) as f:
        match = re.search(r"time=([-+0-9.eE]+)", f.readline())
    if not match:
        co.fail("%s has no time in its header" % path)
    return float(match.group(1))


def front_depth(z, s, level, cell):
    """The depth below the soil's top (half a cell above the top layer) where s, read down from
    the top, first falls below level."""
    below = np.nonzero(s < level)[0]
    if len(below) == 0 or below[0] == 0:
        co.fail("no wetting front in a profile")
    k = below[0]
    at = z[k - 1] + (z[k] - z[k - 1]) * (s[k - 1] - level) / (s[k - 1] - s[k])
    return z[0] + cell / 2.0 - at


def main():
    parser = argparse.ArgumentParser(description="The wetting front under a pond, against Green and Ampt.")
    parser.add_argument("folder")
    parser.add_argument("--pond", required=True)
    parser.add_argument("--soil", required=True)
    for name in ("depth", "initial", "conductivity", "alpha", "n", "hs", "cell", "end"):
        parser.add_argument("--" + name, type=float, required=True)
    parser.add_argument("--from", dest="start", type=float, default=240.0)
    parser.add_argument("--tolerance", type=float, default=0.15)
    parser.add_argument("--speed-tolerance", type=float, default=0.1)
    args = parser.parse_args()

    curve = VanGenuchten(args.alpha, args.n, args.hs)
    s = np.linspace(args.initial, 1.0 - 1e-9, 20001)
    suction = np.trapz(curve.conductivity(s), curve.head(s))
    dtheta = 1.0 + args.depth / (2.0 * curve.saturated_slope()) - args.initial
    total = args.depth + suction

    def green_ampt(t):
        lo, hi = 0.0, 100.0
        for _ in range(200):
            mid = 0.5 * (lo + hi)
            if dtheta * (mid - total * np.log(1.0 + mid / total)) > args.conductivity * t:
                hi = mid
            else:
                lo = mid
        return 0.5 * (lo + hi)

    print("Green and Ampt: suction at the front %.3f m, water gained %.3f, pond %.2f m" % (suction, dtheta, args.depth))
    level = 0.5 * (args.initial + 1.0)
    checked = []
    for t, z, sat in profiles(args.folder, args.soil):
        if t + 1e-6 < args.start:
            continue
        depth, estimate = front_depth(z, sat, level, args.cell), green_ampt(t)
        print("t = %6.0f s: front %.3f m deep, Green and Ampt %.3f m (%+.1f %%)"
              % (t, depth, estimate, 100.0 * (depth / estimate - 1.0)))
        if not abs(depth - estimate) <= args.tolerance * estimate:
            co.fail("at t = %g s the front lies %.3f m deep, Green and Ampt %.3f m" % (t, depth, estimate))
        checked.append((t, depth, estimate))
    if len(checked) < 2:
        co.fail("fewer than two profiles from t = %g s on" % args.start)
    (t1, d1, e1), (t2, d2, e2) = checked[0], checked[-1]
    speed, expected = (d2 - d1) / (t2 - t1), (e2 - e1) / (t2 - t1)
    print("front speed %.2e m/s from %.0f to %.0f s, Green and Ampt %.2e m/s (%+.1f %%)"
          % (speed, t1, t2, expected, 100.0 * (speed / expected - 1.0)))
    if not abs(speed - expected) <= args.speed_tolerance * expected:
        co.fail("the front moves at %.2e m/s, Green and Ampt at %.2e m/s" % (speed, expected))

    outputs, _ = po.cell_results(os.path.join(args.folder, "results.h5"), args.pond, "Depth")
    worst = max(np.abs(depth - args.depth).max() for _, depth in outputs)
    print("pond: %d outputs, its depth off %.0f cm by at most %.1e m" % (len(outputs), 100 * args.depth, worst))
    if not worst <= 1e-9:
        co.fail("the pond's depth moves by %.1e m" % worst)

    ends = {"the pond's last output": outputs[-1][0],
            "the soil's last cut plane": cut_plane_time(os.path.join(args.folder, args.soil + "_cutplane_theta_xz.dat")),
            "the soil's restart": restart_time(os.path.join(args.folder, args.soil + "_restart.sim"))}
    print("end times: " + ", ".join("%s %g s" % item for item in ends.items()))
    for what, time in ends.items():
        if not abs(time - args.end) <= 1e-9 * args.end:
            co.fail("%s carries %g s, not the end time %g s" % (what, time, args.end))


if __name__ == "__main__":
    main()
