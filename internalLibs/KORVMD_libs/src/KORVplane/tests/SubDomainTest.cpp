// The plane sub-domain built by the program's maker from a runfile region and run by the
// Domain: its set-up, the step loop's counts and ends, a failed step, the strong coupling's passes, a lake
// at rest and rain on a closed basin, and the parts this build refuses by name.
#include "PlaneRunSupport.h"
#include "KORVplane/boundaries/KPBoundary.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/hydraulics/KPTimeStep.h"
#include "KORVplane/subdomain/KPStrongCoupling.h"
#include "KORVplane/subdomain/KORVplane_2d.h"
#include "KORVrun/Domain.h"
#include "KORVcore/Settings.h"
#include "PlaneTestSupport.h"
#include "ReporterTestSupport.h"
#include "TestFolder.h"
#include "testing/FailureReport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace {

using Korvella::test::json;
using KorvPlane::KORVplane_2d;
using planetest::PlaneRun;

// A closed basin of 6 by 4 cells of 2 m (triangles) over the bed z, started at rest at the
// level; walls all round.
json basin(const std::string& name, const std::function<double(double, double)>& z, double level, double runTime,
           const json& hydraulics = json::object()) {
  // The region names the mesh by its full path under the test folder, so what the region reads
  // does not depend on the working directory.
  const std::string folder = korv::testing::testFolder();
  planetest::writeMesh(name + ".2dm", planetest::rectangleMesh(6, 4, 2.0, 2.0, true, z));
  json hydr = {{"PARAMETER", {{"minimum_water_depth", 0.01}, {"riemann_solver", "hllc"}}},
               {"FRICTION", {{"type", "strickler"}, {"default_friction", 30.0}, {"wall_friction", "off"}}},
               {"INITIAL", {{"type", "index_table"}, {"index", {1}}, {"wse", {level}}, {"u", {0.0}}, {"v", {0.0}}}}};
  // The merge works on the top-level keys alone: a caller's BOUNDARY or SOURCE block is added
  // beside the defaults, but a FRICTION or INITIAL block would replace the default one whole, with
  // no tags kept from it.
  hydr.update(hydraulics);
  // The console step equals the run time, and the initial step (0.1 s) lies below the largest one
  // (0.5 s), so a test can tell the first steps from those the CFL number sets.
  return json{{"region_name", name},
              {"GEOMETRY", {{"type", "2dm"}, {"file", folder + "/" + name + ".2dm"}}},
              {"HYDRAULICS", hydr},
              {"TIMESTEP", {{"total_run_time", runTime}, {"initial_time_step", 0.1}, {"maximum_time_step", 0.5}}},
              {"OUTPUT", {{"console_time_step", runTime}}}};
}

// With the bed at 0 m the starting level is also the depth, 1 m in the tests that use it.
const auto flat = [](double, double) { return 0.0; };

TEST(PlaneSubDomain, AFreshRegionAnswersTheSubDomainQuestions) {
  PlaneRun run(basin("fresh", flat, 1.0, 30.0));
  ASSERT_NE(run.plane, nullptr);
  EXPECT_EQ(run.plane->getSubDomainType(), Korvella::SubDomain::planeType);
  EXPECT_EQ(run.plane->getMinWaterDepth(), 0.01);
  EXPECT_EQ(run.plane->getInitialTime(), 0.0);
  EXPECT_EQ(run.plane->getEndTime(), 30.0);
  // 6 x 4 squares, each split into two triangles, make 48 cells.
  EXPECT_EQ(run.plane->getGrid().getNumElements(), 48u);
  // Just the upper bound is checked, since the step offered at the start may be shorter than the
  // initial one; a step set by hand is then given back unchanged.
  EXPECT_LE(run.plane->getTimeStep(), 0.1) << "never above the initial step";
  run.plane->setTimeStep(0.05);
  EXPECT_EQ(run.plane->getTimeStep(), 0.05);
  // The region has no morphology block, so there are no grain classes to hand out and the pointer
  // is null.
  EXPECT_EQ(run.plane->getGrainClasses(), nullptr);
  EXPECT_FALSE(run.plane->isImplicit());
}

