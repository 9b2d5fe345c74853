#!/usr/bin/python3
"""Kills a run of a coupled KRC model at seeded random moments and continues it from the last
restart its regions have in common: each continued run must end with the state of the
uninterrupted run.

In the work folder: "whole" holds the uninterrupted run; per kill k, "killed_<k>" the run that
SIGKILL ended once its progress reached a seeded random share of the run, or through strace just
before a seeded one of the renames of its worker's main thread (--renames: the renames of the
river chains' bed restarts, which replace theirs one after the other, a hydraulic restart taking
its name on a thread of its own; in a model without river chains those of the subsurface
regions' restarts) or at a seeded one of its writes into the results files (--writes, the
pwrite64 calls of its main thread) or into the river chains' files of records of a restart time
(--restart-records: the records a restart time writes before its restarts take their names;
counted per file, which one thread writes), and "continued_<k>" the run continued from the last restart
time for which the killed run left a whole restart of every region (per time t of --stopped-at,
"stopped_<t>" holds the run ended at that restart time and "continued_stopped_<t>" the run
continued from it): a river chain's "<chain>_restart_<t>.dat" (and of a moving bed its sediment
and topography restarts of that time, the last ones or those before), an output of a plane's results
and restart file "<plane>_restart.h5" that holds every quantity of its first output (the last
may be cut short), the subsurface region's "<soil>_restart.sim" or "<soil>_restart_previous.sim"
(the state that belongs to the Domain time it names). continue_krc.py finds that time
("latest") and writes the command file.
--in-place continues each killed (or stopped) run in its own folder instead, as a user continues
after a crash ("continued.krc", set up over the run's runfile), kills that continue too at a seeded
moment of the same kind (drawn from an uninterrupted continue of a copy of the folder,
"killed_<k>_traced"), and continues it in place once more from the last time all regions then have
in common, which must not lie before the time the killed continue started from: the folder must
end with the uninterrupted run's state, every output of its planes' results files and every file
of its subsurface regions (their restarts and cut outputs) equal to the uninterrupted run's, and
no temporary of the subsurface regions' restarts left. The continue of a run stopped at a time of
--stopped-at (its command file lengthened to the end) is killed at as many moments as the runs
are, each in a copy of the stopped folder ("stopped_<t>_<m>"). --stopped-only leaves out the
killed runs, and --part K N takes the K-th of every N killed runs (a table too long for one test
is run as several).
A model that runs in a moment is paced for the kill (--pace: the killed run's time loop takes at least so
many seconds, its worker stopped and continued by SIGSTOP and SIGCONT in short slices, as much
slower than the uninterrupted run's loop as that asks), so that the kill lands before its end.
The end states compared, within --bound: every number of each chain's last restart (A, Q and
Qnum of every cross section and what its coupled interfaces, couplings, controllers and step
rules kept, but the count of the rows a printed coupling series' file holds, which counts the
rows of the folder's own file), the levels and fractions of its sediment restart (a moving bed, whose sediment and
topography restarts must hold the restart's time), every cell quantity of each plane's last
output (results and what a continued run reads), and each subsurface region's last restart
file byte for byte. The files of rows over time (a chain's water, sediment and suspension
volume files and transport diagram, the monitoring points' and the controllers' files, the
coupling series and the network log's packets) must hold after the restart time the rows of the
uninterrupted run: the same times, the same numbers within --bound; and the killed run's hold the
rows up to it (that of the restart's time perhaps the continued run's: a controller's, which the
restarts keep due), so that the two folders together hold every row. Continued in place, the files
of rows hold every row.

Every run goes through the programs as users run them: KRv4_converter, KRv4_setup and
KRv4_simulation (one thread); the inputs come from the model folder (the command file, the
geometries, the series, the meshes, simulation.json and the files --inputs names). A model with
an external region runs beside its program (--peer, a command started in the run's folder
before the command file is converted): once the program has written its port into --port-file,
the command file's "port = <n>" lines take it; the program of a killed run may end as it likes.

--edit replaces a text of the command file in every run (a variant of the model).

Usage: kill_and_continue.py <bin folder> <model folder> <work folder> --command <krc file>
       [--chain river ...] [--plane floodplain ...] [--subsurface soil ...] [--inputs file ...]
       [--peer "<command>" --port-file port.txt] [--pace 4]
       [--kills 3 | --renames 20 | --writes 20 | --restart-records 20]
       [--in-place] [--seed 85] [--end 7200] [--stopped-at 900 1800 [--stopped-only]] [--part K N] [--bound 1e-9]
       [--edit "old" "new" ...]
       (--renames 0: before every rename; --writes 0, --restart-records 0: at every one)
"""

import argparse
import collections
import glob
import os
import random
import re
import select
import shlex
import shutil
import signal
import subprocess
import sys
import time
import zlib

import chain_outputs as co
import continue_krc as ck
from chain_outputs import np

TIMEOUT = 600  # seconds for one program
TOOLS = os.path.dirname(os.path.abspath(__file__))


