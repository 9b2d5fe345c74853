// River chains joined by the couplings in the Domain's time loop, in-process, where the state
// is read at full precision: the Riemann joint against Ritter's dam break and against one
// chain, the water and the bed load that cross a joint, the balance of a confluence.
#include "BedloadRunSupport.h"
#include "ChainRunSupport.h"
#include "ReporterTestSupport.h"

#include "KORVcore/Settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace Korvella {
namespace {

using KorvChain::KORVchain_1d;
using KorvChain::test::json;
using KorvChain::test::RiverSpec;

const json wall(const std::string& end) {
  return {{"name", "wall_" + end}, {"type", "wall"}, {"string", end}};
}
json connection(const std::string& name, const std::string& end) {
  return {{"name", name}, {"type", "coupling_connection"}, {"string", end}};
}
json joint(const std::string& type, const std::string& up, const std::string& down,
           const json& options = json::object()) {
  json block = {{"type", type},
                {"upstream_subdomain", up},
                {"downstream_subdomain", down},
                {"HYDRAULICS",
                 {{"upstream_interface", up + "_out"}, {"downstream_interface", down + "_in"}}}};
  block.update(options);
  return block;
}

class CoupledChains : public test::SettingsGuard {
protected:
  void SetUp() override {
    folder = korv::testing::testFolder();
    getSettings().workingDirectory = folder + "/";
  }

  // Runs the rivers joined by the couplings to their end, with the COUPLINGS PARAMETER block
  // given; the water volume of each at the start in startVolumes.
  void run(const std::vector<RiverSpec>& rivers, const std::vector<json>& couplings,
           const json& parameters = nullptr) {
    json regions = json::array();
    for (const RiverSpec& river : rivers) regions.push_back(river.region(folder));
    json content = {{"KORVCHAIN_1D", regions}};
    if (!couplings.empty()) content["COUPLINGS"] = {{"COUPLING", couplings}};
    if (!parameters.is_null()) content["COUPLINGS"]["PARAMETER"] = parameters;
    const test::Console console = test::consoleOf([&] {
      domain = test::domainFromModel(test::runfileModel(content), KorvChain::test::chainKinds());
      domain->startSimulation();
      startVolumes.clear();
      for (std::size_t i = 0; i < rivers.size(); ++i) startVolumes.push_back(volume(i));
      domain->runTimeLoop();
    });
    ASSERT_EQ(console.err.find("ERROR"), std::string::npos) << console.err;
  }
  KORVchain_1d& chain(std::size_t index) {
    return dynamic_cast<KORVchain_1d&>(*domain->getSubDomains().at(index));
  }
  double depth(std::size_t chainIndex, std::size_t element) {
    const KorvChain::Element& e = chain(chainIndex).getGrid().getElement(element);
    return e.getCrossSection()->getTables().waterLevel_ - e.getCrossSection()->getGroundLevel();
  }
  double volume(std::size_t index) { return KorvChain::test::volumeOf(chain(index).getGrid()); }

