/*
 * Saves the state of a subsurface region to a binary restart file and loads it back into a lattice
 * and its distributions. Writing builds the whole file in memory (header, stamp, one record per
 * node, checksum) and puts it on disk through a temporary. Reading takes the whole file, checks
 * header, length, markers and values in that order, and changes the lattice only after the last
 * check has passed. The Restart methods at the end decide when to write and with which times.
 * Writer and reader share no layout description beyond their constants, so a change to one needs
 * the same change in the other, and a new version number.
 */
#include "KORVsub/KSRestart.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/RestartGeometry.h"
#include "KORVcore/RestartPair.h"
#include "GeometryDigest.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace KORVsub {

namespace {

using Bytes = std::vector<unsigned char>;

// Stores the low byte first whatever the machine's own byte order, so files can move between
// machines: 0x0102 in 4 bytes becomes 02 01 00 00. At most 8 bytes may be asked for, since a shift
// by 64 or more is undefined.
void putBits(Bytes& out, std::uint64_t bits, std::size_t bytes) {
  for (std::size_t byte = 0; byte < bytes; ++byte)
    out.push_back(static_cast<unsigned char>(bits >> (8 * byte)));
}

// The inverse of putBits. It does not check the range, so the caller must know that at + bytes
// lies within the file.
std::uint64_t getBits(const Bytes& in, std::size_t at, std::size_t bytes) {
  std::uint64_t bits = 0;
  for (std::size_t byte = 0; byte < bytes; ++byte)
    bits |= static_cast<std::uint64_t>(in[at + byte]) << (8 * byte);
  return bits;
}

// Copies the bit pattern instead of formatting the number, so a value read back is exactly the one
// written and a continued run starts without rounding differences.
void putDouble(Bytes& out, double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof(bits));
  putBits(out, bits, sizeof(bits));
}

double getDouble(const Bytes& in, std::size_t at) {
  const std::uint64_t bits = getBits(in, at, sizeof(double));
  double value;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

unsigned getUnsigned(const Bytes& in, std::size_t at) {
  return static_cast<unsigned>(getBits(in, at, sizeof(std::uint32_t)));
}

// Returns false so that a check can report and fail in one statement; callers with another result
// type ignore the value.
bool report(const std::string& text) {
  Korvella::getMessageReporter().report(1, text);
  return false;
}

std::string cellsText(unsigned i, unsigned j, unsigned k) {
  return std::to_string(i) + " x " + std::to_string(j) + " x " + std::to_string(k);
}

std::string nodeText(const LatticeNode& node) {
  return "(" + std::to_string(node.i) + ", " + std::to_string(node.j) + ", " + std::to_string(node.k) + ")";
}

// The checksum of the bytes before it.
std::uint64_t checksumOf(const Bytes& file, std::size_t end) {
  return korv::GeometryDigest().addBytes(file.data(), end).value();
}

// Why the nodes do not fit a file: it ends early or goes on after the last node ("ends before
// ..."), or a marker is neither 0 nor 1 (damage: "the marker of the node ..."); empty when they fit.
struct NodesFault {
  // Worded as the rest of a sentence: callers put "it" or the file's name before it, except for a
  // marker fault, which brings its own subject. An empty text means no fault, whatever the other
  // fields hold.
  std::string text;
  bool marker = false;
  bool early = false;     // the file ends before the last node
  std::size_t extra = 0;  // the bytes after the last node
};

// The byte at which each node's record starts, checked against the end of the nodes (the
// file's length, or where its checksum begins).
NodesFault locateNodes(const Bytes& file, std::size_t end, std::size_t first, const std::vector<LatticeNode>& nodes,
                       std::vector<std::size_t>& starts) {
  // Records differ in length, so each start is known only after the markers before it are read. A
  // solid node takes 8 bytes, any other 8 + 2 * 15 * 8 = 248. If the nodes begin at byte 100 and
  // the first is solid, the second starts at 108 and, if not solid, the third at 356.
  std::size_t at = first;
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    // Keeps the marker read within the nodes' bytes. Leaving the loop here makes starts shorter
    // than nodes, which is how the test after the loop sees the early end.
    if (at + sizeof(double) > end) break;
    starts.push_back(at);
    const double marker = getDouble(file, at);
    // A NaN also ends up here, as it differs from both numbers.
    if (marker != 0.0 && marker != 1.0)
      return {"the marker of the node " + nodeText(nodes[n]) + " (byte " + std::to_string(at) + ") is " +
                  KORVtools::toString(marker) + ", neither 0 nor 1",
              true};
    at += sizeof(double);
    if (marker == 0.0) at += 2 * d3q15::numDirections * sizeof(double);
  }
  // The second condition is for the last node: its marker may still fit while its distributions
  // run past the end, and no further pass of the loop would notice.
  if (starts.size() < nodes.size() || at > end)
    return {"ends before the state of all " + std::to_string(nodes.size()) + " nodes of the lattice", false, true};
  if (at < end)
    return {"goes on after the state of all " + std::to_string(nodes.size()) + " nodes of the lattice (" +
                std::to_string(end - at) + " bytes more)",
            false, false, end - at};
  return {};
}

