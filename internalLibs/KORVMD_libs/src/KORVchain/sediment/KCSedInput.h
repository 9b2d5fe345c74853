// SedInput: the morphology input of one river chain, read once at set-up from the MORPHOLOGY
// block of its KORVCHAIN_1D block:
//
//   mixtures by name; soil prototypes by soil index (SOIL_DEF with its LAYERs and the
//   SOIL_ASSIGNMENT table); every soil part of every cross section completed from its
//   prototype (width, bed level, fixed bed, erosion threshold, control volume, layers) or,
//   with INITIAL "continue", from the sediment restart of an earlier run (its prototype then
//   gives only the erosion-start stress and the armour diameter); the critical Shields values of every element; the bed-load boundaries of both ends ("NO"
//   upstream, "NU" downstream) and the lateral bed-load sources by cross-section name.
//
// It owns the control volumes, mixtures, boundaries and sources; the series they read go on
// the chain's series list. Input errors are level-1 reports that name the block.
#pragma once

#include "KORVchain/sediment/KCDredgeSource.h"
#include "KORVchain/sediment/KCSedimentBoundary.h"
#include "KORVchain/sediment/KCSourceSlk.h"
#include "KORVcore/GrainMixture.h"
#include "KORVcore/ThetaCritical.h"
#include "KORVroot/BedloadContrVol.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Korvella {
class BoundarySerie;
}

namespace KORVparse {
class IRbedbndr1d;
class IRcalc1d;
class IRmorphextsrc1d;
}  // namespace KORVparse

namespace Korvella {
class SeriesList;
}

namespace KorvChain {

class CrossSection;
class Grid;
class LateralSourceTime;
class SedParameters;
using SeriesList = Korvella::SeriesList;

// What the sediment input needs of its sub-domain.
struct SedInputContext {
  SeriesList& series;
  double startTime = 0.0;
  double endTime = 1e32;
  double minWaterDepth = 0.001;
  // The discharge series of the upstream hydrograph, none without one.
  const Korvella::BoundarySerie* upstreamDischarge = nullptr;
  // The first lateral time source of each element that has one (by grid index), coupled or
  // not: a bed-load function reads its discharge.
  std::map<std::size_t, const LateralSourceTime*> lateralSources;
  // The sub-domain's coupled bed-load boundaries ("coupling_IODown",
  // "coupling_sediment_discharge"), registered under the block's name; none when it has none.
  std::function<std::unique_ptr<SedimentBoundary>(const KORVparse::IRbedbndr1d&)> coupled;
  // The sub-domain's coupled lateral sources ("coupling_sediment_discharge"), registered under
  // the block's name; none when it has none.
  std::function<std::unique_ptr<DischargeSource>(const KORVparse::IRmorphextsrc1d&,
                                                 const SourceClock&)>
      coupledSource;
  // How the sources open their files (SourceClock); none: written anew.
  CountedLines::Opener openFile;
};

// A SOIL_DEF as the soil parts of the cross sections copy it: levels relative to the bed.
struct SoilPrototype {
  double tauErosionStart = 0.0;  // [N/m2]
  double d90Armoured = 0.0;      // [m]
  Korvella::GrainMixture controlVolumeMixture;
  std::vector<std::pair<double, Korvella::GrainMixture>> layers;  // (bottom, mixture), top first
  double lowestBottom = 0.0;
};

class SedInput {
public:
  SedInput(const KORVparse::IRcalc1d& input, const SedParameters& parameters,
           SedInputContext context, Grid& grid);
  ~SedInput();

  // The boundary of a side ("NO", "NU"); none when its block was refused.
  SedimentBoundary* getBoundary(const std::string& side) const;
  DischargeSource* findDischargeSource(const std::string& section) const;
  BedLoadFunctionSource* findBedLoadFunctionSource(const std::string& section) const;
  DredgeSource* findDredgeSource(const std::string& section) const;
  // The volume lines of the sources that print their volumes.
  void writeSourceVolumes();
  // The solid volume all lateral sources added since the start [m3].
  double getSourceVolume() const;
  // Every lateral source, in the order of the SOURCE block.
  const std::vector<std::unique_ptr<SourceSlk>>& getSources() const { return sources_; }

  const std::map<std::string, Korvella::GrainMixture>& getMixtures() const { return mixtures_; }
  // The time of the sediment restart the bed continued from; absent for a bed from the
  // geometry, or from a restart file of an earlier version.
  const std::optional<double>& getRestartTime() const { return restartTime_; }
  // The digest of the bed that restart's soils lie on; absent as its time.
  const std::optional<std::string>& getRestartDigest() const { return restartDigest_; }

private:
  void readMixtures(const KORVparse::IRcalc1d& input);
  void buildSoilPrototypes(const KORVparse::IRcalc1d& input);
  // The prototype of soil s of a section; none after the error naming it.
  const SoilPrototype* findPrototype(CrossSection& section, std::size_t s) const;
  void initSoilsFromPrototypes(Grid& grid);
  // The soils of a restart: state from the sediment restart file, the erosion-start stress
  // and armour diameter from their prototypes.
  void continueSoilsFromRestart(const std::string& fileName, Grid& grid);
  void createThetaCritical(const KORVparse::IRcalc1d& input, Grid& grid);
  void createBedloadBoundaries(const KORVparse::IRcalc1d& input);
  std::unique_ptr<SedimentBoundary> createBoundary(const KORVparse::IRbedbndr1d& block);
  void createMorphologySources(const KORVparse::IRcalc1d& input, Grid& grid);
  // Dredges and sinks need one bottom soil, a dredge level above the fixed bed: after the
  // soils are complete.
  void checkSourcesAgainstSoils(const KORVparse::IRcalc1d& input, Grid& grid);
  const Korvella::GrainMixture* findMixture(const std::string& name) const;
  // The mixture of a bed-load boundary; none after the error naming it.
  const Korvella::GrainMixture* findBoundaryMixture(const std::string& name) const;
  // A time series of the rows of the file, whose faults name the file.
  Korvella::BoundarySerie* addTimeSerie(const std::vector<std::vector<double>>& rows, const std::string& file);

  const SedParameters& parameters_;
  SedInputContext context_;
  double outputInterval_ = 0.0;
  std::map<std::string, Korvella::GrainMixture> mixtures_;
  std::map<int, SoilPrototype> prototypes_;
  std::vector<std::unique_ptr<Korvella::BedloadContrVol>> controlVolumes_;
  std::optional<double> restartTime_;
  std::optional<std::string> restartDigest_;
  std::unique_ptr<Korvella::ThetaCritical> sharedThetaCritical_;
  std::vector<std::unique_ptr<Korvella::ThetaCritical>> ownThetaCritical_;
  std::map<std::string, std::unique_ptr<SedimentBoundary>> boundaries_;
  std::vector<std::unique_ptr<SourceSlk>> sources_;
  std::map<std::string, DischargeSource*> dischargeSources_;
  std::map<std::string, BedLoadFunctionSource*> bedLoadFunctionSources_;
  std::map<std::string, DredgeSource*> dredgeSources_;
  std::vector<SourceSlk*> volumeWriters_;
};

}  // namespace KorvChain
