#!/usr/bin/python3
"""Writes the KRC command file of a run that continues an earlier one from its restart files.

Every INITIAL block of the 2D planes' HYDRAULICS, MORPHOLOGY, SUSPENDED_LOAD and VEGETATION
blocks becomes "type = continue" from the plane's results and restart file
("<folder>/<region>_restart.h5") at the given time; a VEGETATION INITIAL keeps its material
indices as indexGrow (its index, or the indexGrow of a block that continues already: a command
file the script wrote continues again). The MORPHOLOGY INITIAL of a plane without BEDLOAD and without a
SUSPENDED_LOAD that exchanges with the bed (a pollutant's does not) stays as it is: its bed does
not move, and its restart file holds none. The HYDRAULICS INITIAL
block of every river chain becomes "type = continue" from its restart file of that time
("<folder>/<region>_restart_<whole seconds>.dat").
A river chain whose earlier run left a sediment restart (a moving bed) continues its MORPHOLOGY
INITIAL from the one of the given time and takes the topography restart of that time as its
GEOMETRY file: "<folder>/<region>_sedrestart.dat" and "<folder>/<region>_topo_restart.krg" hold
the last restart time, "<folder>/<region>_sedrestart_previous.dat" and
"<folder>/<region>_topo_restart_previous.krg" the one before (each file says its time). The
INITIAL block of every subsurface region
continues from its restart file of that time, keeping its value: "<folder>/<region>_restart.sim"
holds the last restart time, "<folder>/<region>_restart_previous.sim" the one before (each file
says the run's time its state belongs to).
The restart time "latest" continues from the newest time of which every region of the command
file left a whole restart in the folder (a plane's output that holds every quantity of its first
one, read with h5py; a chain's hydraulic restart and, of a moving bed, its sediment and
topography restarts; a subsurface region's restart): the time that a run killed at any moment
continues from. The script says which time it took, or why there is none.
The folder of the earlier run is named as seen from where the script runs; the restart paths
are written as seen from the folder of the new command file (relative to it, unless the folder
was given as an absolute path), so that the continued model finds them wherever the new file
lies. Other file names of the GEOMETRY and of the series stay as they are: run the continued
model in a folder that holds them too. The rest of the file is copied line by line.

Usage: continue_krc.py <command file> <folder of the earlier run> <restart time | latest> <output command file>
"""

import glob
import io
import math
import os
import re
import struct
import sys

PLANE_CONTINUED = ("HYDRAULICS", "MORPHOLOGY", "SUSPENDED_LOAD", "VEGETATION")
REGIONS = ("KORVPLANE_2D", "KORVCHAIN_1D", "KORVSUB")


def fail(message):
    sys.exit("%s: %s" % (sys.argv[0], message))


def read_lines(path):
    """The file's lines as text mode reads them; a byte that is not UTF-8 is refused naming the
    file and its line, as the program refuses it. OSError when the file cannot be read."""
    with open(path, "rb") as stream:
        data = stream.read()
    try:
        return io.StringIO(data.decode("utf-8"), newline=None).readlines()
    except UnicodeDecodeError as error:
        line = data.count(b"\n", 0, error.start) + 1
        fail("'%s', line %d: the byte 0x%02X is not UTF-8 text; please save the file as UTF-8"
             % (path, line, data[error.start]))


def opening(line):
    """The name of a block the line opens ("NAME {"), else None."""
    match = re.match(r"\s*([A-Za-z_0-9]+)\s*\{\s*(//.*)?$", line)
    return match.group(1) if match else None


def closing(line):
    return re.match(r"\s*\}\s*(//.*)?$", line) is not None


def region_names(lines):
    """The region_name of the region block opened on each line index."""
    names = {}
    for k, line in enumerate(lines):
        if opening(line) not in REGIONS:
            continue
        depth = 0
        for inner in lines[k:]:
            if opening(inner):
                depth += 1
            elif closing(inner):
                depth -= 1
                if depth == 0:
                    break
            match = re.match(r"\s*region_name\s*=\s*(\S+)", inner)
            if depth == 1 and match:
                names[k] = match.group(1)
                break
        if k not in names:
            fail("the %s block on line %d names no region_name" % (opening(line), k + 1))
    return names


