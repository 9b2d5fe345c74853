/*
 * Turns the morphology part of a parsed command file into the objects the bed-load calculus works
 * with. The constructor builds them in order of dependence: grain mixtures, soil prototypes,
 * lateral sources and critical Shields values, then the soils of the grid, from the prototypes or
 * a restart file, and last the checks and boundaries. Mixtures, control volumes, critical values,
 * sources and boundaries are owned here, while elements, soils and the calculus hold plain
 * pointers to them, so this object must outlive their use. An item that cannot be built is
 * reported and left out.
 */
#include "KORVchain/sediment/KCSedInput.h"

#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCElement.h"
#include "KORVchain/grid/KCGrid.h"
#include "KORVchain/hydraulics/KCBoundary.h"
#include "KORVchain/outputs/KCSedRestart.h"
#include "KORVchain/sediment/KCSedParameters.h"
#include "KORVcore/BoundarySerie.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/StaticDefaults.h"
#include "KORVparse/bedmaterial/IRgrainclass.h"
#include "KORVparse/bedmaterial/IRmixtr.h"
#include "KORVparse/bedmaterial/IRsoildef.h"
#include "KORVparse/bedmaterial/IRsublayer.h"
#include "KORVparse/chain/IRbedbndr1d.h"
#include "KORVparse/chain/IRbedic1d.h"
#include "KORVparse/chain/IRbedload1d.h"
#include "KORVparse/chain/IRbedloadFormula1d.h"
#include "KORVparse/chain/IRbedmat1d.h"
#include "KORVparse/chain/IRcalc1d.h"
#include "KORVparse/chain/IRmorph1d.h"
#include "KORVparse/chain/IRmorphextsrc1d.h"
#include "KORVparse/chain/IRmorphsrc1d.h"
#include "KORVparse/chain/IRoutput1d.h"
#include "KorvException.h"

#include <sstream>

