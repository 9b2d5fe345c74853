// SubDomain: the parent class of the sub-domains of a multi-domain run (the 1D river chain, the
// 2D plane, the subsurface model and the external sub-domain). It gives the Domain's time loop
// one set of operations for time, time step, time level, advancing and finishing, and the
// couplings two registries in which the sub-domain publishes its coupling interfaces under
// unique names.
//
// A kind derives from it, sets its name while it reads its region block, registers its
// interfaces while it builds its boundaries and sources, and implements the abstract
// operations. The registries, the list of attached couplings, the time level and the advance
// check are implemented here. Everything runs on the thread of the Domain's time loop.
#pragma once

#include "KORVcoupling/CouplingInterface.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Korvella {

class Coupling;
class Domain;
class GrainClass;
class SubDomain;

// The Domain's list of sub-domains, in the order they were made; the couplings find theirs in it.
using SubDomainList = std::vector<std::unique_ptr<SubDomain>>;

// The sub-domains already asked in one advance question. Couplings that make sub-domains wait
// for each other pass the question on to their partners; a sub-domain asked a second time in
// the same question answers yes, so a circle of such couplings ends with an answer.
using AskedSubDomains = std::set<const SubDomain*>;

class SubDomain {
public:
  // The kinds, as getSubDomainType answers.
  static constexpr int chainType = 0;
  static constexpr int planeType = 1;
  static constexpr int subsurfaceType = 2;
  static constexpr int externalType = 3;

  SubDomain(Domain* owner, int type);
  virtual ~SubDomain() = default;
  SubDomain(const SubDomain&) = delete;
  SubDomain& operator=(const SubDomain&) = delete;

  // After a step: every hydraulic, then every sediment interface, each in name order, takes
  // the values of the new time. Returns true.
  virtual bool updateCouplingInterfaces();
  // A new question: true when every attached coupling lets the sub-domain advance from time by
  // dt.
  bool canAdvance(double time, double dt);
  // The same inside a question that has asked others already: yes at once when this sub-domain
  // is among them; otherwise it joins them and asks each attached coupling in turn.
  virtual bool canAdvance(double time, double dt, AskedSubDomains& asked);
  virtual void setTimeLevel(int level) { timeLevel_ = level; }
  virtual int getTimeLevel() const { return timeLevel_; }
  virtual int getSubDomainType() const { return type_; }
  virtual bool isFlagged() const { return false; }
  virtual const std::string& getSubDomainName() const { return name_; }
  // Whether the sub-domain's step takes part in the Domain's time levels (false for the
  // subsurface and external kinds).
  virtual bool hasOwnTimeStep() const { return ownTimeStep_; }
  // Whether the region's restart files hold a whole state of the time, as a run continued from
  // them finds it (its restarts still being written settled first); also its start time, which
  // every region of the run holds: the state it continued from, or soon its first restart.
  // Kinds without restarts of their own (the external one: its program gives its time) hold
  // every time.
  virtual bool holdsRestart(double /*time*/) { return true; }

  // At the start of each global step, before the external coupling it belongs to lets a region
  // of the subsurface or external kind catch up with the Domain: the Domain's time. The region
  // keeps there what belongs to that time (the subsurface region its restart when due), whether
  // it advances in the step or stands at that time already.
  virtual void beginGlobalStep(double /*time*/) {}
  // Advances n steps with the time step last set; -1 runs to the end time, pacing the run
  // (Domain::applyRealTimeFactor) and reporting progress (Domain::reportProgress) itself.
  virtual void runSteps(int n) = 0;
  // Once before the loop, index = place in the Domain's list: sets the first stable step.
  virtual void computeFirstTimeStep(int index) = 0;
  // After the loop: final outputs; runSeconds is the wall-clock duration of the run.
  virtual void finalize(double runSeconds) = 0;
  virtual double getCurrentRunTime() const = 0;
  virtual void setCurrentRunTime(double time) = 0;
  // The current stable time step.
  virtual double getTimeStep() const = 0;
  // The step of the next runSteps(1).
  virtual void setTimeStep(double step) = 0;
  // The next time a step of the sub-domain must end on: its next output or its end; far away
  // for a sub-domain without such times. The Domain ends its global step there.
  virtual double getNextStop() const { return 1e300; }
  // The end of the sub-domain's own run; 1e32 when it has none.
  virtual double getEndTime() const = 0;
  virtual void setEndTime(double time) = 0;
  // The grain classes of the sub-domain's sediment parameters; none without sediment.
  virtual const std::vector<GrainClass>* getGrainClasses() const = 0;
  virtual bool isImplicit() const = 0;
  virtual double getMinWaterDepth() const = 0;
  // Sends the network outputs of the coming step: time is its end (current time + dt).
  virtual void sendNetworkOutputs(double time, double dt) = 0;
  virtual double getInitialTime() const = 0;
  // The time of the restart the region continues the run of; none in a new run (and for a
  // region that follows the others' time).
  virtual std::optional<double> getContinuedFrom() const { return std::nullopt; }
  // The Domain's time the sub-domain starts at: its own time, except for a region that catches
  // up with the Domain in its global steps and continues a restart of a later Domain time than
  // its own.
  virtual double getDomainStartTime() const { return getCurrentRunTime(); }
  // Whether the region takes the Domain's start from the other regions, not before its own time:
  // a region that catches up with the Domain and continues a restart that keeps no Domain time.
  virtual bool startsAtDomainTime() const { return false; }