BED_RESTARTS = {"sediment": ("_sedrestart.dat", "_sedrestart_previous.dat"),
                "topography": ("_topo_restart.krg", "_topo_restart_previous.krg")}


def moving_bed(folder, name):
    """Whether the earlier run of the river chain left a sediment restart."""
    return any(os.path.isfile(folder + "/" + name + suffix) for suffix in BED_RESTARTS["sediment"])


def plane_bed_moves(lines, k):
    """Whether the plane region opened on line k moves its bed, so that its restart file holds
    it: a BEDLOAD, or a SUSPENDED_LOAD exchanging with the bed (sediment_exchange = on; a
    pollutant's, "off", leaves the bed alone)."""
    depth = 0
    for line in lines[k:]:
        name = opening(line)
        if name == "BEDLOAD" or re.match(r"\s*sediment_exchange\s*=\s*on\s*(//.*)?$", line):
            return True
        if name:
            depth += 1
        elif closing(line):
            depth -= 1
            if depth == 0:
                break
    return False


def restart_time(path, kind):
    """The time a sediment restart (its line "time <t>" after "end") or a topography restart (its
    first line "// topology at <t> s") holds; None when it holds none."""
    try:
        lines = [line.rstrip("\n") for line in read_lines(path)]
    except OSError:
        return None
    if kind == "topography":
        words = lines[0].split() if lines else []
        return float(words[3]) if len(words) == 5 and words[:3] == ["//", "topology", "at"] else None
    if "end" in lines and lines.index("end") + 1 < len(lines):
        words = lines[lines.index("end") + 1].split()
        return float(words[1]) if len(words) == 2 and words[0] == "time" else None
    return None


def same_time(found, time):
    """Whether a time a restart holds is the time asked for (the topography's is written with 6
    significant digits by earlier versions)."""
    return found is not None and abs(found - float(time)) <= 5e-6 * max(abs(found), 1.0)


def bed_restart(folder, name, kind, time):
    """The sediment or topography restart of the chain that holds the time."""
    held = []
    for suffix in BED_RESTARTS[kind]:
        path = folder + "/" + name + suffix
        found = restart_time(path, kind)
        if same_time(found, time):
            return path
        held.append("%s (%s)" % (path, "no time" if found is None else "%g s" % found))
    fail("the %s restarts of the river chain '%s' hold no state of %s s: %s" % (kind, name, time, ", ".join(held)))


SOIL_RESTARTS = ("_restart.sim", "_restart_previous.sim")


def soil_restart_time(path):
    """The run's time the state of a subsurface restart belongs to (a file of version 1 keeps
    only the state's time); None without a readable header."""
    try:
        with open(path, "rb") as stream:
            head = stream.read(40)
    except OSError:
        return None
    if len(head) < 40 or head[:8] != b"KVSUBRST":
        return None
    version = struct.unpack_from("<I", head, 8)[0]
    return struct.unpack_from("<d", head, 32 if version >= 2 else 24)[0]


def soil_restart(folder, name, time):
    """The restart of the subsurface region that holds the time."""
    held = []
    for suffix in SOIL_RESTARTS:
        path = folder + "/" + name + suffix
        found = soil_restart_time(path)
        if same_time(found, time):
            return path
        held.append("%s (%s)" % (path, "none" if not os.path.exists(path) else
                                  "no time" if found is None else "%r s" % found))
    fail("the restarts of the subsurface region '%s' hold no state of %s s: %s" % (name, time, ", ".join(held)))


def chain_restart_time(path):
    """The time of a river chain's hydraulic restart (its first line "#time: <t>"), None unless it
    is whole (it holds its "#end" line)."""
    try:
        lines = [line.rstrip("\n") for line in read_lines(path)]
    except OSError:
        return None
    words = lines[0].split() if lines else []
    if len(words) < 2 or words[0] != "#time:" or "#end" not in lines:
        return None
    return float(words[1])


