// KORVchain_1d: the river chain as a sub-domain of the multi-domain engine, one per
// KORVCHAIN_1D block. initialize builds the river from its block (topography, calculus with
// its time-step control, initial state, boundary fluxes of both ends, grid, tables, source
// terms); runSteps advances it pass by pass in this order:
//
//   series at (time, dt) -> time += dt -> inner structures choose their flux ->
//   inner-edge and boundary fluxes, element update -> cached cross-section values ->
//   suspended load and bed with the same dt -> progress line -> monitoring points, outputs ->
//   new dt (Courant and boundary limits)
//
// The sediment follows the water's step: the suspended load moves with that step's mass fluxes
// over its dt, as the water did. Ahead of it, on the water at the pass's start, it would carry the
// last step's fluxes over another step's length: a pulse of pollutant through a surge kept its
// mass to 1e-5 instead of 1e-8, a step front behind it settled 2.5 % below the inflow's
// concentration.
//
// With bed load and hydro_step h > 1 only the passes its HydraulicCycle gives recompute the
// water (structures, fluxes, element update); on the others the water moves on what the last
// hydraulic step left (WaterBetweenSteps: the boundaries', inner structures' and lateral sources'
// water of the pass by their laws, the other inner fluxes follow the water), and the rest of the
// pass runs as on the others; a pass whose water has changed too much since the last hydraulic
// step is one all the same. finalize reports the hydraulic steps taken and forced.
//
// The parallel loops are those of the calculus and the time-step control; the pass itself runs
// on the Domain's thread. The controllers see the river through ChainMonitorModel: an element
// by the name of its cross section, with the discharge and level of the last completed step.
#pragma once

#include "KORVchain/KORVchain.h"
#include "KORVchain/sediment/KCBedCycles.h"
#include "KORVchain/hydraulics/KCLateralSource.h"
#include "KORVchain/sediment/KCSedCalc.h"
#include "KORVchain/sediment/KCSedInput.h"
#include "KORVchain/sediment/KCSedParameters.h"
#include "KORVchain/sediment/KCTransportGravity.h"
#include "KORVchain/suspension/KCAdvecDiffCalc.h"
#include "KORVchain/suspension/KCSuspensionInput.h"
#include "KORVchain1d/KCChainEnd.h"
#include "KORVchain1d/KCLateralOutflow.h"
#include "KORVchain1d/KCLateralSourceLevel.h"
#include "KORVcoupling/CoupledChain.h"
#include "KORVcoupling/SubDomain.h"
#include "KORVroot/ControllerModelInterfaces.h"
#include "KORVrun/ProgressCallbacks.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace KORVparse {
class IRbedbndr1d;
class IRbndr1d;
class IRcalc1d;
class IRextsrc1d;
class IRmorph1d;
class IRmorphextsrc1d;
class IRspecout1d;
}  // namespace KORVparse

