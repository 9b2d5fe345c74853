// The outputs of a river chain from its OUTPUT block: the result file, the hydraulic restart,
// then one output (or a monitor's writers) per SPECIAL_OUTPUT block, in file order.
#include "KORVchain1d/KORVchain_1d.h"

#include "KORVchain1d/KCLiveView.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVparse/chain/IRcalc1d.h"
#include "KORVparse/chain/IRgeom1d.h"
#include "KORVparse/chain/IRmorph1d.h"
#include "KORVparse/chain/IRmorphparam1d.h"
#include "KORVparse/chain/IRoutput1d.h"
#include "KORVparse/chain/IRspecout1d.h"
#include "KORVrun/Domain.h"

#include <algorithm>
#include <map>

namespace KorvChain {

namespace {

using Korvella::getMessageReporter;

// False, after the error, when the cross-section name cannot become part of a file name.
bool acceptedInFileNames(const std::string& name, const std::string& where) {
  if (KORVtools::isPlainFileNamePart(name)) return true;
  getMessageReporter().report(1, where + " names the cross section '" + name +
                                     "': a monitored name must not hold '/', '\\', '..' or "
                                     "control characters, it becomes part of file names.");
  return false;
}

// The quantity lists of a monitor block in the order of the points: tag, kind character.
struct Quantity {
  // The name of the quantity in the messages to the user, such as 'energy_line'.
  const char* tag;
  // What the code works with instead of the tag: it selects the writer within a block, the kind of
  // point and the list that updates it. It often differs from the tag: 'wse' has 'z' and 'Qb' has
  // 'S'.
  char kind;
  // A pointer to a member, not to a list: it is applied to the block at hand as
  // block.*quantity.keywords, so one loop in createMonitors serves all rows of the table.
  const std::vector<std::string> KORVparse::IRspecout1d::*keywords;
};
// The row order is the order in which the points of a cross section are created. A new quantity
// needs a row here with a kind character of its own, and isSedimentKind and isConcentrationKind
// must sort that kind correctly: they decide both which input block it needs and after which step
// its points are updated.
const Quantity quantities[] = {
    {"A", 'A', &KORVparse::IRspecout1d::valuesA_},
    {"b", 'b', &KORVparse::IRspecout1d::valuesB_},
    {"Q", 'Q', &KORVparse::IRspecout1d::valuesQ_},
    {"energy_line", 'e', &KORVparse::IRspecout1d::valuesEnergyLine_},
    {"Qb", 'S', &KORVparse::IRspecout1d::valuesQb_},
    {"TC", 'K', &KORVparse::IRspecout1d::valuesTC_},
    {"GT", 'G', &KORVparse::IRspecout1d::valuesGT_},
    {"v", 'v', &KORVparse::IRspecout1d::valuesV_},
    {"wse", 'z', &KORVparse::IRspecout1d::valuesWse_},
    {"F", 'F', &KORVparse::IRspecout1d::valuesF_},
    {"h", 'h', &KORVparse::IRspecout1d::valuesH_},
    {"c", 'C', &KORVparse::IRspecout1d::valuesC_},
};

// The bed of the chain moves: bed load, or suspended load exchanging with the bed.
bool bedMoves(const KORVparse::IRmorph1d& morphology) {
  // Bed load alone is enough, so the suspended load matters only when there is none.
  if (morphology.bedload_ptr != nullptr) return true;
  const KORVparse::IRsuspload1d* suspension = morphology.susp_load_ptr;
  // Each pointer is tested before it is followed: a suspended load without its parameter block
  // counts as one that leaves the bed alone. Only the exact text "on" switches the exchange on.
  return suspension != nullptr && suspension->susp_param_ptr != nullptr &&
         suspension->susp_param_ptr->sedimentExchange == "on";
}

// Sediment points need a movable bed, concentration points a suspended load or pollutant.
bool canMonitor(char kind, const KORVparse::IRmorph1d* morphology) {
  // Concentration kinds are decided first because a MORPHOLOGY block alone is not enough for them:
  // it must also hold a SUSPENDED_LOAD block.
  if (isConcentrationKind(kind))
    return morphology != nullptr && morphology->susp_load_ptr != nullptr;
  // Hydraulic kinds pass in every region. Without a MORPHOLOGY block 'Q' gives true here and 'S'
  // (bed load) gives false.
  return !isSedimentKind(kind) || morphology != nullptr;
}

// The schemes whose edges hold each class's advected concentration (mdpm keeps moved volumes,
// holly only the total).
bool keepsClassFluxes(const KORVparse::IRmorph1d& morphology) {
  // susp_load_ptr is followed without a test: createMonitors asks only for a concentration kind
  // that canMonitor has accepted, and that implies a SUSPENDED_LOAD block. Keep this order of the
  // two checks.
  const std::string& scheme = morphology.susp_load_ptr->susp_param_ptr->scheme;
  return scheme != "mdpm" && scheme != "holly";
}

double porosityOf(const KORVparse::IRmorph1d& morphology) {
  // The block gives the porosity in percent and the callers need a fraction: 37 becomes 0.37,
  // which is also the value used without a parameter block.
  return morphology.morphparam_ptr != nullptr ? morphology.morphparam_ptr->porosity / 100.0
                                              : 0.37;
}

}  // namespace

// Runs before the grid is built, so the outputs get a reference to a grid that is still empty, and
// whatever belongs to a cross section is known by its name only. linkMonitoringPoints and
// bindTecplotSections connect those names to elements once the grid exists. The calculus, the
// topography input and the sediment parameters must have been created before. The order of
// outputs_ counts, since initialize later gives each output its index in it.
void KORVchain_1d::createOutputs(const KORVparse::IRcalc1d& input) {
  const KORVparse::IRoutput1d& block = *input.out_ptr;
  const std::string prefix = Korvella::resolvePath(input.regionName, "");
  TimeStep& clock = calculus_->getTimeStep();
  outputs_.push_back(std::make_unique<OutputFlo>(*grid_, clock, prefix, block.outputTimeStep_,
                                                 minWaterDepth_, sedParameters_.get()));
  auto hydraulic = std::make_unique<Restart>(*grid_, clock, prefix, block.getRestartTimeStep(),
                                             minWaterDepth_, this);
  // Taken before the pointer moves into outputs_. The object itself stays in place when the vector
  // grows, so the topography and sediment parts below can still refer to it.
  Restart& restart = *hydraulic;
  // The digest is copied into the function, so for a fixed bed each call returns the digest of the
  // geometry as it was read. For a moving bed this setting is replaced below.
  if (geometryDigest_) restart.setGeometryDigest([digest = *geometryDigest_] { return digest; }, *geometryDigest_);
  outputs_.push_back(std::move(hydraulic));
  // Not one of outputs_: initialize writes it once by itself, after the sediment and the suspended
  // load have been set up.
  tablesFile_ = std::make_unique<Funout>(*grid_, *inputTopo_);
  const KORVparse::IRmorph1d* morphology = input.morph_ptr;
  // The format test is what makes the cast to InputTopoKRG below valid. A fixed bed needs neither
  // of the two extra restarts, as its cross sections remain those of the input.
  if (morphology != nullptr && input.geom_ptr->type_ == "korvella" && bedMoves(*morphology)) {
    // The same interval as the hydraulic restart has, so that water, cross sections and sediment
    // are written for matching times.
    const double interval = block.getRestartTimeStep();
    auto topography = std::make_unique<TopoRestartKRG>(
        *grid_, clock, interval, minWaterDepth_,
        static_cast<const InputTopoKRG&>(*inputTopo_), prefix, inputTopo_->getInitialGeometryFile());
    TopoRestartKRG& topographyRestart = *topography;
    // The water of a moving bed fits the cross sections of the topography restart of its time.
    restart.setGeometryDigest([&topographyRestart] { return topographyRestart.bedDigest(); },
                              geometryDigest_.value_or(""));
    outputs_.push_back(std::move(topography));
    // Holds plain pointers to the topography and hydraulic restarts, which outputs_ owns. Neither
    // may be taken out of outputs_ while this one is in use.
    outputs_.push_back(std::make_unique<SedRestart>(*grid_, clock, prefix, interval, minWaterDepth_,
                                                    *sedParameters_, &topographyRestart, &restart));
  }
  consoleTimeStep_ = block.consoleTimeStep_;
  // The sediment outputs need a MORPHOLOGY block; without one their message.
  const auto isMorphological = [morphology](const char* message) {
    if (morphology == nullptr) getMessageReporter().report(1, message);
    return morphology != nullptr;
  };
  // Outputs that keep a state in the restarts (the volumes at the start, integrals): per type the
  // first under its type's name, the n-th under the name and n, so that a continued run of the
  // same model finds each.
  std::map<std::string, int> keptOutputs;
  const auto keep = [&](const std::string& type, Korvella::KeptState& state) {
    // A type not seen before starts at 0 in the map, so the first output counts as 1. Two water
    // volumes are kept as "delta_v_water" and "delta_v_water 2" behind the region's key. The
    // number follows the order of the blocks, so swapping two blocks of one type in the input also
    // swaps the states they find in a continued run.
    const int n = ++keptOutputs[type];
    registerKeptState(Korvella::regionStateKey + type + (n == 1 ? std::string() : " " + std::to_string(n)), state);
  };
  for (std::size_t i = 0; i < block.specout_ptrV.size(); ++i) {
    const KORVparse::IRspecout1d& special = *block.specout_ptrV[i];
    const std::string where = "The SPECIAL_OUTPUT nr. " + std::to_string(i + 1) + " ('" +
                              special.type_ + "') of the region '" + input.regionName + "'";
    // Outputs that need sediment data leave their case with break when the region has no
    // MORPHOLOGY block. The message has been given by then, and the loop goes on with the next
    // block.
    switch (special.getOutputKind()) {
      // One monitor block can lead to both kinds of output: statistics at points, and Tecplot
      // files of the same cross sections.
      case KORVparse::SpecialOutputKind::Monitor:
        createMonitors(special, where, morphology);
        createTecplotSections(special, where, prefix);
        break;
      case KORVparse::SpecialOutputKind::TecplotAll:
        outputs_.push_back(std::make_unique<Tecplot>(minWaterDepth_, *grid_, clock, prefix,
                                                     special.outputTimeStep_));
        break;
      case KORVparse::SpecialOutputKind::TecplotAllBinary:
        outputs_.push_back(std::make_unique<TecplotBin>(
            minWaterDepth_, *grid_, clock, special.outputTimeStep_, prefix,
            Korvella::getSettings().workingDirectory, *sedParameters_));
        break;
      case KORVparse::SpecialOutputKind::TecplotFlux:
        outputs_.push_back(std::make_unique<TecplotFlux>(minWaterDepth_, *grid_, clock, prefix,
                                                         special.outputTimeStep_));
        break;
      case KORVparse::SpecialOutputKind::DeltaVWater: {
        auto volume = std::make_unique<WaterVolume>(*grid_, clock, prefix, special.outputTimeStep_,
                                                    minWaterDepth_);
        keep("delta_v_water", *volume);  // its volume at the start goes on in a continued run
        outputs_.push_back(std::move(volume));
        break;
      }
      case KORVparse::SpecialOutputKind::DeltaVSed: {
        // Must come before porosityOf, which follows the morphology pointer.
        if (!isMorphological(
                "SedimentVolume output is only possible for morphological simulations!"))
          break;
        auto volume = std::make_unique<SedVolume>(*grid_, clock, prefix, special.outputTimeStep_,
                                                  minWaterDepth_, porosityOf(*morphology));
        // Registered before the move, after which 'volume' is empty. The reference goes to the
        // object itself, which does not change its address when outputs_ takes it over.
        keep("delta_v_sed", *volume);
        outputs_.push_back(std::move(volume));
        break;
      }
      case KORVparse::SpecialOutputKind::DeltaVSuspension:
        outputs_.push_back(std::make_unique<SuspensionVolume>(
            *grid_, clock, prefix, special.outputTimeStep_, minWaterDepth_));
        break;
      case KORVparse::SpecialOutputKind::Matlab:
        outputs_.push_back(std::make_unique<MatlabThomas>(*grid_, clock, prefix,
                                                          special.outputTimeStep_, minWaterDepth_));
        break;
      case KORVparse::SpecialOutputKind::MatlabFlux:
        outputs_.push_back(std::make_unique<MatlabFlux>(*grid_, clock, prefix,
                                                        special.outputTimeStep_, minWaterDepth_));
        break;
      case KORVparse::SpecialOutputKind::Mixtures:
        if (!isMorphological(
                "Mixture output is only availbale for morphological simulations!"))
          break;
        outputs_.push_back(std::make_unique<OutputSedClasses>(
            *grid_, clock, prefix, special.outputTimeStep_, minWaterDepth_, *sedParameters_));
        break;
      case KORVparse::SpecialOutputKind::TransportDiagram: {
        if (!isMorphological(
                "TransportDiagram output is only possible for morphological simulations!"))
          break;
        auto diagram = std::make_unique<TransportDiagramm>(*grid_, clock, prefix, special.outputTimeStep_,
                                                           minWaterDepth_, porosityOf(*morphology));
        keep("transport_diagram", *diagram);
        outputs_.push_back(std::move(diagram));
        break;
      }
      case KORVparse::SpecialOutputKind::LiveView:
        // createLiveView may return null, and then nothing is added: outputs_ must not hold empty
        // pointers, since initialize calls each entry without a test.
        if (auto view = createLiveView(special, input.regionName, morphology != nullptr, *grid_,
                                       clock, minWaterDepth_))
          outputs_.push_back(std::move(view));
        break;
      case KORVparse::SpecialOutputKind::Table:
        // Only checks the names and adds nothing to outputs_. The names are looked up in the
        // topography input because the grid has not been built yet. The loop does not stop at the
        // first unknown name, so each one gets its warning.
        for (const std::string& name : special.crossSections_)
          if (!inputTopo_->hasCrossSection(name))
            getMessageReporter().report(2, "Unknown cross section name for table output.\nOutput "
                                           "will not be generated.");
        break;
      case KORVparse::SpecialOutputKind::Unknown:
        break;  // reported by getOutputKind
    }
  }
}

// Takes its time step from the OUTPUT block itself, as the result file does, not from a
// SPECIAL_OUTPUT block.
void KORVchain_1d::createSuspensionOutput(const KORVparse::IRcalc1d& input) {
  outputs_.push_back(std::make_unique<OutputSusp>(
      *grid_, calculus_->getTimeStep(), Korvella::resolvePath(input.regionName, ""),
      input.out_ptr->outputTimeStep_, minWaterDepth_, *sedParameters_));
}

// Creates one point for each combination of cross section, quantity and keyword, and one writer
// for each kind in the block. Two cross sections with 'time' and 'max' of Q and 'time' of wse give
// six points and two writers. outputs_ owns the writers and monitoringPoints_ the points; the
// other lists hold plain pointers to them. The first error ends the work on the block.
void KORVchain_1d::createMonitors(const KORVparse::IRspecout1d& block, const std::string& where,
                                  const KORVparse::IRmorph1d* morphology) {
  Korvella::NetworkCommunicator* communicator = nullptr;
  if (!block.externName_.empty()) {
    // The tests run from left to right, so the domain is known to exist before it is asked for the
    // subdomain and the communicator.
    if (getDomain() == nullptr || getDomain()->findSubDomain(block.externName_) == nullptr ||
        getDomain()->getNetworkCommunicator() == nullptr) {
      getMessageReporter().report(1, "Error: no subdomain was found with name '" +
                                         block.externName_ + "'");
      return;
    }
    // From here on a non-null communicator marks a block whose values are sent instead of being
    // updated in the step.
    communicator = getDomain()->getNetworkCommunicator();
  }
  TimeStep& clock = calculus_->getTimeStep();
  const std::size_t numClasses = sedParameters_->getNumGrainClasses();
  // The writers of this block only, found by kind. 'created' lists the same writers in the order
  // of their creation, while the map runs through them by kind character.
  std::map<char, MonitoringPointWriter*> writers;
  std::vector<MonitoringPointWriter*> created;
  for (const std::string& name : block.crossSections_) {
    if (!acceptedInFileNames(name, where)) return;
    for (const Quantity& quantity : quantities) {
      const std::vector<std::string>& keywords = block.*quantity.keywords;
      // An empty keyword list skips the test. A region without a MORPHOLOGY block can therefore
      // use monitors as long as they name no sediment quantity.
      if (!keywords.empty() && !canMonitor(quantity.kind, morphology)) {
        const char* needed = isConcentrationKind(quantity.kind) ? "a SUSPENDED_LOAD block"
                                                                : "a MORPHOLOGY block";
        getMessageReporter().report(1, where + " monitors '" + quantity.tag + "', which needs " +
                                           needed + " in the region.");
        return;
      }
      for (const std::string& keyword : keywords) {
        // Only the sum needs class fluxes: with the scheme "holly", 'sum' of 'c' is refused here
        // while 'max' of 'c' goes on. The morphology pointer can be followed because canMonitor
        // has already accepted the concentration kind.
        if (keyword == "sum" && isConcentrationKind(quantity.kind) &&
            !keepsClassFluxes(*morphology)) {
          getMessageReporter().report(
              1, where + " integrates 'c', which needs the class fluxes at the edges; the "
                         "scheme '" + morphology->susp_load_ptr->susp_param_ptr->scheme +
                     "' does not keep them (upwindSuspension, quick and quickest do).");
          return;
        }
        // The cast to TimeHistory further down depends on this test: no keyword but 'time' may get
        // there when a communicator is set.
        if (communicator != nullptr && keyword != "time") {
          getMessageReporter().report(1, where + ": '" + keyword + "' of '" + quantity.tag +
                                             "' cannot be sent to '" + block.externName_ +
                                             "'; only 'time' values are sent.");
          return;
        }
        // A reference to the map's own slot: a kind met for the first time yields null, and the
        // assignment below fills the slot. Later cross sections and keywords of that kind then
        // find the same writer.
        MonitoringPointWriter*& writer = writers[quantity.kind];
        if (writer == nullptr) {
          auto made = std::make_unique<MonitoringPointWriter>(
              *grid_, clock, block.outputTimeStep_, minWaterDepth_, block.outputSingleFile_);
          writer = made.get();
          created.push_back(writer);
          outputs_.push_back(std::move(made));
        }
        auto point = createMonitoringPoint(keyword, quantity.kind, name, *writer, clock,
                                           minWaterDepth_, numClasses);
        // No point is made for an unknown keyword, so the input text is judged here and not by a
        // list of its own.
        if (!point) {
          getMessageReporter().report(1, where + ": '" + keyword + "' is not a statistic of '" +
                                             quantity.tag + "' (time, max, min, sum).");
          return;
        }
        writer->addPoint(*point);
        if (communicator != nullptr) {
          // A sending point goes into networkPoints_ and into no update list, so
          // sendNetworkOutputs serves it and updateMonitoringPoints does not.
          auto& history = static_cast<TimeHistory&>(*point);
          history.sendTo(*communicator, block.externName_);
          networkPoints_.push_back(&history);
        } else {
          pointsUpdatedAfter(quantity.kind).push_back(point.get());
        }
        // Comes last because the move empties 'point', which the lines above still use.
        monitoringPoints_.push_back(std::move(point));
      }
    }
  }
  for (const auto& [kind, writer] : writers) {
    if (!block.outputSingleFile_) continue;
    const std::string file = MonitoringPointWriter::singleFileName(kind);
    // The file name depends on the kind alone, so two single-file blocks that both monitor Q would
    // write to one file. The list of names belongs to the chain and outlives this call, which is
    // how the second block finds the name of the first.
    if (std::find(singleMonitorFiles_.begin(), singleMonitorFiles_.end(), file) !=
        singleMonitorFiles_.end()) {
      getMessageReporter().report(1, where + " writes '" + file +
                                         "', which another single-file monitor of the region "
                                         "writes already: put both into one block.");
      return;
    }
    singleMonitorFiles_.push_back(file);
  }
  // Files are opened only now, when each writer has all its points and a clash of single-file
  // names would have ended the method.
  for (MonitoringPointWriter* writer : created) writer->openOutputFiles(numClasses);
}

// Makes one output per entry of geometry_ and geometryBin_ for each named cross section; only the
// number of entries counts here, not their text. The outputs know just the name until
// bindTecplotSections gives them their elements.
void KORVchain_1d::createTecplotSections(const KORVparse::IRspecout1d& block,
                                         const std::string& where, const std::string& prefix) {
  if (block.geometry_.empty() && block.geometryBin_.empty()) return;
  TimeStep& clock = calculus_->getTimeStep();
  for (const std::string& name : block.crossSections_) {
    if (!acceptedInFileNames(name, where)) return;
    const auto doubleDefinition = [&name] {
      getMessageReporter().report(1, "Double definition of cross section: " + name +
                                         "in special output. Program can not continue.");
    };
    for (std::size_t k = 0; k < block.geometry_.size(); ++k) {
      // The map spans all blocks of the region, so a cross section gets at most one text output,
      // whether the second request comes from this block or another. Binary outputs have a map of
      // their own, so one of each is possible.
      if (tecplotSections_.count(name) != 0) return doubleDefinition();
      auto output = std::make_unique<TecplotCS>(minWaterDepth_, *grid_, clock, prefix,
                                                block.outputTimeStep_, name);
      // The plain pointer is stored before the move; outputs_ is the owner and the map only serves
      // the later binding.
      tecplotSections_[name] = output.get();
      outputs_.push_back(std::move(output));
    }
    for (std::size_t k = 0; k < block.geometryBin_.size(); ++k) {
      if (tecplotBinarySections_.count(name) != 0) return doubleDefinition();
      auto output = std::make_unique<TecplotCSBin>(minWaterDepth_, *grid_, clock,
                                                   block.outputTimeStep_, name, prefix,
                                                   Korvella::getSettings().workingDirectory);
      tecplotBinarySections_[name] = output.get();
      outputs_.push_back(std::move(output));
    }
  }
}

namespace {

// Binds the cross-section outputs of a map to the elements of their cross sections.
template <typename SectionOutput>
void bindSections(Grid& grid, const std::map<std::string, SectionOutput*>& outputs) {
  // Names missing from the grid are passed over here and stay unbound. The second loop then
  // reports each of them, not just the first.
  for (const auto& [name, output] : outputs)
    if (grid.hasCrossSection(name)) output->setElement(grid.getElementByName(name));
  for (const auto& [name, output] : outputs)
    if (!output->isBound())
      getMessageReporter().report(1, "Tecplot output cross section: " + name +
                                         "does not corresspond to an existing cross section . "
                                         "Program can not continue.");
}

}  // namespace

// Needs the built grid, as elements are looked up by the names of their cross sections.
void KORVchain_1d::bindTecplotSections() {
  bindSections(*grid_, tecplotSections_);
  bindSections(*grid_, tecplotBinarySections_);
}

// Gives the points their elements, which did not exist when createMonitors made them from names.
// It must run after the grid is built and before the first update.
void KORVchain_1d::linkMonitoringPoints() {
  for (auto& point : monitoringPoints_) {
    if (!grid_->hasCrossSection(point->getName())) {
      getMessageReporter().report(1, "There is no cross section '" + point->getName() +
                                         "' defined within the grid.");
      // Goes on with the next point, so that one run shows all unknown names.
      continue;
    }
    point->link(grid_->getElementByName(point->getName()));
  }
}

}  // namespace KorvChain
