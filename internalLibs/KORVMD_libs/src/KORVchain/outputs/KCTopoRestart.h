// TopoRestartKRG: the topography restart of a morphological river chain,
// "<prefix>_topo_restart.krg": at the start and every restart time (restart rule) the KRG
// geometry the run read, reduced to the cross sections of the grid in chain order, with every
// tag as read except "node_coords", which holds the current nodes (max_digits10 digits; their
// elevations less the section's reference_height, which the reader adds again). A later run
// uses it as its geometry file. Its first line, "// topology at <t> s", tells the time of the bed.
// Each write goes to a temporary file that then replaces the previous restart, at once or, when
// the sediment restart replaces it with its own (replaceLater), then; a file that cannot be
// written is an error naming it. bedDigest is the geometry digest of the cross sections it
// writes (KORVparse's chainGeometryDigest), which the chain's other restarts of the time store:
// a run that reads the file as its geometry computes the same from what it reads.
#pragma once

#include "KORVchain/outputs/KCOutput.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace KORVparse {
class IRGeo1DCrossSection;
class IRGeo1DInputRoot;
}

namespace KorvChain {

class TopoRestartKRG : public Output {
public:
  TopoRestartKRG(Grid& grid, TimeStep& timeStep, double interval, double minWaterDepth,
                 const KORVparse::IRGeo1DInputRoot& initialInputGrid, const std::string& path);
  ~TopoRestartKRG() override;
  // The copy of the geometry tree: the cross sections of the grid in chain order (a cross
  // section the tree lacks is an error), then the start state.
  void initialize(int index) override;
  void writeIfDue() override {
    if (restartIfDue()) write(0.0);
  }
  void write(double t) override;
  const std::string& fileName() const { return fileName_; }
  // The digest of the cross sections as a write now would hold them.
  std::string bedDigest() const;
  // From now on a write leaves its temporary file until replace moves it into place.
  void replaceLater() { replacedLater_ = true; }
  void replace();

private:
  void reportUnwritten() const;

  std::unique_ptr<KORVparse::IRGeo1DInputRoot> restartTree_;
  const KORVparse::IRGeo1DInputRoot& initialInputGrid_;
  std::string fileName_;
  // The geometry's cross section of every element, found on the first bedDigest.
  mutable std::vector<const KORVparse::IRGeo1DCrossSection*> blockOfElement_;
  bool replacedLater_ = false;
  bool pending_ = false;  // a temporary file waits for replace
};

// The time of the bed a topography restart holds, from its first line; absent for a geometry
// file that is no topography restart (or cannot be read: its reader says so).
std::optional<double> readTopographyTime(const std::string& path);

}  // namespace KorvChain
