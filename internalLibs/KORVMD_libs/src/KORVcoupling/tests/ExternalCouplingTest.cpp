// The coupling of type "external" with doubles: how it finds its two regions, that it never
// holds its own region back and lets the external side run only while it is behind, its
// hydraulic exchange both ways, and the subsurface entity: the plane's depths go down and the
// pore pressures come up at every exchange, both models on one retention curve.
#include "CouplingTestSupport.h"
#include "DomainTestSupport.h"

#include "KORVcoupling/CouplingExternal.h"

#include "KORVcore/Settings.h"
#include "KORVparse/couplings/IRcoupling.h"
#include "KORVroot/RetentionCurve.h"
#include "ReporterTestSupport.h"

#include <gtest/gtest.h>

namespace Korvella {
namespace {

using test::json;
using test::Log;
using test::RegionDouble;

// Tests CouplingExternal with doubles that write the calls they get into one log, so that a
// comparison checks their order as well as their content. A test adds its regions first, then
// builds the coupling from a JSON block that names them, and after that asks canAdvance or calls
// exchangeData itself. Faults are read from the console, because the fixture lets a set-up go on
// after an error. The last test puts the real coupling into a Domain and checks the order in which
// the two regions step.
json externalBlock(const std::string& own, const std::string& external,
                   const std::string& quantity = "HYDRAULICS") {
  return {{"type", "external"},
          {"korvella_subdomain", own},
          {"external_subdomain", external},
          {quantity,
           {{"korvella_interface", own + "_in"}, {"external_interface", external + "_out"}}}};
}

// The subsurface's boundary fed with 2D depths, with its retention curve.
class DepthsDouble : public CouplingInterfaceHydr, public SubsurfaceDepthsBoundary {
public:
  explicit DepthsDouble(Log& log) : log_(log), curve_(-0.1, 2.0, 1.5) {}
  void updateInterface(SubDomain*) override {}
  int getNumSerieValues() const override { return 0; }
  void printCouplingSerie(const std::string&) override {}
  // The log takes the name of the region handed in. The subsurface test expects the plane here,
  // not the soil that owns the interface.
  void configureCoupling(bool, bool, int, SubDomain* own) override {
    log_.push_back("depths configured for " + own->getSubDomainName());
  }
  // The address of the member is given out, so a test can check by pointer that the plane works on
  // this very curve and not on a copy.
  const RetentionCurve* getRetentionCurve() const override { return &curve_; }
  void refreshDepthsFrom(SubDomain& plane) override {
    log_.push_back("depths from " + plane.getSubDomainName());
  }
  const SubsurfaceLattice& getLattice() const override { return lattice_; }
  LatticeField getWaterContents() const override { return {}; }
  const ElementColumns& getElementColumns() const override { return columns_; }

private:
  // A lattice of size zero in every direction: a loop over its cells ends at once, and the
  // interface can still return a reference.
  class NoLattice : public SubsurfaceLattice {
    double getSpacing() const override { return 1.0; }
    double getLowestElevation() const override { return 0.0; }
    std::size_t getXSize() const override { return 0; }
    std::size_t getYSize() const override { return 0; }
    std::size_t getZSize() const override { return 0; }
    bool isSolidOrBoundary(std::size_t, std::size_t, std::size_t) const override { return true; }
  };

