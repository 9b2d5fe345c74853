#!/usr/bin/python3
"""Checks the bed of a steep single-class reach against a 1D Exner integration with normal flow.

The reach (bed falling along x from x = 0, uniform width W) carries the discharge Q; its
sediment supply Qs enters upstream. At the outlet either a bed-load wall holds the sediment
back, or (--outlet-reference z) the bed is held at the level z: what lies above it leaves.
Where the backwater is negligible the flow is at its normal depth for the local bed slope S
(Manning: h = (n q / sqrt S)^0.6, q = Q / W), and the bed follows
  (1 - p) dz/dt = -d qs/dx,   qs = C (theta - theta_cr)^m sqrt((s - 1) g d^3),
  theta = n^2 u^2 / (h^(1/3) (s - 1) d), u = q / h.
The 1D model has cells of L / --cells along the reach, starting from the 2D bed averaged over
them, fluxes between cells from the slope between their beds, the supply Qs / W upstream and at
the outlet nothing (wall) or the capacity of the slope from the last cell down to the reference
level at x = L; explicit steps of --dt from --morphology-start on. At every output time:

- with --tolerance: the 2D bed averaged over bins of --bin 1D cells lies within the tolerance
  (relative to the largest 1D bed change there) of the 1D bed, in the upstream half of the reach
  (away from a deposit at the outlet);
- with --slope-tolerance: the mid-reach slope (least squares over the middle half of the reach)
  falls from output to output and never below --equilibrium-slope (either within a tenth of the
  1D slope's change: bed forms of the mesh's scale pass through), and at the last output lies
  within the tolerance, relative to the 1D slope's change, of the 1D slope;
- with --outlet-reference and --equilibrium-slope: no cell beside either end of the reach (a cell
  with a node on it) leaves the range between its initial bed and the equilibrium bed (the
  reference level rising upstream at the equilibrium slope) by more than the 1D bed change in
  the middle of the reach at the last output.

Usage: check_degradation.py setup.h5 results.h5 --length L --cells N --discharge Q --width W
       --manning n --diameter d --supply Qs [--outlet-reference z] [--morphology-start T]
       [--tolerance 0.1] [--bin 2] [--slope-tolerance 0.2] [--equilibrium-slope S]
       [--porosity 0.4] [--relative-density 1.65] [--critical 0.047] [--coefficient 8]
       [--exponent 1.5] [--gravity 9.81] [--dt 0.5]
"""

import argparse

import korv_results as kr
from korv_results import np


def arguments():
    parser = argparse.ArgumentParser(description="A degrading reach follows the 1D normal-flow Exner model.")
    parser.add_argument("setup")
    parser.add_argument("results")
    for name in ("length", "discharge", "width", "manning", "diameter", "supply"):
        parser.add_argument("--" + name, type=float, required=True)
    parser.add_argument("--cells", type=int, required=True)
    parser.add_argument("--outlet-reference", type=float)
    parser.add_argument("--morphology-start", type=float, default=0.0)
    parser.add_argument("--tolerance", type=float)
    parser.add_argument("--bin", type=int, default=2)
    parser.add_argument("--slope-tolerance", type=float)
    parser.add_argument("--equilibrium-slope", type=float)
    parser.add_argument("--porosity", type=float, default=0.4)
    parser.add_argument("--relative-density", type=float, default=1.65)
    parser.add_argument("--critical", type=float, default=0.047)
    parser.add_argument("--coefficient", type=float, default=8.0)
    parser.add_argument("--exponent", type=float, default=1.5)
    parser.add_argument("--gravity", type=float, default=9.81)
    parser.add_argument("--dt", type=float, default=0.5)
    return parser.parse_args()


class NormalFlowExner:
    """The 1D reach: beds z of N cells of length dx, moved by explicit Exner steps."""

    def __init__(self, args, z):
        self.args, self.z = args, z.copy()
        self.dx = args.length / args.cells
        self.q = args.discharge / args.width
        self.grain = np.sqrt(args.relative_density * args.gravity * args.diameter ** 3)

    def capacity(self, slope):
        a = self.args
        s = np.maximum(slope, 1e-12)
        h = (a.manning * self.q / np.sqrt(s)) ** 0.6
        theta = a.manning ** 2 * (self.q / h) ** 2 / (np.cbrt(h) * a.relative_density * a.diameter)
        return np.where(slope > 0, a.coefficient * np.maximum(theta - a.critical, 0.0) ** a.exponent * self.grain, 0.0)

    def advance(self, step):
        a, z = self.args, self.z
        outlet = 0.0
        if a.outlet_reference is not None:
            outlet = self.capacity(np.array([(z[-1] - a.outlet_reference) / (0.5 * self.dx)]))[0]
        flux = np.concatenate(([a.supply / a.width], self.capacity((z[:-1] - z[1:]) / self.dx), [outlet]))
        z -= step * (flux[1:] - flux[:-1]) / (self.dx * (1.0 - a.porosity))

    def run_to(self, t, t_end):
        start = max(t, self.args.morphology_start)
        while start < t_end - 1e-9:
            step = min(self.args.dt, t_end - start)
            self.advance(step)
            start += step


