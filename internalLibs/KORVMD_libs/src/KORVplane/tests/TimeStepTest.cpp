// Time step of the plane model: the CFL limit over the edges against hand-computed wave speeds,
// the first step, the caller's bound, the minimum-step warning, the morphological cycle with bed
// load and with suspended load, a step set from outside, and the strong coupling's repeated steps. Every call runs in a
// parallel region, at 1 and at 15 threads, which must decide alike.
#include "FailureReport.h"
#include "KORVcore/BoundarySerie.h"
#include "KORVplane/hydraulics/KPTimeStep.h"
#include "KORVplane/subdomain/KPStrongCoupling.h"
#include "PlaneTestSupport.h"
#include "ReporterTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using KorvPlane::TimeStep;
using planetest::Hydraulics;
using planetest::occurrences;
using planetest::Solver;

constexpr double g = 9.81;
constexpr double hMin = 0.05;
// Below the stable Courant number of the squares (0.45), so that the edges give the step.
constexpr double cfl = 0.4;

// 3 by 3 cells of 10 m by 10 m (areas 100 m2, edges 10 m).
std::unique_ptr<KorvPlane::Grid> lakeGrid() {
  return planetest::readMesh("lake.2dm", planetest::rectangleMesh(3, 3, 10.0, 10.0, false));
}

void sync(TimeStep& step, const KorvPlane::Grid& grid, double bound, int threads) {
  const planetest::OnThreads team(threads, 1);
  step.hydsynctime(grid, hMin, bound);
  step.rethrowFailure();
}

TEST(PlaneTimeStep, TheCflLimitFollowsTheFastestWaveOverItsEdge) {
  const double still = cfl * 100.0 / ((std::sqrt(g * 4.0) + 1e-15) * 10.0);  // 0.638
  struct Case {
    const char* name;
    bool centreOnly;  // only the middle cell wet (its edges are all inner edges)
    double u;
    bool ignoreCelerity;
    double expected;
  };
  const Case cases[] = {
      {"still water 4 m", false, 0.0, false, still},
      {"4 m flowing at 2 m/s across the vertical edges", false, 2.0, false,
       cfl * 100.0 / ((std::sqrt(g * 4.0) + 2.0) * 10.0)},
      {"celerity of 1 m on the inner edges", true, 0.0, true, cfl * 100.0 / (std::sqrt(g * 1.0) * 10.0)},
      {"celerity depth, but the boundary edges take the actual depth", false, 0.0, true, still},
      {"all dry: the maximum step", true, 0.0, false, -1.0},
  };
  auto grid = lakeGrid();
  Hydraulics hydraulics(*grid, Solver::HLL, hMin);
  for (const Case& c : cases)
    for (int threads : {1, 15}) {
      hydraulics.setState([&](double x, double y, double, double& h, double& u, double& v) {
        const bool centre = x > 10.0 && x < 20.0 && y > 10.0 && y < 20.0;
        h = c.expected < 0.0 ? 0.0 : (!c.centreOnly || centre ? 4.0 : 0.0);
        u = c.u;
        v = 0.0;
      });
      TimeStep step(0.001, 50.0, 1e3, 3600.0, cfl);
      step.actualDepthInCelerity_ = !c.ignoreCelerity;
      step.celerityDepth_ = 1.0;
      sync(step, *grid, 1e15, threads);
      const double expected = c.expected < 0.0 ? 50.0 : c.expected;
      EXPECT_NEAR(step.timeStep_, expected, 1e-12 * expected) << c.name << ", " << threads << " threads";
      EXPECT_TRUE(step.hydraulics_);
    }
}

// Waves that allow no step at all (a depth of 1e308 m, as only a continued run's stored state
// can bring now that the command file's depths are bound by the mesh) end the step naming the
// fastest cell, at 1 and at 15 threads.
TEST(PlaneTimeStep, WavesThatAllowNoStepEndItNamingTheFastestCell) {
  auto grid = lakeGrid();
  Hydraulics hydraulics(*grid, Solver::HLL, hMin);
  hydraulics.setState([](double x, double y, double, double& h, double& u, double& v) {
    h = x > 10.0 && x < 20.0 && y > 10.0 && y < 20.0 ? 1e308 : 1.0;
    u = v = 0.0;
  });
  for (int threads : {1, 15}) {
    TimeStep step(0.001, 50.0, 1e3, 3600.0, cfl);
    const korv::testing::Failure failure = korv::testing::failureOf([&] { sync(step, *grid, 1e15, threads); });
    const std::string& report = failure.report;
    EXPECT_TRUE(failure.thrown);
    EXPECT_NE(report.find("s is 0 s, a step no run can take: the waves are too fast for any step. The fastest "
                          "waves are those of element "),
              std::string::npos)
        << threads << " threads: " << report;
  }
}

