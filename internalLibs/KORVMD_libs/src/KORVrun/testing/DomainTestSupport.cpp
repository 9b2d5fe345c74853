/*
 * Lets tests run a Domain without real solvers or a network. A test puts a JSON model together
 * from the region and coupling builders, and domainFromModel reads it through the model bridge,
 * with makers from Scenario::kinds that put doubles in place of the regions, couplings and
 * communicator. The doubles behave as their specs say and append a text to one shared events list
 * for the calls that matter, so a test can compare the order of calls. They hold that list by
 * reference and the makers hold the Scenario by pointer, so the Scenario must outlive the Domain.
 */
#include "DomainTestSupport.h"

#include "KORVrun/ModelBridge.h"

#include "TestFolder.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KorvException.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace Korvella::test {

namespace {

// Returns a borrowed pointer to the first match; the list keeps ownership. An unknown name gives
// null, which the coupling doubles store as it is.
SubDomain* named(const SubDomainList& subDomains, const std::string& name) {
  for (const auto& subDomain : subDomains)
    if (subDomain->getSubDomainName() == name) return subDomain.get();
  return nullptr;
}

// An interface that only has a name.
class InterfaceDouble : public CouplingInterfaceHydr, public CouplingInterfaceSed {
public:
  // The calls do nothing, and the sediment getter leaves the memory behind its pointers as the
  // caller had it.
  void updateInterface(SubDomain*) override {}
  int getNumSerieValues() const override { return 0; }
  void printCouplingSerie(const std::string&) override {}
  void configureCoupling(bool, bool, int, SubDomain*) override {}
  void getSedimentValues(double, double*, GrainMixture*) override {}
  void setSedimentValues(double, double, GrainMixture*) override {}
};

// A sub-domain double that also owns its interfaces.
class RegionDouble : public SubDomainDouble {
public:
  RegionDouble(Domain& owner, const std::string& name, const SubDomainSpec& spec,
               std::vector<std::string>& events)
      : SubDomainDouble(owner, name, spec, events) {
    // Each name gets an object of its own, so a name listed as both hydraulic and sediment
    // interface leads to two separate doubles.
    for (const std::string& interface : spec.hydraulicInterfaces)
      registerCouplingInterfaceHydr(interface, newInterface());
    for (const std::string& interface : spec.sedimentInterfaces)
      registerCouplingInterfaceSed(interface, newInterface());
  }

private:
  // The registered raw pointers stay valid while the vector grows, because it moves the unique_ptr
  // and not the interface behind it.
  InterfaceDouble* newInterface() {
    interfaces_.push_back(std::make_unique<InterfaceDouble>());
    return interfaces_.back().get();
  }

  std::vector<std::unique_ptr<InterfaceDouble>> interfaces_;
};

// Stands for the region computed by another program: its messages are simulated by counting calls,
// and its clock moves only through runSteps and setCurrentRunTime.
class ExternalSubDomainDouble : public ExternalSubDomain {
public:
  ExternalSubDomainDouble(Domain& owner, const std::string& name, const SubDomainSpec& spec,
                          std::vector<std::string>& events)
      : ExternalSubDomain(&owner), spec_(spec), events_(events), time_(spec.initialTime) {
    setSubDomainName(name);
  }

