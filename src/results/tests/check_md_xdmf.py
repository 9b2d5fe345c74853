# Opens a multi-domain XDMF document with ParaView's XDMF reader and compares every sub-domain
# block with what is expected: run under pvbatch as  check_md_xdmf.py <document> <expected.json>.
#
# expected.json: {"times": [...], "subDomains": [{"name": ..., "cells": n, "cellTypes": [...],
#                 "points": [[x, y, z], ...],
#                 "arrays": [{"time": t, "center": "Node"|"Cell", "name": ..., "values": [...]}]}],
#                 "tolerance": r}
# Times, points and values agree within the relative tolerance r (0, equal, when not given).
# Reports as check_xdmf.py does.
import sys

from paraview import servermanager
from xdmf_check import close, open_checked, report

problems = []
expected, reader = open_checked(sys.argv[1], sys.argv[2], problems)
tolerance = expected.get("tolerance", 0.0)


def agree(read, wanted):
    return len(read) == len(wanted) and all(close(a, b, tolerance) for a, b in zip(read, wanted))


for time in expected["times"]:
    reader.UpdatePipeline(time)
    data = servermanager.Fetch(reader)
    if data.GetNumberOfBlocks() != len(expected["subDomains"]):
        problems.append("t=%g: %d blocks" % (time, data.GetNumberOfBlocks()))
        continue
    for index, sub in enumerate(expected["subDomains"]):
        block = data.GetBlock(index)
        name = data.GetMetaData(index).Get(data.NAME())
        if name != sub["name"]:
            problems.append("t=%g: block %d is %s, expected %s" % (time, index, name, sub["name"]))
        cellTypes = [block.GetCellType(c) for c in range(block.GetNumberOfCells())]
        if cellTypes != sub["cellTypes"]:
            problems.append("t=%g: %s cell types %s" % (time, name, cellTypes))
        points = [list(block.GetPoint(p)) for p in range(block.GetNumberOfPoints())]
        if len(points) != len(sub["points"]) or not all(agree(a, b) for a, b in zip(points, sub["points"])):
            problems.append("t=%g: %s points %s" % (time, name, points))
        for array in (a for a in sub["arrays"] if a["time"] == time):
            fields = block.GetPointData() if array["center"] == "Node" else block.GetCellData()
            found = fields.GetArray(array["name"])
            if found is None:
                problems.append("t=%g: %s has no array %s" % (time, name, array["name"]))
                continue
            read = [found.GetValue(j) for j in range(found.GetNumberOfTuples())]
            if not agree(read, array["values"]):
                problems.append("t=%g: %s %s is %s, expected %s" % (time, name, array["name"], read,
                                                                   array["values"]))

report(problems)