TEST(PlaneSubDomain, TheStepLoopRunsTheStepsAskedAndStopsAtTheEnd) {
  PlaneRun run(basin("loop", flat, 1.0, 1.0));
  KORVplane_2d& plane = *run.plane;
  // Sets the length of the first step, which makes the time reached after three steps predictable
  // below.
  run.plane->setTimeStep(0.1);
  plane.runSteps(0);
  EXPECT_EQ(plane.getPasses(), 0);
  EXPECT_EQ(plane.getCurrentRunTime(), 0.0);
  plane.runSteps(3);
  EXPECT_EQ(plane.getPasses(), 3);
  // Read after the call, this is the length of the third and last step. The first two took 0.1 s
  // each, hence 0.2 + cfl for the time reached.
  const double cfl = plane.getTimeStepControl().timeStep_;
  EXPECT_NEAR(plane.getCurrentRunTime(), 0.2 + cfl, 1e-12) << "0.1 s, the initial step, then the CFL step";
  // The end time is 1 s, so a clock at 2 s leaves no step to do: the three steps asked for add no
  // pass and the count stays at 3.
  plane.setCurrentRunTime(2.0);
  plane.runSteps(3);
  EXPECT_EQ(plane.getPasses(), 3) << "the end time has passed";
  plane.setCurrentRunTime(0.5);
  // A negative count sets no limit on the steps, and the loop runs from 0.5 s until the end time.
  // The comparison is exact, so the last step has to be cut to land on 1 s rather than pass it.
  plane.runSteps(-1);
  EXPECT_EQ(plane.getCurrentRunTime(), 1.0) << "the last step ends on the end time";
}

// A failure inside a step names, after its own text, the region and the time the step was to
// reach: a cell whose depth is no number.
TEST(PlaneSubDomain, AFailedStepNamesTheRegionAndTheTimeItWasToReach) {
  PlaneRun run(basin("failing", flat, 1.0, 1.0));
  KORVplane_2d& plane = *run.plane;
  plane.setTimeStep(0.1);
  // Two sound steps bring the clock to 0.2 s first. With steps of at most 0.5 s the failing one
  // aims at no more than 0.7 s, which is why the pattern below can expect a time that begins with
  // "0.".
  plane.runSteps(2);
  KorvPlane::Element& cell = plane.getGrid().getElement(7);
  // Both the current depth and the one the step starts from are spoilt, so the failure does not
  // hang on which of them the step reads first.
  cell.consVar_.h_ = cell.startState().hOld_ = std::nan("");
  // The group with the explicit newline lets the pattern run over several lines of the message,
  // because a plain dot does not match a line break in this regex grammar.
  EXPECT_TRUE(korv::testing::failsWith([&] { plane.runSteps(1); },
                                       "element # [0-9]+ is no finite number(.|\\n)*The region 'failing' stopped in its step to t = "
                                       "0\\.[0-9]+ s\\."));
}

// With 2 repetitions a call of three steps makes seven passes (save, restore, restore, reset,
// save, restore, restore): a call ends on a step that stays, not on one computed again. Calls of
// one step make one pass and three by turns. Without a bed change a repeated step computes the
// same result.
TEST(PlaneSubDomain, StrongCouplingRepeatsEveryOtherStepAndACallEndsOnAStepThatStays) {
  // The bed climbs from 0 to 1.2 m over the 12 m length and meets the 0.8 m level at x = 8 m, so
  // the comparison also covers cells above the water line.
  const auto bed = [](double x, double) { return 0.1 * x; };
  PlaneRun plain(basin("plain", bed, 0.8, 100.0));
  PlaneRun coupled(basin("coupled", bed, 0.8, 100.0));
  // Both regions take one ordinary step before the coupling is switched on, which shows that it
  // can start in a running region; this step is the 1 in the expected 1 + 7 passes.
  plain.plane->runSteps(1);
  coupled.plane->runSteps(1);
  coupled.plane->setStrongCoupling(2);
  plain.plane->runSteps(3);
  coupled.plane->runSteps(3);
  EXPECT_EQ(coupled.plane->getPasses(), 1 + 7) << "save, restore, restore, reset, save, restore, restore";
  EXPECT_EQ(coupled.plane->getCurrentRunTime(), plain.plane->getCurrentRunTime());
  EXPECT_EQ(coupled.state(), plain.state()) << "a repeated step computes the same result";
  std::vector<int> passes;
  // The call before ended on a repeated step, so the next step is the one computed once. That is
  // why the passes begin with 1 and not with 3; a call of an even number of steps before this loop
  // would turn the order round.
  for (int call = 0; call < 4; ++call) {
    const int before = coupled.plane->getPasses();
    plain.plane->runSteps(1);
    coupled.plane->runSteps(1);
    passes.push_back(coupled.plane->getPasses() - before);
  }
  EXPECT_EQ(passes, (std::vector<int>{1, 3, 1, 3}));
  EXPECT_EQ(coupled.plane->getCurrentRunTime(), plain.plane->getCurrentRunTime());
  EXPECT_EQ(coupled.state(), plain.state());
  // Four steps were repeated, the first and third of the call of three and the second and fourth
  // of the single calls, with two repetitions each: 8 repeated passes.
  EXPECT_EQ(coupled.plane->getStrongCoupling()->getRepeatedPasses(), 4 * 2);
}

