/*
 * Turns the suspended-load block of the morphology input into the objects a calculation needs:
 * start concentrations, a transport scheme, lateral sources and the boundaries of both chain ends.
 * The constructor runs the stages in a fixed order and also writes the start state into the grid's
 * elements. A refused item clears complete_, but the later stages still run, so that one run can
 * report several input errors. Sources are then looked up by cross section and boundaries by side.
 */
#include "KORVchain/suspension/KCSuspensionInput.h"

#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCGrid.h"
#include "KORVchain/hydraulics/KCBoundary.h"
#include "KORVcore/BoundarySerie.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVcoupling/SubDomain.h"
#include "KORVparse/chain/IRmorph1d.h"
#include "KORVparse/chain/IRsuspload1d.h"
#include "KORVparse/chain/IRsuspsrc1d.h"
#include "KORVroot/SedParameters.h"
#include "KorvException.h"

namespace KorvChain {

namespace {

using Korvella::getMessageReporter;

}  // namespace

// createInitialConcentrations must run before writeElementState, which reads initial_. The grid
// must already hold its cross sections and flow areas, because names and areas are taken from the
// elements.
SuspensionInput::SuspensionInput(const KORVparse::IRmorph1d& morphology,
                                 const Korvella::SedParameters& sedParameters,
                                 const std::map<std::string, Korvella::GrainMixture>& mixtures,
                                 Grid& grid, SeriesList& series, Korvella::SubDomain& own,
                                 double endTime)
    : sedParameters_(sedParameters), mixtures_(mixtures) {
  // The stages below dereference susp_load_ptr without a further check.
  KORV_ASSERT(morphology.susp_load_ptr != nullptr, "KORVchain/suspension/KCSuspensionInput",
              "inputData->morph_ptr->susp_load_ptr != nullptr");
  createInitialConcentrations(morphology, grid);
  createScheme(morphology);
  writeElementState(grid);
  createSources(morphology, grid, series, own, endTime);
  createBoundaries(morphology, series, own, endTime);
}

// The keys are those set in createBoundaries: "NO" for the upstream end and "NU" for the
// downstream end. Any other side gives null.
std::shared_ptr<AdvectionDiffusionBoundary> SuspensionInput::getBoundary(
    const std::string& side) const {
  const auto found = boundaries_.find(side);
  return found == boundaries_.end() ? nullptr : found->second;
}

void SuspensionInput::createInitialConcentrations(const KORVparse::IRmorph1d& morphology,
                                                  Grid& grid) {
  const KORVparse::IRsuspinit1d& block = *morphology.susp_load_ptr->susp_init_ptr;
  std::map<std::string, double> concentrations;
  std::map<std::string, std::string> mixtures;
  if (block.type == "file") {
    const std::string path =
        Korvella::resolvePath(block.file, Korvella::getSettings().workingDirectory);
    // A file that cannot be read leaves initial_ empty, so writeElementState skips the
    // concentrations and does not add a message for every section.
    if (!InitialConcentrations::readFile(path, concentrations, mixtures)) {
      complete_ = false;
      return;
    }
  } else if (block.type == "global_value") {
    // The single value is spread over all section names, so that writeElementState can treat it
    // just like values read from a file.
    for (std::size_t i = 0; i < grid.getNumElements(); ++i) {
      const std::string& name = grid.getElement(i).getCrossSection()->getSectionName();
      concentrations[name] = block.concentration;
      mixtures[name] = block.mixture;
    }
  } else {
    // Any other type leaves initial_ empty, and the elements keep the concentrations that resize
    // gives them.
    return;
  }
  initial_ = std::make_unique<InitialConcentrations>(std::move(concentrations),
                                                     std::move(mixtures));
}

// Names are matched without regard to case, and HOLLY is a short form of HOLLYPREISS. A name
// outside this list leaves scheme_ as it was.
void SuspensionInput::createScheme(const KORVparse::IRmorph1d& morphology) {
  const KORVparse::IRsuspparam1d& block = *morphology.susp_load_ptr->susp_param_ptr;
  const std::string name = KORVtools::toUpperCase(block.scheme);
  const double d = block.diffusionFactor;
  const double theta = block.diffusionFactorDynamic;
  if (name == "UPWINDSUSPENSION")
    scheme_ = std::make_unique<UpwindSuspension>(sedParameters_, d, theta);
  else if (name == "QUICK")
    scheme_ = std::make_unique<Quick>(sedParameters_, d, theta);
  else if (name == "MDPM")
    scheme_ = std::make_unique<Guinot>(sedParameters_, d, theta);
  else if (name == "QUICKEST")
    scheme_ = std::make_unique<Quickest>(sedParameters_, d, theta);
  else if (name == "HOLLYPREISS" || name == "HOLLY")
    scheme_ = std::make_unique<HollyPreiss>(sedParameters_, d, theta);
}

void SuspensionInput::writeElementState(Grid& grid) {
  const std::size_t numClasses = sedParameters_.getNumGrainClasses();
  // Edges and elements are sized even without start concentrations, since the calculation indexes
  // their arrays by grain class.
  for (std::size_t e = 0; e < grid.getNumEdges(); ++e) grid.getEdge(e).advecDiff_.resize(numClasses);
  for (std::size_t i = 0; i < grid.getNumElements(); ++i) {
    Element& element = grid.getElement(i);
    SuspendedVar& state = element.susp_;
    state.resize(numClasses);
    // The element balance multiplies the old concentration by the old area, so the first step
    // needs the starting area here.
    state.areaOld_ = element.consVar_.area_;
    if (!initial_) continue;
    const std::string& name = element.getCrossSection()->getSectionName();
    const double* concentration = initial_->findConcentration(name);
    // The loop goes on after a missing value, so that each section without one is named in the
    // same run.
    if (concentration == nullptr) {
      getMessageReporter().report(1, "Initial concentration missing for cross section:\n" +
                                         name +
                                         "\nPlease check the initial concentraion file.\n"
                                         "Program cannot continue.");
      complete_ = false;
      continue;
    }
    // Old and new values start equal, so the state is consistent before the first step has
    // computed anything.
    state.totalC_ = state.totalCNew_ = *concentration;
    // Solid volume in the water: a concentration of 0.0001 over 100 m with an area of 50 m2 gives
    // 0.5 m3. SuspCalc::balanceElement updates the same quantity after each balance.
    state.suspendedVolume_ = *concentration * element.length_ * element.consVar_.area_;
    // The result is dereferenced unchecked, so every section with a concentration must have a
    // mixture name too. The global_value branch fills both maps together.
    const std::string& mixtureName = *initial_->findMixture(name);
    const auto mixture = mixtures_.find(mixtureName);
    if (mixture == mixtures_.end()) {
      getMessageReporter().report(1, "Mixture: " + mixtureName +
                                         " is not defined.\nPlease check the mixture names.\n"
                                         "Program cannot continue.");
      complete_ = false;
      continue;
    }
    // Stops at the shorter of the two lists; classes beyond the mixture keep their values from
    // resize. A concentration of 0.0002 and a fraction of 0.25 give a class concentration of
    // 0.00005, so the classes add up to the total only if the fractions add up to 1.
    for (std::size_t k = 0; k < numClasses && k < mixture->second.size(); ++k) {
      const double fraction = mixture->second[k];
      state.classC_[k] = state.classCNew_[k] = fraction * *concentration;
      state.fractions_[k] = state.fractionsNew_[k] = fraction;
    }
  }
}

// Null means that the section has no source. The pointer is only lent: sources_ keeps the
// ownership.
const SuspensionSource* SuspensionInput::findSource(const std::string& section) const {
  const auto found = sources_.find(section);
  return found == sources_.end() ? nullptr : found->second.get();
}

void SuspensionInput::createSources(const KORVparse::IRmorph1d& morphology, const Grid& grid,
                                    SeriesList& series, Korvella::SubDomain& own,
                                    double endTime) {
  const KORVparse::IRsuspsrc1d* block = morphology.susp_load_ptr->src_ptr;
  // Sources are optional, so a missing block is no error and complete_ stays as it is.
  if (block == nullptr) return;
  for (const KORVparse::IRsuspextsrc1d* source : block->extsrc_ptrV) {
    if (!grid.hasCrossSection(source->crossSection)) {
      getMessageReporter().report(1, "The EXTERNAL_SOURCE '" + source->name +
                                         "' of SUSPENDED_LOAD names the cross section '" +
                                         source->crossSection +
                                         "', which the chain does not hold.");
      complete_ = false;
      continue;
    }
    // The first source created for a section wins. A later one is only reported at level 2 and
    // does not clear complete_. Checking before createSource matters, because that call may add a
    // series or register a coupling interface for a source that would then be dropped.
    if (sources_.count(source->crossSection) != 0) {
      getMessageReporter().report(2, "The EXTERNAL_SOURCE '" + source->name +
                                         "' of SUSPENDED_LOAD is not used: the cross section '" +
                                         source->crossSection + "' has a source before it.");
      continue;
    }
    // Null means that createSource has already reported the reason and cleared complete_.
    std::unique_ptr<SuspensionSource> made = createSource(*source, series, own, endTime);
    if (made) sources_.emplace(source->crossSection, std::move(made));
  }
}

std::unique_ptr<SuspensionSource> SuspensionInput::createSource(
    const KORVparse::IRsuspextsrc1d& block, SeriesList& series, Korvella::SubDomain& own,
    double endTime) {
  // These two names mark a file or mixture that was not given, so they are compared with the
  // block's values and not looked up or opened.
  const std::string noFile = "NoFile.txt";
  const std::string noMixture = "undefinedMixture";
  if (block.type == "sediment_discharge") {
    // Collects both checks before leaving, so that a missing file and a missing mixture are
    // reported together.
    bool given = true;
    if (block.file == noFile) {
      getMessageReporter().report(1, "'source_file' for SOURCE in SUSPENDED_LOAD has not been "
                                     "defined. A source file is needed in any case when "
                                     "defining a SOURCE.");
      given = false;
    }
    if (block.mixture == noMixture) {
      getMessageReporter().report(1, "'source_mixture' for SOURCE in SUSPENED_LOAD has not been "
                                     "defined. A source mixture is needed in any case (also "
                                     "when using a sink) when defining a SOURCE.");
      given = false;
    }
    const auto mixture = mixtures_.find(block.mixture);
    // Looked at only when both entries were given; otherwise the marker name would be reported a
    // second time as an unknown mixture.
    if (given && mixture == mixtures_.end())
      getMessageReporter().report(1, "Suspension slk source could not be created.\nThe mixture '" +
                                         block.mixture +
                                         "' was not found!\nProgram cannot continue.");
    if (!given || mixture == mixtures_.end()) {
      complete_ = false;
      return nullptr;
    }
    // The unique_ptr is moved into the series list, and the source receives only the plain pointer
    // that add returns.
    Korvella::BoundarySerie* serie =
        series.add(std::make_unique<Korvella::BoundarySerie>(block.series, true, endTime,
                                                            "series file '" + block.file + "'"));
    return std::make_unique<SuspensionSource>(serie, mixture->second);
  }
  if (block.type == "coupling_sediment_discharge") {
    // A file or mixture is not used for a coupled source, so giving one is reported at level 2 and
    // the source is still created.
    if (block.file != noFile)
      getMessageReporter().report(2, "'source_file' for SOURCE in SUSPENDED_LOAD has been "
                                     "defined. A source file is NOT needed when using a SOURCE "
                                     "for coupling.");
    if (block.mixture != noMixture)
      getMessageReporter().report(2, "'source_mixture' for SOURCE in SUSPENED_LOAD has been "
                                     "defined. A source mixture is NOT needed when using a "
                                     "SOURCE for coupling.");
    auto source = std::make_unique<SuspensionSourceCoupling>(
        series, sedParameters_.getNumGrainClasses());
    source->setInterfaceName(block.name);
    // The sub-domain gets a plain pointer while the ownership goes to the caller and on to
    // sources_. Moving the unique_ptr does not move the object, so the registered address stays
    // valid.
    own.registerCouplingInterfaceSed(block.name, source.get());
    return source;
  }
  getMessageReporter().report(1, "Error initialization of suspension source. The source '" +
                                     block.type + "' is unknown.");
  complete_ = false;
  return nullptr;
}

void SuspensionInput::createBoundaries(const KORVparse::IRmorph1d& morphology,
                                       SeriesList& series, Korvella::SubDomain& own,
                                       double endTime) {
  const KORVparse::IRsuspload1d& suspended = *morphology.susp_load_ptr;
  const KORVparse::IRsuspparam1d& parameter = *suspended.susp_param_ptr;
  for (const KORVparse::IRsuspbndr1d* block : suspended.bndr_ptrV) {
    // Only "upstream", in any case, selects the upper end; every other text counts as downstream.
    const std::string side = KORVtools::toUpperCase(block->string) == "UPSTREAM" ? "NO" : "NU";
    auto boundary = createBoundary(*block, parameter.diffusionFactor,
                                   parameter.diffusionFactorDynamic, series, own, endTime);
    if (boundary) boundaries_.emplace(side, std::move(boundary));
  }
  // Both ends need a boundary, and each missing one is reported. An end whose block createBoundary
  // refused is reported here as well, since nothing was stored for it.
  for (const char* side : {"NO", "NU"}) {
    if (boundaries_.count(side) != 0) continue;
    getMessageReporter().report(
        1, std::string("The SUSPENDED_LOAD of the region '") + own.getSubDomainName() +
               "' has no BOUNDARY at its " + (side == std::string("NO") ? "upstream" : "downstream") +
               " end: give one BOUNDARY block for each end.");
    complete_ = false;
  }
}

// Outflow and wall boundaries are given -1.0 in place of the block's diffusion factor; the two
// inlet types receive the factor itself. The dynamic factor goes to all of them.
std::shared_ptr<AdvectionDiffusionBoundary> SuspensionInput::createBoundary(
    const KORVparse::IRsuspbndr1d& block, double diffusion, double dynamicFactor,
    SeriesList& series, Korvella::SubDomain& own, double endTime) {
  const std::string& type = block.type;
  if (type == "out_down")
    return std::make_shared<AdvecDiffOutDown>(sedParameters_, -1.0, dynamicFactor);
  if (type == "coupling_out_down") {
    auto boundary = std::make_shared<AdvecDiffOutDownCoupling>(sedParameters_, -1.0,
                                                               dynamicFactor);
    boundary->setInterfaceName(block.name);
    // The sub-domain is given a plain pointer to an object that the returned shared_ptr keeps
    // alive.
    own.registerCouplingInterfaceSed(block.name, boundary.get());
    return boundary;
  }
  if (type == "suspension_discharge") {
    // Only the inlet fed by a series needs a mixture from the input. An unknown name gives null,
    // and createBoundaries then stores nothing for that end.
    const auto mixture = mixtures_.find(block.mixture);
    if (mixture == mixtures_.end()) {
      getMessageReporter().report(1, "AdvectionDiffusionInlet boundary could not be created.\n"
                                     "The mixture '" +
                                         block.mixture +
                                         "' was not found.\nProgam cannot continue.");
      complete_ = false;
      return nullptr;
    }
    Korvella::BoundarySerie* serie =
        series.add(std::make_unique<Korvella::BoundarySerie>(block.series, true, endTime,
                                                            "series file '" + block.file + "'"));
    return std::make_shared<AdvectionDiffusionInlet>(sedParameters_, diffusion, dynamicFactor,
                                                     serie, mixture->second);
  }
  if (type == "coupling_suspension_discharge") {
    // A coupled inlet needs neither a series file nor a mixture from the block; it is handed the
    // series list itself.
    auto boundary = std::make_shared<AdvectionDiffusionInletCoupling>(sedParameters_, diffusion,
                                                                      dynamicFactor, series);
    boundary->setInterfaceName(block.name);
    own.registerCouplingInterfaceSed(block.name, boundary.get());
    return boundary;
  }
  // Reached by every type not handled above, so a wall is the default and needs no series, mixture
  // or interface name.
  return std::make_shared<AdvecDiffWall>(sedParameters_, -1.0, dynamicFactor);
}

}  // namespace KorvChain
