#!/usr/bin/python3
"""Checks a dam-break run against the exact solution of the shallow-water equations.

Exact solution (frictionless horizontal channel, water at rest on both sides of a dam at x0
that vanishes at t = 0): Stoker's solution for a wet tailwater (h_right > 0), a rarefaction
into the reservoir, a constant middle state (h_m, u_m) and a shock running into the tailwater
with speed s; Ritter's solution for a dry bed (h_right = 0). With c = sqrt(g h) and
xi = (x - x0) / t:
  xi <= -c_l:              h = h_l
  -c_l < xi <= u_m - c_m:  h = (2 c_l - xi)^2 / (9 g)
  u_m - c_m < xi <= s:     h = h_m
  xi > s:                  h = h_r
where h_m solves 2 (c_l - c_m) = (h_m - h_r) sqrt(g (h_m + h_r) / (2 h_m h_r)),
u_m = 2 (c_l - c_m) and s = h_m u_m / (h_m - h_r) (Ritter: h_m = 0, s = u_m - c_m = 2 c_l).

Measure, at every output time after the start: the relative L1 error of the depth,
  E = sum(A_i |h_i - h(x_i, t)|) / sum(A_i h(x_i, t)),
over all cells (A_i cell area, x_i centroid); the check passes when E stays below the
tolerance at every output time.

Usage: check_dam_break.py setup.h5 results.h5 [--h-left 1] [--h-right 0.1] [--dam 50]
       [--gravity 9.81] [--tolerance 0.05]
"""

import argparse
import math

import korv_results as kr
from korv_results import np


def middle_state(h_left, h_right, g):
    """(h_m, u_m, shock speed) of Stoker's solution."""
    c_left = math.sqrt(g * h_left)

    def residual(h):
        return 2.0 * (c_left - math.sqrt(g * h)) - (h - h_right) * math.sqrt(g * (h + h_right) / (2.0 * h * h_right))

    low, high = h_right, h_left
    for _ in range(200):
        mid = 0.5 * (low + high)
        if residual(mid) > 0.0:
            low = mid
        else:
            high = mid
    h_m = 0.5 * (low + high)
    u_m = 2.0 * (c_left - math.sqrt(g * h_m))
    return h_m, u_m, h_m * u_m / (h_m - h_right)


def exact_depth(x, t, x0, h_left, h_right, g):
    c_left = math.sqrt(g * h_left)
    xi = (x - x0) / t
    if h_right > 0.0:
        h_m, u_m, shock = middle_state(h_left, h_right, g)
        fan_end = u_m - math.sqrt(g * h_m)
    else:
        h_m, shock = 0.0, 2.0 * c_left
        fan_end = shock
    fan = (2.0 * c_left - xi) ** 2 / (9.0 * g)
    return np.where(xi <= -c_left, h_left,
                    np.where(xi <= fan_end, fan, np.where(xi <= shock, h_m, h_right)))


def main():
    parser = argparse.ArgumentParser(description="Dam-break run against the exact solution.")
    parser.add_argument("setup")
    parser.add_argument("results")
    parser.add_argument("--h-left", type=float, default=1.0, help="reservoir depth [m]")
    parser.add_argument("--h-right", type=float, default=0.1, help="tailwater depth [m] (0: dry bed)")
    parser.add_argument("--dam", type=float, default=50.0, help="dam position x0 [m]")
    parser.add_argument("--gravity", type=float, default=9.81)
    parser.add_argument("--tolerance", type=float, default=0.05, help="largest relative L1 error")
    args = parser.parse_args()
    if not (args.h_left > args.h_right >= 0.0):
        kr.fail("the reservoir must be deeper than the tailwater (h_left > h_right >= 0)")

    setup, results = kr.open_file(args.setup), kr.open_file(args.results)
    centroid, area = kr.cell_geometry(setup, results)
    bottom = kr.dataset((results, setup), "CellsAll/BottomEl").reshape(-1)
    states = kr.output_series(results, "CellsAll/HydState")
    if args.h_right > 0.0:
        h_m, u_m, shock = middle_state(args.h_left, args.h_right, args.gravity)
        print("Stoker: h_m = %.5f m, u_m = %.5f m/s, shock speed %.5f m/s" % (h_m, u_m, shock))
    else:
        print("Ritter: front speed %.5f m/s" % (2.0 * math.sqrt(args.gravity * args.h_left)))

    worst, checked = 0.0, 0
    print("%10s %14s" % ("t [s]", "L1 error [%]"))
    for t, state in states:
        if t <= 0.0:
            continue
        h = kr.depths(state, bottom)
        exact = exact_depth(centroid[:, 0], t, args.dam, args.h_left, args.h_right, args.gravity)
        error = float(np.sum(area * np.abs(h - exact)) / np.sum(area * exact))
        print("%10.3f %14.3f" % (t, 100.0 * error))
        worst = max(worst, error)
        checked += 1
    if checked == 0:
        kr.fail("no output time after the start in '%s'" % args.results)
    if worst >= args.tolerance:
        kr.fail("largest relative L1 error %.3f %% is not below %.3f %%" % (100.0 * worst, 100.0 * args.tolerance))
    print("largest relative L1 error %.3f %% < %.3f %%: passed" % (100.0 * worst, 100.0 * args.tolerance))


if __name__ == "__main__":
    main()
