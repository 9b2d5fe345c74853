// The parts of the sub-domain parent class and the coupling root that the kinds inherit: the
// interface registries, the advance check over the attached couplings, the exchange and the
// end of a coupling's entities.
#include "FailureReport.h"
#include "KORVcoupling/KORVcoupling.h"

#include "KORVcore/Settings.h"
#include "ReporterTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Korvella {
namespace {

std::vector<std::string> calls;

// Overrides return constants or do nothing, so the registries, the attached couplings and the time
// level that the tests see come from SubDomain itself.
class Region : public SubDomain {
public:
  Region() : SubDomain(nullptr, chainType) {}
  void runSteps(int) override {}
  void computeFirstTimeStep(int) override {}
  void finalize(double) override {}
  double getCurrentRunTime() const override { return 0.0; }
  void setCurrentRunTime(double) override {}
  double getTimeStep() const override { return 0.0; }
  void setTimeStep(double) override {}
  double getEndTime() const override { return 1e32; }
  void setEndTime(double) override {}
  const std::vector<GrainClass>* getGrainClasses() const override { return nullptr; }
  bool isImplicit() const override { return false; }
  double getMinWaterDepth() const override { return 0.01; }
  void sendNetworkOutputs(double, double) override {}
  double getInitialTime() const override { return 0.0; }
};

// Serves as either interface kind. The one updateInterface logs the same text for both, so only
// the label tells which registration was updated.
class Boundary : public CouplingInterfaceHydr, public CouplingInterfaceSed {
public:
  explicit Boundary(std::string label) : label_(std::move(label)) {}
  void updateInterface(SubDomain*) override { calls.push_back("update " + label_); }
  int getNumSerieValues() const override { return 0; }
  void printCouplingSerie(const std::string&) override {}
  void configureCoupling(bool, bool, int, SubDomain*) override {}
  void getSedimentValues(double, double*, GrainMixture*) override {}
  void setSedimentValues(double, double, GrainMixture*) override {}

private:
  std::string label_;
};

class Entity : public CouplingEntity {
public:
  explicit Entity(std::string label) : label_(std::move(label)) {}
  // Logging the destruction lets a test see when the owning coupling releases the entity, not just
  // that it does.
  ~Entity() override { calls.push_back("delete " + label_); }
  void beginSeries() override { calls.push_back("begin series " + label_); }
  void writeSeries() override { calls.push_back("series " + label_); }
  void exchange(int level) override {
    calls.push_back("exchange " + label_ + " " + std::to_string(level));
  }
  bool usesInterface(const std::string&) const override { return false; }
  void checkInterfaces() override {}

private:
  std::string label_;
};

// Gives a fixed answer and asks no further region, so its count shows only what the region itself
// asked.
class Link : public Coupling {
public:
  Link(bool answer, bool withBedload) : answer_(answer) {
    hydraulicEntity_ = std::make_unique<Entity>("hydraulics");
    // The flag fills the suspended load slot; without it the coupling holds the hydraulic entity
    // alone.
    if (withBedload) suspendedLoadEntity_ = std::make_unique<Entity>("suspension");
  }
  void updateTimeLevel() override {}
  bool canAdvance(SubDomain*, double, double, AskedSubDomains&) override {
    ++asked;
    return answer_;
  }
  int asked = 0;

private:
  bool answer_;
};

class CouplingParts : public test::SettingsGuard {
protected:
  // Links that go out of scope at the end of a test still log the deletion of their entities, so
  // each test must start from an empty list.
  void SetUp() override { calls.clear(); }
};

TEST_F(CouplingParts, InterfacesAreRegisteredByUniqueNameAndUpdatedInNameOrder) {
  // The duplicate name below must be reported and then return, so that the checks after it still
  // run.
  getSettings().continueOnError = true;
  Region region;
  Boundary b("b"), a("a"), again("again"), sediment("sediment");
  region.registerCouplingInterfaceHydr("B", &b);
  region.registerCouplingInterfaceHydr("A", &a);
  region.registerCouplingInterfaceSed("A", &sediment);  // the registries are separate
  const std::string err = test::unwrapped(
      test::consoleOf([&] { region.registerCouplingInterfaceHydr("A", &again); }).err);
  EXPECT_NE(err.find("ERROR -> The coupling interface name 'A' is not unique!"), std::string::npos);
  // The first registration stays: the refused duplicate does not replace it.
  EXPECT_EQ(region.findCouplingInterfaceHydr("A"), &a);
  EXPECT_EQ(a.CouplingInterfaceHydr::getInterfaceName(), "A");
  EXPECT_EQ(region.findCouplingInterfaceSed("A"), &sediment);
  EXPECT_EQ(region.findCouplingInterfaceHydr("C"), nullptr);
  EXPECT_TRUE(region.updateCouplingInterfaces());
  // B was registered before A, yet a is updated first; the sediment interface follows both
  // hydraulic ones, although its name A sorts before B.
  EXPECT_EQ(calls, (std::vector<std::string>{"update a", "update b", "update sediment"}));
}

TEST_F(CouplingParts, AdvanceAsksEveryCouplingOnceAQuestionReachesTheRegion) {
  Region region;
  EXPECT_TRUE(region.canAdvance(0.0, 1.0));  // no coupling
  Link yes(true, false), no(false, false);
  // The agreeing link comes first, so a refusal can only come from going on to the second: one no
  // outweighs the yes.
  region.attachCoupling(&yes);
  region.attachCoupling(&no);
  EXPECT_FALSE(region.canAdvance(0.0, 1.0));
  EXPECT_EQ(no.asked, 1);
  // Asked again within the same question (a circle of couplings): yes, nobody asked.
  AskedSubDomains asked{&region};
  // The region is already in the asked set, so it answers yes although one of its links refuses,
  // and both counts stay at 1. This is what ends a circle of couplings.
  EXPECT_TRUE(region.canAdvance(0.0, 1.0, asked));
  EXPECT_EQ(no.asked, 1);
  EXPECT_EQ(yes.asked, 1);
  region.setTimeLevel(8);
  EXPECT_EQ(region.getTimeLevel(), 8);
  EXPECT_TRUE(region.hasOwnTimeStep());
}

TEST_F(CouplingParts, EntitiesExchangeInTheirOrderAndEndWithTheirSeries) {
  Link link(true, true);
  link.exchangeData(2);
  link.finalize();
  // The link is still alive here, so the deletions come from finalize, which finishes each entity,
  // series first, before turning to the next.
  EXPECT_EQ(calls, (std::vector<std::string>{"exchange hydraulics 2", "exchange suspension 2",
                                             "series hydraulics", "delete hydraulics",
                                             "series suspension", "delete suspension"}));
  EXPECT_EQ(link.getHydraulicEntity(), nullptr);
  EXPECT_TRUE(korv::testing::failsWith([&] { link.switchOffCheck(); }, "twoWayCoupling_"));
}

}  // namespace
}  // namespace Korvella
