# Opens a file with one of ParaView's readers and prints what it read, for the plane tests:
#   pvbatch paraview_summary.py legacy|tecplot|cgns <file>
# prints one line "SUMMARY <json>": the points and cells of the data set (the first block of a
# multi-block one: the Tecplot reader's first zone, the CGNS reader's first base) and its point
# and cell arrays with their tuple and component counts.
import json
import sys

from paraview import servermanager, simple

kind, path = sys.argv[1], sys.argv[2]
readers = {"legacy": simple.LegacyVTKReader, "tecplot": simple.TecplotReader, "cgns": simple.CGNSSeriesReader}
reader = readers[kind](FileNames=[path])
reader.UpdatePipeline()
data = servermanager.Fetch(reader)
while data is not None and data.IsA("vtkMultiBlockDataSet"):
    data = data.GetBlock(0)


def arrays(fields):
    found = {}
    for i in range(fields.GetNumberOfArrays()):
        array = fields.GetArray(i)
        if array is not None:
            found[fields.GetArrayName(i)] = [array.GetNumberOfTuples(), array.GetNumberOfComponents()]
    return found


summary = {"points": 0, "cells": 0, "pointArrays": {}, "cellArrays": {}}
if data is not None:
    summary = {"points": data.GetNumberOfPoints(), "cells": data.GetNumberOfCells(),
               "pointArrays": arrays(data.GetPointData()), "cellArrays": arrays(data.GetCellData())}
print("SUMMARY " + json.dumps(summary))
