#!/usr/bin/python3
"""Kills a run of a KRC model (a river chain, alone or with a 2D plane) at seeded random moments
and continues it from the last restart its regions have in common: each continued run must end
with the state of the uninterrupted run.

In the work folder: "whole" holds the uninterrupted run; per kill k, "killed_<k>" the run that
SIGKILL ended once its progress reached a seeded random share of the run, and "continued_<k>"
the run continued from the last restart time for which the killed run left the chain's whole
restart file ("<chain>_restart_<t>.dat", with what its coupled interface kept when a plane is
coupled), its sediment and topography restarts of a moving bed hold that time, and the plane's
results and restart file holds an output with its coupled series; continue_krc.py writes its
command file. The end states compared: A, Q and Qnum of every cross section of the chain's last
restart, the levels and fractions of its sediment restart (a moving bed) and the depths and
velocities of the plane's last output, within --bound.

Every run goes through the programs as users run them: KRv4_converter, KRv4_setup and
KRv4_simulation (one thread); the inputs come from the model folder (the command file, the
geometry, the series, the mesh and simulation.json).

Usage: kill_and_continue.py <bin folder> <model folder> <work folder> --command <krc file>
       --chain river [--plane floodplain] [--kills 3] [--seed 85] [--end 7200] [--bound 1e-9]
"""

import argparse
import glob
import os
import random
import re
import shutil
import signal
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


def prepare(args, folder, command_text):
    """A folder with the model's inputs, the command file and its runfile."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for pattern in ("*.krg", "*.txt", "*.2dm", "simulation.json"):
        for path in glob.glob(os.path.join(args.model, pattern)):
            shutil.copy(path, folder)
    with open(os.path.join(folder, "model.krc"), "w") as stream:
        stream.write(command_text)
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


def run_and_kill(args, folder, share):
    """Runs the simulation with its progress and kills its worker once the progress reaches
    share percent of the run; the progress reached."""
    front = subprocess.Popen([os.path.join(args.bin, "KRv4_simulation"), "simulation.json", "setup.h5", "-n", "1",
                              "-p"], cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    reached, line, started = -1, b"", time.monotonic()
    while reached < share:
        byte = front.stdout.read(1)
        if not byte or time.monotonic() - started > TIMEOUT:
            front.kill()
            front.wait()
            co.fail("the run in '%s' ended before it reached %d %% (at %d %%)" % (folder, share, reached))
        if byte not in b"\r\n":
            line += byte
            continue
        match = re.match(rb"Progress: (\d+)/100", line)
        if match:
            reached = int(match.group(1))
        line = b""
    for pid in children(front.pid):
        os.kill(pid, signal.SIGKILL)
    front.stdout.read()
    if front.wait(timeout=TIMEOUT) == 0:
        co.fail("the run in '%s' ended successfully although its worker was killed" % folder)
    return reached


def chain_restart(path):
    """(time, A Q Qnum per cross section, whether the coupled part follows) of a chain restart."""
    with open(path) as stream:
        lines = stream.read().splitlines()
    if not lines or not lines[0].startswith("#time:") or "#end" not in lines:
        co.fail("the chain's restart '%s' is not whole" % path)
    end = lines.index("#end")
    rows = [[float(word) for word in line.split()[1:]] for line in lines[2:end]]
    return float(lines[0].split()[1]), np.array(rows), any(line.startswith("#coupling ") for line in lines[end:])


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
    """{time: index} of the outputs of a plane's results and restart file that hold their coupled
    series (written last in an output)."""
    import h5py
    outputs = {}
    with h5py.File(path, "r") as f:
        depth = f["RESULTS/CellsAll/Depth"]
        couplings = f.get("RESTART/Couplings", {})
        for index in depth:
            if all(index in couplings[name] for name in couplings) and len(couplings):
                outputs[float(depth[index].attrs["t"])] = index
    return outputs


def plane_state(path, t):
    """The depths and velocities of the plane's output at time t."""
    import h5py
    with h5py.File(path, "r") as f:
        depth = f["RESULTS/CellsAll/Depth"]
        index = [k for k in depth if abs(float(depth[k].attrs["t"]) - t) < 1e-3]
        if not index:
            co.fail("'%s' holds no output at %g s" % (path, t))
        return {q: f["RESULTS/CellsAll/%s/%s" % (q, index[0])][()].ravel() for q in ("Depth", "VelocityX", "VelocityY")}


