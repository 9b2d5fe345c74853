#!/usr/bin/env python3
"""Tests of make_mesh.py: the meshes it writes are valid .2dm triangle meshes of the reach
asked for (counter-clockwise triangles covering length x width exactly, materials, bed
levels, node strings across the ends, a cut whose rims face each other) and bad arguments end
with a message, not a trace."""

import os
import subprocess
import sys
import tempfile
import unittest

MAKE_MESH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "make_mesh.py")


def make(folder, *arguments):
    path = os.path.join(folder, "mesh.2dm")
    done = subprocess.run([sys.executable, MAKE_MESH, path] + list(arguments), capture_output=True, text=True)
    return done, path


def read(path):
    nodes, elements, strings = {}, [], {}
    with open(path) as f:
        lines = f.read().splitlines()
    assert lines[0] == "MESH2D"
    for line in lines[1:]:
        tokens = line.split()
        if tokens[0] == "ND":
            nodes[int(tokens[1])] = tuple(float(v) for v in tokens[2:5])
        elif tokens[0] == "E3T":
            elements.append((int(tokens[1]), [int(n) for n in tokens[2:5]], int(tokens[5]), float(tokens[6])))
        elif tokens[0] == "NS":
            strings[tokens[-1]] = [int(n) for n in tokens[1:-1]]
    return nodes, elements, strings


def area(nodes, triangle):
    (xa, ya, _), (xb, yb, _), (xc, yc, _) = (nodes[n] for n in triangle)
    return 0.5 * ((xb - xa) * (yc - ya) - (xc - xa) * (yb - ya))