namespace KorvChain {

namespace {

using Korvella::getMessageReporter;

// The width-weighted mean level of a soil's nodes (their plain mean for a soil of no width).
double soilLevel(const SoilDescription& soil) {
  // Nodes at y = 0, 2, 6 with z = 10, 11, 11 give (2 * 10.5 + 4 * 11) / 6 = 10.83.
  double sum = 0.0;
  double width = 0.0;
  for (std::size_t i = 0; i + 1 < soil.getNumNodes(); ++i) {
    const double b = soil.getNode(i + 1)->y - soil.getNode(i)->y;
    sum += b * (soil.getNode(i)->z + soil.getNode(i + 1)->z) / 2.0;
    width += b;
  }
  if (width > 1e-15) return sum / width;
  double plain = 0.0;
  for (std::size_t i = 0; i < soil.getNumNodes(); ++i) plain += soil.getNode(i)->z;
  return plain / static_cast<double>(soil.getNumNodes());
}

}  // namespace

SedInput::SedInput(const KORVparse::IRcalc1d& input, const SedParameters& parameters,
                   SedInputContext context, Grid& grid)
    : parameters_(parameters), context_(std::move(context)) {
  const KORVparse::IRmorph1d& morphology = *input.morph_ptr;
  if (input.out_ptr != nullptr) outputInterval_ = input.out_ptr->outputTimeStep_;
  // Mixtures come first, since prototypes, sources and boundaries look them up by name, and the
  // latter two are handed pointers into mixtures_.
  readMixtures(input);
  buildSoilPrototypes(input);
  if (morphology.source_ptr != nullptr) createMorphologySources(input, grid);
  createThetaCritical(input, grid);
  KORV_ASSERT(morphology.initial_ptr != nullptr, "KORVchain/sediment/KCSedInput",
              "inputData->morph_ptr->initial_ptr != nullptr");
  // The soils must stand before computeMeanSoilLevel and checkSourcesAgainstSoils below, which
  // work on their levels and fixed bottoms.
  if (morphology.initial_ptr->type == "continue")
    continueSoilsFromRestart(morphology.initial_ptr->file, grid);
  else
    initSoilsFromPrototypes(grid);
  // The width-weighted level of the soils as they now stand (dredges start from it).
  for (std::size_t e = 0; e < grid.getNumElements(); ++e)
    grid.getElement(e).getCrossSection()->computeMeanSoilLevel();
  if (morphology.source_ptr != nullptr) checkSourcesAgainstSoils(input, grid);
  if (morphology.bedload_ptr != nullptr) createBedloadBoundaries(input);
}

SedInput::~SedInput() = default;

void SedInput::readMixtures(const KORVparse::IRcalc1d& input) {
  const KORVparse::IRbedmat1d* material = input.morph_ptr->bedmat_ptr;
  const std::size_t n = parameters_.getNumGrainClasses();
  if (material != nullptr)
    for (const KORVparse::IRmixtr* block : material->mixtr_ptrV) {
      Korvella::GrainMixture mixture(&parameters_);
      // Percentages become fractions, so 65 turns into 0.65; classes missing at the end of a block
      // get 0 and surplus values are ignored.
      for (std::size_t i = 0; i < n; ++i)
        mixture.push_back(i < block->volumeFractions.size() ? block->volumeFractions[i] / 100.0
                                                            : 0.0);
      mixtures_.emplace(block->name, std::move(mixture));
    }
  // A command file without mixtures still gets one, because buildSoilPrototypes dereferences the
  // first entry without a test.
  if (mixtures_.empty()) mixtures_.emplace("mixture1", Korvella::GrainMixture(&parameters_, {1.0}));
}

// Differs from findMixture by reporting an unknown name. The caller must still test for null, as
// the boundary is then not created.
const Korvella::GrainMixture* SedInput::findBoundaryMixture(const std::string& name) const {
  const Korvella::GrainMixture* mixture = findMixture(name);
  if (mixture == nullptr)
    getMessageReporter().report(1, "Unknwon mixture name.\nThe mixture '" + name +
                                       "' could not be found.\nProgram cannot continue. Please "
                                       "correct the command file.");
  return mixture;
}

const Korvella::GrainMixture* SedInput::findMixture(const std::string& name) const {
  const auto found = mixtures_.find(name);
  return found != mixtures_.end() ? &found->second : nullptr;
}

// Stores each soil definition under its soil indices with depths relative to the surface, so that
// initSoilsFromPrototypes can place it at the bed level of any cross section.
void SedInput::buildSoilPrototypes(const KORVparse::IRcalc1d& input) {
  const Korvella::GrainMixture& first = mixtures_.begin()->second;
  const KORVparse::IRbedmat1d* material = input.morph_ptr->bedmat_ptr;
  if (material != nullptr)
    for (const KORVparse::IRsoildef* block : material->soildef_ptrV) {
      SoilPrototype prototype;
      prototype.tauErosionStart = block->tauErosionStart;
      // Given in mm, kept in m like the grain diameters.
      prototype.d90Armoured = block->d90ArmoredLayer / 1000.0;
      prototype.controlVolumeMixture = first;
      double bottom = 0.0;
      for (std::size_t k = 0; k < block->sublay_ptrV.size(); ++k) {
        const KORVparse::IRsublayer& layer = *block->sublay_ptrV[k];
        const Korvella::GrainMixture* mixture = findMixture(layer.mixture);
        if (mixture == nullptr) {
          getMessageReporter().report(1, "internal error in KCSedInput: unknown mixture name " +
                                             layer.mixture);
          continue;
        }
        // The control volume starts with the mixture of the top layer; a definition without layers
        // keeps the first mixture.
        if (k == 0) prototype.controlVolumeMixture = *mixture;
        // Bottoms are depths below the surface and add up: layers of 0.5 m and 1.5 m get -0.5 and
        // -2.0, and -2.0 becomes lowestBottom.
        bottom -= layer.getThickness(*block);
        prototype.layers.emplace_back(bottom, *mixture);
      }
      // Without layers the lowest bottom is 0, which puts the fixed bottom right at the starting
      // bed level.
      prototype.lowestBottom = prototype.layers.empty() ? 0.0 : prototype.layers.back().first;
      // One definition may serve several indices; each gets its own copy, and a later definition
      // for the same index replaces an earlier one.
      for (int index : block->getAssignedIndices(input)) prototypes_[index] = prototype;
    }
  SoilPrototype fallback;
  fallback.controlVolumeMixture = first;
  // Index -1 is thereby always known, and soils that carry it get a prototype without layers and
  // with the first mixture.
  prototypes_[-1] = fallback;
}

// Null means that the soil refers to an index with no definition; both callers then skip that soil
// after the report.
const SoilPrototype* SedInput::findPrototype(CrossSection& section, std::size_t s) const {
  const int index = section.getSoil(s).getSoilIndex();
  const auto found = prototypes_.find(index);
  if (found != prototypes_.end()) return &found->second;
  getMessageReporter().report(1, "SedInput: error in cross section '" + section.getSectionName() +
                                     "', soil " + std::to_string(s) +
                                     ". soil references undefined soil index " +
                                     std::to_string(index));
  return nullptr;
}

void SedInput::initSoilsFromPrototypes(Grid& grid) {
  for (std::size_t e = 0; e < grid.getNumElements(); ++e) {
    CrossSection& section = *grid.getElement(e).getCrossSection();
    for (std::size_t s = 0; s < section.getNumSoils(); ++s) {
      SoilDescription& soil = section.getSoil(s);
      const SoilPrototype* found = findPrototype(section, s);
      if (found == nullptr) continue;
      const SoilPrototype& prototype = *found;
      soil.computeWidth();
      // Both levels start equal, so the soil begins without a bed change.
      soil.bedLevel_ = soil.previousBedLevel_ = soilLevel(soil);
      soil.tauErosionStart_ = prototype.tauErosionStart;
      soil.d90Armoured_ = prototype.d90Armoured;
      // SedCalc::limitOutflow reads this flag with a single grain class: true lets erosion go down
      // to the fixed bottom, while false holds the bed at initialBedLevel_. A soil without a
      // stress or armour threshold therefore starts as exceeded.
      soil.thresholdExceeded_ = true;
      if (prototype.tauErosionStart > 0.0 || prototype.d90Armoured > 0.0) {
        soil.initialBedLevel_ = soil.bedLevel_;
        soil.thresholdExceeded_ = false;
      }
      // lowestBottom is relative to the bed: a bed at 100 with -2.0 gives a fixed bottom at 98.
      soil.fixedBottomLevel_ = soil.bedLevel_ + prototype.lowestBottom;
      // The control volume by its kind (constant, d90, Borah), as a restart builds it.
      controlVolumes_.push_back(Korvella::createBedloadContrVol(
          parameters_, parameters_.controlVolumeType_, parameters_.controlVolumeThickness_,
          parameters_.controlVolumeFactor_, prototype.controlVolumeMixture));
      // controlVolumes_ owns the object and the soil only points to it; when the list grows, the
      // owning pointers may move but the objects do not, so earlier soils stay valid.
      soil.controlVolume_ = controlVolumes_.back().get();
      soil.controlVolume_->update(soil.bedLevel_, soil.bedLevel_);
      soil.limitControlVolumeThickness();
      soil.layers_.clear();
      for (const auto& [bottom, mixture] : prototype.layers) {
        auto layer = std::make_unique<Korvella::SoilLayer>(&parameters_);
        // Only the fractions are copied, through the vector base; the rest of the layer's mixture
        // stays as it was constructed.
        static_cast<std::vector<double>&>(layer->getMixture()) = mixture;
        // From relative to absolute: -0.5 under a bed at 100 is stored as 99.5.
        layer->setValue(soil.bedLevel_ + bottom);
        soil.layers_.push_back(std::move(layer));
      }
    }
  }
}

void SedInput::continueSoilsFromRestart(const std::string& fileName, Grid& grid) {
  const ControlVolumeSettings settings{parameters_.controlVolumeType_,
                                       parameters_.controlVolumeThickness_,
                                       parameters_.controlVolumeFactor_};
  SedimentRestartState state = readSedimentRestart(parameters_, grid, fileName, settings);
  // Moving transfers ownership without relocating the control volumes, so pointers to them stay
  // valid.
  for (auto& volume : state.controlVolumes) controlVolumes_.push_back(std::move(volume));
  restartTime_ = state.time;
  restartDigest_ = state.geometryDigest;
  // The file keeps the erosion-threshold level and whether it was passed; the stress and the
  // armour diameter that decide when it is passed belong to the soil's definition.
  for (std::size_t e = 0; e < grid.getNumElements(); ++e) {
    CrossSection& section = *grid.getElement(e).getCrossSection();
    for (std::size_t s = 0; s < section.getNumSoils(); ++s) {
      const SoilPrototype* prototype = findPrototype(section, s);
      if (prototype == nullptr) continue;
      section.getSoil(s).tauErosionStart_ = prototype->tauErosionStart;
      section.getSoil(s).d90Armoured_ = prototype->d90Armoured;
    }
  }
}

// Gives each element its critical Shields values: a set shared by the whole chain, replaced by a
// constant of its own where the cross section defines one.
void SedInput::createThetaCritical(const KORVparse::IRcalc1d& input, Grid& grid) {
  const std::size_t n = parameters_.getNumGrainClasses();
  std::vector<double> diametersMm;
  // createForGrainClasses is given millimetres, while the parameters hold metres.
  for (std::size_t i = 0; i < n; ++i) diametersMm.push_back(parameters_.getGrainDiameter(i) * 1000.0);
  const KORVparse::IRbedload1d* bedload = input.morph_ptr->bedload_ptr;
  const KORVparse::IRbedloadFormula1d* formula =
      bedload != nullptr ? bedload->formula_ptr : nullptr;
  if (formula != nullptr) {
    const std::string name = KORVtools::toUpperCase(formula->bedloadFormula);
    // A value of 0 or more from the command file wins over the constant that goes with the
    // formula; a negative one leaves the choice to the formula's name. The name is compared in
    // upper case, so its spelling in the file may vary.
    if (formula->thetaCritical >= 0.0)
      sharedThetaCritical_ =
          Korvella::ThetaCritical::createConstant(std::vector<double>(n, formula->thetaCritical));
    else if (name == "PARKER")
      sharedThetaCritical_ = Korvella::ThetaCritical::createConstant(std::vector<double>(n, 0.0386));
    else if (name == "WILCOCKCROWE")
      sharedThetaCritical_ = Korvella::ThetaCritical::createConstant(std::vector<double>(n, 0.021));
    else if (name == "WU")
      sharedThetaCritical_ = Korvella::ThetaCritical::createConstant(std::vector<double>(n, 0.03));
    else
      sharedThetaCritical_ = Korvella::ThetaCritical::createForGrainClasses(
          diametersMm, formula->criticalShearStressCalibration, parameters_.getS_Minus_1(),
          formula->thetaCriticalApproach);
  } else {
    // Without a bed-load formula there is no calibration to read, so a factor of 1 and the van
    // Rijn method are used.
    sharedThetaCritical_ = Korvella::ThetaCritical::createForGrainClasses(
        diametersMm, 1.0, parameters_.getS_Minus_1(), Korvella::ThetaCritical::vanRijnMethod);
  }
  for (std::size_t e = 0; e < grid.getNumElements(); ++e) {
    Element& element = grid.getElement(e);
    const CrossSection& section = *element.getCrossSection();
    element.sediment_.thetaCritical_ = sharedThetaCritical_.get();
    // The shared set has been assigned just above and stays in place for sections without a value
    // of their own.
    if (!section.hasThetaCritic_) continue;
    ownThetaCritical_.push_back(
        Korvella::ThetaCritical::createConstant(std::vector<double>(n, section.thetaCritic_)));
    element.sediment_.thetaCritical_ = ownThetaCritical_.back().get();
  }
}

// The chain's list takes ownership of the series, so the returned pointer is valid as long as the
// list keeps it.
Korvella::BoundarySerie* SedInput::addTimeSerie(const std::vector<std::vector<double>>& rows, const std::string& file) {
  return context_.series.add(
      std::make_unique<Korvella::BoundarySerie>(rows, true, context_.endTime, "series file '" + file + "'"));
}

void SedInput::createBedloadBoundaries(const KORVparse::IRcalc1d& input) {
  for (const KORVparse::IRbedbndr1d* block : input.morph_ptr->bedload_ptr->bndr_ptrV) {
    // These keys are the ones SedCalc asks for at its first and last edge. Anything but UPSTREAM,
    // in whatever case, counts as downstream.
    const std::string side =
        KORVtools::toUpperCase(block->string) == "UPSTREAM" ? "NO" : "NU";
    std::unique_ptr<SedimentBoundary> boundary = createBoundary(*block);
    // The first block that yields a boundary wins its side; a block that failed leaves the side
    // open for a later one.
    if (boundary && boundaries_.count(side) == 0) boundaries_[side] = std::move(boundary);
  }
}

// Picks the boundary class by the type name, with exact case. Each failed check reports and
// returns null before anything is added to the chain's list of series, so a refused block leaves
// no series behind.
std::unique_ptr<SedimentBoundary> SedInput::createBoundary(const KORVparse::IRbedbndr1d& block) {
  namespace unset = Korvella::defaults::morphologyBoundary;
  const std::string& type = block.type;
  if (type == "IOUp") return std::make_unique<SedimentIOUp>(parameters_, block.factor);
  if (type == "IODown") return std::make_unique<SedimentIODown>(parameters_);
  if (type == "wall") return std::make_unique<SedimentNull>(parameters_);
  if (type == "transport_capacity") {
    const Korvella::GrainMixture* mixture = findMixture(block.mixture);
    if (mixture == nullptr) {
      getMessageReporter().report(1, "Error at initialization of transport capacity boundary. "
                                     "Mixture '" + block.mixture + "' could not be found.");
      return nullptr;
    }
    return std::make_unique<TransportCapacityUp>(parameters_, block.factor, mixture);
  }
  if (type == "sediment_discharge") {
    if (block.file == unset::file) {
      getMessageReporter().report(
          1, "No 'boundary_file' specified for upstream 'sediment_discharge' boundary "
             "condition. Boundary type 'sediment_discharge' needs a boundary_file defined.");
      return nullptr;
    }
    if (block.mixture == unset::mixture) {
      getMessageReporter().report(
          1, "No 'boundary_mixture' specified for upstream 'sediment_discharge' boundary "
             "condition. Boundary type 'sediment_discharge' needs a boundary_mixture assigned - "
             "also in case of a single grain size simulation where only one mixture exists.");
      return nullptr;
    }
    const Korvella::GrainMixture* mixture = findBoundaryMixture(block.mixture);
    if (mixture == nullptr) return nullptr;
    return std::make_unique<SedimentDischarge>(parameters_, addTimeSerie(block.series, block.file), mixture);
  }
  if (type == "bed_load_function") {
    if (block.file == unset::file || block.mixture == unset::mixture) {
      getMessageReporter().report(1, "The 'bed_load_function' boundary '" + block.name +
                                         "' needs a file with its Qb(Q) function and a "
                                         "mixture.");
      return nullptr;
    }
    const Korvella::GrainMixture* mixture = findBoundaryMixture(block.mixture);
    if (mixture == nullptr) return nullptr;
    if (context_.upstreamDischarge == nullptr) {
      getMessageReporter().report(1, "The 'bed_load_function' boundary '" + block.name +
                                         "' reads the discharge of the upstream hydraulic "
                                         "boundary, which must be a 'hydrograph'.");
      return nullptr;
    }
    // The rows are keyed by discharge and not by time, so no end time applies and the arguments
    // differ from those in addTimeSerie.
    Korvella::BoundarySerie* function =
        context_.series.add(std::make_unique<Korvella::BoundarySerie>(block.series, false, 0.0));
    return std::make_unique<BedLoadFunctionBoundary>(parameters_, function,
                                                     context_.upstreamDischarge, block.factor,
                                                     mixture);
  }
  if (type == "sediment_grain_discharge") {
    const std::size_t n = parameters_.getNumGrainClasses();
    if (block.file == unset::file) {
      getMessageReporter().report(1, "No file specified for the 'sediment_grain_discharge' "
                                     "boundary '" + block.name + "': it needs a file with one "
                                     "column per grain class.");
      return nullptr;
    }
    // Each row holds the time and one value per class, so 3 classes need 4 values. All rows are
    // checked first, because the loops below read row[i + 1] without a test.
    for (std::size_t r = 0; r < block.series.size(); ++r)
      if (block.series[r].size() < n + 1) {
        getMessageReporter().report(
            1, "Row " + std::to_string(r + 1) + " of the file '" + block.file +
                   "' of the 'sediment_grain_discharge' boundary '" + block.name + "' holds " +
                   std::to_string(block.series[r].size()) + " values; it needs the time and " +
                   std::to_string(n) + " grain-class discharges.");
        return nullptr;
      }
    std::vector<const Korvella::BoundarySerie*> series;
    for (std::size_t i = 0; i < n; ++i) {
      Korvella::SerieTable table;
      // Splits the table into one two-column series per class: the row {0, 0.1, 0.2} gives {0,
      // 0.1} to class 0 and {0, 0.2} to class 1.
      for (const std::vector<double>& row : block.series) table.push_back({row[0], row[i + 1]});
      series.push_back(addTimeSerie(table, block.file));
    }
    return std::make_unique<SedimentGrainDischarge>(parameters_, std::move(series));
  }
  // Coupled types work only where the context supplies the callback; otherwise they fall through
  // to the report below.
  if ((type == "coupling_IODown" || type == "coupling_sediment_discharge") && context_.coupled)
    return context_.coupled(block);
  getMessageReporter().report(1, "The bed-load boundary '" + block.name + "' of type '" + type +
                                     "' is not available in this build.");
  return nullptr;
}

// Builds the source of each block and files it by kind and cross-section name, which is how
// SedCalc finds it. A block that fails a check is reported and passed over, and the loop goes on
// with the next.
void SedInput::createMorphologySources(const KORVparse::IRcalc1d& input, Grid& grid) {
  const std::string& unsetFile = Korvella::defaults::chain1d::morphologySourceFile;
  const std::string& unsetMixture = Korvella::defaults::bedMaterial::layerMixture;
  const SourceClock clock{context_.startTime, outputInterval_, context_.openFile};
  for (const KORVparse::IRmorphextsrc1d* block : input.morph_ptr->source_ptr->extsrc_ptrV) {
    const std::string& type = block->type;
    if (type == "dredge") {
      auto source = std::make_unique<DredgeSource>(parameters_, *block, clock,
                                                   context_.minWaterDepth,
                                                   block->printVolumes == "yes");
      // Plain pointers are taken before the move into sources_, after which the local pointer is
      // empty.
      if (block->printVolumes == "yes") volumeWriters_.push_back(source.get());
      dredgeSources_.emplace(block->crossSection, source.get());
      sources_.push_back(std::move(source));
      continue;
    }
    if (type == "coupling_sediment_discharge" && context_.coupledSource) {
      std::unique_ptr<DischargeSource> source = context_.coupledSource(*block, clock);
      dischargeSources_.emplace(block->crossSection, source.get());
      sources_.push_back(std::move(source));
      continue;
    }
    if (type != "sediment_discharge" && type != "bed_load_function") {
      getMessageReporter().report(
          1, type == "coupling_sediment_discharge"
                 ? "The sediment source '" + block->name + "' of type '" + type +
                       "' is not available in this build."
                 : "Error initializating sediment source. The source '" + type + "' is unkown.");
      continue;
    }
    if (block->file == unsetFile) {
      getMessageReporter().report(
          1, "'source_file' for EXTERNAL_SOURCE in MORPHOLOGY has not been defined. A source "
             "file is needed in any case when defining an EXTERNAL_SOURCE of type '" + type + "'.");
      continue;
    }
    if (block->mixture == unsetMixture) {
      getMessageReporter().report(
          1, "'source_mixture' for EXTERNAL_SOURCE in MORPHOLOGY has not been defined. A source "
             "mixture is needed in any case (also when using a sink) when defining an "
             "EXTERNAL_SOURCE of type '" + type + "'.");
      continue;
    }
    const Korvella::GrainMixture* mixture = findMixture(block->mixture);
    if (mixture == nullptr) {
      getMessageReporter().report(1, "Sediment discharge source could not be created.\nThe "
                                     "mixture '" + block->mixture +
                                     "' was not found!\nProgram cannot continue.");
      continue;
    }
    if (type == "sediment_discharge") {
      auto source = std::make_unique<DischargeSource>(
          addTimeSerie(block->series, block->file), mixture, parameters_, block->erodeBelowFixedBed == "yes",
          clock, block->crossSection, block->printVolumes == "yes");
      if (block->printVolumes == "yes") volumeWriters_.push_back(source.get());
      dischargeSources_.emplace(block->crossSection, source.get());
      sources_.push_back(std::move(source));
      continue;
    }
    // Positions in the command file count from 1, elements from 0: position 3 is element 2. A
    // position of 0 would wrap to a huge number here, and the test of the unconverted value below
    // rejects it.
    const std::size_t position = static_cast<std::size_t>(block->crossSectionPosition - 1);
    const auto lateral = context_.lateralSources.find(position);
    if (block->crossSectionPosition < 1 || position >= grid.getNumElements() ||
        lateral == context_.lateralSources.end()) {
      getMessageReporter().report(1, "The 'bed_load_function' source for cross section: " +
                                         block->crossSection +
                                         " has no corresponding hydraulic source.");
      continue;
    }
    Korvella::BoundarySerie* function =
        context_.series.add(std::make_unique<Korvella::BoundarySerie>(block->series, false, 0.0));
    auto source = std::make_unique<BedLoadFunctionSource>(function, mixture, lateral->second,
                                                          clock, block->crossSection);
    bedLoadFunctionSources_.emplace(block->crossSection, source.get());
    sources_.push_back(std::move(source));
  }
}

// Runs after the soils are set up, as it compares the blocks with their number and fixed bottoms.
// Blocks naming a cross section that the grid lacks are skipped.
void SedInput::checkSourcesAgainstSoils(const KORVparse::IRcalc1d& input, Grid& grid) {
  for (const KORVparse::IRmorphextsrc1d* block : input.morph_ptr->source_ptr->extsrc_ptrV) {
    if (!grid.hasCrossSection(block->crossSection)) continue;
    const CrossSection& section = *grid.getElementByName(block->crossSection).getCrossSection();
    const std::size_t soils = section.getBedloadSoils().size();
    bool sink = false;
    // One negative value anywhere in the second column makes the block a sink: {0, 0.1}, {3600,
    // -0.05} is one. Rows with a single value are ignored.
    for (const std::vector<double>& row : block->series) sink = sink || (row.size() > 1 && row[1] < 0.0);
    if (block->type == "sediment_discharge" && sink && soils > 1)
      getMessageReporter().report(1, "A negative sediment source (SLK) is not supported for "
                                     "simulations with multiple bottom soils. Please correct "
                                     "the input data. (source at cross section '" +
                                         block->crossSection + "')");
    if (block->type != "dredge") continue;
    // Exactly one soil is required, which also makes the front() below valid.
    if (soils != 1) {
      getMessageReporter().report(1, "At dredge source cross sections only ONE bottom soil is "
                                     "allowed. (cross section '" + block->crossSection + "')");
      continue;
    }
    const double fixedBed = section.getBedloadSoils().front()->fixedBottomLevel_;
    // A dredge level equal to the fixed bed is accepted: with the fixed bed at 98, a level of 98
    // passes and 97.9 is reported.
    if (block->dredgeLevel < fixedBed) {
      std::ostringstream text;
      text << "Dredge level '" << block->dredgeLevel << "' is below the fixed bed elevation of '"
           << fixedBed << "' in cross section '" << block->crossSection
           << "'. Dredging of the fixed bed is not allowed. Please adjust the 'dredge_level' or "
              "check your cross section.";
      getMessageReporter().report(1, text.str());
    }
  }
}

// Null stands for a side without a boundary, and SedCalc then leaves the total flux of that edge
// at 0.
SedimentBoundary* SedInput::getBoundary(const std::string& side) const {
  const auto found = boundaries_.find(side);
  return found != boundaries_.end() ? found->second.get() : nullptr;
}

// Null is the normal answer for a section without such a source, and SedCalc::applySources skips
// it. The lookups of the other two kinds work alike.
DischargeSource* SedInput::findDischargeSource(const std::string& section) const {
  const auto found = dischargeSources_.find(section);
  return found != dischargeSources_.end() ? found->second : nullptr;
}

BedLoadFunctionSource* SedInput::findBedLoadFunctionSource(const std::string& section) const {
  const auto found = bedLoadFunctionSources_.find(section);
  return found != bedLoadFunctionSources_.end() ? found->second : nullptr;
}

// Net volume over all sources, to which SedCalc::applySources adds the volume of each step;
// dredges and sinks lower it.
double SedInput::getSourceVolume() const {
  double volume = 0.0;
  for (const auto& source : sources_) volume += source->getVolume();
  return volume;
}

DredgeSource* SedInput::findDredgeSource(const std::string& section) const {
  const auto found = dredgeSources_.find(section);
  return found != dredgeSources_.end() ? found->second : nullptr;
}

// The list holds only sources whose block asked for printed volumes.
void SedInput::writeSourceVolumes() {
  for (SourceSlk* source : volumeWriters_) source->writeVolumes();
}

}  // namespace KorvChain
