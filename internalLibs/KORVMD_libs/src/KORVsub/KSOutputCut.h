// The cut outputs of the subsurface model: a plane normal to one axis through the lattice, a
// line in such a plane, or the seepage line along it, written at every output time into files
// of their own and once more under final names at the end.
//
// OutputCut keeps what every cut shares: the plane (0 the x-z plane, 1 the y-z plane, 2 the x-y
// plane), its node index along the normal axis (the node nearest to the position, which the
// set-up has checked to lie in the lattice) and the quantities (OutputData.h) in the order of
// the block's values.
//
// OutputASCII ("ascii") writes one text file per quantity and output time,
//   <region>_cutplane_<quantity><time>_<plane>.dat   (final: without the time)
//   <region>_cutplane_ velocity<time>_<plane>.dat    the vector, one blank after the prefix
//   <region>_cutplane_seepage_line<time>.dat         the seepage line
// with "cutline_" for "cutplane_" when a cut-line position is given. Where two cut outputs of a
// region would write a file of the same name, each of them puts its place into its names (here
// before ".dat"): the plane's normal axis and position as given, then a line's ("_y0.5",
// "_y0.5_z0.2"). Numbers with 6 significant digits, CR LF line ends. A cut line at a height takes the first node layer at or above it, a
// vertical line the first node column at or past its position (the set-up refuses one past
// the last soil node).
#pragma once

#include "KORVsub/KSOutput.h"
#include "KORVsub/KSOutputData.h"

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace KORVsub {

// The in-plane axes of a cut: a and b with their lattice axes, and the lattice node of (a, b).
struct CutPlane {
  CutPlane(int orientation, unsigned planeIndex);

  // Lattice axis (0 x, 1 y, 2 z) of a, of b and of the normal.
  int axisA() const { return orientation == 1 ? 1 : 0; }
  int axisB() const { return orientation == 2 ? 1 : 2; }
  int normalAxis() const { return orientation == 0 ? 1 : orientation == 1 ? 0 : 2; }
  std::array<unsigned, 3> node(unsigned a, unsigned b) const;
  // "xz", "yz" or "xy".
  std::string suffix() const;

  int orientation;
  unsigned planeIndex;
};

class OutputCut : public Output {
public:
  OutputCut(const Lattice3DQ15& lattice, const FlowVariables& flow,
            const DistributionFunctions& distributions, double interval, double startTime,
            std::string directory, std::string name, std::vector<int> quantities,
            int orientation, unsigned planeIndex);

  const std::vector<int>& getQuantities() const { return quantities_; }
  const CutPlane& getPlane() const { return plane_; }

  // The names of the files it writes (at the end; those of an output time add the time).
  virtual std::vector<std::string> fileNames() const = 0;
  // Where the cut lies, for names that tell its files from another's ("_y0.5").
  void setPlace(std::string place) { place_ = std::move(place); }
  // Every output among these that would write a file another one writes too names its files
  // with its place.
  static void namePlacesOfSharedFiles(const std::vector<OutputCut*>& outputs);
  // Before initialize, in a run that goes on from a restart of this time: the files of records
  // (the SMS data sets, the Tecplot file) go on with those of their names (ContinuedFile.h).
  void continueFrom(double time) { continuedFrom_ = time; }

protected:
  // The place while the names carry it, else empty.
  const std::string& namedPlace() const { return namedPlace_; }

  double valueAt(int quantity, unsigned a, unsigned b) const;
  void vectorAt(unsigned a, unsigned b, double& x, double& y, double& z) const;
  // The number of lattice cells along a lattice axis.
  unsigned cellsAlong(int axis) const { return lattice_.getCells(axis); }

  OutputData data_;
  CutPlane plane_;
  std::vector<int> quantities_;
  std::optional<double> continuedFrom_;

private:
  std::string place_;
  std::string namedPlace_;
};

class OutputASCII : public OutputCut {
public:
  // Positions of cut lines at or below unsetPosition are not given.
  OutputASCII(const Lattice3DQ15& lattice, const FlowVariables& flow,
              const DistributionFunctions& distributions, double interval, double startTime,
              std::string directory, std::string name, std::vector<int> quantities,
              int orientation, unsigned planeIndex, const std::array<double, 3>& cutLine);

  static constexpr double unsetPosition = -1e32;

  std::vector<std::string> fileNames() const override;

  void initialize() override {}
  void writeIfDue(double time, double dt) override;
  void finalize(double time, double dt) override;

private:
  void writeAll(double time, bool final);
  void writeScalar(double time, int quantity, bool final);
  void writeVector(double time, bool final);
  void writeSeepageLine(double time, bool final);
  // The first node index 1..n-1 along the axis whose position is at or past the position;
  // n when there is none.
  unsigned firstNodeAtOrPast(int axis, double position) const;
  void writeLine(std::ostream& out, unsigned a, unsigned b, int quantity, int fixedAxis) const;
  // The file of a quantity at an output time (stamp: the time as text; empty for the end).
  std::string fileName(int quantity, const std::string& stamp) const;

  std::array<double, 3> cutLine_;  // x, y, z
  std::string prefix_;
};

}  // namespace KORVsub