// How a file of this program's layout that does not end with its checksum was cut short (a copy
// or a disk that stopped early): it ends before the state of all its nodes, within its checksum,
// or, of a version that always writes one, where its checksum begins; empty when it was not (a file
// written before the checksum, or damaged otherwise).
std::string cutShort(const Bytes& file, unsigned version, const NodesFault& fault) {
  // A wrong marker makes all later positions meaningless, so nothing can be said about the length;
  // the caller reports it as damage instead.
  if (fault.marker) return {};
  if (fault.early) return "it " + fault.text;
  // Compares only as much of the tag as is there. With 3 bytes after the last node, those 3 must
  // equal the tag's first 3; once the tag is complete, the bytes of the sum after it are not
  // compared. Other surplus bytes give an empty answer and are reported as a file that goes on too
  // long.
  const std::size_t tag = std::min(fault.extra, sizeof(checksumTag));
  if (fault.extra > 0 && fault.extra < checksumBytes &&
      std::equal(file.end() - static_cast<long>(fault.extra), file.end() - static_cast<long>(fault.extra - tag),
                 std::begin(checksumTag)))
    return "it ends " + std::to_string(fault.extra) + " bytes into its checksum of " + std::to_string(checksumBytes) +
           " bytes";
  // The nodes fit exactly but no checksum follows. Below version 4 that is accepted as a file
  // without one.
  if (fault.text.empty() && version >= 4) return "it ends where its checksum of " + std::to_string(checksumBytes) +
                                                  " bytes begins";
  return {};
}

// Whether every distribution of the nodes that are not solid is a finite number; false after
// the error naming the first that is not.
bool finiteDistributions(const Bytes& file, const std::string& path, const std::vector<LatticeNode>& nodes,
                         const std::vector<std::size_t>& starts) {
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    // A solid node's record is its marker alone, so reading on would take the next node's bytes
    // for its distributions.
    if (getDouble(file, starts[n]) > 0.0) continue;
    for (std::size_t v = 0; v < 2 * d3q15::numDirections; ++v) {
      // The pairs are interleaved: v = 7 is the equilibrium distribution of direction 7 / 2 = 3,
      // at byte 8 * (1 + 7) = 64 of the record. The reading loop in readRestartFile uses the same
      // order.
      const std::size_t at = starts[n] + sizeof(double) * (1 + v);
      const double value = getDouble(file, at);
      if (!std::isfinite(value))
        return report("The restart file '" + path + "' holds " + KORVtools::toString(value) + " as the " +
                      (v % 2 == 0 ? "distribution" : "equilibrium distribution") + " of direction " +
                      std::to_string(v / 2) + " of the node " + nodeText(nodes[n]) + " (byte " + std::to_string(at) +
                      "): a run continues only from finite values.");
    }
  }
  return true;
}

