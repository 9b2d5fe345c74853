// OutputSMS ("qgis"): one cut plane of the lattice as a quadrilateral mesh in the .2dm text
// format, "<region>qgis_mesh.2dm", written once at the start, and per quantity a dataset file
// "<region>qgis_<quantity>.dat" ("SCALAR" or "VECTOR", "ND <nodes>"; with two SMS outputs in
// a region, each puts its place after "qgis": "<region>qgis_y0.5_theta.dat") that grows by one "TS
// <time>" block per output time, and by the end state at the end unless the last block holds it
// already; CR LF line ends, 6 significant digits. A hotstart goes on with the dataset files of
// its names (ContinuedFile.h: the header and the blocks up to the restart's time kept).
//
// With n_a and n_b the cell counts along the plane's axes a and b, the mesh has a node for
// every interior pair (a, b), numbered (b - 1)(n_a - 1) + a, half a cell below and left of its
// lattice node, laid flat in the plane's own two world coordinates; and a quadrilateral between
// every four neighbouring mesh nodes. A mesh node inside the plane takes the mean of the four
// lattice nodes around its corner, one on the plane's rim the value of the nearest inner
// lattice node.
#pragma once

#include "KORVsub/KSOutputCut.h"

#include "KORVcore/ContinuedFile.h"
#include "KORVcore/OutputTextFile.h"

#include <memory>
#include <vector>

namespace KORVsub {

class OutputSMS : public OutputCut {
public:
  using OutputCut::OutputCut;

  // Writes the mesh and opens the dataset files with their headers.
  void initialize() override;
  std::vector<std::string> fileNames() const override;
  void writeIfDue(double time, double dt) override;
  // Writes the end state as one more time step, unless the last one holds it, and closes the
  // dataset files.
  void finalize(double time, double dt) override;

private:
  void writeMesh() const;
  void writeScalarStep(double time, int quantity, Korvella::CrLfFile& out) const;
  void writeVectorStep(double time, Korvella::CrLfFile& out) const;
  // The lattice node (a', b') a mesh node on the rim takes its value from.
  unsigned innerIndex(unsigned index, unsigned cells) const;
  std::string prefix() const { return name_ + "qgis" + namedPlace() + "_"; }
  // One time step of every quantity, labelled with the time.
  void writeSteps(double time);

  std::vector<std::unique_ptr<Korvella::CrLfFile>> streams_;
  std::vector<Korvella::ContinuedFile> continued_;  // until the first time step
  bool written_ = false;         // a time step has been written
  double lastStateWritten_ = 0;  // the time of the state it held
};

}  // namespace KORVsub