  Log& log_;
  RetentionCurveVanGenuchten curve_;
  NoLattice lattice_;
  ElementColumns columns_;
};

// The plane's boundary taking pore pressures.
class PoresDouble : public CouplingInterfaceHydr, public PorePressureBoundary {
public:
  explicit PoresDouble(Log& log) : log_(log) {}
  void updateInterface(SubDomain*) override {}
  int getNumSerieValues() const override { return 0; }
  void printCouplingSerie(const std::string&) override {}
  // Stays silent, so the log after a set-up holds just the line of the depths side.
  void configureCoupling(bool, bool, int, SubDomain*) override {}
  void updatePorePressures(const SubsurfaceDepthsBoundary& subsurface) override {
    // Tells in the log whether the subsurface side handed over offers a curve. A null pointer
    // would shorten the line and fail the comparison.
    log_.push_back(std::string("pore pressures") +
                   (subsurface.getRetentionCurve() != nullptr ? " on its curve" : ""));
  }

private:
  Log& log_;
};

// Stands for a plane with or without sediment. Its answer to useRetentionCurve decides whether the
// coupling accepts it over a subsurface region or reports the lacking MORPHOLOGY block.
class PlaneDouble : public RegionDouble, public RetentionCurveUser {
public:
  PlaneDouble(const std::string& name, Log& log, bool withSediment)
      : RegionDouble(name, log, planeType), withSediment_(withSediment) {}
  bool useRetentionCurve(const RetentionCurve& curve) override {
    // The curve is kept by address, also when the answer is false, so it must outlive its use
    // here.
    curve_ = &curve;
    return withSediment_;
  }
  const RetentionCurve* curve_ = nullptr;

private:
  bool withSediment_;
};

// The members are destroyed in reverse order: the couplings go before the regions they point to,
// and the log that the doubles write to goes last.
class ExternalCouplings : public test::SettingsGuard {
protected:
  void SetUp() override {
    // A fault is then printed and the constructor returns, which errorsOf needs to read the text
    // from the error stream.
    getSettings().continueOnError = true;
    getSettings().verbosity = 1;
  }
  template <typename Region, typename... Args>
  Region& add(Args&&... args) {
    // The list holds pointers, so a reference returned earlier stays valid when further regions
    // are added.
    regions.push_back(std::make_unique<Region>(std::forward<Args>(args)...));
    return static_cast<Region&>(*regions.back());
  }
  CouplingExternal& make(const json& block) {
    // The coupling looks its regions up while it is constructed, so they have to be added before
    // this call.
    couplings.push_back(std::make_unique<CouplingExternal>(blocks.parse(block), regions));
    return *couplings.back();
  }
  std::string errorsOf(const json& block) {
    // A block with a fault still leaves its coupling in the list. The console's line wrapping is
    // undone, so the expected texts can be written in one piece.
    return test::unwrapped(test::consoleOf([&] { make(block); }).err);
  }

