# What both ParaView checks share: the expected file, the XDMF reader with its time check, and
# the report (one line per mismatch, then "checked" or "failed" and the exit code).
import json
import sys

from paraview.simple import XDMFReader


def open_checked(document, expectedFile, problems):
    """The expected JSON and the reader of the document; a time mismatch is a problem."""
    with open(expectedFile) as stream:
        expected = json.load(stream)
    reader = XDMFReader(FileNames=[document])
    reader.UpdatePipelineInformation()
    times = list(reader.TimestepValues)
    if times != expected["times"]:
        problems.append("times %s, expected %s" % (times, expected["times"]))
    return expected, reader


def report(problems):
    for problem in problems:
        print(problem)
    print("checked" if not problems else "failed")
    sys.exit(1 if problems else 0)