  bool receiveExternalData(double time) override {
    events_.push_back(getSubDomainName() + " receive");
    // The counter is compared before it is raised. With messagesUntilData = 2 the first two calls
    // compare 0 and 1 and give false, the third compares 2 and gives true; with 0 the first call
    // already succeeds.
    return received_++ >= spec_.messagesUntilData;
  }
  void runSteps(int n) override {
    // One event covers the whole batch, unlike SubDomainDouble, which writes one per step. With n
    // = 3 and a stable step of 0.5 the clock moves by 1.5.
    events_.push_back(getSubDomainName() + " external " + std::to_string(n));
    time_ += n * spec_.stableStep;
  }
  void computeFirstTimeStep(int) override {}
  void finalize(double) override { events_.push_back(getSubDomainName() + " finalize"); }
  double getCurrentRunTime() const override { return time_; }
  void setCurrentRunTime(double time) override { time_ = time; }
  double getTimeStep() const override { return spec_.stableStep; }
  // Ignored, so the step stays the stable step of the spec whatever a caller sets.
  void setTimeStep(double) override {}
  // Lies far beyond the run times of the region models built below, so this side does not shorten
  // a run when the smallest end time is taken.
  double getEndTime() const override { return 1e32; }
  void setEndTime(double) override {}
  const std::vector<GrainClass>* getGrainClasses() const override { return nullptr; }
  bool isImplicit() const override { return false; }
  double getMinWaterDepth() const override { return 0.0; }
  void sendNetworkOutputs(double, double) override {}
  double getInitialTime() const override { return 0.0; }

private:
  SubDomainSpec spec_;
  std::vector<std::string>& events_;
  double time_;
  int received_ = 0;
};

// Records exchanges with their time level and moves no data. An interface counts as used if its
// name is in the spec, whether or not a region registered it.
class EntityDouble : public CouplingEntity {
public:
  EntityDouble(const CouplingSpec& spec, std::vector<std::string>& events)
      : interfaces_(spec.interfaces), events_(events) {}
  void beginSeries() override {}
  void writeSeries() override {}
  void exchange(int level) override { events_.push_back("exchange " + std::to_string(level)); }
  bool usesInterface(const std::string& name) const override {
    return std::find(interfaces_.begin(), interfaces_.end(), name) != interfaces_.end();
  }
  void checkInterfaces() override {}

private:
  std::vector<std::string> interfaces_;
  std::vector<std::string>& events_;
};

// The parts both coupling doubles share.
template <typename Root>
class CouplingDoubleOf : public Root {
public:
  // The names are looked up at once, so the regions must already be in the list when a coupling is
  // made. The upstream side is attached first, then the downstream sides in the order of the spec;
  // a name that is not found is kept as null and not attached.
  CouplingDoubleOf(const CouplingSpec& spec, const SubDomainList& subDomains,
                   std::vector<std::string>& events)
      : spec_(spec), events_(events), upstream_(named(subDomains, spec.upstream)) {
    for (const std::string& name : spec.downstream) downstream_.push_back(named(subDomains, name));
    if (upstream_ != nullptr) upstream_->attachCoupling(this);
    for (SubDomain* subDomain : downstream_)
      if (subDomain != nullptr) subDomain->attachCoupling(this);
    // The base is a template parameter, so its members are found only through this->.
    this->twoWayCoupling_ = spec.twoWay;
    if (spec.withHydraulicEntity)
      this->hydraulicEntity_ = std::make_unique<EntityDouble>(spec, events);
  }

  // The coupling takes the highest level among its sides: upstream 1 with downstream 3 and 0 gives
  // 3. Without an upstream side the search starts at -1, below the levels that count from 0.
  void updateTimeLevel() override {
    int level = upstream_ != nullptr ? upstream_->getTimeLevel() : -1;
    for (SubDomain* subDomain : downstream_) level = std::max(level, subDomain->getTimeLevel());
    this->timeLevel_ = level;
  }
  bool canAdvance(SubDomain* asking, double time, double dt, AskedSubDomains&) override {
    // An empty mayAdvance means that the coupling never holds a sub-domain back; otherwise the
    // test's own function decides.
    return !spec_.mayAdvance || spec_.mayAdvance(*asking, time, dt);
  }
  bool isSequential() const override { return spec_.sequential; }
  SubDomain* getUpstreamSubDomain() const override { return upstream_; }
  std::vector<SubDomain*> getDownstreamSubDomains() const override { return downstream_; }
  void switchOffCheck() override {
    // The base call is kept so that the check really goes off; the event only makes it visible to
    // the test.
    Coupling::switchOffCheck();
    events_.push_back("check off " + spec_.upstream);
  }
  bool hasFailedSetUp() const override { return spec_.failedSetUp; }
  std::string getCreatedConnectionsFile() const override {
    return spec_.failedSetUp ? "lateral_connections_created.dat" : "";
  }

protected:
  CouplingSpec spec_;
  std::vector<std::string>& events_;
  SubDomain* upstream_;
  std::vector<SubDomain*> downstream_;
};

using CouplingDouble = CouplingDoubleOf<Coupling>;

// upstream: the own side; downstream[0]: the external side.
class ExternalCouplingDouble : public CouplingDoubleOf<ExternalCoupling> {
public:
  using CouplingDoubleOf<ExternalCoupling>::CouplingDoubleOf;

