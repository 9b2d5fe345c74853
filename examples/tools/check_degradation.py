#!/usr/bin/python3
"""Checks the bed of a steep single-class reach against a 1D Exner integration with normal flow.

The reach (bed falling along x from x = 0, uniform width W) carries the discharge Q; its
sediment supply Qs enters upstream and the outlet holds the sediment back (a bed-load wall).
Where the backwater is negligible the flow is at its normal depth for the local bed slope S
(Manning: h = (n q / sqrt S)^0.6, q = Q / W), and the bed follows
  (1 - p) dz/dt = -d qs/dx,   qs = C (theta - theta_cr)^m sqrt((s - 1) g d^3),
  theta = n^2 u^2 / (h^(1/3) (s - 1) d), u = q / h.
The 1D model has cells of L / --cells along the reach, starting from the 2D bed averaged over
them, fluxes between cells from the slope between their beds, the supply Qs / W upstream and
none at the outlet; explicit steps of --dt. At every output time the 2D bed averaged over bins
of --bin 1D cells must lie within the tolerance (relative to the largest 1D bed change there)
of the 1D bed, in the upstream half of the reach (away from the deposit at the outlet).

Usage: check_degradation.py setup.h5 results.h5 --length L --cells N --discharge Q --width W
       --manning n --diameter d --supply Qs [--bin 2] [--porosity 0.4]
       [--relative-density 1.65] [--critical 0.047] [--coefficient 8] [--exponent 1.5]
       [--gravity 9.81] [--dt 0.5] [--tolerance 0.1]
"""

import argparse

import korv_results as kr
from korv_results import np


def main():
    parser = argparse.ArgumentParser(description="A degrading reach follows the 1D normal-flow Exner model.")
    parser.add_argument("setup")
    parser.add_argument("results")
    for name in ("length", "discharge", "width", "manning", "diameter", "supply"):
        parser.add_argument("--" + name, type=float, required=True)
    parser.add_argument("--cells", type=int, required=True)
    parser.add_argument("--bin", type=int, default=2)
    parser.add_argument("--porosity", type=float, default=0.4)
    parser.add_argument("--relative-density", type=float, default=1.65)
    parser.add_argument("--critical", type=float, default=0.047)
    parser.add_argument("--coefficient", type=float, default=8.0)
    parser.add_argument("--exponent", type=float, default=1.5)
    parser.add_argument("--gravity", type=float, default=9.81)
    parser.add_argument("--dt", type=float, default=0.5)
    parser.add_argument("--tolerance", type=float, default=0.1)
    args = parser.parse_args()

    setup, results = kr.open_file(args.setup), kr.open_file(args.results)
    centroid, area = kr.cell_geometry(setup, results)
    beds = kr.output_series(results, "CellsAll/BottomEl")
    dx = args.length / args.cells
    cell = np.clip((centroid[:, 0] // dx).astype(int), 0, args.cells - 1)
    bins = args.cells // args.bin

    def averaged(values, size, index):
        return np.bincount(index, weights=area * values, minlength=size) / np.bincount(index, weights=area, minlength=size)

    q = args.discharge / args.width
    s1, d = args.relative_density, args.diameter
    grain = np.sqrt(s1 * args.gravity * d ** 3)

    def capacity(slope):
        s = np.maximum(slope, 1e-12)
        h = (args.manning * q / np.sqrt(s)) ** 0.6
        theta = args.manning ** 2 * (q / h) ** 2 / (np.cbrt(h) * s1 * d)
        return np.where(slope > 0, args.coefficient * np.maximum(theta - args.critical, 0.0) ** args.exponent * grain, 0.0)

    z = averaged(beds[0][1].reshape(-1), args.cells, cell)
    start, supply = z.copy(), args.supply / args.width
    upstream = np.arange(bins) < bins // 2
    t, worst = beds[0][0], 0.0
    for t_out, bed in beds[1:]:
        while t < t_out - 1e-9:
            step = min(args.dt, t_out - t)
            flux = np.concatenate(([supply], capacity((z[:-1] - z[1:]) / dx), [0.0]))
            z -= step * (flux[1:] - flux[:-1]) / (dx * (1.0 - args.porosity))
            t += step
        simulated = averaged(bed.reshape(-1), bins, cell // args.bin)
        expected = z.reshape(bins, args.bin).mean(axis=1)
        change = np.max(np.abs(expected - start.reshape(bins, args.bin).mean(axis=1))[upstream])
        error = np.max(np.abs(simulated - expected)[upstream]) / change
        worst = max(worst, error)
        print("t = %g s: upstream bed lowered by %.4f m (1D %.4f m), slope of the first %g m %.5f (1D %.5f), "
              "largest difference %.1f %%" % (t_out, start[:args.bin].mean() - simulated[0], change,
                                               2 * args.bin * dx, (simulated[0] - simulated[2]) / (2 * args.bin * dx),
                                               (expected[0] - expected[2]) / (2 * args.bin * dx), 100 * error))
        if not error <= args.tolerance:
            kr.fail("at t = %g s the bed departs from the 1D Exner integration by %.1f %% of its change, more "
                    "than %.1f %%" % (t_out, 100 * error, 100 * args.tolerance))
    print("the upstream half follows the 1D Exner integration within %.1f %% of its change" % (100 * worst))


if __name__ == "__main__":
    main()
