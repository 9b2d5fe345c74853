#!/usr/bin/python3
"""Kills a run continued in the folder of its restart (a continue in place) at every change it
makes to its output files, then runs the same continue once more: every output file of the
folder must end equal to the uninterrupted run's, and no temporary may be left.

The model is a KRC command file (through KRv4_converter and KRv4_KORVMD_setup, the regions
continued by continue_krc.py) or, with --json, a command file of the 2D model (KRv4_setup; its
re-run starts at the restart time). Every run is its worker program on one thread
(KRv4_KORVMD_omp or KRv4_KORVHPC_omp), in a PID namespace of its own (unshare), so that the
temporaries it writes beside its files ("<file>.<pid>.tmp") have the same names in every run.

In the work folder: "whole" holds the uninterrupted run to --end; "first" the first part, the
run stopped at --restart (or, with --from-whole, a copy of "whole"), with the continued model
beside it; "traced" the continue in place, traced once (strace) for the calls that change the
folder (write, pwrite64, ftruncate, rename, link, unlink and their "at" forms) and the files they
act on, each file with its temporaries and journal; "killed" per kill a copy of "first" in which
the continue was killed (strace's SIGKILL on entering the k-th call of one kind on that file,
counted over all threads: strace counts each kind of call apart and per thread, so the kill asks
for the number of the call on its own thread, and a call that an earlier one of another thread
would meet under that number is no kill) and then continued once more, from the
restarts of --restart that it left (continue_krc.py again: a moving bed's may be the previous
ones now) or, with --newest, from the last restart of all regions (--chain, --plane,
--subsurface) it holds. Every call of every file is a kill up to --every per kind, and --later
seeded ones after (--seed); with --until <file>[:n] only the calls before the n-th (first) that
gives that file its name (a file that keeps one state, whose later state belongs to no restart
time of the others); with --restart-records (and --chain) the writes of the records of the
continue's restart times into the chains' files (kill_and_continue.restart_record_writes: each
restart time's records reach their files before its restarts take their names). A kill whose
call the killed run never reached (its threads met otherwise) is none. --part K N takes the K-th
of every N kills (a long table run as N tests).

A model with an external region runs beside its program (--peer, a command started in the run's
folder before every run, whose "{port}" the harness replaces by a free port it picked, as it does
the "port = <n>" lines of the command file; it writes --port-file once it listens): every run is
one of the same runfile, so the program listens on that port each time.

Compared with the uninterrupted run: the set of files (but the inputs, the command and model
files and the hidden ones), the text files byte for byte but for the lines of the run's
duration and --skip-lines, the HDF5 files dataset by dataset with their attributes (but what
records the configurations the runs were started with), other files byte for byte; --skip-files
are not compared.

Usage: kill_in_place_and_continue.py <bin folder> <model folder> <work folder>
       (--command <krc file> | --json <command file>) --end <s> --restart <s> [--from-whole]
       [--inputs file ...] [--edit "old" "new" ...] [--every 1000] [--later 0] [--seed 5]
       [--until <file>[:n] | --restart-records] [--newest] [--chain river ...] [--skip-lines regex ...]
       [--skip-files glob ...] [--part K N] [--peer "<command with {port}>" --port-file port.txt]
"""

import argparse
import collections
import filecmp
import fnmatch
import glob
import json
import os
import random
import re
import shutil
import socket
import subprocess
import sys

import chain_outputs as co
import kill_and_continue as kc

TIMEOUT = 600  # seconds for one program
CALLS = "write,pwrite64,ftruncate,rename,renameat,renameat2,link,linkat,unlink,unlinkat"
# Lines that tell how long a run took.
DURATION = re.compile(rb"Run Time of the simulation")
# What records the configuration a run was started with.
CONFIGURATION = (".config",)


def namespace():
    """The command that runs a program in a PID namespace of its own: as this user may."""
    for prefix in (["unshare", "--pid", "--fork"], ["unshare", "--user", "--map-root-user", "--pid", "--fork"]):
        if subprocess.run(prefix + ["true"], capture_output=True).returncode == 0:
            return prefix
    co.fail("no PID namespace can be made here (unshare --pid --fork), which the kills need")


