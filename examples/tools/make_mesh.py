#!/usr/bin/env python3
"""Writes a .2dm triangle mesh of a straight channel or river reach, at any size.

The reach runs along x from 0 to --length and across y from 0 to --width. It is cut into
nx x ny rectangles, each split into two counter-clockwise triangles (the diagonals alternate
like a chessboard, so the mesh has no preferred direction). The bed falls along x with
--slope from --z0 at x = 0. Optional floodplain strips of --floodplain-width on both banks
lie --floodplain-height above the channel bed at the bank and rise with
--floodplain-cross-slope towards the outer edge (so that they drain into the channel); the bank
between channel and floodplain is one row of cells wide. Channel cells get material 1, floodplain and bank cells material 2; with
--split-x X, cells whose centroid lies beyond x = X get 3 (channel) and 4 (floodplain), so
that a command file can give the two parts different initial states or roughness.

Node strings (optional, --strings): "upstream" across the channel bed at x = 0 (the whole
width when there is no floodplain), where an inflow enters, and "downstream" across the whole
width at x = length, both walking in +y, so that with "upstream_direction": "left" the upstream
side is -x. A node string of the setup program holds at most 200 edges, so boundaries need
ny <= 200.

A cut (--cut X) for a weir or gate line across the valley: the mesh is cut along the node
column nearest to x = X (at least one column of cells on either side), whose nodes are doubled,
so that the cells upstream and the cells downstream of the line share no side. The two rims of
the cut are the node strings "<name>_up" (the upstream cells' nodes) and "<name>_down" (their
copies), both across the whole width in +y with the same nodes in the same order, as a plane's
INNER_BOUNDARY takes them (string_name1 = <name>_up, string_name2 = <name>_down); the name is
--cut-name (cut).

Nodes are numbered cross section by cross section along x (the copies of a cut's nodes right
after their originals), so that neighbouring cells lie close together in memory whatever the
size.

Examples:
  make_mesh.py --nx 400 --ny 4 --length 100 --width 1 channel.2dm
  make_mesh.py --nx 400 --ny 4 --length 100 --width 1 --split-x 50 dam.2dm
  make_mesh.py --cells 1000000 --length 2000 --width 100 big.2dm
  make_mesh.py --nx 120 --ny 30 --length 3000 --width 150 --slope 0.001 \\
      --floodplain-width 50 --floodplain-height 1.5 --strings reach.2dm
  make_mesh.py --nx 40 --ny 5 --length 200 --width 10 --cut 100 --cut-name weir --strings weir.2dm
"""

import argparse
import math
import sys


def positive_int(text):
    value = int(text)
    if value < 1:
        raise argparse.ArgumentTypeError("must be a positive integer, got %s" % text)
    return value


def positive_float(text):
    value = float(text)
    if not value > 0.0:
        raise argparse.ArgumentTypeError("must be a positive number, got %s" % text)
    return value


def parse_arguments(argv):
    parser = argparse.ArgumentParser(
        description=__doc__.split("\n\n")[0],
        formatter_class=argparse.RawDescriptionHelpFormatter,
        epilog="\n\n".join(__doc__.split("\n\n")[1:]))
    parser.add_argument("output", help="path of the .2dm file to write")
    parser.add_argument("--nx", type=positive_int, help="rectangles along the reach")
    parser.add_argument("--ny", type=positive_int, help="rectangles across the reach")
    parser.add_argument("--cells", type=positive_int,
                        help="about this many triangles; nx and ny follow from the aspect ratio")
    parser.add_argument("--length", type=positive_float, default=100.0, help="reach length [m] (100)")
    parser.add_argument("--width", type=positive_float, default=10.0,
                        help="total width including floodplains [m] (10)")
    parser.add_argument("--slope", type=float, default=0.0, help="bed slope along x [m/m] (0)")
    parser.add_argument("--z0", type=float, default=0.0, help="channel bed elevation at x = 0 [m] (0)")
    parser.add_argument("--floodplain-width", type=float, default=0.0,
                        help="width of the floodplain strip on each bank [m] (0: none)")
    parser.add_argument("--floodplain-height", type=float, default=1.0,
                        help="floodplain level above the channel bed [m] (1)")
    parser.add_argument("--floodplain-cross-slope", type=float, default=0.0,
                        help="rise of the floodplain from the bank to its outer edge [m/m] (0)")
    parser.add_argument("--split-x", type=float,
                        help="cells beyond this x get materials 3 and 4 instead of 1 and 2")
    parser.add_argument("--strings", action="store_true",
                        help="write the node strings 'upstream' and 'downstream'")
    parser.add_argument("--cut", type=float,
                        help="cut the mesh across the valley at the node column nearest to this x [m], "
                             "its rims the node strings '<cut name>_up' and '<cut name>_down'")
    parser.add_argument("--cut-name", default="cut", help="the name of the cut's node strings (cut)")
    arguments = parser.parse_args(argv)

    if arguments.cells is not None:
        if arguments.nx is not None or arguments.ny is not None:
            parser.error("give either --cells or --nx and --ny")
        squares = arguments.cells / 2.0
        arguments.ny = max(1, round(math.sqrt(squares * arguments.width / arguments.length)))
        arguments.nx = max(1, round(squares / arguments.ny))
    elif arguments.nx is None or arguments.ny is None:
        parser.error("give --nx and --ny, or --cells")
    if arguments.floodplain_width < 0.0:
        parser.error("--floodplain-width must not be negative")
    if 2.0 * arguments.floodplain_width >= arguments.width:
        parser.error("the two floodplain strips (2 x %g m) leave no channel in a width of %g m"
                     % (arguments.floodplain_width, arguments.width))
    arguments.cut_column = None
    if arguments.cut is not None:
        column = round(arguments.cut / (arguments.length / arguments.nx))
        if not 1 <= column <= arguments.nx - 1:
            parser.error("--cut %g lies outside the reach's inner node columns (x = %g to %g m every %g m): the cut "
                         "needs cells on both sides" % (arguments.cut, arguments.length / arguments.nx,
                                                       arguments.length - arguments.length / arguments.nx,
                                                       arguments.length / arguments.nx))
        if not arguments.cut_name.strip() or len(arguments.cut_name.split()) != 1:
            parser.error("--cut-name must be one word, got '%s'" % arguments.cut_name)
        arguments.cut_column = column
    return arguments


