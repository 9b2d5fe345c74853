"""Opens an exported XDMF document in ParaView (run with pvbatch) with the XDMF Reader, as the
examples' READMEs say, and checks what the README tells the reader to look at: the mesh, the output times and the named cell
arrays, each with finite values at every time.

Usage: pvbatch open_in_paraview.py results.xdmf <cells> <output times> <array> [<array> ...]
"""

import math
import sys

from paraview import simple


def fail(message):
    print("open_in_paraview.py: " + message, file=sys.stderr)
    sys.exit(1)


def main(argv):
    if len(argv) < 4:
        fail("usage: pvbatch open_in_paraview.py results.xdmf <cells> <output times> <array> ...")
    path, cells, times, arrays = argv[0], int(argv[1]), int(argv[2]), argv[3:]
    reader = simple.XDMFReader(FileNames=[path])
    reader.UpdatePipelineInformation()
    steps = list(reader.TimestepValues)
    if len(steps) != times:
        fail("'%s' offers %d output times, expected %d" % (path, len(steps), times))
    for t in steps:
        reader.UpdatePipeline(t)
        data = simple.servermanager.Fetch(reader)
        block = data.GetBlock(0) if data.IsA("vtkMultiBlockDataSet") else data
        if block.GetNumberOfCells() != cells:
            fail("%d cells at t = %g, expected %d" % (block.GetNumberOfCells(), t, cells))
        for name in arrays:
            array = block.GetCellData().GetArray(name)
            if array is None:
                fail("no cell array '%s' at t = %g" % (name, t))
            low, high = array.GetRange(-1) if array.GetNumberOfComponents() > 1 else array.GetRange()
            if not (math.isfinite(low) and math.isfinite(high)):
                fail("the cell array '%s' holds values that are not finite at t = %g" % (name, t))
    print("'%s': %d cells, %d output times, arrays %s: opened in ParaView" % (path, cells, times, ", ".join(arrays)))


if __name__ == "__main__":
    main(sys.argv[1:])