TEST(PlaneTimeStep, TheFirstStepIsTheInitialStepAndOutputsBoundTheSteps) {
  auto grid = lakeGrid();
  Hydraulics hydraulics(*grid, Solver::HLL, hMin);
  hydraulics.setLevel(4.0);
  const double limit = cfl * 100.0 / ((std::sqrt(g * 4.0) + 1e-15) * 10.0);
  TimeStep step(0.001, 100.0, 0.5, 3600.0, cfl);
  sync(step, *grid, 1e15, 15);
  EXPECT_EQ(step.timeStep_, 0.5) << "first step";
  step.currentTime_ += step.timeStep_;
  sync(step, *grid, 1e15, 15);
  EXPECT_NEAR(step.timeStep_, limit, 1e-12);
  step.currentTime_ += step.timeStep_;
  sync(step, *grid, step.boundForOutput(step.currentTime_ + 0.2), 15);
  EXPECT_NEAR(step.timeStep_, 0.2, 1e-12) << "an output due in 0.2 s";
  const double bound = step.boundForOutput(step.currentTime_ + 0.0001);
  EXPECT_EQ(bound, 0.001) << "an output due sooner than the minimum step";
  sync(step, *grid, bound, 15);
  EXPECT_EQ(step.timeStep_, 0.001);
}

TEST(PlaneTimeStep, AStepBelowTheMinimumIsTakenAndWarnedOncePerRun) {
  auto grid = lakeGrid();
  Hydraulics hydraulics(*grid, Solver::HLL, hMin);
  hydraulics.setLevel(4.0);
  for (int threads : {1, 15}) {
    TimeStep step(2.0, 100.0, 100.0, 3600.0, cfl);
    testing::internal::CaptureStderr();
    for (int call = 0; call < 3; ++call) sync(step, *grid, 1e15, threads);
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(warnings, "is smaller than the minimum time step '2' !"), 1) << threads << " threads\n" << warnings;
    EXPECT_NE(warnings.find("controls the time step!"), std::string::npos);
    EXPECT_NEAR(step.timeStep_, 0.638, 1e-3) << "the smaller step is used";
  }
}

// The decisions of consecutive calls, the time advancing by each step.
struct Call {
  double time, step, morphologicalStep;
  bool hydraulics, suspension, bedload;
};

// The steps advance as the region's do, bounded by an output due at nextOutput.
std::vector<Call> run(TimeStep& step, const KorvPlane::Grid& grid, int calls, int threads, double nextOutput = 1e15) {
  std::vector<Call> done;
  for (int c = 0; c < calls; ++c) {
    sync(step, grid, step.boundForOutput(nextOutput), threads);
    done.push_back({step.currentTime_, step.timeStep_, step.morphologicalStep_, step.hydraulics_, step.suspension_,
                    step.bedload_});
    step.advance(nextOutput);
  }
  return done;
}

void expectCalls(const std::vector<Call>& done, const std::vector<Call>& expected, const std::string& what) {
  ASSERT_EQ(done.size(), expected.size());
  for (std::size_t c = 0; c < done.size(); ++c) {
    const std::string where = what + ", call " + std::to_string(c + 1);
    EXPECT_NEAR(done[c].time, expected[c].time, 1e-9) << where;
    EXPECT_NEAR(done[c].step, expected[c].step, 1e-9) << where;
    EXPECT_EQ(done[c].hydraulics, expected[c].hydraulics) << where;
    EXPECT_EQ(done[c].suspension, expected[c].suspension) << where;
    EXPECT_EQ(done[c].bedload, expected[c].bedload) << where;
    if (done[c].bedload || done[c].suspension) {
      EXPECT_NEAR(done[c].morphologicalStep, expected[c].morphologicalStep, 1e-9) << where;
    }
  }
}