// The header of this program's layout (the tag, version, cell counts and stamp) and its
// checksum, checked against the lattice: the stamp, where the nodes begin and end; false after
// the error.
bool readHeader(const Bytes& file, const std::string& path, const Lattice3DQ15& lattice, const std::string& region,
                RestartStamp& stamp, std::size_t& first, std::size_t& end) {
  // The checksum at the end, where the file has one (files written before it have none).
  if (end >= restartHeaderBytes + checksumBytes &&
      std::equal(std::begin(checksumTag), std::end(checksumTag), file.end() - checksumBytes)) {
    // From here on end is where the nodes must stop. The caller also compares it with the file's
    // length to learn whether a checksum was found.
    end -= checksumBytes;
    if (getBits(file, end + sizeof(checksumTag), sizeof(std::uint64_t)) != checksumOf(file, end)) {
      report("The restart file '" + path + "' is damaged: what it holds does not match its checksum.");
      return false;
    }
  }
  // The version decides how long the stamp is and which fields it has, so it is settled before
  // anything behind the cell counts is read.
  const unsigned version = getUnsigned(file, 8);
  if (version < 1 || version > restartVersion) {
    report("The restart file '" + path + "' has the version " + std::to_string(version) +
           "; this program reads versions 1 to " + std::to_string(restartVersion) + ".");
    return false;
  }
  // The stamp grows with the version: one time in version 1, run time and cs_factor added in 2,
  // the geometry digest in 3, the clock in 4. New fields go at the end, which keeps the offsets of
  // the older ones valid.
  const std::size_t stampBytes = (version == 1 ? 1 : 3) * sizeof(double) + (version >= 3 ? restartDigestBytes : 0) +
                                 (version >= 4 ? restartClockBytes : 0);
  if (file.size() < restartHeaderBytes + stampBytes) {
    report("The restart file '" + path + "' is cut short (truncated): it ends within its header.");
    return false;
  }
  // Version 1 has a single time, which then serves as the run's time too; runTimeKept tells the
  // caller that it was not stored separately.
  stamp.time = stamp.runTime = getDouble(file, restartHeaderBytes);
  stamp.runTimeKept = version > 1;
  if (version > 1) {
    stamp.runTime = getDouble(file, restartHeaderBytes + sizeof(double));
    stamp.csFactor = getDouble(file, restartHeaderBytes + 2 * sizeof(double));
  }
  if (version >= 3) {
    const auto start = file.begin() + static_cast<long>(restartHeaderBytes + 3 * sizeof(double));
    std::string digest(start, start + static_cast<long>(restartDigestBytes));
    // Takes off the blanks the writer padded with. For an all-blank field find_last_not_of gives
    // npos, npos + 1 wraps to 0, and the digest becomes empty.
    digest.erase(digest.find_last_not_of(' ') + 1);
    stamp.geometryDigest = digest;
  }
  if (version >= 4) {
    const std::size_t at = restartHeaderBytes + 3 * sizeof(double) + restartDigestBytes;
    stamp.clock = RegionClock{getDouble(file, at), getBits(file, at + sizeof(double), sizeof(std::uint64_t))};
  }
  // False only when there is a clock, which is why the message below may dereference it; likewise
  // cs_factor is dereferenced only above version 1, where it has been set.
  const bool clockFinite = !stamp.clock || std::isfinite(stamp.clock->origin);
  if (!std::isfinite(stamp.time) || !std::isfinite(stamp.runTime) || !clockFinite ||
      (stamp.csFactor && !(std::isfinite(*stamp.csFactor) && *stamp.csFactor > 0.0))) {
    report("The restart file '" + path + "' holds the time " + KORVtools::toString(stamp.time) +
           (version > 1 ? ", the run's time " + KORVtools::toString(stamp.runTime) + " and the cs_factor " +
                              KORVtools::toString(*stamp.csFactor)
                        : std::string()) +
           (clockFinite ? std::string() : ", its clock counting from " + KORVtools::toString(stamp.clock->origin)) +
           ": times are finite numbers and a cs_factor is positive.");
    return false;
  }
  // Sizes are compared before the geometry digest, so that a lattice of another size is refused
  // with both sizes named.
  const unsigned cells[3] = {getUnsigned(file, 12), getUnsigned(file, 16), getUnsigned(file, 20)};
  if (cells[0] != lattice.getXSize() || cells[1] != lattice.getYSize() ||
      cells[2] != lattice.getZSize()) {
    report("The restart file '" + path + "' holds a lattice of " +
           cellsText(cells[0], cells[1], cells[2]) + " cells, but the region's lattice has " +
           cellsText(lattice.getXSize(), lattice.getYSize(), lattice.getZSize()) + " cells.");
    return false;
  }
  const std::string refusal = Korvella::otherGeometryRefusal(
      region, "the restart file '" + path + "'", stamp.geometryDigest,
      "its lattice of " + cellsText(lattice.getXSize(), lattice.getYSize(), lattice.getZSize()) + " cells",
      lattice.geometryDigest());
  if (!refusal.empty()) {
    report(refusal);
    return false;
  }
  first = restartHeaderBytes + stampBytes;
  return true;

}

}  // namespace

