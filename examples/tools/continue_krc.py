#!/usr/bin/python3
"""Writes the KRC command file of a run that continues an earlier one from its results file.

Every INITIAL block of the 2D planes' HYDRAULICS, MORPHOLOGY, SUSPENDED_LOAD and VEGETATION
blocks becomes "type = continue" from the given results and restart file at the given time; a
VEGETATION INITIAL keeps its material indices as indexGrow. File names of the GEOMETRY and of
the series stay as they are: run the continued model in a folder that holds them too. The rest
of the file is copied line by line.

Usage: continue_krc.py <command file> <restart file> <restart time> <output command file>
"""

import re
import sys

CONTINUED = ("HYDRAULICS", "MORPHOLOGY", "SUSPENDED_LOAD", "VEGETATION")


def fail(message):
    sys.exit("%s: %s" % (sys.argv[0], message))


def opening(line):
    """The name of a block the line opens ("NAME {"), else None."""
    match = re.match(r"\s*([A-Za-z_0-9]+)\s*\{\s*(//.*)?$", line)
    return match.group(1) if match else None


def closing(line):
    return re.match(r"\s*\}\s*(//.*)?$", line) is not None


def continued_block(lines, parent, restart, time):
    """The body of a continued INITIAL block under parent, from the original body's lines."""
    indent = re.match(r"(\s*)", lines[0]).group(1) if lines else "   "
    body = [indent + "type = continue\n", indent + "file = %s\n" % restart,
            indent + "restart_solution_time = %s\n" % time]
    if parent == "VEGETATION":
        index = [re.match(r"\s*index\s*=\s*(\(.*\))", line) for line in lines]
        index = [m.group(1) for m in index if m]
        if not index:
            fail("the VEGETATION INITIAL block lists no 'index' to keep as 'indexGrow'")
        body.append(indent + "indexGrow = %s\n" % index[0])
    return body


def main():
    if len(sys.argv) != 5:
        fail("usage: continue_krc.py <command file> <restart file> <restart time> <output command file>")
    source, restart, time, target = sys.argv[1:]
    try:
        with open(source) as stream:
            lines = stream.readlines()
    except OSError as error:
        fail("cannot read '%s': %s" % (source, error))
    out, stack, k = [], [], 0
    while k < len(lines):
        line = lines[k]
        name = opening(line)
        if name == "INITIAL" and stack and stack[-1] in CONTINUED and "KORVPLANE_2D" in stack:
            out.append(line)
            body, depth, k = [], 1, k + 1
            while k < len(lines):
                if opening(lines[k]):
                    depth += 1
                elif closing(lines[k]):
                    depth -= 1
                    if depth == 0:
                        break
                body.append(lines[k])
                k += 1
            if k == len(lines):
                fail("'%s': an INITIAL block is not closed" % source)
            out.extend(continued_block(body, stack[-1], restart, time))
            out.append(lines[k])
        else:
            if name:
                stack.append(name)
            elif closing(line) and stack:
                stack.pop()
            out.append(line)
        k += 1
    with open(target, "w") as stream:
        stream.writelines(out)


if __name__ == "__main__":
    main()