TEST(PlaneSubDomain, ALakeAtRestStaysAtRestAtOneAndFifteenThreads) {
  // The bump stands at (6, 4), a node of the mesh, where the bed reaches 0.3 sin(4.2) + 0.2 + 1.5,
  // about 1.44 m. It rises out of the 0.95 m level, so the lake has an island and a shoreline,
  // where a scheme out of balance would start a flow.
  const auto bed = [](double x, double y) { return 0.3 * std::sin(0.7 * x) + 0.05 * y + 1.5 * std::exp(-((x - 6) * (x - 6) + (y - 4) * (y - 4)) / 4.0); };
  std::vector<double> states[2];
  for (int run = 0; run < 2; ++run) {
    PlaneRun plane(basin("lake", bed, 0.95, 30.0), run == 0 ? 1 : 15);
    const std::vector<double> start = plane.state();
    plane.domain->runTimeLoop();
    const std::vector<double> end = plane.state();
    // The state holds three values a cell, the depth first and then the two velocity components,
    // hence the stride of 3 and k / 3 as the cell number.
    for (std::size_t k = 0; k < start.size(); k += 3) {
      EXPECT_NEAR(end[k], start[k], 1e-12) << "depth of cell " << k / 3;
      EXPECT_LE(std::hypot(end[k + 1], end[k + 2]), 1e-9) << "speed of cell " << k / 3;
    }
    states[run] = end;
  }
  // Compared without a tolerance: the thread count must not change a single bit of the result.
  EXPECT_EQ(states[0], states[1]);
}

TEST(PlaneSubDomain, RainByIndexOnAClosedBasinAddsItsVolume) {
  const std::string series = korv::testing::testFolder() + "/rain.txt";
  // The series is constant and reaches to 1000 s, well beyond the 20 s run, so the rain neither
  // varies nor runs out.
  std::ofstream(series) << "0 0.5\n1000 0.5\n";
  const json rain = {{"SOURCE", {{"EXTERNAL_SOURCE", {{{"type", "source_discharge"}, {"file", series}, {"index", {1}}}}}}}};
  std::vector<double> states[2];
  for (int run = 0; run < 2; ++run) {
    PlaneRun plane(basin("rain", [](double x, double) { return 0.05 * x; }, 0.3, 20.0, rain), run == 0 ? 1 : 15);
    const double before = plane.volume();
    plane.domain->runTimeLoop();
    const double t = plane.plane->getCurrentRunTime();
    // The series gives the discharge over all cells of the index together, not per cell: 0.5 m3/s
    // for 20 s adds 10 m3. The time is the one the run reached, and the closed walls let nothing
    // out, so the gain is the rain alone.
    EXPECT_NEAR(plane.volume() - before, 0.5 * t, 1e-9 * before);
    EXPECT_TRUE(std::ifstream(korv::testing::testFolder() + "/rain_restart.h5").good()) << "the region's results file";
    states[run] = plane.state();
  }
  EXPECT_EQ(states[0], states[1]);
}

// The basin with its rim as the strings west, east, south and north.
json basinWithRim(const std::string& name, const json& hydraulics) {
  json region = basin(name, flat, 1.0, 10.0, hydraulics);
  region["GEOMETRY"]["STRINGDEF"] = json::array();
  for (const char* string : {"west", "east", "south", "north"})
    region["GEOMETRY"]["STRINGDEF"].push_back({{"name", string}, {"upstream_direction", "left"}});
  // The strings are appended to the mesh that basin() has just written, so this has to come after
  // that call, and without the append mode the mesh would be lost. The temporary stream closes at
  // the end of the statement, before a run reads the file.
  std::ofstream(korv::testing::testFolder() + "/" + name + ".2dm", std::ios::app) << planetest::rimNodestrings(6, 4);
  return region;
}