def worker(args, configuration):
    """The worker's command line on the folder's runfile."""
    program = "KRv4_KORVHPC_omp" if args.json else "KRv4_KORVMD_omp"
    return [os.path.join(args.bin, program), "-f", configuration, "-r", "setup.h5", "-n", "1"]


def run(args, folder, command, expect=0):
    """Runs the command in the folder (in its namespace, beside the model's external program);
    its exit code, which must be `expect` unless None."""
    peer = kc.start_peer(args, folder)
    try:
        done = subprocess.run(args.namespace + command, cwd=folder, capture_output=True, text=True,
                              timeout=TIMEOUT, env=kc.traced_environment())
    except subprocess.TimeoutExpired:
        co.fail("%s in '%s' did not end within %d s" % (command[0], folder, TIMEOUT))
    finally:
        # (A run killed before it connected leaves its program waiting: not for long.)
        kc.stop_peer(peer, patience=30)
    if expect is not None and done.returncode != expect:
        co.fail("%s in '%s' ended with %d:\n%s%s" % (" ".join(command), folder, done.returncode, done.stdout[-3000:],
                                                      done.stderr[-3000:]))
    return done.returncode


def with_times(args, text, end, start=None):
    """The model's command text ending at `end` (and, for the 2D model, starting at `start`)."""
    if not args.json:
        return kc.command_ending_at(text, end)
    simulation = json.loads(text)
    simulation.setdefault("SIMULATION", {}).setdefault("TIME", {})["end"] = end
    if start is not None:
        simulation["SIMULATION"]["TIME"]["start"] = start
    return json.dumps(simulation, indent=2)


