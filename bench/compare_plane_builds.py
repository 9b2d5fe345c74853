#!/usr/bin/env python3
"""Bitwise comparison of the multi-domain program of two builds on every model the test suite and
the examples run through it.

For the time of the run, <build>/bin/KRv4_KORVMD_omp is replaced by a wrapper that runs every
call twice with the same arguments: first the reference program on a copy of the working folder
(beside it, so that paths relative to the folder reach the same files), then the build's own
program in the folder itself (so the tests check the build as always). Afterwards every file
that either run wrote is compared: HDF5 files with `h5diff -d 0` (no value may differ at all),
the standard output and all other files line by line without the lines that report wall-clock
times (elapsed times, progress). The build's program is restored at the
end, also when the run is interrupted.

Usage: compare_plane_builds.py <reference bin folder> <build folder> [ctest arguments...]
       (default ctest arguments: -L plane -R "example_(plane|river_into)" --parallel 4)
Prints one line per differing file and a summary; exits 1 when any file differs.
"""

import os
import shutil
import stat
import subprocess
import sys
import tempfile

WRAPPER = r'''#!/usr/bin/env python3
import filecmp, os, re, shutil, subprocess, sys
reference, real, report = %(reference)r, %(real)r, %(report)r
cwd = os.getcwd()
# Beside the folder, so that paths relative to it (a continued run's "..") reach the same files.
copy = "%%s.reference_%%d" %% (cwd, os.getpid())
shutil.copytree(cwd, copy, symlinks=True)
before = {p: os.stat(os.path.join(cwd, p)).st_mtime_ns for p in
          (os.path.relpath(os.path.join(d, f), cwd) for d, _, fs in os.walk(cwd) for f in fs)}
args = sys.argv[1:]
ref = subprocess.run([reference] + args, cwd=copy, capture_output=True)
own = subprocess.run([real] + args, capture_output=True)
clock = re.compile(rb"(?i)(run ?time|cpu.?time|wall|elapsed|seconds|time of the simulation|in [0-9.e+-]+ \[s\]|^progress:)")
def text(out):
    return [l for l in out.splitlines() if not clock.search(l)]
def same_text(a, b):
    with open(a, "rb") as x, open(b, "rb") as y:
        return text(x.read()) == text(y.read())
problems = []
if ref.returncode != own.returncode:
    problems.append("exit code %%d against %%d" %% (own.returncode, ref.returncode))
if text(ref.stdout) != text(own.stdout):
    problems.append("standard output")
for d, _, fs in os.walk(cwd):
    for f in fs:
        path = os.path.join(d, f)
        rel = os.path.relpath(path, cwd)
        if rel in before and os.stat(path).st_mtime_ns == before[rel]:
            continue
        other = os.path.join(copy, rel)
        if not os.path.exists(other):
            problems.append(rel + " (only the build wrote it)")
        elif f.endswith((".h5", ".cgns")):
            diff = subprocess.run(["h5diff", "-d", "0", other, path], capture_output=True)
            if diff.returncode != 0:
                problems.append(rel + ": " + diff.stdout.decode(errors="replace").strip().splitlines()[-1:][0]
                                if diff.stdout.strip() else rel + ": h5diff failed")
        elif not filecmp.cmp(other, path, shallow=False) and not same_text(other, path):
            problems.append(rel)
with open(report, "a") as r:
    r.write("%%s %%s\n" %% ("DIFF" if problems else "SAME", cwd + " " + " ".join(args)))
    for p in problems:
        r.write("    " + p + "\n")
shutil.rmtree(copy, ignore_errors=True)
# Only now: the caller's capture files of this run must not count as written by it.
sys.stdout.buffer.write(own.stdout)
sys.stderr.buffer.write(own.stderr)
sys.exit(own.returncode)
'''


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    reference = os.path.abspath(os.path.join(sys.argv[1], "KRv4_KORVMD_omp"))
    build = os.path.abspath(sys.argv[2])
    ctest = sys.argv[3:] or ["-L", "plane", "-R", "example_(plane|river_into)", "--parallel", "4"]
    program = os.path.join(build, "bin", "KRv4_KORVMD_omp")
    real = program + ".compared"
    if not os.access(reference, os.X_OK):
        sys.exit("compare_plane_builds.py: no reference program " + reference)
    if os.path.exists(real):
        sys.exit("compare_plane_builds.py: %s exists: an earlier comparison did not finish; move it back" % real)
    scratch = tempfile.mkdtemp(prefix="korv_compare_")
    report = os.path.join(scratch, "report.txt")
    os.rename(program, real)
    try:
        with open(program, "w") as f:
            f.write(WRAPPER % {"reference": reference, "real": real, "report": report})
        os.chmod(program, os.stat(program).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)
        # ctest -L and -R together select the union only with two runs.
        selections = [ctest] if "-R" not in ctest or "-L" not in ctest else [
            [a for i, a in enumerate(ctest) if not (a == "-R" or (i > 0 and ctest[i - 1] == "-R"))],
            [a for i, a in enumerate(ctest) if not (a == "-L" or (i > 0 and ctest[i - 1] == "-L"))]]
        for selection in selections:
            subprocess.run(["ctest", "--output-on-failure"] + selection, cwd=build)
    finally:
        os.replace(real, program)
    lines = open(report).read().splitlines() if os.path.exists(report) else []
    same = sum(1 for l in lines if l.startswith("SAME"))
    differing = [l for l in lines if not l.startswith("SAME")]
    print("\n".join(differing))
    print("compare_plane_builds.py: %d runs of KRv4_KORVMD_omp, %d equal, %d differ" %
          (same + sum(1 for l in lines if l.startswith("DIFF")), same, sum(1 for l in lines if l.startswith("DIFF"))))
    shutil.rmtree(scratch, ignore_errors=True)
    sys.exit(1 if differing else 0)


if __name__ == "__main__":
    main()