  // Replaces the maximum over the sides, so the time level stays as the base class has it.
  void updateTimeLevel() override {}
  bool canAdvance(SubDomain* asking, double time, double, AskedSubDomains&) override {
    // The own side may always go on. The external side may do so only towards a time strictly
    // after its clock: at 10 it is refused for 10 and allowed for 10.5.
    return asking != getExternalSubDomain() || time > asking->getCurrentRunTime();
  }
  // Throws std::out_of_range if the spec names no downstream side.
  SubDomain* getExternalSubDomain() const override { return downstream_.at(0); }
  int getIterExchange() const override { return spec_.iterExchange; }
};

// Opens no connection: names are numbered in the order they were connected, and connections and
// packets become events.
class RecordingCommunicator : public NetworkCommunicator {
public:
  explicit RecordingCommunicator(std::vector<std::string>& events) : events_(events) {}
  void openConnections(const std::vector<std::string>& names,
                       const std::vector<std::string>& addresses,
                       const std::vector<int>& ports) override {
    std::string connections = "connect";
    // The three lists run in parallel, so addresses and ports must be at least as long as names.
    for (std::size_t i = 0; i < names.size(); ++i)
      connections += " " + names[i] + "@" + addresses[i] + ":" + std::to_string(ports[i]);
    events_.push_back(connections);
    // Appending keeps the numbers given out earlier valid when connections are opened in a second
    // call.
    connected_.insert(connected_.end(), names.begin(), names.end());
  }
  // The position of the name among the connected ones.
  int getSocket(const std::string& name) override {
    // The socket is an index, not a system handle: after connecting a and b, b has socket 1.
    const auto found = std::find(connected_.begin(), connected_.end(), name);
    if (found != connected_.end()) return static_cast<int>(found - connected_.begin());
    getMessageReporter().report(
        1, "Network: no open connection could be found for korvExterb = '" + name + "'.");
    return -1;
  }
  void sendXmlData(int socket, DataPacket& packet) override {
    std::string sent = "send " + std::to_string(socket);
    for (const auto& [name, value] : packet.getAttributes()) sent += " " + name + "=" + value;
    events_.push_back(sent + " | " + packet.getText());
  }

private:
  std::vector<std::string>& events_;
  std::vector<std::string> connected_;
};

// The block must hold a region_name tag, since the result of the lookup is used without a test.
std::string regionNameOf(const KORVparse::InputBlock& block) {
  return block.getTagNamed("region_name", 0)->getRawValue();
}

}  // namespace

// Places the domain and the name at the two pointers that readModelSetup looks up. The domain
// needs no PARALLEL block, as the bridge writes one from the thread count.
json runfileModel(const json& domain, const std::string& name) {
  return json{{"SETUP", {{"simulation_name", name}, {"KORVMD", domain}}}};
}