  // Gives the interface the name and registers it; a name registered before is an error
  // (level 1) and the first interface keeps it.
  void registerCouplingInterfaceHydr(const std::string& name, CouplingInterfaceHydr* interface);
  void registerCouplingInterfaceSed(const std::string& name, CouplingInterfaceSed* interface);
  // The interface of that name; none when absent.
  CouplingInterfaceHydr* findCouplingInterfaceHydr(const std::string& name) const;
  CouplingInterfaceSed* findCouplingInterfaceSed(const std::string& name) const;
  const std::map<std::string, CouplingInterfaceHydr*>& getCouplingInterfacesHydr() const {
    return interfacesHydr_;
  }
  const std::map<std::string, CouplingInterfaceSed*>& getCouplingInterfacesSed() const {
    return interfacesSed_;
  }

  // What a continued run takes up of the coupled exchange, by interface name (KeptSeries.h): the
  // kept series of every interface that keeps some and of every kept state, or, until they
  // have taken them up, those read from the restart this run continues from.
  std::map<std::string, KeptSeries> keptCouplingSeries();
  // The series read from a restart (source: the file, as errors name it; lines: where in it
  // each one's section begins, for a text restart), which takeUpCouplingSeries hands to their
  // interfaces and states once the couplings have set them up (the Domain, before the first
  // step). A series that no interface or state of the region takes up is warned of, naming the
  // file (and the line): a hot start of a model without it, or a name changed in the file.
  void setContinuedCouplingSeries(std::map<std::string, KeptSeries> series, std::string source = {},
                                  std::map<std::string, int> lines = {}) {
    continuedSeries_ = std::move(series);
    continuedSource_ = std::move(source);
    continuedLines_ = std::move(lines);
  }
  void takeUpCouplingSeries();
  // What the restart this run continues from holds under the key, until the take-up; none when it
  // holds nothing there. (A writer whose file goes on by what its state counted reads it in the
  // set-up.)
  const KeptSeries* continuedState(const std::string& key) const {
    const auto found = continuedSeries_.find(key);
    return found == continuedSeries_.end() ? nullptr : &found->second;
  }
  // A state the region's restarts keep beside the interfaces' series, under its key (one of the
  // kinds of KeptSeries.h and a name); not owned. Released, it is kept as it last stood: a
  // coupling that ends before the region's last restart still has its state written there.
  void registerKeptState(const std::string& key, KeptState& state);
  void releaseKeptState(const std::string& key);

  // A coupling that may hold the sub-domain back attaches itself; not owned.
  void attachCoupling(Coupling* coupling) { couplings_.push_back(coupling); }
  const std::vector<Coupling*>& getCouplings() const { return couplings_; }

  Domain* getDomain() const { return owner_; }

protected:
  void setSubDomainName(const std::string& name) { name_ = name; }
  // The subsurface and external kinds take no part in the time levels.
  void clearOwnTimeStep() { ownTimeStep_ = false; }

private:
  std::vector<Coupling*> couplings_;
  std::map<std::string, CouplingInterfaceHydr*> interfacesHydr_;
  std::map<std::string, CouplingInterfaceSed*> interfacesSed_;
  std::map<std::string, KeptSeries> continuedSeries_;
  std::string continuedSource_;
  std::map<std::string, int> continuedLines_;
  std::map<std::string, KeptState*> keptStates_;
  std::map<std::string, KeptSeries> releasedStates_;
  int timeLevel_ = 1;
  Domain* owner_;
  std::string name_;
  int type_;
  bool ownTimeStep_ = true;
};

}  // namespace Korvella
