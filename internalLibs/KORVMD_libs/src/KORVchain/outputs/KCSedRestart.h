// The sediment restart of a river chain, "<prefix>_sedrestart.dat": the bed of every soil
// description, so that a later run continues from it (MORPHOLOGY INITIAL type "continue").
// One line per soil description and per soil layer, blank-separated, numbers with
// max_digits10 digits, then "end" and the time of the state:
//
//   <key> a <bed level> <previous bed level> <fixed-bed level> <cv bottom> <cv thickness>
//           <fraction per grain class> <erosion-threshold level> <threshold passed 0/1>
//           <number of layers>
//   <key> s<k> <bottom level> <fraction per grain class>          (layer k from the top)
//   end
//   time <t>
//   geometry_digest <digest>                                      (of the bed the soils lie on)
//
// The key is the cross-section name followed by the element index (CS at element 12: CS12).
// When reading, the two threshold fields are optional (absent: passed), and so are the number
// of layers, the time and the digest, which files of earlier versions lack; a file whose
// descriptions count their layers holds its time. The digest is that of the cross sections of
// the topography restart written with it (TopoRestartKRG::bedDigest), which a continued run
// reads as its geometry (KORVcore/RestartGeometry.h).
//
// Then the bulk volume each element took up since the run began (negative where it eroded),
// which the sediment volume and transport files balance:
//
//   deposits
//   <key> v <deposited volume>                                    (one line per element)
//   end
//
// A file without them (of an earlier version) leaves the volumes as they are (0 at the start).
//
// A chain whose sections are tabulated adds the hydraulic tables, which lag the bed by up to
// max_dz_table, so that the continued run computes with the tables of the interrupted one:
//
//   tables
//   <key> z <bed change since the tables were built> <significant levels>
//   <key> t<k> <column k of the table>                            (k = 0 .. 8)
//   end
//
// A file without them (sections by iteration) leaves the tables built from the geometry, and
// a run with sections by iteration passes over those of a file. Last the line "checksum
// <digest>" (KORVcore/TextChecksum.h), which the readers check first (files of earlier versions
// have none); a line after the last section is refused.
// SedRestart writes it at the start and every restart time (restart rule) into a temporary
// file that replaces the restart; made with the topography restart and the hydraulic restart of
// its chain, it replaces the topography restart together with its own once the hydraulic
// restart of the time is whole. The two it replaces become "<prefix>_sedrestart_previous.dat"
// and "<prefix>_topo_restart_previous.krg", by the rule of KORVcore/RestartPair.h: the bed's
// restarts hold the last restart time and one before it, the newest time the other regions of
// the run hold too (keepBesideOthers), and a restart of the time the latest holds (a run
// continued from the end of the one it continues) replaces it in place. So a run killed at any
// moment, also among the replacements of several chains, leaves the three restarts of a time
// every region has (each file says its time). A file that cannot be written is an error naming it, and the set of
// its time stays unreplaced. readSedimentRestart checks every key, marker, field count and the
// closing "end"s, and an error names the file and line.
#pragma once

#include "KORVchain/outputs/KCHydraulicOutputs.h"
#include "KORVchain/outputs/KCOutput.h"
#include "KORVchain/outputs/KCTopoRestart.h"
#include "KORVcore/RestartPair.h"
#include "KORVroot/BedloadContrVol.h"

#include <functional>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Korvella {
class SedParameters;
}

namespace KorvChain {

class SedRestart : public Output {
public:
  // topography and hydraulic: the chain's restarts of the same times (none in some tests); the
  // topography restart is written before this one at every time.
  SedRestart(Grid& grid, TimeStep& timeStep, const std::string& path, double interval,
             double minWaterDepth, const Korvella::SedParameters& sedParameters,
             TopoRestartKRG* topography = nullptr, Restart* hydraulic = nullptr);
  // The start state, after the times the restarts of an earlier run hold were read.
  void initialize(int) override;
  void write(double t) override;
  void finalize(double t) override;
  bool isRestart() const override { return true; }
  const std::string& fileName() const { return fileName_; }
  // The restart it replaced last.
  const std::string& previousFileName() const { return previousFileName_; }
  // Whether the other regions of the run hold a restart of a time (KORVcore/RestartPair.h);
  // none: they do.
  void keepBesideOthers(std::function<bool(double)> heldByOthers) { heldByOthers_ = std::move(heldByOthers); }
  // Whether the latest restart or the previous one holds the time.
  bool holds(double time) const { return Korvella::holdsTime(held_, time); }

private:
  std::string fileName_;
  std::string previousFileName_;
  const Korvella::SedParameters& sedParameters_;
  TopoRestartKRG* topography_;
  Restart* hydraulic_;
  Korvella::RestartPairTimes held_;  // the times of the two files
  std::function<bool(double)> heldByOthers_;
};

// How the control volumes read back are made (MORPHOLOGY PARAMETER control_volume_type,
// control_volume_thickness, control_volume_factor).
struct ControlVolumeSettings {
  std::string type = "constant";
  double thickness = -1.0;
  double factor = 1.0;
};

// Fills the soil descriptions of every element's cross section from the file (resolved against
// the working directory). The soils point to the returned control volumes, which the caller
// keeps as long as the soils. A file that cannot be read or whose lines do not fit the grid is
// an error (level 1) naming the file and the line; the soils read so far keep their values.
struct SedimentRestartState {
  std::vector<std::unique_ptr<Korvella::BedloadContrVol>> controlVolumes;
  std::optional<double> time;                   // absent in files of earlier versions
  std::optional<std::string> geometryDigest;  // the same
};
SedimentRestartState readSedimentRestart(
    const Korvella::SedParameters& sedParameters, Grid& grid, const std::string& fileName,
    const ControlVolumeSettings& controlVolumes);
// The time and the digest the file holds, read past its soils without a grid (their lines
// read as readSedimentRestart reads them, its errors the same); none for a file of an earlier
// version.
struct SedimentRestartStamp {
  std::optional<double> time;
  std::optional<std::string> geometryDigest;
};
SedimentRestartStamp readSedimentRestartStamp(const std::string& fileName);

}  // namespace KorvChain
