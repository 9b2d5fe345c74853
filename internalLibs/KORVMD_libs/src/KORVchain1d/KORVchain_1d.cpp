/*
 * Advances one river chain through time and gives couplings and monitors access to its elements.
 * The time-step control inside calculus_ holds the clock that the methods here share: a pass of
 * runSteps moves it, lets water, suspended load and bed follow over the same dt, writes the due
 * outputs and then chooses the next dt. Each pass uses the step chosen before it, so a first one
 * must be set, as computeFirstTimeStep does, before runSteps is called. Faults leave the loop
 * either as an exception with region and time added, or through a stop after an error message.
 */
#include "KORVchain1d/KORVchain_1d.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/RunClock.h"
#include "KORVrun/Domain.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>

namespace KorvChain {

double ElementMonitor::getDischarge() const { return element_.consVar_.discharge_; }

double ElementMonitor::getWaterSurfaceElevation() const {
  return element_.getCrossSection()->getTables().waterLevel_;
}

KORVchain_1d::KORVchain_1d(Korvella::Domain* owner, Korvella::ProgressCallbacks progress)
    : Korvella::SubDomain(owner, chainType), progress_(std::move(progress)) {}

// The outputs' worker threads read the grid, the grid refers to the boundary fluxes and the
// source terms, the boundaries to the series: the outputs go first, then the grid.
KORVchain_1d::~KORVchain_1d() {
  outputs_.clear();
  sedCalc_.reset();
  grid_.reset();
}

// The assertion also guards the index of the last element, which would wrap around on an empty
// grid. In a chain of one element both ends refer to element 0.
const Korvella::ChainEnd& KORVchain_1d::getChainEnd(bool downstream) const {
  KORV_ASSERT(grid_ != nullptr && grid_->getNumElements() > 0, "KORVchain1d/KORVchain_1d",
              "grid_ != nullptr");
  std::unique_ptr<ChainEndElement>& end = ends_[downstream ? 1 : 0];
  if (end == nullptr)
    end = std::make_unique<ChainEndElement>(
        grid_->getElement(downstream ? grid_->getNumElements() - 1 : 0));
  return *end;
}

// Zero until the grid is built, so getSection refuses any index then instead of reaching a null
// grid.
std::size_t KORVchain_1d::getNumSections() const {
  return grid_ != nullptr ? grid_->getNumElements() : 0;
}

const Korvella::ChainSection& KORVchain_1d::getSection(std::size_t index) const {
  KORV_ASSERT(index < getNumSections(), "KORVchain1d/KORVchain_1d", "elements_.size() > ii");
  // The whole list is made at once and not extended later, so the first request must come after
  // the grid has all its elements. Each section sits behind its own pointer, which keeps
  // references handed out earlier valid while the vector grows.
  if (sections_.empty())
    for (std::size_t i = 0; i < grid_->getNumElements(); ++i)
      sections_.push_back(std::make_unique<SectionOfElement>(grid_->getElement(i)));
  return *sections_[index];
}

Grid& KORVchain_1d::getGrid() {
  KORV_ASSERT(grid_ != nullptr, "KORVchain1d/KORVchain_1d", "grid_ != nullptr");
  return *grid_;
}

TimeStep& KORVchain_1d::getTimeStepControl() {
  KORV_ASSERT(calculus_ != nullptr, "KORVchain1d/KORVchain_1d", "calculus_ != nullptr");
  return calculus_->getTimeStep();
}

// An unknown name is reported and gives null. The name is tested before monitors_ is indexed,
// because operator[] would leave an empty entry for it. A second request for a name returns the
// same monitor, which the chain owns.
Korvella::ChainMonitorElement* KORVchain_1d::findElementByCrossSection(const std::string& name) {
  if (!grid_ || !grid_->hasCrossSection(name)) {
    Korvella::getMessageReporter().report(
        1, "There is no cross section '" + name + "' defined within the grid.");
    return nullptr;
  }
  auto& monitor = monitors_[name];
  if (!monitor) monitor = std::make_unique<ElementMonitor>(grid_->getElementByName(name));
  return monitor.get();
}

void KORVchain_1d::evaluateSeries() {
  TimeStep& clock = getTimeStepControl();
  series_.evaluate(clock.getTime(), clock.getTimeStep());
}

void KORVchain_1d::printProgressLine() {
  TimeStep& clock = getTimeStepControl();
  // The interval counts from the last printed line, not from fixed marks: with an interval of 10
  // and a line at 33, the next one comes with the first pass that reaches 43. An interval of 0
  // prints on every pass.
  if (clock.getTime() - lastProgressLine_ < consoleTimeStep_) return;
  const Element* limiting = clock.getLimitingElement();
  std::ostringstream line;
  line.precision(6);
  line << std::scientific << "TIME =  " << clock.getTime() << "\tTime Step =   "
       << clock.getSchemeTimeStep() << " (CS: "
       << (limiting != nullptr ? limiting->getCrossSection()->getSectionName() : std::string())
       << ") (SD: " << getSubDomainName() << ")";
  std::cout << line.str() << std::endl;
  // Collected repeated warnings come out with the progress line, so they are as frequent as the
  // console interval allows.
  Korvella::getMessageReporter().reportRepeatedWarnings();
  lastProgressLine_ = clock.getTime();
}

bool KORVchain_1d::checkTimeStep() {
  const double dt = getTimeStepControl().getTimeStep();
  const bool moves = Korvella::clockResolves(getTimeStepControl().getTime(), dt);
  // A dt above the minimum can still vanish in rounding: near t = 1e9 neighbouring doubles lie
  // about 1.2e-7 apart, so adding 1e-9 leaves t as it was and a loop waiting for the end time
  // would not finish. A NaN dt fails the comparison as well and takes the second message.
  if (dt >= minimumTimeStep && moves) return true;
  std::ostringstream text;
  if (!moves && dt >= minimumTimeStep)
    text << "KORVchain: the new determined timestep " << dt
         << " no longer moves the clock of the run: its time is too far out for steps of that size. So we quit "
            "here.";
  else
    text << "KORVchain: the new determined timestep " << dt << " is smaller than the minimum limit "
         << minimumTimeStep
         << ". This indicates that your simulation has a severe numerical problem. So we quit here.";
  // Where and when, for the user who has to find the fault.
  const Element* limiting = getTimeStepControl().getLimitingElement();
  text << " (region '" << getSubDomainName() << "', t = " << getTimeStepControl().getTime() << " s";
  if (limiting != nullptr) text << ", cross section '" << limiting->getCrossSection()->getSectionName() << "'";
  text << ")" << hydraulicCycleHint();
  // An error also where errors do not end the run: a run that quits here has not finished.
  Korvella::getMessageReporter().report(1, text.str());
  return false;
}

bool KORVchain_1d::checkFiniteState() {
  const NonFiniteState& broken = calculus_->getNonFiniteState();
  // No element recorded means that the last step left finite values.
  if (broken.element == nullptr) return true;
  std::ostringstream text;
  text << "The state of the river chain '" << getSubDomainName()
       << "' is no longer a finite number at t = " << getTimeStepControl().getTime()
       << " s: the " << broken.quantity << " of the cross section '"
       << broken.element->getCrossSection()->getSectionName() << "' is " << broken.value
       << ". The run is stopped; the result files hold the states before this time.";
  // The stop is requested ahead of the report, so it stands even if reporting the error does not
  // return here.
  if (getDomain() != nullptr) getDomain()->requestStop();
  Korvella::getMessageReporter().report(1, text.str());
  return false;
}

// Example with time 100, dt 10 and an output due at 115: 15 remain, less than two steps, so dt
// becomes 7.5. The next pass starts at 107.5 with 7.5 left and, if dt is again 10, is cut to
// exactly that. With 25 remaining dt would stay 10.
void KORVchain_1d::limitStepToNextStop() {
  TimeStep& clock = getTimeStepControl();
  const double time = clock.getTime();
  stepStop_ = clock.getEndTime();
  for (const auto& output : outputs_) {
    const double due = output->getNextOutputTime();
    // An output time at or before the present is passed over; taken as a stop it would leave no
    // length for the step.
    if (due > time) stepStop_ = std::min(stepStop_, due);
  }
  const double remaining = stepStop_ - time;
  const double dt = clock.getTimeStep();
  // At the end time dt keeps its value, since a zero or negative step must not reach the clock;
  // the loop condition of runSteps ends the run.
  if (remaining <= 0.0) return;
  if (remaining <= dt)
    clock.setTimeStep(remaining);
  else if (remaining < 2.0 * dt)
    clock.setTimeStep(0.5 * remaining);
}

double KORVchain_1d::endOfStep(const TimeStep& clock) const {
  const double end = clock.getTime() + clock.getTimeStep();
  // The rounding of time + (stop - time) must not leave the step a hair before its stop.
  const double hair = 1e-9 * std::max(1.0, std::abs(stepStop_));
  // At a stop of 3600 the tolerance is 3.6e-6, so 3599.9999999 becomes exactly 3600. Otherwise
  // limitStepToNextStop would still see that stop ahead and cut the next step to the tiny rest.
  // For stops below 1 the tolerance stays at 1e-9.
  return std::abs(end - stepStop_) <= hair ? stepStop_ : end;
}

// A negative n runs to the end time; otherwise at most n passes are made and the caller stays in
// charge of pacing and progress between calls. Even n = 0 evaluates the series on the first call
// and sends the closing progress message.
void KORVchain_1d::runSteps(int n) {
  TimeStep& clock = getTimeStepControl();
  if (firstCall_) {
    evaluateSeries();
    // Alone in its Domain, the chain sets its own steps (the end time is known only now).
    if (n < 0) limitStepToNextStop();
    firstCall_ = false;
  }
  // Far enough in the past that the first pass sends its progress at once.
  double lastCallback = -1e32;
  bool stop = false;
  for (int done = 0; (done < n || n < 0) && clock.getEndTime() > clock.getTime() && !stop;
       ++done) {
    // Counted before the outputs, so that a restart written in this pass keeps what the next
    // one compares.
    const bool hydraulic = !hydraulicCycle_ || hydraulicCycle_->countPass();
    // A fault of a series or of the step's water is named by the time the step was to reach.
    const auto stoppedInStep = [&] { return "\n" + Korvella::stoppedInStepText(getSubDomainName(), clock.getTime()); };
    try {
      evaluateSeries();
    } catch (const KorvException& fault) {
      korv::fail(fault.report() + stoppedInStep());
    }
    try {
      // The clock moves before the water does, so structures, calculus and outputs of this pass
      // see the time at the end of the step, while the series above were evaluated at its start.
      clock.setTime(endOfStep(clock));
      if (hydraulic) {
        for (auto& structure : innerStructures_) structure->update();
        // The record for passes without hydraulics is taken at three points: levels before the
        // step changes the elements, fluxes after it, and the state once the cached section values
        // are renewed. Moving one of these calls would mix values of different times.
        if (hydraulicCycle_) hydraulicCycle_->water().takeLevelsOfStep();
        calculus_->step(clock);
      } else {
        moveWaterBetweenHydraulicSteps(clock.getTimeStep());
      }
    } catch (const KorvException& fault) {
      korv::fail(fault.report() + stoppedInStep() + hydraulicCycleHint());
    }
    if (hydraulic) {
      // Checked before the cached values and outputs use the new state; leaving the loop here
      // keeps the broken state out of the result files.
      if (!checkFiniteState()) break;
      if (hydraulicCycle_) hydraulicCycle_->water().takeFluxesOfStep();
      calculus_->updateElementStates();
      if (hydraulicCycle_) hydraulicCycle_->water().takeStateOfStep();
    }
    if (suspendedCalc_) {
      suspendedCalc_->step(clock);
      updateMonitoringPoints(concentrationPoints_, clock.getTime(), clock.getTimeStep());
    }
    if (sedCalc_) {
      try {
        stepSediment(clock.getTimeStep());
      } catch (const KorvException& fault) {
        // Without a hydraulic cycle the fault goes on unchanged, as the hint would have nothing to
        // say.
        if (!hydraulicCycle_) throw;
        korv::fail(fault.report() + hydraulicCycleHint());
      }
    }
    printProgressLine();
    // The water moved over the pass's step, in a hydraulic step or between two of them.
    updateMonitoringPoints(hydraulicPoints_, clock.getTime(), clock.getTimeStep());
    // Outputs take in this pass before the due ones are written, so a written value includes the
    // step that ends on its output time.
    for (auto& output : outputs_) output->accumulate();
    outputSchedule_->writeDueOutputs();
    // A stop request only sets the flag: the pass still completes its choice of the next step.
    if (getDomain() != nullptr && getDomain()->isStopRequested()) stop = true;
    clock.computeTimeStep();
    // This has to precede the cut to the next stop: a short rest before an output, say 1e-13, is
    // legitimate and must not be taken for a collapsed time step.
    if (!checkTimeStep()) stop = true;
    limitStepToNextStop();
    if (n < 0 && getDomain() != nullptr) getDomain()->applyRealTimeFactor(clock.getTime());
    // Limited to one message per 0.2 s of real time, however fast the passes run.
    if (n < 0 && progress_.progress && KORVtools::getClockSeconds() - lastCallback > 0.2) {
      lastCallback = KORVtools::getClockSeconds();
      progress_.progress(clock.getTime(), clock.getEndTime());
    }
  }
  // Sent without the time limit, so the receiver learns the final time also after an early stop.
  if (progress_.progress) progress_.progress(clock.getTime(), clock.getEndTime());
}

std::string KORVchain_1d::changedMost() {
  // The share is a fraction of the depth: 0.125 is shown as 12.5 %. An exact zero means there is
  // no section to name.
  const auto [element, share] = hydraulicCycle_->water().largestDepthChange();
  if (share == 0.0) return "";
  return ", which changed most at the cross section '" +
         grid_->getElement(element).getCrossSection()->getSectionName() + "' (its depth by " +
         KORVtools::toString(100.0 * share) + " % since the last hydraulic step)";
}

std::string KORVchain_1d::hydraulicCycleHint() {
  if (!hydraulicCycle_) return "";
  const int cycle = hydraulicCycle_->getCycle();
  // The interval in the text is an estimate from the current dt: a cycle of 4 at 0.5 s gives about
  // 2 s, though the steps since the last hydraulic one may have differed.
  const double dt = getTimeStepControl().getTimeStep();
  return "\nThe region '" + getSubDomainName() + "' recomputes its water only once every " + std::to_string(cycle) +
         " time steps (MORPHOLOGY > BEDLOAD > PARAMETER hydro_step = " + std::to_string(cycle + 1) + "), about every " +
         KORVtools::toString(cycle * dt) + " s at its time step of " + KORVtools::toString(dt) +
         " s: between two hydraulic steps its bed moves on water that follows the flow only by the fluxes of the last "
         "one" + changedMost() + ". A run with a smaller hydro_step shows whether that let the bed or the water run away.";
}

void KORVchain_1d::moveWaterBetweenHydraulicSteps(double dt) {
  WaterBetweenSteps& water = hydraulicCycle_->water();
  // The structures pass their laws' water on every pass.
  for (auto& structure : innerStructures_) structure->update();
  if (!water.hasStep()) {
    // Before the first hydraulic step the water moves on the fluxes of the state it starts from.
    water.takeLevelsOfStep();
    // Only fluxes are computed here; the water itself is moved once, by the call at the end, as on
    // later passes of this kind.
    calculus_->computeInnerEdgeFluxes(dt);
    water.takeFluxesOfStep();
    water.takeStateOfStep();
  }
  water.move(*calculus_, dt);
}

void KORVchain_1d::computeFirstTimeStep(int) {
  checkCouplingPartners();
  TimeStep& clock = getTimeStepControl();
  // The step is first computed from the initial state and then cut to the next stop; the sediment
  // clock starts level with the water's.
  clock.computeTimeStep();
  limitStepToNextStop();
  clock.setSedimentTime(clock.getTime());
}

void KORVchain_1d::finalize(double) {
  for (auto& output : outputs_) output->finalize(getCurrentRunTime());
  if (hydraulicCycle_) Korvella::getMessageReporter().report(3, hydraulicCycle_->report(getSubDomainName()));
}

double KORVchain_1d::getCurrentRunTime() const { return calculus_->getTimeStep().getTime(); }
void KORVchain_1d::setCurrentRunTime(double time) { getTimeStepControl().setTime(time); }
double KORVchain_1d::getTimeStep() const { return calculus_->getTimeStep().getTimeStep(); }
void KORVchain_1d::setTimeStep(double step) { getTimeStepControl().setTimeStep(step); }
double KORVchain_1d::getEndTime() const {
  // Before the calculus exists the end time is practically unlimited, so a caller during set-up
  // gets a usable number.
  return calculus_ ? calculus_->getTimeStep().getEndTime() : 1e32;
}
void KORVchain_1d::setEndTime(double time) { getTimeStepControl().setEndTime(time); }

const std::vector<Korvella::GrainClass>* KORVchain_1d::getGrainClasses() const {
  // Null tells the caller that the chain has no sediment parameters; otherwise the list stays
  // owned by the chain.
  return sedParameters_ ? &sedParameters_->getGrainClasses() : nullptr;
}

bool KORVchain_1d::isImplicit() const { return calculus_ && calculus_->isImplicit(); }

double KORVchain_1d::getInitialTime() const {
  return initialConditions_ ? initialConditions_->getInitialTime() : 0.0;
}

}  // namespace KorvChain
