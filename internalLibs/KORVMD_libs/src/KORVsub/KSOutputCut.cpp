/*
 * Maps index pairs (a, b) of a plane to lattice nodes and writes the values found there as text
 * tables. In OutputASCII, writeIfDue and finalize both go through writeAll, which hands each
 * quantity to the scalar, vector or seepage-line writer; each writer opens one whole file, fills
 * it and closes it. The loops start at node 1 and end before the cell count, so node 0 is not
 * printed. setPlace has to come before namePlacesOfSharedFiles, and that before the first write,
 * or outputs with equal names would share files.
 */
#include "KORVsub/KSOutputCut.h"

#include "KORVcore/OutputTextFile.h"
#include "KORVcore/KorvTools.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace KORVsub {

CutPlane::CutPlane(int orientation, unsigned planeIndex)
    : orientation(orientation), planeIndex(planeIndex) {}

// For orientation 1 and planeIndex 4, node(2, 7) gives {4, 2, 7}. The three axes differ for the
// orientations 0, 1 and 2, so each entry is set once; another value would give b and the normal
// the same axis, and the plane index would overwrite b.
std::array<unsigned, 3> CutPlane::node(unsigned a, unsigned b) const {
  std::array<unsigned, 3> ijk{};
  ijk[static_cast<std::size_t>(axisA())] = a;
  ijk[static_cast<std::size_t>(axisB())] = b;
  ijk[static_cast<std::size_t>(normalAxis())] = planeIndex;
  return ijk;
}

std::string CutPlane::suffix() const {
  return orientation == 1 ? "yz" : orientation == 2 ? "xy" : "xz";
}

// data_ keeps references to the lattice and the flow, so both must outlive the output. The values
// are read at the moment of writing, not copied here.
OutputCut::OutputCut(const Lattice3DQ15& lattice, const FlowVariables& flow,
                     const DistributionFunctions& distributions, double interval,
                     double startTime, std::string directory, std::string name,
                     std::vector<int> quantities, int orientation, unsigned planeIndex)
    : Output(lattice, flow, distributions, interval, startTime, std::move(directory),
             std::move(name)),
      data_(lattice, flow),
      plane_(orientation, planeIndex),
      quantities_(std::move(quantities)) {}

double OutputCut::valueAt(int quantity, unsigned a, unsigned b) const {
  const std::array<unsigned, 3> n = plane_.node(a, b);
  return data_.getValue(quantity, n[0], n[1], n[2]);
}

void OutputCut::vectorAt(unsigned a, unsigned b, double& x, double& y, double& z) const {
  const std::array<unsigned, 3> n = plane_.node(a, b);
  data_.getVector(OutputData::Velocity, n[0], n[1], n[2], x, y, z);
}

namespace {

const char axisLetter[3] = {'X', 'Y', 'Z'};

// The two in-plane components of a vector: x and z, y and z, or x and y.
std::pair<double, double> inPlane(const CutPlane& plane, double x, double y, double z) {
  const double v[3] = {x, y, z};
  return {v[plane.axisA()], v[plane.axisB()]};
}

}  // namespace

// cutLine holds distances from the lattice's origin, as cutLineOf returns them, not the
// coordinates of the input. A single given position is enough to change the names from "cutplane_"
// to "cutline_".
OutputASCII::OutputASCII(const Lattice3DQ15& lattice, const FlowVariables& flow,
                         const DistributionFunctions& distributions, double interval,
                         double startTime, std::string directory, std::string name,
                         std::vector<int> quantities, int orientation, unsigned planeIndex,
                         const std::array<double, 3>& cutLine)
    : OutputCut(lattice, flow, distributions, interval, startTime, std::move(directory),
                std::move(name), std::move(quantities), orientation, planeIndex),
      cutLine_(cutLine) {
  const bool isLine = cutLine_[0] > unsetPosition || cutLine_[1] > unsetPosition ||
                      cutLine_[2] > unsetPosition;
  prefix_ = name_ + "_" + (isLine ? "cutline_" : "cutplane_");
}

std::string OutputASCII::fileName(int quantity, const std::string& stamp) const {
  // A seepage line's name carries no plane suffix, so the lines of an x-z and a y-z cut in one
  // region share a name until namedPlace tells them apart.
  if (OutputData::isWse(quantity)) return prefix_ + "seepage_line" + stamp + namedPlace() + ".dat";
  const std::string name = OutputData::getQuantityName(quantity);
  // The vector's file of an output time has a blank after the prefix.
  const std::string blank = OutputData::isVector(quantity) && !stamp.empty() ? " " : "";
  // For a region r, theta at stamp 3600 in the x-z plane goes to "r_cutplane_theta3600_xz.dat",
  // and at the end to "r_cutplane_theta_xz.dat".
  return prefix_ + blank + name + stamp + "_" + plane_.suffix() + namedPlace() + ".dat";
}

