# Opens an XDMF document with ParaView's XDMF reader and compares what it reads with the
# expected arrays: run under pvbatch as  check_xdmf.py <document> <expected.json>.
#
# expected.json: {"times": [...], "cells": n, "points": [[x, y, z], ...],
#                 "pointsAt": [{"time": t, "points": [[x, y, z], ...]}, ...],
#                 "arrays": [{"time": t, "name": ..., "values": [[...], ...]}, ...]}
# "points" holds at every time; an entry of "pointsAt" replaces it at its time (point clouds).
# Prints one line per mismatch and exits with 1 when there is any; prints "checked" otherwise.
import sys

from paraview import servermanager
from xdmf_check import close, open_checked, report

problems = []
expected, reader = open_checked(sys.argv[1], sys.argv[2], problems)

for time in expected["times"]:
    reader.UpdatePipeline(time)
    data = servermanager.Fetch(reader)
    if data.IsA("vtkMultiBlockDataSet"):
        data = data.GetBlock(0)
    if data.GetNumberOfCells() != expected["cells"]:
        problems.append("t=%g: %d cells" % (time, data.GetNumberOfCells()))
    points = expected.get("points", [])
    for entry in expected.get("pointsAt", []):
        if entry["time"] == time:
            points = entry["points"]
    for i, point in enumerate(points):
        read = data.GetPoint(i)
        if not all(close(read[k], point[k], 1e-15) for k in range(3)):
            problems.append("t=%g: point %d is %s, expected %s" % (time, i, read, point))
    cellData = data.GetCellData()
    for array in (a for a in expected["arrays"] if a["time"] == time):
        found = cellData.GetArray(array["name"])
        if found is None:
            problems.append("t=%g: no array %s" % (time, array["name"]))
            continue
        values = array["values"]
        if found.GetNumberOfTuples() != len(values) or found.GetNumberOfComponents() != len(values[0]):
            problems.append("t=%g: %s has %d tuples of %d" % (time, array["name"],
                            found.GetNumberOfTuples(), found.GetNumberOfComponents()))
            continue
        for j, value in enumerate(values):
            read = found.GetTuple(j)
            if not all(close(read[k], value[k], array.get("tolerance", 1e-12)) for k in range(len(value))):
                problems.append("t=%g: %s[%d] is %s, expected %s" % (time, array["name"], j, read, value))

report(problems)
