// Domain: the multi-domain time loop with local time steps.
//
// Every sub-domain with a step of its own gets a time level w of 1, 2, 4, 8, 16 or 32 from the
// ratio of its stable step to the smallest one; a global step is the largest level times the
// smallest step, cut short at the next output or end of any sub-domain within it. Inside it
// the sub-domains advance in sub-steps k = 1, 2, 3, ...: a sub-domain of level w is due when w
// divides k (ruler(k) >= w) and then steps w times the smallest step, so all meet at the end
// of the global step. Before each sub-step the couplings exchange at the ruler value of the
// previous one.
#include "KORVrun/Domain.h"

#include "KORVcoupling/ExternalSubDomain.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"

#include <algorithm>
#include <cmath>

namespace Korvella {

namespace {

// ruler(k): the largest power of two that divides k, for k = 1 to 32; ruler(0) = 0.
int ruler(int k) { return k == 0 ? 0 : k & -k; }

// The level of a sub-domain whose stable step is ratio times the smallest one.
int timeLevelOf(double ratio, int maxTimeLevel) {
  int level = 1;
  while (level < 32 && ratio >= 2.0 * level) level *= 2;
  return std::min(level, maxTimeLevel);
}

// The sub-domains that set the global step: not the subsurface and external ones.
bool isStepped(const SubDomain& subDomain) {
  return subDomain.getSubDomainType() != SubDomain::subsurfaceType &&
         subDomain.getSubDomainType() != SubDomain::externalType;
}

std::string quotedNames(const std::vector<SubDomain*>& subDomains) {
  std::string names;
  for (const SubDomain* subDomain : subDomains)
    names += (names.empty() ? "'" : ", '") + subDomain->getSubDomainName() + "'";
  return names;
}

}  // namespace

void Domain::runTimeLoop() {
  // A warning that comes at every step is shown a few times, then counted.
  const MessageReporter::RepeatLimit repeatedWarnings;
  for (std::size_t i = 0; i < subDomains_.size(); ++i)
    subDomains_[i]->computeFirstTimeStep(static_cast<int>(i));
  currentTime_ = getInitialTime();
  wallClockStart_ = KORVtools::getClockSeconds();
  simulatedStart_ = currentTime_;
  setFinalTime();
  getMessageReporter().report(3, "Domain: Starting time loop");
  if (subDomains_.size() == 1) maxTimeLevel_ = 1;
  if (maxTimeLevel_ == 1) timeStepReduction_ = 1.0;
  const double clockStart = KORVtools::getClockSeconds();
  if (subDomains_.size() == 1)
    subDomains_.front()->runSteps(-1);
  else
    runCoupledSubDomains();
  finalizeRun(clockStart);
}

bool Domain::noneHasOwnTimeStep() const {
  return std::none_of(subDomains_.begin(), subDomains_.end(),
                      [](const auto& subDomain) { return subDomain->hasOwnTimeStep(); });
}

void Domain::runCoupledSubDomains() {
  if (noneHasOwnTimeStep()) {
    std::vector<SubDomain*> all;
    for (const auto& subDomain : subDomains_) all.push_back(subDomain.get());
    getMessageReporter().report(
        1, "None of the sub-domains " + quotedNames(all) +
               " has a time step of its own, so the multi-domain time loop cannot advance.\nA "
               "run of several sub-domains needs at least one KORVCHAIN_1D or KORVPLANE_2D "
               "region.");
    return;
  }
  for (const auto& subDomain : subDomains_) {
    if (subDomain->getSubDomainType() != SubDomain::externalType) continue;
    auto& external = dynamic_cast<ExternalSubDomain&>(*subDomain);
    while (!external.receiveExternalData(currentTime_)) {
    }
    external.updateCouplingInterfaces();
  }
  const double progressInterval = (endTime_ - currentTime_) / 3000.0;
  double lastProgressTime = -1e32;
  while (endTime_ > currentTime_ && !isStopRequested()) globalStep(lastProgressTime, progressInterval);
  // The external sides follow the others at the start of each global step: after the last one
  // they take up what it passed on and reach the end time too.
  if (!isStopRequested()) advanceExternalSides();
}

void Domain::advanceExternalSides() {
  for (const auto& coupling : externalCouplings_) {
    coupling->exchangeData(-1);
    SubDomain* external = coupling->getExternalSubDomain();
    external->beginGlobalStep(currentTime_);
    const auto behind = [&] {
      AskedSubDomains asked{external};
      return coupling->canAdvance(external, currentTime_, 1.0, asked);
    };
    while (behind()) external->runSteps(coupling->getIterExchange());
  }
}

void Domain::globalStep(double& lastProgressTime, double progressInterval) {
  double smallestStep = 1e32;
  for (const auto& subDomain : subDomains_)
    if (subDomain->hasOwnTimeStep())
      smallestStep = std::min(smallestStep, subDomain->getTimeStep());
  int globalLevel = -1;
  for (const auto& subDomain : subDomains_) {
    int level = 1;
    if (subDomain->hasOwnTimeStep()) {
      level = timeLevelOf(subDomain->getTimeStep() / smallestStep, maxTimeLevel_);
      globalLevel = std::max(globalLevel, level);
    }
    subDomain->setTimeLevel(level);
  }
  // The step ends on the nearest stop (an output, the end) of a sub-domain that lies inside it,
  // so that every sub-domain lands on its output times, whatever its level. A stop just beyond
  // it, by the rounding of the times summed up to here, ends it too: else the next step would
  // be that residue, which the sub-steps of a sub-domain's clock cannot resolve.
  double globalStepLength = globalLevel * smallestStep * timeStepReduction_;
  for (const auto& subDomain : subDomains_) {
    if (!isStepped(*subDomain)) continue;
    const double stop = subDomain->getNextStop();
    const double toStop = stop - currentTime_;
    const double rounding = 1e-12 * std::max(1.0, std::abs(stop));
    if (toStop > 0.0 && toStop < globalStepLength + rounding) globalStepLength = toStop;
  }
  smallestStep = globalStepLength / (globalLevel * timeStepReduction_);
  for (const auto& coupling : couplings_) coupling->updateTimeLevel();

  std::vector<SubDomain*> pending;
  for (const auto& subDomain : subDomains_)
    if (isStepped(*subDomain)) pending.push_back(subDomain.get());

  advanceExternalSides();

  while (!pending.empty()) {
    // Whoever may advance joins the pass; a sub-domain that joins may free another one.
    std::vector<SubDomain*> participating;
    for (auto it = pending.begin(); it != pending.end();) {
      if ((*it)->canAdvance(currentTime_, globalStepLength)) {
        participating.push_back(*it);
        pending.erase(it);
        it = pending.begin();
      } else {
        ++it;
      }
    }
    if (participating.empty()) {
      reportBlockedSubDomains(pending, globalStepLength);
      requestStop();
      return;
    }
    subStepCycle(participating, globalLevel, globalStepLength);
  }

  currentTime_ = 1e32;
  for (const auto& subDomain : subDomains_)
    if (subDomain->hasOwnTimeStep())
      currentTime_ = std::min(currentTime_, subDomain->getCurrentRunTime());
  applyRealTimeFactor(currentTime_);
  if (currentTime_ > lastProgressTime + progressInterval) {
    lastProgressTime = currentTime_;
    reportProgress(currentTime_, endTime_);
  }
}

void Domain::subStepCycle(const std::vector<SubDomain*>& participating, int globalLevel,
                          double globalStepLength) {
  const double subStep = globalStepLength / globalLevel;
  // Where each sub-domain stands at the start of the global step. A step ends at that time plus
  // its sub-steps, computed alike for every sub-domain, and the last one at that time plus the
  // global step, so sub-domains of different levels meet at the very same times (and on the
  // stop that ended the global step) instead of drifting apart by rounding.
  std::vector<double> origins;
  for (SubDomain* subDomain : participating) origins.push_back(subDomain->getCurrentRunTime());
  for (int k = 1;; ++k) {
    const int level = ruler(k);
    std::vector<SubDomain*> due;
    for (std::size_t i = 0; i < participating.size(); ++i) {
      SubDomain* subDomain = participating[i];
      const int ownLevel = subDomain->getTimeLevel();
      const double now = subDomain->getCurrentRunTime();
      const double remaining = endTime_ - now;
      // A sub-domain that has reached the end waits for the others: a step of its own would be
      // empty or negative.
      if (ownLevel > level || remaining <= 0.0) continue;
      const double end = k == globalLevel ? origins[i] + globalStepLength : origins[i] + k * subStep;
      // A sub-domain whose clock has reached the end of this sub-step already (it settles a step
      // that ends a hair before one of its stops on that stop) waits: an empty step would record
      // its interfaces twice at one time.
      if (!(end > now)) continue;
      double step = end - now;
      if (step > remaining) step = remaining + 1e-10;
      subDomain->setTimeStep(step);
      due.push_back(subDomain);
    }
    for (const auto& coupling : couplings_) coupling->exchangeData(ruler(k - 1));
    for (const auto& subDomain : subDomains_)
      subDomain->sendNetworkOutputs(subDomain->getCurrentRunTime() + subDomain->getTimeStep(),
                                    subDomain->getTimeStep());
    for (auto it = due.rbegin(); it != due.rend(); ++it) {
      (*it)->runSteps(1);
      (*it)->updateCouplingInterfaces();
    }
    if (level >= globalLevel) return;
  }
}

void Domain::reportBlockedSubDomains(const std::vector<SubDomain*>& pending,
                                     double globalStepLength) const {
  std::string waits;
  for (SubDomain* subDomain : pending) {
    std::string holders;
    for (Coupling* coupling : subDomain->getCouplings()) {
      AskedSubDomains asked{subDomain};
      if (coupling->canAdvance(subDomain, currentTime_, globalStepLength, asked)) continue;
      const auto name = couplingNames_.find(coupling);
      holders += (holders.empty() ? "" : ", ") +
                 (name == couplingNames_.end() ? std::string("a coupling") : name->second);
    }
    waits += "\n'" + subDomain->getSubDomainName() + "' waits for " + holders;
  }
  getMessageReporter().report(
      1, "At time " + KORVtools::toString(currentTime_) + " s none of the sub-domains " +
             quotedNames(pending) + " may advance: each waits for another one." + waits +
             "\nPlease check the directions of the couplings, or switch the order check of a "
             "two-way coupling off (check = no).");
}

void Domain::finalizeRun(double clockStart) {
  MessageReporter& reporter = getMessageReporter();
  const double runSeconds = KORVtools::getClockSeconds() - clockStart;
  reporter.report(
      3, "Domain: Run Time of the simulation= " + KORVtools::toString(runSeconds) + " sec");
  for (std::size_t i = 0; i < couplings_.size(); ++i) {
    reporter.report(4, "Domain: Finalizing coupling " + std::to_string(i) + " of " +
                           std::to_string(couplings_.size()));
    couplings_[i]->finalize();
  }
  for (const auto& coupling : externalCouplings_) coupling->finalize();
  for (std::size_t j = 0; j < subDomains_.size(); ++j) {
    reporter.report(4, "Domain: Finalizing Region " + std::to_string(j + 1) + " (" +
                           subDomains_[j]->getSubDomainName() + ") of " +
                           std::to_string(subDomains_.size()));
    subDomains_[j]->finalize(runSeconds);
  }
  // The regions stand at the end time now: the controllers' records end there too.
  if (!isStopRequested())
    for (const auto& controller : controllers_) controller->finish(endTime_);
  reporter.report(3, "Domain: Finished simulation.");
  finishProgress();
}

}  // namespace Korvella
