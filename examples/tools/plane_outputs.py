"""Reading the files a 2D plane of the multi-domain model writes into its work folder.

- The balance file ("<region>_balance.dat", SPECIAL_OUTPUT "balance"): "#" header lines, then
  the time and the balance values (water_vol: the water the plane holds [m3], then
  water_made_by_repair: what the repair of negative depths made since the run began [m3]).
- A history in one file (SPECIAL_OUTPUT with history_one_file: "boundary_history" in
  "<region>_bnd_combined_th.dat", "stringdef_history" in "<region>_sd_combined_th.dat"): a "#"
  header naming the columns, then the time and one value per boundary or string and quantity,
  in the order of the header ("bnd_<string>[Q [m3/s]]", "sd_<string>[wse[m_asl]]").
- The results file of the run ("results.h5"): "/Domain/<region>" links the plane's results
  and restart file, with its nodes ("NodesAll/Coordnts": x, y, z), its cells ("CellsAll/
  Topology": per cell 4 and three or 5 and four node positions) and per output index the cell
  results ("RESULTS/CellsAll/<quantity>/<index>", attribute "t": the time).

Used by the checks of the coupled examples; needs numpy, and h5py for the results file.
"""

import chain_outputs as co
from chain_outputs import np


def balance(path):
    """The rows of a balance file: time, then its values."""
    return co._table(path, "#")


def combined_history(path):
    """(column names, rows) of a history in one file."""
    with open(path) as stream:
        header = stream.readline().lstrip("#").split("\t")
    return [name.strip() for name in header if name.strip()], co._table(path, "#")


def _open_plane(results, region):
    try:
        import h5py
    except ImportError as error:
        co.fail("needs h5py (Debian: python3-h5py): %s" % error)
    f = h5py.File(results, "r")
    if "/Domain/" + region not in f:
        co.fail("no plane '%s' in '%s'" % (region, results))
    return f, "/Domain/" + region


def _cells(f, root):
    """The cells' areas [m2] and centroids (x, y) [m]."""
    nodes = f[root + "/NodesAll/Coordnts"][()]
    topology = f[root + "/CellsAll/Topology"][()].ravel()
    areas, centroids, k = [], [], 0
    while k < len(topology):
        corners = 3 if topology[k] == 4 else 4
        p = nodes[topology[k + 1:k + 1 + corners], :2]
        areas.append(0.5 * abs(sum(p[c, 0] * p[(c + 1) % corners, 1] - p[(c + 1) % corners, 0] * p[c, 1]
                                   for c in range(corners))))
        centroids.append(p.mean(axis=0))
        k += corners + 1
    return np.array(areas), np.array(centroids)


def cell_results(results, region, quantity):
    """[(time, cell values)] of a cell quantity of the region, by output index, and the cells'
    areas [m2]."""
    outputs, areas, _ = cell_results_and_centroids(results, region, quantity)
    return outputs, areas


def cell_results_and_centroids(results, region, quantity):
    """As cell_results, and the cells' centroids (x, y) [m]."""
    f, root = _open_plane(results, region)
    with f:
        areas, centroids = _cells(f, root)
        group = f[root + "/RESULTS/CellsAll/" + quantity]
        outputs = [(group[i].attrs["t"], group[i][()].ravel()) for i in sorted(group, key=int)]
    return outputs, areas, centroids
