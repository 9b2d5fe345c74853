// Test support of the Domain: runfile models written as JSON, Domains built from them through
// the model-file bridge, and doubles of sub-domains, couplings and the network communicator
// that record what the Domain asks of them (tests and benchmarks only; korv_run_testing).
//
//   Scenario scenario;                                  // what the doubles are and record
//   scenario.subDomains["A"].stableStep = 0.1;
//   DomainKinds kinds = scenario.kinds();               // makers of the doubles
//   auto domain = domainFromModel(runfileModel({{"KORVCHAIN_1D", {chainRegion("A")}}}), kinds);
//   domain->startSimulation();
//   domain->runTimeLoop();
//   EXPECT_EQ(scenario.events, ...);
//
// Region makers of the scenario make a SubDomainDouble (an ExternalSubDomainDouble for
// KORV_EXTERN) named by the block's region_name; coupling makers take the next entry of
// scenario.couplings, in the order of the blocks.
#pragma once

#include "KORVrun/Domain.h"

#include "KORVcoupling/ExternalSubDomain.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Korvella::test {

using nlohmann::json;

// {"SETUP": {"simulation_name": name, "KORVMD": domain}}.
json runfileModel(const json& domain, const std::string& name = "test_run");
// A KORVCHAIN_1D region that validates: a chain of two cross sections of a KRG file written
// into the test's folder (name + ".krg"), a wall upstream, a zero gradient downstream, a dry
// start, 3600 s.
json chainRegion(const std::string& name);
// A KORVPLANE_2D region that validates: a mesh of two triangles written into the test's folder
// (name + ".2dm") with the nodestring "outlet", a zero gradient on it, Manning friction, a dry
// start, 3600 s.
json planeRegion(const std::string& name);
// A KORVSUB region that validates: a 4 x 4 x 4 lattice with one default zone and one van
// Genuchten soil in it, a theta start, 10 s of 1 s steps, no file.
json subsurfaceRegion(const std::string& name);
// A COUPLING block of that type that validates: the regions its type names (a, b, c; the
// external one "ext") and an empty HYDRAULICS block.
json couplingBlock(const std::string& type);
// A COUPLING_LATERAL block that validates: regions a and b, connections generated
// automatically.
json lateralCouplingBlock();

// A Domain that has read the model through the bridge (readInput) with the thread count.
std::unique_ptr<Domain> domainFromModel(const json& model, DomainKinds kinds, int threads = 1,
                                        ProgressCallbacks progress = {});

// How a sub-domain double behaves.
struct SubDomainSpec {
  int type = SubDomain::chainType;
  double stableStep = 0.1;  // getTimeStep after every step
  double initialTime = 0.0;
  double endTime = 1.0;  // 1e32: no end of its own
  bool implicit = false;
  std::vector<std::string> hydraulicInterfaces;  // registered at construction
  std::vector<std::string> sedimentInterfaces;
  int messagesUntilData = 0;  // external kind: calls of receiveExternalData before data came
  int runMilliseconds = 0;    // runSteps(-1) takes this long
  std::string failure;        // runSteps fails with it when not empty
  std::vector<double> stops;  // the times its steps must end on (outputs), ascending
  double settlesOnStop = 0.0;  // a step that ends so close before a stop ends on it
};

// How a coupling double behaves. Its sub-domains are looked up by name in the Domain's list.
struct CouplingSpec {
  std::string upstream;
  std::vector<std::string> downstream;
  bool twoWay = false;
  bool sequential = true;
  bool withHydraulicEntity = true;
  std::vector<std::string> interfaces;  // the names its entities use
  bool failedSetUp = false;  // lateral couplings: it searched its connections and stops the run
  // Whether the asking sub-domain may advance (time, dt); empty: always.
  std::function<bool(const SubDomain& asking, double time, double dt)> mayAdvance;
  int iterExchange = 1;  // external couplings
};

// A sub-domain of the chain kind with that stable step and end time.
SubDomainSpec steppingSubDomain(double stableStep, double endTime);
// A coupling from upstream to the downstream sub-domains.
CouplingSpec couplingOf(const std::string& upstream, std::vector<std::string> downstream,
                        bool twoWay = false);

struct Scenario {
  std::map<std::string, SubDomainSpec> subDomains;  // by region name; absent: the defaults
  std::vector<CouplingSpec> couplings;              // one per COUPLING(_LATERAL) block made
  // What happened, in order: "A first" (computeFirstTimeStep), "A step 0.1" (runSteps(1) with
  // its step), "A run -1", "A finalize", "A destroyed"; for external sub-domains "E receive"
  // and "E external <n>"; "exchange <level>" (each coupling's hydraulic entity), "check off
  // <upstream>" (switchOffCheck); "connect <name>@<address>:<port> ..." (the communicator);
  // "send <socket> <attribute>=<value> ... | <text>" (a packet sent; the socket of a name is
  // its position among the connected names).
  std::vector<std::string> events;
  std::vector<NetworkSettings> communicators;  // settings of every communicator made
  std::size_t nextCoupling = 0;

  DomainKinds kinds();
};

class SubDomainDouble : public SubDomain {
public:
  SubDomainDouble(Domain& owner, const std::string& name, const SubDomainSpec& spec,
                  std::vector<std::string>& events);
  ~SubDomainDouble() override;

  void runSteps(int n) override;
  void computeFirstTimeStep(int index) override;
  void finalize(double runSeconds) override;
  double getCurrentRunTime() const override { return time_; }
  void setCurrentRunTime(double time) override { time_ = time; }
  double getTimeStep() const override { return step_; }
  void setTimeStep(double step) override { step_ = step; }
  double getEndTime() const override { return endTime_; }
  void setEndTime(double time) override { endTime_ = time; }
  double getNextStop() const override;
  const std::vector<GrainClass>* getGrainClasses() const override { return nullptr; }
  bool isImplicit() const override { return spec_.implicit; }
  double getMinWaterDepth() const override { return 0.01; }
  void sendNetworkOutputs(double time, double dt) override {}
  double getInitialTime() const override { return spec_.initialTime; }

  // The steps taken, in order.
  std::vector<double> steps;

private:
  SubDomainSpec spec_;
  std::vector<std::string>& events_;
  double time_;
  double step_ = 0.0;
  double endTime_;
};

}  // namespace Korvella::test
