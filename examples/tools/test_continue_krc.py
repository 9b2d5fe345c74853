#!/usr/bin/env python3
"""Tests of continue_krc.py on the files it reads: a command file or a restart holding a byte
that is not UTF-8 is refused naming the file and its line, not with a trace; the same files in
UTF-8 are continued; a plane's MORPHOLOGY continues where its restart holds the bed; "latest"
takes the newest time every region's whole restarts hold, and a subsurface region continues from
the one of its two restarts that holds the time."""

import os
import struct
import subprocess
import sys
import tempfile
import unittest

CONTINUE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "continue_krc.py")

COMMAND = """DOMAIN {
   KORVCHAIN_1D {
      region_name = river
      GEOMETRY {
         file = river.krg
      }
      HYDRAULICS {
         INITIAL {
            type = dry
         }
      }
      MORPHOLOGY {
         INITIAL {
            type = soil
         }
      }
   }
}
"""

SEDIMENT = "CS000 a 1 1 0 0.9 0.1 1\nend\ntime 60\n"
TOPOGRAPHY = "// topology at 60 s\nKORVCHAIN_GEOMETRY {\n   // d\xc3\xa9blai\n}\n"


def continued_in(files, time):
    """The script run at the time on the files ({name: bytes}, the command file "model.krc") in a
    folder of their own: its end, the command file it wrote (None without one) and the folder's
    path (gone by then), as its messages name it."""
    with tempfile.TemporaryDirectory() as folder:
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as stream:
                stream.write(data)
        target = os.path.join(folder, "continued.krc")
        done = subprocess.run([sys.executable, CONTINUE, os.path.join(folder, "model.krc"), folder, time, target],
                              capture_output=True, text=True)
        written = None
        if os.path.exists(target):
            with open(target, encoding="utf-8") as stream:
                written = stream.read()
        return done, written, folder


class NonUtf8Bytes(unittest.TestCase):
    def continued(self, command=COMMAND, topography=TOPOGRAPHY):
        """Runs the script on the files as bytes (Latin-1 stands for a byte that is not UTF-8)."""
        files = {"model.krc": command, "river_sedrestart.dat": SEDIMENT, "river_topo_restart.krg": topography}
        return continued_in({name: text.encode("latin-1") if "\xe9" in text else text.encode("utf-8")
                             for name, text in files.items()}, "60")

    def test_utf8_files_are_continued(self):
        done, written, folder = self.continued()
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("file = %s/river_topo_restart.krg" % folder, written)
        self.assertIn("file = %s/river_sedrestart.dat" % folder, written)

    def test_a_byte_that_is_no_utf8_is_refused_naming_file_and_line(self):
        cases = [("topography restart", COMMAND, "// topology at 60 s\nKORVCHAIN_GEOMETRY {\n   // d\xe9blai\n}\n",
                  "river_topo_restart.krg", 3),
                 ("command file", COMMAND.replace("type = dry", "type = dry // tr\xe9s sec"), TOPOGRAPHY,
                  "model.krc", 9)]
        for label, command, topography, name, line in cases:
            with self.subTest(label):
                done, written, folder = self.continued(command, topography)
                self.assertNotEqual(done.returncode, 0)
                self.assertIsNone(written)
                self.assertNotIn("Traceback", done.stderr)
                self.assertIn("'%s', line %d: the byte 0xE9 is not UTF-8 text" % (os.path.join(folder, name), line),
                              done.stderr)


# A plane with bed load and plants beside the river of COMMAND.
OWN_OUTPUT = """DOMAIN {
   KORVPLANE_2D {
      region_name = reach
      HYDRAULICS {
         INITIAL {
            type = index_table
            index = ( 1 2 )
            h = ( 0.8 0 )
         }
      }
      MORPHOLOGY {
         BEDLOAD {
         }
         INITIAL {
            type = initial_mesh
         }
      }
      VEGETATION {
         INITIAL {
            type = index_table
            index = ( 2 )
            B = ( 0.05 )
         }
      }
   }
""" + COMMAND[len("DOMAIN {\n"):]


