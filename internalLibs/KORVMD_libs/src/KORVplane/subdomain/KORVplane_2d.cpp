#include "KORVplane/subdomain/KORVplane_2d.h"

#include "KORVcore/BoundarySerie.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/ParallelLoop.h"
#include "KORVcore/RegionFailure.h"
#include "KORVcore/RunClock.h"
#include "KORVcore/Settings.h"
#include "KORVplane/bedload/KPGridV.h"
#include "KORVplane/boundaries/KPBoundary.h"
#include "KORVplane/boundaries/KPHydrographBnd.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/grid/KPInputSMS.h"
#include "KORVplane/hydraulics/KPEuler.h"
#include "KORVplane/hydraulics/KPFlux.h"
#include "KORVplane/hydraulics/KPInitialConditions.h"
#include "KORVplane/hydraulics/KPRiemann.h"
#include "KORVplane/hydraulics/KPSource.h"
#include "KORVplane/hydraulics/KPTimeStep.h"
#include "KORVplane/hydraulics/KPTurbulence.h"
#include "KORVplane/output/KPOutputTime.h"
#include "KORVplane/output/KPPlaneOutputs.h"
#include "KORVplane/sediment/KPBedDistortion.h"
#include "KORVplane/sediment/KPBoundaryMovingBed.h"
#include "KORVplane/sediment/KPGrainSizes.h"
#include "KORVplane/sediment/KPSedCalc.h"
#include "KORVplane/sediment/KPSedInput.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KORVplane/sediment/KPTransportGravity.h"
#include "KORVplane/sediment/KPVegetation.h"
#include "KORVplane/sources/KPExternalSource.h"
#include "KORVplane/subdomain/KPStrongCoupling.h"
#include "KORVplane/suspension/KPAdvecDiffCalc.h"
#include "KORVroot/ResistanceCalc.h"
#include "KORVrun/Domain.h"
#include "KorvException.h"

#include <algorithm>
#include <sstream>