def chain_times(folder, name):
    """The times of the river chain's whole restarts: of its hydraulic restarts, and of a moving
    bed those its sediment restarts hold with a topography restart of the time."""
    times = {chain_restart_time(path) for path in glob.glob("%s/%s_restart_*.dat" % (glob.escape(folder), name))}
    times.discard(None)
    if moving_bed(folder, name):
        bed = [restart_time(folder + "/" + name + suffix, "sediment") for suffix in BED_RESTARTS["sediment"]]
        topography = [restart_time(folder + "/" + name + suffix, "topography")
                      for suffix in BED_RESTARTS["topography"]]
        bed = [t for t in bed if t is not None and any(same_time(found, t) for found in topography)]
        times = {t for t in times if any(same_time(t, b) for b in bed)}
    return times


def plane_times(path):
    """The times of the whole outputs of a plane's results and restart file: those that every
    quantity of its first output holds (a killed run may have cut its last one short)."""
    try:
        import h5py
    except ImportError:
        fail("finding the latest restart time reads '%s' with h5py (python3-h5py); please install it or give "
             "the time" % path)
    if not os.path.isfile(path):
        return set()
    try:
        with h5py.File(path, "r") as results:
            quantities = []
            results.visititems(lambda name, item: quantities.append(item) if isinstance(item, h5py.Group) and
                               len(item) and all(key.isdigit() for key in item) else None)
            depth = results["RESULTS/CellsAll/Depth"]
            first = min(depth, key=int)
            held = [quantity for quantity in quantities if first in quantity]
            return {float(depth[index].attrs["t"]) for index in depth if all(index in q for q in held)}
    except (OSError, KeyError, ValueError) as error:
        fail("cannot read the outputs of '%s': %s" % (path, error))


def held_times(lines, folder):
    """[(region, times)]: the times of which each region of the command file left whole restarts
    in the folder."""
    held = []
    for k, name in sorted(region_names(lines).items()):
        kind = opening(lines[k])
        if kind == "KORVPLANE_2D":
            times = plane_times("%s/%s_restart.h5" % (folder, name))
        elif kind == "KORVCHAIN_1D":
            times = chain_times(folder, name)
        else:
            times = {soil_restart_time(folder + "/" + name + suffix) for suffix in SOIL_RESTARTS} - {None}
        held.append(("%s '%s'" % (kind, name), times))
    return held


def latest_time(lines, folder):
    """The newest time of which every region left whole restarts in the folder, and None with
    what each region holds (a text) when there is none."""
    held = held_times(lines, folder)
    common = set.intersection(*[times for _, times in held]) if held else set()
    if common:
        return max(common), None
    return None, "the regions' restarts in '%s' hold no time in common: %s" % (
        folder, "; ".join("%s %s" % (region, sorted(times) or "none") for region, times in held))


def written_from(target):
    """The function that writes a path as seen from here (the script's working folder) as the
    command file `target` names it: relative to the folder of target, an absolute one as it is."""
    base = os.path.dirname(os.path.abspath(target))

    def written(path):
        return path if os.path.isabs(path) else os.path.relpath(os.path.abspath(path), base)
    return written


