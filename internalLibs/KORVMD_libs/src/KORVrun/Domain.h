// Domain: the owner of one multi-domain run: the command tree of the input, every sub-domain
// and coupling built from it, the network communicator and the state of the multi-domain time
// loop. Its life:
//
//   Domain domain(inputCallback, progressCallbacks);   // kinds: registeredKinds()
//   domain.readInput(stream, inputName, echo);         // fills and validates the tree
//   domain.startSimulation(strategyFactory);           // controllers, sub-domains,
//                                                      // couplings, checks
//   domain.runTimeLoop();                              // initial time to end time
//
// Every fault it finds is reported at level 1 through the message reporter, which raises it as
// the KorvException that the program's frame prints, unless the settings continue after errors. The
// sub-domains receive the Domain when they are made and call back into it (progress, real-time
// pacing, look-ups). A host may run the time loop on the Domain's own thread (KorvThread::start);
// the destructor joins it first.
//
// The operations live in Domain.cpp (input, start, times, services), DomainCreation.cpp
// (sub-domains, couplings and their checks), DomainControllers.cpp (controllers, their
// monitors and controlled series), DomainNetwork.cpp and DomainTimeLoop.cpp.
#pragma once

#include "KORVrun/DomainKinds.h"
#include "KORVrun/ProgressCallbacks.h"

#include "KORVcoupling/Coupling.h"
#include "KORVcoupling/NetworkCommunicator.h"
#include "KORVcoupling/SubDomain.h"
#include "KORVparse/grammar/InputParseError.h"
#include "KORVparse/top/KorvellaInputRoot.h"
#include "KORVroot/Controller.h"

#include "KORVcore/KorvThread.h"
#include "KORVcore/OutputsOnHold.h"
#include "Interruption.h"

#include <atomic>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Korvella {

// The strategy factory of this program: a controller type other than PID is an error (level 1)
// "The HID controller is not suppported.", and the controller gets no strategy.
std::unique_ptr<ControlStrategy> unsupportedStrategyFactory(Controller& controller);

class Domain : public KorvThread {
public:
  // Fills the input root from a stream: (stream, input name, root) -> {success, summary}.
  using InputCallback = std::function<KORVparse::InputReadResult(
      std::istream& in, const std::string& inputName, KORVparse::InputBlock& root)>;

  Domain(InputCallback inputCallback, ProgressCallbacks progress,
         DomainKinds kinds = registeredKinds());
  // Joins a running time-loop thread before it deletes what that thread uses.
  ~Domain() override;

  // The thread body for a host that runs the loop in the background; the host's join raises
  // the exception that ended the run, its first error even where the settings continue after
  // errors.
  void run() override;

  // Reads the input through the callback; an input that does not validate is an error naming
  // the input ("Your input file '<name>' has errors.") followed by the summary.
  void readInput(std::istream& in, const std::string& inputName, bool echoInput);
  // The physical constants of the run (its PHYSICAL_PROPERTIES, which it keeps to its end),
  // thread count and pacing, refusal of kinds this program cannot run, network communication,
  // the controllers (non-PID strategies from the factory), the sub-domains with the
  // controllers' monitors, couplings and their checks, what a continued run's regions take up of
  // their restarts, the network log and the coupling series files; the folder's earlier outputs
  // stay as they were until all of it succeeded (a folder that takes no files refused first).
  void startSimulation(const ControlStrategyFactory& strategyFactory = unsupportedStrategyFactory);
  // Advances every sub-domain from the common initial time to the common end time
  // (DomainTimeLoop.cpp), then finalises couplings and sub-domains.
  void runTimeLoop();
  // Ends the time loop at the start of its next global step; may be called from any thread.
  // SIGINT and SIGTERM do the same while the program holds a korv::InterruptionGuard.
  void requestStop() { stopRequest_ = true; }
  bool isStopRequested() const { return stopRequest_ || korv::isInterrupted(); }

  // The common initial time: that of the first sub-domain (0 without any); initial times more
  // than 1e-6 apart are an error.
  double getInitialTime() const;
  // The smallest end time of the sub-domains that have one (a warning when they differ by more
  // than 1e-7), written to every sub-domain; 0 or less is an error.
  void setFinalTime();

  // Services for the sub-domains and their outputs.
  void reportProgress(double time, double endTime) const;
  void finishProgress() const;
  // With a real-time factor: waits until the simulated time since the start is at most the
  // factor times the wall-clock time since the start.
  void applyRealTimeFactor(double time) const;
  // The first sub-domain of that name (exact comparison); none when there is none.
  SubDomain* findSubDomain(const std::string& name) const;
  // Whether every sub-domain but the region holds a restart of the time (SubDomain::holdsRestart):
  // which of its restarts a region that keeps two replaces (KORVcore/RestartPair.h).
  bool othersHoldRestart(const SubDomain& region, double time) const;
  // Whether a COUPLING block names the interface in HYDRAULICS, BEDLOAD or SUSPENSION (case
  // ignored).
  bool isCouplingInterface(const std::string& name) const;
  // The controlled series of that boundary: the first manipulated variable, over the
  // controllers in order, whose position names this region and boundary; none. A boundary
  // that gets one reads its values from it (getValue) and must not delete it.
  BoundaryControlledSerie* getManipulationSerie(const std::string& subDomainName,
                                                const std::string& boundaryName) const;
  // Takes a sub-domain that a region maker made; it is appended to the list.
  template <typename Kind>
  Kind& adoptSubDomain(std::unique_ptr<Kind> subDomain) {
    Kind& adopted = *subDomain;
    subDomains_.push_back(std::move(subDomain));
    return adopted;
  }

