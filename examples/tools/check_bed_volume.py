#!/usr/bin/python3
"""Checks the sediment balance of a run whose only open bed-load boundary is a sedimentograph.

At every output time t after the start, the bed has gained the fed volume: per class k
  sum over the cells of A (V_k(t) - V_k(0)) = Qs f_k t / (1 - p),
V_k the thickness of class k in the cell's active layer and sublayers (from the outputs
bottom_elevation, active_layer_thickness, active_layer_fractions, sublayer_elevations,
sublayer_fractions0 and sublayer_fractions1; with one class, V = the bed elevation), Qs the
sediment discharge (bed material without pores), f_k its fractions and p the porosity. The
total over the classes is the bed volume, sum A (zb(t) - zb(0)). With Qs = 0 the check is
that walls keep the volume of every class. The check passes when every difference stays
within the tolerance relative to the fed volume at the end (absolute with Qs = 0).

Usage: check_bed_volume.py setup.h5 results.h5 --sediment-discharge Qs --porosity p
       [--fractions f1 f2 ...] [--tolerance 1e-8]
"""

import argparse

import korv_results as kr
from korv_results import np

GROUPS = {1: [1], 2: [2], 3: [3], 4: [4], 5: [1, 4], 6: [2, 4], 7: [3, 4], 8: [1, 3, 4], 9: [2, 3, 4],
          10: [1, 2, 3, 4]}


def classes_of(results, prefix, count, index):
    """The per-class values (cells x count) of the fraction groups of `prefix` at output `index`."""
    columns = [kr.output_series(results, "CellsAll/%s%d" % (prefix, g))[index][1] for g in GROUPS[count]]
    return np.hstack(columns)


def class_thickness(results, count, index):
    """Thickness of every class in every cell (cells x count) at output `index`."""
    bed = kr.output_series(results, "CellsAll/BottomEl")[index][1].reshape(-1)
    if count == 1:
        return bed.reshape(-1, 1)
    active = kr.output_series(results, "CellsAll/AcLThick")[index][1].reshape(-1, 1)
    layers = kr.output_series(results, "CellsAll/SubLayEl")[index][1]
    sublayer0 = (bed.reshape(-1, 1) - active) - layers[:, 0:1]
    sublayer1 = layers[:, 0:1] - layers[:, 1:2]
    return (active * classes_of(results, "GrFrAcL", count, index)
            + sublayer0 * classes_of(results, "GrFrSL0", count, index)
            + sublayer1 * classes_of(results, "GrFrSL1", count, index))


def main():
    parser = argparse.ArgumentParser(description="The bed gains what a sedimentograph feeds, per class.")
    parser.add_argument("setup")
    parser.add_argument("results")
    parser.add_argument("--sediment-discharge", type=float, required=True, help="Qs, m3/s without pores")
    parser.add_argument("--porosity", type=float, required=True)
    parser.add_argument("--fractions", type=float, nargs="+", default=[1.0])
    parser.add_argument("--tolerance", type=float, default=1e-8)
    args = parser.parse_args()

    setup, results = kr.open_file(args.setup), kr.open_file(args.results)
    _, area = kr.cell_geometry(setup, results)
    count = len(args.fractions)
    if count not in GROUPS:
        kr.fail("%d fractions given, expected 1 to 10" % count)
    times = [t for t, _ in kr.output_series(results, "CellsAll/BottomEl")]
    if len(times) < 2:
        kr.fail("the results hold %d output times, at least 2 are needed" % len(times))
    initial = class_thickness(results, count, 0)
    rate = args.sediment_discharge / (1.0 - args.porosity)
    scale = rate * (times[-1] - times[0]) if rate > 0 else 1.0
    worst = 0.0
    for index in range(1, len(times)):
        elapsed = times[index] - times[0]
        gained = np.sum(area.reshape(-1, 1) * (class_thickness(results, count, index) - initial), axis=0)
        expected = rate * elapsed * np.asarray(args.fractions)
        bed = kr.output_series(results, "CellsAll/BottomEl")
        total = float(np.sum(area * (bed[index][1].reshape(-1) - bed[0][1].reshape(-1))))
        errors = list(np.abs(gained - expected) / scale) + [abs(total - rate * elapsed) / scale]
        worst = max(worst, max(errors))
        print("t = %g s: bed gained %.9g m3 of %.9g fed; per class %s"
              % (times[index], total, rate * elapsed, " ".join("%.9g" % v for v in gained)))
        if not max(errors) <= args.tolerance:
            kr.fail("at t = %g s the bed volume misses the fed volume by %.3e (relative), more than %.1e"
                    % (times[index], max(errors), args.tolerance))
    print("bed volume and every class within %.3e (relative) of the fed volume" % worst)


if __name__ == "__main__":
    main()
