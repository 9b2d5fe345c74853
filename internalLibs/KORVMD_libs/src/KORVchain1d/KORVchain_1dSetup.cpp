// The set-up of a river chain from its KORVCHAIN_1D block, in the order the parts need each
// other: topography, calculus, initial conditions, boundary fluxes, grid, tables, initial state,
// source terms.
#include "KORVchain1d/KORVchain_1d.h"

#include "KORVcore/MessageReporter.h"
#include "KORVcore/RunClock.h"
#include "KORVcore/Settings.h"
#include "KORVparse/chain/IRbndr1d.h"
#include "KORVparse/chain/IRcalc1d.h"
#include "KORVparse/chain/IRextsrc1d.h"
#include "KORVparse/chain/IRgeom1d.h"
#include "KORVparse/chain/IRhydr1d.h"
#include "KORVparse/chain/IRic1d.h"
#include "KORVparse/chain/IRoutput1d.h"
#include "KORVparse/chain/IRparam1d.h"
#include "KORVparse/chain/IRsect_comp1d.h"
#include "KORVparse/chain/IRspecout1d.h"
#include "KORVparse/chain/IRsrc1d.h"
#include "KORVparse/chain/IRtimestep1d.h"
#include "KORVroot/BoundaryControlledSerie.h"
#include "KORVrun/Domain.h"
#include "KorvException.h"

#include <algorithm>
#include <cctype>

