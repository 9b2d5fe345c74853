#!/usr/bin/python3
"""Runs a KRC model on a disk that fills up and continues it from the last restart its regions
have in common: each run must end with exit 1 and an error naming the file the disk did not
take, leave whole restarts, and its continued run must end with the state of the uninterrupted
run.

The full disk is a file-size limit (RLIMIT_FSIZE of --limits KiB, SIGXFSZ ignored: a write beyond
the limit fails as on a full disk) on the simulation. In the work folder: "whole" holds the
uninterrupted run, per limit L "full_<L>" the run under the limit and "continued_<L>" its continue
(continue_krc.py). The file a run names must have reached the limit (a text output of records
cut there, one written in one go not at its name at all, its temporary gone; a restart is
written whole or not at all and not named so). Every restart it left must be whole, a
chain's bed restarts of the times they say. A run that failed before its regions had a restart of
one time in common (its first file, written before the first restart, reached the limit) is not
continued. What is compared at the end is what kill_and_continue.py compares, within --bound.
--edit replaces a text of the command file in every run (a model whose first files are smaller
than its later ones, so that the disk fills during the run).

Usage: full_disk_and_continue.py <bin folder> <model folder> <work folder> --command <krc file>
       --chain river [--chain ...] --limits 8 130 [--edit "old" "new" ...] [--end 14400]
       [--bound 0]
"""

import argparse
import glob
import os
import re
import resource
import signal
import subprocess

import chain_outputs as co
import kill_and_continue as kc


def limited(kib):
    """What the child sets before it runs: the file-size limit, and a write beyond it failing
    instead of ending the process."""
    def apply():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (kib * 1024, kib * 1024))
    return apply


def run_on_full_disk(args, folder, kib):
    """Runs the folder's simulation under the limit; the file its error names (in the folder)
    and whether it named it as a text output cut short."""
    done = subprocess.run(kc.simulation(args), cwd=folder, capture_output=True, text=True,
                          timeout=kc.TIMEOUT, preexec_fn=limited(kib))
    said = re.sub(r"\n   ", " ", done.stderr)
    if done.returncode != 1:
        co.fail("the run in '%s' under %d KiB ended with %d, not 1:\n%s" % (folder, kib, done.returncode, said[-3000:]))
    named = re.search(r"[Ff]ile '([^']+)' could not be written( completely)?", said)
    if not named:
        co.fail("the run in '%s' under %d KiB names no file it could not write:\n%s" % (folder, kib, said[-3000:]))
    return os.path.normpath(os.path.join(folder, named.group(1))), named.group(2) is not None


def main():
    parser = argparse.ArgumentParser(description="A run on a disk that fills up ends with an error and continues.")
    parser.add_argument("bin")
    parser.add_argument("model")
    parser.add_argument("work")
    parser.add_argument("--command", required=True)
    parser.add_argument("--chain", action="append", default=[], required=True)
    parser.add_argument("--limits", type=int, nargs="+", required=True)
    parser.add_argument("--edit", nargs=2, action="append", default=[])
    parser.add_argument("--end", type=float, default=14400.0)
    parser.add_argument("--bound", type=float, default=0.0)
    args = parser.parse_args()
    args.plane, args.subsurface, args.inputs, args.peer, args.port_file = [], [], [], "", "port.txt"
    with open(os.path.join(args.model, args.command)) as stream:
        command = kc.edited(kc.command_ending_at(stream.read(), args.end), args.edit, args.command)

    whole = os.path.join(args.work, "whole")
    kc.prepare(args, whole, command)
    kc.run(args.bin, whole, "KRv4_simulation", "simulation.json", "setup.h5", "-n", "1")
    expected = kc.end_state(args, whole)

    for kib in args.limits:
        full = os.path.join(args.work, "full_%d" % kib)
        kc.prepare(args, full, command)
        path, cut = run_on_full_disk(args, full, kib)
        if os.path.dirname(path) != os.path.normpath(full):
            co.fail("the run under %d KiB names '%s', no file of its folder" % (kib, path))
        # A file of records is cut at the limit; one written in one go (the tables) never takes
        # its name cut short, and the temporary it was written to goes.
        if cut and os.path.exists(path) and os.path.getsize(path) != kib * 1024:
            co.fail("the run under %d KiB names '%s', which holds %d bytes" % (kib, path, os.path.getsize(path)))
        if glob.glob(path + ".*.tmp"):
            co.fail("the run under %d KiB left %s beside '%s'" % (kib, glob.glob(path + ".*.tmp"), path))
        restart = kc.last_common_restart(args, full)
        if restart is None:
            if any(kc.chain_restarts(full, chain) for chain in args.chain):
                co.fail("the run under %d KiB left restarts, but none of all regions at one time" % kib)
            print("under %d KiB: exit 1 naming '%s' before the first restart" % (kib, os.path.basename(path)))
            continue
        kc.continue_and_compare(args, command, expected, "full_%d" % kib, "continued_%d" % kib, restart,
                                "under %d KiB: exit 1 naming '%s'" % (kib, os.path.basename(path)),
                                ran="under %d KiB" % kib)


if __name__ == "__main__":
    main()
