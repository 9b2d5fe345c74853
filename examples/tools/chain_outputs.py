"""Reading the text files a river chain writes into its work folder.

- Monitoring points (SPECIAL_OUTPUT "monitor"): "MP<cross section><letter>History.dat", two
  comment lines ("# cross_section->", "# time ..."), then one row per output time: the time
  and the value (for sediment and concentrations the total, then one column per grain class).
  Letters: Q discharge, z water surface, S bed-load flux, C concentration. With "sum" the
  integral over the time goes to "MP<cross section><letter>Integ.dat" in the same form.
- Volume files ("<region>_WaterVolume.dat", "_SedimentVolume.dat", "_SuspensionVolume.dat"):
  a "//" header line, then the time and the volumes.
- The controller's file ("controller_<name>.txt"): a "#" header, then the time, the deviation
  of each monitored variable and the value of each manipulated variable; the comment
  "# CLOSING" at the end (a bare "CLOSING" in the files of earlier versions).
- The result file ("<region>_out.dat"): blocks of the start state and of every output time,
  each with a header line starting "cross_section" and one row per cross section.
- The mixtures file ("<region>Sed.txt"): per output time ("Time [s]:") and cross section
  ("cross section:") the layer thicknesses and, per grain diameter, the fractions of the active
  layer and of the layers below.
- Series files (hydrographs and the like): the time and the value, "//" starting a comment.

Used by the checks of the KRC examples; needs numpy only.
"""

import os
import sys

import numpy as np


def fail(message):
    """Ends the check with a message and exit code 1."""
    sys.exit("%s: %s" % (sys.argv[0], message))


def _table(path, comments):
    if not os.path.exists(path):
        fail("the output '%s' does not exist" % path)
    try:
        rows = np.loadtxt(path, comments=comments, ndmin=2)
    except ValueError as error:
        fail("the output '%s' holds a row that is not numbers: %s" % (path, error))
    if rows.shape[0] == 0:
        fail("the output '%s' holds no rows" % path)
    return rows


def history(folder, cross_section, letter, kind="History"):
    """(times, values) of a monitoring point; values has one column per quantity. kind "Integ":
    the integral of the quantity over the time (the "sum" output)."""
    rows = _table(os.path.join(folder, "MP%s%s%s.dat" % (cross_section, letter, kind)), "#")
    return rows[:, 0], rows[:, 1:]


def volumes(path):
    """The rows of a volume file: time, then its volumes."""
    return _table(path, "//")


def series(path):
    """(x, y) of a series file."""
    rows = _table(path, "//")
    return rows[:, 0], rows[:, 1]


def controller(path):
    """The rows of a controller's file: time, deviations, manipulated values."""
    if not os.path.exists(path):
        fail("the controller output '%s' does not exist" % path)
    rows = []
    with open(path) as f:
        for line in f:
            fields = line.split()
            if not fields or fields[0].startswith("#") or fields[0] == "CLOSING":
                continue
            rows.append([float(v) for v in fields])
    if not rows:
        fail("the controller output '%s' holds no rows" % path)
    return np.array(rows)


def integral(times, values):
    """The integral of a sampled series over its times (trapezoidal rule)."""
    return float(np.sum(0.5 * (values[1:] + values[:-1]) * np.diff(times)))


def series_volume(times, values, end):
    """The volume a series of rows carries from 0 to end, linear between its rows."""
    fine = np.linspace(0.0, end, 100001)
    return integral(fine, np.interp(fine, times, values))


def result_blocks(path):
    """[(time, {cross section: {column: value}})] of a result file; the start state at time 0."""
    if not os.path.exists(path):
        fail("the result file '%s' does not exist" % path)
    blocks, time, header = [], 0.0, None
    with open(path) as f:
        for line in f:
            fields = line.split()
            if not fields:
                header = None
            elif fields[0] == "time_[s]:":
                time, header = float(fields[1]), None
            elif fields[0] == "cross_section":
                header = fields
                blocks.append((time, {}))
            elif header is not None and len(fields) == len(header):
                blocks[-1][1][fields[0]] = {name: float(value) for name, value in zip(header[1:], fields[1:])}
            else:
                header = None
    if not blocks:
        fail("the result file '%s' holds no cross-section rows" % path)
    return blocks


def active_layer_fractions(path):
    """[(time, {cross section: {diameter [m]: fraction}})] of a mixtures file."""
    if not os.path.exists(path):
        fail("the mixtures file '%s' does not exist" % path)
    times, section = [], None
    with open(path) as f:
        for line in f:
            fields = line.split()
            if line.startswith("Time [s]:"):
                times.append((float(fields[2]), {}))
            elif line.startswith("cross section:"):
                section = fields[2]
                times[-1][1][section] = {}
            elif section is not None and len(fields) >= 2:
                try:
                    diameter, fraction = float(fields[0]), float(fields[1])
                except ValueError:
                    continue
                times[-1][1][section][diameter] = fraction
    if not times:
        fail("the mixtures file '%s' holds no output time" % path)
    return times

