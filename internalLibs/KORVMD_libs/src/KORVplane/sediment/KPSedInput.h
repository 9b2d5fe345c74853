// SedInput: the initial sediment state of a plane region's bed-load grid from its
// MORPHOLOGY > BEDMATERIAL block. It defines the grain mixtures, builds a template soil per
// SOIL_DEF (bottoms relative to the ground) and the soil "fix" of material index -1, and gives
// every control volume (ElementV) its own soil column: the union of the layer bottoms of the
// template soils of the cells around its node, each layer's mixture averaged over those cells
// (area / corners as weights). Then every control volume gets its active layer (the top
// layer's mixture, or Gessler's mixture at rest under the initial flow), its fixed-bed level
// (the lowest layer bottom, or FIXED_BED node values or a mesh file) and layers fitted to it;
// every cell gets its critical Shields values and its bed-load record, every control volume
// its three element source places.
//
// Built once on the main thread, after the bed-load grid and before the bed-load calculus;
// afterwards it serves the mixtures by name and keeps the critical Shields objects and the
// arrays of the cells' bed-load records (CellSedimentArrays) that the cells point to. Input faults are errors naming the block (level 1); inconsistent state the
// set-up cannot have made is a failed internal condition.
#pragma once

#include "KORVcore/GrainMixture.h"
#include "KORVcore/ThetaCritical.h"
#include "KORVplane/output/KPRestartState.h"

#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace KORVparse {
class IRkorvplane;
class IRmorphparam2d;
}

namespace Korvella {
class BedloadContrVol;
}

namespace KorvPlane {

class CellSedimentArrays;
class ElementV;
class Grid;
class GridV;
class SedParameters;
class SoilDescription;

class SedInput {
public:
  SedInput(const SedParameters& parameters, const KORVparse::IRkorvplane& input, GridV& gridV, Grid& grid);
  ~SedInput();

  // The mixture of that name (exact), none when there is none.
  const Korvella::GrainMixture* getMixture(const std::string& name) const;
  // What a continued bed restored beside the bed (the steps since the region's last
  // gravitational transport, the control volumes' d90); nothing without a continued bed.
  const ContinuedBed& getContinuedBed() const { return continuedBed_; }

private:
  void linkCellsToControlVolumes(Grid& grid, GridV& gridV);
  void defineMixtures(const KORVparse::IRkorvplane& input);
  static void initSedimentSources(GridV& gridV);
  // MORPHOLOGY > INITIAL "continue": empty soils and control volumes, then the bed, active
  // layers and soils of the restart file.
  void readSedimentRestart(const KORVparse::IRkorvplane& input, GridV& gridV, Grid& grid);
  void createSoils(const KORVparse::IRkorvplane& input, GridV& gridV, Grid& grid);
  void initSoilDescriptions(const KORVparse::IRkorvplane& input);
  void initCellSoils(Grid& grid);
  void interpolateSoils(GridV& gridV, Grid& grid);
  void initControlVolumes(GridV& gridV, const KORVparse::IRkorvplane& input);
  // A control volume of the MORPHOLOGY > PARAMETER kind for the element, holding the mixture.
  std::unique_ptr<Korvella::BedloadContrVol> makeControlVolume(const ElementV& element,
                                                               const KORVparse::IRmorphparam2d& parameter,
                                                               Korvella::GrainMixture mixture) const;
  void initFixedBed(GridV& gridV, Grid& grid, const KORVparse::IRkorvplane& input);
  void readFixedBedMesh(Grid& grid, const std::string& path);
  void fitLayersToFixedBed(GridV& gridV);
  void initSublayer(GridV& gridV);
  void setupThetaCritical(const KORVparse::IRkorvplane& input, Grid& grid);
  Korvella::GrainMixture emptyMixture() const;

  const SedParameters& sedParams_;
  std::vector<const SoilDescription*> cellSoils_;
  std::map<int, std::string> soilNameByIndex_;
  std::map<std::string, std::unique_ptr<SoilDescription>> soils_;
  std::map<std::string, std::unique_ptr<Korvella::GrainMixture>> mixtures_;
  std::vector<std::unique_ptr<Korvella::ThetaCritical>> thetaCriticals_;
  std::unique_ptr<CellSedimentArrays> cellArrays_;
  ContinuedBed continuedBed_;
};

}  // namespace KorvPlane
