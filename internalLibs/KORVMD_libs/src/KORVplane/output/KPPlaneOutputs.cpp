/*
 * Turns the OUTPUT block of a region into a list of output objects and drives that list through
 * the run. The constructor first attaches the records the cells must fill, then builds the console
 * output, one output per SPECIAL_OUTPUT block and the restart files, in that order. The order
 * matters later, because firstRestart_ splits the list into the outputs that may hold unwritten
 * rows and the restart files behind them. Outputs sent to an external sub-domain go into a second
 * list that only sendNetwork serves. keptOutputs_ holds plain pointers into both lists, so it is
 * valid only as long as they own the objects.
 */
#include "KORVplane/output/KPPlaneOutputs.h"

#include "KORVcore/MessageReporter.h"
#include "KORVcore/RegionFailure.h"
#include "KORVcore/Settings.h"
#include "KORVparse/plane/IRoutput2d.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/output/KPLiveView.h"
#include "KORVplane/output/KPOutputAVS.h"
#include "KORVplane/output/KPOutputAllBaseFile.h"
#include "KORVplane/output/KPOutputAllNetwork.h"
#include "KORVplane/output/KPOutputBalance.h"
#include "KORVplane/output/KPOutputConsole.h"
#include "KORVplane/output/KPOutputSingleBoundary.h"
#include "KORVplane/output/KPOutputSingleEdges.h"
#include "KORVplane/output/KPOutputSingleElements.h"
#include "KORVplane/output/KPOutputSingleNodes.h"
#include "KORVplane/output/KPOutputSedimentGrid.h"
#include "KORVplane/output/KPOutputSingleStringdef.h"
#include "KORVplane/output/KPRestartCGNS.h"
#include "KORVplane/output/KPRestartHDF5.h"
#include "KorvException.h"

#include <algorithm>
#include <iostream>
#include <map>

