#!/usr/bin/python3
"""Checks that a model's output and restart files reach the disk before they take their names,
and that names a user made links stay links with their targets written.

The model is a KRC command file (through KRv4_converter and KRv4_KORVMD_setup, continued by
continue_krc.py) or, with --json, a command file of the 2D model (KRv4_setup; its re-run starts
at the restart time), prepared as kill_in_place_and_continue.py prepares it. In the work folder:

- "whole": the setup and the run to --end, both traced (strace -f -y, every thread): every rename
  or link that gives a temporary ("<file>.<pid>.tmp", the setup's "<file>.partial") a name that is
  none must be preceded, on its thread, by a sync (fsync, fdatasync) of that temporary after its
  last change, and followed, on its thread, by an fsync of the folder before any other sync; every
  --links name must be among the names so taken.
- "linked": every --links name made a symbolic link, before the run, into the folder
  "linked_disk" beside it (to no file yet), run to --end: exit 0, each name still the link, its
  target equal to the whole run's file, and no other file in "linked_disk".
- "linked_continued": the same links, the run to --restart, then continued from its restarts of
  that time through the links, to --end: the same.
- "through_folder" / "through_folder_continued": the run to --end, and to --restart then
  continued, in a folder reached only through a link ("folder" -> "folder_disk"): a KRC model by
  the desktop program (KRv4_desktop -b, whose outputs go beside its command file), the 2D model
  with its results file named through the link (-o): every output of the whole run there and
  equal to it, nothing left beside them.

Outputs are compared as kill_in_place_and_continue.py compares them (text files but for the
lines of the run's duration and --skip-lines, HDF5 files dataset by dataset, others byte for
byte; --skip-files not compared).

Usage: renames_synced_and_links_kept.py <bin folder> <model folder> <work folder>
       (--command <krc file> | --json <command file>) --end <s> --restart <s> --links name ...
       [--inputs file ...] [--edit "old" "new" ...] [--skip-lines regex ...] [--skip-files glob ...]
"""

import collections
import os
import re
import shutil
import subprocess

import chain_outputs as co
import kill_and_continue as kc
import kill_in_place_and_continue as kip

SYNCS = ("fsync", "fdatasync")
CHANGES = ("write", "pwrite64", "ftruncate")
NAMINGS = ("rename", "renameat", "renameat2", "link", "linkat")
CALLS = ",".join(SYNCS + CHANGES + NAMINGS)
TEMPORARY = re.compile(r"(\.\d+\.tmp|\.partial)$")
DESKTOP_ENVIRONMENT = ("XDG_CONFIG_HOME", "XDG_CACHE_HOME")

# A call of a traced run: its thread, its name, the file it acts on (a descriptor's path, or the
# first name) and a rename's or link's second name, both absolute.
Call = collections.namedtuple("Call", "thread call path target")


def absolute(folder, path):
    return os.path.normpath(os.path.join(folder, path))


def traced(args, folder, command):
    """The calls of the command run in the folder under strace (it must end with exit 0)."""
    trace = os.path.join(os.path.dirname(folder), os.path.basename(folder) + "_trace.txt")
    kip.run(args, folder, kc.traced(command, "-y", "-o", trace, "-e", "trace=" + CALLS))
    calls = []
    real = os.path.realpath(folder)
    with open(trace, errors="replace") as stream:
        for thread, call, rest in kc.traced_calls_of(stream, CALLS.split(",")):
            if call in SYNCS + CHANGES:
                descriptor = re.match(r"\d+<([^<>]*)>", rest)
                if descriptor:
                    calls.append(Call(thread, call, descriptor.group(1), None))
                continue
            names = re.findall(r'"((?:[^"\\]|\\.)*)"', rest)
            if len(names) >= 2:
                calls.append(Call(thread, call, absolute(real, names[0]), absolute(real, names[1])))
    return calls


def check_synced_renames(calls, what):
    """Fails unless every temporary that takes a name is synced before and its folder after; the
    names taken."""
    by_thread = collections.defaultdict(list)
    for number, call in enumerate(calls):
        by_thread[call.thread].append(number)
    taken = set()
    for numbers in by_thread.values():
        for at, number in enumerate(numbers):
            call = calls[number]
            if call.call not in NAMINGS or not TEMPORARY.search(call.path) or TEMPORARY.search(call.target):
                continue
            name = os.path.basename(call.target)
            before = [calls[n] for n in numbers[:at] if calls[n].call in SYNCS]
            if not before or before[-1].path != call.path:
                co.fail("%s: '%s' takes the name '%s' without a sync of it before (the thread's last sync: %s)"
                        % (what, os.path.basename(call.path), name, before[-1].path if before else "none"))
            synced = max(n for n in numbers[:at] if calls[n].call in SYNCS and calls[n].path == call.path)
            if any(c.call in CHANGES and c.path == call.path for c in calls[synced + 1:number]):
                co.fail("%s: '%s' is written after its sync, before it takes the name '%s'"
                        % (what, os.path.basename(call.path), name))
            after = [calls[n] for n in numbers[at + 1:] if calls[n].call in SYNCS]
            folder = os.path.dirname(call.target)
            if not after or after[0].call != "fsync" or after[0].path != folder:
                co.fail("%s: the folder '%s' is not synced after '%s' took its name (the thread's next sync: %s)"
                        % (what, folder, name, after[0].path if after else "none"))
            taken.add(name)
    return taken


def matches(name, pattern):
    """Whether a file name is that of a --links entry ("river_restart_*.dat" a family)."""
    return re.fullmatch(re.escape(pattern).replace(r"\*", ".*"), name) is not None


