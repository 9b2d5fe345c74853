"""Reading the model-definition file (setup.h5) and the results file (results.h5) of a run.

Results file layout: under "/RESULTS/" one group per result name (a data path such as
"CellsAll/HydState"), holding one dataset per output time named by the output index in seven
digits, each with the attribute "t" (the output time in seconds). Static data of the model
(bed elevation, cell areas, node-string names) stand at their data path, for instance
"CellsAll/BottomEl", in the model-definition file and, for the data the outputs need, in the
results file too.

Used by the example checks; needs h5py and numpy (python3-h5py, python3-numpy).
"""

import sys

try:
    import h5py
    import numpy as np
except ImportError as error:
    sys.exit("%s: needs h5py and numpy (Debian: python3-h5py, python3-numpy): %s" % (sys.argv[0], error))


def fail(message):
    """Ends the check with a message and exit code 1."""
    sys.exit("%s: %s" % (sys.argv[0], message))


def open_file(path):
    try:
        return h5py.File(path, "r")
    except OSError as error:
        fail("cannot open the HDF5 file '%s': %s" % (path, error))


def dataset(files, path):
    """The array at `path` in the first of `files` that holds it."""
    for f in files:
        if path in f:
            return f[path][()]
    fail("no dataset '%s' in %s" % (path, ", ".join("'%s'" % f.filename for f in files)))


def output_series(results, name):
    """[(t, array)] of the result `name` ("CellsAll/HydState"), in ascending time."""
    group_path = "RESULTS/" + name
    if group_path not in results:
        fail("the results file '%s' holds no result '%s'" % (results.filename, name))
    series = []
    for key, item in results[group_path].items():
        if "t" not in item.attrs:
            fail("the result dataset '%s/%s' in '%s' has no time attribute 't'"
                 % (group_path, key, results.filename))
        series.append((float(np.asarray(item.attrs["t"]).reshape(-1)[0]), item[()]))
    if not series:
        fail("the result '%s' in '%s' holds no output time" % (name, results.filename))
    series.sort(key=lambda entry: entry[0])
    return series


def cell_geometry(setup, results):
    """Cell centroids (x, y) and areas from the model definition (or the results file)."""
    files = (setup, results)
    area = dataset(files, "CellsAll/GeomArea").reshape(-1)
    if any("CellsAll/Coordnts" in f for f in files):
        centroid = dataset(files, "CellsAll/Coordnts")[:, :2]
    else:
        nodes = dataset(files, "NodesAll/Coordnts")[:, :2]
        topology = dataset(files, "CellsAll/Topology").astype(int)
        centroid = nodes[topology].mean(axis=1)
    if centroid.shape[0] != area.shape[0]:
        fail("%d cell centroids but %d cell areas" % (centroid.shape[0], area.shape[0]))
    return centroid, area


def depths(hyd_state, bottom):
    """Water depth H - zb per cell from a CellsAll/HydState array and the bed elevations."""
    if hyd_state.shape[0] != bottom.shape[0]:
        fail("%d cell states but %d bed elevations" % (hyd_state.shape[0], bottom.shape[0]))
    return hyd_state[:, 0] - bottom


def node_string_names(setup, results):
    names = dataset((setup, results), "NodeStrg/StrNames").reshape(-1)
    return [n.decode() if isinstance(n, bytes) else str(n) for n in names]


def read_series_file(path):
    """(x, y) pairs of a series file: numbers separated by blanks, tabs, commas, semicolons or
    colons, '#' starting a comment."""
    import re
    numbers = []
    try:
        with open(path) as f:
            for line in f:
                numbers += [float(token) for token in re.split(r"[;:, \t\r\n]+", line.split("#")[0]) if token]
    except OSError as error:
        fail("cannot read the series file '%s': %s" % (path, error.strerror))
    except ValueError as error:
        fail("the series file '%s' holds a token that is not a number: %s" % (path, error))
    if len(numbers) < 2 or len(numbers) % 2:
        fail("the series file '%s' must hold pairs of numbers, it holds %d numbers" % (path, len(numbers)))
    return np.array(numbers[0::2]), np.array(numbers[1::2])