namespace KorvChain {

namespace {

using Korvella::getMessageReporter;

// A block whose file name equals this text counts as having no file; createBoundary and
// createRatingCurve compare with it.
const std::string noFile = "unspecified_file.txt";

std::string upperCased(std::string text) {
  // The characters pass through unsigned char because std::toupper is undefined for negative
  // values, which a plain char can have outside ASCII.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// A boundary the chain cannot carry at its place: the block's end and type say why.
bool refuseBoundary(const KORVparse::IRbndr1d& block, std::size_t numCrossSections,
                    const std::string& region) {
  // Returns true after reporting the error, and the caller then leaves the boundary out. The
  // opening of the message is shared by both cases.
  const std::string where =
      "The boundary '" + block.name + "' of the region '" + region + "' is a '" + block.type + "' ";
  if (block.area == "upstream" && KORVparse::needsTheDownstreamEnd(block.type)) {
    getMessageReporter().report(1, where + "boundary at the upstream end: it only lets water "
                                           "leave the chain, so it must stand downstream.");
    return true;
  }
  // One cross section is refused for a weir and two are enough, since the weir needs the element
  // next to the boundary.
  if (KORVparse::plainBoundaryKind(block.type) == "weir" && numCrossSections < 2) {
    getMessageReporter().report(1, where + "boundary on a chain of one cross section: a weir "
                                           "needs a neighbour element upstream.");
    return true;
  }
  return false;
}

}  // namespace

// Each step uses what earlier ones created, so the order cannot be changed freely. Many parts keep
// references to the grid, the clock and the sediment parameters. Where the calculus or the initial
// conditions cannot be created, the set-up ends early and leaves the later members unset.
void KORVchain_1d::initialize(const KORVparse::IRcalc1d& input) {
  // Created in every region, with or without a MORPHOLOGY block, because outputs and monitors read
  // the parameters and the number of grain classes from it.
  sedParameters_ = std::make_unique<SedParameters>(input);
  setSubDomainName(input.regionName);
  getMessageReporter().report(3, "Initialization of SubDomain '" + input.regionName + "'");
  KORV_ASSERT(input.hydr_ptr != nullptr, "KORVchain1d/KORVchain_1dSetup",
              "inputData->hydr_ptr != nullptr");
  const KORVparse::IRparam1d& parameter = *input.hydr_ptr->param_ptr;
  minWaterDepth_ = parameter.minimum_water_depth_;
  // Still empty here; build fills this same object further down. The calculus and the outputs take
  // references to it before that, so it must not be replaced by a new one.
  grid_ = std::make_unique<Grid>();
  const std::string& format = input.geom_ptr->type_;
  if (format != "korvella") {
    getMessageReporter().report(1, "Error creating the topography in 1D.  " + format +
                                       " is an unknown format. The only input format is "
                                       "'korvella'.");
    return;
  }
  inputTopo_ = std::make_unique<InputTopoKRG>(input);
  // Needed before createOutputs, which hands the digest to the restarts.
  geometryDigest_ = static_cast<const InputTopoKRG&>(*inputTopo_).geometryDigest(input.geom_ptr->cross_section_order_);
  createHydraulicCalculus(input);
  // Stays null for an unknown scheme. The clock belongs to the calculus, so nothing below could go
  // on without it.
  if (!calculus_) return;
  createInitialConditions(input);
  if (!initialConditions_) return;
  TimeStep& clock = calculus_->getTimeStep();
  // The clock gets its times before the step rules, the outputs and their schedule are built on
  // it.
  clock.setStartTime(initialConditions_->getInitialTime());
  clock.setTime(initialConditions_->getInitialTime());
  // A run that takes its time from a restart continues the one that wrote it; from a state at 0
  // (an initial file, the start of a run) it is a new run.
  if (dynamic_cast<const InitialFile*>(initialConditions_.get()) != nullptr && input.timestep_ptr->startTime_ < 0.0 &&
      initialConditions_->getInitialTime() > 0.0)
    clock.setContinuedFrom(initialConditions_->getInitialTime());
  createBoundaryFluxes(input);
  // Comes after the boundary fluxes, since the rules look at both ends. at() finds them even in a
  // chain without boundary blocks, as both entries are made in any case.
  stepRules_ = std::make_unique<StepRules>(clock, *fluxes_.at("NO"), *fluxes_.at("NU"));
  registerKeptState(Korvella::regionStateKey + "step rules", *stepRules_);
  createOutputs(input);
  outputSchedule_ = std::make_unique<OutputSchedule>(clock, outputs_);
  registerKeptState(Korvella::regionStateKey + "output schedule", *outputSchedule_);
  // Without monitoring points no state is registered for them. The object is made here because
  // createOutputs has just filled the list.
  if (!monitoringPoints_.empty()) {
    monitoringPointStates_ = std::make_unique<MonitoringPointStates>(monitoringPoints_);
    registerKeptState(Korvella::regionStateKey + "monitoring points", *monitoringPointStates_);
  }

  std::map<std::string, Flux*> fluxes;
  // The grid gets plain pointers by end, "NO" and "NU", while fluxes_ remains the owner.
  for (auto& end : fluxes_) fluxes[end.first] = end.second.get();
  grid_->build(*inputTopo_, fluxes, input);
  // The outputs were created with names only; now that the elements exist, points and Tecplot
  // sections can be attached to them.
  linkMonitoringPoints();
  bindTecplotSections();
  for (std::size_t i = 0; i < grid_->getNumElements(); ++i) {
    CrossSection& section = *grid_->getElement(i).getCrossSection();
    section.computeMeanBottomLevel();
    // Fixes the reference height at the bottom of the input geometry, before createSediment sets
    // up the movable bed.
    section.referenceHeight_ = section.getMeanBottomSlicesLevel();
  }
  createSources(input);
  createInnerStructures(input);
  auto& reader = static_cast<InputTopoKRG&>(*inputTopo_);
  // Runs after the inner structures have been created and before the tables are prepared.
  for (std::size_t i = 0; i < grid_->getNumElements(); ++i)
    reader.computeSliceRanges(*grid_->getElement(i).getCrossSection());
  const KORVparse::IRsect_comp1d* sectionBlock = parameter.sect_comp_ptr;
  // Without a section computation block the type is "table".
  grid_->prepareTables(sectionBlock != nullptr ? sectionBlock->type_ : "table");
  // The initial state is applied once the tables are ready, and the cross-section states are then
  // updated to match it.
  initialConditions_->apply(*grid_);
  grid_->updateCrossSectionStates();
  createSourceTerms();
  for (std::size_t i = 0; i < grid_->getNumElements(); ++i) {
    grid_->getElement(i).getCrossSection()->computeMeanSoilLevel();
    // All elements share one bed term and one friction term, owned by sourceTerms_. Whatever such
    // an object stores is common to the whole chain.
    grid_->getElement(i).addSource(sourceTerms_.at("bed").get());
    grid_->getElement(i).addSource(sourceTerms_.at("friction").get());
  }
  // A wall is given boundarySources_ and its side when it is created, and an entry found there
  // goes to the element at that end: "NO" to the first, "NU" to the last. count() is asked first
  // because operator[] would insert an empty entry.
  if (boundarySources_.count("NO")) grid_->getElement(0).addSource(boundarySources_["NO"].get());
  if (boundarySources_.count("NU"))
    grid_->getElement(grid_->getNumElements() - 1).addSource(boundarySources_["NU"].get());
  // By now the upstream discharge and the lateral sources it passes on are known.
  createSediment(input);
  // After the times of a continued bed, which tell the more.
  if (const auto* file = dynamic_cast<const InitialFile*>(initialConditions_.get()))
    checkRestartGeometry("hydraulic restart", file->getPath(), file->getGeometryDigest(),
                         file->getReadGeometryDigest());
  createSuspendedLoad(input);
  tablesFile_->write();
  // Done after all other parts are set up. The index passed is the position in outputs_, so the
  // order in which outputs were added shows through here.
  for (std::size_t i = 0; i < outputs_.size(); ++i) outputs_[i]->initialize(static_cast<int>(i));
  if (input.geom_ptr->dump_crosssections_) {
    getMessageReporter().report(3, "KORVCHAIN: dumping internal representation of cross sections");
    for (std::size_t i = 0; i < grid_->getNumElements(); ++i)
      grid_->getElement(i).getCrossSection()->dump();
  }
}

void KORVchain_1d::createHydraulicCalculus(const KORVparse::IRcalc1d& input) {
  const KORVparse::IRparam1d& parameter = *input.hydr_ptr->param_ptr;
  if (parameter.simulation_scheme_ == "explicit") {
    // Remembered for createSourceTerms, which picks the friction term by it.
    explicit_ = true;
    calculus_ = std::make_unique<ExpCalc>(*grid_, minWaterDepth_, parameter.stretch_boundary_elem_,
                                          input);
    Korvella::checkRunTime("the river chain '" + getSubDomainName() + "'", input.timestep_ptr->totalRunTime_,
                           input.timestep_ptr->maximumTimeStep_, "maximum_time_step");
    return;
  }
  // Leaves calculus_ null, which makes initialize stop.
  getMessageReporter().report(1, "The simulation scheme '" + parameter.simulation_scheme_ +
                                     "' of the region '" + getSubDomainName() +
                                     "' is not available in this build; use 'explicit'.");
}

void KORVchain_1d::createInitialConditions(const KORVparse::IRcalc1d& input) {
  const KORVparse::IRic1d& block = *input.hydr_ptr->ic_ptr;
  const double startTime = input.timestep_ptr->startTime_;
  // A negative start time means that none is given. With -1 a dry start begins at 0, while a
  // restart keeps the time of its file; with 100 both begin at 100.
  const double t0 = std::max(startTime, 0.0);
  // Compared in upper case, so "dry" and "Dry" in the input mean the same.
  const std::string kind = upperCased(block.initialType_);
  if (kind == "BACKWATER") {
    initialConditions_ = std::make_unique<InitialDown>(block.wseOut_, block.qOut_);
  } else if (kind == "DRY") {
    initialConditions_ = std::make_unique<InitialDry>();
  } else if (kind == "FILEINPUT" || kind == "CONTINUE") {
    auto file = std::make_unique<InitialFile>(block, Korvella::getSettings().workingDirectory);
    // The coupling series is taken over before the move below, after which 'file' is empty and the
    // base class pointer is all that is left.
    setContinuedCouplingSeries(file->getCouplingSeries(),
                               Korvella::resolvePath(block.initialFile_, Korvella::getSettings().workingDirectory),
                               file->getCouplingLines());
    initialConditions_ = std::move(file);
    // Leaves before setInitialTime, so the time from the file is kept.
    if (startTime < 0.0) return;
  } else {
    // Leaves initialConditions_ null, and initialize ends there.
    getMessageReporter().report(1, "Unknwon type of initial condition.\nProgram cannot continue!");
    return;
  }
  initialConditions_->setInitialTime(t0);
}

void KORVchain_1d::createBoundaryFluxes(const KORVparse::IRcalc1d& input) {
  // Both ends always get their collection, even when no block names them; later code uses at("NO")
  // and at("NU") without asking. Several boundaries can then be added to one end.
  fluxes_["NO"] = std::make_unique<MultiBoundary>();
  fluxes_["NU"] = std::make_unique<MultiBoundary>();
  const std::size_t numCrossSections = input.geom_ptr->cross_section_order_.size();
  for (const KORVparse::IRbndr1d* block : input.hydr_ptr->bndr_ptrV) {
    // A refused block is passed over and the others are still examined, so one run reports all
    // such errors.
    if (refuseBoundary(*block, numCrossSections, getSubDomainName())) continue;
    BoundarySetup setup{series_, getEndTime()};
    setup.boundary = block->described();
    // Outside a domain there is no series to control the boundary, and null means that the block's
    // own data are used.
    setup.controlledSerie = getDomain() != nullptr
                                ? getDomain()->getManipulationSerie(getSubDomainName(), block->name)
                                : nullptr;
    std::unique_ptr<BoundaryFlux> boundary = createBoundary(*block, setup);
    // createBoundary returns null after some errors; such a boundary is not added.
    if (boundary) fluxes_[block->getSideCode()]->add(std::move(boundary));
  }
}

// Selects the boundary by the type text, and returns null for an unknown type or for a wall that
// is named in a coupling. The setup carries the series, the description and any controlled series
// to the boundaries that need them.
std::unique_ptr<BoundaryFlux> KORVchain_1d::createBoundary(const KORVparse::IRbndr1d& block,
                                                           BoundarySetup& setup) {
  const std::string& type = block.type;
  if (type == "hydrograph") {
    Korvella::BoundarySerie* discharge =
        setup.controlledSerie != nullptr ? series_.borrow(setup.controlledSerie)
                                         : setup.addSerie(block.file_serie, block.file);
    // Kept for createSediment, which passes it to the sediment input. If several hydrographs stand
    // upstream, the last one is kept.
    if (block.getSideCode() == "NO") upstreamDischarge_ = discharge;
    return std::make_unique<Hydrograph>(discharge, block);
  }
  if (type == "zhydrograph") {
    if (block.file == noFile)
      getMessageReporter().report(
          1, "No boundary_file has been defined for 'zhydrograph'-type downstream boundary "
             "condition. A boundary file is neccessary to define the temporal behavior of the "
             "waterlevel");
    return std::make_unique<ZHydrograph>(block.zhyd_relaxation_tau, true,
                                         setup.addSerie(block.file_serie, block.file), block);
  }
  // createRatingCurve gives null when the block names no file, so HQRelation has to work with or
  // without a curve.
  if (type == "hqrelation") return std::make_unique<HQRelation>(createRatingCurve(block), block);
  if (type == "weir") return std::make_unique<Weir>(block, setup);
  if (type == "gate") return std::make_unique<Gate>(block, setup);
  if (type == "zero_gradient") return std::make_unique<InOut>();
  if (type == "wall") {
    if (getDomain() != nullptr && getDomain()->isCouplingInterface(block.name)) {
      getMessageReporter().report(1, "The wall '" + block.name + "' of the region '" +
                                         getSubDomainName() + "' is named in a COUPLING block: "
                                         "coupling a wall using an interface is nonsense!");
      return nullptr;
    }
    return std::make_unique<Wall>(boundarySources_, block.getSideCode());
  }
  // rfind from position 0 can match only at the start, so this asks whether the type begins with
  // "coupling_". The plain types above have been dealt with by then.
  if (type.rfind("coupling_", 0) == 0) return createCoupledBoundary(block, setup);
  getMessageReporter().report(1, "Unknown type of hydraulic boundary condition.\nProgram cannot "
                                 "continue!");
  return nullptr;
}

Korvella::BoundarySerie* KORVchain_1d::createRatingCurve(const KORVparse::IRbndr1d& block) {
  if (block.file == noFile) return nullptr;
  // series_ becomes the owner and returns a plain pointer, through which the series is then marked
  // as a rating curve.
  Korvella::BoundarySerie* curve = series_.add(std::make_unique<Korvella::BoundarySerie>(
      block.file_serie, false, 0.0, block.described() + ", series file '" + block.file + "'"));
  curve->setRatingCurve();
  return curve;
}

// Needs the built grid, as the position of a source is checked against the number of elements.
void KORVchain_1d::createSources(const KORVparse::IRcalc1d& input) {
  if (input.hydr_ptr->src_ptr == nullptr) return;
  for (const KORVparse::IRextsrc1d* block : input.hydr_ptr->src_ptr->extsrc_ptrV) {
    // A true result means that the block has been dealt with as a storage source, so the inflow
    // types below do not apply to it.
    if (createStorageSource(*block, input)) continue;
    if (block->type_ != "qlateral" && block->type_ != "coupling_qlateral") {
      getMessageReporter().report(1, "The EXTERNAL_SOURCE '" + block->name_ + "' of type '" +
                                         block->type_ + "' of the region '" +
                                         getSubDomainName() +
                                         "' is not available in this build.");
      continue;
    }
    // An unknown cross section was reported when the block was validated.
    if (block->csIndex_ < 1 || static_cast<std::size_t>(block->csIndex_) > grid_->getNumElements())
      continue;
    // The index in the block counts from 1 and the elements from 0: index 1 is element 0. The test
    // above rejects values below 1 before anything is converted to an unsigned type, where they
    // would wrap to huge numbers.
    const std::size_t position = static_cast<std::size_t>(block->csIndex_ - 1);
    if (block->type_ == "coupling_qlateral") {
      createLateralInflowCoupling(*block, position);
      continue;
    }
    Korvella::BoundarySerie* serie =
        getDomain() != nullptr ? getDomain()->getManipulationSerie(getSubDomainName(), block->name_)
                               : nullptr;
    // As with hydrographs, a series controlled from the domain wins over the series of the block
    // and is borrowed, not owned.
    if (serie != nullptr) {
      series_.borrow(serie);
    } else {
      if (block->series_.empty())
        getMessageReporter().report(
            1, "An empty source for EXTERNAL_SOURCE of type 'qlateral' has been specified.");
      serie = series_.add(std::make_unique<Korvella::BoundarySerie>(
          block->series_, true, getEndTime(),
          "source '" + block->name_ + "' (qlateral), series file '" + block->file_ + "'"));
    }
    addLateralTimeSource(position, std::make_unique<LateralSourceTime>(serie));
  }
}

// Must follow createHydraulicCalculus, which sets explicit_, and come before the loop in
// initialize that adds "bed" and "friction" to the elements.
void KORVchain_1d::createSourceTerms() {
  sourceTerms_["bed"] = std::make_unique<Bed>();
  if (explicit_)
    sourceTerms_["friction"] = std::make_unique<SIFrictionLinear>();
  else
    sourceTerms_["friction"] = std::make_unique<EFrictionLinear>();
}

}  // namespace KorvChain
