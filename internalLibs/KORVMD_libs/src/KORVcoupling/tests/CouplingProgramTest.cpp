// Coupled river chains through the tool chain (KRC -> converter -> the fronts 'setup' and
// 'simulation' -> multi-domain setup and program): a channel split at a joint of each kind keeps
// its normal flow and its water, the backwater crosses only a two-way joint, a dam break crosses
// a Riemann joint as it runs in one chain, networks split and join their discharges, bed load
// crosses a joint, thread counts do not change the files, and faulty COUPLING blocks end the
// run naming the block.
#include "CouplingProgramSupport.h"

#include "BedloadRunSupport.h"
#include "ChainRunSupport.h"
#include "ReporterTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>

namespace Korvella {
namespace {

using KorvChain::test::RiverSpec;
using korv::testing::ProcessResult;
using test::CoupledProgram;
using test::json;

const double discharge = 5.0;
const double normalDepth = KorvChain::test::normalDepth(discharge, 10.0, 0.001, 30.0);

// A river of cells of 10 m, 10 m wide, slope 1 per mille, Strickler 30, from x = start of a
// 600 m channel, dry.
RiverSpec reach(const std::string& folder, const std::string& name, double start, int cells = 30,
                double runTime = 2000.0, double dx = 10.0, double width = 10.0) {
  RiverSpec river;
  river.name = name;
  river.cells = cells;
  river.dx = dx;
  river.width = width;
  river.solver = "roe";
  river.friction = 30.0;
  river.runTime = runTime;
  river.bed = [start](double x) { return 1.0 - 0.001 * (start + x); };
  return river;
}

json inflow(const std::string& folder, const std::string& name, double q) {
  std::ofstream(folder + "/" + name + ".txt") << "0 " << q << "\n1000000 " << q << "\n";
  return {{"name", name}, {"type", "hydrograph"}, {"string", "upstream"},
          {"file", folder + "/" + name + ".txt"}, {"slope", 1.0}};
}
json normalOutflow() {
  return {{"name", "down"}, {"type", "hqrelation"}, {"string", "downstream"}, {"slope", 1.0}};
}
json coupled(const std::string& name, const std::string& type, const std::string& end) {
  json boundary = {{"name", name}, {"type", type}, {"string", end}};
  if (type == "coupling_hydrograph") boundary["slope"] = 1.0;
  return boundary;
}

// The joint of a kind between a's outflow and b's inflow, with their boundaries.
struct Joint {
  const char* what;
  json coupling;
  const char* outflowType;
  const char* inflowType;
};
const Joint joints[] = {
    {"two-way",
     {{"type", "sequential"}, {"two_way_coupling", "yes"}, {"print_series", "yes"}},
     "coupling_zero_gradient", "coupling_hydrograph"},
    {"one-way", {{"type", "sequential"}}, "coupling_zero_gradient", "coupling_hydrograph"},
    {"riemann", {{"type", "riemann"}}, "coupling_connection", "coupling_connection"},
};

// The COUPLING block of the joint's kind from a's outflow "a_out" to b's inflow "b_in".
json joining(const json& kind) {
  json coupling = kind;
  coupling.update({{"upstream_subdomain", "a"},
                   {"downstream_subdomain", "b"},
                   {"HYDRAULICS",
                    {{"upstream_interface", "a_out"}, {"downstream_interface", "b_in"}}}});
  return coupling;
}

// The two halves of the channel (0 to 300 m and 300 to 600 m, or of `cells` cells each) joined
// by the joint, the outlet below given; prepare sets what else the halves differ in.
json splitChannel(const std::string& folder, const Joint& joint, const json& outlet,
                  double runTime = 3000.0, int cells = 30,
                  const std::function<void(RiverSpec&)>& prepare = nullptr) {
  RiverSpec a = reach(folder, "a", 0.0, cells, runTime);
  RiverSpec b = reach(folder, "b", 10.0 * cells, cells, runTime);
  a.upstream = inflow(folder, "inflow", discharge);
  a.downstream = coupled("a_out", joint.outflowType, "downstream");
  b.upstream = coupled("b_in", joint.inflowType, "upstream");
  b.downstream = outlet;
  if (prepare) {
    prepare(a);
    prepare(b);
  }
  return {{"KORVCHAIN_1D", {a.region(folder), b.region(folder)}},
          {"COUPLINGS", {{"COUPLING", {joining(joint.coupling)}}}}};
}

TEST_F(CoupledProgram, AChannelSplitAtAJointOfEachKindKeepsItsNormalFlow) {
  // Normal depth and discharge within 1 % in both halves.
  for (const Joint& joint : joints) {
    useFolder(joint.what);
    const ProcessResult result = runKrc(splitChannel(folder, joint, normalOutflow()));
    ASSERT_EQ(result.exitCode, 0) << joint.what << result.err << result.out;
    for (const char* half : {"a", "b"}) {
      const std::vector<double> h = depths(half);
      const std::vector<double> q = discharges(half);
      ASSERT_EQ(h.size(), 30u);
      for (std::size_t i = 0; i < h.size(); ++i) {
        EXPECT_NEAR(h[i], normalDepth, 0.01 * normalDepth) << joint.what << " " << half << i;
        EXPECT_NEAR(q[i], discharge, 0.01 * discharge) << joint.what << " " << half << i;
      }
    }
  }
  // The two-way joint printed its series: each interface one file, counted apart.
  useFolder("two-way");
  EXPECT_TRUE(std::filesystem::exists(folder + "/a_out_0.txt"));
  EXPECT_TRUE(std::filesystem::exists(folder + "/b_in_1.txt"));
}

TEST_F(CoupledProgram, TheBackwaterOfALevelBelowCrossesOnlyATwoWayJoint) {
  // The level 1.5 m above the last bed of the 600 m channel: an M1 curve whose depths follow
  // the standard step (2 %) through both halves of a two-way joint, whose upper half ends in a
  // level boundary that takes the level of the lower half's first element; across a one-way
  // joint the upper half keeps its normal depth (1 %).
  const Joint twoWayLevel = {"two-way", joints[0].coupling, "coupling_zhydrograph",
                             "coupling_hydrograph"};
  RiverSpec whole = reach(folder, "whole", 0.0, 60);
  const double outlet = whole.bed(whole.x(59)) + 1.5;
  std::ofstream(folder + "/level.txt") << "0 " << outlet << "\n1000000 " << outlet << "\n";
  const json level = {{"name", "down"}, {"type", "zhydrograph"}, {"string", "downstream"},
                      {"file", folder + "/level.txt"}};
  const std::vector<double> expected = KorvChain::test::standardStepDepths(whole, discharge, 1.5);
  ASSERT_GT(expected[29], 1.2 * normalDepth);  // the backwater reaches the joint
  for (const Joint& joint : {twoWayLevel, joints[1]}) {
    useFolder(joint.what);
    const ProcessResult result = runKrc(splitChannel(folder, joint, level, 4000.0));
    ASSERT_EQ(result.exitCode, 0) << joint.what << result.err << result.out;
    const bool twoWay = std::string(joint.what) == "two-way";
    const std::vector<double> upper = depths("a");
    const std::vector<double> lower = depths("b");
    for (std::size_t i = 0; i < 30; ++i) {
      const double above = twoWay ? expected[i] : normalDepth;
      EXPECT_NEAR(upper[i], above, (twoWay ? 0.02 : 0.01) * above) << joint.what << " a" << i;
      EXPECT_NEAR(lower[i], expected[30 + i], 0.02 * expected[30 + i]) << joint.what << " b" << i;
    }
  }
}

TEST_F(CoupledProgram, WaterCrossingAJointIsNeitherLostNorMade) {
  // 5 m3/s into a still channel of two halves of 150 m at 1.5 m, shut at its lower end: what
  // came in is what both halves gain (1e-6 relative; no outflow through the wall), as the result
  // files' wetted areas and element lengths tell. A two-way joint hands each step the
  // discharge of the step before (averaged with the one before that), so by design the water
  // of the last one or two steps is still on its way: that much is missing, no more.
  const json wall = {{"name", "down"}, {"type", "wall"}, {"string", "downstream"}};
  for (const Joint& joint : joints) {
    useFolder(joint.what);
    const ProcessResult result =
        runKrc(splitChannel(folder, joint, wall, 300.0, 15, [this](RiverSpec& half) {
          half.initial = half.restingState(folder, [](double) { return 1.5; });
        }));
    ASSERT_EQ(result.exitCode, 0) << joint.what << result.err << result.out;
    const double t = lastBlockHeading("time_[s]:", "a");
    EXPECT_NEAR(lastBlockHeading("time_[s]:", "b"), t, 1e-6) << joint.what;
    const double gained = waterVolume("a", true) - waterVolume("a", false) +
                          waterVolume("b", true) - waterVolume("b", false);
    const double missing = discharge * t - gained;
    if (std::string(joint.what) == "two-way") {
      EXPECT_GT(missing, 0.0) << joint.what;
      EXPECT_LT(missing, 2.0 * discharge * lastBlockHeading("time_step_[s]:", "a")) << joint.what;
    } else {
      EXPECT_NEAR(missing, 0.0, 1e-6 * discharge * t) << joint.what;
    }
  }
}

TEST_F(CoupledProgram, ARiemannJointCarriesADamBreakLikeOneChain) {
  // 1 m of water over a dry frictionless bed, the dam at 100 m: in one chain of 400 cross
  // sections 0.5 m apart and in two chains of 200 joined by a Riemann joint at the dam, after
  // 8 s (the time of the last block). The joined chains follow Ritter's solution within 5 % (L1)
  // and the one chain within 1 % (L1). (The joint lies halfway between the end sections, as an
  // inner edge would, but the end elements are half elements: each holds a quarter metre less
  // water than the elements of one chain.)
  const auto channel = [this](const std::string& name, int cells,
                              const std::function<double(double)>& level) {
    RiverSpec river = KorvChain::test::damBreak(folder, "roe");
    river.name = name;
    river.cells = cells;
    river.dx = 0.5;
    river.initial = river.restingState(folder, level);
    return river;
  };
  useFolder("one");
  const RiverSpec single = channel("river", 400, [](double x) { return x < 100.0 ? 1.0 : 0.0; });
  ProcessResult result = runKrc({{"KORVCHAIN_1D", {single.region(folder)}}});
  ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
  const std::vector<double> oneChain = depths("river");
  ASSERT_EQ(oneChain.size(), 400u);

  useFolder("joined");
  RiverSpec halves[2] = {channel("a", 200, [](double) { return 1.0; }),
                         channel("b", 200, [](double) { return 0.0; })};
  halves[0].downstream = coupled("a_out", "coupling_connection", "downstream");
  halves[1].upstream = coupled("b_in", "coupling_connection", "upstream");
  // Every step of both chains meets at the joint, whose flux is not averaged.
  result = runKrc({{"KORVCHAIN_1D", {halves[0].region(folder), halves[1].region(folder)}},
                   {"COUPLINGS",
                    {{"PARAMETER", {{"max_time_level", 1}}},
                     {"COUPLING", {joining({{"type", "riemann"}, {"average_steps", 0}})}}}}});
  ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
  const double t = lastBlockHeading("time_[s]:", "a");
  EXPECT_NEAR(lastBlockHeading("time_[s]:", "b"), t, 1e-6);
  std::vector<double> joined = depths("a");
  const std::vector<double> lower = depths("b");
  joined.insert(joined.end(), lower.begin(), lower.end());
  ASSERT_EQ(joined.size(), 400u);
  const double ritter = KorvChain::test::ritterError(
      single, [&](int i) { return joined[static_cast<std::size_t>(i)]; }, t);
  EXPECT_LT(ritter, 0.05);
  double difference = 0.0;
  double norm = 0.0;
  for (std::size_t i = 0; i < 400; ++i) {
    difference += std::fabs(joined[i] - oneChain[i]);
    norm += oneChain[i];
  }
  EXPECT_LT(difference / norm, 0.01);
}

TEST_F(CoupledProgram, NetworksJoinAndSplitTheirDischarges) {
  // Junction: 3 and 2 m3/s make 5; bifurcation: 0.3 of 10 m3/s is 3, the rest 7, the reaches
  // starting dry. Confluence at one level: 0.6 and 0.4 make 1, and the three ends stand within
  // 1 cm of their mean level (wide reaches with long ends, whose levels lie Q tau / (b L) from
  // it), the reaches starting wet: the relaxation within tau = 10 s follows a flood over a dry
  // bed only with steps shorter than tau.
  struct Case {
    const char* what;
    json coupling;
    std::vector<double> inflows;  // into a and b, or into a alone
    std::map<std::string, double> expected;
    double width;
  };
  const json junctionInterfaces = {{"upstream_interface1", "a_out"},
                                   {"upstream_interface2", "b_out"},
                                   {"downstream_interface", "c_in"}};
  const Case cases[] = {
      {"junction",
       {{"type", "junction"}, {"upstream_subdomain1", "a"}, {"upstream_subdomain2", "b"},
        {"downstream_subdomain", "c"}, {"HYDRAULICS", junctionInterfaces}},
       {3.0, 2.0}, {{"a", 3.0}, {"b", 2.0}, {"c", 5.0}}, 10.0},
      {"bifurcation",
       {{"type", "bifurcation"}, {"upstream_subdomain", "a"}, {"downstream_subdomain1", "b"},
        {"downstream_subdomain2", "c"}, {"factor_bifurcation", 0.3},
        {"HYDRAULICS",
         {{"upstream_interface", "a_out"},
          {"downstream_interface1", "b_in"},
          {"downstream_interface2", "c_in"}}}},
       {10.0}, {{"a", 10.0}, {"b", 3.0}, {"c", 7.0}}, 10.0},
      {"confluence_wse",
       {{"type", "confluence_wse"}, {"upstream_subdomain1", "a"}, {"upstream_subdomain2", "b"},
        {"downstream_subdomain", "c"}, {"HYDRAULICS", junctionInterfaces}},
       {0.6, 0.4}, {{"a", 0.6}, {"b", 0.4}, {"c", 1.0}}, 50.0},
  };
  for (const Case& c : cases) {
    useFolder(c.what);
    const bool confluence = std::string(c.what) == "confluence_wse";
    const bool bifurcation = std::string(c.what) == "bifurcation";
    std::vector<RiverSpec> rivers;
    for (const std::string name : {"a", "b", "c"}) {
      const bool below = bifurcation ? name != "a" : name == "c";
      const double dx = confluence ? 50.0 : 10.0;
      RiverSpec river = reach(folder, name, below ? 20 * dx : 0.0, 20,
                              confluence ? 20000.0 : 3000.0, dx, c.width);
      if (confluence)
        river.initial =
            river.restingState(folder, [&river](double x) { return river.bed(x) + 0.1; });
      const std::string joint = confluence ? "coupling_connection" : below ? "coupling_hydrograph"
                                                                           : "coupling_zero_gradient";
      river.upstream = below ? coupled(name + "_in", joint, "upstream")
                             : inflow(folder, name + "_inflow", c.inflows[name == "a" ? 0 : 1]);
      river.downstream = below ? normalOutflow() : coupled(name + "_out", joint, "downstream");
      rivers.push_back(river);
    }
    json regions = json::array();
    for (const RiverSpec& river : rivers) regions.push_back(river.region(folder));
    const ProcessResult result =
        runKrc({{"KORVCHAIN_1D", regions}, {"COUPLINGS", {{"COUPLING", {c.coupling}}}}});
    ASSERT_EQ(result.exitCode, 0) << c.what << result.err << result.out;
    for (const auto& [name, q] : c.expected) {
      const std::vector<double> carried = discharges(name);
      EXPECT_NEAR(carried[10], q, 0.01 * q) << c.what << " " << name;
    }
    if (!confluence) continue;
    const double levels[3] = {lastElementBlock("wse_[m_asl]", "a").back(),
                              lastElementBlock("wse_[m_asl]", "b").back(),
                              lastElementBlock("wse_[m_asl]", "c").front()};
    const double common = (levels[0] + levels[1] + levels[2]) / 3.0;
    for (const double end : levels) EXPECT_NEAR(end, common, 0.01);
    // The discharges at the joint sum to 0 within 1e-6 of the largest, and within the rounding
    // of the result file, which prints an edge's flux with 6 significant digits.
    const std::string flux = "Mass_Flux_[m3/s]";
    const double joint[3] = {lastEdgeBlock(flux, "a").back(), lastEdgeBlock(flux, "b").back(),
                             -lastEdgeBlock(flux, "c").front()};
    double sum = 0.0;
    double largest = 0.0;
    double rounding = 0.0;
    for (const double q : joint) {
      sum += q;
      largest = std::max(largest, std::fabs(q));
      rounding += 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(q))) - 5.0);
    }
    EXPECT_NEAR(sum, 0.0, 1e-6 * largest + rounding)
        << joint[0] << " " << joint[1] << " " << joint[2];
  }
}

