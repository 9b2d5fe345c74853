/*
 * Prepares the sediment side of a plane simulation from the parsed input: it ties the cells to the
 * control volumes, builds mixtures and soils, and gives each cell its critical Shields values. The
 * constructor drives everything in a fixed order, and the bed comes either from the results of an
 * earlier run or from the soil definitions of the input. The soil tables used on the second path
 * are temporary and released at its end, while the mixtures and the critical values stay owned by
 * the object. Unknown soil or mixture names are reported and replaced by a fallback, whereas
 * absent input blocks that are required stop the run.
 */
#include "KORVplane/sediment/KPSedInput.h"

#include "KORVcore/CgnsRestart.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVparse/plane/IRbedload2d.h"
#include "KORVparse/plane/IRbedloadFormula2d.h"
#include "KORVparse/plane/IRbedic2d.h"
#include "KORVparse/plane/IRbedmat2d.h"
#include "KORVparse/plane/IRhydr2d.h"
#include "KORVparse/plane/IRic2d.h"
#include "KORVparse/plane/IRkorvplane.h"
#include "KORVparse/plane/IRmorph2d.h"
#include "KORVparse/plane/IRmorphparam2d.h"
#include "KORVplane/bedload/KPGridV.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/output/KPRestartCGNS.h"
#include "KORVplane/output/KPRestartHDF5.h"
#include "KORVplane/sediment/KPCellSediment.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KORVplane/sediment/KPSedimentSource.h"
#include "KORVplane/sediment/KPSoilDescription.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace KorvPlane {

namespace {

void inform(int level, const std::string& text) { Korvella::getMessageReporter().report(level, text); }

// Stops with an assertion if the region has no morphology block, so callers can use the reference
// without testing it.
const KORVparse::IRmorph2d& morphologyOf(const KORVparse::IRkorvplane& input) {
  KORV_ASSERT(input.morph_ptr != nullptr, "KORVplane/KPSedInput", "inputData.morph_ptr != nullptr");
  return *input.morph_ptr;
}

const KORVparse::IRbedmat2d& bedMaterialOf(const KORVparse::IRkorvplane& input) {
  const KORVparse::IRmorph2d& morphology = morphologyOf(input);
  KORV_ASSERT(morphology.bedmat_ptr != nullptr, "KORVplane/KPSedInput", "inputData.morph_ptr->bedmat_ptr != nullptr");
  return *morphology.bedmat_ptr;
}

}  // namespace

// The order of the steps carries dependencies. Linking comes first because it creates the
// CellSediment objects that setupThetaCritical writes to at the end, and the mixtures must exist
// before the soil layers look them up by name.
SedInput::SedInput(const SedParameters& parameters, const KORVparse::IRkorvplane& input, GridV& gridV, Grid& grid)
    : sedParams_(parameters) {
  linkCellsToControlVolumes(grid, gridV);
  inform(3, "SedInput: Definition of soil mixtures");
  defineMixtures(input);
  inform(3, "SedInput: Initialization of sediment sources (slk, sk, sfk)");
  initSedimentSources(gridV);
  inform(3, "SedInput: Initialization of soils and layers for sediment transport!");
  const KORVparse::IRbedic2d* initial = morphologyOf(input).ic_ptr;
  // Only an initial block of type "continue" restores an earlier bed; any other type, or no block
  // at all, leads to createSoils.
  if (initial != nullptr && initial->type == "continue") {
    inform(3, "SedInput: Reading the data from the old simulation !");
    readSedimentRestart(input, gridV, grid);
  } else {
    inform(3, "SedInput: Creating soils and interpolating data on cell-vertex mesh !");
    createSoils(input, gridV, grid);
  }
  inform(3, "SedInput: Preparing Theta critic");
  setupThetaCritical(input, grid);
}

SedInput::~SedInput() = default;

