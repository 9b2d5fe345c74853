#!/usr/bin/python3
"""Kills a run of a coupled KRC model at seeded random moments and continues it from the last
restart its regions have in common: each continued run must end with the state of the
uninterrupted run.

In the work folder: "whole" holds the uninterrupted run; per kill k, "killed_<k>" the run that
SIGKILL ended once its progress reached a seeded random share of the run (a kill that left no
restart of all regions at one time, as one while a moving bed's restarts are replaced, is
repeated at a share 2 % later, at most twice), and "continued_<k>"
the run continued from the last restart time for which the killed run left a whole restart of
every region named (per time t of --stopped-at, "stopped_<t>" holds the run ended at that restart
time and "continued_stopped_<t>" the run continued from it): a river chain's "<chain>_restart_<t>.dat", an output of a plane's results
and restart file "<plane>_restart.h5" that holds every quantity of its first output (the last
may be cut short), the subsurface region's "<soil>_restart.sim" (one file, the state that
belongs to the Domain time it names). continue_krc.py writes the command file. A model that
runs in a moment is paced for the kill (--pace: the killed run's time loop takes at least so
many seconds, its worker stopped and continued by SIGSTOP and SIGCONT in short slices, as much
slower than the uninterrupted run's loop as that asks), so that the kill lands before its end.
The end states compared, within --bound: every number of each chain's last restart (A, Q and
Qnum of every cross section and what its coupled interfaces, couplings, controllers and step
rules kept), the levels and fractions of its sediment restart (a moving bed, whose sediment and
topography restarts must hold the restart's time), every cell quantity of each plane's last
output (results and what a continued run reads), and each subsurface region's last restart
file byte for byte. The files of rows over time (a chain's water, sediment and suspension
volume files and transport diagram, the monitoring points' and the controllers' files) must
hold after the restart time the rows of the uninterrupted run: the same times, the same
numbers within --bound.

Every run goes through the programs as users run them: KRv4_converter, KRv4_setup and
KRv4_simulation (one thread); the inputs come from the model folder (the command file, the
geometries, the series, the meshes, simulation.json and the files --inputs names). A model with
an external region runs beside its program (--peer, a command started in the run's folder
before the command file is converted): once the program has written its port into --port-file,
the command file's "port = <n>" lines take it; the program of a killed run may end as it likes.

Usage: kill_and_continue.py <bin folder> <model folder> <work folder> --command <krc file>
       [--chain river ...] [--plane floodplain ...] [--subsurface soil ...] [--inputs file ...]
       [--peer "<command>" --port-file port.txt] [--pace 4] [--kills 3] [--seed 85] [--end 7200]
       [--stopped-at 900 1800] [--bound 1e-9]
"""

import argparse
import glob
import os
import random
import re
import select
import shlex
import shutil
import signal
import struct
import subprocess
import sys
import time

import chain_outputs as co
from chain_outputs import np

TIMEOUT = 600  # seconds for one program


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


def start_peer(args, folder):
    """The external program of the model, started in the folder, once it listens; its port goes
    into the folder's command file. None without one."""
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
    with open(port_file) as stream:
        port = stream.read().split()[0]
    path = os.path.join(folder, "model.krc")
    with open(path) as stream:
        text = re.sub(r"(?m)^(\s*port\s*=\s*)\d+", r"\g<1>" + port, stream.read())
    with open(path, "w") as stream:
        stream.write(text)
    return peer


def stop_peer(peer):
    """Waits for the external program of a run (bounded) and ends it if it does not end."""
    if peer is None:
        return
    try:
        peer.wait(timeout=TIMEOUT)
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


def convert(args, folder):
    """The runfile of the folder's command file (beside its external program, if it has one)."""
    stop_peer(getattr(args, "running_peer", None))
    args.running_peer = start_peer(args, folder)
    run(args.bin, folder, "KRv4_converter", "model.krc", "-o", "model.json")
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


