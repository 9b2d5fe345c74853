#!/usr/bin/python3
"""Checks that two results files of the same model hold the same results to round-off.

Every result dataset ("/RESULTS/<name>/<index>") of the first file must exist in the second
with the same shape and time, and |a - b| <= tolerance * max(1, |a|) elementwise (default
tolerance 1e-12: runs that differ only in the number of threads must agree to round-off).

Usage: compare_results.py a.h5 b.h5 [--tolerance 1e-12]
"""

import argparse

import korv_results as kr
from korv_results import np


def main():
    parser = argparse.ArgumentParser(description="Two results files agree to round-off.")
    parser.add_argument("first")
    parser.add_argument("second")
    parser.add_argument("--tolerance", type=float, default=1e-12)
    args = parser.parse_args()
    a, b = kr.open_file(args.first), kr.open_file(args.second)
    if "RESULTS" not in a:
        kr.fail("'%s' holds no results" % args.first)

    compared, worst = 0, 0.0
    def visit(path, item):
        nonlocal compared, worst
        if not hasattr(item, "shape"):
            return
        full = "RESULTS/" + path
        if full not in b:
            kr.fail("'%s' lacks the result '%s'" % (args.second, full))
        other = b[full]
        if item.shape != other.shape:
            kr.fail("'%s': shape %s against %s" % (full, item.shape, other.shape))
        if item.attrs.get("t") != other.attrs.get("t"):
            kr.fail("'%s': time %s against %s" % (full, item.attrs.get("t"), other.attrs.get("t")))
        x, y = item[()].astype(float), other[()].astype(float)
        difference = float(np.max(np.abs(x - y) / np.maximum(1.0, np.abs(x)), initial=0.0))
        worst = max(worst, difference)
        if not difference <= args.tolerance:
            kr.fail("'%s' differs by %.3e (relative), more than %.1e" % (full, difference, args.tolerance))
        compared += 1
    a["RESULTS"].visititems(visit)
    if compared == 0:
        kr.fail("'%s' holds no result datasets" % args.first)
    print("%d result datasets agree; largest relative difference %.3e <= %.1e" % (compared, worst, args.tolerance))


if __name__ == "__main__":
    main()