// Restores the bed from the results of an earlier run, then brings the cell and edge levels in
// line with it. The soil definitions of the input are not used on this path.
void SedInput::readSedimentRestart(const KORVparse::IRkorvplane& input, GridV& gridV, Grid& grid) {
  const KORVparse::IRbedic2d& initial = *morphologyOf(input).ic_ptr;
  const KORVparse::IRmorphparam2d* parameter = morphologyOf(input).morphparam_ptr;
  KORV_ASSERT(parameter != nullptr, "KORVplane/KPSedInput", "morphology.morphparam_ptr != nullptr");
  // Every element gets a control volume with an all-zero mixture and a soil without layers, so
  // that these objects exist before the reader is handed the grid.
  for (std::size_t e = 0; e < gridV.getNumElements(); ++e) {
    ElementV& element = gridV.getElement(e);
    element.controlVolume_ = makeControlVolume(element, *parameter, emptyMixture());
    element.soil_ = std::make_unique<SoilDescription>();
  }
  // A failure of either reader is raised again with the region and the input block in its text, so
  // the user can tell which restart it belongs to.
  try {
    const std::string& file = initial.file;
    if (Korvella::cgns::isCgnsFile(initial.file))
      continuedBed_ = RestartCGNS(&grid, &gridV, &sedParams_, 0.0, 1e32, 0.0, input.regionName, file)
                                        .readMorphology(initial.restart_solution_time);
    else
      continuedBed_ = RestartHDF5(&grid, &gridV, &sedParams_, 0.0, 1e32, 0.0, input.regionName, file)
                                        .readMorphology(initial.restart_solution_time);
  } catch (const KorvException& failure) {
    korv::fail("MORPHOLOGY > INITIAL \"continue\" of the region '" + input.regionName + "': " + failure.report());
  }
  const KORVparse::IRic2d* hydraulic = input.hydr_ptr != nullptr ? input.hydr_ptr->ic_ptr : nullptr;
  // Differing times only produce a message and the run goes on. The tolerance is 1e-15, so the two
  // input values have to agree practically exactly: 3600 and 3600.5 are reported.
  if (hydraulic != nullptr && std::fabs(hydraulic->restart_solution_time_ - initial.restart_solution_time) > 1e-15) {
    std::ostringstream text;
    text << "The restart solution times (hydr.: " << hydraulic->restart_solution_time_
         << ", sed.: " << initial.restart_solution_time
         << ") are not the same\nfor the hydraulic restart and the sediment restart!";
    inform(2, text.str());
  }
  // The cells and edges stand on the restored bed, and so does the water surface of a continued
  // run's depths, which its first step reconstructs from.
  for (std::size_t c = 0; c < grid.getNumElements(); ++c) {
    Element& cell = grid.getElement(c);
    // The geometry has to be updated before the centre is read, and the centre stored before the
    // water surface is formed from it. A depth of 1.5 over a centre at 100.2 gives a surface of
    // 101.7.
    cell.updateBedGeometry(true);
    cell.consVar_.zCenter_ = cell.getCenter().z;
    cell.startState().wse_ = cell.consVar_.h_ + cell.consVar_.zCenter_;
  }
  // Done after the loop, when all cells already have their restored geometry.
  grid.updateEdgeBedLevels();
}

// Returns nullptr for an unknown name, which the caller must test. The mixture remains owned by
// mixtures_, and adding further mixtures does not move it.
const Korvella::GrainMixture* SedInput::getMixture(const std::string& name) const {
  const auto found = mixtures_.find(name);
  return found == mixtures_.end() ? nullptr : found->second.get();
}

// A mixture with a zero fraction for each grain class, used as a placeholder until a restart fills
// it or where a named mixture is unknown.
Korvella::GrainMixture SedInput::emptyMixture() const {
  return Korvella::GrainMixture(&sedParams_, std::vector<double>(sedParams_.getNumGrainClasses(), 0.0));
}