def last_common_restart(args, folder):
    """The last time at which both regions of the killed run left a whole restart."""
    chain = {}
    for path in glob.glob(os.path.join(folder, args.chain + "_restart_*.dat")):
        t, _, coupled = chain_restart(path)
        if coupled or not args.plane:
            chain[t] = path
    common = set(chain)
    others = {}
    bed = bed_restart(folder, args.chain)
    if bed:
        # The sediment and topography restarts hold their last time only (the topography's
        # with 6 significant digits).
        others["bed"] = {bed[0]} if abs(bed[0] - bed[2]) <= 5e-6 * abs(bed[0]) else set()
    if args.plane:
        others["plane"] = set(plane_outputs(os.path.join(folder, args.plane + "_restart.h5")))
    for times in others.values():
        common &= times
    if not common:
        co.fail("the killed run in '%s' left no restart of all its parts (chain %s, %s)"
                % (folder, sorted(chain), ", ".join("%s %s" % (k, sorted(v)) for k, v in others.items())))
    return sorted(common)[-1]


def end_state(args, folder, end):
    """The quantities of the run's end state by name."""
    _, chain, _ = chain_restart(os.path.join(folder, "%s_restart_%d.dat" % (args.chain, int(end))))
    state = {"chain A Q Qnum": chain.ravel()}
    bed = bed_restart(folder, args.chain)
    if bed:
        state["chain bed"] = bed[1]
    if args.plane:
        for q, values in plane_state(os.path.join(folder, args.plane + "_restart.h5"), end).items():
            state["plane " + q] = values
    return state


def main():
    parser = argparse.ArgumentParser(description="A coupled run killed at any moment continues as it ran.")
    parser.add_argument("bin")
    parser.add_argument("model")
    parser.add_argument("work")
    parser.add_argument("--command", required=True)
    parser.add_argument("--chain", required=True)
    parser.add_argument("--plane")
    parser.add_argument("--kills", type=int, default=3)
    parser.add_argument("--seed", type=int, default=85)
    parser.add_argument("--end", type=float, default=7200.0)
    parser.add_argument("--bound", type=float, default=1e-9)
    args = parser.parse_args()
    tools = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(args.model, args.command)) as stream:
        command = re.sub(r"total_run_time\s*=\s*\S+", "total_run_time = %g" % args.end, stream.read())

    whole = os.path.join(args.work, "whole")
    prepare(args, whole, command)
    run(args.bin, whole, "KRv4_simulation", "simulation.json", "setup.h5", "-n", "1")
    whole_end = end_state(args, whole, args.end)

    moments = random.Random(args.seed).sample(range(2, 98), args.kills)
    for k, share in enumerate(sorted(moments)):
        killed = os.path.join(args.work, "killed_%d" % k)
        prepare(args, killed, command)
        reached = run_and_kill(args, killed, share)
        restart = last_common_restart(args, killed)
        continued = os.path.join(args.work, "continued_%d" % k)
        prepare(args, continued, command)
        subprocess.run([sys.executable, os.path.join(tools, "continue_krc.py"), "model.krc", "../killed_%d" % k,
                        "%g" % restart, "model.krc"], cwd=continued, check=True)
        run(args.bin, continued, "KRv4_converter", "model.krc", "-o", "model.json")
        run(args.bin, continued, "KRv4_setup", "model.json")
        run(args.bin, continued, "KRv4_simulation", "simulation.json", "setup.h5", "-n", "1")
        state = end_state(args, continued, args.end)
        if any(state[q].shape != whole_end[q].shape for q in whole_end):
            co.fail("the run continued from %g s ends with another number of values (layers, cells) "
                    "than the uninterrupted run" % restart)
        worst = max(np.max(np.abs(state[q] - whole_end[q])) for q in whole_end)
        print("killed at %d %% of the run (asked %d %%), continued from %g s: the end state within %.3g of the "
              "uninterrupted run's" % (reached, share, restart, worst))
        if not worst <= args.bound:
            co.fail("the run killed at %d %% and continued from %g s ends %g away from the uninterrupted run"
                    % (reached, restart, worst))


if __name__ == "__main__":
    main()