std::string restartFileName(const std::string& regionName) { return regionName + "_restart.sim"; }

std::string previousRestartFileName(const std::string& regionName) {
  return regionName + "_restart_previous.sim";
}

// Reads only the head of the file, so a result does not mean that the rest can be loaded. A file
// that is absent or too short to hold the time gives no value.
std::optional<double> storedRunTime(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  Bytes head(restartHeaderBytes + 2 * sizeof(double));
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  // Without the tag the file is taken for the plain layout, whose first 8 bytes are the time.
  if (head.size() < restartHeaderBytes || !std::equal(std::begin(restartTag), std::end(restartTag), head.begin()))
    return head.size() < sizeof(double) ? std::nullopt : std::optional<double>(getDouble(head, 0));
  // From version 2 on the run's time is the second double of the stamp; version 1 has only the
  // first.
  const std::size_t at = restartHeaderBytes + (getUnsigned(head, 8) > 1 ? sizeof(double) : 0);
  return head.size() < at + sizeof(double) ? std::nullopt : std::optional<double>(getDouble(head, at));
}

// Always writes the newest layout. The stamp must carry a cs_factor, while a missing clock is
// filled in. Failure to write is reported, not returned.
void writeRestartFile(const std::string& path, const RestartStamp& stamp, const Lattice3DQ15& lattice,
                      const DistributionFunctions& distributions, const std::string& previous,
                      const std::function<bool(double)>& heldByOthers) {
  Bytes out(std::begin(restartTag), std::end(restartTag));
  for (unsigned value :
       {restartVersion, lattice.getXSize(), lattice.getYSize(), lattice.getZSize()})
    putBits(out, value, sizeof(std::uint32_t));
  putDouble(out, stamp.time);
  putDouble(out, stamp.runTime);
  KORV_ASSERT(stamp.csFactor.has_value(), "KORVsub/KSRestart", "A restart is written with the run's cs_factor.");
  putDouble(out, *stamp.csFactor);
  std::string digest = lattice.geometryDigest();
  // Brings the digest to a fixed width, since the reader finds the clock by a fixed offset behind
  // it.
  digest.resize(restartDigestBytes, ' ');
  out.insert(out.end(), digest.begin(), digest.end());
  // The layout has no mark for an absent clock, so one is written that starts counting at the
  // stamp's time with 0 steps.
  const RegionClock clock = stamp.clock.value_or(RegionClock{stamp.time, 0});
  putDouble(out, clock.origin);
  putBits(out, clock.steps, sizeof(std::uint64_t));
  // The records carry no node indices. The order of lattice.nodes() is the only link between a
  // record and its node, and it must be the same when the file is read.
  for (const LatticeNode& node : lattice.nodes()) {
    putDouble(out, node.solid ? 1.0 : 0.0);
    if (node.solid) continue;
    for (int d = 0; d < d3q15::numDirections; ++d) {
      putDouble(out, distributions.distributions_(d, node.i, node.j, node.k));
      putDouble(out, distributions.equilibrium_(d, node.i, node.j, node.k));
    }
  }
  out.insert(out.end(), std::begin(checksumTag), std::end(checksumTag));
  // The sum covers everything before the tag, so the tag just appended is subtracted from the
  // length; readHeader computes it over the same bytes.
  putBits(out, checksumOf(out, out.size() - sizeof(checksumTag)), sizeof(std::uint64_t));
  const auto write = [&out](std::ostream& file) {
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  };
  using KORVtools::Replacement;
  // The existing file is touched only after the temporary has been written completely, so a full
  // disk leaves the last restart in place.
  Replacement written = KORVtools::writeTemporary(path, write, std::ios::binary);
  if (written == Replacement::written) {
    // The stored times must be read before the replacement, while path still holds the older
    // restart. Whether that one is kept under the previous name depends on both times, the new run
    // time and heldByOthers; with no previous name it is simply replaced.
    const bool keepingPrevious =
        !previous.empty() &&
        Korvella::latestBecomesPrevious({storedRunTime(path), storedRunTime(previous)}, stamp.runTime, heldByOthers);
    written = keepingPrevious ? KORVtools::replaceKeepingPrevious(path, previous) : KORVtools::replaceByTemporary(path);
  }
  if (written != Replacement::written) report("The restart file '" + path + "' could not be written.");
}