class ItsOwnOutput(unittest.TestCase):
    """A command file the script wrote continues again: continued at 120 s from the folder of a
    run that itself continued at 60 s, it reads as the first command file continued at 120 s."""

    def test_a_continued_command_file_continues_again(self):
        with tempfile.TemporaryDirectory() as root:
            folders = {name: os.path.join(root, name) for name in ("first", "second", "third")}
            for name, folder in folders.items():
                os.mkdir(folder)
            for name, time in (("first", 60), ("second", 120)):
                bed = {"river_sedrestart.dat": "CS000 a 1 1 0 0.9 0.1 1\nend\ntime %d\n" % time,
                       "river_topo_restart.krg": "// topology at %d s\nKORVCHAIN_GEOMETRY {\n}\n" % time}
                for file, text in bed.items():
                    with open(os.path.join(folders[name], file), "w") as stream:
                        stream.write(text)
            source = os.path.join(folders["first"], "model.krc")
            with open(source, "w") as stream:
                stream.write(OWN_OUTPUT)
            runs = [(source, "first", "60", os.path.join(folders["second"], "model.krc")),
                    (os.path.join(folders["second"], "model.krc"), "second", "120", os.path.join(folders["third"], "again.krc")),
                    (source, "second", "120", os.path.join(folders["third"], "direct.krc"))]
            for command, folder, time, target in runs:
                done = subprocess.run([sys.executable, CONTINUE, command, folders[folder], time, target],
                                      capture_output=True, text=True)
                self.assertEqual(done.returncode, 0, done.stderr)
            texts = []
            for name in ("again.krc", "direct.krc"):
                with open(os.path.join(folders["third"], name), encoding="utf-8") as stream:
                    texts.append(stream.read())
            self.assertEqual(texts[0], texts[1])
            self.assertIn("indexGrow = ( 2 )", texts[0])
            self.assertEqual(texts[0].count("type = continue"), 5, texts[0])
            self.assertIn("file = %s\n" % os.path.join(folders["second"], "river_topo_restart.krg"), texts[0])


PLANE = """DOMAIN {
   KORVPLANE_2D {
      region_name = reach
      MORPHOLOGY {
%s         INITIAL {
            type = initial_mesh
         }
      }
   }
}
"""

POLLUTANT = """         SUSPENDED_LOAD {
            PARAMETER {
               sediment_exchange = %s
            }
         }
"""


class PlaneMorphology(unittest.TestCase):
    def test_the_morphology_continues_where_the_restart_holds_the_bed(self):
        """The plane's restart holds its bed where a BEDLOAD or a suspended load exchanging with
        the bed moves it; a pollutant's suspended load, or none, leaves the INITIAL as it is."""
        cases = [("bed load", "         BEDLOAD {\n         }\n", True),
                 ("suspended load exchanging with the bed", POLLUTANT % "on", True),
                 ("a pollutant", POLLUTANT % "off", False),
                 ("neither", "", False)]
        for label, blocks, continued in cases:
            with self.subTest(label), tempfile.TemporaryDirectory() as folder:
                source = os.path.join(folder, "model.krc")
                with open(source, "w", encoding="utf-8") as stream:
                    stream.write(PLANE % blocks)
                target = os.path.join(folder, "continued.krc")
                done = subprocess.run([sys.executable, CONTINUE, source, folder, "60", target],
                                      capture_output=True, text=True)
                self.assertEqual(done.returncode, 0, done.stderr)
                with open(target, encoding="utf-8") as stream:
                    written = stream.read()
                self.assertEqual("type = continue" in written, continued, written)
                self.assertEqual("type = initial_mesh" in written, not continued, written)


CHAIN_AND_SOIL = """DOMAIN {
   KORVCHAIN_1D {
      region_name = river
      HYDRAULICS {
         INITIAL {
            type = dry
         }
      }
   }
   KORVSUB {
      region_name = soil
      INITIAL {
         type = theta
         value = 0.3
      }
   }
}
"""


def soil_restart(run_time):
    """The header of a subsurface restart of version 4 whose state belongs to the run's time."""
    return b"KVSUBRST" + struct.pack("<4I", 4, 2, 2, 2) + struct.pack("<2d", run_time - 0.45, run_time)


class LatestTime(unittest.TestCase):
    def continued(self, time, previous=True):
        """The script on a chain's restarts of 60 and 120 s and one of 180 s cut short, and a
        soil's restarts of 180 s and (previous) 120 s."""
        files = {"model.krc": CHAIN_AND_SOIL.encode(), "soil_restart.sim": soil_restart(180.0),
                 "river_restart_180.dat": b"#time: 180\nCS00 1 2 3\n"}
        for t in (60, 120):
            files["river_restart_%d.dat" % t] = b"#time: %d\nCS00 1 2 3\n#end\n" % t
        if previous:
            files["soil_restart_previous.sim"] = soil_restart(120.0)
        return continued_in(files, time)

    def test_latest_is_the_newest_time_every_region_holds_whole(self):
        done, written, folder = self.continued("latest")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("holds restarts of 120.0 s", done.stdout)
        self.assertIn("file = %s/river_restart_120.dat" % folder, written)
        self.assertIn("file = %s/soil_restart_previous.sim" % folder, written)

    def test_a_time_no_region_has_in_common_or_no_soil_restart_holds_is_refused_naming_what_they_hold(self):
        cases = [("latest", False, "hold no time in common: KORVCHAIN_1D 'river' [60.0, 120.0]; "
                                   "KORVSUB 'soil' [180.0]"),
                 ("60", True, "the restarts of the subsurface region 'soil' hold no state of 60 s: "
                              "%(folder)s/soil_restart.sim (180.0 s), %(folder)s/soil_restart_previous.sim (120.0 s)")]
        for time, previous, message in cases:
            with self.subTest(time):
                done, written, folder = self.continued(time, previous)
                self.assertNotEqual(done.returncode, 0)
                self.assertIsNone(written)
                self.assertIn(message % {"folder": folder}, done.stderr)


if __name__ == "__main__":
    unittest.main()