std::vector<std::string> OutputASCII::fileNames() const {
  std::vector<std::string> names;
  // The final names are enough to find clashes, because an output time adds its stamp to the names
  // of both outputs alike.
  for (const int quantity : quantities_) names.push_back(fileName(quantity, ""));
  return names;
}

// Works in two passes: all names are counted before any output gets its place. If the places were
// set while counting, the first of two clashing outputs would be renamed before the second is
// compared with it, and the clash would be missed. Outputs whose names are unique keep the short
// form.
void OutputCut::namePlacesOfSharedFiles(const std::vector<OutputCut*>& outputs) {
  std::map<std::string, int> writers;
  for (const OutputCut* output : outputs)
    for (const std::string& name : output->fileNames()) ++writers[name];
  for (OutputCut* output : outputs) {
    // These are still the names counted above, because an output's names change only through its
    // own namedPlace_, which is set after this line.
    const std::vector<std::string> names = output->fileNames();
    if (std::any_of(names.begin(), names.end(),
                    [&](const std::string& name) { return writers[name] > 1; }))
      output->namedPlace_ = output->place_;
  }
}

void OutputASCII::writeIfDue(double time, double) {
  if (!isDue(time)) return;
  writeAll(time, false);
  moveDuePast(time);
}

// Writes whether or not an output is due. The empty stamp gives names of their own, so the last
// timed files are not replaced.
void OutputASCII::finalize(double time, double) { writeAll(time, true); }

void OutputASCII::writeAll(double time, bool final) {
  for (const int quantity : quantities_) {
    if (OutputData::isVector(quantity))
      writeVector(time, final);
    else if (OutputData::isWse(quantity))
      writeSeepageLine(time, final);
    else
      writeScalar(time, quantity, final);
  }
}

unsigned OutputASCII::firstNodeAtOrPast(int axis, double position) const {
  const unsigned n = cellsAlong(axis);
  const double h = lattice_.getCellSize();
  // With cells of 0.1, a position of 0.25 gives node 3. The slack matters for positions that were
  // shifted by the reference: 10.3 - 10 comes out slightly above 0.3, and without it the search
  // would skip node 3 and return 4.
  for (unsigned index = 1; index < n; ++index)
    if (index * h >= position - 1e-9 * h) return index;
  return n;
}

// One line "position<TAB>value" of a cut line, the position along the axis that is not fixed.
void OutputASCII::writeLine(std::ostream& out, unsigned a, unsigned b, int quantity,
                            int fixedAxis) const {
  const double h = lattice_.getCellSize();
  // If b's axis is fixed, the line runs along a, otherwise along b. The printed position is the
  // distance from the lattice's origin, without the reference coordinate.
  const unsigned along = fixedAxis == plane_.axisB() ? a : b;
  out << along * h << "\t" << valueAt(quantity, a, b) << "\n";
}