TEST_F(CoupledProgram, BedLoadLeavingTheUpperChainEntersTheLowerOne) {
  // Gravel fed into the upper chain leaves it through its coupled outflow into the lower one,
  // which sorts it into three classes: at the end, what leaves the one enters the other (as far
  // as the result file's digits tell; the exact balance is tested in-process).
  KorvChain::test::UniformChannel channel;
  channel.cells = 15;
  RiverSpec upper = channel.river(folder);
  upper.name = "a";
  upper.runTime = 600.0;
  upper.downstream = coupled("a_out", "coupling_zero_gradient", "downstream");
  upper.morphology = channel.morphology(
      channel.feed(folder, 0.004),
      {{"name", "a_load"}, {"type", "coupling_IODown"}, {"string", "downstream"}});
  KorvChain::test::UniformChannel sorted = channel;
  sorted.useThreeClasses();
  RiverSpec lower = sorted.river(folder);
  lower.name = "b";
  lower.runTime = 600.0;
  lower.upstream = coupled("b_in", "coupling_hydrograph", "upstream");
  lower.morphology = sorted.morphology(
      {{"name", "b_load"}, {"type", "coupling_sediment_discharge"}, {"string", "upstream"}},
      {{"type", "IODown"}, {"string", "downstream"}});
  const json coupling = {
      {"type", "sequential"},
      {"upstream_subdomain", "a"},
      {"downstream_subdomain", "b"},
      {"HYDRAULICS", {{"upstream_interface", "a_out"}, {"downstream_interface", "b_in"}}},
      {"BEDLOAD", {{"upstream_interface", "a_load"}, {"downstream_interface", "b_load"}}}};
  const ProcessResult result = runKrc({{"KORVCHAIN_1D", {upper.region(folder), lower.region(folder)}},
                                       {"COUPLINGS", {{"COUPLING", {coupling}}}}});
  ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
  const double leaving = lastEdgeBedload("a").back();
  EXPECT_GT(leaving, 0.0);
  EXPECT_NEAR(lastEdgeBedload("b").front(), leaving, 1e-4 * leaving);
}