// Builds the links from control volumes back to their cells, then the sediment data of the cells.
// The old lists are emptied first, so a repeated call would not keep earlier entries.
void SedInput::linkCellsToControlVolumes(Grid& grid, GridV& gridV) {
  for (std::size_t e = 0; e < gridV.getNumElements(); ++e) gridV.getElement(e).cells_.clear();
  for (std::size_t c = 0; c < grid.getNumElements(); ++c) {
    Element& cell = grid.getElement(c);
    for (Korvella::Node* node : cell.corners()) {
      std::vector<Element*>& cells = node->getSedimentElement()->cells_;
      // The search keeps a cell from being listed twice when two of its corners lead to the same
      // control volume; a double entry would count its area twice in the averages.
      if (std::find(cells.begin(), cells.end(), &cell) == cells.end()) cells.push_back(&cell);
    }
  }
  // The shared arrays are sized by the corners summed over all cells, not by the nodes: two
  // triangles and a quadrilateral need 3 + 3 + 4 = 10 places. They must exist before the loop
  // below, which passes them to each CellSediment.
  std::size_t corners = 0;
  for (std::size_t c = 0; c < grid.getNumElements(); ++c) corners += grid.getElement(c).corners().size();
  cellArrays_ = std::make_unique<CellSedimentArrays>(corners, grid.getNumElements(), sedParams_.getNumGrainClasses());
  for (std::size_t c = 0; c < grid.getNumElements(); ++c) {
    Element& cell = grid.getElement(c);
    cell.setSediment(std::make_unique<CellSediment>(cell, *cellArrays_));
  }
}

void SedInput::defineMixtures(const KORVparse::IRkorvplane& input) {
  for (const KORVparse::IRmixtr* block : bedMaterialOf(input).mixtr_ptrV) {
    if (mixtures_.count(block->name) > 0) continue;  // the first definition of a name holds
    std::vector<double> fractions;
    // The input gives percent and the mixture takes fractions, so 25 becomes 0.25. The sum of the
    // fractions is not checked here.
    for (double percent : block->volumeFractions) fractions.push_back(percent / 100.0);
    mixtures_[block->name] = std::make_unique<Korvella::GrainMixture>(&sedParams_, fractions);
  }
}

// Each element gets exactly three places, with the Sfk source in the first and null in the other
// two. Code that walks the list has to allow for the null entries.
void SedInput::initSedimentSources(GridV& gridV) {
  for (std::size_t e = 0; e < gridV.getNumElements(); ++e) {
    ElementV& element = gridV.getElement(e);
    element.sourcePtrCont_.clear();
    element.sourcePtrCont_.push_back(std::make_unique<SedSourceSfk>());
    element.sourcePtrCont_.push_back(nullptr);
    element.sourcePtrCont_.push_back(nullptr);
  }
}

// Builds the bed from the input. The steps depend on each other: cells need the soil table, the
// interpolation needs the soils of the cells, and the layers can be fitted only once the fixed bed
// is known.
void SedInput::createSoils(const KORVparse::IRkorvplane& input, GridV& gridV, Grid& grid) {
  inform(3, "SedInput: Initialization of soil descriptions");
  initSoilDescriptions(input);
  inform(3, "SedInput: Initialization of cell-centered soils");
  initCellSoils(grid);
  inform(3, "SedInput: Interpolation of soils and mixtures on the sediment grid");
  interpolateSoils(gridV, grid);
  inform(3, "SedInput: Initialization of bedload control volumes");
  initControlVolumes(gridV, input);
  inform(3, "SedInput: Initialization of fixed bed elevations");
  initFixedBed(gridV, grid, input);
  fitLayersToFixedBed(gridV);
  inform(3, "SedInput: Initialization of sublayer");
  initSublayer(gridV);
  inform(4, "SedInput: release of temporary resources needed for sediment transport initialization");
  // cellSoils_ holds plain pointers into soils_, so it is emptied first. The mixtures are kept.
  cellSoils_.clear();
  soils_.clear();
  soilNameByIndex_.clear();
}

