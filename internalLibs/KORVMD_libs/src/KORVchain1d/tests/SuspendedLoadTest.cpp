// The pollutant of a river chain in the Domain's time loop: a Gaussian pulse and a step front
// carried by a steady uniform flow against the closed forms of advection and diffusion, the
// initial-concentration file, and the coupled ends with a partner played by the test; fine sand
// exchanging with the bed against the closed form of its adaptation to the equilibrium.
#include "BedloadRunSupport.h"
#include "ChainRunSupport.h"
#include "ReporterTestSupport.h"

#include "KORVchain/grid/KCGrid.h"
#include "KORVcore/ParallelLoop.h"
#include "KORVcore/Settings.h"
#include "KORVroot/SuspendedLoad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>

namespace KorvChain {
namespace {

using test::json;
using test::Pollutant;
using test::RiverSpec;
using test::uniformChannel;
using test::velocity;

// The moments of the total concentration, weighted with the element volumes A dx.
struct Moments {
  double mass = 0.0;
  double centroid = 0.0;
  double variance = 0.0;
};

class SuspendedLoad : public Korvella::test::SettingsGuard {
protected:
  void SetUp() override {
    folder = korv::testing::testFolder();
    Korvella::getSettings().workingDirectory = folder + "/";  // the run's files stay here
  }

  Korvella::test::Console start(const RiverSpec& river, const Pollutant& pollutant,
                                int threads = 1) {
    json region = river.region(folder);
    region["MORPHOLOGY"] = pollutant.morphology(river, folder);
    return Korvella::test::consoleOf([&] {
      domain = Korvella::test::domainFromModel(
          Korvella::test::runfileModel({{"KORVCHAIN_1D", {region}}}), test::chainKinds(),
          threads);
      domain->startSimulation();
    });
  }
  void run() {
    Korvella::test::consoleOf([&] { domain->runTimeLoop(); });
  }
  KORVchain_1d& chain() { return dynamic_cast<KORVchain_1d&>(*domain->getSubDomains().front()); }
  Element& element(std::size_t i) { return chain().getGrid().getElement(i); }
  std::size_t numElements() { return chain().getGrid().getNumElements(); }

  Moments moments() {
    Moments m;
    double first = 0.0;
    double second = 0.0;
    for (std::size_t i = 0; i < numElements(); ++i) {
      const Element& e = element(i);
      const double volume = e.susp_.totalC_ * e.consVar_.area_ * e.length_;
      const double x = e.getCrossSection()->lCoord_;
      m.mass += volume;
      first += volume * x;
      second += volume * x * x;
    }
    m.centroid = first / m.mass;
    m.variance = second / m.mass - m.centroid * m.centroid;
    return m;
  }