TEST_F(CoupledProgram, OneAndFifteenThreadsWriteTheSameFiles) {
  std::map<std::string, std::string> files[2];
  for (int run = 0; run < 2; ++run) {
    useFolder(run == 0 ? "one" : "fifteen");
    const ProcessResult result =
        runKrc(splitChannel(folder, joints[0], normalOutflow(), 200.0), run == 0 ? 1 : 15);
    ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (entry.path().extension() == ".dat" || entry.path().extension() == ".txt")
        files[run][name] = text(name);
    }
  }
  EXPECT_GE(files[0].size(), 6u);
  ASSERT_EQ(files[0].size(), files[1].size());
  for (const auto& [name, content] : files[0]) {
    if (name.find("initial") != std::string::npos) continue;  // written by the test, by folder
    EXPECT_EQ(files[1][name], content) << name;
  }
}

TEST_F(CoupledProgram, FaultyCouplingBlocksEndTheRunNamingTheBlock) {
  const auto withJoint = [&](const std::function<void(json&)>& change) {
    json model = splitChannel(folder, joints[1], normalOutflow(), 10.0);
    change(model["COUPLINGS"]["COUPLING"][0]);
    return model;
  };
  // A Riemann joint or a confluence that names the floodplain beside the chains.
  const auto withPlain = [&](const json& coupling) {
    json model = splitChannel(folder, joints[2], normalOutflow(), 10.0);
    model["KORVPLANE_2D"] = {plain([](double) { return 10.0; }, {{"type", "dry"}}, 10.0)};
    model["COUPLINGS"]["COUPLING"][0] = coupling;
    return model;
  };
  json riemannToPlain = joining({{"type", "riemann"}});
  riemannToPlain["downstream_subdomain"] = "plain";
  const json confluenceFromPlain = {
      {"type", "confluence_wse"},
      {"upstream_subdomain1", "a"},
      {"upstream_subdomain2", "plain"},
      {"downstream_subdomain", "b"},
      {"HYDRAULICS",
       {{"upstream_interface1", "a_out"},
        {"upstream_interface2", "plain_out"},
        {"downstream_interface", "b_in"}}}};
  struct Case {
    json model;
    std::string error;
  };
  // What needs the regions together (a region or interface named that is not there) the
  // converter refuses; the kinds' own checks end the run.
  const Case cases[] = {
      {withJoint([](json& c) { c["downstream_subdomain"] = "nowhere"; }),
       "The downstream_subdomain 'nowhere' names no region of the DOMAIN; its regions are: 'a' "
       "(KORVCHAIN_1D), 'b' (KORVCHAIN_1D)."},
      {withJoint([](json& c) { c["HYDRAULICS"]["downstream_interface"] = "b_nowhere"; }),
       "The downstream_interface 'b_nowhere' of the HYDRAULICS block names no boundary or "
       "source of the region 'b' (downstream_subdomain); its names are: 'b_in', 'down'."},
      {withJoint([](json& c) { c["check"] = "no"; }),
       " -> COUPLING block nr. 1 (sequential): The advance check can only be switched off "
       "(check = no) for a two-way coupling"},
      {withJoint([](json& c) {
         c = {{"type", "riemann"}, {"upstream_subdomain", "a"}, {"downstream_subdomain", "b"},
              {"BEDLOAD", json::object()}};
       }),
       " -> COUPLING block nr. 1 (riemann): A riemann coupling needs a HYDRAULICS block"},
      {withPlain(riemannToPlain),
       "The downstream_interface 'b_in' of the HYDRAULICS block names no boundary or source of "
       "the region 'plain' (downstream_subdomain); it has none."},
      {withPlain(confluenceFromPlain),
       "The upstream_interface2 'plain_out' of the HYDRAULICS block names no boundary or source "
       "of the region 'plain' (upstream_subdomain2); it has none."},
  };
  for (const Case& c : cases) {
    const ProcessResult result = runKrc(c.model);
    EXPECT_EQ(result.exitCode, 1) << c.error;
    EXPECT_NE(test::unwrapped(result.err).find(c.error), std::string::npos) << c.error << "\n" << result.err;
  }
  // A type outside the kinds: the converter refuses the tag.
  std::string krc = test::krcOf(withJoint([](json&) {}));
  const std::string sequential = "type                 = sequential";
  ASSERT_NE(krc.find(sequential), std::string::npos) << krc;
  krc.replace(krc.find(sequential), sequential.size(), "type = lateral");
  const ProcessResult unknown = runKrcText(krc);
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_NE(unknown.err.find("Expression 'lateral' is not a valid value for tag 'type'"),
            std::string::npos)
      << unknown.err << unknown.out;
  // A coupled boundary that no COUPLING block names.
  json model = splitChannel(folder, joints[1], normalOutflow(), 10.0);
  model["KORVCHAIN_1D"][1]["HYDRAULICS"]["BOUNDARY"][1] =
      coupled("b_spare", "coupling_zero_gradient", "downstream");
  const ProcessResult spare = runKrc(model);
  EXPECT_EQ(spare.exitCode, 1);
  EXPECT_NE(spare.err.find(" -> Unreferenced coupling interface found: 'b_spare'."),
            std::string::npos)
      << spare.err;
}

}  // namespace
}  // namespace Korvella