TEST(PlaneSubDomain, EveryBoundaryBlockBecomesItsKindAndTheCoupledKindsTheirInterfaces) {
  const std::string crest = korv::testing::testFolder() + "/crest.txt";
  std::ofstream(crest) << "0 1.5\n100 1.5\n";
  PlaneRun run(basinWithRim("kinds", {{"BOUNDARY",
                                      {{{"type", "wall"}, {"string_name", "west"}},
                                       {{"type", "zero_gradient"}, {"string_name", "east"}},
                                       {{"type", "coupling_weir"}, {"string_name", "south"}, {"name", "spill"}, {"my", 0.6}, {"file", crest}},
                                       {{"type", "coupling_zhydrograph"}, {"string_name", "north"}, {"name", "sea"}}}}}));
  ASSERT_NE(run.plane, nullptr);
  const auto& boundaries = run.plane->getBoundaries();
  // Stops the test on a wrong count, as the lines below index the list. The boundaries keep the
  // order of their blocks with the wall left out, so east comes first and south second.
  ASSERT_EQ(boundaries.size(), 3u) << "a wall builds nothing";
  EXPECT_EQ(boundaries[0]->getFirstEdgeStringName(), "east");
  EXPECT_EQ(boundaries[1]->getFirstEdgeStringName(), "south");
  // Interfaces are found by the block's name tag, not by its string: "spill" lies on south and
  // "sea" on north, while "east" is the string of an uncoupled boundary and finds nothing.
  EXPECT_NE(run.plane->findCouplingInterfaceHydr("spill"), nullptr);
  EXPECT_NE(run.plane->findCouplingInterfaceHydr("sea"), nullptr);
  EXPECT_EQ(run.plane->findCouplingInterfaceHydr("east"), nullptr);
}

TEST(PlaneSubDomain, ABoundaryOnAStringWithInnerEdgesStopsTheSetUpNamingBlockAndString) {
  json region = basinWithRim("inner", {{"BOUNDARY", {{{"type", "zero_gradient"}, {"string_name", "middle"}}}}});
  region["GEOMETRY"]["STRINGDEF"].push_back({{"name", "middle"}, {"upstream_direction", "left"}});
  // The string must stand in the mesh file as well as in STRINGDEF; it follows a column of nodes
  // in the middle of the basin, with cells on both sides.
  std::ofstream(korv::testing::testFolder() + "/inner.2dm", std::ios::app) << planetest::columnNodestring(6, 4, 3, "middle");
  // The region's validation refuses it, before the plane builds its strings.
  const korv::testing::Failure refused = korv::testing::failureOf([&] { PlaneRun run(region); });
  EXPECT_TRUE(refused.thrown);
  EXPECT_NE(Korvella::test::unwrapped(refused.printed)
                .find("The boundary on the string 'middle' (zero_gradient) lies on the nodestring 'middle' of the mesh "
                      "file '"),
            std::string::npos)
      << refused.printed;
}

TEST(PlaneSubDomain, AStructureOnStringsInsideAnUncutMeshStopsTheSetUpByName) {
  const std::string gate = korv::testing::testFolder() + "/gate.txt";
  std::ofstream(gate) << "0 0.5\n100 0.5\n";
  json region = basinWithRim("absent", {{"BOUNDARY", {{{"type", "wall"}, {"string_name", "west"}}}}, {"INNER_BOUNDARY", {{{"type", "gate"}, {"string_name1", "up"}, {"string_name2", "down"}, {"file", gate}}}}});
  region["GEOMETRY"]["STRINGDEF"].push_back({{"name", "up"}, {"upstream_direction", "left"}});
  region["GEOMETRY"]["STRINGDEF"].push_back({{"name", "down"}, {"upstream_direction", "left"}});
  std::ofstream(korv::testing::testFolder() + "/absent.2dm", std::ios::app)
      << planetest::columnNodestring(6, 4, 2, "up") << planetest::columnNodestring(6, 4, 3, "down");
  // The region's validation refuses both strings, before the plane builds the structure.
  const korv::testing::Failure refused = korv::testing::failureOf([&] { PlaneRun run(region); });
  EXPECT_TRUE(refused.thrown);
  const std::string printed = Korvella::test::unwrapped(refused.printed);
  // One refusal has to name both strings, so a check that stopped at the first bad string would
  // fail here for "down".
  for (const char* string : {"up", "down"})
    EXPECT_NE(printed.find("The inner boundary on the strings 'up' and 'down' (gate) lies on the nodestring '" +
                           std::string(string) + "' of the mesh file '"),
              std::string::npos)
        << refused.printed;
}

}  // namespace