  std::string folder;
  std::unique_ptr<Korvella::Domain> domain;
};

// A pulse of 0.001 with sigma 3 m at 25 m, carried 40 m in 80 s.
struct PulseResult {
  Moments before;
  Moments after;
  double time = 0.0;
  double l1 = 0.0;  // against the Gaussian of the given D
};

TEST_F(SuspendedLoad, AGaussianPulseMovesWithTheFlowAndSpreadsByTheDiffusion) {
  const double sigma0 = 3.0;
  const double x0 = 25.0;
  const double diffusion = 0.05;
  const auto pulse = [&](double dx, const std::string& scheme) {
    RiverSpec river = uniformChannel(folder, 100.0, dx, 80.0);
    Pollutant pollutant;
    pollutant.scheme = scheme;
    pollutant.diffusion = diffusion;
    pollutant.initial = [&](double x) {
      return 0.001 * std::exp(-(x - x0) * (x - x0) / (2.0 * sigma0 * sigma0));
    };
    start(river, pollutant);
    PulseResult result;
    result.before = moments();
    run();
    result.after = moments();
    result.time = chain().getCurrentRunTime();
    const double variance = sigma0 * sigma0 + 2.0 * diffusion * result.time;
    double error = 0.0;
    double norm = 0.0;
    for (std::size_t i = 0; i < numElements(); ++i) {
      const double x = element(i).getCrossSection()->lCoord_ - x0 - velocity * result.time;
      const double exact =
          0.001 * std::sqrt(sigma0 * sigma0 / variance) * std::exp(-x * x / (2.0 * variance));
      error += std::fabs(element(i).susp_.totalC_ - exact);
      norm += exact;
    }
    result.l1 = error / norm;
    return result;
  };
  for (const std::string scheme : {"upwindSuspension", "quickest"}) {
    const double dx = 1.0;
    const PulseResult coarse = pulse(dx, scheme);
    const double travel = velocity * coarse.time;
    EXPECT_NEAR(coarse.after.centroid - coarse.before.centroid, travel, 0.01 * travel) << scheme;
    EXPECT_NEAR(coarse.after.mass, coarse.before.mass, 1e-5 * coarse.before.mass) << scheme;
    const double effective = (coarse.after.variance - coarse.before.variance) / (2.0 * coarse.time);
    EXPECT_GE(effective, 0.95 * diffusion) << scheme;
    EXPECT_LE(effective, 1.05 * (diffusion + velocity * dx / 2.0)) << scheme;
    const PulseResult fine = pulse(dx / 2.0, scheme);
    EXPECT_LT(fine.l1, coarse.l1) << scheme;
  }
}

// QUICK always computes its D from the hydraulics, 2 (0.4 / 6) u h, whatever is given; the
// explicit Euler step of its centred face values takes u^2 dt / 2 off it.
// A surge: the inflow doubles from 0.5 to 1 m3/s in ten minutes against a fixed level
// downstream, while a pulse travels far from both ends. What leaves an element is what enters
// the next one, so the pollutant's mass stays to 1e-8, under every scheme.
TEST_F(SuspendedLoad, APulseKeepsItsMassThroughASurge) {
  for (const std::string scheme : {"upwindSuspension", "quick", "quickest", "mdpm", "holly"}) {
    RiverSpec river = uniformChannel(folder, 2000.0, 10.0, 900.0);
    const std::string surge = folder + "/surge.txt";
    std::ofstream(surge) << "0 0.5\n600 1.0\n1e9 1.0\n";
    river.upstream["file"] = surge;
    Pollutant pollutant;
    pollutant.scheme = scheme;
    pollutant.initial = [](double x) { return 0.001 * std::exp(-(x - 300.0) * (x - 300.0) / 1800.0); };
    start(river, pollutant);
    const Moments before = moments();
    run();
    const Moments after = moments();
    EXPECT_GT(after.centroid - before.centroid, 0.5 * 900.0) << scheme;
    EXPECT_NEAR(after.mass, before.mass, 1e-8 * before.mass) << scheme;
  }
}

TEST_F(SuspendedLoad, QuickSpreadsAPulseByItsComputedDiffusion) {
  RiverSpec river = uniformChannel(folder, 100.0, 1.0, 80.0);
  Pollutant pollutant;
  pollutant.scheme = "quick";
  pollutant.diffusion = 0.5;
  pollutant.initial = [](double x) { return 0.001 * std::exp(-(x - 25.0) * (x - 25.0) / 18.0); };
  start(river, pollutant);
  const Moments before = moments();
  run();
  const Moments after = moments();
  const double t = chain().getCurrentRunTime();
  EXPECT_NEAR(after.centroid - before.centroid, velocity * t, 0.01 * velocity * t);
  EXPECT_NEAR(after.mass, before.mass, 1e-5 * before.mass);
  const double dt = chain().getTimeStep();
  const double expected = 2.0 * 0.4 / 6.0 * velocity * 1.0 - velocity * velocity * dt / 2.0;
  EXPECT_NEAR((after.variance - before.variance) / (2.0 * t), expected, 0.05 * expected);
}

TEST_F(SuspendedLoad, MdpmCarriesAStepFrontWithoutWideningIt) {
  // 0.002 upstream of 20 m and flowing in; the front at 20 m + u t.
  RiverSpec river = uniformChannel(folder, 100.0, 1.0, 60.0);
  Pollutant pollutant;
  pollutant.scheme = "mdpm";
  pollutant.inflowC = 0.002;
  pollutant.initial = [](double x) { return x < 20.0 ? 0.002 : 0.0; };
  start(river, pollutant);
  run();
  const double front = 20.0 + velocity * chain().getCurrentRunTime();
  int smeared = 0;
  for (std::size_t i = 0; i < numElements(); ++i) {
    const double c = element(i).susp_.totalC_ / 0.002;
    const double x = element(i).getCrossSection()->lCoord_;
    if (c > 0.01 && c < 0.99) ++smeared;
    if (std::fabs(x - front) > 1.5) {
      EXPECT_NEAR(c, x < front ? 1.0 : 0.0, 0.01) << x;
    }
    // The classes keep the mixture.
    EXPECT_NEAR(element(i).susp_.classC_[0], 0.25 * element(i).susp_.totalC_, 1e-12) << x;
  }
  EXPECT_LE(smeared, 2);
}

TEST_F(SuspendedLoad, HollyPreissmannMovesTheTotalOnly) {
  RiverSpec river = uniformChannel(folder, 100.0, 1.0, 60.0);
  Pollutant pollutant;
  pollutant.scheme = "holly";
  pollutant.initial = [](double x) { return 0.001 * std::exp(-(x - 25.0) * (x - 25.0) / 18.0); };
  start(river, pollutant);
  const Moments before = moments();
  std::vector<std::vector<double>> classes;
  for (std::size_t i = 0; i < numElements(); ++i) classes.push_back(element(i).susp_.classC_);
  run();
  const Moments after = moments();
  const double travel = velocity * chain().getCurrentRunTime();
  EXPECT_NEAR(after.centroid - before.centroid, travel, 0.01 * travel);
  EXPECT_NEAR(after.mass, before.mass, 1e-5 * before.mass);
  for (std::size_t i = 0; i < numElements(); ++i)
    EXPECT_EQ(element(i).susp_.classC_, classes[i]) << i;
}

// Flow towards upstream: MDPM and Holly-Preissmann take the mirror of their downstream rules.
// The hydraulics cannot hold a reversed flow between these ends, so the test reverses the
// uniform flow in place and steps the calculus alone.
TEST_F(SuspendedLoad, MdpmAndHollyPreissmannCarryABoxUpstreamAgainstAReversedFlow) {
  for (const std::string scheme : {"mdpm", "holly"}) {
    RiverSpec river = uniformChannel(folder, 100.0, 1.0, 60.0);
    Pollutant pollutant;
    pollutant.scheme = scheme;
    pollutant.upstream = {{"type", "wall"}, {"string", "upstream"}};
    pollutant.downstream = {{"type", "wall"}, {"string", "downstream"}};
    pollutant.initial = [](double x) { return x > 60.0 && x < 75.0 ? 0.002 : 0.0; };
    start(river, pollutant);
    Grid& grid = chain().getGrid();
    for (std::size_t i = 0; i < grid.getNumElements(); ++i)
      grid.getElement(i).consVar_.discharge_ = -velocity;
    for (std::size_t e = 0; e < grid.getNumEdges(); ++e)
      grid.getEdge(e).tmpVar_.massFlux_ = e == 0 || e + 1 == grid.getNumEdges() ? 0.0 : -velocity;
    const Moments before = moments();
    const double dt = 0.25;
    for (int n = 0; n < 240; ++n) chain().getSuspendedLoadCalculus()->runStep(dt);
    const Moments after = moments();
    const double travel = -velocity * 240 * dt;
    EXPECT_NEAR(after.centroid - before.centroid, travel, 0.01 * std::fabs(travel)) << scheme;
    EXPECT_NEAR(after.mass, before.mass, 1e-5 * before.mass) << scheme;
    if (scheme != "mdpm") continue;
    int smeared = 0;
    for (std::size_t i = 0; i < numElements(); ++i) {
      const double c = element(i).susp_.totalC_ / 0.002;
      if (c > 0.01 && c < 0.99) ++smeared;
    }
    EXPECT_LE(smeared, 4) << "two fronts";
  }
}

TEST_F(SuspendedLoad, TheInitialConcentrationFileEndsOnlyAtItsEndLine) {
  RiverSpec river = uniformChannel(folder, 5.0, 1.0, 1.0);
  river.sectionPrefix = "east_";
  Pollutant pollutant;
  // A later row of a cross section wins; a section named east_3 is a row like any other.
  pollutant.initialText =
      "east_0 0.001 silt\neast_1 0.001 silt\n\neast_2 0.001 silt\neast_3 0.001 silt\n"
      "east_3 0.004 silt   a comment\neast_4 0.001 silt\nend\nwhat follows is not read\n";
  river.steadyUniformFlow(folder, 1.0, velocity);
  start(river, pollutant);
  const SuspendedVar& east3 = element(3).susp_;
  EXPECT_DOUBLE_EQ(east3.totalC_, 0.004);
  EXPECT_DOUBLE_EQ(east3.classC_[0], 0.001);
  EXPECT_DOUBLE_EQ(east3.classC_[1], 0.003);
  EXPECT_DOUBLE_EQ(east3.fractions_[1], 0.75);
  EXPECT_DOUBLE_EQ(east3.classCNew_[1], 0.003);
  EXPECT_DOUBLE_EQ(element(4).susp_.totalC_, 0.001);

  Korvella::getSettings().continueOnError = true;
  const std::string rows = "east_0 0.001 silt\neast_1 0.001 silt\neast_2 0.001 silt\n";
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {rows + "east_4 0.001 silt\nend\n",
       "Initial concentration missing for cross section:east_3"},
      {rows + "east_3 0.001 clay\neast_4 0.001 silt\nend\n", "Mixture: clay is not defined."},
      {rows + "east_3 0.001 silt\neast_4 0.001 silt\n",
       "_concentrations.txt', line 7: the file ends without its closing line 'end'."},
      {rows + "east_3 1e-3x silt\n", "line 6: the concentration '1e-3x' is not a number."},
      {rows + "east_3 0.001\n", "line 6: expected a cross-section name, a concentration and"},
      {"east_0 0.001 silt " + std::string(201, '#') + "\n",
       "line 3: the row is longer than 200 characters after its three values."},
  };
  for (const auto& c : cases) {
    pollutant.initialText = c.text;
    const std::string err = Korvella::test::unwrapped(start(river, pollutant).err);
    EXPECT_NE(err.find("ERROR -> "), std::string::npos) << c.error;
    EXPECT_NE(err.find(c.error), std::string::npos) << c.error << "\n" << err;
    EXPECT_EQ(chain().getSuspendedLoadCalculus(), nullptr) << c.error;
  }
}

// The partner of both coupled ends is the test: it hands the inlet a concentration and mixture,
// steps the chain as the engine would and reads what leaves it. (Without a COUPLING block the
// Domain calls the interfaces unreferenced, an error the test lets pass.)
TEST_F(SuspendedLoad, CoupledEndsTakeAndOfferConcentrationAndMixture) {
  RiverSpec river = uniformChannel(folder, 10.0, 1.0, 60.0);
  Pollutant pollutant;
  pollutant.scheme = "upwindSuspension";
  pollutant.upstream = {{"name", "from_lake"},
                        {"type", "coupling_suspension_discharge"},
                        {"string", "upstream"}};
  pollutant.downstream = {
      {"name", "to_sea"}, {"type", "coupling_out_down"}, {"string", "downstream"}};
  Korvella::getSettings().continueOnError = true;
  const std::string err = Korvella::test::unwrapped(start(river, pollutant).err);
  EXPECT_NE(err.find("Unreferenced coupling interface found: 'to_sea'"), std::string::npos);
  Korvella::CouplingInterfaceSed* inlet = chain().findCouplingInterfaceSed("from_lake");
  Korvella::CouplingInterfaceSed* outlet = chain().findCouplingInterfaceSed("to_sea");
  ASSERT_NE(inlet, nullptr);
  ASSERT_NE(outlet, nullptr);
  EXPECT_EQ(inlet->getInterfaceName(), "from_lake");
  inlet->configureCoupling(true, false, 1, &chain());
  outlet->configureCoupling(true, false, 1, &chain());
  Korvella::GrainMixture lake(nullptr, {0.6, 0.4});
  inlet->setSedimentValues(0.0, 0.002, &lake);
  inlet->setSedimentValues(1e6, 0.002, &lake);
  EXPECT_EQ(inlet->getNumSerieValues(), 2);
  Korvella::test::consoleOf([&] {
    chain().computeFirstTimeStep(0);
    while (chain().getCurrentRunTime() < chain().getEndTime()) {
      chain().runSteps(1);
      chain().updateCouplingInterfaces();
    }
  });
  double total = 0.0;
  Korvella::GrainMixture fractions;
  outlet->getSedimentValues(chain().getCurrentRunTime(), &total, &fractions);
  EXPECT_NEAR(total, 0.002, 1e-9);
  ASSERT_EQ(fractions.size(), 2u);
  EXPECT_NEAR(fractions[0], 0.6, 1e-9);
  EXPECT_NEAR(fractions[1], 0.4, 1e-9);
  EXPECT_GT(outlet->getNumSerieValues(), 10);
}

// The end conditions after one step of a uniform flow (Q = 0.5, A = 1, h = 1, dx = 1): the
// inlet's D from the discharge, 2 |Q / A 0.4 / 6 h|, the outflow's zero class diffusion, the
// wall's zero fluxes with the fractions of its element.
TEST_F(SuspendedLoad, EndConditionsFillTheirEdges) {
  RiverSpec river = uniformChannel(folder, 4.0, 1.0, 10.0);
  Pollutant pollutant;
  pollutant.diffusion = -1.0;
  pollutant.inflowC = 0.004;
  pollutant.initial = [](double x) { return x < 2.0 ? 0.001 : 0.002; };
  start(river, pollutant);
  Korvella::test::consoleOf([&] { chain().runSteps(1); });
  Grid& grid = chain().getGrid();
  chain().getSuspendedLoadCalculus()->computeEdgeFluxes(chain().getTimeStepControl());
  const AdvecDiffEdgeVar& inlet = grid.getFirstEdge().advecDiff_;
  const Element& first = grid.getElement(0);
  const Tables& tables = first.getCrossSection()->getTables();
  const double D = 2.0 * std::fabs(grid.getFirstEdge().tmpVar_.massFlux_ / tables.wettedArea_ *
                                   0.4 / 6.0 * tables.meanDepth_);
  EXPECT_DOUBLE_EQ(inlet.advectiveSum_, 0.004);
  EXPECT_NEAR(inlet.diffusiveSum_,
              tables.wettedArea_ * D * (0.004 - first.susp_.totalC_) / (0.5 * first.length_),
              1e-15);
  EXPECT_DOUBLE_EQ(inlet.advectiveValues_[1], 0.003);
  EXPECT_DOUBLE_EQ(inlet.rightSideC_[0], 0.001);
  const AdvecDiffEdgeVar& outflow = grid.getLastEdge().advecDiff_;
  const Element& last = grid.getElement(grid.getNumElements() - 1);
  EXPECT_DOUBLE_EQ(outflow.advectiveSum_, last.susp_.totalC_);
  EXPECT_EQ(outflow.diffusiveValues_, std::vector<double>(2, 0.0));
  EXPECT_DOUBLE_EQ(outflow.diffusiveSum_, last.getEdge(0)->advecDiff_.diffusiveSum_);

  pollutant.downstream = {{"type", "wall"}, {"string", "downstream"}};
  start(river, pollutant);
  Korvella::test::consoleOf([&] { chain().runSteps(1); });
  chain().getSuspendedLoadCalculus()->computeEdgeFluxes(chain().getTimeStepControl());
  Edge& wallEdge = chain().getGrid().getLastEdge();
  EXPECT_EQ(wallEdge.advecDiff_.advectiveSum_, 0.0);
  EXPECT_EQ(wallEdge.advecDiff_.diffusiveSum_, 0.0);
  EXPECT_EQ(wallEdge.advecDiffFlux_->getFractionsOld(), wallEdge.elemLft_->susp_.fractions_);
  EXPECT_EQ(wallEdge.advecDiffFlux_->getDiffusion(), -1.0);
}

// The exchange rate reads an element of a running chain; without bed material in the control
// volumes only deposition remains: Sk = -alpha c w.
TEST_F(SuspendedLoad, TheExchangeRateReadsTheElementState) {
  RiverSpec river = uniformChannel(folder, 10.0, 1.0, 2.0);
  river.friction = 40.0;
  Pollutant pollutant;
  pollutant.initial = [](double) { return 0.004; };
  start(river, pollutant);
  run();
  Element& fifth = element(5);
  const ExchangeState state = exchangeStateOf(fifth, 1, 0.05);
  EXPECT_DOUBLE_EQ(state.area, fifth.consVar_.area_);
  EXPECT_DOUBLE_EQ(state.concentration, fifth.susp_.classC_[1]);
  // Without soils in the geometry the whole rectangle is bed: bottom and both walls.
  const double depth = state.waterLevel - state.groundLevel;
  EXPECT_NEAR(state.bedPerimeter, 1.0 + 2.0 * depth, 1e-9);
  EXPECT_EQ(state.bedFraction, 0.0);
  const double R = state.areaNew / state.bedPerimeter;
  const double g = Korvella::getSettings().gravity;
  EXPECT_NEAR(state.frictionFactor(R), 40.0 * std::pow(R, 1.0 / 6.0) / std::sqrt(g), 1e-8);

  Korvella::SedParameters parameters;
  parameters.setSedimentDensity(2650.0);
  parameters.setGrainClasses({0.1, 0.2});
  parameters.setPickupFactors({1.0, 1.0});
  parameters.setUserSettlingVelocities({10.0, 20.0});
  const Korvella::SVUser settling(parameters);
  const Korvella::ACLin adaptation;
  const Korvella::NBCConstantFactor nearBed;
  const ERNormal rate(ExchangeModels{&settling, &adaptation, &nearBed, nullptr, false}, 0.1, 1.0);
  const double shearVelocity = state.dischargeNew / state.areaNew / state.frictionFactor(R);
  const double alpha = 0.55 * std::log(0.02 / 0.4 / shearVelocity) + 3.25;
  const double c = state.concentration * state.areaOld / state.area;
  double phi = 1.0;
  EXPECT_NEAR(rate.computeExchange(1, 2e-4, state, 0.1, parameters, 0.001, phi),
              -alpha * c * 0.02, 1e-15);
}

// Two lateral sources of 1e-4 m3/s into Q = 0.5 m3/s: a series with the mixture "silt" at C5
// and a coupled one, whose partner (the test) sends half of each class, at C12. Downstream of
// each the flow carries the sum over Q; upstream of the first nothing.
TEST_F(SuspendedLoad, LateralSourcesAddTheirRateOverTheDischarge) {
  RiverSpec river = uniformChannel(folder, 20.0, 1.0, 100.0);
  const std::string rate = folder + "/drain.txt";
  std::ofstream(rate) << "0 1e-4\n1e9 1e-4\n";
  Pollutant pollutant;
  pollutant.scheme = "upwindSuspension";
  pollutant.sources = {{{"name", "drain"},
                        {"type", "sediment_discharge"},
                        {"cross_section", "C5"},
                        {"file", rate},
                        {"mixture", "silt"}},
                       {{"name", "mill"},
                        {"type", "coupling_sediment_discharge"},
                        {"cross_section", "C12"}}};
  Korvella::getSettings().continueOnError = true;  // the coupled source has no COUPLING
  start(river, pollutant);
  Korvella::CouplingInterfaceSed* mill = chain().findCouplingInterfaceSed("mill");
  ASSERT_NE(mill, nullptr);
  mill->configureCoupling(true, false, 1, &chain());
  Korvella::GrainMixture halves(nullptr, {0.5, 0.5});
  mill->setSedimentValues(0.0, 1e-4, &halves);
  mill->setSedimentValues(1e6, 1e-4, &halves);
  Korvella::test::consoleOf([&] {
    chain().computeFirstTimeStep(0);
    while (chain().getCurrentRunTime() < chain().getEndTime()) chain().runSteps(1);
  });
  EXPECT_EQ(element(4).susp_.totalC_, 0.0);
  EXPECT_NEAR(element(8).susp_.totalC_, 2e-4, 1e-9);
  EXPECT_NEAR(element(8).susp_.classC_[0], 0.5e-4, 1e-9);
  const SuspendedVar& last = element(numElements() - 1).susp_;
  EXPECT_NEAR(last.totalC_, 4e-4, 1e-9);
  EXPECT_NEAR(last.classC_[0], 1.5e-4, 1e-9);
  EXPECT_NEAR(last.classC_[1], 2.5e-4, 1e-9);
  // The suspended volume of the element is kept for the outputs.
  const Element& lastElement = element(numElements() - 1);
  EXPECT_DOUBLE_EQ(last.suspendedVolume_,
                   last.totalC_ * lastElement.length_ * lastElement.consVar_.area_);
}

TEST_F(SuspendedLoad, LateralSourcesNeedTheirFileMixtureAndCrossSection) {
  RiverSpec river = uniformChannel(folder, 5.0, 1.0, 1.0);
  const std::string rate = folder + "/drain.txt";
  std::ofstream(rate) << "0 1e-4\n1e9 1e-4\n";
  const json drain = {{"name", "drain"}, {"type", "sediment_discharge"}, {"cross_section", "C2"},
                      {"file", rate}, {"mixture", "silt"}};
  const struct {
    json edit;
    std::string error;
  } cases[] = {
      {{{"file", nullptr}}, "'source_file' for SOURCE in SUSPENDED_LOAD has not been defined."},
      {{{"mixture", nullptr}}, "'source_mixture' for SOURCE in SUSPENED_LOAD has not been"},
      {{{"mixture", "clay"}}, "Suspension slk source could not be created.The mixture 'clay' was "
                              "not found!"},
      {{{"cross_section", "C9"}}, "The EXTERNAL_SOURCE 'drain' of SUSPENDED_LOAD names the cross "
                                  "section 'C9', which the chain does not hold."},
  };
  Korvella::getSettings().continueOnError = true;
  for (const auto& c : cases) {
    json source = drain;
    source.merge_patch(c.edit);
    Pollutant pollutant;
    pollutant.sources = {source};
    const std::string err = Korvella::test::unwrapped(start(river, pollutant).err);
    EXPECT_NE(err.find("ERROR -> " + c.error), std::string::npos) << c.error << "\n" << err;
    EXPECT_EQ(chain().getSuspendedLoadCalculus(), nullptr) << c.error;
  }
}

// Small chunks take the sections through the threads; the concentrations are those of one
// thread, bit for bit.
TEST_F(SuspendedLoad, OneAndFifteenThreadsAgree) {
  const Korvella::SmallerChunks chunks(elementsPerChunk / 8);  // chunks of 8 sections
  for (const std::string scheme : {"quickest", "holly"}) {
    std::vector<double> concentrations[2];
    for (int run = 0; run < 2; ++run) {
      RiverSpec river = uniformChannel(folder, 60.0, 1.0, 20.0);
      Pollutant pollutant;
      pollutant.scheme = scheme;
      pollutant.diffusion = 0.05;
      pollutant.inflowC = 0.001;
      pollutant.initial = [](double x) { return x > 10.0 && x < 20.0 ? 0.003 : 0.0; };
      start(river, pollutant, run == 0 ? 1 : 15);
      this->run();
      for (std::size_t i = 0; i < numElements(); ++i)
        concentrations[run].push_back(element(i).susp_.totalC_);
    }
    EXPECT_EQ(concentrations[1], concentrations[0]) << scheme;
  }
}

// ---- suspended sand exchanging with the bed --------------------------------------------------

class SuspendedSand : public SuspendedLoad {
protected:
  SuspCalc& calculus() { return dynamic_cast<SuspCalc&>(*chain().getSuspendedLoadCalculus()); }
  // The bed level of the element's bottom soil.
  double bed(std::size_t i) {
    return element(i).getCrossSection()->getBedloadSoils().front()->bedLevel_;
  }
  double suspendedVolume() {
    double volume = 0.0;
    for (std::size_t i = 0; i < numElements(); ++i) volume += element(i).susp_.suspendedVolume_;
    return volume;
  }
  // The solids the bed gained since the start [m3].
  double bedSolids() {
    double bulk = 0.0;
    for (std::size_t i = 0; i < numElements(); ++i)
      bulk += element(i).tmpVar_.cumulativeVolumeChange_;
    return 0.6 * bulk;
  }

