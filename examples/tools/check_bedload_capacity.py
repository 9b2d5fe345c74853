#!/usr/bin/python3
"""Checks the stored bed-load transport capacity of a single-class run with Manning friction
in uniform flow against Meyer-Peter and Müller, cell by cell, at the last output time:
  capacity = C (theta - theta_cr)^m sqrt((s - 1) g d^3),  theta = n^2 u^2 / (h^(1/3) (s - 1) d),
h the stored depth of the cell and u = Q / (W h) with the discharge Q of the reach and its width W:
the bed load follows the water that crosses a cell, in uniform flow the reach's discharge per
unit width (outputs water_depth or the state, and trsp_capacity: the result CellsAll/BedTCap1).
The capacity vector must point along the flow
(within 5e-6 rad: the kernel saw the flow of the start of the step, the state is stored at its
end; at CFL 0.9 the flow turns by up to 2e-6 rad within a step).
Cells within the first and last quarter of the reach (along x) are left out, away from the
boundaries; with --normal-depth the depth there must also lie within 2 % of it (uniform flow).

Usage: check_bedload_capacity.py setup.h5 results.h5 --manning n --diameter d --discharge Q --width W
       [--relative-density 1.65] [--critical 0.047] [--coefficient 8] [--exponent 1.5]
       [--gravity 9.81] [--normal-depth h] [--tolerance 0.01]
"""

import argparse

import korv_results as kr
from korv_results import np


def main():
    parser = argparse.ArgumentParser(description="Stored capacities follow Meyer-Peter and Mueller.")
    parser.add_argument("setup")
    parser.add_argument("results")
    parser.add_argument("--manning", type=float, required=True)
    parser.add_argument("--diameter", type=float, required=True)
    parser.add_argument("--discharge", type=float, required=True)
    parser.add_argument("--width", type=float, required=True)
    parser.add_argument("--relative-density", type=float, default=1.65)
    parser.add_argument("--critical", type=float, default=0.047)
    parser.add_argument("--coefficient", type=float, default=8.0)
    parser.add_argument("--exponent", type=float, default=1.5)
    parser.add_argument("--gravity", type=float, default=9.81)
    parser.add_argument("--normal-depth", type=float)
    parser.add_argument("--tolerance", type=float, default=0.01)
    args = parser.parse_args()

    setup, results = kr.open_file(args.setup), kr.open_file(args.results)
    centroid, _ = kr.cell_geometry(setup, results)
    t, state = kr.output_series(results, "CellsAll/HydState")[-1]
    bottom = kr.output_series(results, "CellsAll/BottomEl")[-1][1].reshape(-1)
    capacity = kr.output_series(results, "CellsAll/BedTCap1")[-1][1]
    x = centroid[:, 0]
    inner = (x > x.min() + 0.25 * (x.max() - x.min())) & (x < x.max() - 0.25 * (x.max() - x.min()))
    h = kr.depths(state, bottom)[inner]
    q = state[inner, 1:3]
    u = args.discharge / args.width / h
    s1, d = args.relative_density, args.diameter
    theta = args.manning ** 2 * u ** 2 / (np.cbrt(h) * s1 * d)
    expected = args.coefficient * np.maximum(theta - args.critical, 0.0) ** args.exponent * np.sqrt(s1 * args.gravity * d ** 3)
    stored = capacity[inner]
    magnitude = np.hypot(stored[:, 0], stored[:, 1])
    error = np.abs(magnitude - expected) / expected
    across = np.abs(stored[:, 0] * q[:, 1] - stored[:, 1] * q[:, 0]) / (magnitude * np.hypot(q[:, 0], q[:, 1]))
    print("t = %g s, %d cells: theta %.4f .. %.4f, capacity %.6g .. %.6g m2/s, largest error %.3e, "
          "largest sine to the flow %.1e" % (t, h.size, theta.min(), theta.max(), expected.min(), expected.max(),
                                            error.max(), across.max()))
    if h.size == 0:
        kr.fail("no cells in the middle half of the reach")
    if not error.max() <= args.tolerance:
        kr.fail("the stored capacity misses Meyer-Peter and Mueller by %.3e (relative), more than %.1e"
                % (error.max(), args.tolerance))
    if not across.max() <= 5e-6:
        kr.fail("the capacity vector leaves the flow direction (sine %.1e)" % across.max())
    if args.normal_depth is not None:
        deviation = float(np.max(np.abs(h - args.normal_depth)) / args.normal_depth)
        print("depth %.4f .. %.4f m against the normal depth %.4f m" % (h.min(), h.max(), args.normal_depth))
        if not deviation <= 0.02:
            kr.fail("the depth strays %.1f %% from the normal depth" % (100 * deviation))


if __name__ == "__main__":
    main()