class MakeMesh(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="make_mesh_test_")
        self.addCleanup(folder.cleanup)
        self.folder = folder.name

    def test_channel_triangles_are_counter_clockwise_and_tile_the_channel(self):
        done, path = make(self.folder, "--nx", "40", "--ny", "3", "--length", "100", "--width", "1.5")
        self.assertEqual(done.returncode, 0, done.stderr)
        nodes, elements, strings = read(path)
        self.assertEqual(len(nodes), 41 * 4)
        self.assertEqual(len(elements), 2 * 40 * 3)
        self.assertEqual([e[0] for e in elements], list(range(1, 241)))
        areas = [area(nodes, e[1]) for e in elements]
        self.assertTrue(all(a > 0 for a in areas))
        self.assertAlmostEqual(sum(areas), 150.0, places=9)
        self.assertEqual({e[2] for e in elements}, {1})
        self.assertEqual(strings, {})

    def test_reach_has_sloping_bed_raised_floodplains_and_end_strings(self):
        done, path = make(self.folder, "--nx", "10", "--ny", "25", "--length", "2000", "--width", "100",
                          "--slope", "0.001", "--z0", "402", "--floodplain-width", "30", "--floodplain-height",
                          "1.5", "--floodplain-cross-slope", "0.02", "--strings")
        self.assertEqual(done.returncode, 0, done.stderr)
        nodes, elements, strings = read(path)
        for x, y, z in nodes.values():
            bed = 402 - 0.001 * x
            if 30 < y < 70:
                self.assertAlmostEqual(z, bed, places=9)
            else:
                self.assertAlmostEqual(z, bed + 1.5 + 0.02 * (30 - y if y < 50 else y - 70), places=9)
        for _, triangle, material, elevation in elements:
            zs = [nodes[n][2] for n in triangle]
            self.assertAlmostEqual(elevation, sum(zs) / 3, places=6)
            self.assertEqual(material, 1 if all(abs(z - (402 - 0.001 * nodes[n][0])) < 1e-9
                                                for n, z in zip(triangle, zs)) else 2)
        upstream, downstream = strings["upstream"], strings["downstream"]
        self.assertLess(upstream[-1], 0)
        self.assertLess(downstream[-1], 0)
        upstream = [abs(n) for n in upstream]
        downstream = [abs(n) for n in downstream]
        self.assertEqual([nodes[n][1] for n in upstream], [32.0 + 4 * k for k in range(10)])
        self.assertTrue(all(nodes[n][0] == 0.0 for n in upstream))
        self.assertEqual([nodes[n][1] for n in downstream], [4.0 * k for k in range(26)])
        self.assertTrue(all(nodes[n][0] == 2000.0 for n in downstream))

    def test_split_gives_the_far_part_materials_3_and_4(self):
        done, path = make(self.folder, "--nx", "8", "--ny", "4", "--length", "8", "--width", "4",
                          "--floodplain-width", "1", "--split-x", "4")
        self.assertEqual(done.returncode, 0, done.stderr)
        nodes, elements, _ = read(path)
        for _, triangle, material, _ in elements:
            beyond = sum(nodes[n][0] for n in triangle) / 3 > 4
            self.assertIn(material, (3, 4) if beyond else (1, 2))

    def test_cell_target_keeps_the_aspect_ratio(self):
        done, path = make(self.folder, "--cells", "20000", "--length", "2000", "--width", "100")
        self.assertEqual(done.returncode, 0, done.stderr)
        _, elements, _ = read(path)
        self.assertLess(abs(len(elements) - 20000), 200)
        dx, dy = (float(done.stdout.split(name + " = ")[1].split()[0]) for name in ("dx", "dy"))
        self.assertLess(abs(dx / dy - 1.0), 0.05)

    def test_a_cut_doubles_the_nodes_of_its_line_into_two_strings_that_face_each_other(self):
        done, path = make(self.folder, "--nx", "10", "--ny", "4", "--length", "100", "--width", "20",
                          "--floodplain-width", "5", "--slope", "0.01", "--cut", "42", "--cut-name", "weir",
                          "--strings")
        self.assertEqual(done.returncode, 0, done.stderr)
        nodes, elements, strings = read(path)
        self.assertEqual(len(nodes), 12 * 5)
        self.assertEqual(sorted(nodes), list(range(1, 61)))
        up, down = ([abs(n) for n in strings[name]] for name in ("weir_up", "weir_down"))
        # The line lies on the node column nearest to 42 m, across the whole width in +y; each
        # node of the upstream rim has its copy, at its place, on the downstream rim.
        self.assertEqual([nodes[n] for n in up], [nodes[n] for n in down])
        self.assertEqual([nodes[n][:2] for n in up], [(40.0, 5.0 * k) for k in range(5)])
        self.assertFalse(set(up) & set(down))
        self.assertLess(strings["weir_up"][-1], 0)
        self.assertLess(strings["weir_down"][-1], 0)
        # The cells on either side share no side: the upstream ones take the rim's nodes, the
        # downstream ones their copies.
        sides = {}
        for _, triangle, _, _ in elements:
            beyond = sum(nodes[n][0] for n in triangle) / 3 > 40
            self.assertFalse(set(triangle) & set(up if beyond else down))
            for k in range(3):
                sides.setdefault(frozenset((triangle[k], triangle[(k + 1) % 3])), set()).add(beyond)
        self.assertTrue(all(len(owners) == 1 for owners in sides.values()))
        self.assertTrue(all(area(nodes, e[1]) > 0 for e in elements))
        self.assertAlmostEqual(sum(area(nodes, e[1]) for e in elements), 2000.0, places=9)
        self.assertEqual(len({abs(n) for n in strings["downstream"]} & set(down)), 0)

    def test_bad_arguments_end_with_a_message(self):
        cases = [
            (["--nx", "0", "--ny", "2"], "must be a positive integer"),
            (["--nx", "2"], "give --nx and --ny, or --cells"),
            (["--cells", "100", "--nx", "2"], "give either --cells or --nx and --ny"),
            (["--nx", "2", "--ny", "2", "--width", "10", "--floodplain-width", "5"], "leave no channel"),
            (["--nx", "2", "--ny", "1", "--width", "10", "--floodplain-width", "4"], "too coarse"),
            (["--nx", "2", "--ny", "2", "--length", "-1"], "must be a positive number"),
            (["--nx", "4", "--ny", "2", "--length", "8", "--cut", "1"], "the cut needs cells on both sides"),
            (["--nx", "4", "--ny", "2", "--length", "8", "--cut", "7.5"], "the cut needs cells on both sides"),
            (["--nx", "4", "--ny", "2", "--cut", "50", "--cut-name", "a b"], "--cut-name must be one word"),
        ]
        for arguments, message in cases:
            done, _ = make(self.folder, *arguments)
            self.assertNotEqual(done.returncode, 0, arguments)
            self.assertIn(message, done.stderr, arguments)
            self.assertNotIn("Traceback", done.stderr, arguments)
        done = subprocess.run([sys.executable, MAKE_MESH, os.path.join(self.folder, "no", "such", "m.2dm"),
                               "--nx", "2", "--ny", "2"], capture_output=True, text=True)
        self.assertIn("cannot write", done.stderr)


if __name__ == "__main__":
    unittest.main()
