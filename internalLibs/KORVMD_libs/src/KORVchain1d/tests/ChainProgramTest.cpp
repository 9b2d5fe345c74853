// River chains through the multi-domain program: runfiles holding the JSON form of small
// regions, results read from the text files the run writes in its working folder.
#include "BedloadRunSupport.h"
#include "ChainProgramSupport.h"
#include "ReporterTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>
#include <vector>

namespace KorvChain {
namespace {

using korv::testing::ProcessResult;
using test::ChainProgram;
using test::json;
using test::poleniHead;
using test::Pollutant;
using test::weirRiver;
using test::RiverSpec;

TEST_F(ChainProgram, AClosedChannelWritesItsResultAndItsUnchangedVolume) {
  RiverSpec river;
  river.cells = 20;
  river.runTime = 10.0;
  river.initial = river.restingState(folder, [](double x) { return x < 10.0 ? 1.0 : 0.2; });
  json region = river.region(folder);
  region["OUTPUT"]["SPECIAL_OUTPUT"] = {{{"type", "delta_v_water"}, {"output_time_step", 2.0}}};
  const ProcessResult result = run({{"KORVCHAIN_1D", {region}}});
  ASSERT_EQ(result.exitCode, 0) << result.err << result.out;

  const std::string flo = text("river_out.dat");
  EXPECT_EQ(flo.rfind("Start State at the beginning of the simulation:\n", 0), 0u) << flo;
  EXPECT_NE(flo.find("Element responsible for time step: C"), std::string::npos);
  EXPECT_NE(flo.find("Froude_number_[-]"), std::string::npos);

  const auto rows = volumeChanges();
  for (const auto& row : rows)
    EXPECT_LT(std::fabs(row.second), 1e-8 * (10.0 * 1.0 + 10.0 * 0.2)) << row.first;
  ASSERT_GE(rows.size(), 6u);
  EXPECT_GE(rows.back().first, 10.0);
}

// Still water 1 m deep: the scheme steps CFL dx / sqrt(g h) = 0.9 / sqrt(9.81) s. The steps cut
// short to land on the outputs every 1.05 s are not what the console shows.
TEST_F(ChainProgram, TheConsoleShowsTheStepTheSchemeTakesNotTheOneCutShortForAnOutput) {
  RiverSpec river;
  river.cells = 10;
  river.runTime = 6.3;
  river.outputTimeStep = 1.05;
  river.initial = river.restingState(folder, [](double) { return 1.0; });
  json region = river.region(folder);
  region["OUTPUT"]["console_time_step"] = 1.05;
  const ProcessResult result = run({{"KORVCHAIN_1D", {region}}});
  ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
  const std::regex line("Time Step =   ([0-9.e+-]+) ");
  int lines = 0;
  for (std::sregex_iterator it(result.out.begin(), result.out.end(), line), end; it != end; ++it, ++lines)
    EXPECT_NEAR(std::stod((*it)[1]), 0.9 / std::sqrt(9.81), 1e-6) << (*it)[0];
  EXPECT_GE(lines, 5);
}

TEST_F(ChainProgram, AConstantLateralInflowFillsAClosedChannelByQT) {
  RiverSpec river;
  river.cells = 20;
  river.runTime = 10.0;
  river.initial = river.restingState(folder, [](double) { return 0.5; });
  std::ofstream(folder + "/brook.txt") << "0 0.25\n100 0.25\n";
  json region = river.region(folder);
  region["HYDRAULICS"]["SOURCE"] = {
      {"EXTERNAL_SOURCE",
       {{{"name", "brook"}, {"type", "qlateral"}, {"cross_section", "C5"},
         {"file", folder + "/brook.txt"}}}}};
  region["OUTPUT"]["SPECIAL_OUTPUT"] = {{{"type", "delta_v_water"}, {"output_time_step", 1.0}}};
  const ProcessResult result = run({{"KORVCHAIN_1D", {region}}});
  ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
  const auto rows = volumeChanges();
  ASSERT_GE(rows.size(), 10u);
  for (const auto& row : rows) EXPECT_NEAR(row.second, 0.25 * row.first, 1e-5 * 2.5) << row.first;
}

TEST_F(ChainProgram, AHydrographReachesTheNormalDepthAboveANormalFlowOutlet) {
  RiverSpec river;
  river.cells = 60;
  river.dx = 10.0;
  river.width = 10.0;
  river.solver = "roe";
  river.friction = 30.0;
  river.runTime = 3000.0;
  river.bed = [](double x) { return 1.0 - 0.001 * x; };
  std::ofstream(folder + "/inflow.txt") << "0 5\n10000 5\n";
  river.upstream = {{"name", "up"}, {"type", "hydrograph"}, {"string", "upstream"},
                    {"file", folder + "/inflow.txt"}, {"slope", 1.0}};
  river.downstream = {{"name", "down"}, {"type", "hqrelation"}, {"string", "downstream"},
                      {"slope", 1.0}};
  const ProcessResult result = run({{"KORVCHAIN_1D", {river.region(folder)}}});
  ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
  const double expected = test::normalDepth(5.0, 10.0, 0.001, 30.0);
  const auto levels = lastElementBlock("wse_[m_asl]");
  const auto discharges = lastElementBlock("edge_avg'd_discharge_[m3/s]");
  ASSERT_EQ(levels.size(), 60u);
  for (int i = 25; i < 35; ++i) {
    EXPECT_NEAR(levels[i] - river.bed(river.x(i)), expected, 0.01 * expected) << i;
    EXPECT_NEAR(discharges[i], 5.0, 0.05) << i;
  }
}

// The inflow of the same reach jumps to 1e300 m3/s at 100 s: the first step that takes it makes
// the state of the inflow's element overflow, and the run stops there with exit code 1, naming
// the time, the cross section and the value; the states of the earlier outputs stay written.
TEST_F(ChainProgram, AnInflowThatOverflowsTheStateStopsTheRunAtItsStep) {
  RiverSpec river;
  river.cells = 60;
  river.dx = 10.0;
  river.width = 10.0;
  river.solver = "roe";
  river.friction = 30.0;
  river.runTime = 300.0;
  river.outputTimeStep = 50.0;
  river.bed = [](double x) { return 1.0 - 0.001 * x; };
  std::ofstream(folder + "/inflow.txt") << "0 5\n100 5\n100.000001 1e300\n10000 1e300\n";
  river.upstream = {{"name", "up"}, {"type", "hydrograph"}, {"string", "upstream"},
                    {"file", folder + "/inflow.txt"}, {"slope", 1.0}};
  river.downstream = {{"name", "down"}, {"type", "hqrelation"}, {"string", "downstream"},
                      {"slope", 1.0}};
  json region = river.region(folder);
  region["OUTPUT"]["console_time_step"] = 0.0;  // a progress line after every step
  const ProcessResult result = run({{"KORVCHAIN_1D", {region}}});
  ASSERT_EQ(result.exitCode, 1) << result.err << result.out;
  const std::string err = Korvella::test::unwrapped(result.err);
  std::smatch found;
  const std::regex stop(
      R"(The state of the river chain 'river' is no longer a finite number at t = ([0-9.e+-]+) s: the (.*) of the cross section '(C[0-9]+)' is )");
  ASSERT_TRUE(std::regex_search(err, found, stop)) << err;
  EXPECT_EQ(found[3], "C0") << "the element the inflow enters";
  // A step takes the inflow of its start: the broken step is the first one that starts after the
  // jump, from the end of the last sound step, the first step end past 100 s.
  const std::size_t last = result.out.rfind("TIME =");
  const std::size_t before = result.out.rfind("TIME =", last - 1);
  ASSERT_NE(before, std::string::npos) << result.out;
  const double sound = std::stod(result.out.substr(last + 6));
  EXPECT_LE(std::stod(result.out.substr(before + 6)), 100.0);
  EXPECT_GT(sound, 100.0);
  EXPECT_GT(std::stod(found[1]), sound);
  const std::string flo = text("river_out.dat");
  EXPECT_NE(flo.find("time_[s]:", flo.find("time_[s]:") + 1), std::string::npos) << "the output near 50 s";
}

TEST_F(ChainProgram, AnOutflowWeirHoldsThePoleniHead) {
  const RiverSpec river = weirRiver(folder, 1.2, {{"weir_level", 1.0}});
  const ProcessResult result = run({{"KORVCHAIN_1D", {river.region(folder)}}});
  ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
  // The weir element's wse column shows the critical level over the crest: its level is that
  // of its wetted area.
  const auto areas = lastElementBlock("total_wetted_area_[m2]");
  const auto discharges = lastElementBlock("edge_avg'd_discharge_[m3/s]");
  EXPECT_NEAR(areas.back() / 10.0 - 1.0, poleniHead, 0.02 * poleniHead);
  EXPECT_NEAR(discharges.back(), 2.0, 0.02);
}

// A controller that holds the crest at its start value: the weir has no level of its own and
// takes the controller's.
TEST_F(ChainProgram, AControlledWeirFollowsTheControllersCrest) {
  const RiverSpec river = weirRiver(folder, 1.7, json::object());
  const json controller = test::holdingController("river.C1", "river.crest", 1.5);
  const ProcessResult result =
      run({{"KORVCHAIN_1D", {river.region(folder)}}, {"CONTROLLER", {controller}}});
  ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
  EXPECT_NE(result.out.find("Weir: controller activated."), std::string::npos) << result.out;
  const auto areas = lastElementBlock("total_wetted_area_[m2]");
  EXPECT_NEAR(areas.back() / 10.0 - 1.5, poleniHead, 0.02 * poleniHead);
}

// A PI controller that holds the level at C10 0.3 m below where the start crest keeps it: it
// lowers the crest until the level is reached, and the weir passes the inflow over the crest
// where the controller left it.
TEST_F(ChainProgram, AControllerMovingTheCrestIsFollowedByTheWeir) {
  RiverSpec river = weirRiver(folder, 1.5 + poleniHead, json::object());
  river.runTime = 4000.0;
  const double target = 1.5 + poleniHead - 0.3;
  json controller = test::holdingController("river.C10", "river.crest", 1.5);
  controller["MONITORED_VARIABLE"][0]["root_value"] = target;
  controller["MONITORED_VARIABLE"][0]["coefficients"][0]["list"] = {-0.5, -0.005, 0.0};
  controller["output"] = "yes";
  controller["output_time_step"] = 100.0;
  const ProcessResult result =
      run({{"KORVCHAIN_1D", {river.region(folder)}}, {"CONTROLLER", {controller}}});
  ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
  const auto levels = lastElementBlock("wse_[m_asl]");
  EXPECT_NEAR(levels.at(10), target, 0.005);
  // The last row of the controller's file: time, deviation, crest.
  std::istringstream rows(text("controller_c.txt"));
  double crest = 0.0;
  for (std::string line; std::getline(rows, line);) {
    std::istringstream fields(line);
    double time = 0.0;
    double deviation = 0.0;
    double value = 0.0;
    if (fields >> time >> deviation >> value) crest = value;
  }
  EXPECT_LT(crest, 1.5 - 0.25);  // moved down by about the 0.3 m
  const auto areas = lastElementBlock("total_wetted_area_[m2]");
  EXPECT_NEAR(areas.back() / 10.0 - crest, poleniHead, 0.02 * poleniHead);
}

TEST_F(ChainProgram, AFrictionlessDamBreakOnADryBedFollowsRitterWithBothSolvers) {
  for (const std::string solver : {"hll", "roe"}) {
    const RiverSpec river = test::damBreak(folder, solver);
    json region = river.region(folder);
    region["GEOMETRY"]["dump_crosssections"] = "yes";
    const ProcessResult result = run({{"KORVCHAIN_1D", {region}}});
    ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
    // The last pass may pass the end time: the comparison is at the time of the last block.
    const double t = lastBlockHeading("time_[s]:");
    EXPECT_GE(t, 8.0);
    EXPECT_LT(t, 8.5);
    const auto levels = lastElementBlock("wse_[m_asl]");  // the bed is at 0
    ASSERT_EQ(levels.size(), 200u);
    EXPECT_LT(test::ritterError(river, [&](int i) { return levels[static_cast<std::size_t>(i)]; },
                                t),
              0.05)
        << solver;
    EXPECT_NE(text("dump_crosssection_C199.dat").find("sectionName_ = C199"), std::string::npos);
  }
}

// 1600 sections, more than three chunks of the chain's passes, with a dam break every 100 m, so
// that the threads share fronts and the Courant step's equal minima (the sections by iteration,
// which sets up faster than their tables).
TEST_F(ChainProgram, OneAndFourThreadsWriteTheSameResults) {
  RiverSpec river;
  river.cells = 1600;
  river.sections = "iteration";
  river.runTime = 3.0;
  river.initial = river.restingState(
      folder, [](double x) { return static_cast<int>(x / 100.0) % 2 == 0 ? 1.0 : 0.0; });
  const json region = river.region(folder);
  ASSERT_EQ(run({{"KORVCHAIN_1D", {region}}}, 1).exitCode, 0);
  const std::string one = text("river_out.dat");
  ASSERT_EQ(run({{"KORVCHAIN_1D", {region}}}, 4).exitCode, 0);
  EXPECT_EQ(text("river_out.dat"), one);
}

TEST_F(ChainProgram, SetUpErrorsEndTheRunWithTheirMessage) {
  RiverSpec river;
  river.cells = 2;
  json unknownName = river.region(folder);
  unknownName["GEOMETRY"]["cross_section_order"] = {"C0", "C9"};
  json missingFile = river.region(folder);
  missingFile["GEOMETRY"]["file"] = folder + "/nowhere.krg";
  json upstreamWeir = river.region(folder);
  upstreamWeir["HYDRAULICS"]["BOUNDARY"][0] = {
      {"name", "crest"}, {"type", "weir"}, {"string", "upstream"}, {"weir_level", 1.0},
      {"width", 1.0}};
  const struct {
    json region;
    std::string message;
  } cases[] = {
      {unknownName, "river.krg'! Valid cross sections are: 'C0', 'C1'"},
      {missingFile, "nowhere.krg' does not exist."},
      {upstreamWeir, "The boundary 'crest' (weir, upstream) stands at the upstream end ('C0'): a boundary of the "
                     "type 'weir' lets the water out of the chain from the cross section upstream of it"},
  };
  for (const auto& c : cases) {
    const ProcessResult result = run({{"KORVCHAIN_1D", {c.region}}});
    EXPECT_EQ(result.exitCode, 1) << c.message;
    EXPECT_NE(Korvella::test::unwrapped(result.err).find(c.message), std::string::npos)
        << c.message << "\n" << result.err;
  }
}

// Normal flow over a movable bed of gravel, bed load entering as it leaves (IOUp, IODown).
TEST_F(ChainProgram, AUniformChannelCarriesTheMeyerPeterMuellerCapacityOverAFixedBed) {
  test::UniformChannel channel;
  RiverSpec river = channel.river(folder);
  river.runTime = 600.0;
  const ProcessResult result = run({{"KORVCHAIN_1D", {river.region(folder)}}});
  ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
  const auto areas = lastElementBlock("total_wetted_area_[m2]");
  const auto discharges = lastElementBlock("edge_avg'd_discharge_[m3/s]");
  const auto capacities = lastElementBlock("transport_capacity_[m3/s]");
  const auto bottoms = lastElementBlock("z_mean_bottom_[m_asl]");
  const auto bedload = lastEdgeBedload();
  ASSERT_EQ(bedload.size(), 41u);
  for (int i = 5; i < 35; ++i) {
    const double expected = channel.mpmCapacity(areas[i], discharges[i]);
    EXPECT_NEAR(capacities[i], expected, 0.02 * expected) << i;
    EXPECT_NEAR(bedload[i + 1], expected, 0.02 * expected) << i;
  }
  for (int i = 0; i < 40; ++i) EXPECT_NEAR(bottoms[i], river.bed(river.x(i)), 1e-4) << i;
}

// Morphology set-up errors end the run with exit code 1 and a message naming the fault.
TEST_F(ChainProgram, MorphologySetUpErrorsEndTheRunWithTheirMessage) {
  test::UniformChannel channel;
  channel.cells = 4;
  const json down = {{"type", "IODown"}, {"string", "downstream"}};
  RiverSpec twoSoils = channel.river(folder);
  twoSoils.name = "twin";  // its own geometry file
  twoSoils.bottomSlices = 2;
  twoSoils.sectionTags = " bottom_slice_indexes = (2,3)\n SOIL_DEF {\n index = 1\n "
                         "slice_indexes = (2,2)\n }\n SOIL_DEF {\n index = 2\n "
                         "slice_indexes = (3,3)\n }\n";
  twoSoils.morphology["BEDMATERIAL"]["SOIL_ASSIGNMENT"] = {{"index", {1, 2}},
                                                          {"soil", {"bed", "bed"}}};
  std::ofstream(folder + "/sink.txt") << "0 -0.001\n1e7 -0.001\n";
  json sink = twoSoils.region(folder);
  sink["MORPHOLOGY"]["SOURCE"] = {{"EXTERNAL_SOURCE",
                                   {{{"type", "sediment_discharge"}, {"cross_section", "C1"},
                                     {"mixture", "gravel"}, {"file", folder + "/sink.txt"}}}}};
  json dredge = twoSoils.region(folder);
  dredge["MORPHOLOGY"]["SOURCE"] = {{"EXTERNAL_SOURCE",
                                     {{{"type", "dredge"}, {"cross_section", "C2"},
                                       {"grain_classes", {1}}, {"dredge_level", 9.9},
                                       {"dredge_trigger_height", 0.05}}}}};
  RiverSpec river = channel.river(folder);
  json mixture = river.region(folder);
  mixture["MORPHOLOGY"]["BEDLOAD"]["BOUNDARY"] = {channel.feed(folder, 0.001), down};
  mixture["MORPHOLOGY"]["BEDLOAD"]["BOUNDARY"][0]["mixture"] = "sand";
  json belowFixedBed = river.region(folder);
  belowFixedBed["MORPHOLOGY"]["SOURCE"] = {{"EXTERNAL_SOURCE",
                                            {{{"type", "dredge"}, {"cross_section", "C2"},
                                              {"grain_classes", {1}}, {"dredge_level", 5.0},
                                              {"dredge_trigger_height", 0.05}}}}};
  RiverSpec walled = channel.river(folder);
  walled.upstream = {{"name", "up"}, {"type", "wall"}, {"string", "upstream"}};
  std::ofstream(folder + "/qbq.txt") << "0 0\n10 0.01\n";
  walled.morphology["BEDLOAD"]["BOUNDARY"][0] = {{"name", "feed"},
                                                {"type", "bed_load_function"},
                                                {"string", "upstream"},
                                                {"file", folder + "/qbq.txt"},
                                                {"mixture", "gravel"}};
  const json noHydrograph = walled.region(folder);
  walled.morphology["SOURCE"] = {{"EXTERNAL_SOURCE",
                                  {{{"type", "bed_load_function"}, {"cross_section", "C2"},
                                    {"mixture", "gravel"}, {"file", folder + "/qbq.txt"}}}}};
  const json noLateralInflow = walled.region(folder);
  json uncoupled = river.region(folder);
  uncoupled["MORPHOLOGY"]["SOURCE"] = {
      {"EXTERNAL_SOURCE",
       {{{"name", "tip"}, {"type", "coupling_sediment_discharge"}, {"cross_section", "C2"}}}}};
  // A sediment restart of another chain: two of the four cross sections.
  std::ofstream(folder + "/other_sedrestart.dat")
      << "C00 a 10 10 8 9.9 0.1 1\nC00 s0 8 1\nC11 a 10 10 8 9.9 0.1 1\nend\n";
  json otherChain = river.region(folder);
  otherChain["MORPHOLOGY"]["INITIAL"] = {{"type", "continue"},
                                         {"file", folder + "/other_sedrestart.dat"}};
  // A sediment restart that lost the layer line of its first soil.
  std::ofstream(folder + "/lost_sedrestart.dat")
      << "C00 a 10 10 8 9.9 0.1 1 10 1 1\nC11 a 10 10 8 9.9 0.1 1 10 1 1\nC11 s0 8 1\n";
  json lostLayer = river.region(folder);
  lostLayer["MORPHOLOGY"]["INITIAL"] = {{"type", "continue"},
                                        {"file", folder + "/lost_sedrestart.dat"}};
  const struct {
    json region;
    std::string message;
  } cases[] = {
      {noHydrograph, "The 'bed_load_function' boundary 'feed' reads the discharge of the "
                     "upstream hydraulic boundary, which must be a 'hydrograph'."},
      {noLateralInflow, "The 'bed_load_function' source for cross section: C2 has no "
                     "corresponding hydraulic source."},
      {sink, "A negative sediment source (SLK) is not supported for simulations with multiple "
             "bottom soils."},
      {dredge, "At dredge source cross sections only ONE bottom soil is allowed. (cross section "
               "'C2')"},
      {mixture, "sand"},
      {belowFixedBed, "Dredge level '5' is below the fixed bed elevation of '"},
      {uncoupled, "Unreferenced coupling interface found: 'tip'"},
      {otherChain, "Sediment restart file '" + folder + "/other_sedrestart.dat', line 4: "
                   "expected the soil description 'C22 a', found 'end"},
      {lostLayer, "Sediment restart file '" + folder + "/lost_sedrestart.dat', line 1: the soil "
                  "description 'C00 a' gives its number of layers as 1, but 0 layer lines "
                  "follow it."},
  };
  for (const auto& c : cases) {
    const ProcessResult result = run({{"KORVCHAIN_1D", {c.region}}});
    EXPECT_EQ(result.exitCode, 1) << c.message;
    EXPECT_NE(Korvella::test::unwrapped(result.err).find(c.message), std::string::npos)
        << c.message << "\n" << result.err;
  }
}

// A pollutant entering a clean channel through the program: the suspended volume of every
// line of "_SuspensionVolume.dat" is what entered, C Q t (t printed to 6 digits), and the last
// block of "Susp.txt" holds the inflow's concentration at the inlet, split by the mixture, and
// none beyond the front.
TEST_F(ChainProgram, APollutantsVolumeAndConcentrationsAreWrittenToTheirFiles) {
  RiverSpec river = test::uniformChannel(folder, 20.0, 1.0, 10.0);
  Pollutant pollutant;
  pollutant.inflowC = 0.001;
  json region = river.region(folder);
  region["MORPHOLOGY"] = pollutant.morphology(river, folder);
  region["OUTPUT"]["SPECIAL_OUTPUT"] = {
      {{"type", "delta_v_suspension"}, {"output_time_step", 2.0}}};
  const ProcessResult result = run({{"KORVCHAIN_1D", {region}}});
  ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
  std::istringstream volumes(text("river_SuspensionVolume.dat"));
  std::string line;
  std::getline(volumes, line);
  EXPECT_EQ(line, "// Time_[s]   \tSuspensionVolume_[m3]");
  int lines = 0;
  double t = 0.0, volume = 0.0;
  while (volumes >> t >> volume) {
    const double entered = 0.001 * test::velocity * t;
    EXPECT_NEAR(volume, entered, 1e-5 * entered) << t;
    ++lines;
  }
  EXPECT_GE(lines, 6);  // every 2 s, and the last state
  EXPECT_GE(t, 10.0);
  const std::string susp = text("riverSusp.txt");
  ASSERT_EQ(susp.rfind("Start State:", 0), 0u) << susp.substr(0, 200);
  std::istringstream last(susp.substr(susp.rfind("             section distance")));
  std::getline(last, line);
  for (int i = 0; i < river.cells; ++i) {
    std::string name, left, right;
    double x = 0.0, total = 0.0, fine = 0.0, fineSource = 0.0, coarse = 0.0, coarseSource = 0.0;
    last >> name >> x >> total >> fine >> left >> right >> fineSource >> coarse >> left >>
        right >> coarseSource;
    ASSERT_EQ(name, river.section(i));
    if (i == 0) {
      EXPECT_NEAR(total, 0.001, 1e-5);
    } else if (x > 10.0) {
      EXPECT_NEAR(total, 0.0, 1e-8) << x;
    }
    EXPECT_NEAR(fine, 0.25 * total, 1e-9) << x;
    EXPECT_NEAR(coarse, 0.75 * total, 1e-9) << x;
  }
}

// Clear water entering the sand channel through the program picks up sand until it carries
// the equilibrium concentration: C(x) = C_eq (1 - exp(-x / L_a)) within 5 % from one adaptation
// length on (the first cells resolve the rise coarsely), with C_eq and L_a by hand from the A
// and Q of "_out.dat" and the concentrations of "Susp.txt".
TEST_F(ChainProgram, ClearWaterPicksUpSandToTheEquilibriumOverTheAdaptationLength) {
  const test::SandChannel sand;
  const RiverSpec river = sand.river(folder, 400.0);
  json region = river.region(folder);
  region["MORPHOLOGY"] = sand.sand(0.0).morphology(river, folder);
  const ProcessResult result = run({{"KORVCHAIN_1D", {region}}});
  ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
  const auto areas = lastElementBlock("total_wetted_area_[m2]");
  const auto discharges = lastElementBlock("edge_avg'd_discharge_[m3/s]");
  ASSERT_EQ(areas.size(), static_cast<std::size_t>(river.cells));
  const std::string susp = text("riverSusp.txt");
  std::istringstream last(susp.substr(susp.rfind("             section distance")));
  std::string line;
  std::getline(last, line);
  int compared = 0;
  for (std::size_t i = 0; i < areas.size(); ++i) {
    std::string name, left, right;
    double x = 0.0, total = 0.0, c = 0.0, rate = 0.0;
    last >> name >> x >> total >> c >> left >> right >> rate;
    ASSERT_EQ(name, river.section(static_cast<int>(i)));
    const test::SandChannel::Rates rates = sand.rates(areas[i], discharges[i]);
    if (x < rates.length) continue;
    const double expected = rates.equilibrium * (1.0 - std::exp(-x / rates.length));
    EXPECT_NEAR(total, expected, 0.05 * expected) << x;
    ++compared;
  }
  EXPECT_GT(compared, 80);
  // Continued from its last restart, the suspended load goes on from it; from that restart as
  // an earlier version wrote it, without the concentrations, the run says that they start anew.
  const std::string restart = folder + "/river_restart_400.dat";
  const std::string earlier = folder + "/earlier_restart_400.dat";
  {
    std::ifstream in(restart);
    std::ofstream out(earlier);
    bool skipped = false;  // the kept concentrations: their label and their line of numbers
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("#coupling ", 0) == 0) skipped = line == "#coupling region:suspended load";
      if (!skipped) out << line << "\n";
    }
  }
  region["TIMESTEP"]["total_run_time"] = 410.0;
  for (const std::string& file : {restart, earlier}) {
    region["HYDRAULICS"]["INITIAL"] = {{"type", "continue"}, {"file", file}};
    const ProcessResult continued = run({{"KORVCHAIN_1D", {region}}});
    ASSERT_EQ(continued.exitCode, 0) << continued.err << continued.out;
    const std::string warning = "continues its water from the restart '" + file +
                                "', which holds no suspended load: its concentrations start "
                                "from the SUSPENDED_LOAD INITIAL block.";
    EXPECT_EQ(Korvella::test::unwrapped(continued.out + continued.err).find(warning) !=
                  std::string::npos,
              file == earlier)
        << continued.out << continued.err;
  }
}

}  // namespace
}  // namespace KorvChain
