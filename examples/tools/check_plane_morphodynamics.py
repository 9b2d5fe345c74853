#!/usr/bin/python3
"""Checks the plane-morphodynamics example (a 2D reach with bed load of several grain classes,
suspended load, failing banks and vegetation) from the files of its run and of its continued
run.

- Sediment balance: at every row of the balance file ("<region>_balance.dat") the mass error
  lies below --balance times the volume moved (the sum of the magnitudes of the boundary and
  source totals), and the change of the sediment volume the file reports between the first and
  the last row equals (1 - porosity) times the bed change of the results file's nodes, summed
  over their control volumes (a third of every triangle at a node), within the same bound or
  the file's nine digits; the suspended volume the file reports at its last row equals the sum
  of the cells' suspended volumes ("suspended_volume<class>") in the results file at that time
  (nine digits), and it is not 0.
- Restart: every run continued from the results file (the folders --continued) ends with every
  cell and node quantity of the uninterrupted run (depths, velocities, bed, active layer and
  soil, suspended volumes, biomass, water table) within --continued-bound, and its balance file
  holds the uninterrupted run's rows from its first row on, character for character (the
  initial volumes and the totals go on from the restart); every balance file ends each of its
  lines with CR LF.
- The banks fail (a node lowers by more than 5 cm where the mesh's bank meets the floodplain) and
  the plants grow (the largest biomass at the end above the initial one).

Usage: check_plane_morphodynamics.py <work folder> --region reach --porosity 0.37
       [--continued continued ...] [--initial-biomass 0.05] [--bank-top 101.0] [--balance 1e-8]
       [--continued-bound 1e-12]
"""

import argparse
import os

import korv_results as kr
from korv_results import h5py, np


def balance_rows(path):
    """The column names and rows of a balance file."""
    try:
        with open(path) as stream:
            header = stream.readline().lstrip("#").split("\t")
        rows = np.loadtxt(path, comments="#", ndmin=2)
    except (OSError, ValueError) as error:
        kr.fail("cannot read the balance file '%s': %s" % (path, error))
    names = [name.strip() for name in header if name.strip()]
    if rows.shape[1] != len(names):
        kr.fail("the balance file '%s' has %d columns under %d names" % (path, rows.shape[1], len(names)))
    return names, rows


def balance_lines(path):
    """The rows of a balance file by their time, as written; every line of the file ends with CR
    LF, as the engine's text outputs do, also in a continued run's file."""
    try:
        with open(path, "rb") as stream:
            data = stream.read()
    except OSError as error:
        kr.fail("cannot read the balance file '%s': %s" % (path, error))
    lines = data.decode("utf-8").split("\n")
    if lines[-1] or any(not line.endswith("\r") for line in lines[:-1]):
        kr.fail("the balance file '%s' ends its lines in more than one way (CR LF and LF)" % path)
    rows = [line[:-1] for line in lines[:-1] if line.strip() and not line.startswith("#")]
    return {float(line.split()[0]): line for line in rows}


def plane(results, region):
    """The region's group in the run's results file."""
    root = "/Domain/" + region
    if root not in results:
        kr.fail("no plane '%s' in '%s'" % (region, results.filename))
    return results[root]


def series(group, kind, quantity):
    """[(t, values)] of a node or cell quantity, in ascending time."""
    path = "RESULTS/%s/%s" % (kind, quantity)
    if path not in group:
        kr.fail("the plane holds no %s quantity '%s'" % (kind, quantity))
    items = group[path]
    return sorted((float(items[k].attrs["t"]), items[k][()].ravel()) for k in items)


def suspended_quantities(group):
    """The names of the cells' suspended volumes, one per suspended class."""
    names = sorted(name for name in group.get("RESULTS/CellsAll", {}) if name.startswith("suspended_volume"))
    if not names:
        kr.fail("the plane holds no suspended volumes")
    return names


def node_areas(group):
    """The control-volume area of every node: a third of every triangle around it."""
    nodes = group["NodesAll/Coordnts"][()]
    topology = group["CellsAll/Topology"][()].ravel()
    areas = np.zeros(len(nodes))
    k = 0
    while k < len(topology):
        corners = 3 if topology[k] == 4 else 4
        ids = topology[k + 1:k + 1 + corners]
        p = nodes[ids, :2]
        area = 0.5 * abs(sum(p[c, 0] * p[(c + 1) % corners, 1] - p[(c + 1) % corners, 0] * p[c, 1]
                             for c in range(corners)))
        areas[ids] += area / corners
        k += corners + 1
    return areas, nodes