def least_squares_slope(x, z, weights):
    """The falling slope -dz/dx of the weighted least-squares line through (x, z)."""
    w = weights / weights.sum()
    xm, zm = np.sum(w * x), np.sum(w * z)
    return -np.sum(w * (x - xm) * (z - zm)) / np.sum(w * (x - xm) ** 2)


def beside_the_ends(setup, results, length):
    """Cells with a node at x = 0 or x = length."""
    nodes = kr.dataset((setup, results), "NodesAll/Coordnts")[:, 0]
    topology = kr.dataset((setup, results), "CellsAll/Topology").astype(int)
    at_end = (np.abs(nodes) < 1e-6) | (np.abs(nodes - length) < 1e-6)
    return at_end[topology].any(axis=1)


def main():
    args = arguments()
    setup, results = kr.open_file(args.setup), kr.open_file(args.results)
    centroid, area = kr.cell_geometry(setup, results)
    x = centroid[:, 0]
    beds = kr.output_series(results, "CellsAll/BottomEl")
    dx = args.length / args.cells
    cell = np.clip((x // dx).astype(int), 0, args.cells - 1)
    bins = args.cells // args.bin
    centres = (np.arange(args.cells) + 0.5) * dx

    def averaged(values, size, index):
        return np.bincount(index, weights=area * values, minlength=size) / np.bincount(index, weights=area, minlength=size)

    start_bed = beds[0][1].reshape(-1)
    reach = NormalFlowExner(args, averaged(start_bed, args.cells, cell))
    start = reach.z.copy()
    upstream = np.arange(bins) < bins // 2
    middle_2d = (x > 0.25 * args.length) & (x < 0.75 * args.length)
    middle_1d = (centres > 0.25 * args.length) & (centres < 0.75 * args.length)
    ends = beside_the_ends(setup, results, args.length)
    # The 1D bed at every output time; its change in the middle of the reach at the last one.
    one_d, t = [], beds[0][0]
    for t_out, _ in beds[1:]:
        reach.run_to(t, t_out)
        one_d.append(reach.z.copy())
        t = t_out
    middle_change = abs(np.interp(0.5 * args.length, centres, one_d[-1] - start)) if one_d else 0.0
    worst, slopes = 0.0, [least_squares_slope(x[middle_2d], start_bed[middle_2d], area[middle_2d])]
    for (t_out, bed), z in zip(beds[1:], one_d):
        bed = bed.reshape(-1)
        if args.tolerance is not None:
            simulated = averaged(bed, bins, cell // args.bin)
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
        slopes.append(least_squares_slope(x[middle_2d], bed[middle_2d], area[middle_2d]))
        print("t = %g s: mid-reach slope %.5f (1D %.5f)"
              % (t_out, slopes[-1], least_squares_slope(centres[middle_1d], z[middle_1d], np.ones(middle_1d.sum()))))
        if args.outlet_reference is not None and args.equilibrium_slope is not None:
            equilibrium = args.outlet_reference + args.equilibrium_slope * (args.length - x)
            low = np.minimum(start_bed, equilibrium) - middle_change
            high = np.maximum(start_bed, equilibrium) + middle_change
            strays = ends & ((bed < low) | (bed > high))
            if strays.any():
                i = int(np.argmax(strays))
                kr.fail("at t = %g s the bed of the cell at (%.1f, %.1f) beside an end of the reach is %.3f m, outside "
                        "%.3f .. %.3f m (its initial bed and the equilibrium bed, widened by the mid-reach change)"
                        % (t_out, centroid[i, 0], centroid[i, 1], bed[i], low[i], high[i]))
    if args.tolerance is not None:
        print("the upstream half follows the 1D Exner integration within %.1f %% of its change" % (100 * worst))
    if args.slope_tolerance is not None:
        slope_1d = least_squares_slope(centres[middle_1d], one_d[-1][middle_1d], np.ones(middle_1d.sum()))
        way = slopes[0] - slope_1d
        # Bed forms of the mesh's scale pass through the middle of the reach: a rise of a tenth
        # of the way still counts as falling.
        for i in range(1, len(slopes)):
            if slopes[i] > min(slopes[:i]) + 0.1 * way:
                kr.fail("at t = %g s the mid-reach slope rises to %.5f from %.5f" % (beds[i][0], slopes[i], min(slopes[:i])))
            if args.equilibrium_slope is not None and slopes[i] < args.equilibrium_slope - 0.1 * way:
                kr.fail("at t = %g s the mid-reach slope %.5f lies below the equilibrium slope %g"
                        % (beds[i][0], slopes[i], args.equilibrium_slope))
        error = abs(slopes[-1] - slope_1d) / way
        print("at t = %g s the mid-reach slope %.5f lies %.1f %% of the 1D way (%.5f to %.5f) from the 1D slope"
              % (beds[-1][0], slopes[-1], 100 * error, slopes[0], slope_1d))
        if not error <= args.slope_tolerance:
            kr.fail("the mid-reach slope %.5f misses the 1D slope %.5f by %.1f %% of the way, more than %.1f %%"
                    % (slopes[-1], slope_1d, 100 * error, 100 * args.slope_tolerance))


if __name__ == "__main__":
    main()
