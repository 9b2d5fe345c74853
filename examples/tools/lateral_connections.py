#!/usr/bin/python3
"""Writes the connections file of a lateral coupling (COUPLING_LATERAL) between a river chain
and a 2D mesh whose rim along the river is the straight line y = --rim-y: every mesh edge on
that line goes to the cross section nearest to its midpoint, on the dyke --side (0 left, 1
right, seen downstream). The cross sections are given as name=x pairs (their place along x).

The file: one connection per line, the cross-section name, the side and the two node numbers
of the edge, then the edge's midpoint as a comment for the reader.

Usage: lateral_connections.py <mesh.2dm> <connections file> --sections CS00=0 CS01=50 ...
       [--rim-y 0] [--side 0]
"""

import argparse
import sys


def rim_nodes(mesh, rim_y):
    """(x, node number) of the mesh nodes on y = rim_y, along x."""
    nodes = []
    with open(mesh) as f:
        for line in f:
            fields = line.split()
            if fields and fields[0] == "ND" and abs(float(fields[3]) - rim_y) < 1e-6:
                nodes.append((float(fields[2]), int(fields[1])))
    return sorted(nodes)


def main():
    parser = argparse.ArgumentParser(description="Connections of a river along a straight mesh rim.")
    parser.add_argument("mesh")
    parser.add_argument("output")
    parser.add_argument("--sections", nargs="+", required=True, help="name=x pairs")
    parser.add_argument("--rim-y", type=float, default=0.0)
    parser.add_argument("--side", type=int, choices=(0, 1), default=0)
    args = parser.parse_args()
    sections = []
    for pair in args.sections:
        name, x = pair.split("=")
        sections.append((name, float(x)))
    nodes = rim_nodes(args.mesh, args.rim_y)
    if len(nodes) < 2:
        sys.exit("%s: the mesh '%s' has fewer than two nodes on y = %g" % (sys.argv[0], args.mesh, args.rim_y))
    with open(args.output, "w") as out:
        out.write("// cross section, dyke side (0 left, 1 right), the two nodes of a rim edge; its midpoint\n")
        for (x1, n1), (x2, n2) in zip(nodes, nodes[1:]):
            middle = 0.5 * (x1 + x2)
            name = min(sections, key=lambda s: abs(s[1] - middle))[0]
            out.write("%s %d %d %d   // x = %g m\n" % (name, args.side, n1, n2, middle))


if __name__ == "__main__":
    main()
