# Opens a multi-domain XDMF document with ParaView's XDMF reader and compares every sub-domain
# block with what is expected: run under pvbatch as  check_md_xdmf.py <document> <expected.json>.
#
# expected.json: {"times": [...], "subDomains": [{"name": ..., "cells": n, "cellTypes": [...],
#                 "points": [[x, y, z], ...],
#                 "arrays": [{"time": t, "center": "Node"|"Cell", "name": ..., "values": [...]}]}]}
# Prints one line per mismatch and exits with 1 when there is any; prints "checked" otherwise.
import json
import sys

from paraview import servermanager
from paraview.simple import XDMFReader

document, expectedFile = sys.argv[1], sys.argv[2]
with open(expectedFile) as stream:
    expected = json.load(stream)
problems = []

reader = XDMFReader(FileNames=[document])
reader.UpdatePipelineInformation()
times = list(reader.TimestepValues)
if times != expected["times"]:
    problems.append("times %s, expected %s" % (times, expected["times"]))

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
        if points != sub["points"]:
            problems.append("t=%g: %s points %s" % (time, name, points))
        for array in (a for a in sub["arrays"] if a["time"] == time):
            fields = block.GetPointData() if array["center"] == "Node" else block.GetCellData()
            found = fields.GetArray(array["name"])
            if found is None:
                problems.append("t=%g: %s has no array %s" % (time, name, array["name"]))
                continue
            read = [found.GetValue(j) for j in range(found.GetNumberOfTuples())]
            if read != array["values"]:
                problems.append("t=%g: %s %s is %s, expected %s" % (time, name, array["name"], read,
                                                                   array["values"]))

for problem in problems:
    print(problem)
if problems:
    sys.exit(1)
print("checked")
