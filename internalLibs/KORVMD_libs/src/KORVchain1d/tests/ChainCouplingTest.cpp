// The coupling interfaces of a river chain, in-process: a river set up from its block with a
// "coupling_" boundary or source, driven pass by pass while the test plays the partner
// (configureCoupling, setCouplingValue1/2, getCouplingValue1 at the river's time).
#include "ChainRunSupport.h"
#include "ReporterTestSupport.h"

#include "KORVcore/Settings.h"
#include "KORVcoupling/Coupling.h"
#include "KORVparse/couplings/IRcoupling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace KorvChain {
namespace {

using test::json;
using test::RiverSpec;

// 10 cells of 10 m, 10 m wide on a slope of 1 per mille, 1 m deep and starting to flow.
RiverSpec slopingRiver(const std::string& folder) {
  RiverSpec river;
  river.cells = 10;
  river.dx = 10.0;
  river.width = 10.0;
  river.friction = 30.0;
  river.runTime = 1000.0;
  // The bed is set before the initial state because the lambda below calls river.bed. Bed and
  // water surface fall together by 1 mm per metre. The last element, with its centre at x = 95,
  // gets its bed at 0.905 and its level at 1.905.
  river.bed = [](double x) { return 1.0 - 0.001 * x; };
  river.initial = river.restingState(folder, [&river](double x) { return river.bed(x) + 1.0; });
  return river;
}

// The levels in these two sets of tags lie between the bed (0.905) and the starting water level
// (1.905) of the last element. The water stands 0.405 m above the weir level of 1.5, so there is
// something to discharge from the first pass on.
const json weirTags = {{"weir_level", 1.5}, {"width", 10.0}, {"weir_my", 0.65}};
const json gateTags = {{"gate_level", 1.5}, {"gate_bottom_level", 0.95}, {"width", 2.0}};

// Holds one running domain at a time. A test calls start(), then configureCoupling() on its
// interfaces, and then alternates between setting received values, pass() and reading offered
// values. Assigning a new domain destroys the old one, so a reference from chain() or interface()
// must be fetched again after each start().
class ChainCoupling : public Korvella::test::SettingsGuard {
protected:
  void SetUp() override {
    folder = korv::testing::testFolder();
    Korvella::getSettings().workingDirectory = folder + "/";  // the sink files
  }