// Fills the table of soils by name and the map from material index to soil name. A soil called
// "fix" exists afterwards in every case, and initCellSoils relies on it as its fallback.
void SedInput::initSoilDescriptions(const KORVparse::IRkorvplane& input) {
  const KORVparse::IRbedmat2d& bedMaterial = bedMaterialOf(input);
  for (const KORVparse::IRsoildef* block : bedMaterial.soildef_ptrV) {
    auto soil = std::make_unique<SoilDescription>();
    // Converted from millimetres to metres, so 32 becomes 0.032 and can be compared with the grain
    // diameters.
    soil->d90Armoured_ = block->d90ArmoredLayer / 1000.0;
    soil->tauCriticErosion_ = block->tauErosionStart;
    // Either a critical stress or an armour diameter above zero is enough to make the soil
    // armoured.
    soil->hasArmor_ = block->tauErosionStart > 0.0 || block->d90ArmoredLayer > 0.0;
    for (const KORVparse::IRsublayer* layer : block->sublay_ptrV) {
      const Korvella::GrainMixture* mixture = getMixture(layer->mixture);
      if (mixture == nullptr) {
        Korvella::getMessageReporter().report(1, "The soil mixture '" + layer->mixture +
                                                     "' is unknown.\nPlease check the soil mixtures in the command file.");
        // The layer is still added, with an empty mixture, so the layers below keep their number
        // and elevation. Inserting at the current count appends.
        soil->insertLayer(soil->getNumLayers(), layer->elev, emptyMixture());
        continue;
      }
      soil->insertLayer(soil->getNumLayers(), layer->elev, *mixture);
    }
    // As with the mixtures, the first definition of a name holds; a later one is built and then
    // discarded.
    if (soils_.count(block->name) == 0) soils_[block->name] = std::move(soil);
  }
  // A soil named "fix" in the input takes precedence. The built-in one has no layers, and its
  // limits of 1e15 are so high that its armour does not break under any realistic flow.
  if (soils_.count("fix") == 0) {
    auto fix = std::make_unique<SoilDescription>();
    fix->hasArmor_ = true;
    fix->tauCriticErosion_ = fix->d90Armoured_ = 1e15;
    soils_["fix"] = std::move(fix);
  }
  if (bedMaterial.soilass_ptr != nullptr) {
    const KORVparse::IRsoilass& assignment = *bedMaterial.soilass_ptr;
    // Pairs are read up to the shorter of the two lists, and a repeated index takes its last name.
    for (std::size_t i = 0; i < assignment.index.size() && i < assignment.soil.size(); ++i)
      soilNameByIndex_[assignment.index[i]] = assignment.soil[i];
  }
  // Written after the assignments of the input, so an entry given there for -1 is replaced.
  soilNameByIndex_[-1] = "fix";  // material index -1 is always the non-erodible soil
}

// Adds exactly one pointer per cell, on the fallback paths too, so the position in cellSoils_
// equals the cell's index. An index without a name and a name without a soil are both reported and
// treated as the soil "fix".
void SedInput::initCellSoils(Grid& grid) {
  cellSoils_.reserve(grid.getNumElements());
  for (std::size_t c = 0; c < grid.getNumElements(); ++c) {
    const int index = grid.getElement(c).materialIndex_;
    const auto name = soilNameByIndex_.find(index);
    if (name == soilNameByIndex_.end()) {
      Korvella::getMessageReporter().report(1, "The material index #" + std::to_string(index) +
                                                   " has no associated soil!\nPlease check the definitions of the "
                                                   "material indices and soilds.");
      cellSoils_.push_back(soils_.at("fix").get());
      continue;
    }
    const auto soil = soils_.find(name->second);
    if (soil == soils_.end()) {
      Korvella::getMessageReporter().report(1, "For the soil index #" + std::to_string(index) +
                                                   " no soil definition could be found!\nPlease check the soil "
                                                   "definitions or the soil index numbers.");
      cellSoils_.push_back(soils_.at("fix").get());
      continue;
    }
    cellSoils_.push_back(soil->second.get());
  }
}