// Builds a small 1D region and writes its geometry file into the test folder under the region's
// name, so two regions of one test need different names. The two V-shaped sections lie 0.1 apart
// in distance_coord, and the lowest point falls from 0 to -0.1 between them.
json chainRegion(const std::string& name) {
  const std::string geometry = korv::testing::testFolder() + "/" + name + ".krg";
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before a Domain opens it.
  std::ofstream(geometry) << "CROSS_SECTION {\n name = CS1\n distance_coord = 0.0\n"
                             " node_coords = ((0,2),(5,0),(10,2))\n}\n"
                             "CROSS_SECTION {\n name = CS2\n distance_coord = 0.1\n"
                             " node_coords = ((0,1.9),(5,-0.1),(10,1.9))\n}\n";
  const json sectionComputation = {
      {"type", "table"}, {"min_interval", 0.05}, {"max_interval", 0.2}};
  // json::array forces a list. Bare braces are read as an object whenever each of their elements
  // is a pair that starts with a string.
  const json boundaries = json::array({{{"type", "wall"}, {"string", "upstream"}},
                                       {{"type", "zero_gradient"}, {"string", "downstream"}}});
  return json{{"region_name", name},
              {"GEOMETRY", {{"file", geometry}, {"cross_section_order", {"CS1", "CS2"}}}},
              {"HYDRAULICS",
               {{"PARAMETER",
                 {{"minimum_water_depth", 0.001}, {"SECTION_COMPUTATION", sectionComputation}}},
                {"FRICTION", {{"default_friction", 30}}},
                {"BOUNDARY", boundaries},
                {"INITIAL", {{"type", "dry"}}}}},
              {"TIMESTEP", {{"CFL", 0.9}, {"total_run_time", 3600}}},
              {"OUTPUT", {{"output_time_step", 60}}}};
}

// Writes a flat unit square, split into two triangles along the diagonal from node 1 to node 3.
// The node string runs from node 2 to node 3, the edge at x = 1; the minus sign marks its last
// node. Its name outlet has to agree with the STRINGDEF and BOUNDARY entries below.
json planeRegion(const std::string& name) {
  const std::string mesh = korv::testing::testFolder() + "/" + name + ".2dm";
  std::ofstream(mesh) << "MESH2D\nND 1 0 0 0\nND 2 1 0 0\nND 3 1 1 0\nND 4 0 1 0\n"
                         "E3T 1 1 2 3 1\nE3T 2 1 3 4 1\nNS 2 -3 outlet\n";
  const json stringDef = {{"name", "outlet"}, {"upstream_direction", "left"}};
  const json friction = {{"type", "manning"}, {"default_friction", 0.03}, {"wall_friction", "off"}};
  const json outlet = {{"type", "zero_gradient"}, {"string_name", "outlet"}};
  return json{{"region_name", name},
              {"GEOMETRY", {{"type", "2dm"}, {"file", mesh}, {"STRINGDEF", {stringDef}}}},
              {"HYDRAULICS",
               {{"PARAMETER", json::object()},
                {"FRICTION", friction},
                {"BOUNDARY", {outlet}},
                {"INITIAL", {{"type", "dry"}}}}},
              {"TIMESTEP", {{"total_run_time", 3600}}},
              {"OUTPUT", {{"console_time_step", 60}}}};
}

json subsurfaceRegion(const std::string& name) {
  return json{
      {"region_name", name},
      {"GEOMETRY",
       {{"ref_coordinates", {0.0, 0.0, 0.0}},
        {"base_vector_i", {1.0, 0.0, 0.0}},
        {"base_vector_j", {0.0, 1.0, 0.0}},
        {"cell_size", 0.25},
        {"no_cells_i", 4},
        {"no_cells_j", 4},
        {"no_cells_k", 4},
        {"ZONE", json::array({{{"name", "all"}, {"type", "default"}}})}}},
      {"TIMESTEP", {{"time_step", 1.0}, {"total_run_time", 10.0}}},
      {"PARAMETER", json::object()},
      {"INITIAL", {{"type", "theta"}, {"value", 0.5}}},
      {"MATERIAL",
       {{"SOIL_DEF", json::array({{{"zone", "all"},
                                   {"kf", 1e-4},
                                   {"RETENTION_MODEL",
                                    {{"type", "van_genuchten"}, {"alpha", 3.6}, {"n", 1.56}}}}})}}},
      {"OUTPUT", {{"output_time_step", 10.0}, {"console_time_step", 1.0}}}};
}