def continued_block(lines, region, parent, name, folder, time, written):
    """The body of a continued INITIAL block under parent, from the original body's lines; the
    restart paths through written (written_from)."""
    indent = re.match(r"(\s*)", lines[0]).group(1) if lines else "   "
    if region == "KORVCHAIN_1D" and parent == "MORPHOLOGY":
        return [indent + "type = continue\n",
                indent + "file = %s\n" % written(bed_restart(folder, name, "sediment", time))]
    if region == "KORVCHAIN_1D":
        whole = int(math.trunc(float(time)))
        return [indent + "type = continue\n",
                indent + "file = %s\n" % written("%s/%s_restart_%d.dat" % (folder, name, whole))]
    if region == "KORVSUB":
        # The block's value stays: the tag is required whatever the type.
        kept = [line for line in lines if re.match(r"\s*value\s*=", line)]
        return [indent + "type = continue\n",
                indent + "file = %s\n" % written(soil_restart(folder, name, time))] + kept
    body = [indent + "type = continue\n", indent + "file = %s\n" % written("%s/%s_restart.h5" % (folder, name)),
            indent + "restart_solution_time = %s\n" % time]
    if parent == "VEGETATION":
        # The material indices where plants grow: the index of a new run's block, the indexGrow
        # of a continued one's (a command file this script wrote continues again).
        found = [re.match(r"\s*(index|indexGrow)\s*=\s*(\(.*\))", line) for line in lines]
        found = {m.group(1): m.group(2) for m in reversed(found) if m}
        index = [found[tag] for tag in ("index", "indexGrow") if tag in found]
        if not index:
            fail("the VEGETATION INITIAL block lists no 'index' (nor 'indexGrow') to keep as 'indexGrow'")
        body.append(indent + "indexGrow = %s\n" % index[0])
    return body


def continued(stack, bed_moves):
    """The region kind when an INITIAL block opened under stack continues, else None."""
    if stack and stack[-1] in PLANE_CONTINUED and "KORVPLANE_2D" in stack and \
            (stack[-1] != "MORPHOLOGY" or bed_moves):
        return "KORVPLANE_2D"
    if stack and (stack[-1] == "HYDRAULICS" or stack[-1] == "MORPHOLOGY" and bed_moves) and \
            "KORVCHAIN_1D" in stack:
        return "KORVCHAIN_1D"
    if stack and stack[-1] == "KORVSUB":
        return "KORVSUB"
    return None


def main():
    if len(sys.argv) != 5:
        fail("usage: continue_krc.py <command file> <folder of the earlier run> <restart time | latest> "
             "<output command file>")
    source, folder, time, target = sys.argv[1:]
    try:
        float(time)
    except ValueError:
        if time != "latest":
            fail("the restart time '%s' is neither a number nor 'latest'" % time)
    try:
        lines = read_lines(source)
    except OSError as error:
        fail("cannot read '%s': %s" % (source, error))
    if time == "latest":
        latest, why = latest_time(lines, folder)
        if latest is None:
            fail(why)
        time = repr(latest)
        print("%s: every region of '%s' holds restarts of %s s, the latest time they have in common"
              % (os.path.basename(sys.argv[0]), source, time))
    names = region_names(lines)
    written = written_from(target)
    out, stack, region, bed_moves, k = [], [], None, False, 0
    while k < len(lines):
        line = lines[k]
        name = opening(line)
        kind = continued(stack, bed_moves) if name == "INITIAL" else None
        geometry = re.match(r"(\s*)file\s*=", line)
        if geometry and stack and stack[-1] == "GEOMETRY" and "KORVCHAIN_1D" in stack and bed_moves:
            out.append(geometry.group(1) + "file = %s\n" % written(bed_restart(folder, region, "topography", time)))
        elif kind:
            out.append(line)
            body, depth, k = [], 1, k + 1
            while k < len(lines):
                if opening(lines[k]):
                    depth += 1
                elif closing(lines[k]):
                    depth -= 1
                    if depth == 0:
                        break
                body.append(lines[k])
                k += 1
            if k == len(lines):
                fail("'%s': an INITIAL block is not closed" % source)
            out.extend(continued_block(body, kind, stack[-1], region, folder, time, written))
            out.append(lines[k])
        else:
            if name:
                stack.append(name)
                if name in REGIONS:
                    region = names[k]
                    plane = name == "KORVPLANE_2D"
                    bed_moves = plane_bed_moves(lines, k) if plane else moving_bed(folder, region)
            elif closing(line) and stack:
                stack.pop()
            out.append(line)
        k += 1
    with open(target, "w") as stream:
        stream.writelines(out)


if __name__ == "__main__":
    main()