// Chooses one standard table of critical Shields values for the run, adds constant tables for
// single material indices, and gives each cell a pointer to one of them. The tables stay owned by
// thetaCriticals_, so this object has to live as long as the cells use them.
void SedInput::setupThetaCritical(const KORVparse::IRkorvplane& input, Grid& grid) {
  inform(4, "setupThetaCritical...");
  const KORVparse::IRmorph2d& morphology = morphologyOf(input);
  const KORVparse::IRbedmat2d& bedMaterial = bedMaterialOf(input);
  const std::size_t n = sedParams_.getNumGrainClasses();
  const KORVparse::IRbedloadFormula2d* formula =
      morphology.bedload_ptr != nullptr ? morphology.bedload_ptr->formula_ptr : nullptr;
  std::vector<double> diametersMm;
  for (std::size_t i = 0; i < n; ++i) diametersMm.push_back(sedParams_.getGrainDiameter(i) * 1000.0);
  if (formula != nullptr) {
    const std::string name = KORVtools::toUpperCase(formula->bedload_formula);
    // Gives each grain class the same critical value, for the formulas below that come with a
    // fixed one.
    const auto constant = [&](const char* message, double value) {
      inform(4, message);
      thetaCriticals_.push_back(Korvella::ThetaCritical::createConstant(std::vector<double>(n, value)));
    };
    if (name == "PARKER") constant("creating default shields theta critic: parker", 0.0386);
    else if (name == "WILCOCKCROWE") constant("creating default shields theta critic: wilcock&crowe", 0.021);
    else if (name == "WU") constant("creating default shields theta critic: wu", 0.03);
    else {
      // MPMH differs from the remaining formulas only in the message; the table is computed from
      // the grain diameters in the same way.
      inform(4, name == "MPMH" ? "creating default shields theta critic: mpmh" : "creating default shields theta critic");
      thetaCriticals_.push_back(Korvella::ThetaCritical::createForGrainClasses(
          diametersMm, formula->critical_shear_stress_calibration, sedParams_.getS_Minus_1(),
          formula->theta_critical_approach));
    }
  } else {
    // Without a formula the table comes from the van Rijn method with a calibration factor of 1,
    // and the input must then contain a grain class block.
    KORV_ASSERT(bedMaterial.grncls_ptr != nullptr, "KORVplane/KPSedInput",
                "inputData.morph_ptr->bedmat_ptr->grncls_ptr != nullptr");
    thetaCriticals_.push_back(Korvella::ThetaCritical::createForGrainClasses(
        diametersMm, 1.0, sedParams_.getS_Minus_1(), Korvella::ThetaCritical::vanRijnMethod));
  }
  // The table pushed just above is the first entry. Later push_back calls may move the owning
  // pointers but not the tables, so this address stays valid.
  const Korvella::ThetaCritical* standard = thetaCriticals_.front().get();
  std::map<int, const Korvella::ThetaCritical*> byIndex;  // the last position of an index wins
  if (formula != nullptr) {
    for (std::size_t i = 0; i < formula->theta_critical_index.size() && i < formula->theta_critical.size(); ++i) {
      thetaCriticals_.push_back(Korvella::ThetaCritical::createConstant(std::vector<double>(n, formula->theta_critical[i])));
      byIndex[formula->theta_critical_index[i]] = thetaCriticals_.back().get();
    }
  }
  for (std::size_t c = 0; c < grid.getNumElements(); ++c) {
    Element& cell = grid.getElement(c);
    // With indices 3, 5, 3 and values 0.04, 0.05, 0.06, cells of material 3 get 0.06, cells of
    // material 5 get 0.05, and cells of material 7 get the standard table.
    const auto found = byIndex.find(cell.materialIndex_);
    cell.getSediment()->thetaCritical_ = found == byIndex.end() ? standard : found->second;
  }
}

}  // namespace KorvPlane