namespace KorvPlane {

namespace {

// A restart interval left unset (negative) writes only the start and the end state.
double restartInterval(const KORVparse::IRoutput2d& block) {
  // Only a negative value is replaced: -1 becomes 1e32 s, a time no run reaches, while 0 and 600
  // pass through unchanged.
  return block.restart_time_step_ < 0.0 ? 1e32 : block.restart_time_step_;
}

// The comparison is exact, including case. Callers test this before they use wholeDomainSetup,
// which relies on it.
bool isWholeDomain(const KORVparse::IRspecout2d& block) {
  return block.type == "element_centered" || block.type == "node_centered";
}

// Any type other than "node_centered" ends up as element centred here, so the block must already
// have passed isWholeDomain. Grid and sediment parameters are handed on as plain pointers and stay
// owned by the caller.
OutputAllSetup wholeDomainSetup(const KORVparse::IRspecout2d& block, const PlaneOutputSetup& setup) {
  OutputAllSetup made;
  made.grid = setup.grid;
  made.bedloadGrid = setup.bedloadGrid;
  made.sedimentParameters = setup.sedimentParameters;
  made.startTime = setup.startTime;
  made.interval = block.output_time_step;
  made.minWaterDepth = setup.minWaterDepth;
  made.regionName = setup.regionName;
  made.prefix = setup.prefix;
  made.nodeCentered = block.type == "node_centered";
  made.values = block.values;
  made.thresholdWse = block.threshold_wse;
  return made;
}

// Searches for the text inside each value, so a name with something before or after it counts as
// well.
bool namesExternalDischarge(const std::vector<std::string>& values) {
  return std::any_of(values.begin(), values.end(),
                     [](const std::string& value) { return value.find("external_source_discharge") != std::string::npos; });
}

// Runs before any output is made, since the outputs read what the hydraulic step stores in these
// records. Both value lists of a block are tested whatever its type, because a block fills the
// list that belongs to its kind.
void attachCellRecords(const KORVparse::IRoutput2d& block, Grid& grid) {
  for (const auto& special : block.specout_ptrV)
    if (hasSourceTermOutput(special->element_values) || hasSourceTermOutput(special->values)) {
      // One block asking is enough to equip all cells, so the search stops after the first hit.
      for (std::size_t e = 0; e < grid.getNumElements(); ++e) grid.getElement(e).attachMonitoring();
      break;
    }
  // Unlike the balance record this goes through all blocks, because each history may name other
  // cells. An element number the grid does not know is passed over here. Two blocks naming the
  // same cell attach its record twice.
  for (const auto& special : block.specout_ptrV) {
    if (special->type == "element_history" && namesExternalDischarge(special->element_values))
      for (const int number : special->element_ids)
        if (Element* cell = grid.findElement(number)) cell->attachExternalDischargeRecord();
    if (isWholeDomain(*special) && namesExternalDischarge(special->values))
      for (std::size_t e = 0; e < grid.getNumElements(); ++e) grid.getElement(e).attachExternalDischargeRecord();
  }
}

// The output of one SPECIAL_OUTPUT block that writes files (none for a live view without a
// display); a kind this build does not write is an error.
std::unique_ptr<Output2> specialOutput(const KORVparse::IRspecout2d& block, const PlaneOutputSetup& setup,
                                       const KORVparse::IRoutput2d& outputBlock) {
  // The two whole-domain types share one factory, which picks the writer by the format name; the
  // other types below map to one class each.
  if (isWholeDomain(block)) {
    OutputAllFormat format;
    format.name = block.format;
    format.idsInsteadCoords = block.ids_instead_coords;
    format.splitFile = block.split_file;
    format.binary = block.binary;
    format.referenceJulianDate = outputBlock.reference_julian_day_;
    return OutputAllBaseFile::create(format, wholeDomainSetup(block, setup));
  }
  if (block.type == "avs_ucd")
    return std::make_unique<OutputAVS>(setup.grid, setup.startTime, block.output_time_step, setup.minWaterDepth,
                                       setup.regionName, setup.prefix);
  // This output gets neither a start time nor an interval from the block, unlike its neighbours.
  if (block.type == "sediment_grid")
    return std::make_unique<OutputSedimentGrid>(setup.grid, setup.bedloadGrid, setup.minWaterDepth, setup.regionName,
                                                setup.prefix + "_sediment_grid");
  if (block.type == "KORVviz")
    return createLiveView(block, *setup.grid, setup.regionName, setup.bedloadGrid != nullptr);
  if (block.type == "element_history")
    return std::make_unique<OutputSingleElements>(
        setup.grid, setup.bedloadGrid, setup.startTime, block.output_time_step, setup.prefix,
        block.history_one_file, block.flush_all_num_steps,
        std::make_unique<ElementString>("time_history_string", *setup.grid, block.element_ids),
        block.element_values, hasSourceTermOutput(block.element_values));
  // Names are resolved to the grid's strings now, so a misspelt STRINGDEF stops the set-up instead
  // of giving an empty history. The output receives plain pointers in the order of the block's
  // names.
  if (block.type == "stringdef_history") {
    std::vector<const EdgeString*> strings;
    for (const std::string& name : block.stringdefs) {
      const EdgeString* string = setup.grid->getEdgeString(name);
      if (string == nullptr) korv::fail("The STRINGDEF '" + name + "' of the stringdef_history does not exist.");
      strings.push_back(string);
    }
    return std::make_unique<OutputSingleStringdef>(
        setup.grid, setup.bedloadGrid, setup.startTime, block.output_time_step, setup.prefix,
        block.history_one_file, block.flush_all_num_steps, std::move(strings), block.stringdef_values,
        setup.minWaterDepth, setup.suspendedLoad);
  }
  if (block.type == "node_history")
    return std::make_unique<OutputSingleNodes>(
        setup.grid, setup.bedloadGrid, setup.sedimentParameters, setup.startTime, block.output_time_step, setup.prefix,
        block.history_one_file, block.flush_all_num_steps,
        std::make_unique<NodeString>("node_history", *setup.grid, block.node_ids), block.node_values);
  if (block.type == "edge_history")
    return std::make_unique<OutputSingleEdges>(setup.grid, setup.bedloadGrid, setup.startTime, block.output_time_step,
                                               setup.prefix, block.history_one_file, block.flush_all_num_steps,
                                               block.edge_ids, block.edge_values);
  if (block.type == "boundary_history")
    return std::make_unique<OutputSingleBoundary>(
        setup.grid, setup.bedloadGrid, setup.sedimentParameters, setup.startTime, block.output_time_step, setup.prefix,
        block.history_one_file, block.flush_all_num_steps, setup.hydraulicBoundaries,
        setup.sedimentBoundaries, block.boundary_values);
  if (block.type == "balance")
    return std::make_unique<OutputBalance>(setup.grid, setup.balanceIntegration, setup.startTime,
                                           block.output_time_step, setup.regionName, setup.prefix,
                                           block.balance_values);
  // Reached only when no type above matched; the constructor catches the failure and adds the
  // block number and region.
  korv::fail("A SPECIAL_OUTPUT of type '" + block.type + "' is not available in this build.");
}

}  // namespace

PlaneOutputs::PlaneOutputs(const KORVparse::IRoutput2d& block, const PlaneOutputSetup& setup) {
  attachCellRecords(block, *setup.grid);
  outputs_.push_back(std::make_unique<OutputConsole>(
      setup.grid, setup.bedloadGrid, setup.startTime, block.console_time_step_, setup.regionName,
      setup.hydraulicBoundaries, setup.sedimentBoundaries, std::cout));
  keptOutputs_.emplace_back("console output", outputs_.back().get());
  // Counts blocks per type, starting from the 0 a new map entry holds. Blocks of type
  // element_history, balance, element_history are named "element_history output 1", "balance
  // output 1" and "element_history output 2". The count also advances for a block that yields no
  // output or sends to the network, so a name depends only on the blocks and a continued run finds
  // the same one.
  std::map<std::string, int> ofType;
  for (std::size_t i = 0; i < block.specout_ptrV.size(); ++i) {
    const KORVparse::IRspecout2d& special = *block.specout_ptrV[i];
    const std::string keptName = special.type + " output " + std::to_string(++ofType[special.type]);
    try {
      if (special.extern_subdomain.empty()) {
        std::unique_ptr<Output2> output = specialOutput(special, setup, block);
        // A live view may come back null; it then takes no place in either list.
        if (output != nullptr) {
          // The plain pointer is taken before the move; moving the unique_ptr hands over ownership
          // but leaves the object where it is.
          keptOutputs_.emplace_back(keptName, output.get());
          outputs_.push_back(std::move(output));
        }
        continue;
      }
      if (setup.communicator == nullptr)
        korv::fail("The SPECIAL_OUTPUT is sent to '" + special.extern_subdomain +
                   "', but the run has no network connection (a COUPLINGS block with a KORV_EXTERN region).");
      if (isWholeDomain(special)) {
        networkOutputs_.push_back(OutputAllNetwork::create(special.format, wholeDomainSetup(special, setup),
                                                           *setup.communicator, special.extern_subdomain,
                                                           special.ids));
        keptOutputs_.emplace_back(keptName, networkOutputs_.back().get());
        continue;
      }
      std::unique_ptr<Output2> output = specialOutput(special, setup, block);
      // Besides the whole-domain types only histories can send their records, so the cast decides.
      // A null output fails the cast too and ends in the same error.
      auto* history = dynamic_cast<OutputSingleHistory*>(output.get());
      if (history == nullptr)
        korv::fail("A SPECIAL_OUTPUT of type '" + special.type + "' cannot be sent to '" +
                   special.extern_subdomain + "'.");
      history->sendTo(*setup.communicator, special.extern_subdomain);
      keptOutputs_.emplace_back(keptName, output.get());
      networkOutputs_.push_back(std::move(output));
    } catch (const KorvException& failure) {
      // The number counts all SPECIAL_OUTPUT blocks from 1, not those of one type: the block at
      // index 2 is reported as nr. 3.
      korv::fail(failure.report() + "\nIn SPECIAL_OUTPUT block nr. " + std::to_string(i + 1) +
                 " of the OUTPUT block of the region '" + setup.regionName + "'.");
    }
  }
  auto restart = std::make_unique<RestartHDF5>(setup.grid, setup.bedloadGrid, setup.sedimentParameters,
                                               setup.startTime, restartInterval(block), setup.minWaterDepth,
                                               setup.regionName, setup.prefix + "_restart.h5");
  restart->writeMorphology_ = setup.writeMorphology;
  restart->writeVegetation_ = setup.writeVegetation;
  restart->writeHydraulicState_ = setup.writeHydraulicState;
  restart->vegetation_ = setup.vegetation;
  restart->gravitationalSteps_ = setup.gravitationalSteps;
  restart->region_ = setup.region;
  restart->keptStates_ = setup.keptStates;
  restart->writeSuspension_ = setup.suspendedClasses > 0;
  restart->suspendedClasses_ = setup.suspendedClasses;
  // Taken before the push, so it is the index of the restart file: with the console and three file
  // outputs it is 4. Only restart files may be appended from here on, as writeDue and restartDue
  // rely on it.
  firstRestart_ = outputs_.size();
  outputs_.push_back(std::move(restart));
  // Leaves the constructor early, so set-up that must happen in every run belongs above this line.
  if (!Korvella::getSettings().cgnsRestart) return;
  auto cgnsRestart = std::make_unique<RestartCGNS>(setup.grid, setup.bedloadGrid, setup.sedimentParameters,
                                                   setup.startTime, restartInterval(block), setup.minWaterDepth,
                                                   setup.regionName, setup.prefix + "_restart.cgns");
  cgnsRestart->writeMorphology_ = setup.writeMorphology;
  cgnsRestart->writeVegetation_ = setup.writeVegetation;
  cgnsRestart->writeHydraulicState_ = setup.writeHydraulicState;
  cgnsRestart->vegetation_ = setup.vegetation;
  cgnsRestart->gravitationalSteps_ = setup.gravitationalSteps;
  cgnsRestart->region_ = setup.region;
  cgnsRestart->keptStates_ = setup.keptStates;
  cgnsRestart->suspendedClasses_ = setup.suspendedClasses;
  outputs_.push_back(std::move(cgnsRestart));
}

PlaneOutputs::~PlaneOutputs() { Output2::releaseFileNames(); }

void PlaneOutputs::initialize(const OutputTime& time) {
  for (const auto& output : outputs_) output->initialize(time);
}

// Goes through writeDue, so each output still decides by its own time whether it writes. A kept
// failure is thrown only after the loop has ended.
void PlaneOutputs::writeAll(const OutputTime& time) {
  Korvella::RegionFailure failure;
  writeDue(time, failure);
  failure.rethrow();
}

void PlaneOutputs::writeDue(const OutputTime& time, Korvella::RegionFailure& failure) {
  for (std::size_t i = 0; i < outputs_.size(); ++i) {
    // Asked just before the first restart file gets its turn, while the next output times still
    // show whether one is due. The rows of all outputs in front are then flushed, so that the text
    // files on disk reach at least as far as the solution a continued run starts from.
    if (i == firstRestart_ && restartDue(time.time))
      for (std::size_t before = 0; before < firstRestart_; ++before) failure.guard([&] { outputs_[before]->flushRows(); });
    failure.guard([&] { outputs_[i]->writeIfDue(time); });
  }
}

// A time equal to the next output time counts as due: with 600 s next, 599.5 gives false and 600
// true. One due restart file is enough, be it the HDF5 or the CGNS one.
bool PlaneOutputs::restartDue(double t) const {
  for (std::size_t i = firstRestart_; i < outputs_.size(); ++i)
    if (t >= outputs_[i]->getNextOutputTime()) return true;
  return false;
}

bool PlaneOutputs::holdsRestart(double time) const {
  // The cast is unchecked and holds because the constructor always puts the RestartHDF5 at this
  // index. The CGNS file is not asked.
  return static_cast<const RestartHDF5&>(*outputs_[firstRestart_]).holds(time);
}

// The strict comparison keeps the result above now, so the step bounded by it has a positive
// length. With now at 100 and next times of 100, 160 and 250 the result is 160. Network outputs
// are left out and do not shorten steps.
double PlaneOutputs::getNextOutputTime(double now) const {
  double next = 1e15;
  for (const auto& output : outputs_)
    if (output->synchronisesSteps() && output->getNextOutputTime() > now) next = std::min(next, output->getNextOutputTime());
  return next;
}

void PlaneOutputs::sendNetwork(const OutputTime& time) {
  for (const auto& output : networkOutputs_) {
    // The run time is set first because the record that writeIfDue may send belongs to it.
    output->setNetworkCurrentRunTime(time.time);
    output->writeIfDue(time);
  }
}

// Goes in list order, so the restart files are finalized last. The messages before and after each
// output show which one was at work if the run stops here.
void PlaneOutputs::finalize(const OutputTime& time) {
  const std::string count = std::to_string(outputs_.size());
  for (std::size_t i = 0; i < outputs_.size(); ++i) {
    const std::string label = "Finalizing Output nr. " + std::to_string(i + 1) + " of " + count;
    Korvella::getMessageReporter().report(3, label);
    outputs_[i]->finalize(time);
    Korvella::getMessageReporter().report(3, label + " finished.");
  }
}

}  // namespace KorvPlane