TEST(PlaneTimeStep, AMorphologicalCycleComputesTheHydraulicsEveryFifthStep) {
  auto grid = lakeGrid();
  Hydraulics hydraulics(*grid, Solver::HLL, hMin);
  hydraulics.setLevel(-1.0);  // dry: every step is the maximum step, 2 s
  const std::vector<Call> expected = {
      {0, 2, 10, true, false, true}, {2, 2, 0, false, false, false}, {4, 2, 0, false, false, false},
      {6, 2, 0, false, false, false}, {8, 2, 0, false, false, false}, {10, 2, 10, true, false, true},
  };
  for (int threads : {1, 15}) {
    TimeStep step(0.001, 2.0, 2.0, 3600.0, 1.0);
    step.morphologicalCycle_ = step.bedloadActive_ = true;
    step.cycleStep_ = 5;
    expectCalls(run(step, *grid, 6, threads), expected, "constant cycle, " + std::to_string(threads) + " threads");
  }
  // The cycle step from a series: 3 until 7 s, then 2 (read at the start of each cycle).
  Korvella::BoundarySerie serie({{0.0, 3.0}, {6.9, 3.0}, {7.0, 2.0}, {100.0, 2.0}}, true, 100.0);
  TimeStep step(0.001, 2.0, 2.0, 3600.0, 1.0);
  step.morphologicalCycle_ = step.bedloadActive_ = true;
  step.cycleSerie_ = &serie;
  const std::vector<Call> fromSerie = {
      {0, 2, 6, true, false, true}, {2, 2, 0, false, false, false}, {4, 2, 0, false, false, false},
      {6, 2, 6, true, false, true}, {8, 2, 0, false, false, false}, {10, 2, 0, false, false, false},
      {12, 2, 4, true, false, true},
  };
  expectCalls(run(step, *grid, 7, 15), fromSerie, "cycle series");
  // Without bed load and suspended load a cycle steps as without one.
  TimeStep plain(0.001, 2.0, 2.0, 3600.0, 1.0);
  plain.morphologicalCycle_ = true;
  plain.cycleStep_ = 5;
  for (const Call& call : run(plain, *grid, 3, 15)) EXPECT_TRUE(call.hydraulics && !call.bedload && call.step == 2.0);
}