  Log log;
  SubDomainList regions;
  test::CouplingBlocks blocks;
  std::vector<std::unique_ptr<CouplingExternal>> couplings;
};

TEST_F(ExternalCouplings, NamesMatchInAnyCaseAndANameOfBothKeysIsTheExternalSide) {
  RegionDouble& river = add<RegionDouble>("river", log);
  RegionDouble& ext = add<RegionDouble>("ext", log, SubDomain::externalType);
  json block = externalBlock("river", "ext");
  // The region is called 'river'; the block asks for it in capitals and must still find it.
  block["korvella_subdomain"] = "RIVER";
  CouplingExternal& coupling = make(block);
  EXPECT_EQ(coupling.getOwnSubDomain(), &river);
  EXPECT_EQ(coupling.getExternalSubDomain(), &ext);
  // The coupling has entered itself in its own region without help from the test.
  EXPECT_EQ(river.getCouplings(), std::vector<Coupling*>{&coupling});
  EXPECT_TRUE(coupling.isTwoWay());  // whatever two_way_coupling says

  // With 'ext' under both keys the name is used up by the external side, and the korvella side is
  // reported as naming no region. The block is nr. 1 again because each parse here numbers its
  // single block afresh.
  const std::string errors = errorsOf(externalBlock("ext", "ext"));
  EXPECT_NE(errors.find("ERROR -> COUPLING block nr. 1 (external): An external coupling has no "
                        "'korvella_subdomain' defined: 'ext' names no region (the regions: "
                        "'river', 'ext')."),
            std::string::npos)
      << errors;
  json stalled = externalBlock("river", "ext");
  stalled["iter_exchange"] = 0;
  EXPECT_NE(errorsOf(stalled).find("iter_exchange = 0: the external side must advance by at "
                                   "least one step between two exchanges."),
            std::string::npos);
}

TEST_F(ExternalCouplings, OnlyTheExternalSideWaitsAndOnlyWhileItIsBehind) {
  RegionDouble& river = add<RegionDouble>("river", log);
  RegionDouble& ext = add<RegionDouble>("ext", log, SubDomain::externalType);
  CouplingExternal& coupling = make(externalBlock("river", "ext"));
  AskedSubDomains asked;
  ext.time = 5.0;
  ext.end = 100.0;
  // The own region may step although the external side stands at another time, 5 s.
  EXPECT_TRUE(coupling.canAdvance(&river, 0.0, 1.0, asked));
  // The external side stands at 5 s and is asked about 6 s, so it is behind and may run.
  EXPECT_TRUE(coupling.canAdvance(&ext, 6.0, 1.0, asked));
  EXPECT_FALSE(coupling.canAdvance(&ext, 5.0, 1.0, asked));  // already there: no message read
  // At 100 s it has reached its own end. It is still behind the 200 s asked for, but the end
  // counts first.
  ext.time = 100.0;
  EXPECT_FALSE(coupling.canAdvance(&ext, 200.0, 1.0, asked));  // at its end
}

TEST_F(ExternalCouplings, ValueOneGoesBothWaysAtEachSidesTime) {
  RegionDouble& river = add<RegionDouble>("river", log);
  RegionDouble& ext = add<RegionDouble>("ext", log, SubDomain::externalType);
  river.time = 4.0;
  ext.time = 5.0;
  // Each side offers a different value at a different time, so a swapped value or time stamp would
  // show in the log.
  ext.hydraulic("_out").offered[0] = 12.0;
  river.hydraulic("_in").offered[0] = 101.0;
  json block = externalBlock("river", "ext");
  block["print_series"] = "yes";
  CouplingExternal& coupling = make(block);
  EXPECT_EQ(log, (Log{"ext_out configure two-way printed 1 ext",
                      "river_in configure two-way printed 1 river"}));
  log.clear();
  coupling.exchangeData(-1);
  // The river receives the external 12 stamped with the external time 5; the external side
  // receives 101 stamped with the river's time 4.
  EXPECT_EQ(log, (Log{"river_in 1 5 12", "ext_out 1 4 101"}));
  log.clear();
  coupling.finalize();
  EXPECT_EQ(log, (Log{"ext_out print ext", "river_in print river"}));
}

TEST_F(ExternalCouplings, ASubsurfaceUnderAPlaneTakesItsDepthsAndGivesItsPorePressures) {
  PlaneDouble& plane = add<PlaneDouble>("plane", log, true);
  RegionDouble& soil = add<RegionDouble>("soil", log, SubDomain::subsurfaceType);
  DepthsDouble depths(log);
  PoresDouble pores(log);
  soil.registerCouplingInterfaceHydr("depths", &depths);
  plane.registerCouplingInterfaceHydr("pores", &pores);
  json block = externalBlock("plane", "soil", "SUBSURFACE");
  block["SUBSURFACE"] = {{"korvella_interface", "pores"}, {"external_interface", "depths"}};
  // The same pair is also given as HYDRAULICS. A second entity would add its own calls to the log
  // and break the comparisons below.
  block["HYDRAULICS"] = block["SUBSURFACE"];  // only the subsurface entity is made
  CouplingExternal& coupling = make(block);
  EXPECT_EQ(log, Log{"depths configured for plane"});
  EXPECT_EQ(plane.curve_, depths.getRetentionCurve());
  // The second round shows that the depths go down and the pressures come up again, not just at
  // the first exchange.
  for (int exchange = 0; exchange < 2; ++exchange) {
    log.clear();
    coupling.exchangeData(-1);
    EXPECT_EQ(log, (Log{"depths from plane", "pore pressures on its curve"}));
  }

  // This plane declines the curve, which is what turns the same block into an error.
  PlaneDouble& bare = add<PlaneDouble>("bare", log, false);
  bare.registerCouplingInterfaceHydr("pores", &pores);
  json bareBlock = block;
  bareBlock["korvella_subdomain"] = "bare";
  EXPECT_NE(errorsOf(bareBlock).find("The plane 'bare' lies over the subsurface region 'soil' but "
                                     "has no MORPHOLOGY block, which a plane over a subsurface "
                                     "region needs: its sediment parameters take the soil's "
                                     "retention curve. Please add a MORPHOLOGY block (its "
                                     "PARAMETER, BEDMATERIAL and INITIAL; APPARENT_COHESION as "
                                     "well where the plane moves its bed) to the KORVPLANE_2D "
                                     "region 'bare'."),
            std::string::npos);
  json missing = block;
  // No interface is registered under this name in the soil, so the subsurface entity lacks its
  // lower side.
  missing["SUBSURFACE"]["external_interface"] = "none";
  EXPECT_NE(errorsOf(missing).find("An 'external' coupling has no valid korvsub-interface "
                                   "defined."),
            std::string::npos);
}

// The Domain runs a subsurface region of steps of 0.25 s in portions of iter_exchange = 5 steps
// until it has reached the domain's time, before the chain of steps of 1 s takes each step, and
// once more after the last one, so that it reaches the end time too.
TEST_F(ExternalCouplings, TheDomainAdvancesTheExternalSideInPortionsUntilItCaughtUp) {
  test::Scenario scenario;
  scenario.subDomains["a"] = test::steppingSubDomain(1.0, 3.0);
  scenario.subDomains["a"].hydraulicInterfaces = {"a_in"};
  // The end time of 1e32 s keeps the soil from stopping at an end of its own; only catching up
  // holds it back.
  test::SubDomainSpec soil = test::steppingSubDomain(0.25, 1e32);
  soil.type = SubDomain::subsurfaceType;
  soil.hydraulicInterfaces = {"soil_out"};
  scenario.subDomains["soil"] = soil;
  DomainKinds kinds = scenario.kinds();
  // The Domain gets its external coupling from this maker, so the real class runs among the
  // doubles of the scenario.
  kinds.externalCoupling = [](KORVparse::IRcoupling& block, const SubDomainList& subDomains) {
    return std::make_unique<CouplingExternal>(block, subDomains);
  };
  json block = externalBlock("a", "soil");
  block["iter_exchange"] = 5;
  std::unique_ptr<Domain> domain;
  test::consoleOf([&] {
    domain = test::domainFromModel(
        test::runfileModel({{"KORVCHAIN_1D", {test::chainRegion("a")}},
                            {"KORVSUB", {test::subsurfaceRegion("soil")}},
                            {"COUPLINGS", {{"COUPLING", {block}}}}}),
        kinds);
    domain->startSimulation();
    domain->runTimeLoop();
  });
  // Global steps from 0, 1 and 2 s: the soil is not behind at 0 s, runs five steps to 1.25 s
  // at 1 s, five more to 2.5 s at 2 s and, the chain at the end time of 3 s, five more.
  Log steps;
  // Keeps the step events of the two regions and cuts them at the first space, which leaves the
  // region's name.
  for (const std::string& event : scenario.events)
    if (event.rfind("a step", 0) == 0 || event.rfind("soil step", 0) == 0)
      steps.push_back(event.substr(0, event.find(' ')));
  // Three steps of the chain and fifteen of the soil. The portions are not cut short on catching
  // up: the soil ends at 15 x 0.25 = 3.75 s, beyond the chain's 3 s.
  const Log expected = {"a",    "soil", "soil", "soil", "soil", "soil", "a",    "soil", "soil",
                        "soil", "soil", "soil", "a",    "soil", "soil", "soil", "soil", "soil"};
  EXPECT_EQ(steps, expected);
}

}  // namespace
}  // namespace Korvella
