/*
 * Writes a cut as a mesh of four-node elements and one data file per quantity that grows by a
 * block at each output. initialize must come first: it writes the mesh and opens the streams in
 * the order of quantities_, and later calls find a stream by that position. The data lines carry
 * no node number, so their order, a running fastest within b, has to match the numbering of the
 * mesh. Mesh nodes lie between lattice nodes, so inner values are means of four neighbours.
 */
#include "KORVsub/KSOutputSMS.h"

#include <iomanip>

namespace KORVsub {

void OutputSMS::initialize() {
  writeMesh();
  // Must equal the number of lines a step writes: 11 by 6 cells give 10 * 5 = 50 nodes. The header
  // states it, and a complete block in a continued file is recognised by it, here with 51 lines
  // including the time line.
  const unsigned nodes = (cellsAlong(plane_.axisA()) - 1) * (cellsAlong(plane_.axisB()) - 1);
  streams_.clear();
  continued_.clear();
  for (const int quantity : quantities_) {
    const std::string file = prefix() + OutputData::getQuantityName(quantity) + ".dat";
    const std::string header =
        std::string(OutputData::isVector(quantity) ? "VECTOR\n" : "SCALAR\n") + "ND " + std::to_string(nodes) + "\n";
    std::optional<Korvella::ContinuedFile> kept;
    // A block: its time line and a line per node.
    if (continuedFrom_)
      kept = Korvella::ContinuedFile::keep(pathOf(file), *continuedFrom_, header,
                                           {Korvella::labelledTime("TS "), true, 0.0,
                                            [nodes](std::size_t, std::size_t lines) { return lines == nodes + 1; }});
    auto out = std::make_unique<Korvella::CrLfFile>();
    openFile(*out, file, kept ? &*kept : nullptr);
    // A kept file already begins with its header, so only a new one gets it. Kept files are
    // remembered until the first new block.
    if (kept)
      continued_.push_back(std::move(*kept));
    else
      *out << header;
    checkWritten(*out, file);
    streams_.push_back(std::move(out));
  }
}

// Has to list the names that writeMesh and initialize open, because namePlacesOfSharedFiles finds
// clashes by this list.
std::vector<std::string> OutputSMS::fileNames() const {
  std::vector<std::string> names{prefix() + "mesh.2dm"};
  for (const int quantity : quantities_)
    names.push_back(prefix() + OutputData::getQuantityName(quantity) + ".dat");
  return names;
}

void OutputSMS::writeMesh() const {
  const std::string file = prefix() + "mesh.2dm";
  Korvella::CrLfFile out;
  openFile(out, file, nullptr, Korvella::OutputTextFile::Kind::whole);
  out << "MESH2D   #created automatically via KORVELLA for subsurface output\n";
  const unsigned nA = cellsAlong(plane_.axisA());
  const unsigned nB = cellsAlong(plane_.axisB());
  unsigned element = 0;
  for (unsigned a = 1; a + 1 < nA; ++a)
    for (unsigned b = 1; b + 1 < nB; ++b) {
      // Nodes are numbered row by row with nA - 1 in each row. For nA = 4 the first element has
      // the corners 1, 2, 5, 4, which runs around the cell instead of crossing it.
      const unsigned n1 = (b - 1) * (nA - 1) + a;
      const unsigned n2 = n1 + 1;
      const unsigned n3 = b * (nA - 1) + a + 1;
      const unsigned n4 = b * (nA - 1) + a;
      ++element;
      if (plane_.orientation == 0)
        out << "E4Q" << std::setw(7) << element << std::setw(7) << n1 << std::setw(7) << n2
            << std::setw(7) << n3 << std::setw(7) << n4 << std::setw(7) << 1 << "\n";
      else
        out << "E4Q" << std::setw(7) << element << " " << n1 << " " << n2 << " " << n3 << " "
            << n4 << " 1\n";
    }
  // A mesh node lies half a cell before its lattice node along both axes (also on the far rim,
  // where that is half a cell past the lattice node before it).
  const double half = lattice_.getCellSize() / 2.0;
  const auto world = [&](int axis, const LatticeNode& node) {
    return axis == 0 ? lattice_.getWorldX(node)
                     : axis == 1 ? lattice_.getWorldY(node) : lattice_.getWorldZ(node);
  };
  // This loop order yields ascending node numbers from 1, the same order in which the step writers
  // print their values.
  for (unsigned b = 1; b < nB; ++b)
    for (unsigned a = 1; a < nA; ++a) {
      const std::array<unsigned, 3> n = plane_.node(a, b);
      const LatticeNode& node = lattice_.node(n[0], n[1], n[2]);
      out << "ND" << std::setw(7) << (b - 1) * (nA - 1) + a << std::setw(16)
          << world(plane_.axisA(), node) - half << std::setw(16)
          << world(plane_.axisB(), node) - half << std::setw(16) << "0.0" << "\n";
    }
  closeWritten(out, file);
}

// A step's block is labelled with the time the step began; it holds the state at its end.
void OutputSMS::writeIfDue(double time, double dt) {
  if (!isDue(time)) return;
  writeSteps(time);
  // finalize compares its time with this end of the step. A block labelled 90 from a step of 10
  // holds the state at 100, so finalize(100) adds no second block for it.
  lastStateWritten_ = time + dt;
  moveDuePast(time);
}

void OutputSMS::finalize(double time, double) {
  // written_ is tested first, so lastStateWritten_ counts only after a block has been written.
  if (!(written_ && lastStateWritten_ == time)) writeSteps(time);
  for (std::size_t q = 0; q < quantities_.size(); ++q)
    closeWritten(*streams_[q], prefix() + OutputData::getQuantityName(quantities_[q]) + ".dat");
}

void OutputSMS::writeSteps(double time) {
  written_ = true;
  // Continued files are told the time of the first new block before anything is written to them.
  // Clearing the list makes this happen once; later steps simply append.
  for (Korvella::ContinuedFile& file : continued_) file.beforeRecord(time);
  continued_.clear();
  for (std::size_t q = 0; q < quantities_.size(); ++q) {
    if (OutputData::isVector(quantities_[q]))
      writeVectorStep(time, *streams_[q]);
    else
      writeScalarStep(time, quantities_[q], *streams_[q]);
    checkWritten(*streams_[q], prefix() + OutputData::getQuantityName(quantities_[q]) + ".dat");
  }
}

// Rim nodes take the value one node further in: with 11 cells, 1 becomes 2, 10 becomes 9, and 5
// stays 5.
unsigned OutputSMS::innerIndex(unsigned index, unsigned cells) const {
  if (index == 1) return 2;
  if (index == cells - 1) return index - 1;
  return index;
}

void OutputSMS::writeScalarStep(double time, int quantity, Korvella::CrLfFile& out) const {
  out << "TS " << time << "\n";
  const unsigned nA = cellsAlong(plane_.axisA());
  const unsigned nB = cellsAlong(plane_.axisB());
  for (unsigned b = 1; b < nB; ++b)
    for (unsigned a = 1; a < nA; ++a) {
      // A mesh node is the common corner of four lattice nodes: (5, 3) averages (4, 2), (5, 2),
      // (4, 3) and (5, 3). On the rim at index 1 this would reach for node 0, which is not a soil
      // node, so rim nodes take a single value instead.
      const bool inside = a > 1 && a + 1 < nA && b > 1 && b + 1 < nB;
      const double value =
          inside ? (valueAt(quantity, a - 1, b - 1) + valueAt(quantity, a, b - 1) +
                    valueAt(quantity, a - 1, b) + valueAt(quantity, a, b)) /
                       4.0
                 : valueAt(quantity, innerIndex(a, nA), innerIndex(b, nB));
      out << value << "\n";
    }
  out.flush();
}

void OutputSMS::writeVectorStep(double time, Korvella::CrLfFile& out) const {
  out << "TS " << time << "\n";
  const unsigned nA = cellsAlong(plane_.axisA());
  const unsigned nB = cellsAlong(plane_.axisB());
  const auto inPlaneAt = [&](unsigned a, unsigned b) {
    double v[3] = {0.0, 0.0, 0.0};
    vectorAt(a, b, v[0], v[1], v[2]);
    return std::pair<double, double>{v[plane_.axisA()], v[plane_.axisB()]};
  };
  for (unsigned b = 1; b < nB; ++b)
    for (unsigned a = 1; a < nA; ++a) {
      // The pair starts at (0, 0), which the summation below depends on.
      std::pair<double, double> v;
      if (a > 1 && a + 1 < nA && b > 1 && b + 1 < nB) {
        for (const auto& corner : {inPlaneAt(a - 1, b - 1), inPlaneAt(a, b - 1),
                                   inPlaneAt(a - 1, b), inPlaneAt(a, b)}) {
          v.first += corner.first / 4.0;
          v.second += corner.second / 4.0;
        }
      } else {
        // The same rim rule as for scalars, so both kinds of data set treat the mesh's edge alike.
        v = inPlaneAt(innerIndex(a, nA), innerIndex(b, nB));
      }
      out << v.first << "\t " << v.second << "\n";
    }
  out.flush();
}

}  // namespace KORVsub