def run(bin_folder, folder, program, *arguments):
    """Runs a program of the bin folder in the folder; its output, or the end with its report."""
    try:
        done = subprocess.run([os.path.join(bin_folder, program), *arguments], cwd=folder, capture_output=True,
                              text=True, timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        co.fail("%s in '%s' did not end within %d s" % (program, folder, TIMEOUT))
    if done.returncode != 0:
        co.fail("%s in '%s' ended with %d:\n%s%s" % (program, folder, done.returncode, done.stdout[-3000:],
                                                      done.stderr[-3000:]))
    return done.stdout


def start_peer(args, folder, command=None):
    """The external program of the model, started in the folder, once it listens; its port goes
    into the folder's command file (command, when given). None without one."""
    if not args.peer:
        return None
    port_file = os.path.join(folder, args.port_file)
    if os.path.exists(port_file):
        os.remove(port_file)
    peer = subprocess.Popen(shlex.split(args.peer), cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    started = time.monotonic()
    while not (os.path.exists(port_file) and os.path.getsize(port_file) > 0):
        if peer.poll() is not None or time.monotonic() - started > 30:
            peer.kill()
            co.fail("the external program '%s' did not start in '%s'" % (args.peer, folder))
        time.sleep(0.05)
    if command is None:
        return peer
    with open(port_file) as stream:
        port = stream.read().split()[0]
    path = os.path.join(folder, command)
    with open(path) as stream:
        text = with_port(stream.read(), port)
    with open(path, "w") as stream:
        stream.write(text)
    return peer


def with_port(command, port):
    """The command file's text with its "port = <n>" lines taking the port."""
    return re.sub(r"(?m)^(\s*port\s*=\s*)\d+", r"\g<1>%s" % port, command)


def stop_peer(peer, patience=TIMEOUT):
    """Waits for the external program of a run (at most patience seconds) and ends it if it does
    not end."""
    if peer is None:
        return
    try:
        peer.wait(timeout=patience)
    except subprocess.TimeoutExpired:
        peer.kill()
        peer.wait()


def prepare(args, folder, command_text, runfile=True):
    """A folder with the model's inputs, the command file and (runfile) its runfile."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for pattern in ["*.krg", "*.txt", "*.2dm", "simulation.json"] + args.inputs:
        for path in glob.glob(os.path.join(args.model, pattern)):
            shutil.copy(path, folder)
    with open(os.path.join(folder, "model.krc"), "w") as stream:
        stream.write(command_text)
    if runfile:
        convert(args, folder)


def convert(args, folder, command="model.krc"):
    """The runfile of the folder's command file (beside its external program, if it has one)."""
    stop_peer(getattr(args, "running_peer", None))
    args.running_peer = start_peer(args, folder, command)
    run(args.bin, folder, "KRv4_converter", command, "-o", "model.json")
    run(args.bin, folder, "KRv4_setup", "model.json")


def children(pid):
    """The process ids of the children of a process."""
    found = []
    for task in glob.glob("/proc/%d/task/*/children" % pid):
        try:
            with open(task) as stream:
                found += [int(word) for word in stream.read().split()]
        except OSError:
            pass
    return found


def simulation(args):
    """The command line of a folder's simulation on one thread."""
    return [os.path.join(args.bin, "KRv4_simulation"), "simulation.json", "setup.h5", "-n", "1"]


def start_simulation(args, folder):
    """The folder's simulation on one thread, started with its progress lines, its output piped."""
    return subprocess.Popen(simulation(args) + ["-p"], cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)


def traced(arguments, *options):
    """The command line under strace (following the worker and its threads)."""
    strace = shutil.which("strace")
    if not strace:
        co.fail("--renames needs strace")
    return [strace, "-f", "-qq", *options, "--", *arguments]


# A line strace -f writes of a call: its thread, the call and its arguments (a call's resumed
# rest, a signal or an exit is none). With -y a descriptor shows its path, and a write's text
# follows it.
TRACED_CALL = re.compile(r"(\d+)\s+(\w+)\((.*)")
WRITTEN_TEXT = re.compile(r'\d+<([^<>]*)>, "((?:[^"\\]|\\.)*)"')


def traced_calls_of(lines, names):
    """(thread, call, arguments) of every call of those names among the lines of a trace, in
    their order."""
    for line in lines:
        match = TRACED_CALL.match(line)
        if match and match.group(2) in names:
            yield match.groups()


def kill_options(folder, name, number, paths=()):
    """strace's options that kill the traced program on entering its call of that name and number
    (when=N: counted on the thread that makes it), of the calls on those files of the folder only
    where paths are given: as the program names them and as its descriptors' paths read (strace
    compares the text)."""
    filters = [option for path in paths
               for place in (path, os.path.join(os.path.realpath(folder), os.path.basename(path)))
               for option in ("-P", place)]
    return ["-o", os.devnull, *filters, "-e", "trace=" + name, "-e", "inject=%s:signal=KILL:when=%d" % (name, number)]


def traced_environment():
    """The environment of a traced run: a sanitizer build's leak check cannot run under ptrace
    (its other checks do)."""
    environment = dict(os.environ)
    environment["ASAN_OPTIONS"] = ":".join(filter(None, [environment.get("ASAN_OPTIONS"), "detect_leaks=0"]))
    return environment


def run_traced(args, folder, *options):
    """Runs the folder's simulation uninterrupted under strace with the options (which name the
    file of its trace); fails unless it ends with exit 0."""
    done = subprocess.run(traced(simulation(args), *options), cwd=folder, capture_output=True, text=True,
                          timeout=TIMEOUT, env=traced_environment())
    if done.returncode != 0:
        co.fail("the traced run in '%s' ended with %d:\n%s" % (folder, done.returncode, done.stderr[-3000:]))


def main_thread_calls(args, folder):
    """The renames and the writes into files at an offset (pwrite64: the results files') that the
    main thread of the folder's worker makes in an uninterrupted run of it (strace reports every
    thread apart), in their order."""
    trace = os.path.join(folder, "calls.txt")
    run_traced(args, folder, "-o", trace, "-e", "trace=execve,rename,pwrite64")
    with open(trace) as stream:
        lines = [line.split(None, 1) for line in stream if line.strip()]
    worker = [tid for tid, call in lines if call.startswith("execve(") and "KRv4_KORVMD_omp" in call.split(",")[0]
              and call.rstrip().endswith("= 0")]
    if not worker:
        co.fail("the traced run in '%s' started no KRv4_KORVMD_omp" % folder)
    return [call for tid, call in lines if tid == worker[-1] and call.startswith(("rename(", "pwrite64("))]


def calls_of(calls, name):
    """The calls of that name among the main thread's calls, in their order."""
    return [call for call in calls if call.startswith(name + "(")]


def file_writes(args, folder):
    """{file name: [(thread, text)]}: the writes into the files of the folder that an
    uninterrupted run of it makes, over all its threads, in their order (strace -y: a write names
    its file; text as strace shows its start)."""
    trace = os.path.abspath(os.path.join(folder, "writes.txt"))
    run_traced(args, folder, "-y", "-o", trace, "-e", "trace=write")
    writes = {}
    with open(trace, errors="replace") as stream:
        for thread, _, arguments in traced_calls_of(stream, ("write",)):
            match = WRITTEN_TEXT.match(arguments)
            if match and os.path.dirname(match.group(1)) == os.path.realpath(folder):
                writes.setdefault(os.path.basename(match.group(1)), []).append((thread, match.group(2)))
    return writes


def record_time(text):
    """The time a record begins with, as a write's text shows it ("64800\t...", "Time [s]:  64800\n..."
    of the mixtures, "time_[s]:\t64800" of the result file); None for another text."""
    match = re.match(r"(?:Time \[s\]:\s*|time_\[s\]:(?:\\t|\s)*)?\s*(-?\d+(?:\.\d*)?(?:[eE][-+]?\d+)?)(?:\\t|\\n|\s|$)", text)
    return float(match.group(1)) if match else None


# The files of a chain that are its restarts (or their temporaries), which hold no records.
RESTART_FILE = re.compile(r"_(sed|topo_)?restart(_previous)?[._]")


def thread_number(threads, k):
    """strace counts the calls it injects at per thread (when=N): the number N that meets the k-th
    (from 1) of a run's calls made on the threads `threads` (each call's, in order), counted over
    all threads; None when a call before it is that number on its own thread (strace would kill
    there)."""
    counts, numbers = collections.Counter(), []
    for thread in threads:
        counts[thread] += 1
        numbers.append(counts[thread])
    return numbers[k - 1] if numbers[k - 1] not in numbers[:k - 1] else None


def restart_record_writes(writes, chains, after):
    """[(file, number)]: the writes into the chains' files of records (numbered per file from 1,
    over all threads) whose record is of a time of a restart after `after` (the times the writes
    into the hydraulic restarts' temporaries name): the records a restart's time writes, around
    which its restarts take their names."""
    times = set()
    for name in writes:
        for chain in chains:
            found = re.match(re.escape(chain) + r"_restart_(-?\d+)\.dat", name)
            if found and int(found.group(1)) > after:
                times.add(int(found.group(1)))
    moments = []
    for name, calls in sorted(writes.items()):
        if RESTART_FILE.search(name):
            continue
        for number, (_, text) in enumerate(calls, 1):
            time = record_time(text)
            if time is not None and time == int(time) and int(time) in times:
                moments.append((name, number))
    return moments


def run_and_kill_at_call(args, folder, moment):
    """Runs the simulation and kills its worker on entering the call of the moment (kill_moments):
    (name, number), the rename or pwrite64 of that number on its main thread (strace counts per
    thread: a hydraulic restart's thread makes one rename, so from the second on only the main
    thread's are met; the front makes neither), or (name, number, file, k), the call of that
    number on the file of the folder on its own thread, the k-th on it (as the program names the
    file and as its descriptors' paths read: strace compares the text)."""
    name, number = moment[:2]
    path = moment[2] if len(moment) > 2 else None
    done = subprocess.run(traced(simulation(args), *kill_options(folder, name, number, [] if path is None else [path])),
                          cwd=folder, capture_output=True, text=True, timeout=TIMEOUT, env=traced_environment())
    if done.returncode == 0:
        co.fail("the run in '%s' ended successfully although its worker was to be killed at %s %d%s"
                % (folder, name, number, "" if path is None else " into " + path))


def kill_moments(args, calls, seed, count, start=0.0):
    """The moments (call, number[, file]) to kill an uninterrupted run of the calls at, count of
    them seeded (0: every one): --writes the writes of its main thread into the results files;
    --renames the renames of the river chains' restarts after their first bed restarts took their
    names (before, no set of restarts is whole yet: a run killed then starts anew), or of the
    subsurface regions' restarts in a model without river chains; --restart-records the writes
    into the chains' files of records of a restart time after the run's start (calls: the
    writes, file_writes)."""
    if args.restart_records is not None:
        numbers = [(name, k, thread_number([thread for thread, _ in calls[name]], k))
                   for name, k in restart_record_writes(calls, args.chain, start)]
        numbers = [number for number in numbers if number[2] is not None]
        if not numbers:
            co.fail("the run writes no record of a restart time of the chains %s after %g s" % (args.chain, start))
        if 0 < count < len(numbers):
            numbers = sorted(random.Random(seed).sample(numbers, count))
        return [("write", own, name, k) for name, k, own in numbers]
    if args.writes is not None:
        numbers = list(range(1, len(calls_of(calls, "pwrite64")) + 1))
        if not numbers:
            co.fail("the run writes no results file: --writes kills at its writes")
        if 0 < count < len(numbers):
            numbers = sorted(random.Random(seed).sample(numbers, count))
        return [("pwrite64", n) for n in numbers]
    renames = calls_of(calls, "rename")
    if args.chain:
        first = [[k for k, call in enumerate(renames, 1) if '"./%s_sedrestart.dat"' % chain in call]
                 for chain in args.chain]
        if not all(first):
            co.fail("the chains %s replace no sediment restart: --renames is for moving beds" % args.chain)
        numbers = list(range(max(found[0] for found in first) + 1, len(renames) + 1))
    else:
        targets = ['"./%s%s"' % (soil, suffix) for soil in args.subsurface for suffix in ck.SOIL_RESTARTS]
        numbers = [k for k, call in enumerate(renames, 1) if any(target in call for target in targets)]
        if not numbers:
            co.fail("the run renames no restart of the subsurface regions %s" % args.subsurface)
    if 0 < count < len(numbers):
        numbers = sorted(random.Random(seed).sample(numbers, count))
    return [("rename", n) for n in numbers]


def moment_text(calls, moment):
    """The kill moment as the failures say it."""
    if len(moment) == 4:
        _, _, path, k = moment
        return "at write %d into %s (its record of %g s)" % (k, path, record_time(calls[path][k - 1][1]))
    name, number = moment
    call = calls_of(calls, name)[number - 1]
    onto = re.search(r', "([^"]*)"\)', call) if name == "rename" else re.match(r"pwrite64\((\d+)", call)
    return "%s %s %d (%s)" % ("before" if name == "rename" else "at", name, number,
                              ("onto " if name == "rename" else "fd ") + (onto.group(1) if onto else call))


def timed_run(args, folder):
    """Runs the simulation with its progress; the wall-clock seconds of its time loop (from its
    first progress line to its last)."""
    front = start_simulation(args, folder)
    first, last, text = None, None, b""
    for line in front.stdout:
        text = (text + line)[-3000:]
        if line.startswith(b"Progress: "):
            last = time.monotonic()
            first = first or last
    if front.wait(timeout=TIMEOUT) != 0:
        co.fail("KRv4_simulation in '%s' ended with %d:\n%s" % (folder, front.returncode, text.decode(errors="replace")))
    return last - first if first else 0.0


# The pacing's slices: the worker runs for RUN_SLICE seconds, then stays stopped as long as the
# pace asks.
RUN_SLICE = 0.002


def run_and_kill(args, folder, share, pause):
    """Runs the simulation with its progress and kills its worker once the progress reaches
    share percent of the run; the progress reached, or None where the run ended before the kill
    met it (a reader that the machine's load holds back meets a short run late). With a pause,
    the worker's time loop is stopped for so many seconds after each slice it runs."""
    front = start_simulation(args, folder)
    reached, text, started = -1, b"", time.monotonic()
    stopped, switch = False, None
    while reached < share:
        # What the run printed so far, in chunks: a reader that lags behind kills late.
        if select.select([front.stdout], [], [], RUN_SLICE / 2)[0]:
            chunk = os.read(front.stdout.fileno(), 1 << 16)
            if not chunk:
                front.wait()
                return None
            text = (text + chunk)[-4096:]
            found = re.findall(rb"Progress: (\d+)/100", text)
            if found:
                reached = int(found[-1])
                switch = switch or time.monotonic() + RUN_SLICE
        if time.monotonic() - started > TIMEOUT:
            front.kill()
            front.wait()
            co.fail("the run in '%s' did not reach %d %% within %d s (at %d %%)" % (folder, share, TIMEOUT, reached))
        if pause > 0.0 and switch is not None and time.monotonic() >= switch and reached < share:
            stopped = not stopped
            for pid in children(front.pid):
                os.kill(pid, signal.SIGSTOP if stopped else signal.SIGCONT)
            switch = time.monotonic() + (pause if stopped else RUN_SLICE)
    for pid in children(front.pid):
        os.kill(pid, signal.SIGKILL)
    front.stdout.read()
    if front.wait(timeout=TIMEOUT) == 0:
        return None
    return reached


# How often a run that ended before its kill met it is run again, in a fresh folder.
KILL_ATTEMPTS = 5


def run_and_kill_at(args, folder, command, share, pause):
    """run_and_kill in the folder prepared anew for each attempt, until a kill meets the run."""
    for _ in range(KILL_ATTEMPTS):
        prepare(args, folder, command)
        reached = run_and_kill(args, folder, share, pause)
        if reached is not None:
            return reached
    co.fail("the run in '%s' ended before its kill at %d %% met it, %d times" % (folder, share, KILL_ATTEMPTS))


# A printed coupling series keeps first the count of the rows its file holds before the rows it
# keeps: a row of this x, which counts the rows of the folder's own file (fewer in a new folder).
COUNTED_ROWS = -1e300


def without_counted_rows(values):
    """The numbers a restart keeps of a coupled exchange (per series its row count, then its rows
    x, y) without the rows that count a printed series' rows."""
    kept, k = [], 0
    while k < len(values):
        count, k = int(values[k]), k + 1
        rows = [values[k + 2 * r:k + 2 * r + 2] for r in range(count)]
        rows = [row for row in rows if row[0] != COUNTED_ROWS]
        kept += [float(len(rows))] + [value for row in rows for value in row]
        k += 2 * count
    return kept


def chain_restart(path):
    """(time, every number of a chain restart: A Q Qnum per cross section, then what it kept but
    the counts of printed rows)."""
    with open(path) as stream:
        lines = stream.read().splitlines()
    if not lines or not lines[0].startswith("#time:") or "#end" not in lines:
        co.fail("the chain's restart '%s' is not whole" % path)
    end = lines.index("#end")
    numbers = [float(word) for line in lines[2:end] if not line.startswith("#") for word in line.split()[1:]]
    kept = [value for line in lines[end:] if not line.startswith("#")
            for value in without_counted_rows([float(word) for word in line.split()])]
    return float(lines[0].split()[1]), np.array(numbers + kept)


def chain_restarts(folder, chain):
    """{time: path} of a chain's restarts (each written whole or not at all)."""
    return {chain_restart(path)[0]: path for path in glob.glob(os.path.join(folder, chain + "_restart_*.dat"))}


# A moving bed's sediment and topography restarts: the last restart time, and the one before.
BED_RESTARTS = (("_sedrestart.dat", "_topo_restart.krg"), ("_sedrestart_previous.dat", "_topo_restart_previous.krg"))


def sediment_restart(path):
    """(time, levels and fractions of every soil line) of a sediment restart, or None without it."""
    if not os.path.isfile(path):
        return None
    with open(path) as stream:
        lines = stream.read().splitlines()
    if "end" not in lines or not lines[lines.index("end") + 1].startswith("time "):
        co.fail("the chain's sediment restart '%s' holds no time" % path)
    end = lines.index("end")
    values = np.array([float(word) for line in lines[:end] for word in line.split()[2:]])
    return float(lines[end + 1].split()[1]), values


def check_restarts_whole(args, folder):
    """Fails unless every restart a chain left is whole (a restart is written whole or not at all)
    and every sediment restart says its time."""
    for chain in args.chain:
        chain_restarts(folder, chain)
        for names in BED_RESTARTS:
            sediment_restart(os.path.join(folder, chain + names[0]))


def plane_state(path, t):
    """Every cell quantity of the plane's output at time t: its results and what a continued run
    reads of it."""
    import h5py
    state = {}
    with h5py.File(path, "r") as f:
        depth = f["RESULTS/CellsAll/Depth"]
        index = [k for k in depth if abs(float(depth[k].attrs["t"]) - t) < 1e-3]
        if not index:
            co.fail("'%s' holds no output at %g s" % (path, t))
        for group in ("RESULTS/CellsAll", "RESTART/CellsAll", "RESTART/NodesAll"):
            for quantity in f.get(group, {}):
                if index[0] in f[group][quantity]:
                    state[group + "/" + quantity] = f[group][quantity][index[0]][()].ravel()
    return state


def subsurface_restart(path):
    """The bytes of a subsurface restart."""
    with open(path, "rb") as stream:
        data = stream.read()
    if data[:8] != b"KVSUBRST" or len(data) < 40:
        co.fail("'%s' is no restart of a subsurface region" % path)
    return data


def last_common_restart(args, folder):
    """The last time at which every region of the folder's run (its command file model.krc) left
    a whole restart, as continue_krc.py finds it ("latest"); None, after saying why, when a region
    holds none yet. Regions that all hold restarts, but of no time in common, fail: each keeps
    its restarts back to the newest time the others hold."""
    check_restarts_whole(args, folder)
    lines = ck.read_lines(os.path.join(folder, "model.krc"))
    latest, why = ck.latest_time(lines, folder)
    if latest is None:
        if all(times for _, times in ck.held_times(lines, folder)):
            co.fail(why)
        print(why)
    return latest


def row_files(args, folder):
    """The names of the files of rows over time that the run wrote: per chain its volume files
    and transport diagram, the monitoring points' and the controllers' files, the coupling series
    ("<interface>_<n>.txt", "lateral_exchange_in_1D_<n>.txt", ...: print_series) and the network
    log ("network.log": log_network)."""
    names = [chain + suffix for chain in args.chain
             for suffix in ("_WaterVolume.dat", "_SedimentVolume.dat", "_SuspensionVolume.dat", "TransportDiagramm.txt")]
    names += [os.path.basename(path) for pattern in ("MP*.dat", "controller_*.txt", "network.log")
              for path in glob.glob(os.path.join(folder, pattern))]
    inputs = {os.path.basename(path) for path in glob.glob(os.path.join(args.model, "*"))}
    names += [name for name in os.listdir(folder) if re.search(r"_\d+\.txt$", name) and name not in inputs]
    return sorted(name for name in set(names) if os.path.exists(os.path.join(folder, name)))


def logged_packets(path):
    """[(time, numbers)] of a network log: per packet its time (its attribute "time"), then the
    socket, 1 for a packet sent (0 received), every number among its attributes and values, and a
    checksum of its words that are no numbers."""
    packets = []
    for record in re.split(r"(?m)^(?=Data packet )", open(path).read()):
        if not record.startswith("Data packet "):
            continue
        time = re.search(r"Attribute: time Value: (\S+)", record)
        numbers, words = [], []
        for word in re.findall(r"[^\s:]+", record):
            try:
                numbers.append(float(word))
            except ValueError:
                words.append(word)
        packets.append((float(time.group(1)) if time else float("nan"),
                        [1.0 if " send to " in record.split("\n")[0] else 0.0] + numbers +
                        [float(zlib.crc32(" ".join(words).encode()))]))
    return packets


def timed_rows(path):
    """[(time, numbers)] of a file of rows over time: a row that starts with a number is one
    record (its time, then its numbers); a line of a lone number opens a block whose rows (a
    name, then numbers) make one record (the transport diagram); comments ("#", "//") and words
    ("CLOSING") are skipped."""
    def number(word):
        try:
            return float(word)
        except ValueError:
            return None

    records = []
    with open(path) as stream:
        for line in stream:
            fields = line.split()
            if not fields or fields[0].startswith("#") or fields[0].startswith("//"):
                continue
            values = [number(word) for word in fields]
            if values[0] is not None and len(values) == 1:
                records.append((values[0], []))
            elif values[0] is not None:
                records.append((values[0], values[1:]))
            elif records and all(v is not None for v in values[1:]) and len(values) > 1:
                records[-1][1].extend(values[1:])
    return records


def file_rows(path):
    """[(time, numbers)] of a file of rows over time: the network log's packets, the others'
    rows."""
    return (logged_packets if os.path.basename(path) == "network.log" else timed_rows)(path)


def end_state(args, folder):
    """The numbers compared of every region at the end."""
    state = {}
    for chain in args.chain:
        state["chain " + chain] = chain_restart(os.path.join(folder, "%s_restart_%d.dat" % (chain, int(args.end))))[1]
        bed = sediment_restart(os.path.join(folder, chain + BED_RESTARTS[0][0]))
        if bed:
            state["chain bed " + chain] = bed[1]
    for plane in args.plane:
        for quantity, values in plane_state(os.path.join(folder, plane + "_restart.h5"), args.end).items():
            state["plane %s %s" % (plane, quantity)] = values
    for soil in args.subsurface:
        data = subsurface_restart(os.path.join(folder, soil + "_restart.sim"))
        state["subsurface " + soil] = np.frombuffer(data[:len(data) // 8 * 8], dtype="<f8")
    for name in row_files(args, folder):
        state["rows of " + name] = file_rows(os.path.join(folder, name))
    return state


def tables_files(folder):
    """{name: (size, modification time)} of a folder's river-chain tables files
    ("<geometry>_tables.dat")."""
    found = {}
    for path in glob.glob(os.path.join(folder, "*_tables.dat")):
        status = os.stat(path)
        found[os.path.basename(path)] = (status.st_size, status.st_mtime_ns)
    return found


def check_tables_files(args, whole, killed_before, killed, continued, restart):
    """A river chain's tables files: the continued run writes those of the uninterrupted run into
    its own folder and leaves those of the killed run's as they were before it (killed_before,
    tables_files; a run killed before its outputs took their names has none), and continued from
    the start (the first restart of the uninterrupted run) the very same."""
    names = sorted(tables_files(whole))
    if sorted(tables_files(continued)) != names:
        co.fail("'%s' holds the tables files %s after the continue, the uninterrupted run wrote %s"
                % (continued, sorted(tables_files(continued)), names))
    if tables_files(killed) != killed_before:
        co.fail("the continue changed the tables files of '%s': %s before, %s after"
                % (killed, killed_before, tables_files(killed)))
    if not args.chain or restart > min(min(chain_restarts(whole, chain)) for chain in args.chain):
        return
    for name in names:
        with open(os.path.join(whole, name), "rb") as a, open(os.path.join(continued, name), "rb") as b:
            if a.read() != b.read():
                co.fail("'%s' of the run continued from the start differs from the uninterrupted run's" % name)


def distance(whole, continued, restart):
    """The largest difference of the continued run's numbers from the uninterrupted run's, and
    where it lies."""
    worst, where = 0.0, "none: all equal"
    for name, expected in whole.items():
        found = continued.get(name)
        if isinstance(expected, list):
            if found is None:
                return float("inf"), "%s: the continued run wrote no such file" % name
            expected, found = [[row for row in rows if row[0] > restart + 1e-9] for rows in (expected, found)]
            times = [[row[0] for row in rows] for rows in (expected, found)]
            if times[0] != times[1]:
                return float("inf"), "%s: after %g s the uninterrupted run wrote rows at %s, the continued one at %s" % (
                    name, restart, times[0][:6], times[1][:6])
            if any(len(a[1]) != len(b[1]) for a, b in zip(expected, found)):
                return float("inf"), "%s: rows of other lengths" % name
            expected = np.array([v for row in expected for v in row[1]])
            found = np.array([v for row in found for v in row[1]])
        if found is None or np.shape(found) != np.shape(expected):
            return float("inf"), "%s: %s numbers against %s" % (name, np.shape(found), np.shape(expected))
        gap = np.max(np.abs(found - expected), initial=0.0)
        if not gap <= worst:
            worst, where = gap, name
    return worst, where


def command_ending_at(command, time):
    """The command file's text with its run ending at the time."""
    return re.sub(r"total_run_time\s*=\s*\S+", "total_run_time = %r" % float(time), command)


def edited(command, edits, name):
    """The command file's text with every (old, new) of the edits replaced; an old text it does
    not hold ends the script naming the file."""
    for old, new in edits:
        if old not in command:
            co.fail("the command file '%s' holds no '%s'" % (name, old))
        command = command.replace(old, new)
    return command


def continue_and_compare(args, command, expected, source, target, restart, how, ran=None, killed=True):
    """Continues the run of the work folder's folder source from its restarts of the time into
    its folder target (the command file's run) and fails unless it ends as the uninterrupted
    run (expected) and, of a killed run, the two folders hold every row. how says how the
    source's run ended, ran so in the failure (how + " and"). (A run stopped at the time wrote its
    last records there as a run ends.)"""
    continued = os.path.join(args.work, target)
    killed_tables = tables_files(os.path.join(args.work, source))
    prepare(args, continued, command, runfile=False)
    subprocess.run([sys.executable, os.path.join(TOOLS, "continue_krc.py"), "model.krc", "../" + source,
                    repr(float(restart)), "model.krc"], cwd=continued, check=True)
    convert(args, continued)
    run(args.bin, continued, "KRv4_simulation", "simulation.json", "setup.h5", "-n", "1")
    stop_peer(args.running_peer)
    check_tables_files(args, os.path.join(args.work, "whole"), killed_tables, os.path.join(args.work, source), continued,
                       restart)
    if killed:
        check_rows_kept(args, os.path.join(args.work, "whole"), os.path.join(args.work, source), continued, restart,
                        how)
    worst, where = distance(expected, end_state(args, continued), restart)
    print("%s, continued from %g s: the end state within %.3g of the uninterrupted run's (largest difference: %s)"
          % (how, restart, worst, where))
    if not worst <= args.bound:
        co.fail("the run %s continued from %g s ends %g away from the uninterrupted run in %s"
                % (how + " and" if ran is None else ran, restart, worst, where))


def check_rows_kept(args, whole, killed, continued, restart, how):
    """The files of rows of the run continued from the restart time (in a folder of its own) go
    on from the killed run's: the killed run's hold every row of the uninterrupted run up to that
    time, that of the time itself perhaps written by the continued run (a controller's, which
    its restarts keep due), within --bound."""
    for name in row_files(args, whole):
        expected = [row for row in file_rows(os.path.join(whole, name)) if row[0] <= restart + 1e-9]
        path = os.path.join(killed, name)
        kept = [row for row in file_rows(path) if row[0] <= restart + 1e-9] if os.path.exists(path) else []
        if len(kept) + 1 == len(expected) and abs(expected[-1][0] - restart) <= 1e-9 and \
                os.path.exists(os.path.join(continued, name)):
            kept += [row for row in file_rows(os.path.join(continued, name)) if abs(row[0] - restart) <= 1e-9][:1]
        same = [a[0] for a in kept] == [a[0] for a in expected] and all(
            len(a[1]) == len(b[1]) and np.max(np.abs(np.array(a[1]) - np.array(b[1])), initial=0.0) <= args.bound
            for a, b in zip(kept, expected))
        if not same:
            co.fail("the run %s holds in '%s' rows up to %g s at %s, the uninterrupted run at %s: the rows up to the "
                    "restart it is continued from are lost" % (how, name, restart, [a[0] for a in kept][-4:],
                                                               [a[0] for a in expected][-4:]))


def prepare_continue_in_place(args, folder):
    """Sets the folder's run up to continue in its folder from the last restart time its regions
    have in common, as continue_krc.py finds it ("latest", into continued.krc), or anew from its
    command file when there is none; the time, None anew. The runfile replaces the run's."""
    restart = last_common_restart(args, folder)
    command = "model.krc"
    if restart is not None:
        command = "continued.krc"
        done = subprocess.run([sys.executable, os.path.join(TOOLS, "continue_krc.py"), "model.krc", ".", "latest",
                               command], cwd=folder, capture_output=True, text=True)
        if done.returncode != 0:
            co.fail("continue_krc.py in '%s' ended with %d:\n%s" % (folder, done.returncode, done.stderr))
    convert(args, folder, command)
    return restart


def from_text(restart):
    return "the start" if restart is None else "%g s" % restart


def outputs_in_place(args, whole, folder):
    """What a folder continued in place must hold as the uninterrupted run's: every output of the
    planes' results files (each time's cell quantities) and every file of the subsurface regions
    (their restarts and cut outputs), as {name: numbers}."""
    outputs = {}
    for plane in args.plane:
        for t in sorted(ck.plane_times(os.path.join(whole, plane + "_restart.h5"))):
            for quantity, values in plane_state(os.path.join(folder, plane + "_restart.h5"), t).items():
                outputs["plane %s at %g s: %s" % (plane, t, quantity)] = values
    for soil in args.subsurface:
        for path in sorted(glob.glob(os.path.join(glob.escape(whole), soil + "_*"))):
            name = os.path.basename(path)
            if not os.path.isfile(os.path.join(folder, name)):
                outputs["subsurface file " + name] = None
                continue
            with open(os.path.join(folder, name), "rb") as stream:
                data = stream.read()
            outputs["subsurface file " + name] = np.frombuffer(data, dtype=np.uint8).astype(float)
    return outputs


def copied(folder, copy):
    """A copy of the folder beside it, replacing an earlier one; its path."""
    shutil.rmtree(copy, ignore_errors=True)
    shutil.copytree(folder, copy, symlinks=True)
    return copy


def run_calls(args, folder):
    """The calls an uninterrupted run of the folder makes that the kills choose from: the writes
    into its files (--restart-records, file_writes), else its main thread's renames and writes
    into the results files (main_thread_calls)."""
    return file_writes(args, folder) if args.restart_records is not None else main_thread_calls(args, folder)


def continue_calls(args, folder):
    """The calls of an uninterrupted continue in place of the folder's run (run_calls), made in a
    copy of it ("<folder>_traced"), and the time it continues from (None: anew)."""
    traced_copy = copied(folder, folder + "_traced")
    restart = prepare_continue_in_place(args, traced_copy)
    calls = run_calls(args, traced_copy)
    stop_peer(args.running_peer)
    return calls, restart


def continue_in_place(args, expected, kept, folder, moment, calls, how):
    """--in-place: the run in the folder continued in its folder, that continue killed at the
    moment of its calls, then continued in its folder once more; fails unless the folder ends with
    the uninterrupted run's state (expected) and outputs (kept)."""
    first = prepare_continue_in_place(args, folder)
    how += ", continued in place from %s and killed %s" % (from_text(first), moment_text(calls, moment))
    run_and_kill_at_call(args, folder, moment)
    stop_peer(args.running_peer)
    restart = prepare_continue_in_place(args, folder)
    # The restarts the continue started from stay until it has written the next ones.
    if first is not None and (restart is None or restart < first):
        co.fail("the run %s left no restart time common to every region from %g s on (its latest: %s)"
                % (how, first, from_text(restart)))
    run(args.bin, folder, "KRv4_simulation", "simulation.json", "setup.h5", "-n", "1")
    stop_peer(args.running_peer)
    left = [os.path.basename(path) for soil in args.subsurface
            for path in glob.glob(os.path.join(glob.escape(folder), soil + "_restart*.tmp"))]
    if left:
        co.fail("the run %s, then continued in place from %s, leaves %s" % (how, from_text(restart), left))
    state = end_state(args, folder)
    state.update(outputs_in_place(args, os.path.join(args.work, "whole"), folder))
    # (In its own folder the files of rows hold every row, those before the restart too.)
    worst, where = distance({**expected, **kept}, state, -1e300)
    print("%s, continued in place from %s: the outputs within %.3g of the uninterrupted run's (largest "
          "difference: %s)" % (how, from_text(restart), worst, where))
    if not worst <= args.bound:
        co.fail("the run %s, then continued in place from %s, ends %g away from the uninterrupted run in %s"
                % (how, from_text(restart), worst, where))


def kill_count(args):
    """How many traced kills were asked (0: at every moment of their kind)."""
    return next(count for count in (args.writes, args.renames, args.restart_records) if count is not None)


def main():
    parser = argparse.ArgumentParser(description="A coupled run killed at any moment continues as it ran.")
    parser.add_argument("bin")
    parser.add_argument("model")
    parser.add_argument("work")
    parser.add_argument("--command", required=True)
    parser.add_argument("--chain", action="append", default=[])
    parser.add_argument("--plane", action="append", default=[])
    parser.add_argument("--subsurface", action="append", default=[])
    parser.add_argument("--inputs", nargs="*", default=[])
    parser.add_argument("--peer", default="")
    parser.add_argument("--port-file", default="port.txt")
    parser.add_argument("--pace", type=float, default=0.0)
    parser.add_argument("--kills", type=int, default=3)
    parser.add_argument("--renames", type=int, default=None)
    parser.add_argument("--writes", type=int, default=None)
    parser.add_argument("--restart-records", type=int, default=None)
    parser.add_argument("--in-place", action="store_true")
    parser.add_argument("--seed", type=int, default=85)
    parser.add_argument("--end", type=float, default=7200.0)
    parser.add_argument("--stopped-at", type=float, nargs="*", default=[])
    parser.add_argument("--stopped-only", action="store_true")
    parser.add_argument("--part", type=int, nargs=2, default=[1, 1], metavar=("K", "N"))
    parser.add_argument("--bound", type=float, default=1e-9)
    parser.add_argument("--edit", nargs=2, action="append", default=[])
    args = parser.parse_args()
    if not args.chain + args.plane + args.subsurface:
        co.fail("name the regions to compare (--chain, --plane, --subsurface)")
    kinds = [kind for kind in (args.renames, args.writes, args.restart_records) if kind is not None]
    if len(kinds) > 1:
        co.fail("kill at renames (--renames), at writes (--writes) or at the records of restart times "
                "(--restart-records), not at several")
    traced_kills = bool(kinds)
    if args.in_place and not traced_kills:
        co.fail("--in-place kills the continues at their renames or writes: give --renames, --writes or "
                "--restart-records")
    if args.restart_records is not None and not args.chain:
        co.fail("--restart-records kills at the records of the river chains' restart times: name them (--chain)")
    if args.stopped_only and not args.stopped_at:
        co.fail("--stopped-only runs the runs stopped at --stopped-at: give their times")
    part, parts = args.part
    if not 1 <= part <= parts:
        co.fail("--part K N: K from 1 to N")
    with open(os.path.join(args.model, args.command)) as stream:
        command = edited(stream.read(), args.edit, args.command)
    uninterrupted = command_ending_at(command, args.end)

    whole = os.path.join(args.work, "whole")
    prepare(args, whole, uninterrupted)
    loop = timed_run(args, whole)
    stop_peer(args.running_peer)
    expected = end_state(args, whole)
    kept = outputs_in_place(args, whole, whole) if args.in_place else {}
    # Stopped so long after each slice that the loop takes --pace seconds.
    pause = RUN_SLICE * (args.pace / loop - 1.0) if args.pace > 0.0 and loop < args.pace else 0.0

    if args.stopped_only:
        moments = []
    elif not traced_kills:
        moments = random.Random(args.seed).sample(range(2, 98), args.kills)
    else:
        counted = os.path.join(args.work, "counted")
        prepare(args, counted, uninterrupted)
        calls = run_calls(args, counted)
        stop_peer(args.running_peer)
        moments = kill_moments(args, calls, args.seed, kill_count(args))
        if args.restart_records is not None:
            print("the uninterrupted run writes %d records of its restart times into the chains' files; killed at "
                  "%d of them" % (len(restart_record_writes(calls, args.chain, 0.0)), len(moments)))
        else:
            print("the uninterrupted run's worker makes %d renames and %d writes into its results files on its main "
                  "thread; killed at %d of them" % (len(calls_of(calls, "rename")), len(calls_of(calls, "pwrite64")),
                                                    len(moments)))
    for k, moment in list(enumerate(sorted(moments)))[part - 1::parts]:
        killed = os.path.join(args.work, "killed_%d" % k)
        if not traced_kills:
            reached = "at %d %% of the run (asked %d %%)" % (run_and_kill_at(args, killed, uninterrupted, moment,
                                                                              pause), moment)
        else:
            prepare(args, killed, uninterrupted)
            run_and_kill_at_call(args, killed, moment)
            reached = moment_text(calls, moment)
        stop_peer(args.running_peer)
        if args.in_place:
            calls_on, start = continue_calls(args, killed)
            moment_on = kill_moments(args, calls_on, args.seed * 1000 + k, 1, start or 0.0)[0]
            continue_in_place(args, expected, kept, killed, moment_on, calls_on, "killed " + reached)
            continue
        restart = last_common_restart(args, killed)
        if restart is None:
            co.fail("the run killed %s left no restart of all regions at one time" % reached)
        continue_and_compare(args, uninterrupted, expected, "killed_%d" % k, "continued_%d" % k, restart,
                             "killed " + reached)
    # A run that ends at a restart time (a run stopped there) leaves the restarts of that time.
    for time in args.stopped_at:
        stopped = os.path.join(args.work, "stopped_%g" % time)
        prepare(args, stopped, command_ending_at(command, time))
        run(args.bin, stopped, "KRv4_simulation", "simulation.json", "setup.h5", "-n", "1")
        stop_peer(args.running_peer)
        if last_common_restart(args, stopped) != time:
            co.fail("the run stopped at %g s in '%s' left no restart of all regions of that time" % (time, stopped))
        if args.in_place:
            # Its command file lengthened to the end, as a user goes on with a run that stopped; its
            # continue killed at as many moments as the run, each in a copy of the stopped folder.
            with open(os.path.join(stopped, "model.krc"), "w") as stream:
                stream.write(uninterrupted)
            calls_on, start = continue_calls(args, stopped)
            for m, moment in enumerate(kill_moments(args, calls_on, args.seed + int(time), kill_count(args),
                                                    start or 0.0)):
                continue_in_place(args, expected, kept, copied(stopped, "%s_%d" % (stopped, m)), moment, calls_on,
                                  "stopped at %g s" % time)
            continue
        continue_and_compare(args, uninterrupted, expected, "stopped_%g" % time, "continued_stopped_%g" % time,
                             time, "stopped at %g s" % time, killed=False)


if __name__ == "__main__":
    main()