namespace KorvPlane {

KORVplane_2d::KORVplane_2d(Korvella::Domain* owner, Korvella::ProgressCallbacks callbacks)
    : Korvella::SubDomain(owner, planeType), grid_(std::make_unique<Grid>()),
      steppedSeries_(std::make_unique<Korvella::SeriesList>()), callbacks_(std::move(callbacks)) {}

// What points into the grid goes before the grid.
KORVplane_2d::~KORVplane_2d() {
  outputs_.reset();
  suspendedLoad_.reset();
  gravity_.reset();
  sedCalc_.reset();
  sedInput_.reset();
  gridV_.reset();
  movingBed_.reset();
  vegetation_.reset();
  distortion_.reset();
  boundaries_.clear();
  externalSources_.clear();
  steppedSeries_.reset();
  strongCoupling_.reset();
  initialCondition_.reset();
  calculus_.reset();
  grid_.reset();
}

void KORVplane_2d::computeFirstTimeStep(int) {
  Korvella::getMessageReporter().report(4, "KORVplane: Setting the first time step");
  TimeStep& clock = *timeStep_;
  // The first step, or cycle, ends no later than the first output after the start too.
  nextOutputTime_ = outputs_ ? outputs_->getNextOutputTime(clock.currentTime_) : 1e15;
  clock.hydsynctime(*grid_, minWaterDepth_, clock.boundForOutput(nextOutputTime_));
  clock.rethrowFailure();
  clock.computedStep_ = clock.timeStep_ = std::min(clock.computedStep_, clock.initialStep_);
  std::ostringstream text;
  text << "KORVplane: Determine first time step delta_t = " << clock.timeStep_;
  Korvella::getMessageReporter().report(3, text.str());
}

OutputTime KORVplane_2d::outputTime() const {
  OutputTime time;
  time.time = timeStep_->currentTime_;
  time.step = timeStep_->timeStep_;
  time.schemeStep = timeStep_->schemeStep_;
  time.endTime = timeStep_->endTime_;
  time.sedimentDue = sedCalc_ && (timeStep_->bedload_ || timeStep_->suspension_);
  time.firstStepTaken = !firstRun_ || continuesAfterFirstStep_;
  if (timeStep_->hydraulics_ && !firstRun_) time.waterMadeByRepair = calculus_->waterMadeByRepair();
  time.continuedFrom = continuedFrom_;
  if (const Element* cell = timeStep_->controllingCell_) time.limitingElement = cell->getExternIdx();
  if (const Edge* edge = timeStep_->controllingEdge_) time.limitingEdge = edge->getIndex();
  return time;
}

void KORVplane_2d::finalize(double runSeconds) {
  if (strongCoupling_) {
    const int repeated = strongCoupling_->getRepeatedPasses();
    Korvella::getMessageReporter().report(
        3, "KORVplane: strong coupling of the region '" + getSubDomainName() + "': " + std::to_string(passes_ - repeated) +
               " time steps in " + std::to_string(passes_) + " passes, " + std::to_string(repeated) +
               " of them computing a step again (strong_coupling_iter = " +
               std::to_string(strongCoupling_->getRepetitions()) + ").");
  }
  if (!outputs_) return;
  OutputTime time = outputTime();
  time.runTime = runSeconds;
  outputs_->finalize(time);
}

double KORVplane_2d::getCurrentRunTime() const { return timeStep_->currentTime_; }
void KORVplane_2d::setCurrentRunTime(double time) { timeStep_->currentTime_ = time; }
// The step the region takes next: within a morphological cycle a depth-only step or a
// suspension sub-step, else the computed step.
double KORVplane_2d::getTimeStep() const { return timeStep_->timeStep_; }
double KORVplane_2d::getNextStop() const {
  return std::min(outputs_ ? outputs_->getNextOutputTime(timeStep_->currentTime_) : 1e300, timeStep_->endTime_);
}
bool KORVplane_2d::holdsRestart(double time) { return outputs_ && outputs_->holdsRestart(time); }
void KORVplane_2d::setTimeStep(double step) { timeStep_->setStep(step); }
double KORVplane_2d::getEndTime() const { return timeStep_ ? timeStep_->endTime_ : 1e32; }
void KORVplane_2d::setEndTime(double time) { timeStep_->endTime_ = time; }

const std::vector<Korvella::GrainClass>* KORVplane_2d::getGrainClasses() const {
  return sedParameters_ ? &sedParameters_->getGrainClasses() : nullptr;
}

bool KORVplane_2d::useRetentionCurve(const Korvella::RetentionCurve& curve) {
  if (!sedParameters_) return false;
  sedParameters_->setSubsurfaceRetentionCurve(&curve);
  return true;
}

bool KORVplane_2d::isImplicit() const { return calculus_ && calculus_->isImplicit(); }

void KORVplane_2d::sendNetworkOutputs(double time, double) {
  if (!outputs_) return;
  OutputTime now = outputTime();
  now.time = time;
  outputs_->sendNetwork(now);
}

Korvella::PlaneMonitorElement* KORVplane_2d::findElementByMeshNumber(int number) {
  Element* cell = grid_->findElement(number);
  if (cell == nullptr)
    Korvella::getMessageReporter().report(1, "KORVplane: the mesh of the region '" + getSubDomainName() +
                                                 "' has no element # " + std::to_string(number) + ".");
  return cell;
}

Korvella::PlaneMonitorEdgeString* KORVplane_2d::findEdgeString(const std::string& name) {
  return grid_->getEdgeString(name);
}

void KORVplane_2d::setStrongCoupling(int repetitions) {
  strongCoupling_ = std::make_unique<StrongCoupling>(*grid_, gridV_.get(), *timeStep_, repetitions);
  std::vector<StrongCoupling::Part> parts;
  for (StateHolder& holder : objectStateHolders()) parts.push_back({std::move(holder.kept), std::move(holder.takeUp)});
  strongCoupling_->keepAlso(vegetation_.get(), std::move(parts));
}

// A run that goes on after an earlier one's step takes the values that step's end gave its
// cells (friction, velocity gradients, eddy viscosity), which follow from the state and the
// friction values it restored; the grain roughness reads the control volumes' d90, which the
// set-up prepared.
void KORVplane_2d::prepareFirstStep(Korvella::RegionFailure& failure) {
  if (continuesAfterFirstStep_) {
    if (frictionValuesContinued_) calculus_->takeUpDerivedValues();
    else calculus_->updateDerivedValues(timeStep_->computedStep_);
    return;
  }
  const double sqrtG = Korvella::getSettings().sqrtGravity;
  failure.guard([&] {
    Korvella::forEachIndex(0, static_cast<int>(grid_->getNumElements()), cellsPerChunk, [&](int i) {
      Element& cell = grid_->getElement(static_cast<std::size_t>(i));
      if (grainFriction_) takeGrainRoughness(cell);
      cell.setFrictionCoefficient(
          cell.getFrictionLaw()->getChezyFactor(cell.getRoughness(), std::max(cell.consVar_.h_, minWaterDepth_), 1.0, sqrtG));
      // The algebraic eddy viscosity of the first step from the grain roughness's friction factor.
      if (grainFriction_ && algebraicTurbulence_) cell.computeEddyViscosity(turbulenceFactor_);
    });
  });
}

// The boundaries are few and their strings short: one thread.
void KORVplane_2d::updateBoundaryDischarges(Korvella::RegionFailure& failure) {
  failure.guard([&] {
    for (auto& boundary : boundaries_) boundary->updateDischarge();
  });
}

void KORVplane_2d::failIfBoundariesBrokeDown(Korvella::RegionFailure& failure) {
  failure.guard([&] {
    for (auto& boundary : boundaries_) boundary->failIfBrokeDown();
  });
}

// One pass: a step, or a step computed again. counter counts the steps of the call (the strong
// coupling takes a repeated step back); stop is set when the Domain asks the run to stop.
void KORVplane_2d::step(int& counter, bool& stop, Korvella::RegionFailure& failure) {
  TimeStep& clock = *timeStep_;
  // A step computed again was perturbed when it was saved.
  if (distortion_ && !(strongCoupling_ && strongCoupling_->repeatsNext())) {
    failure.guard([&] { bedDistorted_ = distortion_->distortIfDue(clock.currentTime_, *grid_); });
    if (bedDistorted_) {
      grid_->updateElementBedGeometry(true);
      grid_->updateEdgeBedLevels();
    }
  }
  failure.guard([&] {
    if (strongCoupling_) strongCoupling_->beginStep(counter, gravityStepCounter_);
    clock.endOnTheEndTime();
    ++counter;
    ++passes_;
    if (gravity_) ++gravityStepCounter_;
    firstRun_ = false;
    steppedSeries_->evaluate(clock.currentTime_, clock.timeStep_);
    if (vegetation_) {
      vegetation_->updateWaterTable();
      vegetation_->update();
      vegetation_->checkUprooting();
    }
    clock.advance(nextOutputTime_);
    const Korvella::Domain* domain = getDomain();
    stop = domain != nullptr && domain->isStopRequested();
  });
  if (strongCoupling_) strongCoupling_->aroundHydraulics(true);
  if (clock.hydraulics_) {
    failure.guard([&] {
      for (auto& boundary : boundaries_) boundary->prepareStep();
      for (auto& source : externalSources_) source->prepareStep();
    });
    calculus_->computeEdgeFluxes();
    calculus_->updateElements(clock.computedStep_);
    updateBoundaryDischarges(failure);
    failIfBoundariesBrokeDown(failure);
    if (clock.cycles()) {
      calculus_->prepareDepthOnlySteps();
      if (clock.suspensionActive_) clock.limitDepthOnlySteps(calculus_->depthOnlyStepLimit());
    }
    calculus_->updateDerivedValues(clock.computedStep_);
    if (clock.cycles()) {
      const DepthOnlySpan span = calculus_->depthOnlySpan();
      failure.guard([&] { clock.keepCycleWithin(span.span, span.cell); });
    }
  } else if (clock.depthOnly_) {
    failure.guard([&] {
      for (auto& boundary : boundaries_) boundary->setDepthOnlyFluxes();
    });
    calculus_->updateDepths(clock.timeStep_);
    updateBoundaryDischarges(failure);
  }
  if (strongCoupling_) strongCoupling_->aroundHydraulics(false);
  const bool cycleEnds = !clock.hydraulics_ && clock.endsCycle();
  if (movingBed_) movingBed_->applyNodeElevations(failure);
  if (sedCalc_) failure.guard([&] { stepSediment(failure); });
  // The water the depth-only steps moved is the start of the next hydraulic step, written so
  // by the outputs of the cycle's end.
  if (cycleEnds) calculus_->updateDerivedValues(clock.timeStep_);

  // A step that the strong coupling repeats writes nothing: only its surviving pass does.
  if (outputs_ && (!strongCoupling_ || strongCoupling_->resultSurvives())) outputs_->writeDue(outputTime(), failure);
  failure.guard([&] {
    nextOutputTime_ = outputs_ ? outputs_->getNextOutputTime(clock.currentTime_) : 1e15;
    timeToNextOutput_ = clock.boundForOutput(nextOutputTime_);
  });
  clock.hydsynctime(*grid_, minWaterDepth_, timeToNextOutput_);
}

bool KORVplane_2d::stepFailed(const Korvella::RegionFailure& failure) const {
  return failure.failed() || calculus_->hasFailed() || timeStep_->hasFailed() || (sedCalc_ && sedCalc_->hasFailed()) ||
         (gravity_ && gravity_->hasFailed()) || (suspendedLoad_ && suspendedLoad_->hasFailed());
}

void KORVplane_2d::runSteps(int n) {
  TimeStep& clock = *timeStep_;
  const bool toTheEnd = n < 0;
  int counter = 0;
  bool stop = false;
  bool failed = false;
  double lastProgress = -1e32;
  Korvella::Domain* domain = getDomain();
  Korvella::RegionFailure failure;
  if (firstRun_) prepareFirstStep(failure);
  // A call ends on a step that stays: a step the strong coupling computes again is computed to
  // its last repetition first, also at the end time or a stop, so that what the region leaves
  // to the Domain, its couplings and its outputs is that step's result.
  const auto repeating = [&] { return strongCoupling_ && !strongCoupling_->resultSurvives() && !failed; };
  while (((counter < n || toTheEnd) && clock.currentTime_ < clock.endTime_ && !stop && !failed) || repeating()) {
    step(counter, stop, failure);
    failed = stepFailed(failure);
    // Pacing and progress by the wall clock.
    failure.guard([&] {
      if (toTheEnd && domain != nullptr) domain->applyRealTimeFactor(clock.currentTime_);
      if (toTheEnd && callbacks_.progress && KORVtools::getClockSeconds() - lastProgress > 0.2) {
        lastProgress = KORVtools::getClockSeconds();
        callbacks_.progress(clock.currentTime_, clock.endTime_);
      }
    });
  }
  // A step that failed is named by the time it was to reach.
  try {
    failure.rethrow();
    calculus_->rethrowFailure();
    if (sedCalc_) sedCalc_->rethrowFailure();
    if (gravity_) gravity_->rethrowFailure();
    if (suspendedLoad_) suspendedLoad_->rethrowFailure();
    clock.rethrowFailure();
  } catch (const KorvException& stopped) {
    korv::fail(stopped.report() + "\n" + Korvella::stoppedInStepText(getSubDomainName(), clock.currentTime_));
  }
  if (callbacks_.progress) callbacks_.progress(clock.currentTime_, clock.endTime_);
}

}  // namespace KorvPlane
