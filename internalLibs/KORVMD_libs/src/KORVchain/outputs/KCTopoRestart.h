// TopoRestartKRG: the topography restart of a morphological river chain,
// "<prefix>_topo_restart.krg": at the start and every restart time (restart rule) the KRG
// geometry the run read, reduced to the cross sections of the grid in chain order, each with
// its current nodes in "node_coords" (max_digits10 digits, less the block's reference height):
// every node of the file and those the model split where two soils met, whose steps
// "soil_steps" names, with the tags that count slices or nodes or give ranges by position
// fitted to them (InputTopoKRG::fitSliceTags) and the others as read. A later run uses it as
// its geometry file and has the slices and soils of this one. Its first line,
// "// topology at <t> s", tells the time of the bed (in full; earlier versions wrote 6
// significant digits), its second, "// geometry <file>", the geometry file the bed began from
// (as the first run's command file named it), after which a continued run names its files.
// Its last line, "// checksum <digest>" (KORVcore/TextChecksum.h), is checked by every reader of
// a KRG file; a comment to the grammar.
// Each write goes to a temporary file that then replaces the restart, at once or, when the
// sediment restart replaces it with its own (replaceLater), then; the restart it replaces
// becomes "<prefix>_topo_restart_previous.krg" as the sediment restart's does, so that a run
// killed while its restarts are replaced leaves the bed of the time before whole (see
// KCSedRestart.h). A file that cannot be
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

class InputTopoKRG;

class TopoRestartKRG : public Output {
public:
  // topography: the reader of the geometry file, whose tree the restart copies; initialGeometry:
  // the geometry file the bed began from (InputTopo::getInitialGeometryFile).
  TopoRestartKRG(Grid& grid, TimeStep& timeStep, double interval, double minWaterDepth,
                 const InputTopoKRG& topography, const std::string& path, std::string initialGeometry);
  ~TopoRestartKRG() override;
  // The copy of the geometry tree: the cross sections of the grid in chain order (a cross
  // section the tree lacks is an error), then the start state.
  void initialize(int index) override;
  void write(double t) override;
  bool isRestart() const override { return true; }
  const std::string& fileName() const { return fileName_; }
  // The restart it replaced last.
  const std::string& previousFileName() const { return previousFileName_; }
  // The digest of the cross sections as a write now would hold them.
  std::string bedDigest() const;
  // From now on a write leaves its temporary file until replace moves it into place (or
  // discard removes it: the set of its time was not written whole); keepingPrevious: the restart
  // it replaces becomes the previous one (else the previous stays, KORVcore/RestartPair.h).
  void replaceLater() { replacedLater_ = true; }
  void replace(bool keepingPrevious = true);
  void discard();

private:
  void reportUnwritten() const;

  std::unique_ptr<KORVparse::IRGeo1DInputRoot> restartTree_;
  const InputTopoKRG& topography_;
  std::string fileName_;
  std::string previousFileName_;
  std::string initialGeometry_;
  // The geometry's cross section of every element, found on the first bedDigest.
  mutable std::vector<const KORVparse::IRGeo1DCrossSection*> blockOfElement_;
  bool replacedLater_ = false;
  bool pending_ = false;  // a temporary file waits for replace
};

// What the first lines of a topography restart tell, read at once.
struct TopographyStamp {
  // The time of the bed, from its first line; absent for a geometry file that is no topography
  // restart (or cannot be read: its reader says so).
  std::optional<double> time;
  // With a time, the geometry file the bed began from, from its "// geometry" line; a restart
  // of an earlier version has none: then "<region>.krg", its name without "_topo_restart".
  std::string initialGeometry;
};
TopographyStamp readTopographyStamp(const std::string& path);

}  // namespace KorvChain