def start_simulation(args, folder):
    """The folder's simulation on one thread, started with its progress lines, its output piped."""
    return subprocess.Popen([os.path.join(args.bin, "KRv4_simulation"), "simulation.json", "setup.h5", "-n", "1",
                             "-p"], cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)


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
    share percent of the run; the progress reached. With a pause, the worker's time loop is
    stopped for so many seconds after each slice it runs."""
    front = start_simulation(args, folder)
    reached, text, started = -1, b"", time.monotonic()
    stopped, switch = False, None
    while reached < share:
        # What the run printed so far, in chunks: a reader that lags behind kills late.
        if select.select([front.stdout], [], [], RUN_SLICE / 2)[0]:
            chunk = os.read(front.stdout.fileno(), 1 << 16)
            if not chunk:
                front.wait()
                co.fail("the run in '%s' ended before it reached %d %% (at %d %%)" % (folder, share, reached))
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
        co.fail("the run in '%s' ended successfully although its worker was killed" % folder)
    return reached


def chain_restart(path):
    """(time, every number of a chain restart: A Q Qnum per cross section, then what it kept)."""
    with open(path) as stream:
        lines = stream.read().splitlines()
    if not lines or not lines[0].startswith("#time:") or "#end" not in lines:
        co.fail("the chain's restart '%s' is not whole" % path)
    numbers = [float(word) for line in lines[2:] if not line.startswith("#") for word in line.split()[1:]]
    kept = [float(word) for line in lines[lines.index("#end"):] if not line.startswith("#") for word in line.split()]
    return float(lines[0].split()[1]), np.array(numbers + kept)


def chain_restarts(folder, chain):
    """{time: path} of a chain's restarts (each written whole or not at all)."""
    return {chain_restart(path)[0]: path for path in glob.glob(os.path.join(folder, chain + "_restart_*.dat"))}


def bed_restart(folder, chain):
    """(time, levels and fractions of every soil line) of the chain's sediment restart, or None
    without one; with the time of the topography restart, which must be the same."""
    path = os.path.join(folder, chain + "_sedrestart.dat")
    if not os.path.isfile(path):
        return None
    with open(path) as stream:
        lines = stream.read().splitlines()
    if "end" not in lines or not lines[lines.index("end") + 1].startswith("time "):
        co.fail("the chain's sediment restart '%s' holds no time" % path)
    end = lines.index("end")
    values = np.array([float(word) for line in lines[:end] for word in line.split()[2:]])
    with open(os.path.join(folder, chain + "_topo_restart.krg")) as stream:
        topography = float(stream.readline().split()[3])
    return float(lines[end + 1].split()[1]), values, topography


def plane_outputs(path):
    """{time: index} of the whole outputs of a plane's results and restart file: those that every
    quantity of its first output holds (a killed run may have cut its last one short)."""
    import h5py
    with h5py.File(path, "r") as f:
        quantities = []
        f.visititems(lambda name, item: quantities.append(item) if isinstance(item, h5py.Group) and len(item)
                     and all(key.isdigit() for key in item) else None)
        depth = f["RESULTS/CellsAll/Depth"]
        first = min(depth, key=int)
        held = [q for q in quantities if first in q]
        return {float(depth[index].attrs["t"]): index for index in depth if all(index in q for q in held)}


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
    """(the Domain time its state belongs to, the file's bytes) of a subsurface restart."""
    with open(path, "rb") as stream:
        data = stream.read()
    if data[:8] != b"KVSUBRST" or len(data) < 40:
        co.fail("'%s' is no restart of a subsurface region" % path)
    version = struct.unpack_from("<I", data, 8)[0]
    own = struct.unpack_from("<d", data, 24)[0]
    return (struct.unpack_from("<d", data, 32)[0] if version >= 2 else own), data


def last_common_restart(args, folder):
    """The last time at which every region of the killed run left a whole restart; None, after
    saying why, when there is none."""
    held = {"chain " + c: set(chain_restarts(folder, c)) for c in args.chain}
    held.update({"plane " + p: set(plane_outputs(os.path.join(folder, p + "_restart.h5"))) for p in args.plane})
    for soil in args.subsurface:
        path = os.path.join(folder, soil + "_restart.sim")
        held["subsurface " + soil] = {subsurface_restart(path)[0]} if os.path.exists(path) else set()
    for chain in args.chain:
        bed = bed_restart(folder, chain)
        if bed:
            # The sediment and topography restarts hold their last time only (the topography's
            # with 6 significant digits).
            held["bed " + chain] = {bed[0]} if abs(bed[0] - bed[2]) <= 5e-6 * abs(bed[0]) else set()
    common = sorted(set.intersection(*held.values()))
    if not common:
        print("the killed run in '%s' left no restart of all regions at one time (%s)"
              % (folder, "; ".join("%s %s" % (region, sorted(times)) for region, times in held.items())))
        return None
    return common[-1]


def row_files(args, folder):
    """The names of the files of rows over time that the run wrote: per chain its volume files
    and transport diagram, the monitoring points' and the controllers' files."""
    names = [chain + suffix for chain in args.chain
             for suffix in ("_WaterVolume.dat", "_SedimentVolume.dat", "_SuspensionVolume.dat", "TransportDiagramm.txt")]
    names += [os.path.basename(path) for pattern in ("MP*.dat", "controller_*.txt")
              for path in glob.glob(os.path.join(folder, pattern))]
    return sorted(name for name in set(names) if os.path.exists(os.path.join(folder, name)))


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