def main():
    parser = argparse.ArgumentParser(description="The reach keeps its sediment and continues as it ran.")
    parser.add_argument("folder")
    parser.add_argument("--region", required=True)
    parser.add_argument("--porosity", type=float, required=True)
    parser.add_argument("--continued", nargs="+", default=["continued"])
    parser.add_argument("--initial-biomass", type=float, default=0.05)
    parser.add_argument("--bank-top", type=float, default=101.0)
    parser.add_argument("--balance", type=float, default=1e-8)
    parser.add_argument("--continued-bound", type=float, default=1e-12)
    args = parser.parse_args()
    folder = args.folder

    names, rows = balance_rows(os.path.join(folder, args.region + "_balance.dat"))
    totals = [k for k, name in enumerate(names) if name.startswith(("bedload_", "suspension_"))]
    error = names.index("mass_error_absolute[m3]")
    present = names.index("present_sediment_volume[m3]")
    suspension = names.index("present_suspension_volume[m3]")
    moved = np.abs(rows[:, totals]).sum(axis=1)
    if not moved[-1] > 0.0:
        kr.fail("no sediment moved over the boundaries")
    worst = np.max(np.abs(rows[:, error]) / np.maximum(moved, 1e-300))
    print("sediment balance: mass error at most %.3g of the volume moved (%.4g m3 at the end)" % (worst, moved[-1]))
    if worst > args.balance:
        kr.fail("the sediment balance's mass error exceeds %g of the volume moved" % args.balance)

    with h5py.File(os.path.join(folder, "results.h5"), "r") as results:
        group = plane(results, args.region)
        beds = series(group, "NodesAll", "z_bed")
        biomass = series(group, "CellsAll", "biomass")
        suspended = {name: series(group, "CellsAll", name) for name in suspended_quantities(group)}
        areas, nodes = node_areas(group)
    first = {t: z for t, z in beds}
    if rows[0, 0] not in first or rows[-1, 0] not in first:
        kr.fail("the results file has no bed at the balance file's first and last times")
    change = (1.0 - args.porosity) * np.sum(areas * (first[rows[-1, 0]] - first[rows[0, 0]]))
    reported = rows[-1, present] - rows[0, present]
    # The file writes nine digits.
    digits = 1e-8 * (abs(rows[-1, present]) + abs(rows[0, present]))
    print("bed change %.6f m3 against the balance file's %.6f m3" % (change, reported))
    if abs(change - reported) > max(args.balance * moved[-1], digits):
        kr.fail("the bed change of the nodes differs from the balance file's sediment volume")

    held = {t: 0.0 for t, _ in next(iter(suspended.values()))}
    for values in suspended.values():
        for t, v in values:
            held[t] += v.sum()
    if rows[-1, 0] not in held:
        kr.fail("the results file has no suspended volumes at the balance file's last time")
    print("suspended volume %.6g m3 in the cells against the balance file's %.6g m3" %
          (held[rows[-1, 0]], rows[-1, suspension]))
    if not rows[-1, suspension] > 0.0:
        kr.fail("nothing is in suspension")
    if abs(held[rows[-1, 0]] - rows[-1, suspension]) > 1e-8 * abs(rows[-1, suspension]):
        kr.fail("the cells' suspended volumes differ from the balance file's")

    bank = np.abs(nodes[:, 2] - (args.bank_top - 0.002 * nodes[:, 0])) < 1e-6
    lowered = np.max(beds[0][1][bank] - beds[-1][1][bank]) if bank.any() else 0.0
    print("banks: lowered by up to %.3f m; plants: biomass up to %.4f" % (lowered, biomass[-1][1].max()))
    if not lowered > 0.05:
        kr.fail("the banks did not fail")
    if not biomass[-1][1].max() > args.initial_biomass:
        kr.fail("the plants did not grow")

    with h5py.File(os.path.join(folder, "results.h5"), "r") as results:
        whole = last_state(plane(results, args.region))
    whole_rows = balance_lines(os.path.join(folder, args.region + "_balance.dat"))
    for continued in args.continued:
        rows = balance_lines(os.path.join(folder, continued, args.region + "_balance.dat"))
        if not rows:
            kr.fail("the run in '%s' wrote no balance rows" % continued)
        expected = {t: line for t, line in whole_rows.items() if t >= min(rows)}
        for t in sorted(set(rows) | set(expected)):
            if rows.get(t) != expected.get(t):
                kr.fail("the balance file of the run in '%s' has at %g s the row\n  %s\nwhere the uninterrupted run "
                        "has\n  %s" % (continued, t, rows.get(t, "(none)"), expected.get(t, "(none)")))
        print("continued run in %s: its balance file holds the uninterrupted run's %d rows from %g s on"
              % (continued, len(rows), min(rows)))
        with h5py.File(os.path.join(folder, continued, "results.h5"), "r") as results:
            again = last_state(plane(results, args.region))
        if set(again) != set(whole):
            kr.fail("the run in '%s' holds the quantities %s, the uninterrupted one %s"
                    % (continued, sorted(again), sorted(whole)))
        worst, where = 0.0, ""
        for name, (t, values) in sorted(whole.items()):
            if again[name][0] != t:
                kr.fail("the run in '%s' ends at %g s, the uninterrupted one at %g s" % (continued, again[name][0], t))
            difference = np.max(np.abs(again[name][1] - values))
            if not difference <= worst:
                worst, where = difference, name
        print("continued run in %s: every quantity within %.3g of the uninterrupted run's at %g s (largest: %s)"
              % (continued, worst, t, where or "none"))
        if worst > args.continued_bound:
            kr.fail("the run in '%s' differs from the uninterrupted run by %g in '%s'" % (continued, worst, where))


def last_state(group):
    """{quantity: (t, values)} of the last output, of every cell and node quantity."""
    state = {}
    for kind in ("CellsAll", "NodesAll"):
        for quantity in group.get("RESULTS/" + kind, {}):
            state[kind + "/" + quantity] = series(group, kind, quantity)[-1]
    return state


if __name__ == "__main__":
    main()
