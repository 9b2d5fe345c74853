# What both ParaView checks share: the expected file, the XDMF reader with its time check, the
# comparison of reals, and the report (one line per mismatch, then "checked" or "failed" and the
# exit code).
import json
import sys

from paraview.simple import XDMFReader


def close(a, b, tolerance):
    """a and b agree within the tolerance, relative to the larger of 1 and their sizes."""
    return abs(a - b) <= tolerance * max(1.0, abs(a), abs(b))


def open_checked(document, expectedFile, problems):
    """The expected JSON and the reader of the document; times that differ by more than the
    expected "tolerance" (0: none) are a problem."""
    with open(expectedFile) as stream:
        expected = json.load(stream)
    reader = XDMFReader(FileNames=[document])
    reader.UpdatePipelineInformation()
    times = list(reader.TimestepValues)
    tolerance = expected.get("tolerance", 0.0)
    if len(times) != len(expected["times"]) or not all(
            close(a, b, tolerance) for a, b in zip(times, expected["times"])):
        problems.append("times %s, expected %s" % (times, expected["times"]))
    return expected, reader


def report(problems):
    for problem in problems:
        print(problem)
    print("checked" if not problems else "failed")
    sys.exit(1 if problems else 0)
