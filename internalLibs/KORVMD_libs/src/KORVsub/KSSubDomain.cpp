/*
 * Builds a subsurface region from its input block and drives it step by step. Initialization makes
 * the lattice model, then the outputs that refer to it, and only then starts the model, whose
 * start or hotstart time sets the clock and the output schedules. Each step feeds the depth
 * boundaries, advances the model, lets the outputs write and moves the clock last. Beside a plane,
 * the Domain's global time also reaches the restart output, which stamps its states with it.
 */
#include "KORVsub/KSSubDomain.h"

#include "KORVsub/KSOutputCut.h"
#include "KORVsub/KSOutputTecplot.h"
#include "KORVsub/KSRestart.h"

#include "KORVparse/subsurface/IRkorvSub.h"
#include "KORVrun/Domain.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/RestartPair.h"
#include "KORVcore/RunClock.h"
#include "KORVcore/Settings.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace KORVsub {

namespace {

void info(const std::string& text) { Korvella::getMessageReporter().report(3, text); }

}  // namespace

KORVsub::KORVsub(Korvella::Domain* owner, Korvella::ProgressCallbacks progress)
    : SubDomain(owner, subsurfaceType), progress_(std::move(progress)) {
  clearOwnTimeStep();
}

KORVsub::~KORVsub() = default;

void KORVsub::initialize(const KORVparse::IRkorvSub& block) {
  setSubDomainName(block.regionName);
  model_ = std::make_unique<LatticeModel>(block);
  timeStep_ = model_->getTimeStep();
  endTime_ = block.timestep_ptr->total_run_time;
  Korvella::checkRunTime("the KORVSUB region '" + getSubDomainName() + "'", endTime_, timeStep_, "time_step");
  for (const KORVparse::IRbndrSub* boundary : block.bndr_ptrV)
    if (boundary->kind_code == KORVparse::IRbndrSub::CouplingKorvplane)
      depthBoundaries_.add(*boundary, *model_, *this);
  const double startTime = block.timestep_ptr->start_time;
  const std::vector<OutputCut*> cuts = createOutputs(block, startTime);
  // This resets the clock to the start time and no steps, so a continued clock has to replace it
  // afterwards. The current time is then computed from that origin and step count.
  setCurrentRunTime(model_->start(startTime));
  if (const std::optional<RegionClock>& clock = model_->getContinuedClock()) {
    clock_ = *clock;
    currentTime_ = clockTime();
  }
  // The schedules start where the run does: at 0 for a negative start_time, at a hotstart's time.
  for (const auto& output : outputs_) output->startAt(currentTime_);
  // A hotstart's files of records go on with those of their names, from where the run starts.
  for (OutputCut* cut : cuts) {
    if (model_->isHotstart()) cut->continueFrom(currentTime_);
    cut->initialize();
  }
  // With a step of 0.5 s from 0 and an end at 10.25 s, steps is 20.5, so the warning names 21 *
  // 0.5 = 10.5 s as the end of the last step.
  const double steps = (endTime_ - currentTime_) / timeStep_;
  if (steps > 0.0 && std::fabs(steps - std::round(steps)) > 1e-9 * std::max(1.0, steps))
    Korvella::getMessageReporter().report(
        2, "The total_run_time " + KORVtools::toString(endTime_) + " s of the KORVSUB region '" + getSubDomainName() +
               "' is no whole number of its steps of " + KORVtools::toString(timeStep_) + " s from its start at " +
               KORVtools::toString(currentTime_) + " s: its last step ends at " +
               KORVtools::toString(currentTime_ + std::ceil(steps) * timeStep_) +
               " s, past the end of the run. A total_run_time of whole steps ends on it.");
}

// A time set from outside becomes the new origin, and the steps counted so far are dropped.
void KORVsub::setCurrentRunTime(double time) {
  currentTime_ = time;
  clock_ = {time, 0};
}

void KORVsub::advanceClock() {
  ++clock_.steps;
  currentTime_ = clockTime();
}