// A step set from outside (the Domain's in a coupled run, shortened to meet the others or a stop)
// is also the bed load's and the suspended load's step, unless a morphological cycle without
// suspended load gives the bed load one step of the whole cycle; the cycle then goes on to its
// end: 0.36 s set after 2 s computed, in a cycle of 5 steps of 2 s.
TEST(PlaneTimeStep, AStepSetFromOutsideIsTheSedimentStepToo) {
  auto grid = lakeGrid();
  Hydraulics hydraulics(*grid, Solver::HLL, hMin);
  hydraulics.setLevel(-1.0);
  struct Case {
    const char* name;
    bool cycle, suspension;
    double morphologicalStep;
  };
  const Case cases[] = {
      {"no cycle", false, true, 0.36},
      {"a cycle of bed load", true, false, 10.0},
      {"a cycle with suspended load", true, true, 0.36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TimeStep step(0.001, 2.0, 2.0, 3600.0, 1.0);
    step.bedloadActive_ = true;
    step.suspensionActive_ = c.suspension;
    step.morphologicalCycle_ = c.cycle;
    step.cycleStep_ = 5;
    sync(step, *grid, 1e15, 1);
    step.setStep(0.36);
    EXPECT_EQ(step.timeStep_, 0.36);
    EXPECT_EQ(step.computedStep_, 0.36);
    EXPECT_EQ(step.morphologicalStep_, c.morphologicalStep);
    if (c.suspension) {
      EXPECT_EQ(step.suspensionTimeStep_, 0.36);
    }
    step.advance(1e15);
    if (!c.cycle) continue;
    // The cycle goes on from 0.36 s to its end at 10 s (its depth-only steps of the hydraulic
    // step); a step set 0.0005 s short of a cycle's end ends it.
    int calls = 0;
    for (sync(step, *grid, 1e15, 1); !step.hydraulics_ && calls < 50; sync(step, *grid, 1e15, 1), ++calls)
      step.advance(1e15);
    EXPECT_GT(calls, 0);
    EXPECT_TRUE(step.hydraulics_);
    EXPECT_EQ(step.currentTime_, 10.0) << "the next cycle starts on the end of the last";
    step.advance(1e15);
    sync(step, *grid, 1e15, 1);
    ASSERT_FALSE(step.hydraulics_);
    step.setStep(step.nextHydraulicTime_ - step.currentTime_ - 0.0005);
    step.advance(1e15);
    sync(step, *grid, 1e15, 1);
    EXPECT_TRUE(step.hydraulics_) << "the step left less than the minimum step of the cycle";
    EXPECT_NEAR(step.currentTime_, 19.9995, 1e-12);
  }
}

TEST(PlaneTimeStep, SuspensionSubStepsFillTheCycleAndTheLastLandsOnItsEnd) {
  auto grid = lakeGrid();
  Hydraulics hydraulics(*grid, Solver::HLL, hMin);
  hydraulics.setState([](double, double, double, double& h, double& u, double& v) {
    h = 1.0;
    u = 4.0;
    v = 0.0;
  });
  const double hydraulic = cfl * 100.0 / ((std::sqrt(g * 1.0) + 1e-15 + 4.0) * 10.0);  // 0.561
  const double advective = cfl * 100.0 / (4.0 * 10.0);                              // 1.0
  const double end = 5 * hydraulic;
  const double last = end - hydraulic - 2 * advective;
  const std::vector<Call> expected = {
      {0, hydraulic, hydraulic, true, true, true},
      {hydraulic, advective, advective, false, true, true},
      {hydraulic + advective, advective, advective, false, true, true},
      {hydraulic + 2 * advective, last, last, false, true, true},
      {end, hydraulic, hydraulic, true, true, true},
  };
  for (int threads : {1, 15}) {
    TimeStep step(0.001, 100.0, 100.0, 3600.0, cfl);
    step.morphologicalCycle_ = step.bedloadActive_ = step.suspensionActive_ = true;
    step.cycleStep_ = 5;
    expectCalls(run(step, *grid, 5, threads), expected, std::to_string(threads) + " threads");
  }
  // A remainder below the minimum step is a sub-step too: no step is empty (an empty one ran the
  // gravitational transport over no time).
  TimeStep step(last + 1e-6, 100.0, 100.0, 3600.0, cfl);
  step.morphologicalCycle_ = step.bedloadActive_ = step.suspensionActive_ = true;
  step.cycleStep_ = 5;
  expectCalls(run(step, *grid, 5, 15), expected, "a remainder below the minimum step");
}

// A cycle ends no later than the next output, its last step on it, as a step without a cycle
// does: a cycle of 5 steps of 2 s with an output due at 7 s and, after it, at 7.5 s.
TEST(PlaneTimeStep, ACycleEndsOnTheNextOutput) {
  auto grid = lakeGrid();
  Hydraulics hydraulics(*grid, Solver::HLL, hMin);
  hydraulics.setLevel(-1.0);  // dry: every step is the maximum step, 2 s
  for (const bool suspension : {false, true}) {
    SCOPED_TRACE(suspension ? "suspended load" : "bed load");
    TimeStep step(0.001, 2.0, 2.0, 3600.0, 1.0);
    step.morphologicalCycle_ = step.bedloadActive_ = true;
    step.suspensionActive_ = suspension;
    step.cycleStep_ = 5;
    // Dry cells limit no sub-step: the suspension's is the maximum step too.
    std::vector<Call> expected = {
        {0, 2, suspension ? 2.0 : 7.0, true, suspension, true}, {2, 2, 2, false, suspension, suspension},
        {4, 2, 2, false, suspension, suspension}, {6, 1, 1, false, suspension, suspension}};
    expectCalls(run(step, *grid, 4, 15, 7.0), expected, "to 7 s");
    EXPECT_EQ(step.currentTime_, 7.0);
    expected = {{7, 0.5, 0.5, true, suspension, true}, {7.5, 2, suspension ? 2.0 : 10.0, true, suspension, true}};
    expectCalls(run(step, *grid, 1, 15, 7.5), {expected[0]}, "to 7.5 s: the hydraulic step alone");
    expectCalls(run(step, *grid, 1, 15), {expected[1]}, "then a whole cycle");
  }
}

// Two cycles of 5 steps of 2 s with bed load over the dry lake (every step the maximum step),
// each shortened after its hydraulic step by `shorten`: each bed-load step is morphologicalStep
// and depthOnlySteps depth-only steps follow the hydraulic step; then the third cycle starts.
// Its bed-load step, and the warnings of the calls.
struct Shortened {
  double nextMorphologicalStep;
  std::string warnings;
};
Shortened shortenTwoCycles(const KorvPlane::Grid& grid, const std::function<void(TimeStep&)>& shorten,
                           double morphologicalStep, int depthOnlySteps) {
  TimeStep step(0.001, 2.0, 2.0, 3600.0, 1.0);
  step.morphologicalCycle_ = step.bedloadActive_ = true;
  step.cycleStep_ = 5;
  testing::internal::CaptureStderr();
  for (int cycle = 0; cycle < 2; ++cycle) {
    sync(step, grid, 1e15, 15);
    EXPECT_TRUE(step.hydraulics_ && step.bedload_);
    step.currentTime_ += step.timeStep_;
    shorten(step);
    EXPECT_EQ(step.morphologicalStep_, morphologicalStep);
    for (int k = 0; k < depthOnlySteps; ++k) {
      sync(step, grid, 1e15, 15);
      EXPECT_FALSE(step.hydraulics_ || step.bedload_) << "t = " << step.currentTime_;
      step.currentTime_ += step.timeStep_;
    }
  }
  sync(step, grid, 1e15, 15);
  EXPECT_TRUE(step.hydraulics_) << "t = " << step.currentTime_;
  return {step.morphologicalStep_, Korvella::test::unwrapped(testing::internal::GetCapturedStderr())};
}

// After the hydraulic step of a cycle the depth-only steps would empty a cell within `span`: the
// cycle of 5 steps of 2 s (bed load: 10 s) ends within it, the bed load's step with it, and the
// next cycle starts whole; shortened twice, warned once.
TEST(PlaneTimeStep, ACycleThatWouldEmptyACellEndsWithinTheTimeItHolds) {
  auto grid = lakeGrid();
  Hydraulics hydraulics(*grid, Solver::HLL, hMin);
  hydraulics.setLevel(-1.0);  // dry: every step is the maximum step, 2 s
  struct Case {
    const char* name;
    double span;
    double morphologicalStep;  // of the shortened cycle
    int depthOnlySteps;        // that follow its hydraulic step
  };
  const Case cases[] = {
      {"two depth-only steps fit in 4.5 s", 4.5, 6.0, 2},
      {"none fits in 1.5 s", 1.5, 2.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Shortened run = shortenTwoCycles(
        *grid, [&](TimeStep& step) { step.keepCycleWithin(c.span, &grid->getElement(4)); }, c.morphologicalStep,
        c.depthOnlySteps);
    EXPECT_EQ(run.nextMorphologicalStep, 10.0) << "the next cycle is whole";
    EXPECT_EQ(occurrences(run.warnings, "is shortened"), 1) << run.warnings;
    EXPECT_NE(run.warnings.find("would empty element # 5 within " + std::to_string(c.span).substr(0, 3)),
              std::string::npos)
        << run.warnings;
  }
  // With suspended load the sub-steps end on the shortened cycle's end: 0.561 s hydraulic, then
  // 1.0 and 0.3 s within a span of 1.3 s.
  hydraulics.setState([](double, double, double, double& h, double& u, double& v) {
    h = 1.0;
    u = 4.0;
    v = 0.0;
  });
  TimeStep step(0.001, 100.0, 100.0, 3600.0, cfl);
  step.morphologicalCycle_ = step.bedloadActive_ = step.suspensionActive_ = true;
  step.cycleStep_ = 5;
  sync(step, *grid, 1e15, 15);
  const double hydraulic = step.timeStep_;
  step.currentTime_ += hydraulic;
  testing::internal::CaptureStderr();
  step.keepCycleWithin(1.3, nullptr);
  testing::internal::GetCapturedStderr();
  const std::vector<Call> expected = {
      {hydraulic, 1.0, 1.0, false, true, true},
      {hydraulic + 1.0, 0.3, 0.3, false, true, true},
      {hydraulic + 1.3, hydraulic, hydraulic, true, true, true},
  };
  expectCalls(run(step, *grid, 3, 15), expected, "suspension sub-steps");
}

// The bed-load step of a cycle of 5 steps of 2 s (10 s) against the bed's bound: a bound of
// 7 s ends the cycle after three steps (6 s), one of 1.5 s after the hydraulic step alone, one
// beyond the cycle leaves it whole; shortened twice, warned once, naming the cell and its bed
// celerity. With suspended load the bed load steps with the sub-steps and the bound does not act.
TEST(PlaneTimeStep, ABedLoadStepBeyondTheBedsBoundEndsTheCycleWithinIt) {
  auto grid = lakeGrid();
  Hydraulics hydraulics(*grid, Solver::HLL, hMin);
  hydraulics.setLevel(-1.0);  // dry: every step is the maximum step, 2 s
  struct Case {
    const char* name;
    double limit;
    double morphologicalStep;
    int depthOnlySteps;  // that follow the hydraulic step
  };
  const Case cases[] = {
      {"three steps fit in 7 s", 7.0, 6.0, 2},
      {"only the hydraulic step in 1.5 s", 1.5, 2.0, 0},
      {"the whole cycle within 12 s", 12.0, 10.0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Shortened run = shortenTwoCycles(
        *grid, [&](TimeStep& step) { step.keepBedLoadStepWithin(c.limit, &grid->getElement(4), 0.02); },
        c.morphologicalStep, c.depthOnlySteps);
    EXPECT_EQ(occurrences(run.warnings, "is shortened"), c.limit < 10.0 ? 1 : 0) << run.warnings;
    if (c.limit < 10.0) {
      EXPECT_NE(run.warnings.find("(celerity 0.02 m/s in element # 5)"), std::string::npos) << run.warnings;
    }
  }
  TimeStep step(0.001, 2.0, 2.0, 3600.0, 1.0);
  step.morphologicalCycle_ = step.bedloadActive_ = step.suspensionActive_ = true;
  step.cycleStep_ = 5;
  sync(step, *grid, 1e15, 15);
  const double morphological = step.morphologicalStep_;
  step.currentTime_ += step.timeStep_;
  step.keepBedLoadStepWithin(1e-3, nullptr, 1.0);
  EXPECT_EQ(step.morphologicalStep_, morphological) << "the suspension's sub-steps";
}

TEST(PlaneTimeStep, StrongCouplingComputesAStepThreeTimesFromOneSavedState) {
  auto grid = lakeGrid();
  Hydraulics hydraulics(*grid, Solver::HLL, hMin);
  hydraulics.setLevel(4.0);
  TimeStep step(0.001, 1.0, 1.0, 3600.0, 1.0);
  KorvPlane::StrongCoupling coupling(*grid, nullptr, step, 2);
  std::vector<double> starts;
  std::vector<int> steps;
  std::vector<double> depths;
  int sinceGravitationalTransport = 7;
  for (int counter = 1; counter <= 4; ++counter) {
    coupling.beginStep(counter, sinceGravitationalTransport);
    starts.push_back(step.currentTime_);
    steps.push_back(counter);
    depths.push_back(grid->getElement(4).consVar_.h_);
    // The step: every cell gains 1 m, the counter of gravitational transport runs on.
    for (std::size_t c = 0; c < grid->getNumElements(); ++c) grid->getElement(c).consVar_.h_ += 1.0;
    ++sinceGravitationalTransport;
    step.currentTime_ += step.timeStep_;
  }
  // Step 1 three times from t = 0, step 2 once (unsaved), step 3 three times from t = 2.
  EXPECT_EQ(starts, (std::vector<double>{0, 0, 0, 1, 2, 2, 2, 3}));
  EXPECT_EQ(steps, (std::vector<int>{1, 1, 1, 2, 3, 3, 3, 4}));
  EXPECT_EQ(depths, (std::vector<double>{4, 4, 4, 5, 6, 6, 6, 7}));
  EXPECT_EQ(sinceGravitationalTransport, 11) << "each step counted once";
}

}  // namespace
