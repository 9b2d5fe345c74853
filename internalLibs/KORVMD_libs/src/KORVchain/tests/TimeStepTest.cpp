// The explicit time step: factor x length x CFL / (|u| + c) with factor 2 at the ends (1 with
// stretch_boundary_elem no); the initial step when everything is dry; the boundaries' rules and
// how a continued run takes them up, as it takes up the passes since the last hydraulic step.
#include "ChainTestSupport.h"
#include "FailureReport.h"
#include "ReporterTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace KorvChain {
namespace {

using test::Channel;
using test::River;
using test::RiverText;

class TimeStepControl : public KORVparse::test::InTestFolder {
protected:
  // Five cells of 10 m, 2 m wide, 1 m deep, 1 m/s; element 2 at 2 m/s.
  std::unique_ptr<River> river(RiverText text) {
    channel_.cells = 5;
    channel_.dx = 10.0;
    channel_.width = 2.0;
    text.order = channel_.names();
    auto built = std::make_unique<River>(text, channel_.geometry());
    for (std::size_t i = 0; i < 5; ++i) built->setState(i, 1.0, i == 2 ? 4.0 : 2.0);
    built->refresh();
    return built;
  }

  Channel channel_;
  const double c_ = std::sqrt(9.81);
};

TEST_F(TimeStepControl, CourantStepOfTheFastestElementWithStretchedEnds) {
  auto r = river(RiverText{});
  EXPECT_NEAR(r->timeStep().computeTimeStep(), 10.0 * 0.9 / (2.0 + c_), 1e-12);
  EXPECT_EQ(r->timeStep().getLimitingElement(), &r->grid().getElement(2));
  EXPECT_NEAR(r->timeStep().getLimitingVelocity(), 2.0, 1e-12);
  EXPECT_NEAR(r->timeStep().getLimitingCelerity(), c_, 1e-12);
}

TEST_F(TimeStepControl, WithoutStretchingTheHalfLongEndElementsLimit) {
  RiverText text;
  text.parameter += "\n   stretch_boundary_elem = no";
  auto r = river(text);
  EXPECT_NEAR(r->timeStep().computeTimeStep(), 5.0 * 0.9 / (1.0 + c_), 1e-12);
  const Element* limiting = r->timeStep().getLimitingElement();
  EXPECT_TRUE(limiting == &r->grid().getElement(0) || limiting == &r->grid().getElement(4));
}

TEST_F(TimeStepControl, AllDryGivesTheInitialStepWithinTheMaximum) {
  struct Case {
    const char* timestep;
    double expected;
  };
  for (const Case& c : {Case{"CFL = 0.9\n total_run_time = 10\n initial_time_step = 0.3", 0.3},
                        Case{"CFL = 0.9\n total_run_time = 10\n initial_time_step = 500", 100.0}}) {
    RiverText text;
    text.timestep = c.timestep;
    auto r = river(text);
    InitialDry().apply(r->grid());
    r->refresh();
    EXPECT_EQ(r->timeStep().computeTimeStep(), c.expected);
    EXPECT_EQ(r->timeStep().getLimitingElement(), nullptr);
  }
}

TEST_F(TimeStepControl, AMovingWeirCrestShortensTheStep) {
  KORVparse::test::writeFile("crest.txt", "0 0.5\n1 0.5\n2 0.5004\n3 0.6\n");
  RiverText text;
  text.downstream = "name = down\n type = weir\n string = downstream\n weir_level_file = crest.txt\n"
                    "   width = 2.0";
  auto r = river(text);
  const double courant = 10.0 * 0.9 / (2.0 + c_);
  r->timeStep().setTimeStep(courant);
  const auto stepAt = [&r](double t) {
    r->timeStep().setTime(t);
    r->evaluateSeries();
    Edge& last = r->grid().getLastEdge();
    last.getFlux()->computeFlux(last, 0.001, 1.0);
    return r->timeStep().computeTimeStep();
  };
  EXPECT_NEAR(stepAt(0.0), 0.6 * courant, 1e-12);  // against the start value -1
  EXPECT_NEAR(stepAt(1.0), courant, 1e-12);        // the crest stands still
  r->timeStep().setTimeStep(1.0);
  EXPECT_NEAR(stepAt(2.0), 1.05, 1e-12);           // 0.4 mm: growth limited to 5 %
  EXPECT_NEAR(stepAt(3.0), 0.6 * 1.05, 1e-12);     // more than 0.5 mm
}

// A continued run takes up what the rules of the ends carry from one step to the next
// (StepRules): its next two steps are those of the run it continues, where a fresh start would
// shorten the second behind a fixed weir (its crest against the start value) and the first
// beside a z-hydrograph (its relaxation discharge against the start value); a restart of other
// ends is refused.
TEST_F(TimeStepControl, TheStepRulesOfTheEndsGoOnFromWhatARestartKept) {
  KORVparse::test::writeFile("z.txt", "0 1.2\n100 1.2\n");
  // The boundaries' fluxes of the step that ends at t (the elements keep their state).
  const auto step = [](River& r, double t) {
    r.timeStep().setTime(t);
    r.evaluateSeries();
    Edge& last = r.grid().getLastEdge();
    last.getFlux()->computeFlux(last, 0.001, 1.0);
  };
  const auto rules = [](River& r) { return StepRules(r.timeStep(), r.end("NO"), r.end("NU")); };
  // The first step of a run from here and the one after it.
  const auto nextTwo = [&step](River& r) {
    std::vector<double> steps{r.timeStep().computeTimeStep()};
    step(r, 3.0);
    steps.push_back(r.timeStep().computeTimeStep());
    return steps;
  };
  for (const char* end : {"name = down\n type = weir\n string = downstream\n weir_level = 0.5\n width = 2.0",
                          "name = down\n type = zhydrograph\n string = downstream\n file = z.txt\n"
                          " zhyd_relaxation_tau = 100"}) {
    RiverText text;
    text.downstream = end;
    auto whole = river(text);
    whole->timeStep().setTimeStep(1.0);
    step(*whole, 1.0);
    whole->timeStep().computeTimeStep();
    step(*whole, 2.0);
    const Korvella::KeptSeries kept = rules(*whole).keptSeries();
    const std::vector<double> expected = nextTwo(*whole);

    auto continued = river(text);
    rules(*continued).takeUpSeries(kept, "river_restart_2.dat");
    EXPECT_EQ(nextTwo(*continued), expected) << end;
    auto fresh = river(text);
    fresh->timeStep().setTimeStep(kept[0][0][1]);
    EXPECT_NE(nextTwo(*fresh), expected) << end;

    RiverText other;
    other.downstream = "name = down\n type = hqrelation\n string = downstream\n slope = 1";
    auto another = river(other);
    EXPECT_TRUE(korv::testing::failsWith([&] { rules(*another).takeUpSeries(kept, "river_restart_2.dat"); },
                                         "The restart 'river_restart_2.dat' holds step rules that do not fit the "
                                         "boundaries of its river chain"));
  }
}

// What a chain stepping its water every 4th pass (hydro_step 5) keeps between two hydraulic
// steps, taken up by a run continued there: the passes (3 kept: the next hydraulic step on its
// second pass, then every 4th) and what the last hydraulic step left, every edge's fluxes (the
// suspended load and the results read them until the next one) and the linearised fluxes the
// water moves on until then, the hydraulic steps it took and forced, and the state that decides
// whether the next pass must be one. A count that is no whole number from 0 up, or the state of
// other edges, is refused naming the restart; a restart written before the forced steps were
// counted is taken up with a warning, comparing with its own state, and one written before the
// linearised fluxes were kept with another, its next pass taking those of its own state.
TEST_F(TimeStepControl, AHydraulicCycleGoesOnFromWhatARestartKept) {
  const std::vector<std::unique_ptr<LateralSource>> none;
  auto whole = river(RiverText{});
  HydraulicCycle kept(4, whole->grid(), 0.01, whole->end("NO"), whole->end("NU"), none);
  for (int pass = 0; pass < 7; ++pass) kept.countPass();  // hydraulic on the 5th, 3 since
  kept.water().takeLevelsOfStep();
  whole->pass();
  kept.water().takeFluxesOfStep();
  kept.water().takeStateOfStep();
  const Korvella::KeptSeries state = kept.keptSeries();

  auto continued = river(RiverText{});
  HydraulicCycle cycle(4, continued->grid(), 0.01, continued->end("NO"), continued->end("NU"), none);
  cycle.takeUpSeries(state, "river_restart_2.dat");
  EXPECT_EQ(cycle.keptSeries(), state);
  EXPECT_EQ(cycle.report("river"), "The region 'river' (MORPHOLOGY > BEDLOAD > PARAMETER hydro_step = 5) took 1 "
                                   "hydraulic step, 0 of them forced.");
  continued->pass();  // the state the restart belongs to
  std::vector<bool> hydraulic;
  for (int pass = 0; pass < 6; ++pass) hydraulic.push_back(cycle.countPass());
  EXPECT_EQ(hydraulic, std::vector<bool>({false, true, false, false, false, true}));
  for (std::size_t k = 0; k < 6; ++k) {
    EXPECT_EQ(continued->grid().getEdge(k).tmpVar_.massFlux_, whole->grid().getEdge(k).tmpVar_.massFlux_) << k;
    EXPECT_EQ(continued->grid().getEdge(k).tmpVar_.momentumFlux_, whole->grid().getEdge(k).tmpVar_.momentumFlux_) << k;
  }
  EXPECT_NE(whole->grid().getEdge(3).tmpVar_.massFlux_, 0.0);
  EXPECT_TRUE(cycle.water().hasStep());
  EXPECT_EQ(cycle.water().kept(), kept.water().kept());

  // Restarts of the formats before: without the forced steps' counts and state, and also without
  // the linearised fluxes.
  struct Older {
    std::size_t missing;
    const char* warning;
    bool keepsWater;
  };
  for (const Older& format :
       {Older{2, "took a hydraulic step where the water between its hydraulic steps could no longer be trusted", true},
        Older{3, "kept the water of the passes between its hydraulic steps", false}}) {
    Korvella::KeptSeries older = state;
    older.resize(state.size() - format.missing);
    HydraulicCycle continuedOlder(4, continued->grid(), 0.01, continued->end("NO"), continued->end("NU"), none);
    const auto console =
        Korvella::test::consoleOf([&] { continuedOlder.takeUpSeries(older, "river_restart_2.dat"); });
    EXPECT_NE(Korvella::test::unwrapped(console.err)
                  .find(std::string("The restart 'river_restart_2.dat' was written before a river chain with "
                                    "hydro_step > 1 ") + format.warning),
              std::string::npos)
        << console.err;
    EXPECT_EQ(continuedOlder.water().hasStep(), format.keepsWater);
    if (format.keepsWater) {
      EXPECT_EQ(continuedOlder.water().kept(), kept.water().kept());
    }
  }

  const auto withPasses = [&state](double passes) {
    Korvella::KeptSeries changed = state;
    changed[0][0][1] = passes;
    return changed;
  };
  Korvella::KeptSeries shorter = state;
  shorter[1].pop_back();
  const std::pair<Korvella::KeptSeries, const char*> refused[] = {
      {shorter, "holds the state of a hydraulic step that does not fit the edges"},
      {withPasses(2.5), "holds 2.5 passes since the river chain's last hydraulic step"},
      {withPasses(-1.0), "holds -1 passes"},
      {withPasses(std::numeric_limits<double>::quiet_NaN()), "holds nan passes"}};
  for (const auto& [series, message] : refused)
    EXPECT_TRUE(korv::testing::failsWith([&] { cycle.takeUpSeries(series, "river_restart_2.dat"); },
                                         std::string("The restart 'river_restart_2.dat' ") + message))
        << message;
}

}  // namespace
}  // namespace KorvChain