def trace_whole(args, whole):
    """The setup and the run of the whole folder traced: their renames synced."""
    setup = [os.path.join(args.bin, "KRv4_setup"), args.json or "model.json"]
    taken = check_synced_renames(traced(args, whole, setup), "the setup")
    taken |= check_synced_renames(traced(args, whole, kip.worker(args, "simulation.json")), "the run")
    missing = [pattern for pattern in args.links if not any(matches(name, pattern) for name in taken)]
    if missing:
        co.fail("the run gave no temporary the names %s (it did: %s)" % (missing, sorted(taken)))
    print("every one of the %d names taken by a temporary in the setup and the run was synced before and its "
          "folder after" % len(taken))


def linked_names(args, whole):
    """The names of the whole run's outputs that --links names."""
    names = [name for name in kip.compared_files(args, whole) if any(matches(name, p) for p in args.links)]
    if not names:
        co.fail("the whole run wrote none of %s" % args.links)
    return names


def make_links(folder, disk, names):
    """Every name in the folder a link into the disk folder, to no file yet."""
    shutil.rmtree(disk, ignore_errors=True)
    os.makedirs(disk)
    for name in names:
        if os.path.lexists(os.path.join(folder, name)):
            os.remove(os.path.join(folder, name))
        os.symlink(os.path.join("..", os.path.basename(disk), name), os.path.join(folder, name))


def check_links(args, whole, folder, disk, names, what):
    """Fails unless the folder's outputs are the whole run's, the names still links into the disk
    folder, which holds their targets and nothing else."""
    for name in names:
        path = os.path.join(folder, name)
        if not os.path.islink(path) or os.path.realpath(path) != os.path.realpath(os.path.join(disk, name)):
            co.fail("%s: '%s' is no longer the link into '%s'" % (what, name, disk))
    held = sorted(os.listdir(disk))
    if held != sorted(names):
        co.fail("%s: the links' folder holds %s, not their targets %s" % (what, held, sorted(names)))
    found = kip.differences(args, whole, folder)
    if found:
        co.fail("%s: %s" % (what, "; ".join(found)))


def run_linked(args, whole, names):
    """The run and its continue through links to files."""
    for target, restart in (("linked", None), ("linked_continued", args.restart)):
        folder = os.path.join(args.work, target)
        disk = folder + "_disk"
        kip.prepare(args, folder, restart if restart is not None else args.end)
        make_links(folder, disk, names)
        kip.run(args, folder, kip.worker(args, "simulation.json"))
        if restart is not None:
            kip.prepare_continue(args, folder, restart)
            kip.run(args, folder, kip.worker(args, "continued.json"))
        check_links(args, whole, folder, disk, names, target)
        print("%s: exit 0, the %d links kept, their targets the whole run's files" % (target, len(names)))


def through_folder(args, folder, configuration):
    """The command of a run of the folder (the link) from the work folder."""
    if args.json:
        return [os.path.join(args.bin, "KRv4_KORVHPC_omp"), "-f", os.path.join(folder, configuration), "-r",
                os.path.join(folder, "setup.h5"), "-o", os.path.join(folder, "results.h5"), "-n", "1"]
    command = "model.krc" if configuration == "simulation.json" else "continued.krc"
    return [os.path.join(args.bin, "KRv4_desktop"), "-b", "-f", os.path.join(folder, command)]


def run_through_folder(args, whole):
    """The run and its continue in a folder reached through a link."""
    environment = {key: os.path.join(args.work, "desktop_settings") for key in DESKTOP_ENVIRONMENT}
    for target, restart in (("through_folder", None), ("through_folder_continued", args.restart)):
        link = os.path.join(args.work, target)
        disk = link + "_disk"
        kip.prepare(args, disk, restart if restart is not None else args.end)
        if os.path.lexists(link):
            os.remove(link)
        os.symlink(os.path.basename(disk), link)
        steps = [(None, "simulation.json")] + ([(restart, "continued.json")] if restart is not None else [])
        for continued_from, configuration in steps:
            if continued_from is not None:
                kip.prepare_continue(args, disk, continued_from)
            command = through_folder(args, target, configuration)
            done = subprocess.run(command, cwd=args.work, capture_output=True, text=True, timeout=kip.TIMEOUT,
                                  env=dict(os.environ, **environment))
            if done.returncode != 0:
                co.fail("%s: %s ended with %d:\n%s%s" % (target, " ".join(command), done.returncode,
                                                          done.stdout[-3000:], done.stderr[-3000:]))
        if not os.path.islink(link):
            co.fail("%s: the folder is no longer the link" % target)
        # Every output of the whole run is there as it wrote it (the desktop program writes its
        # log files and CGNS restarts besides; the multi-domain results file is the program's).
        expected = [name for name in kip.compared_files(args, whole) if args.json or name != "results.h5"]
        found = ["left behind: %s" % left for left in [kip.left_behind(disk)] if left]
        found += ["'%s' %s" % (name, "missing" if not os.path.isfile(os.path.join(disk, name)) else "differs")
                  for name in expected
                  if not os.path.isfile(os.path.join(disk, name)) or not kip.same_output(args, whole, disk, name)]
        if found:
            co.fail("%s: %s" % (target, "; ".join(found)))
        print("%s: exit 0, every output of the whole run written through the folder's link" % target)


def main():
    parser = kip.model_arguments("Temporaries synced around their renames; links kept.")
    parser.add_argument("--links", nargs="+", required=True)
    args = parser.parse_args()
    kip.read_model(args)
    args.namespace = []  # (the runs' temporaries need not be named alike)
    os.makedirs(args.work, exist_ok=True)

    whole = os.path.join(args.work, "whole")
    kip.prepare(args, whole, args.end)
    trace_whole(args, whole)
    names = linked_names(args, whole)
    run_linked(args, whole, names)
    run_through_folder(args, whole)


if __name__ == "__main__":
    main()
