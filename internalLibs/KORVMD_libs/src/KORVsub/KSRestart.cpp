#include "KORVsub/KSRestart.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"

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

void putBits(Bytes& out, std::uint64_t bits, std::size_t bytes) {
  for (std::size_t byte = 0; byte < bytes; ++byte)
    out.push_back(static_cast<unsigned char>(bits >> (8 * byte)));
}

std::uint64_t getBits(const Bytes& in, std::size_t at, std::size_t bytes) {
  std::uint64_t bits = 0;
  for (std::size_t byte = 0; byte < bytes; ++byte)
    bits |= static_cast<std::uint64_t>(in[at + byte]) << (8 * byte);
  return bits;
}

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

bool report(const std::string& text) {
  Korvella::getMessageReporter().report(1, text);
  return false;
}

std::string cellsText(unsigned i, unsigned j, unsigned k) {
  return std::to_string(i) + " x " + std::to_string(j) + " x " + std::to_string(k);
}

// The byte at which each node's record starts, checked against the file's length; false
// after the error of a file that ends early or goes on after the last node.
bool locateNodes(const Bytes& file, const std::string& path, std::size_t first, std::size_t nodes,
                 std::vector<std::size_t>& starts) {
  std::size_t at = first;
  for (std::size_t n = 0; n < nodes; ++n) {
    if (at + sizeof(double) > file.size()) break;
    starts.push_back(at);
    at += sizeof(double);
    if (getDouble(file, starts.back()) <= 0.0) at += 2 * d3q15::numDirections * sizeof(double);
  }
  if (starts.size() < nodes || at > file.size())
    return report("The restart file '" + path + "' ends before the state of all " +
                  std::to_string(nodes) + " nodes of the lattice.");
  if (at < file.size())
    return report("The restart file '" + path + "' goes on after the state of all " +
                  std::to_string(nodes) + " nodes of the lattice (" +
                  std::to_string(file.size() - at) + " bytes more).");
  return true;
}

}  // namespace

std::string restartFileName(const std::string& regionName) { return regionName + "_restart.sim"; }

void writeRestartFile(const std::string& path, double time, double csFactor, const Lattice3DQ15& lattice,
                      const DistributionFunctions& distributions) {
  Bytes out(std::begin(restartTag), std::end(restartTag));
  for (unsigned value :
       {restartVersion, lattice.getXSize(), lattice.getYSize(), lattice.getZSize()})
    putBits(out, value, sizeof(std::uint32_t));
  putDouble(out, time);
  putDouble(out, csFactor);
  for (const LatticeNode& node : lattice.nodes()) {
    putDouble(out, node.solid ? 1.0 : 0.0);
    if (node.solid) continue;
    for (int d = 0; d < d3q15::numDirections; ++d) {
      putDouble(out, distributions.distributions_(d, node.i, node.j, node.k));
      putDouble(out, distributions.equilibrium_(d, node.i, node.j, node.k));
    }
  }
  const auto write = [&out](std::ostream& file) {
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  };
  if (KORVtools::writeThroughTemporary(path, write, std::ios::binary) !=
        KORVtools::Replacement::written)
    report("The restart file '" + path + "' could not be written.");
}

std::optional<StoredState> readRestartFile(const std::string& path, Lattice3DQ15& lattice,
                                           DistributionFunctions& distributions) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    report("The restart file '" + path + "' could not be found.");
    return std::nullopt;
  }
  const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (file.size() < restartHeaderBytes + sizeof(double) ||
      !std::equal(std::begin(restartTag), std::end(restartTag), file.begin())) {
    report("The file '" + path + "' is no restart file of a subsurface region.");
    return std::nullopt;
  }
  const unsigned version = getUnsigned(file, 8);
  if (version != 1 && version != restartVersion) {
    report("The restart file '" + path + "' has the version " + std::to_string(version) +
           "; this program reads the versions 1 and " + std::to_string(restartVersion) + ".");
    return std::nullopt;
  }
  // A file of version 1 keeps no cs_factor.
  const std::size_t first = restartHeaderBytes + (version == 1 ? 1 : 2) * sizeof(double);
  if (file.size() < first) {
    report("The restart file '" + path + "' ends before the state of the lattice.");
    return std::nullopt;
  }
  StoredState stored{getDouble(file, restartHeaderBytes), std::nullopt};
  if (version > 1) stored.csFactor = getDouble(file, restartHeaderBytes + sizeof(double));
  if (!std::isfinite(stored.time) || (stored.csFactor && !(*stored.csFactor > 0.0 && std::isfinite(*stored.csFactor)))) {
    report("The restart file '" + path + "' holds the time " + KORVtools::toString(stored.time) +
           (stored.csFactor ? " and the cs_factor " + KORVtools::toString(*stored.csFactor) : std::string()) +
           ": a run continues only from a finite time and a positive, finite cs_factor.");
    return std::nullopt;
  }
  const unsigned cells[3] = {getUnsigned(file, 12), getUnsigned(file, 16), getUnsigned(file, 20)};
  if (cells[0] != lattice.getXSize() || cells[1] != lattice.getYSize() ||
      cells[2] != lattice.getZSize()) {
    report("The restart file '" + path + "' holds a lattice of " +
           cellsText(cells[0], cells[1], cells[2]) + " cells, but the region's lattice has " +
           cellsText(lattice.getXSize(), lattice.getYSize(), lattice.getZSize()) + " cells.");
    return std::nullopt;
  }
  std::vector<std::size_t> starts;
  if (!locateNodes(file, path, first, lattice.nodes().size(), starts)) return std::nullopt;

  std::vector<LatticeNode>& nodes = lattice.nodes();
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    LatticeNode& node = nodes[n];
    const bool solid = getDouble(file, starts[n]) > 0.0;
    if (solid)
      node.solid = true;
    else
      node.inactive = false;
    for (int d = 0; d < d3q15::numDirections; ++d) {
      const std::size_t pair = starts[n] + sizeof(double) + 2 * d * sizeof(double);
      distributions.distributions_(d, node.i, node.j, node.k) = solid ? 0.0 : getDouble(file, pair);
      distributions.equilibrium_(d, node.i, node.j, node.k) =
          solid ? 0.0 : getDouble(file, pair + sizeof(double));
    }
  }
  distributions.streamBuffer_.data = distributions.distributions_.data;
  return stored;
}

void Restart::writeIfDue(double time, double dt) {
  if (!isDue(time)) return;
  writeRestartFile(getPath(), time + dt, flow_.getCsFactor(), lattice_, distributions_);
  moveDuePast(time);
}

void Restart::finalize(double time, double) {
  writeRestartFile(getPath(), time, flow_.getCsFactor(), lattice_, distributions_);
}

}  // namespace KORVsub