double KORVsub::clockTime() const {
  const double time = clock_.origin + static_cast<double>(clock_.steps) * timeStep_;
  // Snapping to the end time keeps the comparisons in runSteps exact: three steps of 0.1 s give
  // 0.30000000000000004, which becomes an end time of 0.3. The tolerance is relative for end times
  // above 1 s and 1e-12 s below.
  return std::fabs(time - endTime_) <= 1e-12 * std::max(1.0, std::fabs(endTime_)) ? endTime_ : time;
}

std::vector<OutputCut*> KORVsub::createOutputs(const KORVparse::IRkorvSub& block, double startTime) {
  info("Create output objects for sub-surface flow...");
  const std::string& directory = Korvella::getSettings().workingDirectory;
  const KORVparse::IRoutputSub* output = block.out_ptr;
  KORV_ASSERT(output != nullptr, "KORVsub/KSSubDomain", "out_ptr != nullptr");
  LatticeModel& m = *model_;
  outputs_.push_back(std::make_unique<OutputConsole>(
      m.getLattice(), m.getFlowVariables(), m.getDistributions(), output->console_time_step,
      startTime, directory, getSubDomainName()));
  auto restart = std::make_unique<Restart>(m.getLattice(), m.getFlowVariables(), m.getDistributions(),
                                           output->restart_time_step, startTime, directory, getSubDomainName());
  // outputs_ takes ownership below; the raw pointer stays valid because moving a unique_ptr does
  // not move the object.
  restart_ = restart.get();
  // The restart keeps the address of clock_, so it sees the later resets and steps; clock_ must be
  // changed in place.
  restart_->followClock(clock_);
  // The Domain is looked up at each call; a region without one counts the time as held.
  restart_->keepBesideOthers([this](double time) {
    return getDomain() == nullptr || getDomain()->othersHoldRestart(*this, time);
  });
  restart_->initialize();
  std::map<std::string, std::size_t> tecplotFiles;  // the block that writes each
  std::vector<OutputCut*> cuts;  // named by their places where their files would meet
  for (std::size_t n = 0; n < output->specout_ptrV.size(); ++n) {
    const std::string label = "SPECIAL_OUTPUT block nr. " + std::to_string(n + 1) +
                              " of the KORVSUB region '" + getSubDomainName() + "'";
    std::unique_ptr<Output> special =
        Output::create(*output->specout_ptrV[n], label, startTime, m.getLattice(),
                       m.getFlowVariables(), m.getDistributions(), getSubDomainName());
    if (!special) continue;
    if (const auto* tecplot = dynamic_cast<const OutputTecplot*>(special.get())) {
      const std::string file = tecplot->fileName();
      // emplace leaves an existing entry alone, so if blocks 1 and 3 name the same file,
      // first->second is still 1 for the message. Empty names are not compared.
      const auto [first, added] = tecplotFiles.emplace(file, n + 1);
      if (!file.empty() && !added) {
        Korvella::getMessageReporter().report(
            1, label + " writes the Tecplot file '" + file + "', as block nr. " +
                   std::to_string(first->second) +
                   " does: a region writes one Tecplot cut plane and one Tecplot seepage line. "
                   "Please give this block another format.");
        continue;
      }
    }
    if (auto* cut = dynamic_cast<OutputCut*>(special.get())) cuts.push_back(cut);
    outputs_.push_back(std::move(special));
  }
  outputs_.push_back(std::move(restart));
  // Must come before the caller initializes the cuts.
  OutputCut::namePlacesOfSharedFiles(cuts);
  return cuts;
}

bool KORVsub::holdsRestart(double time) {
  return Korvella::sameRestartTime(time, getDomainStartTime()) || restart_->holds(time);
}

void KORVsub::computeFirstTimeStep(int) {
  depthBoundaries_.prepare(*model_, getSubDomainName());
  if (!followsRun()) return;
  const double start = getDomainStartTime();
  if (startsAtDomainTime())
    Korvella::getMessageReporter().report(
        2, "The KORVSUB region '" + getSubDomainName() + "' continues from a restart that keeps no time of the run "
           "it belongs to (of an earlier version, or in the plain layout): its state of " +
           KORVtools::toString(currentTime_) + " s goes on at the start of the regions it is coupled with, " +
           KORVtools::toString(start) + " s.");
  // Replaces the schedule start that initialize took from the region's own clock, which can differ
  // from the run's time after a restart.
  for (const auto& output : outputs_) output->startAt(start);
}