namespace KorvChain {

// What a controller's monitor reads of one element.
class ElementMonitor : public Korvella::ChainMonitorElement {
public:
  explicit ElementMonitor(const Element& element) : element_(element) {}
  double getDischarge() const override;
  double getWaterSurfaceElevation() const override;

private:
  const Element& element_;
};

class KORVchain_1d : public Korvella::SubDomain,
                     public Korvella::ChainMonitorModel,
                     public Korvella::CoupledChain {
public:
  // A new dt below this ends the run.
  static constexpr double minimumTimeStep = 1e-12;

  KORVchain_1d(Korvella::Domain* owner, Korvella::ProgressCallbacks progress);
  ~KORVchain_1d() override;

  // The set-up from the region's block; refusals are level-1 errors naming the block.
  void initialize(const KORVparse::IRcalc1d& input);

  void runSteps(int n) override;
  void computeFirstTimeStep(int index) override;
  void finalize(double runSeconds) override;
  double getCurrentRunTime() const override;
  void setCurrentRunTime(double time) override;
  double getTimeStep() const override;
  double getNextStop() const override { return stepStop_; }
  void setTimeStep(double step) override;
  double getEndTime() const override;
  void setEndTime(double time) override;
  const std::vector<Korvella::GrainClass>* getGrainClasses() const override;
  bool isImplicit() const override;
  double getMinWaterDepth() const override { return minWaterDepth_; }
  // The values of the monitors that send to external sub-domains, at the end t of the coming
  // step of length dt.
  void sendNetworkOutputs(double t, double dt) override;
  double getInitialTime() const override;

  const std::string& getRegionName() const override { return getSubDomainName(); }
  // The last element (downstream) or the first one, for the couplings that join chain ends.
  const Korvella::ChainEnd& getChainEnd(bool downstream) const override;
  // The cross sections of the grid and the coupled lateral inflows, for the lateral coupling.
  std::size_t getNumSections() const override;
  const Korvella::ChainSection& getSection(std::size_t index) const override;
  Korvella::CouplingInterfaceHydr& addCoupledLateralInflow(std::size_t index, bool momentumSink,
                                                           double momentumFactor) override;
  Korvella::ChainMonitorElement* findElementByCrossSection(const std::string& name) override;

  Grid& getGrid();
  TimeStep& getTimeStepControl();
  InputTopo& getTopography() { return *inputTopo_; }
  const SeriesList& getSeries() const { return series_; }
  // The bed-load calculus; none without a MORPHOLOGY block.
  SedCalc* getSedCalc() { return sedCalc_.get(); }
  // The suspended-load or pollutant calculus; null without a SUSPENDED_LOAD block.
  AdvecDiffCalc* getSuspendedLoadCalculus() { return suspendedCalc_.get(); }

private:
  void createHydraulicCalculus(const KORVparse::IRcalc1d& input);
  void createInitialConditions(const KORVparse::IRcalc1d& input);
  void createBoundaryFluxes(const KORVparse::IRcalc1d& input);
  std::unique_ptr<BoundaryFlux> createBoundary(const KORVparse::IRbndr1d& block,
                                               BoundarySetup& setup);
  // The block's rating curve (not checked for increasing levels, never evaluated per step), or
  // none without a file.
  Korvella::BoundarySerie* createRatingCurve(const KORVparse::IRbndr1d& block);
  // A "coupling_" boundary, registered as a coupling interface under the block's name; none
  // (after the error naming it) where it cannot stand.
  std::unique_ptr<BoundaryFlux> createCoupledBoundary(const KORVparse::IRbndr1d& block,
                                                      BoundarySetup& setup);
  // A "coupling_qlateral" source on the element at the grid position, registered under the
  // block's name.
  void createLateralInflowCoupling(const KORVparse::IRextsrc1d& block, std::size_t position);
  // The coupled "Up" source of a "coupling_off_channel" block below the edge, with the "Down"
  // source above it as its partner; registered under the block's name.
  std::unique_ptr<LateralSourceLevel> createOffChannelCoupling(const KORVparse::IRextsrc1d& block,
                                                               const Edge& edge, double startTime,
                                                               double outputInterval,
                                                               const LateralSourceLevel& down);
  // A "coupling_sideweir", registered under the block's name.
  std::unique_ptr<LateralOutflow> createSideWeirCoupling(const KORVparse::IRextsrc1d& block,
                                                         double startTime, double outputInterval);
  // Appends a time source to the element at the grid position; the first one of an element
  // is the one its bed-load function reads.
  void addLateralTimeSource(std::size_t position, std::unique_ptr<LateralSourceTime> source);
  // Before the first step: in a run without couplings no coupling interface gets its partner;
  // each one is an error naming it. (With couplings the Domain reports those that none names.)
  void checkCouplingPartners() const;
  void createSourceTerms();
  // The weirs and gates of the INNER_BOUNDARY blocks on their edges.
  void createInnerStructures(const KORVparse::IRcalc1d& input);
  // The lateral sources of the SOURCE block on their elements; a type not built here is an
  // error naming the block.
  void createSources(const KORVparse::IRcalc1d& input);
  // Off-channel storage, side weir (both also coupled) or bottom opening of the block; false
  // for other kinds.
  bool createStorageSource(const KORVparse::IRextsrc1d& block, const KORVparse::IRcalc1d& input);
  // Where a source's sink file "<base>Sink.txt" goes: the working directory; a base name that
  // two sources of the river would share gets the region and the source name in front.
  std::string sinkPath(const KORVparse::IRcalc1d& input, const KORVparse::IRextsrc1d& block,
                       const std::string& base);
  // Opens a source's file of counted lines (CountedLines.h), its state kept in the restarts under
  // "region:file <name>"; in a run that continues its state (`continues`: the water's, and a
  // sediment source's bed) the file goes on with the lines the restart counted.
  bool openCountedFile(CountedLines& file, const std::string& path, const std::string& header, bool continues);
  // The result file and the restart, then the outputs of the SPECIAL_OUTPUT blocks.
  void createOutputs(const KORVparse::IRcalc1d& input);
  // With a MORPHOLOGY block: the sediment input and the bed-load calculus.
  void createSediment(const KORVparse::IRcalc1d& input);
  // A bed continued from a sediment restart needs the topography restart of its time as
  // geometry, and a hydraulic restart of that time when the water continues too: else an error
  // naming the files and their times.
  void checkContinuedBed(const KORVparse::IRcalc1d& input);
  // A restart written for other cross sections than the chain reads is an error naming it and
  // the GEOMETRY file (KCContinuedBed.h).
  void checkRestartGeometry(const std::string& kind, const std::string& file, const std::optional<std::string>& digest,
                            const std::optional<std::string>& readDigest = std::nullopt) const;
  // A "coupling_IODown" or "coupling_sediment_discharge" bed-load boundary, registered under
  // its block's name.
  std::unique_ptr<SedimentBoundary> createCoupledBedloadBoundary(
      const KORVparse::IRbedbndr1d& block);
  // A "coupling_sediment_discharge" lateral bed-load source, registered under its block's name.
  std::unique_ptr<DischargeSource> createCoupledSedimentSource(
      const KORVparse::IRmorphextsrc1d& block, const SourceClock& clock);
  // Sternberg abrasion on the inner edges (BEDLOAD PARAMETER abrasion "on").
  void createAbrasion();
  // With hydro_step > 1 the lines a fault of the water or the bed ends with: how seldom the water is
  // recomputed; none otherwise.
  std::string hydraulicCycleHint();
  // Where the water of the passes since the last hydraulic step changed most; empty without.
  std::string changedMost();
  // A pass of dt without a hydraulic step: the water moves on what the last one left.
  void moveWaterBetweenHydraulicSteps(double dt);
  // The morphological step of a pass, after its hydraulic step if it has one.
  void stepSediment(double dt);
  // With MORPHOLOGY > SUSPENDED_LOAD: its input and calculus, on the grid's initial state.
  void createSuspendedLoad(const KORVparse::IRcalc1d& input);
  // The suspended-load file made with every SUSPENDED_LOAD (at the OUTPUT interval).
  void createSuspensionOutput(const KORVparse::IRcalc1d& input);
  // The points of a monitor block and their writers, one per quantity; names that would write
  // outside the folder, a second single-file writer of a quantity and sediment quantities
  // without their MORPHOLOGY blocks are errors.
  void createMonitors(const KORVparse::IRspecout1d& block, const std::string& where,
                      const KORVparse::IRmorph1d* morphology);
  // The Tecplot cross-section files of a monitor block's `geometry` and `geometry_bin` lists,
  // one per cross section and item; a second file of one kind for a cross section is an error.
  void createTecplotSections(const KORVparse::IRspecout1d& block, const std::string& where,
                             const std::string& prefix);
  // Every Tecplot cross-section file on the element of its cross section (after the grid
  // build); a name that no cross section of the grid carries is an error.
  void bindTecplotSections();
  // The update list of a kind: after the hydraulic, the bed-load or the suspended-load step.
  std::vector<MonitoringPoint*>& pointsUpdatedAfter(char kind);
  // Every point of the list at time t.
  // At time t, after a step of that length gave the points' values (0: none did).
  void updateMonitoringPoints(const std::vector<MonitoringPoint*>& points, double t, double step);
  // Every monitoring point on the element of its cross section (after the grid build).
  void linkMonitoringPoints();
  // The checked series (the controllers' among them) at (time, dt).
  void evaluateSeries();
  void printProgressLine();
  // False (after the message) when the new dt is below the minimum.
  bool checkTimeStep();
  // Shortens the new step so that a step ends on the end time and on every output's next time
  // (stepStop_); a stop less than two steps ahead is reached in two equal steps, not in a full
  // and a tiny one.
  void limitStepToNextStop();
  // The time a step reaches: the stop it was shortened to when it ends there.
  double endOfStep(const TimeStep& clock) const;
  // False, after the error that names time, cross section and value and a stop request to the
  // Domain, when the last hydraulic step made the state of an element non-finite.
  bool checkFiniteState();

  SeriesList series_;
  std::unique_ptr<SedParameters> sedParameters_;
  std::unique_ptr<SedInput> sedInput_;
  std::unique_ptr<SedCalc> sedCalc_;
  std::unique_ptr<TransportGravity> gravity_;
  std::unique_ptr<BedCycles> bedCycles_;  // kept in the restarts
  // The first lateral time source ("qlateral" or "coupling_qlateral") of each element that has
  // one (by grid index); a later one on the same element acts but is not entered.
  std::map<std::size_t, const LateralSourceTime*> lateralTimeSources_;
  // The discharge series of the upstream hydrograph; none without one.
  const Korvella::BoundarySerie* upstreamDischarge_ = nullptr;
  std::unique_ptr<Grid> grid_;
  // The first and the last element of the grid, made on the first request.
  mutable std::unique_ptr<ChainEndElement> ends_[2];
  // The cross sections of the elements, made on the first request.
  mutable std::vector<std::unique_ptr<SectionOfElement>> sections_;
  std::unique_ptr<InputTopo> inputTopo_;
  // The digest of the cross sections the chain read (InputTopoKRG::geometryDigest); none when its
  // order names a section the file lacks.
  std::optional<std::string> geometryDigest_;
  std::unique_ptr<HydCalc> calculus_;
  std::unique_ptr<InitialConditions> initialConditions_;
  std::map<std::string, std::unique_ptr<MultiBoundary>> fluxes_;
  std::unique_ptr<StepRules> stepRules_;  // kept in the restarts
  std::unique_ptr<HydraulicCycle> hydraulicCycle_;  // bed load with hydro_step > 1; kept in the restarts
  BoundarySources boundarySources_;
  std::map<std::string, std::unique_ptr<Source>> sourceTerms_;
  std::vector<std::unique_ptr<LateralSource>> lateralSources_;
  std::vector<std::unique_ptr<Boundary>> innerStructures_;
  std::map<std::string, std::unique_ptr<ElementMonitor>> monitors_;
  std::vector<std::unique_ptr<Output>> outputs_;
  std::unique_ptr<OutputSchedule> outputSchedule_;  // kept in the restarts
  std::unique_ptr<SuspensionInput> suspensionInput_;
  std::unique_ptr<AdvecDiffCalc> suspendedCalc_;
  std::vector<std::unique_ptr<MonitoringPoint>> monitoringPoints_;
  std::unique_ptr<MonitoringPointStates> monitoringPointStates_;  // kept in the restarts
  std::vector<MonitoringPoint*> hydraulicPoints_;      // updated after every pass
  std::vector<MonitoringPoint*> sedimentPoints_;       // after every bed-load step
  std::vector<MonitoringPoint*> concentrationPoints_;  // after every suspended-load step
  std::vector<TimeHistory*> networkPoints_;            // sent before every step
  std::unique_ptr<Funout> tablesFile_;  // written once, after the tables are built
  std::vector<std::string> singleMonitorFiles_;
  std::map<std::string, TecplotCS*> tecplotSections_;           // by cross-section name
  std::map<std::string, TecplotCSBin*> tecplotBinarySections_;  // by cross-section name
  Korvella::ProgressCallbacks progress_;
  double lastProgressLine_ = 0.0;
  double stepStop_ = 0.0;
  double consoleTimeStep_ = 0.0;
  double minWaterDepth_ = 0.0;
  bool explicit_ = true;
  bool firstCall_ = true;
};

}  // namespace KorvChain