// The region names are fixed, so the model around the block has to name its regions a, b, c or ext
// to match. A type that is not in the table throws std::out_of_range.
json couplingBlock(const std::string& type) {
  const std::map<std::string, json> regions = {
      {"sequential", {{"upstream_subdomain", "a"}, {"downstream_subdomain", "b"}}},
      {"junction",
       {{"upstream_subdomain1", "a"}, {"upstream_subdomain2", "b"}, {"downstream_subdomain", "c"}}},
      {"bifurcation",
       {{"upstream_subdomain", "a"},
        {"downstream_subdomain1", "b"},
        {"downstream_subdomain2", "c"},
        {"factor_bifurcation", 0.5}}},
      {"riemann", {{"upstream_subdomain", "a"}, {"downstream_subdomain", "b"}}},
      {"confluence_wse",
       {{"upstream_subdomain1", "a"}, {"upstream_subdomain2", "b"}, {"downstream_subdomain", "c"}}},
      {"external", {{"korvella_subdomain", "a"}, {"external_subdomain", "ext"}}}};
  json block = regions.at(type);
  block["type"] = type;
  block["HYDRAULICS"] = json::object();
  return block;
}

// Expects the 1D region to be called a and the 2D region b.
json lateralCouplingBlock() {
  return json{{"korvchain", "a"},
              {"korvplane", "b"},
              {"connections_automatic", "yes"},
              {"weir_from_dyke1D", "no"}};
}

// Returns a Domain that has read its input but is not started. The model is dumped to text and
// parsed again, so a test takes the same way through the bridge as a stored model. The Domain
// lives on the heap because its sub-domains keep its address.
std::unique_ptr<Domain> domainFromModel(const json& model, DomainKinds kinds, int threads,
                                        ProgressCallbacks progress) {
  // The thread count is captured by value, since the Domain can call the reader after this
  // function's parameters are gone.
  auto reader = [threads](std::istream& in, const std::string& name, KORVparse::InputBlock& root) {
    return readJsonInput(in, name, threads, root);
  };
  auto domain = std::make_unique<Domain>(reader, std::move(progress), std::move(kinds));
  std::istringstream in(model.dump());
  domain->readInput(in, "", false);
  return domain;
}

SubDomainSpec steppingSubDomain(double stableStep, double endTime) {
  SubDomainSpec spec;
  spec.stableStep = stableStep;
  spec.endTime = endTime;
  return spec;
}

// The names must be those of regions in the model, because the coupling double looks its sides up
// by name.
CouplingSpec couplingOf(const std::string& upstream, std::vector<std::string> downstream,
                        bool twoWay) {
  CouplingSpec spec;
  spec.upstream = upstream;
  spec.downstream = std::move(downstream);
  spec.twoWay = twoWay;
  return spec;
}

SubDomainDouble::SubDomainDouble(Domain& owner, const std::string& name, const SubDomainSpec& spec,
                                 std::vector<std::string>& events)
    : SubDomain(&owner, spec.type),
      spec_(spec),
      events_(events),
      time_(spec.initialTime),
      endTime_(spec.endTime) {
  setSubDomainName(name);
  // These two types are advanced without a time step of their own, so the mark is taken away here.
  if (spec.type == subsurfaceType || spec.type == externalType) clearOwnTimeStep();
}

// Makes the order of destruction visible; the events list must therefore still exist when the
// Domain goes.
SubDomainDouble::~SubDomainDouble() { events_.push_back(getSubDomainName() + " destroyed"); }