  std::string folder;
  std::unique_ptr<Domain> domain;
  std::vector<double> startVolumes;
};

TEST_F(CoupledChains, ARiemannJointCarriesADamBreakLikeOneChain) {
  // 1 m of water over a dry frictionless bed, the dam at the joint of two chains of 200 cross
  // sections 0.5 m apart, after 8 s: Ritter's solution within 5 % (L1), and within 1 % (L1) of
  // the same dam break in one chain of 400 cross sections at the same places. (The joint lies
  // halfway between the end sections, as an inner edge would, but the end elements are half
  // elements: they hold a quarter metre less water each than the elements of one chain.)
  const auto channel = [&](const std::string& name, int cells, const std::function<double(double)>& level) {
    RiverSpec river;
    river.name = name;
    river.cells = cells;
    river.dx = 0.5;
    river.solver = "roe";
    river.runTime = 8.0;
    river.initial = river.restingState(folder, level);
    return river;
  };
  RiverSpec single = channel("river", 400, [](double x) { return x < 100.0 ? 1.0 : 0.0; });
  run({single}, {});
  std::vector<double> oneChain;
  for (std::size_t i = 0; i < 400; ++i) oneChain.push_back(depth(0, i));

  RiverSpec halves[2] = {channel("a", 200, [](double) { return 1.0; }),
                         channel("b", 200, [](double) { return 0.0; })};
  halves[0].upstream = wall("upstream");
  halves[0].downstream = connection("a_out", "downstream");
  halves[1].upstream = connection("b_in", "upstream");
  halves[1].downstream = wall("downstream");
  // Every step of both chains meets at the joint, whose flux is not averaged.
  run({halves[0], halves[1]}, {joint("riemann", "a", "b", {{"average_steps", 0}})},
      {{"max_time_level", "1"}});
  const double t = chain(0).getCurrentRunTime();
  EXPECT_NEAR(t, chain(1).getCurrentRunTime(), 1e-6);

  std::vector<double> joined;
  for (std::size_t side = 0; side < 2; ++side)
    for (std::size_t i = 0; i < 200; ++i) joined.push_back(depth(side, i));
  EXPECT_LT(KorvChain::test::ritterError(single, [&](int i) { return joined[i]; }, t), 0.05);
  double difference = 0.0;
  double norm = 0.0;
  for (std::size_t i = 0; i < 400; ++i) {
    difference += std::fabs(joined[i] - oneChain[i]);
    norm += oneChain[i];
  }
  EXPECT_LT(difference / norm, 0.01);
}

TEST_F(CoupledChains, WaterCrossingAJointIsNeitherLostNorMade) {
  // 5 m3/s into a still channel of two halves shut at its lower end: after 300 s both hold
  // 1500 m3 more (1e-6 relative). A two-way joint hands each step the discharge of the step
  // before (averaged with the one before that), so the water of the last one or two steps is
  // still on its way: that much is missing, no more.
  struct Case {
    const char* what;
    std::string upstreamOutflow;
    std::string downstreamInflow;
    json coupling;
    bool inTransit;
  };
  const Case cases[] = {
      {"one-way", "coupling_zero_gradient", "coupling_hydrograph", joint("sequential", "a", "b"),
       false},
      {"two-way", "coupling_zero_gradient", "coupling_hydrograph",
       joint("sequential", "a", "b", {{"two_way_coupling", "yes"}}), true},
      {"riemann", "coupling_connection", "coupling_connection", joint("riemann", "a", "b"), false},
  };
  std::ofstream(folder + "/inflow.txt") << "0 5\n10000 5\n";
  for (const Case& c : cases) {
    RiverSpec halves[2];
    for (int side = 0; side < 2; ++side) {
      RiverSpec& river = halves[side];
      river.name = side == 0 ? "a" : "b";
      river.cells = 15;
      river.dx = 10.0;
      river.width = 10.0;
      river.solver = "roe";
      river.friction = 30.0;
      river.runTime = 300.0;
      const double start = 150.0 * side;
      river.bed = [start](double x) { return 1.0 - 0.001 * (start + x); };
      river.initial = river.restingState(folder, [](double) { return 1.5; });
    }
    halves[0].upstream = {{"name", "up"}, {"type", "hydrograph"}, {"string", "upstream"},
                          {"file", folder + "/inflow.txt"}, {"slope", 1.0}};
    halves[0].downstream = {{"name", "a_out"}, {"type", c.upstreamOutflow},
                            {"string", "downstream"}};
    halves[1].upstream = {{"name", "b_in"}, {"type", c.downstreamInflow}, {"string", "upstream"},
                          {"slope", 1.0}};
    halves[1].downstream = wall("downstream");
    run({halves[0], halves[1]}, {c.coupling});
    const double missing = 5.0 * 300.0 - (volume(0) + volume(1) - startVolumes[0] - startVolumes[1]);
    if (c.inTransit) {
      EXPECT_GT(missing, 0.0) << c.what;
      EXPECT_LT(missing, 2.0 * 5.0 * chain(0).getTimeStep()) << c.what;
    } else {
      EXPECT_NEAR(missing, 0.0, 1e-6 * 1500.0) << c.what;
    }
  }
}

// Two chains flowing into a third at one point held at their mean level. At the steady state
// each end element exchanges Q_i = b L_i (Z_m - Z_i) / tau, so its level lies Q_i tau / (b L_i)
// from the common level Z_m (L_i: the half element at the end of a chain): 5, 3 and 8 mm here
// (within 1 mm), all within 1 cm of it. The discharges at the joint balance (1e-6 of the
// largest) and every chain carries its inflow, the lower one their sum (1 %).
TEST_F(CoupledChains, AConfluenceHoldsItsChainsAtOneLevelAndBalancesTheirDischarges) {
  const double width = 50.0;
  const double dx = 50.0;
  const double tau = 10.0;
  const double inflows[3] = {0.6, 0.4, 1.0};
  RiverSpec rivers[3];
  for (int i = 0; i < 3; ++i) {
    RiverSpec& river = rivers[i];
    river.name = std::string(1, static_cast<char>('a' + i));
    river.cells = 20;
    river.dx = dx;
    river.width = width;
    river.solver = "roe";
    river.friction = 30.0;
    river.runTime = 20000.0;
    const double start = i < 2 ? 0.0 : dx * river.cells;
    river.bed = [start](double x) { return 1.0 - 0.001 * (start + x); };
    river.initial = river.restingState(folder, [&river](double x) { return river.bed(x) + 0.1; });
  }
  for (int i = 0; i < 2; ++i) {
    const std::string file = folder + "/" + rivers[i].name + "_inflow.txt";
    std::ofstream(file) << "0 " << inflows[i] << "\n100000 " << inflows[i] << "\n";
    rivers[i].upstream = {{"name", rivers[i].name + "_up"}, {"type", "hydrograph"},
                          {"string", "upstream"}, {"file", file}, {"slope", 1.0}};
    rivers[i].downstream = connection(rivers[i].name + "_out", "downstream");
  }
  rivers[2].upstream = connection("c_in", "upstream");
  rivers[2].downstream = {{"name", "down"}, {"type", "hqrelation"}, {"string", "downstream"},
                          {"slope", 1.0}};
  const json confluence = {{"type", "confluence_wse"},
                           {"upstream_subdomain1", "a"},
                           {"upstream_subdomain2", "b"},
                           {"downstream_subdomain", "c"},
                           {"tau", tau},
                           {"HYDRAULICS",
                            {{"upstream_interface1", "a_out"},
                             {"upstream_interface2", "b_out"},
                             {"downstream_interface", "c_in"}}}};
  run({rivers[0], rivers[1], rivers[2]}, {confluence});
  const bool atDownstreamEnd[3] = {true, true, false};
  double levels[3];
  for (std::size_t i = 0; i < 3; ++i)
    levels[i] = chain(i).getChainEnd(atDownstreamEnd[i]).getWaterLevel();
  const double common = (levels[0] + levels[1] + levels[2]) / 3.0;
  const double halfCell = 0.5 * dx;
  for (std::size_t i = 0; i < 3; ++i) {
    const double offset = inflows[i] * tau / (width * halfCell) * (i < 2 ? 1.0 : -1.0);
    EXPECT_NEAR(levels[i] - common, offset, 0.001) << i;
    EXPECT_LT(std::fabs(levels[i] - common), 0.01) << i;
  }
  const auto edgeFlux = [&](std::size_t i, bool last) {
    KorvChain::Grid& grid = chain(i).getGrid();
    return grid.getEdge(last ? grid.getNumElements() : 0).tmpVar_.massFlux_;
  };
  const double out[2] = {edgeFlux(0, true), edgeFlux(1, true)};
  const double in = edgeFlux(2, false);
  EXPECT_NEAR(out[0] + out[1], in, 1e-6 * in);
  for (std::size_t i = 0; i < 2; ++i) EXPECT_NEAR(out[i], inflows[i], 0.01 * inflows[i]);
  EXPECT_NEAR(chain(2).getGrid().getElement(10).consVar_.discharge_, inflows[2],
              0.01 * inflows[2]);
}

// The bed load leaving the upper chain through its coupled outflow is what the lower chain
// takes in (1e-8 relative), also when the lower chain sorts it into other grain classes.
TEST_F(CoupledChains, BedLoadLeavingOneChainEntersTheNext) {
  for (const bool otherClasses : {false, true}) {
    KorvChain::test::UniformChannel channel;
    channel.cells = 15;
    RiverSpec upper = channel.river(folder);
    upper.name = "a";
    upper.runTime = 600.0;
    upper.downstream = {{"name", "a_out"}, {"type", "coupling_zero_gradient"},
                        {"string", "downstream"}};
    upper.morphology = channel.morphology(channel.feed(folder, 0.004),
                                          {{"name", "a_load"}, {"type", "coupling_IODown"},
                                           {"string", "downstream"}});
    KorvChain::test::UniformChannel lowerChannel = channel;
    if (otherClasses) lowerChannel.useThreeClasses();
    RiverSpec lower = lowerChannel.river(folder);
    lower.name = "b";
    lower.runTime = 600.0;
    const double drop = channel.slope * 10.0 * channel.cells;
    const RiverSpec::Bed bed = lower.bed;
    lower.bed = [bed, drop](double x) { return bed(x) - drop; };
    const double h = channel.normalDepth();
    lower.initial = lower.restingState(
        folder, [&lower, h](double x) { return lower.bed(x) + h; }, channel.discharge);
    lower.upstream = {{"name", "b_in"}, {"type", "coupling_hydrograph"}, {"string", "upstream"},
                      {"slope", channel.slope * 1000.0}};
    lower.morphology = lowerChannel.morphology(
        {{"name", "b_load"}, {"type", "coupling_sediment_discharge"}, {"string", "upstream"}},
        {{"type", "IODown"}, {"string", "downstream"}});
    json coupling = joint("sequential", "a", "b");
    coupling["BEDLOAD"] = {{"upstream_interface", "a_load"}, {"downstream_interface", "b_load"}};
    run({upper, lower}, {coupling});
    const double left = chain(0).getSedCalc()->getOutflowVolume();
    EXPECT_GT(left, 0.5 * 0.004 * 600.0);
    EXPECT_NEAR(chain(1).getSedCalc()->getInflowVolume(), left, 1e-8 * left) << otherClasses;
  }
}

}  // namespace
}  // namespace Korvella