  test::SandChannel sand;
};

// Clear water entering picks up sand (its profile through the program: ChainProgramTest), by
// either exchange rate; the water and the bed together keep every grain: what the bed lost the
// water carries, or carried out.
TEST_F(SuspendedSand, ClearWaterTakesUpSandAndKeepsTheSolidsBalance) {
  const json shearStresses = {{"exchange_type", "shear_stresses"},
                              {"tk", 0.0018},
                              {"factor_m", 1e-4},
                              {"factor_n", 2}};
  for (const json& rate : {json::object(), shearStresses}) {
    const RiverSpec river = sand.river(folder, 400.0);
    test::Pollutant clear = sand.sand(0.0);
    clear.exchange.update(rate);
    const auto started = start(river, clear);
    ASSERT_NE(chain().getSuspendedLoadCalculus(), nullptr) << started.err;
    run();
    EXPECT_LT(bed(0), river.bed(river.x(0))) << rate;  // the inflow eroded the bed
    const double in = calculus().getInflowVolume();
    const double out = calculus().getOutflowVolume();
    EXPECT_EQ(in, 0.0);
    EXPECT_GT(out, 0.0) << rate;
    EXPECT_NEAR(suspendedVolume() + bedSolids(), in - out, 1e-8 * out) << rate;
  }
}

TEST_F(SuspendedSand, InflowAtTheEquilibriumLeavesTheBedUnchanged) {
  const double h = sand.channel.normalDepth();
  const test::SandChannel::Rates rates = sand.rates(h * sand.channel.width, sand.channel.discharge);
  const RiverSpec river = sand.river(folder, 400.0);
  start(river, sand.sand(rates.equilibrium));
  const double initialVolume = suspendedVolume();
  run();
  // Clear water takes alpha w C_eq dt / (1 - p) off the bed at the inlet: 4.6 mm here.
  const double clearWaterErosion = rates.alpha * sand.settling * rates.equilibrium * 400.0 / 0.6;
  for (std::size_t i = 0; i < numElements(); ++i) {
    EXPECT_NEAR(bed(i), river.bed(river.x(static_cast<int>(i))), 0.01 * clearWaterErosion) << i;
    EXPECT_NEAR(element(i).susp_.totalC_, rates.equilibrium, 0.01 * rates.equilibrium) << i;
  }
  const double in = calculus().getInflowVolume();
  const double out = calculus().getOutflowVolume();
  EXPECT_NEAR(suspendedVolume() - initialVolume + bedSolids(), in - out, 1e-8 * in);
}

// A bed of sand only 2 mm deep over a fixed bed: clear water takes what the control volume
// holds and no more, so the first cells end exactly at the fixed bed, and the balance holds.
TEST_F(SuspendedSand, ErosionStopsAtTheFixedBed) {
  const RiverSpec river = sand.river(folder, 400.0);
  test::Pollutant thin = sand.sand(0.0);
  thin.soilDepth = 0.002;
  start(river, thin);
  run();
  int bare = 0;
  for (std::size_t i = 0; i < numElements(); ++i) {
    const double fixed = river.bed(river.x(static_cast<int>(i))) - 0.002;
    EXPECT_GE(bed(i), fixed - 1e-12) << i;
    if (bed(i) < fixed + 1e-9) ++bare;
  }
  EXPECT_GE(bare, 2);
  EXPECT_NEAR(bed(0), river.bed(river.x(0)) - 0.002, 1e-9);
  const double out = calculus().getOutflowVolume();
  EXPECT_NEAR(suspendedVolume() + bedSolids(), -out, 1e-8 * out);
}

// Two sands (0.2 mm settling at 10 mm/s, 0.3 mm at 20 mm/s; 25 % and 75 % of the bed) between
// closed ends of the suspended load: every grain of each class stays in the water or in the
// bed (control volumes and layers). Per unit of its share the coarser sand is picked up about
// twice as fast (twice the settling velocity, a like reference concentration), so the inlet's
// control volume grows finer.
TEST_F(SuspendedSand, EachClassIsKeptBetweenWaterAndBed) {
  test::Pollutant sands = sand.sand(0.0);
  sands.diameters = {0.2, 0.3};
  sands.fractions = {25.0, 75.0};
  sands.exchange["settling_velocities"] = {10.0, 20.0};
  sands.upstream = {{"type", "wall"}, {"string", "upstream"}};
  sands.downstream = {{"type", "wall"}, {"string", "downstream"}};
  start(sand.river(folder, 200.0), sands);
  // Grains of the class in the bed of the chain [m3].
  const auto bedGrains = [&](std::size_t k) {
    double volume = 0.0;
    for (std::size_t i = 0; i < numElements(); ++i) {
      CrossSection& section = *element(i).getCrossSection();
      for (std::size_t s = 0; s < section.getNumSoils(); ++s) {
        const SoilDescription& soil = section.getSoil(s);
        const Korvella::BedloadContrVol& volume0 = *soil.controlVolume_;
        double column = volume0.getMixture()[k] * volume0.getThickness();
        double top = volume0.getLowerBoundary();
        for (const auto& layer : soil.layers_) {
          column += layer->getMixture()[k] * (top - layer->getValue());
          top = layer->getValue();
        }
        volume += 0.6 * column * soil.getWeight() * element(i).length_;
      }
    }
    return volume;
  };
  const double before[2] = {bedGrains(0), bedGrains(1)};
  run();
  for (std::size_t k = 0; k < 2; ++k) {
    double suspended = 0.0;
    for (std::size_t i = 0; i < numElements(); ++i)
      suspended += element(i).susp_.classC_[k] * element(i).consVar_.area_ * element(i).length_;
    EXPECT_GT(suspended, 0.0) << k;
    EXPECT_NEAR(bedGrains(k) - before[k], -suspended, 1e-8 * suspended) << k;
  }
  const auto& inlet = element(0).getCrossSection()->getBedloadSoils().front()->controlVolume_;
  EXPECT_GT(inlet->getMixture()[0], 0.25);
}

// Bed load (Meyer-Peter and Mueller, entering as it leaves) and suspended load of one sand in
// one channel: both move the same bed, and the solids balance of water and bed holds for the
// two together.
TEST_F(SuspendedSand, BedLoadAndSuspendedLoadShareTheBedAndItsBalance) {
  test::Pollutant both = sand.sand(0.0);
  both.bedload = sand.channel.morphology({{"type", "IOUp"}, {"string", "upstream"}},
                                         {{"type", "IODown"}, {"string", "downstream"}})["BEDLOAD"];
  start(sand.river(folder, 200.0), both);
  ASSERT_NE(chain().getSuspendedLoadCalculus(), nullptr);
  run();
  const SedCalc& bedload = *chain().getSedCalc();
  const double carried = bedload.getInflowVolume() - bedload.getOutflowVolume() +
                         calculus().getInflowVolume() - calculus().getOutflowVolume();
  EXPECT_GT(bedload.getOutflowVolume(), 0.0);
  EXPECT_NEAR(suspendedVolume() + bedSolids(), carried,
              1e-8 * (bedload.getOutflowVolume() + calculus().getOutflowVolume()));
}

// A dry element takes no part: its rates, exchanged volumes and bed stay 0 and unchanged, and
// no value of the chain becomes NaN.
TEST_F(SuspendedSand, ADryElementNeitherExchangesNorDividesByZero) {
  start(sand.river(folder, 1.0), sand.sand(0.001));
  run();
  Element& dry = element(5);
  dry.consVar_.area_ = dry.consVar_.areaNew_ = 0.0;
  dry.consVar_.discharge_ = dry.consVar_.dischargeNew_ = 0.0;
  const double level = bed(5);
  const std::vector<double> concentrations = dry.susp_.classC_;
  calculus().runStep(0.5);
  EXPECT_EQ(dry.susp_.classC_, concentrations);
  EXPECT_EQ(dry.susp_.exchangeRates_[0], 0.0);
  EXPECT_EQ(dry.susp_.exchangedVolumes_[0], 0.0);
  EXPECT_EQ(bed(5), level);
  EXPECT_EQ(dry.susp_.areaOld_, 0.0);
  for (std::size_t i = 0; i < numElements(); ++i) {
    EXPECT_TRUE(std::isfinite(element(i).susp_.totalC_)) << i;
    EXPECT_TRUE(std::isfinite(bed(i))) << i;
  }
}

TEST_F(SuspendedSand, OneAndFifteenThreadsAgree) {
  const Korvella::SmallerChunks chunks(elementsPerChunk / 8);  // chunks of 8 sections
  std::vector<double> values[2];
  for (int run = 0; run < 2; ++run) {
    start(sand.river(folder, 60.0), sand.sand(0.0), run == 0 ? 1 : 15);
    this->run();
    for (std::size_t i = 0; i < numElements(); ++i) {
      values[run].push_back(element(i).susp_.totalC_);
      values[run].push_back(bed(i));
    }
  }
  EXPECT_EQ(values[1], values[0]);
}

}  // namespace
}  // namespace KorvChain