def prepare(args, folder, end):
    """A folder with the model's inputs and its runfile, the run to end at `end`."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for pattern in ["*.krg", "*.2dm", "simulation.json", args.json or args.command] + args.inputs:
        for path in glob.glob(os.path.join(args.model, pattern)):
            shutil.copy(path, folder)
    if args.json:
        kc.run(args.bin, folder, "KRv4_setup", args.json)
        with open(os.path.join(folder, "simulation.json"), "w") as stream:
            stream.write(with_times(args, args.simulation, end))
        return
    with open(os.path.join(folder, "model.krc"), "w") as stream:
        stream.write(with_times(args, args.command_text, end))
    kc.run(args.bin, folder, "KRv4_converter", "model.krc", "-o", "model.json")
    kc.run(args.bin, folder, "KRv4_setup", "model.json")


def prepare_continue(args, folder, restart):
    """The model continued in the folder from its restarts of that time: "continued.json" (its
    simulation configuration), and for a KRC model its runfile as "setup.h5" (the first part's
    goes)."""
    if args.json:
        with open(os.path.join(folder, "continued.json"), "w") as stream:
            stream.write(with_times(args, args.simulation, args.end, restart))
        return
    tools = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(folder, "model.krc"), "w") as stream:
        stream.write(with_times(args, args.command_text, args.end))
    subprocess.run([sys.executable, os.path.join(tools, "continue_krc.py"), "model.krc", ".", repr(float(restart)),
                    "continued.krc"], cwd=folder, check=True)
    kc.run(args.bin, folder, "KRv4_converter", "continued.krc", "-o", "continued_model.json")
    kc.run(args.bin, folder, "KRv4_setup", "continued_model.json")
    shutil.copy(os.path.join(folder, "simulation.json"), os.path.join(folder, "continued.json"))


def own_name(path, folder, pid):
    """The output file a path of the folder belongs to (a temporary of the process, a journal or
    the third name of an exchange its own file's), or None for one outside the folder."""
    folder = os.path.realpath(folder)
    path = os.path.normpath(os.path.join(folder, path))
    if os.path.dirname(path) != folder:
        return None
    name = re.sub(r"(\.previous)?\.%s\.tmp$" % pid, "", os.path.basename(path))
    return re.sub(r"\.journal$", "", name)


# A call, the output file it belongs to, the path it acts on (its file name), that path as the
# program named it (which strace's path filter compares as text), the thread that made it and,
# of a write, the start of its text as strace shows it.
Call = collections.namedtuple("Call", "call name path named thread text")


def traced_calls(args, folder):
    """The calls of the continue that change the folder's files, in order, of all its threads
    (Call: the output file a call belongs to, the path it acts on, a rename's first)."""
    trace = os.path.join(os.path.dirname(folder), "trace.txt")
    run(args, folder, kc.traced(worker(args, "continued.json"), "-y", "-o", trace, "-e", "trace=" + CALLS))
    calls = []
    with open(trace, errors="replace") as stream:
        lines = stream.readlines()
    # The worker's process number in its namespace, the same in every run of it: its temporaries'.
    pid = lines[0].split()[0] if lines else "0"
    for thread, call, arguments in kc.traced_calls_of(lines, CALLS.split(",")):
        # A write's file is its descriptor's (strace -y); a rename's, a link's or an unlink's
        # its first name (after the folder's descriptor of the calls ending in "at").
        if call in ("write", "pwrite64", "ftruncate"):
            path = re.match(r"\d+<(/[^<>]*)>", arguments)  # (not a pipe's)
        else:
            path = re.search(r'"([^"]*)"', arguments)
        name = own_name(path.group(1), folder, pid) if path else None
        text = kc.WRITTEN_TEXT.match(arguments) if call == "write" else None
        if name and not name.startswith("."):
            calls.append(Call(call, name, os.path.basename(path.group(1)), path.group(1), thread,
                              text.group(2) if text else ""))
    return calls


def kills(args, calls):
    """[(file, call, k, number, the names of its paths)]: the kills at the k-th call of each kind
    on each file, counted over all threads (strace counts each kind of call apart, per thread:
    number is the count of the call's own thread that meets it, kc.thread_number; a call that no
    such number meets is left out); with --restart-records the writes of the records of the
    continue's restart times (kc.restart_record_writes)."""
    limit = len(calls)
    if args.until:
        name, _, nth = args.until.partition(":")
        taken = [i for i, c in enumerate(calls) if c.name == name and c.call.startswith("rename") and c.path != c.name]
        limit = taken[int(nth or 1) - 1] if len(taken) >= int(nth or 1) else limit
    counts = collections.Counter((c.name, c.call) for c in calls[:limit])
    threads = {key: [c.thread for c in calls if (c.name, c.call) == key] for key in counts}
    wanted = {}
    if args.restart_records:
        writes = {}
        for c in calls[:limit]:
            if c.call == "write":
                writes.setdefault(c.name, []).append((c.thread, c.text))
        for name, k in kc.restart_record_writes(writes, args.chain, args.restart):
            wanted.setdefault((name, "write"), []).append(k)
    rng = random.Random(args.seed)
    chosen = []
    for name, call in sorted(counts):
        paths = sorted({name, name + ".journal"} | {c.path for c in calls if c.name == name} |
                       {c.named for c in calls if c.name == name and not c.named.startswith("/")})
        if args.restart_records:
            numbers = wanted.get((name, call), [])
        else:
            numbers = list(range(1, counts[name, call] + 1))
            numbers = numbers[:args.every] + sorted(rng.sample(numbers[args.every:], min(args.later, len(numbers[args.every:]))))
        for k in numbers:
            number = kc.thread_number(threads[name, call], k)
            if number is not None:
                chosen.append((name, call, k, number, paths))
    return chosen


def compared_files(args, folder):
    """The names of the outputs of a folder."""
    inputs = {os.path.basename(path) for pattern in ["*.krg", "*.2dm", args.json or args.command] + args.inputs
              for path in glob.glob(os.path.join(args.model, pattern))}
    inputs |= {"model.krc", "model.json", "continued.krc", "continued_model.json", "continued.json", "setup.h5",
               "simulation.json"}
    return sorted(name for name in os.listdir(folder)
                  if not name.startswith(".") and name not in inputs and os.path.isfile(os.path.join(folder, name)))


def hdf5_content(path):
    """{object path: (dataset bytes or link target, attributes)} of an HDF5 file."""
    import h5py
    import numpy as np

    def attributes(item):
        return {key: np.asarray(item.attrs[key]).tobytes() for key in item.attrs}

    content = {}

    def walk(group, prefix):
        for name in group:
            path = prefix + name
            if path.split("/")[0] in CONFIGURATION:
                continue
            link = group.get(name, getlink=True)
            if isinstance(link, h5py.ExternalLink):
                content[path] = ((link.filename, link.path), {})
            elif isinstance(group[name], h5py.Group):
                content[path] = (None, attributes(group[name]))
                walk(group[name], path + "/")
            else:
                content[path] = (np.asarray(group[name][()]).tobytes(), attributes(group[name]))

    with h5py.File(path, "r") as f:
        content["/"] = (None, attributes(f))
        walk(f, "")
    return content


def text_lines(path, skipped):
    """The lines of a text file but those of the run's duration and the skipped ones."""
    with open(path, "rb") as stream:
        return [line for line in stream.read().split(b"\n")
                if not DURATION.search(line) and not any(pattern.search(line) for pattern in skipped)]


def left_behind(folder):
    """The temporaries and journals in the folder."""
    return [name for name in os.listdir(folder) if name.endswith(".tmp") or name.endswith(".journal")]


def same_output(args, whole, folder, name):
    """Whether the folder's output of that name is the uninterrupted run's (or not compared)."""
    if any(fnmatch.fnmatch(name, pattern) for pattern in args.skip_files):
        return True
    a, b = os.path.join(whole, name), os.path.join(folder, name)
    if name.endswith(".h5"):
        return hdf5_content(a) == hdf5_content(b)
    if name.endswith((".sim", ".cgns", ".plt", ".shp", ".shx", ".dbf")):
        return filecmp.cmp(a, b, shallow=False)
    return text_lines(a, args.skipped) == text_lines(b, args.skipped)


def differences(args, whole, folder):
    """What differs between the folder's outputs and the uninterrupted run's (empty: none)."""
    found = []
    left = left_behind(folder)
    if left:
        found.append("left behind: %s" % left)
    expected, held = compared_files(args, whole), compared_files(args, folder)
    if expected != held:
        found.append("files %s missing, %s more" % (sorted(set(expected) - set(held)), sorted(set(held) - set(expected))))
    for name in sorted(set(expected) & set(held)):
        if not same_output(args, whole, folder, name):
            found.append("'%s' differs" % name)
    return found


def model_arguments(description):
    """The parser of the arguments that name a model, its run and its comparison."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("bin")
    parser.add_argument("model")
    parser.add_argument("work")
    parser.add_argument("--command")
    parser.add_argument("--json")
    parser.add_argument("--end", type=float, required=True)
    parser.add_argument("--restart", type=float, required=True)
    parser.add_argument("--inputs", nargs="*", default=[])
    parser.add_argument("--edit", nargs=2, action="append", default=[])
    parser.add_argument("--skip-lines", nargs="*", default=[])
    parser.add_argument("--skip-files", nargs="*", default=[])
    parser.add_argument("--peer", default="")
    parser.add_argument("--port-file", default="port.txt")
    return parser


def read_model(args):
    """The parsed arguments checked, the model's command text (or the 2D model's simulation
    configuration) read and edited into them."""
    args.skipped = [re.compile(pattern.encode()) for pattern in args.skip_lines]
    if bool(args.command) == bool(args.json):
        co.fail("name the model: --command <krc file> or --json <command file>")
    if not shutil.which("strace"):
        co.fail("strace is needed (scripts/install-deps.sh)")
    args.inputs = args.inputs or []
    if args.json:
        with open(os.path.join(args.model, "simulation.json")) as stream:
            args.simulation = kc.edited(stream.read(), args.edit, "simulation.json")
    else:
        with open(os.path.join(args.model, args.command)) as stream:
            args.command_text = kc.edited(stream.read(), args.edit, args.command)
    if args.peer:
        if args.json:
            co.fail("--peer runs beside the external region of a KRC model: give --command")
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            port = probe.getsockname()[1]
        args.peer = args.peer.replace("{port}", str(port))
        args.command_text = kc.with_port(args.command_text, port)


def main():
    parser = model_arguments("A continue in place killed at any change continues to the whole run.")
    parser.add_argument("--from-whole", action="store_true")
    parser.add_argument("--every", type=int, default=1000)
    parser.add_argument("--later", type=int, default=0)
    parser.add_argument("--seed", type=int, default=5)
    parser.add_argument("--until")
    parser.add_argument("--restart-records", action="store_true")
    parser.add_argument("--newest", action="store_true")
    parser.add_argument("--chain", action="append", default=[])
    parser.add_argument("--plane", action="append", default=[])
    parser.add_argument("--subsurface", action="append", default=[])
    parser.add_argument("--part", type=int, nargs=2, default=[1, 1], metavar=("K", "N"))
    args = parser.parse_args()
    read_model(args)
    if args.restart_records and not args.chain:
        co.fail("--restart-records kills at the records of the river chains' restart times: name them (--chain)")
    args.namespace = namespace()

    whole = os.path.join(args.work, "whole")
    prepare(args, whole, args.end)
    run(args, whole, worker(args, "simulation.json"))
    first = os.path.join(args.work, "first")
    if args.from_whole:
        shutil.rmtree(first, ignore_errors=True)
        shutil.copytree(whole, first)
    else:
        prepare(args, first, args.restart)
        run(args, first, worker(args, "simulation.json"))
    prepare_continue(args, first, args.restart)

    # The continue once, uninterrupted and traced: it ends as the whole run, and tells its calls.
    traced = os.path.join(args.work, "traced")
    shutil.rmtree(traced, ignore_errors=True)
    shutil.copytree(first, traced)
    calls = traced_calls(args, traced)
    found = differences(args, whole, traced)
    if found:
        co.fail("the continue in place from %g s, not killed, does not end as the uninterrupted run: %s"
                % (args.restart, "; ".join(found)))
    part, parts = args.part
    if not 1 <= part <= parts:
        co.fail("--part K N: K from 1 to N")
    chosen = kills(args, calls)[part - 1::parts]
    print("the continue in place from %g s changes %d files in %d calls; %d kills (part %d of %d)" %
          (args.restart, len({c.name for c in calls}), len(calls), len(chosen), part, parts))

    killed = os.path.join(args.work, "killed")
    reached = 0
    for name, call, k, number, paths in chosen:
        shutil.rmtree(killed, ignore_errors=True)
        shutil.copytree(first, killed)
        code = run(args, killed, kc.traced(worker(args, "continued.json"), *kc.kill_options(killed, call, number, paths)),
                   expect=None)
        if code == 0:
            continue  # its threads reached the call otherwise
        reached += 1
        # As a user continues once more: from the restarts of that time the folder holds (a moving
        # bed's may be its previous ones now), or with --newest from its newest ones.
        restart = args.restart
        if args.newest:
            restart = kc.last_common_restart(args, killed)
            if restart is None:
                co.fail("killed at %s number %d on '%s', the folder holds no restart of all regions" % (call, k, name))
        prepare_continue(args, killed, restart)
        run(args, killed, worker(args, "continued.json"))
        found = differences(args, whole, killed)
        if found:
            co.fail("killed at %s number %d on '%s' and continued once more: %s" % (call, k, name, "; ".join(found)))
    print("%d of %d kills reached their call; after each the continue once more ended with every output of the "
          "uninterrupted run, and nothing left beside them" % (reached, len(chosen)))
    if reached < len(chosen) // 2:
        co.fail("only %d of %d kills reached their call" % (reached, len(chosen)))


if __name__ == "__main__":
    main()