  // Builds and starts a domain with a single region and returns what was printed, so that a test
  // can search it for errors. The time step computed at the end is the one the first pass() runs
  // with. A refused set-up can leave no subdomain, which is why the list is checked before chain()
  // is used. Tests with two regions, or with a region edited by hand, build the domain themselves.
  Korvella::test::Console start(const RiverSpec& river) {
    return Korvella::test::consoleOf([&] {
      domain = Korvella::test::domainFromModel(
          Korvella::test::runfileModel({{"KORVCHAIN_1D", {river.region(folder)}}}),
          test::chainKinds());
      domain->startSimulation();
      // The partner is the test: the first step without the check for couplings.
      if (!domain->getSubDomains().empty()) chain().getTimeStepControl().computeTimeStep();
    });
  }
  // Needs a domain with at least one subdomain. The cast to a reference throws std::bad_cast if
  // the first one is of another kind.
  KORVchain_1d& chain() {
    return dynamic_cast<KORVchain_1d&>(*domain->getSubDomains().front());
  }
  Korvella::CouplingInterfaceHydr& interface(const std::string& name) {
    Korvella::CouplingInterfaceHydr* found = chain().findCouplingInterfaceHydr(name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }
  // One pass of the river and the update of its interfaces, as the Domain's time loop does.
  void pass() {
    // The river steps first and the interfaces record afterwards. A value to be received therefore
    // has to be set before the pass, and an offered one is read at the run time reached after it.
    // The console output of the step is swallowed here.
    Korvella::test::consoleOf([&] {
      chain().runSteps(1);
      chain().updateCouplingInterfaces();
    });
  }
  // The flux the last pass left on the edge, positive in the downstream direction: inflow at edge
  // 0 and outflow at the last edge both count as positive.
  double massFlux(std::size_t edge) {
    return chain().getGrid().getEdge(edge).tmpVar_.massFlux_;
  }
  // Edges enclose the elements, so there is one more of them than elements: 10 elements have the
  // edges 0 to 10, and the number of elements is the index of the downstream end.
  std::size_t lastEdge() { return chain().getGrid().getNumElements(); }
  double volume() { return test::volumeOf(chain().getGrid()); }

  std::string folder;
  std::unique_ptr<Korvella::Domain> domain;
};

struct OutflowCase {
  std::string type;
  json tags;
};
// The outflow types the next tests run through, each with the tags it needs beside name, type and
// string. The zero gradient has none, but still carries an empty object because update() in
// riverWithOutflow() merges objects and does not accept null.
const OutflowCase outflows[] = {
    {"coupling_hqrelation", {{"slope", 1.0}}},
    {"coupling_gate", gateTags},
    {"coupling_weir", weirTags},
    {"coupling_zero_gradient", json::object()},
};

RiverSpec riverWithOutflow(const std::string& folder, const OutflowCase& c) {
  RiverSpec river = slopingRiver(folder);
  river.downstream = {{"name", "out"}, {"type", c.type}, {"string", "downstream"}};
  river.downstream.update(c.tags);
  return river;
}

TEST_F(ChainCoupling, ConfiguringAnOutflowMakesTheReceivedLevelOnlyInTwoWayCouplings) {
  for (const OutflowCase& c : outflows) {
    for (const bool twoWay : {false, true}) {
      // Every combination starts a fresh river, since configureCoupling() changes the interface
      // and can add a series to the chain, which would spoil the counts of the next case.
      start(riverWithOutflow(folder, c));
      Korvella::CouplingInterfaceHydr& out = interface("out");
      EXPECT_EQ(out.getInterfaceName(), "out");
      EXPECT_TRUE(out.isAtDownstreamEnd());
      // The series are counted just before configuring, so that only the received level is
      // measured, whatever series the chain already holds. One-way, the outflow takes nothing from
      // its partner and the count stays the same.
      const std::size_t before = chain().getSeries().size();
      out.configureCoupling(twoWay, false, 1, &chain());
      EXPECT_EQ(chain().getSeries().size(), before + (twoWay ? 1u : 0u)) << c.type;
      EXPECT_EQ(out.getNumSerieValues(), 0) << c.type;
      EXPECT_EQ(out.getCouplingValue1(0.0), 0.0) << c.type;  // nothing offered yet
      EXPECT_EQ(out.getCouplingValue2(0.0), 0.0);
    }
  }
}

TEST_F(ChainCoupling, AnOutflowOffersItsDischargeAveragedInTwoWayCouplings) {
  const int averageSteps = 2;
  for (const OutflowCase& c : outflows) {
    for (const bool twoWay : {false, true}) {
      start(riverWithOutflow(folder, c));
      Korvella::CouplingInterfaceHydr& out = interface("out");
      out.configureCoupling(twoWay, false, averageSteps, &chain());
      // Mirrors the rows the interface should hold, oldest first. It stores the averaged values
      // and not the raw discharges, so each later mean builds on earlier means.
      std::vector<double> offered;
      for (int k = 0; k < 6; ++k) {
        pass();
        const double discharge = massFlux(lastEdge());
        const double t = chain().getCurrentRunTime();
        // The first update also records the discharge at the start (lookups go forward in
        // time).
        if (offered.empty()) {
          offered.push_back(discharge);
          EXPECT_EQ(out.getCouplingValue1(0.0), discharge) << c.type;
        }
        double expected = discharge;
        // The zero gradient averages once it holds more than three rows.
        const bool averaging =
            twoWay && (c.type != "coupling_zero_gradient" || offered.size() > 3);
        // With two averaging steps the new discharge is averaged with up to two of the latest
        // rows. In the first pass there is only the start row, which equals the discharge d0, so
        // the mean is (d0 + d0) / 2 = d0. The second pass gives (d1 + d0 + d0) / 3. For the zero
        // gradient the list holds 1, 2 and 3 rows in the first three passes, so its averaging
        // begins with the fourth.
        if (averaging) {
          std::size_t taken = 0;
          for (auto it = offered.rbegin(); it != offered.rend() && taken < averageSteps;
               ++it, ++taken)
            expected += *it;
          expected /= static_cast<double>(taken + 1);
        }
        // A negative mean is offered as zero: the partner is never asked to give water back
        // through an outflow.
        offered.push_back(std::max(expected, 0.0));
        EXPECT_NEAR(out.getCouplingValue1(t), offered.back(), 1e-12 * discharge)
            << c.type << " two-way " << twoWay << " pass " << k;
      }
      EXPECT_GT(massFlux(lastEdge()), 0.0) << c.type;
      // One row for the start and one for each of the six passes.
      EXPECT_EQ(out.getNumSerieValues(), 7) << c.type;
    }
  }
}

TEST_F(ChainCoupling, AReceivedLevelAboveTheOutflowStopsItAndOneBelowChangesNothing) {
  const double z = 1.905;  // the start level of the last element
  for (const OutflowCase& c : outflows) {
    // The one-way run serves as the reference. The two-way run repeats the same six passes and has
    // to give the same discharge in each of them, both before and after a harmless level arrives.
    std::vector<double> oneWay;
    start(riverWithOutflow(folder, c));
    interface("out").configureCoupling(false, false, 1, &chain());
    for (int k = 0; k < 6; ++k) {
      pass();
      oneWay.push_back(massFlux(lastEdge()));
    }
    start(riverWithOutflow(folder, c));
    Korvella::CouplingInterfaceHydr& out = interface("out");
    out.configureCoupling(true, false, 1, &chain());
    for (int k = 0; k < 6; ++k) {
      // Until the first level arrives, the start row (-1, -1e32) leaves the outflow free.
      if (k == 3) out.setCouplingValue1(chain().getCurrentRunTime(), z - 1.0);
      pass();
      EXPECT_NEAR(massFlux(lastEdge()), oneWay[k], 1e-12) << c.type << " pass " << k;
    }
    EXPECT_GT(oneWay.back(), 0.0) << c.type;
    // Two metres above the start level, at 3.905, the received level is far higher than the water
    // in the river. The flux must then be exactly zero, not merely small, and the flow must not
    // turn round into the river.
    out.setCouplingValue1(chain().getCurrentRunTime(), z + 2.0);
    pass();
    EXPECT_EQ(massFlux(lastEdge()), 0.0) << c.type;
  }
}

TEST_F(ChainCoupling, ACoupledHydrographTakesTheStepMeanOneWayAndTheInterpolatedValueTwoWay) {
  for (const bool twoWay : {false, true}) {
    RiverSpec river = slopingRiver(folder);
    river.upstream = {
        {"name", "in"}, {"type", "coupling_hydrograph"}, {"string", "upstream"}, {"slope", 1.0}};
    start(river);
    Korvella::CouplingInterfaceHydr& in = interface("in");
    // Unlike the outflows above, a hydrograph needs its received discharge in both directions, so
    // one series is added either way.
    const std::size_t before = chain().getSeries().size();
    in.configureCoupling(twoWay, false, 1, &chain());
    EXPECT_EQ(chain().getSeries().size(), before + 1);
    // Each received row stands for the time up to it (one-way) or is a point of a line.
    in.setCouplingValue1(0.0, 2.0);
    in.setCouplingValue1(1000.0, 4.0);
    in.setCouplingValue1(1000.0, 8.0);  // a second value at one time is dropped
    pass();
    // Taken between the two passes because a pass uses the value at its start. The first pass
    // starts at 0 and sees 2 on the two-way line, the second starts at t and sees 2 + 2 t / 1000.
    // One-way, the row at 1000 stands for the whole time since 0, so both passes see 4.
    const double t = chain().getCurrentRunTime();
    EXPECT_NEAR(massFlux(0), twoWay ? 2.0 : 4.0, 1e-12) << twoWay;
    pass();
    EXPECT_NEAR(massFlux(0), twoWay ? 2.0 + 2.0 * t / 1000.0 : 4.0, 1e-12) << twoWay;
    // It offers the level of its element after every pass.
    const double level =
        chain().getGrid().getElement(0).getCrossSection()->getTables().waterLevel_;
    EXPECT_DOUBLE_EQ(in.getCouplingValue1(chain().getCurrentRunTime()), level);
    EXPECT_EQ(in.getNumSerieValues(), 3);  // (-1, -1e32) and two passes
  }
}

TEST_F(ChainCoupling, AConnectionImposesTheAveragedReceivedFluxes) {
  RiverSpec river = slopingRiver(folder);
  river.upstream = {{"name", "joint"}, {"type", "coupling_connection"}, {"string", "upstream"}};
  river.downstream = {{"name", "mouth"}, {"type", "coupling_connection"}, {"string", "downstream"}};
  start(river);
  Korvella::CouplingInterfaceHydr& joint = interface("joint");
  EXPECT_FALSE(joint.isAtDownstreamEnd());
  EXPECT_TRUE(interface("mouth").isAtDownstreamEnd());
  joint.configureCoupling(false, false, 2, &chain());
  interface("mouth").configureCoupling(false, false, 1, &chain());
  EXPECT_EQ(joint.getNumSerieValues(), 1);  // the start row (-1, 0)
  // Each received value is stored as the mean of it and the two most recent rows.
  joint.setCouplingValue1(0.0, 3.0);    // (3 + 0) / 2
  joint.setCouplingValue1(50.0, 6.0);   // (6 + 1.5 + 0) / 3
  joint.setCouplingValue1(50.0, 90.0);  // dropped
  // The second value is averaged in the same way, but in a series of its own: (1 + 0) / 2 = 0.5,
  // which the first pass must show as the momentum flux.
  joint.setCouplingValue2(0.0, 1.0);
  // The start row and the two accepted values. The dropped one leaves no row.
  EXPECT_EQ(joint.getNumSerieValues(), 3);
  EXPECT_EQ(joint.getCouplingValue1(0.0), 0.0);  // it offers nothing
  pass();  // the values at the start of the pass
  EXPECT_NEAR(massFlux(0), 1.5, 1e-12);
  EXPECT_NEAR(chain().getGrid().getEdge(0).tmpVar_.momentumFlux_, 0.5, 1e-12);
  const double t = chain().getCurrentRunTime();
  pass();
  // The stored rows are 1.5 at time 0 and 7.5 / 3 = 2.5 at time 50, so the flux rises by 1.0 over
  // 50 s. The formula holds as long as the first pass ends before 50.
  EXPECT_NEAR(massFlux(0), 1.5 + 1.0 * t / 50.0, 1e-12);
}

TEST_F(ChainCoupling, ACoupledZHydrographReceivesItsTargetOrReadsItsFile) {
  Korvella::getSettings().continueOnError = true;
  std::ofstream(folder + "/level.txt") << "0 1.5\n2000 1.5\n";
  const struct {
    bool withFile;
    bool twoWay;
    std::string message;
  } cases[] = {
      {false, true, ""},
      {true, false, ""},
      {true, true, "The zhydrograph must not have an input serie."},
      {false, false, "The zhydograph must have an input serie."},
  };
  // Two-way, the target level comes from the partner, and one-way from the file. The first two
  // cases fit this rule and are run; the other two have a file too many or none at all, and only
  // their message is checked.
  for (const auto& c : cases) {
    RiverSpec river = slopingRiver(folder);
    river.downstream = {{"name", "sea"},
                        {"type", "coupling_zhydrograph"},
                        {"string", "downstream"},
                        {"zhyd_relaxation_tau", 10.0}};
    if (c.withFile) river.downstream["file"] = folder + "/level.txt";
    const std::string setUp = start(river).err;
    // The remark appears for every case with a file, even the one-way case that needs it, because
    // the direction is only given later by configureCoupling().
    EXPECT_EQ(setUp.find("But no boundary file is needed for coupling here.") != std::string::npos,
              c.withFile);
    Korvella::CouplingInterfaceHydr& sea = interface("sea");
    const std::string configured = Korvella::test::unwrapped(
        Korvella::test::consoleOf([&] { sea.configureCoupling(c.twoWay, false, 1, &chain()); })
            .err);
    if (c.message.empty()) {
      EXPECT_EQ(configured.find("ERROR"), std::string::npos) << configured;
    } else {
      EXPECT_NE(configured.find(c.message), std::string::npos) << configured;
      continue;
    }
    // A target 0.4 m below the water lets out the relaxation discharge.
    if (c.twoWay) {
      // The same constant level as in the file, so both valid cases aim at the same target. Its
      // last row at 2000 lies beyond the run time of 1000.
      sea.setCouplingValue1(0.0, 1.5);
      sea.setCouplingValue1(2000.0, 1.5);
    }
    pass();
    const double t = chain().getCurrentRunTime();
    EXPECT_GT(massFlux(lastEdge()), 0.0);
    EXPECT_DOUBLE_EQ(sea.getCouplingValue1(t), massFlux(lastEdge()));
  }
}

TEST_F(ChainCoupling, ACoupledLateralInflowAddsWhatItReceivesAndOffersItsLevel) {
  RiverSpec river = slopingRiver(folder);
  json region = river.region(folder);
  region["HYDRAULICS"]["SOURCE"] = {
      {"EXTERNAL_SOURCE",
       {{{"name", "brook"}, {"type", "coupling_qlateral"}, {"cross_section", "C4"}}}}};
  // The domain is built here and not by start(), which takes a RiverSpec and would not see the
  // source added to the region.
  const auto console = Korvella::test::consoleOf([&] {
    domain = Korvella::test::domainFromModel(
        Korvella::test::runfileModel({{"KORVCHAIN_1D", {region}}}), test::chainKinds());
    domain->startSimulation();
    chain().getTimeStepControl().computeTimeStep();
  });
  ASSERT_EQ(console.err.find("ERROR"), std::string::npos) << console.err;
  Korvella::CouplingInterfaceHydr& brook = interface("brook");
  brook.configureCoupling(true, false, 1, &chain());
  brook.setCouplingValue1(0.0, 0.5);
  // Two equal values give a constant 0.5 over the whole run, whether rows are interpolated or
  // held. With nothing else entering or leaving, the volume must grow by 0.5 times the run time.
  brook.setCouplingValue1(1e4, 0.5);
  const double before = volume();
  for (int k = 0; k < 20; ++k) pass();
  EXPECT_NEAR(volume() - before, 0.5 * chain().getCurrentRunTime(), 1e-8);
  // Asked for time 0 after 20 passes, the interface still gives the present level of its element.
  // The passes add no rows either: the two counted below are those received. Cross sections count
  // from 0, so C4 is element 4.
  EXPECT_DOUBLE_EQ(brook.getCouplingValue1(0.0),
                   chain().getGrid().getElement(4).getCrossSection()->getTables().waterLevel_);
  EXPECT_EQ(brook.getNumSerieValues(), 2);
}

struct LateralOutflowCase {
  const char* name;
  double bank;  // the bank crest above the bed
  json source;
  std::vector<std::string> sinkFiles;
};
// Element 4 has its bed at 0.955 and its water at 1.955. With banks of 3 m the water leaves only
// over the side weir, whose crest at 1.85 lies 0.105 m below the surface. With banks of 0.9 m the
// 1 m deep water spills over the bank itself.
const LateralOutflowCase lateralOutflows[] = {
    {"side weir", 3.0,
     {{"name", "spill"}, {"type", "coupling_sideweir"}, {"cross_section", "C4"},
      {"weir_crest_height", 1.85}, {"weir_crest_length", 2.0}, {"poleni", 0.6}},
     {"C4SideweirSink.txt"}},
    // 0.1 m over the left bank all along.
    {"off-channel storage", 0.9,
     {{"name", "spill"}, {"type", "coupling_off_channel"}, {"cross_sections", {"C4", "C5"}},
      {"side", "left"}},
     {"C4DownSink.txt", "C5UpSink.txt"}},
};

// A closed channel loses only what spills laterally: the partner receives, at the end of every
// step, the discharge that left the river in it (for the off-channel pair both sources' outflow),
// whatever the coupling's direction and averaging.
TEST_F(ChainCoupling, ACoupledLateralOutflowSendsWhatLeavesTheRiver) {
  for (const LateralOutflowCase& c : lateralOutflows) {
    for (const bool twoWay : {false, true}) {
      RiverSpec river = slopingRiver(folder);
      river.top = c.bank;
      river.hydraulics["SOURCE"] = {{"EXTERNAL_SOURCE", {c.source}}};
      const std::string setUp = start(river).err;
      ASSERT_EQ(setUp.find("ERROR"), std::string::npos) << c.name << setUp;
      for (const std::string& file : c.sinkFiles)
        EXPECT_TRUE(std::filesystem::exists(folder + "/" + file)) << file;
      Korvella::CouplingInterfaceHydr& spill = interface("spill");
      EXPECT_TRUE(spill.isAtDownstreamEnd());
      const std::size_t before = chain().getSeries().size();
      // Three averaging steps are asked for on purpose: if the discharge were averaged, the volume
      // balance below would fail as soon as it changes from step to step.
      spill.configureCoupling(twoWay, false, 3, &chain());
      EXPECT_EQ(chain().getSeries().size(), before) << c.name;  // it receives nothing
      EXPECT_EQ(spill.getNumSerieValues(), 0);
      EXPECT_EQ(spill.getCouplingValue1(0.0), 0.0);
      for (int k = 0; k < 6; ++k) {
        const double t0 = chain().getCurrentRunTime();
        const double v0 = volume();
        pass();
        const double t = chain().getCurrentRunTime();
        // The water balance of this one pass. The discharge sent for its end, multiplied by the
        // length of the step, must equal this loss, so that the partner receives exactly what the
        // river gave up.
        const double lost = v0 - volume();
        EXPECT_GT(lost, 0.0) << c.name;
        // The first row stands at the initial time, with the first step's discharge (lookups
        // go forward in time).
        const double first = k == 0 ? spill.getCouplingValue1(0.0) : 0.0;
        const double sent = spill.getCouplingValue1(t);
        EXPECT_NEAR(sent * (t - t0), lost, 1e-9 * lost)
            << c.name << " two-way " << twoWay << " pass " << k;
        if (k == 0) {
          EXPECT_EQ(first, sent);
        }
      }
      EXPECT_EQ(spill.getNumSerieValues(), 7) << c.name;
    }
  }
}

// Of the off-channel pair only the source below the edge is the interface; the one above is a
// plain storage source.
TEST_F(ChainCoupling, ACoupledOffChannelPairIsOneInterfaceOnTheElementBelowTheEdge) {
  RiverSpec river = slopingRiver(folder);
  river.top = lateralOutflows[1].bank;
  river.hydraulics["SOURCE"] = {{"EXTERNAL_SOURCE", {lateralOutflows[1].source}}};
  start(river);
  // The slice needs at least the two sources that stand at the end of each element's list; what
  // remains are the external ones from the SOURCE block.
  const auto sourcesOf = [&](std::size_t i) {
    const std::vector<Source*>& all = chain().getGrid().getElement(i).getSources();
    return std::vector<Source*>(all.begin(), all.end() - 2);  // before bed and friction
  };
  ASSERT_EQ(sourcesOf(4).size(), 1u);
  ASSERT_EQ(sourcesOf(5).size(), 1u);
  EXPECT_NE(dynamic_cast<LateralSourceLevel*>(sourcesOf(4).front()), nullptr);
  EXPECT_EQ(dynamic_cast<Korvella::CouplingInterfaceHydr*>(sourcesOf(4).front()), nullptr);
  // Compares addresses, so the name "spill" must lead to this very source on element 5 and not to
  // another object.
  EXPECT_EQ(dynamic_cast<Korvella::CouplingInterfaceHydr*>(sourcesOf(5).front()),
            &interface("spill"));
}

TEST_F(ChainCoupling, CoupledBoundariesWhereTheyCannotStandAreRefused) {
  Korvella::getSettings().continueOnError = true;
  const struct {
    json upstream;
    json downstream;
    std::string message;
  } cases[] = {
      {{{"name", "up"}, {"type", "wall"}, {"string", "upstream"}},
       {{"name", "in"}, {"type", "coupling_hydrograph"}, {"string", "downstream"}, {"slope", 1.0}},
       "There is an attempt to couple to a Hydrograph as a downstream boundary."},
      {{{"name", "crest"}, {"type", "coupling_weir"}, {"string", "upstream"}, {"width", 10.0},
        {"weir_level", 1.5}},
       {{"name", "down"}, {"type", "wall"}, {"string", "downstream"}},
       "The boundary 'crest' of the region 'river' is a 'coupling_weir' boundary at the upstream "
       "end"},
      {{{"name", "open"}, {"type", "coupling_zero_gradient"}, {"string", "upstream"}},
       {{"name", "open"}, {"type", "coupling_zero_gradient"}, {"string", "downstream"}},
       "coupling_zero_gradient' boundary at the upstream end"},
      {{{"name", "same"}, {"type", "coupling_connection"}, {"string", "upstream"}},
       {{"name", "same"}, {"type", "coupling_connection"}, {"string", "downstream"}},
       "The coupling interface name 'same' is not unique!"},
  };
  for (const auto& c : cases) {
    RiverSpec river = slopingRiver(folder);
    river.upstream = c.upstream;
    river.downstream = c.downstream;
    const std::string err = Korvella::test::unwrapped(start(river).err);
    EXPECT_NE(err.find("ERROR -> "), std::string::npos) << c.message << "\n" << err;
    // The message only has to occur among the errors, since one faulty model can raise several.
    // Some of the expected texts are therefore just the telling part of a longer sentence.
    EXPECT_NE(err.find(c.message), std::string::npos) << c.message << "\n" << err;
  }
}

TEST_F(ChainCoupling, AChainSplitInTwoCoupledRegionsKeepsTheNormalDepthAndTheDischarge) {
  // 5 m3/s down 600 m of a 10 m wide channel on 1 per mille, k = 30, in two halves of 300 m:
  // a hydrograph into the first, a normal-flow outlet below the second.
  std::ofstream(folder + "/inflow.txt") << "0 5\n10000 5\n";
  RiverSpec halves[2];
  for (int side = 0; side < 2; ++side) {
    RiverSpec& river = halves[side];
    river.name = side == 0 ? "a" : "b";
    river.cells = 30;
    river.dx = 10.0;
    river.width = 10.0;
    river.solver = "roe";
    river.friction = 30.0;
    river.runTime = 3000.0;
    // Each region counts x from its own upstream end. The offset lets the bed of b continue at
    // 0.7, where that of a ends. The lambda copies it, because the variable is gone after this
    // turn of the loop while the bed function lives on.
    const double start = 300.0 * side;
    river.bed = [start](double x) { return 1.0 - 0.001 * (start + x); };
  }
  halves[0].upstream = {{"name", "up"}, {"type", "hydrograph"}, {"string", "upstream"},
                        {"file", folder + "/inflow.txt"}, {"slope", 1.0}};
  halves[0].downstream = {{"name", "a_out"}, {"type", "coupling_zero_gradient"},
                          {"string", "downstream"}};
  halves[1].upstream = {{"name", "b_in"}, {"type", "coupling_hydrograph"},
                        {"string", "upstream"}, {"slope", 1.0}};
  halves[1].downstream = {{"name", "down"}, {"type", "hqrelation"}, {"string", "downstream"},
                          {"slope", 1.0}};
  json coupling = {{"type", "sequential"},
                   {"upstream_subdomain", "a"},
                   {"downstream_subdomain", "b"},
                   {"two_way_coupling", "yes"},
                   {"HYDRAULICS", {{"upstream_interface", "a_out"},
                                   {"downstream_interface", "b_in"}}}};
  Korvella::DomainKinds kinds = test::chainKinds();
  const auto console = Korvella::test::consoleOf([&] {
    domain = Korvella::test::domainFromModel(
        Korvella::test::runfileModel(
            {{"KORVCHAIN_1D", {halves[0].region(folder), halves[1].region(folder)}},
             {"COUPLINGS", {{"COUPLING", {coupling}}}}}),
        kinds);
    domain->startSimulation();
    // The domain's own time loop drives both regions and exchanges the values between them; no
    // pass() and no hand-set values are involved here.
    domain->runTimeLoop();
  });
  ASSERT_EQ(console.err.find("ERROR"), std::string::npos) << console.err;
  // The depth at which friction balances the slope, about 0.7 m, so the tolerance of 1 percent
  // below is some 7 mm. A joint that held back or lost water would show as a deviation on either
  // side of it.
  const double expected = test::normalDepth(5.0, 10.0, 0.001, 30.0);
  for (int side = 0; side < 2; ++side) {
    auto& river = dynamic_cast<KORVchain_1d&>(*domain->getSubDomains().at(side));
    EXPECT_GE(river.getCurrentRunTime(), 3000.0);
    Grid& grid = river.getGrid();
    // Away from the outer ends and on both sides of the joint.
    for (std::size_t i = side == 0 ? 10 : 0; i < (side == 0 ? 30u : 20u); ++i) {
      // Elements 10 to 29 of a and 0 to 19 of b, which is 200 m on each side of the joint. The
      // first and last 100 m are left out because the outer boundaries may disturb the depth
      // there.
      const Element& element = grid.getElement(i);
      const double depth = element.getCrossSection()->getTables().waterLevel_ -
                           element.getCrossSection()->getGroundLevel();
      EXPECT_NEAR(depth, expected, 0.01 * expected) << halves[side].name << i;
      EXPECT_NEAR(element.consVar_.discharge_, 5.0, 0.05) << halves[side].name << i;
    }
  }
}

TEST_F(ChainCoupling, ACoupledBoundaryInARunWithoutCouplingsIsAnError) {
  // Continuing after errors, the boundary runs with nobody to take its values.
  Korvella::getSettings().continueOnError = true;
  RiverSpec river = slopingRiver(folder);
  river.downstream = {{"name", "out"}, {"type", "coupling_zero_gradient"},
                      {"string", "downstream"}};
  const auto console = Korvella::test::consoleOf([&] {
    domain = Korvella::test::domainFromModel(
        Korvella::test::runfileModel({{"KORVCHAIN_1D", {river.region(folder)}}}),
        test::chainKinds());
    domain->startSimulation();
    // The missing partner is reported by the time loop and not while the domain starts, which is
    // why the tests that use start() and pass() can run a coupled boundary without a COUPLING
    // block.
    domain->runTimeLoop();
  });
  EXPECT_NE(Korvella::test::unwrapped(console.err)
                .find("ERROR -> The coupling interface 'out' of the region 'river' has no partner: "
                      "the run has no COUPLING block."),
            std::string::npos)
      << console.err;
  // The error does not stop the river: it still reaches its full run time of 1000.
  EXPECT_GE(chain().getCurrentRunTime(), 1000.0);
}

TEST_F(ChainCoupling, AWallNamedAsACouplingInterfaceIsRefused) {
  Korvella::getSettings().continueOnError = true;
  RiverSpec a = slopingRiver(folder);
  a.name = "a";
  a.downstream = {{"name", "shut"}, {"type", "wall"}, {"string", "downstream"}};
  RiverSpec b = slopingRiver(folder);
  b.name = "b";
  json coupling = {{"type", "sequential"},
                   {"upstream_subdomain", "a"},
                   {"downstream_subdomain", "b"},
                   {"HYDRAULICS", {{"upstream_interface", "shut"}, {"downstream_interface", "up"}}}};
  // Stands in for the real coupling and ignores its interfaces, so the error can only come from
  // the wall. It also lets the block name "up", an interface that region b does not define.
  struct Idle : Korvella::Coupling {
    void updateTimeLevel() override {}
    bool canAdvance(Korvella::SubDomain*, double, double, Korvella::AskedSubDomains&) override {
      return true;
    }
  };
  Korvella::DomainKinds kinds = test::chainKinds();
  // Replaces the factory in the local copy of the kinds, so other tests keep the real sequential
  // coupling.
  kinds.couplings["sequential"] = [](KORVparse::IRcoupling&, const Korvella::SubDomainList&) {
    return std::make_unique<Idle>();
  };
  const auto console = Korvella::test::consoleOf([&] {
    domain = Korvella::test::domainFromModel(
        Korvella::test::runfileModel({{"KORVCHAIN_1D", {a.region(folder), b.region(folder)}},
                                      {"COUPLINGS", {{"COUPLING", {coupling}}}}}),
        kinds);
    domain->startSimulation();
  });
  EXPECT_NE(Korvella::test::unwrapped(console.err)
                .find("ERROR -> The wall 'shut' of the region 'a' is named in a COUPLING block: "
                      "coupling a wall using an interface is nonsense!"),
            std::string::npos)
      << console.err;
}

}  // namespace
}  // namespace KorvChain
