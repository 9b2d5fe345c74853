// PlaneOutputs: the outputs of one plane sub-domain as the sub-domain drives them. Made from the
// region's OUTPUT block and what the outputs read (grids, boundaries), it holds the console
// output first and the results and restart file last (then the CGNS restart file when the
// settings ask for it: cgnsRestart), and offers the calls of the step loop:
//
//   PlaneOutputs outputs(block, setup);          // in the sub-domain's set-up
//   outputs.initialize(time);                    // once, after the set-up
//   outputs.writeAll(time);                      // before the first step
//   outputs.writeDue(time, failure);             // after every step, in their order; the
//                                                // rows of the text outputs on the disk
//                                                // before a restart file takes a solution
//   failure.rethrow();
//   bound = outputs.getNextOutputTime(time.time); // the step after lands on it
//   outputs.finalize(time);                      // at the end, time.runTime set
//   outputs.sendNetwork(time);                   // the sub-domain's network step
//
// Before the outputs are made, the cells get the records the hydraulic step fills for them
// (Element::attachMonitoring): all cells the balance record when any block asks for a source
// term or a flux balance; the cells of an element_history, or all cells for a whole-domain
// output, the discharge record when its values name external_source_discharge.
// Histories whose block names an external sub-domain (KORVextern) send their records through
// the run's network communicator instead and stay out of the other calls.
// Destroying the last outputs of a run frees the output file names for the next run of the
// process.
#pragma once

#include "KORVplane/output/KPBoundaryReading.h"
#include "KORVplane/output/KPOutput2.h"
#include "KORVplane/output/KPRestartState.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Korvella {
class NetworkCommunicator;
class RegionFailure;
class SubDomain;
}

namespace KORVparse {
class IRoutput2d;
}

namespace KorvPlane {

class AdvecDiffCalc;
class Vegetation;
class BalanceValuesIntegration;

struct PlaneOutputSetup {
  Grid* grid = nullptr;
  GridV* bedloadGrid = nullptr;                 // none without bed load
  const SedParameters* sedimentParameters = nullptr;  // none without a MORPHOLOGY block
  bool writeMorphology = false;  // the results file holds the bed (bed load or a bed exchange)
  bool writeVegetation = false;  // ... and the biomass and water table of the cells
  bool writeHydraulicState = false;  // ... and the state the next hydraulic step of a cycle goes on from
  const Vegetation* vegetation = nullptr;  // whose schedules the restart files keep with them
  const int* gravitationalSteps = nullptr;  // the region's steps since its last gravitational transport
  Korvella::SubDomain* region = nullptr;    // whose coupled interfaces the results file keeps
  std::function<KeptStates()> keptStates;   // what the region's objects keep (KPRestartState.h)
  std::size_t suspendedClasses = 0;  // ... and the suspended volumes of so many classes
  const AdvecDiffCalc* suspendedLoad = nullptr;  // none without a suspended load
  BalanceValuesIntegration* balanceIntegration = nullptr;  // the bed load's, none without it
  std::string regionName;
  std::string prefix;       // the start of every output file name of the region
  double startTime = 0.0;   // the sub-domain's time when the outputs are made [s]
  double minWaterDepth = 0.01;
  std::vector<const HydraulicBoundaryReading*> hydraulicBoundaries;
  std::vector<const SedimentBoundaryReading*> sedimentBoundaries;
  Korvella::NetworkCommunicator* communicator = nullptr;  // the run's, when it has one
};

class PlaneOutputs {
public:
  PlaneOutputs(const KORVparse::IRoutput2d& block, const PlaneOutputSetup& setup);
  ~PlaneOutputs();

  void initialize(const OutputTime& time);
  // Every output in list order, on the calling thread.
  void writeAll(const OutputTime& time);
  // The outputs due, in their order (the console first), on the calling thread: they are few,
  // and what they print comes in the same order on every thread count. A failure is kept in
  // `failure`.
  void writeDue(const OutputTime& time, Korvella::RegionFailure& failure);
  // The earliest next output time after `now` of the outputs whose times the steps land on;
  // 1e15 for none. An output due already (interval 0, or behind after a long step) writes after
  // the next step, whatever its length, and bounds nothing.
  double getNextOutputTime(double now) const;
  void finalize(const OutputTime& time);
  // Every network output: its record time, then its record when due.
  void sendNetwork(const OutputTime& time);
  // Whether the results and restart file holds the solution of the time (RestartHDF5::holds).
  bool holdsRestart(double time) const;

  std::size_t size() const { return outputs_.size(); }
  Output2& get(std::size_t index) const { return *outputs_[index]; }
  // The outputs whose state a continued run takes up (Output2::keptState), each under its
  // name: "console output", and "<type> output <n>" for the n-th SPECIAL_OUTPUT block of its
  // type (the restart files keep the run's state, not their own).
  const std::vector<std::pair<std::string, Output2*>>& keptOutputs() const { return keptOutputs_; }

private:
  // Whether a restart file writes at time t (the outputs before it then hand their rows to the
  // disk first).
  bool restartDue(double t) const;

  std::vector<std::unique_ptr<Output2>> outputs_;
  std::size_t firstRestart_ = 0;  // the results and restart file, then the CGNS restart file
  std::vector<std::unique_ptr<Output2>> networkOutputs_;
  std::vector<std::pair<std::string, Output2*>> keptOutputs_;
};

}  // namespace KorvPlane