// The lattice must already have its size and nodes, because the file is checked against them. On
// any fault the error is reported, nothing is returned, and lattice and distributions are left as
// they were.
std::optional<RestartStamp> readRestartFile(const std::string& path, Lattice3DQ15& lattice,
                                            DistributionFunctions& distributions,
                                            const std::string& region) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    report("The restart file '" + path + "' could not be found.");
    return std::nullopt;
  }
  const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<LatticeNode>& nodes = lattice.nodes();
  std::vector<std::size_t> starts;
  RestartStamp stamp;
  std::size_t first = restartHeaderBytes;
  std::size_t end = file.size();
  if (file.size() < restartHeaderBytes || !std::equal(std::begin(restartTag), std::end(restartTag), file.begin())) {
    // The plain layout: the time, then the nodes.
    const NodesFault fault = file.size() < sizeof(double) ? NodesFault{"holds no time"}
                                                          : locateNodes(file, end, sizeof(double), nodes, starts);
    // With no tag to identify it, a plain file is recognised only by fitting: each marker must be
    // 0 or 1 and the length must match the lattice to the byte.
    if (!fault.text.empty()) {
      report("The file '" + path + "' is no restart file of a subsurface region: it neither begins as this "
             "program's restart files do nor holds the state of the region's lattice of " +
             cellsText(lattice.getXSize(), lattice.getYSize(), lattice.getZSize()) + " cells in the plain layout "
             "(the time, then per node its marker and, where it is not solid, its 15 pairs of distributions); read "
             "so, " + (fault.marker ? "" : "it ") + fault.text + ".");
      return std::nullopt;
    }
    stamp.time = stamp.runTime = getDouble(file, 0);
    stamp.runTimeKept = false;
    if (!std::isfinite(stamp.time)) {
      report("The restart file '" + path + "' holds the time " + KORVtools::toString(stamp.time) +
             ": times are finite numbers.");
      return std::nullopt;
    }
  } else {
    if (!readHeader(file, path, lattice, region, stamp, first, end)) return std::nullopt;
    const NodesFault fault = locateNodes(file, end, first, nodes, starts);
    // Only a file without a checksum is examined for having been cut short. Where one was found
    // and matched, the end of the file is there, and a misfit is reported as it stands.
    const std::string cut = end < file.size() ? std::string() : cutShort(file, getUnsigned(file, 8), fault);
    if (!cut.empty()) {
      report("The restart file '" + path + "' is cut short (truncated): " + cut + ".");
      return std::nullopt;
    }
    if (!fault.text.empty()) {
      report("The restart file '" + path + "' " + (fault.marker ? "is damaged: " : "") + fault.text + ".");
      return std::nullopt;
    }
  }
  // Needs a start for each node, so it can run only after locateNodes has found no fault.
  if (!finiteDistributions(file, path, nodes, starts)) return std::nullopt;

  for (std::size_t n = 0; n < nodes.size(); ++n) {
    LatticeNode& node = nodes[n];
    const bool solid = getDouble(file, starts[n]) > 0.0;
    // A marker of 1 sets solid and leaves inactive alone; a marker of 0 clears inactive and leaves
    // solid alone.
    if (solid)
      node.solid = true;
    else
      node.inactive = false;
    for (int d = 0; d < d3q15::numDirections; ++d) {
      // For direction 3 the pair begins at byte 8 + 2 * 3 * 8 = 56 of the record, the distribution
      // at 56 and the equilibrium at 64. For a solid node this position lies outside its record,
      // so zeros are stored without reading.
      const std::size_t pair = starts[n] + sizeof(double) + 2 * d * sizeof(double);
      distributions.distributions_(d, node.i, node.j, node.k) = solid ? 0.0 : getDouble(file, pair);
      distributions.equilibrium_(d, node.i, node.j, node.k) =
          solid ? 0.0 : getDouble(file, pair + sizeof(double));
    }
  }
  // The file has no stream buffer of its own, so it is given the distributions just loaded.
  distributions.streamBuffer_.data = distributions.distributions_.data;
  return stamp;
}