  const SubDomainList& getSubDomains() const { return subDomains_; }
  const std::vector<std::unique_ptr<Coupling>>& getCouplings() const { return couplings_; }
  const std::vector<std::unique_ptr<Controller>>& getControllers() const { return controllers_; }
  const std::vector<std::unique_ptr<ExternalCoupling>>& getExternalCouplings() const {
    return externalCouplings_;
  }
  NetworkCommunicator* getNetworkCommunicator() const { return communicator_.get(); }
  const ProgressCallbacks& getProgressCallbacks() const { return progress_; }
  KORVparse::IRdomain* getDomainBlock() const { return inputRoot_.dom_ptr; }
  KORVparse::IRproject* getProjectBlock() const { return inputRoot_.proj_ptr; }
  const KORVparse::KorvellaInputRoot& getInputRoot() const { return inputRoot_; }

  double getCurrentTime() const { return currentTime_; }
  // The simulated time and the wall clock (KORVtools::getClockSeconds) when the time loop
  // started; written by the loop's thread before its first progress report.
  double getSimulationStartTime() const { return simulatedStart_; }
  double getWallClockStart() const { return wallClockStart_; }
  double getEndTime() const { return endTime_; }
  int getMaxTimeLevel() const { return maxTimeLevel_; }
  double getTimeStepReduction() const { return timeStepReduction_; }

private:
  void initializeDomain();
  // The thread count of the PARALLEL block, 1 without one.
  int threadCount() const;
  void refuseUnavailableKinds() const;
  void initNetworkCommunication();
  // The time the run continues from: that of the first region continued from a restart; none
  // in a new run.
  std::optional<double> continuedFrom() const;
  void createControllers(const ControlStrategyFactory& strategyFactory);
  // Hands a new 1D or 2D sub-domain to every controller to attach its monitors.
  void attachControllerMonitors(SubDomain& subDomain, const std::string& keyword);
  // Every controller's state goes into the restarts of the region its first manipulated
  // variable lies in, and a continued run takes it up from there.
  void keepControllerStates();
  void createSubDomains();
  void createCouplings();
  // Removes the run's results file (-o), and what killed runs left beside it, when the model has
  // plane regions, which write it.
  void discardResultsFile() const;
  void checkCouplingInterfaces() const;
  void checkImplicitSubDomains() const;
  void checkCouplingDirections() const;

  // Parts of the time loop (DomainTimeLoop.cpp).
  void runCoupledSubDomains();
  // Exchange of the external couplings, and their external sides advanced while they are
  // behind the current time.
  void advanceExternalSides();
  void globalStep(double& lastProgressTime, double progressInterval);
  // Advances the participating sub-domains through the sub-steps of one pass.
  void subStepCycle(const std::vector<SubDomain*>& participating, int globalLevel,
                    double globalStepLength);
  bool noneHasOwnTimeStep() const;
  void reportBlockedSubDomains(const std::vector<SubDomain*>& pending, double globalStep) const;
  void finalizeRun(double clockStart);

  // Members in the order of destruction, last first: the sub-domains go before the
  // controllers, couplings and communicator they use, the input tree last of all.
  KORVparse::KorvellaInputRoot inputRoot_;
  DomainKinds kinds_;
  // While the run sets up, the output files wait to take their names (OutputsOnHold.h); dropped
  // after the sub-domains, whose files they are.
  std::unique_ptr<OutputsOnHold> outputsOnHold_;
  std::unique_ptr<NetworkCommunicator> communicator_;
  std::vector<std::unique_ptr<ExternalCoupling>> externalCouplings_;
  std::vector<std::unique_ptr<Coupling>> couplings_;
  // The block each coupling was made from, for messages ("COUPLING nr. 2 (sequential)").
  std::map<const Coupling*, std::string> couplingNames_;
  std::vector<std::unique_ptr<Controller>> controllers_;
  std::vector<std::unique_ptr<KeptState>> controllerStates_;  // the regions keep them
  SubDomainList subDomains_;
  double endTime_ = 0.0;
  int maxTimeLevel_ = 32;
  double timeStepReduction_ = 1.0;
  double realTimeFactor_ = 1.0;
  double wallClockStart_ = 0.0;
  bool realTimeEnabled_ = false;
  double simulatedStart_ = 0.0;
  double currentTime_ = 0.0;
  std::atomic<bool> stopRequest_{false};
  InputCallback inputCallback_;
  ProgressCallbacks progress_;
};

}  // namespace Korvella