// The stops must be in ascending order, as the first one strictly after the clock is taken. With
// stops 2 and 5, a clock at 2 gives 5; past the last stop the base class answers.
double SubDomainDouble::getNextStop() const {
  for (double stop : spec_.stops)
    if (stop > time_) return stop;
  return SubDomain::getNextStop();
}

void SubDomainDouble::runSteps(int n) {
  // Fails before an event is written or the clock moves, so a failing region leaves no trace of
  // the attempted step.
  if (!spec_.failure.empty()) korv::fail(spec_.failure);
  // The value -1 asks for the whole run in one call. The sleep gives it a real duration, and the
  // clock then jumps to the end time.
  if (n == -1) {
    std::this_thread::sleep_for(std::chrono::milliseconds(spec_.runMilliseconds));
    events_.push_back(getSubDomainName() + " run -1");
    time_ = endTime_;
    return;
  }
  for (int i = 0; i < n; ++i) {
    events_.push_back(getSubDomainName() + " step " + KORVtools::toString(step_));
    steps.push_back(step_);
    // Must be read before the clock moves, otherwise a stop reached by this step would already be
    // replaced by the next one.
    const double stop = getNextStop();
    time_ += step_;
    // Closes a small gap left before the stop. With a stop at 10, a clock at 9.9999 and
    // settlesOnStop = 0.001, the clock is set to 10; a step that overshoots is left alone.
    if (stop > time_ && stop - time_ <= spec_.settlesOnStop) time_ = stop;
    // A step length set from outside holds for one step only, then the stable step returns.
    step_ = spec_.stableStep;
  }
}

void SubDomainDouble::computeFirstTimeStep(int) {
  step_ = spec_.stableStep;
  events_.push_back(getSubDomainName() + " first");
}

void SubDomainDouble::finalize(double) { events_.push_back(getSubDomainName() + " finalize"); }

DomainKinds Scenario::kinds() {
  DomainKinds kinds;
  for (const char* keyword : {"KORVCHAIN_1D", "KORVPLANE_2D", "KORVSUB"})
    kinds.regions[keyword] = [this](Domain& domain, KORVparse::InputBlock& block) {
      // A region without an entry in subDomains gets a default spec, which operator[] inserts
      // under its name.
      const std::string name = regionNameOf(block);
      domain.adoptSubDomain(std::make_unique<RegionDouble>(domain, name, subDomains[name], events));
    };
  kinds.regions["KORV_EXTERN"] = [this](Domain& domain, KORVparse::InputBlock& block) {
    const std::string name = regionNameOf(block);
    domain.adoptSubDomain(
        std::make_unique<ExternalSubDomainDouble>(domain, name, subDomains[name], events));
  };
  // Specs are handed out in the order the makers are called, whatever the coupling's type or
  // names, so couplings must be listed in that order. Ordinary, lateral and external couplings
  // share the one counter, and a block more than there are specs makes at() throw.
  auto nextSpec = [this]() -> const CouplingSpec& { return couplings.at(nextCoupling++); };
  for (const char* type : {"sequential", "junction", "bifurcation", "riemann", "confluence_wse"})
    kinds.couplings[type] = [this, nextSpec](KORVparse::IRcoupling&, const SubDomainList& list) {
      return std::make_unique<CouplingDouble>(nextSpec(), list, events);
    };
  kinds.lateralCoupling = [this, nextSpec](KORVparse::IRcouplingLateral&,
                                           const SubDomainList& list) {
    return std::make_unique<CouplingDouble>(nextSpec(), list, events);
  };
  kinds.externalCoupling = [this, nextSpec](KORVparse::IRcoupling&, const SubDomainList& list) {
    return std::make_unique<ExternalCouplingDouble>(nextSpec(), list, events);
  };
  kinds.communicator = [this](const NetworkSettings& settings) {
    // Keeps the settings of each communicator made, so a test can check how many there were and
    // what they were given.
    communicators.push_back(settings);
    return std::make_unique<RecordingCommunicator>(events);
  };
  return kinds;
}

}  // namespace Korvella::test
