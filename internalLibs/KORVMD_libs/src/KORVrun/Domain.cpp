// Domain: construction, input, start sequence, time bounds, services, thread body.
#include "KORVrun/Domain.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/OutputsOnHold.h"
#include "KORVcore/Settings.h"
#include "KORVcore/StandardRedirector.h"
#include "WritableFolder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <vector>

namespace Korvella {

namespace {
// The end time of a sub-domain that has no end of its own.
constexpr double noEndTime = 1e32;
}  // namespace

Domain::Domain(InputCallback inputCallback, ProgressCallbacks progress, DomainKinds kinds)
    : kinds_(std::move(kinds)),
      inputCallback_(std::move(inputCallback)),
      progress_(std::move(progress)) {}

Domain::~Domain() {
  joinQuietly();
  subDomains_.clear();
  controllers_.clear();  // closes the controllers' output files
  couplings_.clear();
  externalCouplings_.clear();
}

// A failure ends the progress display and reaches the host through join. The host learns of an
// error only there, so the first one ends the loop whatever the settings say.
void Domain::run() {
  const MessageReporter::RunScope errorsEndTheRun;
  KORVtools::setupOpenMP(threadCount());
  try {
    runTimeLoop();
  } catch (...) {
    finishProgress();
    throw;
  }
}

void Domain::readInput(std::istream& in, const std::string& inputName, bool echoInput) {
  const KORVparse::InputReadResult result = inputCallback_(in, inputName, inputRoot_);
  std::ostringstream tree;
  inputRoot_.print(tree, 0);
  if (echoInput) KORVtools::getConsoleRedirectors().writeInputToLog(tree.str());
  if (result.success) {
    getMessageReporter().report(3, "Domain: " + result.text);
    return;
  }
  const std::string start = inputName.empty() ? "Your input has errors.\n"
                                              : "Your input file '" + inputName + "' has errors.\n";
  getMessageReporter().report(1, start + result.text);
}

void Domain::startSimulation(const ControlStrategyFactory& strategyFactory) {
  MessageReporter& reporter = getMessageReporter();
  reporter.report(3, "*** Start Simulation ***");
  initializeDomain();
  reporter.report(3, "initialize domain done");
  refuseUnavailableKinds();
  // A run that stops in its set-up leaves the folder as it was: its output files take their
  // names once it is set up, a results file of an earlier run going first (the plane regions
  // link theirs into the run's then), unless one of them cannot be made whole.
  korv::requireWritableFolder(getSettings().workingDirectory);
  if (getSettings().resultsFile)
    korv::requireWritableFolder(std::filesystem::path(*getSettings().resultsFile).parent_path().string());
  outputsOnHold_ = std::make_unique<OutputsOnHold>();
  initNetworkCommunication();
  reporter.report(3, "initialize networkcommunication done");
  createControllers(strategyFactory);
  createSubDomains();
  if (communicator_) communicator_->openLog(continuedFrom());
  keepControllerStates();
  createCouplings();
  // A continued run's interfaces take up what the exchange held when its restarts were written;
  // then the coupling series print from there on (a continued one going on with its file).
  for (const auto& subDomain : subDomains_) subDomain->takeUpCouplingSeries();
  for (const auto& coupling : couplings_) coupling->beginSeries();
  for (const auto& coupling : externalCouplings_) coupling->beginSeries();
  discardResultsFile();
  outputsOnHold_->release();
}

std::optional<double> Domain::continuedFrom() const {
  for (const auto& subDomain : subDomains_)
    if (const std::optional<double> from = subDomain->getContinuedFrom()) return from;
  return std::nullopt;
}

int Domain::threadCount() const {
  const KORVparse::IRdomain* domain = getDomainBlock();
  return domain != nullptr && domain->parallel_ptr != nullptr ? domain->parallel_ptr->numberThreads
                                                              : 1;
}

void Domain::initializeDomain() {
  // The run's constants, kept until it ends: an edit of another tree changes the next run only.
  const KORVparse::IRdomain* domain = getDomainBlock();
  const KORVparse::IRphysprop* constants = domain != nullptr ? domain->pp_ptr : nullptr;
  if (constants != nullptr)
    getSettings().setConstants(constants->gravity_, constants->viscosity_, constants->density_);
  else
    getSettings().setConstants(defaultGravity, defaultViscosity, defaultDensity);
  KORVtools::setupOpenMP(threadCount());
  const KORVparse::IRproject* project = getProjectBlock();
  if (project != nullptr && project->realTimeFactor > 0.0) {
    getMessageReporter().report(
        3, "Domain: enabling real time factor of " + KORVtools::toString(project->realTimeFactor));
    realTimeFactor_ = project->realTimeFactor;
    realTimeEnabled_ = true;
  }
  getMessageReporter().report(3, "Domain Initialized");
}

double Domain::getInitialTime() const {
  // An external region takes its time from its program's packets: it has none to start at. A
  // region that takes the Domain's start from the others must not be ahead of it.
  std::vector<const SubDomain*> starting, following;
  for (const auto& subDomain : subDomains_)
    if (subDomain->getSubDomainType() != SubDomain::externalType)
      (subDomain->startsAtDomainTime() ? following : starting).push_back(subDomain.get());
  if (starting.empty()) return following.empty() ? 0.0 : following.front()->getCurrentRunTime();
  const double initial = starting.front()->getDomainStartTime();
  bool different = false;
  std::string times;
  for (const SubDomain* subDomain : starting) {
    different = different || std::fabs(subDomain->getDomainStartTime() - initial) > 1e-6;
    times += std::string(times.empty() ? "the region '" : ", the region '") + subDomain->getSubDomainName() +
             "' at " + KORVtools::toString(subDomain->getDomainStartTime()) + " s";
  }
  for (const SubDomain* subDomain : following) {
    different = different || subDomain->getCurrentRunTime() > initial + 1e-6;
    times += ", the region '" + subDomain->getSubDomainName() + "' at " +
             KORVtools::toString(subDomain->getCurrentRunTime()) + " s";
  }
  if (different)
    getMessageReporter().report(
        1, "Error: The subdomains have different initial simulation times! They start at: " + times +
               ".\nPlease set the initial time of all subdomains to the same value (a region continued from a "
               "restart starts at the restart's time unless its TIMESTEP start_time gives one).");
  return initial;
}

void Domain::setFinalTime() {
  if (subDomains_.empty()) return;
  endTime_ = noEndTime;
  bool first = true;
  bool different = false;
  for (const auto& subDomain : subDomains_) {
    const double end = subDomain->getEndTime();
    if (end == noEndTime) continue;
    if (std::fabs(end - endTime_) > 1e-7) {
      different = different || !first;
      if (end < endTime_) endTime_ = end;
    }
    first = false;
  }
  if (different)
    getMessageReporter().report(
        2,
        "Warning: The subdomains have different final simulation times!\nThe smallest final "
        "simulation time of all subdomains ('" +
            KORVtools::toString(endTime_) + "')\nis used as final simulation time of the domain.");
  if (endTime_ <= 0.0)
    getMessageReporter().report(
        1, "Final simulation time of all subdomains may never get zero or negative.");
  for (const auto& subDomain : subDomains_) subDomain->setEndTime(endTime_);
}

void Domain::reportProgress(double time, double endTime) const {
  if (progress_.progress) progress_.progress(time, endTime);
}

void Domain::finishProgress() const {
  if (progress_.finished) progress_.finished();
}

void Domain::applyRealTimeFactor(double time) const {
  if (!realTimeEnabled_) return;
  const double ahead =
      (time - simulatedStart_) / realTimeFactor_ - (KORVtools::getClockSeconds() - wallClockStart_);
  KORVtools::sleepSeconds(ahead);
}

SubDomain* Domain::findSubDomain(const std::string& name) const {
  for (const auto& subDomain : subDomains_)
    if (subDomain->getSubDomainName() == name) return subDomain.get();
  return nullptr;
}

bool Domain::othersHoldRestart(const SubDomain& region, double time) const {
  return std::all_of(subDomains_.begin(), subDomains_.end(), [&](const std::unique_ptr<SubDomain>& subDomain) {
    return subDomain.get() == &region || subDomain->holdsRestart(time);
  });
}

}  // namespace Korvella