// Beside a plane, a state at 90 s whose restart belongs to the run's time 100 s starts at 100 s. A
// restart without run time takes the Domain's initial time, and a fresh region its own time.
double KORVsub::getDomainStartTime() const {
  if (startsAtDomainTime()) return getDomain()->getInitialTime();
  return followsRun() ? model_->getContinuedRunTime().value_or(currentTime_) : currentTime_;
}

void KORVsub::beginGlobalStep(double time) {
  if (!followsRun()) return;
  // The run's time goes first, as the restart written next is stamped with it.
  restart_->followRun(time);
  restart_->writeIfDueAt(currentTime_);
}

void KORVsub::runSteps(int n) {
  Korvella::Domain* domain = getDomain();
  double lastReport = -1e32;
  bool stop = false;
  // With an end at 10 s and steps of 5 s from 0, n < 0 takes steps starting at 0, 5 and 10 s,
  // while a large enough n > 0 stops after the one starting at 5 s. With n = 0 no step runs.
  const auto due = [&] { return n < 0 ? endTime_ >= currentTime_ : endTime_ > currentTime_; };
  for (int done = 0; (done < n || n < 0) && due() && !stop; ++done) {
    depthBoundaries_.update(model_->getBoundary());
    if (!nodesChecked_) requireNodesToCompute(), nodesChecked_ = true;
    try {
      model_->step(currentTime_);
    } catch (const KorvException& fault) {
      korv::fail(fault.report() + "\n(KORVSUB region '" + getSubDomainName() + "', t = " +
                 KORVtools::toString(currentTime_) + " s; the result files hold the states before this time)");
    }
    // The outputs get the time the step started at, together with its length. They must run before
    // advanceClock, because the restart counts its state as one step ahead of the clock.
    for (const auto& output : outputs_) output->writeIfDue(currentTime_, timeStep_);
    const double clock = KORVtools::getClockSeconds();
    if (clock - lastReport > 0.2) {
      if (domain != nullptr) domain->reportProgress(currentTime_, endTime_);
      lastReport = clock;
    }
    // A stop request ends the loop only after the clock has advanced, so that time and state still
    // agree.
    stop = domain != nullptr && domain->isStopRequested();
    advanceClock();
    if (n < 0 && domain != nullptr) domain->applyRealTimeFactor(currentTime_);
  }
}

void KORVsub::requireNodesToCompute() const {
  const Lattice3DQ15& lattice = model_->getLattice();
  // Index 0 and the last index are the outer shell: with 4 cells along an axis, nodes 1 to 3 are
  // searched. The first computed node ends the search.
  for (unsigned i = 1; i < lattice.getCells(0); ++i)
    for (unsigned j = 1; j < lattice.getCells(1); ++j)
      for (unsigned k = 1; k < lattice.getCells(2); ++k)
        if (lattice.isComputed(i, j, k)) return;
  korv::fail("The KORVSUB region '" + getSubDomainName() + "' has no soil node to compute at t = " +
             KORVtools::toString(currentTime_) +
             " s: every node of its lattice lies on its outer shell, in an inactive ZONE, outside the plane's mesh or "
             "above the plane's bed, and its outputs would hold only -100. Please check its GEOMETRY (cell_size, "
             "ref_coordinates, no_cells_*) and ZONEs.");
}

void KORVsub::finalize(double) {
  info("Finalize subsurface simulation...");
  // Set before the outputs finish, so that the final restart carries the Domain's last time and
  // not that of the last global step's start.
  if (followsRun()) restart_->followRun(getDomain()->getCurrentTime());
  for (const auto& output : outputs_) output->finalize(currentTime_, timeStep_);
  info("End of program (korvsub) ...");
}

}  // namespace KORVsub