// The time is the region's own, runTime that of the whole run, by which files are compared. The
// steps in ahead are added to the stored clock only; the running clock is not changed.
void Restart::write(double time, double runTime, std::uint64_t ahead) const {
  RestartStamp stamp{time, runTime, flow_.getCsFactor()};
  if (clock_ != nullptr) stamp.clock = RegionClock{clock_->origin, clock_->steps + ahead};
  writeRestartFile(getPath(), stamp, lattice_, distributions_, getPreviousPath(), heldByOthers_);
}

// Either file will do, the latest or the one kept before it.
bool Restart::holds(double runTime) const {
  return Korvella::holdsTime({storedRunTime(getPath()), storedRunTime(getPreviousPath())}, runTime);
}

void Restart::initialize() {
  KORVtools::removeLeftTemporaries(getPath());
  KORVtools::removeLeftTemporaries(getPreviousPath());
}

// Used when the region has no separate run time; otherwise writeIfDueAt does the work and this
// returns at once. The schedule is asked with the time at the start of the step, but the stamp is
// that of its end: a step from 10 with dt 0.5 is stamped 10.5, and the clock's count goes one step
// ahead to match.
void Restart::writeIfDue(double time, double dt) {
  if (runTime_ || !isDue(time)) return;
  write(time + dt, time + dt, 1);
  moveDuePast(time);
}

// The counterpart for a region with a separate run time: the schedule follows the run's time,
// while the state is stamped with the region's own.
void Restart::writeIfDueAt(double ownTime) {
  if (!runTime_ || !isDue(*runTime_)) return;
  write(ownTime, *runTime_);
  moveDuePast(*runTime_);
}

// Writes whether or not a restart is due. Without a separate run time the region's time stands for
// both.
void Restart::finalize(double time, double) { write(time, runTime_.value_or(time)); }

}  // namespace KORVsub