void OutputASCII::writeScalar(double time, int quantity, bool final) {
  const std::string name = OutputData::getQuantityName(quantity);
  const std::string file = fileName(quantity, final ? "" : KORVtools::toString(time));
  Korvella::CrLfFile out;
  openFile(out, file, nullptr, Korvella::OutputTextFile::Kind::whole);
  const double h = lattice_.getCellSize();
  const int axisA = plane_.axisA();
  const int axisB = plane_.axisB();
  const unsigned nA = cellsAlong(axisA);
  const unsigned nB = cellsAlong(axisB);
  const std::string title = " " + name + " time=" + KORVtools::toString(time);
  const double lineZ = cutLine_[2];
  // Along a means x in the x-z plane and y in the y-z plane, so the matching entry of cutLine_ is
  // picked through the axis.
  const double lineAlongA = cutLine_[static_cast<std::size_t>(axisA)];
  // The height is tested first, so it decides when a position along a is given as well. The
  // horizontal plane ignores cut lines and is written in full.
  if (plane_.orientation != 2 && lineZ > unsetPosition) {
    // A line along a at the first layer at or above the height.
    out << "#" << axisLetter[axisA] << title << "\n" << std::flush;
    const unsigned k = firstNodeAtOrPast(2, lineZ);
    // Without a node at or past the height the file keeps only its heading, but it is still closed
    // through closeWritten like a full one.
    if (k >= nB) return closeWritten(out, file);
    for (unsigned a = 1; a < nA; ++a) writeLine(out, a, k, quantity, 2);
    out << "\n";
  } else if (plane_.orientation != 2 && lineAlongA > unsetPosition) {
    // A vertical line at the first column at or past the position.
    out << "#Z" << title << "\n" << std::flush;
    const unsigned a = firstNodeAtOrPast(axisA, lineAlongA);
    if (a >= nA) return closeWritten(out, file);
    for (unsigned k = 1; k < nB; ++k) writeLine(out, a, k, quantity, axisA);
    if (plane_.orientation == 1) out << "\n";
  } else {
    out << "#" << axisLetter[axisA] << " " << axisLetter[axisB] << title << "\n" << std::flush;
    // Vertical planes run layer by layer, the horizontal plane row by row along x.
    const bool layers = plane_.orientation != 2;
    // A vertical plane with nA = 4 and nB = 3 gives two blocks, for b = 1 and 2, of three lines
    // each, for a = 1 to 3. In the horizontal plane the roles are swapped.
    const unsigned nOuter = layers ? nB : nA;
    const unsigned nInner = layers ? nA : nB;
    for (unsigned outer = 1; outer < nOuter; ++outer) {
      for (unsigned inner = 1; inner < nInner; ++inner) {
        // The loop counters are turned back into a and b, so the first column is the position
        // along a whichever loop runs faster.
        const unsigned a = layers ? inner : outer;
        const unsigned b = layers ? outer : inner;
        out << a * h << "\t" << b * h << "\t" << valueAt(quantity, a, b) << "\n";
      }
      out << "\n";
    }
  }
  closeWritten(out, file);
}

void OutputASCII::writeVector(double time, bool final) {
  const std::string name = OutputData::getQuantityName(OutputData::Velocity);
  const std::string file = fileName(OutputData::Velocity, final ? "" : KORVtools::toString(time));
  Korvella::CrLfFile out;
  openFile(out, file, nullptr, Korvella::OutputTextFile::Kind::whole);
  out << "#X Y " << name << "1 " << name << "3 time=" << time << "\n" << std::flush;
  const double h = lattice_.getCellSize();
  const unsigned nA = cellsAlong(plane_.axisA());
  const unsigned nB = cellsAlong(plane_.axisB());
  // Here a is the outer loop for every orientation, while writeScalar runs b outside in vertical
  // planes. The lines of a vector file and a scalar file of a vertical plane therefore do not
  // correspond one to one. A cut line is not looked at: the whole plane is written.
  for (unsigned a = 1; a < nA; ++a) {
    for (unsigned b = 1; b < nB; ++b) {
      double x = 0.0, y = 0.0, z = 0.0;
      vectorAt(a, b, x, y, z);
      const std::pair<double, double> v = inPlane(plane_, x, y, z);
      out << a * h << "\t " << b * h << "\t " << v.first << "\t " << v.second << "\n";
    }
    out << "\n";
  }
  closeWritten(out, file);
}

void OutputASCII::writeSeepageLine(double time, bool final) {
  const std::string file = fileName(OutputData::Wse, final ? "" : KORVtools::toString(time));
  Korvella::CrLfFile out;
  openFile(out, file, nullptr, Korvella::OutputTextFile::Kind::whole);
  out << "#X Y, time = " << time << "\n" << std::flush;
  // The horizontal plane has no seepage line; the set-up refuses it.
  if (plane_.orientation == 2) return closeWritten(out, file);
  const double h = lattice_.getCellSize();
  std::vector<std::pair<double, double>> points;
  // Column by column and upwards in k, so crossings of one column end up next to each other, which
  // the merging below relies on.
  for (unsigned a = 1; a < cellsAlong(plane_.axisA()); ++a)
    for (unsigned k = 1; k < cellsAlong(2); ++k) {
      const double level = valueAt(OutputData::Wse, a, k);
      // The exact comparison works because noValue is returned unchanged when there is no
      // crossing.
      if (level != noValue) points.emplace_back(a * h, level);
    }
  // Two crossings in one column give one point, the higher one.
  for (std::size_t p = 0; p < points.size(); ++p) {
    double level = points[p].second;
    if (p + 1 < points.size() && points[p + 1].first == points[p].first)
      level = std::max(level, points[++p].second);
    out << points[p].first << "\t" << level << "\n" << std::flush;
  }
  closeWritten(out, file);
}

}  // namespace KORVsub