def end_state(args, folder):
    """The numbers compared of every region at the end."""
    state = {}
    for chain in args.chain:
        state["chain " + chain] = chain_restart(os.path.join(folder, "%s_restart_%d.dat" % (chain, int(args.end))))[1]
        bed = bed_restart(folder, chain)
        if bed:
            state["chain bed " + chain] = bed[1]
    for plane in args.plane:
        for quantity, values in plane_state(os.path.join(folder, plane + "_restart.h5"), args.end).items():
            state["plane %s %s" % (plane, quantity)] = values
    for soil in args.subsurface:
        data = subsurface_restart(os.path.join(folder, soil + "_restart.sim"))[1]
        state["subsurface " + soil] = np.frombuffer(data[:len(data) // 8 * 8], dtype="<f8")
    for name in row_files(args, folder):
        state["rows of " + name] = timed_rows(os.path.join(folder, name))
    return state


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


def continue_and_compare(args, command, expected, source, target, restart, how):
    """Continues the run of the work folder's folder source from its restarts of the time into
    its folder target (the command file's run) and fails unless it ends as the uninterrupted
    run (expected)."""
    tools = os.path.dirname(os.path.abspath(__file__))
    continued = os.path.join(args.work, target)
    prepare(args, continued, command, runfile=False)
    subprocess.run([sys.executable, os.path.join(tools, "continue_krc.py"), "model.krc", "../" + source,
                    "%g" % restart, "model.krc"], cwd=continued, check=True)
    convert(args, continued)
    run(args.bin, continued, "KRv4_simulation", "simulation.json", "setup.h5", "-n", "1")
    stop_peer(args.running_peer)
    worst, where = distance(expected, end_state(args, continued), restart)
    print("%s, continued from %g s: the end state within %.3g of the uninterrupted run's (largest difference: %s)"
          % (how, restart, worst, where))
    if not worst <= args.bound:
        co.fail("the run %s and continued from %g s ends %g away from the uninterrupted run in %s"
                % (how, restart, worst, where))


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
    parser.add_argument("--seed", type=int, default=85)
    parser.add_argument("--end", type=float, default=7200.0)
    parser.add_argument("--stopped-at", type=float, nargs="*", default=[])
    parser.add_argument("--bound", type=float, default=1e-9)
    args = parser.parse_args()
    if not args.chain + args.plane + args.subsurface:
        co.fail("name the regions to compare (--chain, --plane, --subsurface)")
    with open(os.path.join(args.model, args.command)) as stream:
        command = stream.read()

    def ending_at(time):
        return re.sub(r"total_run_time\s*=\s*\S+", "total_run_time = %g" % time, command)

    whole = os.path.join(args.work, "whole")
    prepare(args, whole, ending_at(args.end))
    loop = timed_run(args, whole)
    stop_peer(args.running_peer)
    expected = end_state(args, whole)
    # Stopped so long after each slice that the loop takes --pace seconds.
    pause = RUN_SLICE * (args.pace / loop - 1.0) if args.pace > 0.0 and loop < args.pace else 0.0

    moments = random.Random(args.seed).sample(range(2, 98), args.kills)
    for k, share in enumerate(sorted(moments)):
        killed = os.path.join(args.work, "killed_%d" % k)
        restart = None
        # A moving bed's sediment and topography restarts hold their last time only: a kill that
        # lands while a chain replaces them leaves no whole set. Such a kill is repeated later.
        for attempt in range(3):
            prepare(args, killed, ending_at(args.end))
            reached = run_and_kill(args, killed, min(share + 2 * attempt, 99), pause)
            restart = last_common_restart(args, killed)
            if restart is not None:
                break
        if restart is None:
            co.fail("three kills of the run in '%s' left no restart of all regions at one time" % killed)
        continue_and_compare(args, ending_at(args.end), expected, "killed_%d" % k, "continued_%d" % k, restart,
                             "killed at %d %% of the run (asked %d %%)" % (reached, share))
    # A run that ends at a restart time (a run stopped there) leaves the restarts of that time.
    for time in args.stopped_at:
        stopped = os.path.join(args.work, "stopped_%g" % time)
        prepare(args, stopped, ending_at(time))
        run(args.bin, stopped, "KRv4_simulation", "simulation.json", "setup.h5", "-n", "1")
        stop_peer(args.running_peer)
        if last_common_restart(args, stopped) != time:
            co.fail("the run stopped at %g s in '%s' left no restart of all regions of that time" % (time, stopped))
        continue_and_compare(args, ending_at(args.end), expected, "stopped_%g" % time, "continued_stopped_%g" % time,
                             time, "stopped at %g s" % time)


if __name__ == "__main__":
    main()