def cross_section(arguments):
    """Offsets y_j of the ny + 1 node rows and the bed height above the channel bed at each."""
    ny, width, plain = arguments.ny, arguments.width, arguments.floodplain_width
    dy = width / ny
    ys = [j * dy for j in range(ny + 1)]
    heights = [0.0] * (ny + 1)
    if plain > 0.0:
        # Node rows on or beyond the floodplain edge are raised; the row of cells between the
        # last raised and the first channel row is the bank.
        rise = arguments.floodplain_cross_slope
        for j, y in enumerate(ys):
            if y <= plain + 1e-9 * width:
                heights[j] = arguments.floodplain_height + rise * (plain - y)
            elif y >= width - plain - 1e-9 * width:
                heights[j] = arguments.floodplain_height + rise * (y - (width - plain))
        if all(h > 0.0 for h in heights):
            sys.exit("make_mesh.py: ny = %d is too coarse to resolve the channel between the floodplains"
                     % ny)
    return ys, heights


def write_mesh(arguments, out):
    nx, ny = arguments.nx, arguments.ny
    dx = arguments.length / nx
    ys, heights = cross_section(arguments)
    cut = arguments.cut_column

    def node(i, j, copy=False):
        """1-based number of the node of column i and row j, cross section by cross section; the
        copy of a cut's node follows its column."""
        shift = 1 if cut is not None and (i > cut or (i == cut and copy)) else 0
        return (i + shift) * (ny + 1) + j + 1

    out.write("MESH2D\n")
    out.write("NUM_MATERIALS_PER_ELEM 2\n")
    columns = [(i, False) for i in range(nx + 1)] + ([(cut, True)] if cut is not None else [])
    x, z = {}, {}
    for i, copy in columns:
        bed = arguments.z0 - arguments.slope * i * dx
        for j in range(ny + 1):
            x[node(i, j, copy)] = i * dx
            z[node(i, j, copy)] = bed + heights[j]

    def centroid_x(triangle):
        return sum(x[n] for n in triangle) / 3.0

    element = 0
    for i in range(nx):
        copy = cut is not None and i == cut  # the cells downstream of a cut take the copies of its nodes
        for j in range(ny):
            a, b, c, d = node(i, j, copy), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1, copy)
            raised = heights[j] > 0.0 or heights[j + 1] > 0.0
            if (i + j) % 2 == 0:
                triangles = ((a, b, c), (a, c, d))
            else:
                triangles = ((a, b, d), (b, c, d))
            for t in triangles:
                material = 2 if raised else 1
                if arguments.split_x is not None and centroid_x(t) > arguments.split_x:
                    material += 2
                element += 1
                elevation = sum(z[n] for n in t) / 3.0
                out.write("E3T %d %d %d %d %d %.10g\n" % (element, t[0], t[1], t[2], material, elevation))

    for number in sorted(x):
        out.write("ND %d %.10g %.10g %.10g\n" % (number, x[number], ys[(number - 1) % (ny + 1)], z[number]))

    strings = []
    if arguments.strings:
        channel = [j for j in range(ny + 1) if heights[j] == 0.0]
        strings += [("upstream", [node(0, j) for j in channel]), ("downstream", [node(nx, j) for j in range(ny + 1)])]
    if cut is not None:
        strings += [("%s_%s" % (arguments.cut_name, side), [node(cut, j, copy) for j in range(ny + 1)])
                    for side, copy in (("up", False), ("down", True))]
    for name, numbers in strings:
        numbers[-1] = -numbers[-1]
        out.write("NS %s %s\n" % (" ".join(str(n) for n in numbers), name))
    return element, len(x)


def main(argv):
    arguments = parse_arguments(argv)
    try:
        with open(arguments.output, "w") as out:
            cells, nodes = write_mesh(arguments, out)
    except OSError as error:
        sys.exit("make_mesh.py: cannot write %s: %s" % (arguments.output, error.strerror))
    print("make_mesh.py: %s: %d triangles, %d nodes (nx = %d, ny = %d, dx = %g m, dy = %g m)"
          % (arguments.output, cells, nodes, arguments.nx, arguments.ny,
             arguments.length / arguments.nx, arguments.width / arguments.ny))


if __name__ == "__main__":
    main(sys.argv[1:])
