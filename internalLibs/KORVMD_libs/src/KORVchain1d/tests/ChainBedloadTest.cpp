// Bed load of a river chain in the Domain's time loop: the capacity of a uniform channel
// against Meyer-Peter and Mueller by hand, the volume balance of the bed in total and for each
// of one and three grain classes (also with hydro_step), the speed of an aggradation front, and
// the limits of the bed (fixed bed, erosion start).
#include "BedloadRunSupport.h"
#include "ReporterTestSupport.h"

#include "KORVchain/grid/KCGrid.h"
#include "KORVcore/ParallelLoop.h"
#include "KORVcore/Settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace KorvChain {
namespace {

using test::json;
using test::RiverSpec;

class ChainBedload : public Korvella::test::SettingsGuard {
protected:
  void SetUp() override {
    folder = korv::testing::testFolder();
    Korvella::getSettings().workingDirectory = folder;  // the run's files stay here
  }

  void runRiver(const RiverSpec& river, int threads = 1) {
    Korvella::test::Console console = Korvella::test::consoleOf([&] {
      domain = Korvella::test::domainFromModel(
          Korvella::test::runfileModel({{"KORVCHAIN_1D", {river.region(folder)}}}),
          test::chainKinds(), threads);
      domain->startSimulation();
      domain->runTimeLoop();
    });
    output = console.out + console.err;
  }
  // Builds and starts the river without running it; what it printed.
  Korvella::test::Console start(const json& region) {
    return Korvella::test::consoleOf([&] {
      domain = Korvella::test::domainFromModel(
          Korvella::test::runfileModel({{"KORVCHAIN_1D", {region}}}), test::chainKinds(), 1);
      domain->startSimulation();
    });
  }
  // No sediment coupling exists yet to reference the river's sediment interfaces: the Domain's
  // check reports each (that of `name` is asserted) and, told to go on, the set-up ends; the
  // test then plays the partner.
  void startUncoupled(const RiverSpec& river, const std::string& name) {
    Korvella::getSettings().continueOnError = true;
    const Korvella::test::Console console = start(river.region(folder));
    EXPECT_NE(Korvella::test::unwrapped(console.err)
                  .find("Unreferenced coupling interface found: '" + name + "'"),
              std::string::npos);
  }
  KORVchain_1d& chain() { return dynamic_cast<KORVchain_1d&>(*domain->getSubDomains().front()); }
  Element& element(std::size_t i) { return chain().getGrid().getElement(i); }
  double bedLevel(std::size_t i) {
    return element(i).getCrossSection()->getBedloadSoils().front()->bedLevel_;
  }
  // (1 - p) times the bulk volume the bed gained [m3].
  double depositedSolid(double porosity) {
    double sum = 0.0;
    for (std::size_t i = 0; i < chain().getGrid().getNumElements(); ++i)
      sum += element(i).tmpVar_.cumulativeVolumeChange_;
    return (1.0 - porosity) * sum;
  }

  // A dry channel of cells cross sections 10 m apart between walls, its bed 1 m higher before
  // 10 m, failing at 3 degrees every (cycle + 1)-th sediment step.
  RiverSpec dryStep(int cells, int cycle) const {
    test::UniformChannel channel;
    channel.cells = cells;
    RiverSpec river = channel.river(folder);
    river.bed = [](double x) { return x < 10.0 ? 1.0 : 0.0; };
    river.initial = {{"type", "dry"}};
    river.upstream = {{"name", "up"}, {"type", "wall"}, {"string", "upstream"}};
    river.downstream = {{"name", "down"}, {"type", "wall"}, {"string", "downstream"}};
    river.runTime = 1e6;
    river.morphology["GRAVITATIONAL_TRANSPORT"] = {
        {"failure_angle", 3.0}, {"threshold_angle", 0.1}, {"cycle_step", cycle}};
    return river;
  }

  std::string folder;
  std::string output;
  std::unique_ptr<Korvella::Domain> domain;
};

TEST_F(ChainBedload, AUniformChannelCarriesTheMeyerPeterMuellerCapacityOverAFixedBed) {
  test::UniformChannel channel;
  RiverSpec river = channel.river(folder);
  river.runTime = 600.0;
  runRiver(river);
  ASSERT_TRUE(chain().getSedCalc() != nullptr) << output;
  for (std::size_t i = 5; i < 35; ++i) {
    const Element& e = element(i);
    const double expected = channel.mpmCapacity(e.consVar_.area_, e.consVar_.discharge_);
    EXPECT_NEAR(e.sediment_.totalCapacity_, expected, 0.02 * expected) << i;
    EXPECT_NEAR(e.getEdge(1)->sediment_.total_, expected, 0.02 * expected) << i;
  }
  for (std::size_t i = 0; i < 40; ++i)
    EXPECT_NEAR(bedLevel(i), river.bed(river.x(static_cast<int>(i))), 1e-4) << i;
}

// A sink far beyond what a thin bed holds takes the bed down to its fixed bed and no further;
// what it took is what the bed lost, net of pores.
TEST_F(ChainBedload, ASinkTakesAtMostWhatTheBedHolds) {
  test::UniformChannel channel;
  channel.soil = {{"name", "bed"},
                  {"LAYER", json::array({{{"mixture", "gravel"}, {"bottom_elevation", -0.05}}})}};
  RiverSpec river = channel.river(folder);
  river.runTime = 300.0;
  std::ofstream(folder + "/sink.txt") << "0 -0.1\n1e7 -0.1\n";
  river.morphology["SOURCE"] = {{"EXTERNAL_SOURCE",
                                 {{{"type", "sediment_discharge"}, {"cross_section", "C20"},
                                   {"mixture", "gravel"}, {"file", folder + "/sink.txt"}}}}};
  runRiver(river);
  const SedCalc& calculus = *chain().getSedCalc();
  // Down to the fixed bed, but for the last step's inflow from upstream.
  EXPECT_GE(bedLevel(20), river.bed(river.x(20)) - 0.05 - 1e-9);
  EXPECT_LT(bedLevel(20), river.bed(river.x(20)) - 0.05 + 1e-3);
  EXPECT_GT(calculus.getSourceVolume(), -0.1 * chain().getCurrentRunTime());
  const double balance =
      calculus.getInflowVolume() - calculus.getOutflowVolume() + calculus.getSourceVolume();
  EXPECT_NEAR(depositedSolid(channel.porosity), balance, 1e-8 * calculus.getInflowVolume());
}

// Sediment fed above capacity and a lateral source, with every pass a hydraulic one and with
// hydro_step 5, over a bottom of one soil and of two: what the bed holds is what came in, minus
// what left, plus the source, in total and for each grain class. A class's solid in the bed is
// (1 - p) L b times the sum of its fraction times the thickness of the control volume and of
// each layer, over the soils (with one class, whose composition the calculus does not follow,
// (1 - p) L b times the bed level); what crossed the boundary edges is summed pass by pass from
// their class fluxes, and the source gives each class its share of 1 l/s by the mixture's
// fractions. Seen: a few 1e-12 of the inflow; 1e-8 leaves room for the round-off of the sums
// over the passes and for the mixtures, which the calculus renormalises only when they are off
// by more than 1e-10.
TEST_F(ChainBedload, TheBedHoldsInflowMinusOutflowPlusSourcesInTotalAndForEachClass) {
  const struct {
    std::vector<double> diametersMm;
    std::vector<double> fractions;
    std::string formula;
    int hydroStep;
    bool twoSoils;  // the bottom of two soils 5 m wide, each taking its share of the fluxes
  } cases[] = {{{5.0}, {100.0}, "mpm", 1, false},
               {{5.0}, {100.0}, "mpm", 5, false},
               {{2.0, 5.0, 10.0}, {30.0, 40.0, 30.0}, "mpm_multi", 1, false},
               {{2.0, 5.0, 10.0}, {30.0, 40.0, 30.0}, "mpm_multi", 5, false},
               {{2.0, 5.0, 10.0}, {30.0, 40.0, 30.0}, "mpm_multi", 1, true}};
  for (const auto& c : cases) {
    const std::string name = c.formula + ", hydro_step " + std::to_string(c.hydroStep) +
                             (c.twoSoils ? ", two soils" : "");
    test::UniformChannel channel;
    channel.diametersMm = c.diametersMm;
    channel.fractions = c.fractions;
    channel.formula = c.formula;
    RiverSpec river = channel.river(folder);
    river.runTime = 600.0;
    river.morphology = channel.morphology(channel.feed(folder, 0.0075),
                                          {{"type", "IODown"}, {"string", "downstream"}});
    river.morphology["BEDLOAD"]["PARAMETER"]["hydro_step"] = c.hydroStep;
    if (c.twoSoils) {
      river.bottomSlices = 2;
      river.sectionTags = " bottom_slice_indexes = (2,3)\n"
                          " SOIL_DEF {\n index = 1\n slice_indexes = (2,2)\n }\n"
                          " SOIL_DEF {\n index = 1\n slice_indexes = (3,3)\n }\n";
    }
    std::ofstream(folder + "/tip.txt") << "0 0.001\n1e7 0.001\n";
    river.morphology["SOURCE"] = {
        {"EXTERNAL_SOURCE",
         {{{"type", "sediment_discharge"}, {"cross_section", "C20"}, {"mixture", "gravel"},
           {"file", folder + "/tip.txt"}}}}};
    const std::size_t n = c.diametersMm.size();
    const double p = 1.0 - channel.porosity;
    // The solid of each class in the bed [m3].
    const auto classSolids = [&] {
      std::vector<double> solids(n, 0.0);
      for (std::size_t i = 0; i < chain().getGrid().getNumElements(); ++i) {
        const double length = element(i).length_;
        for (const SoilDescription* soil : element(i).getCrossSection()->getBedloadSoils()) {
          const double area = p * length * soil->getWeight();
          if (n == 1) {  // one class: the calculus moves the bed level alone
            solids[0] += area * soil->bedLevel_;
            continue;
          }
          const Korvella::BedloadContrVol& volume = *soil->controlVolume_;
          double top = volume.getLowerBoundary();
          for (std::size_t k = 0; k < n; ++k)
            solids[k] += area * volume.getThickness() * volume.getMixture()[k];
          for (const auto& layer : soil->layers_) {
            for (std::size_t k = 0; k < n; ++k)
              solids[k] += area * (top - layer->getValue()) * layer->getMixture()[k];
            top = layer->getValue();
          }
        }
      }
      return solids;
    };
    start(river.region(folder));
    const std::vector<double> before = classSolids();
    std::vector<double> inflow(n, 0.0);
    std::vector<double> outflow(n, 0.0);
    Korvella::test::consoleOf([&] {
      while (chain().getCurrentRunTime() < river.runTime - 1e-9) {
        const double time = chain().getCurrentRunTime();
        chain().runSteps(1);
        const double dt = chain().getCurrentRunTime() - time;
        for (std::size_t k = 0; k < n; ++k) {
          inflow[k] += chain().getGrid().getEdge(0).sediment_.classFlux_[k] * dt;
          outflow[k] += chain().getGrid().getLastEdge().sediment_.classFlux_[k] * dt;
        }
      }
    });
    const std::vector<double> after = classSolids();
    const SedCalc& calculus = *chain().getSedCalc();
    const double balance =
        calculus.getInflowVolume() - calculus.getOutflowVolume() + calculus.getSourceVolume();
    const double time = chain().getCurrentRunTime();
    EXPECT_NEAR(calculus.getSourceVolume(), 0.001 * time, 1e-9) << name;
    EXPECT_GT(calculus.getOutflowVolume(), 0.5 * 0.0025 * 600.0) << name;
    EXPECT_NEAR(depositedSolid(channel.porosity), balance, 1e-8 * calculus.getInflowVolume())
        << name;
    // The class sums pass by pass are the calculus's totals: every pass was seen.
    double inflowSum = 0.0, outflowSum = 0.0, solidSum = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
      inflowSum += inflow[k];
      outflowSum += outflow[k];
      solidSum += after[k] - before[k];
    }
    EXPECT_NEAR(inflowSum, calculus.getInflowVolume(), 1e-10 * calculus.getInflowVolume()) << name;
    EXPECT_NEAR(outflowSum, calculus.getOutflowVolume(), 1e-10 * calculus.getInflowVolume())
        << name;
    EXPECT_NEAR(solidSum, depositedSolid(channel.porosity), 1e-8 * calculus.getInflowVolume())
        << name;
    for (std::size_t k = 0; k < n; ++k) {
      const double source = 0.001 * c.fractions[k] / 100.0 * time;
      const double expected = inflow[k] - outflow[k] + source;
      EXPECT_NEAR(after[k] - before[k], expected, 1e-8 * calculus.getInflowVolume())
          << name << ", class " << k;
    }
  }
}

// The deposit wedge of a feed above capacity, as a line through its middle: its height at the
// inflow and where it ends.
struct Wedge {
  double height;
  double toe;
};

TEST_F(ChainBedload, AnAggradationFrontAdvancesByTheExcessFeed) {
  test::UniformChannel channel;
  channel.cells = 50;
  const double capacity = 0.0025;
  const double feed = 3.0 * capacity;
  const auto wedgeAt = [&](double time) {
    RiverSpec river = channel.river(folder);
    river.runTime = time;
    river.morphology = channel.morphology(channel.feed(folder, feed),
                                          {{"type", "IODown"}, {"string", "downstream"}});
    runRiver(river);
    std::vector<double> x;
    std::vector<double> deposit;
    for (int i = 0; i < river.cells; ++i) {
      x.push_back(river.x(i));
      deposit.push_back(bedLevel(static_cast<std::size_t>(i)) - river.bed(river.x(i)));
    }
    double n = 0.0, sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      if (deposit[i] < 0.2 * deposit[0] || deposit[i] > 0.8 * deposit[0]) continue;
      n += 1.0;
      sx += x[i];
      sy += deposit[i];
      sxx += x[i] * x[i];
      sxy += x[i] * deposit[i];
    }
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    const double height = (sy - slope * sx) / n;
    return Wedge{height, -height / slope};
  };
  const Wedge early = wedgeAt(3000.0);
  const Wedge late = wedgeAt(6000.0);
  ASSERT_GT(late.toe, early.toe + 20.0);
  // The front is a wedge, not a step: its area b * toe * height / 2 grows by the excess feed,
  // (Qs,in - Qs,cap) / (1 - p); the speed of its toe is that over (1 - p) b times the mean
  // of its height and the height growth over the toe's advance.
  const double speed = (late.toe - early.toe) / 3000.0;
  const double growth = (late.height - early.height) / (late.toe - early.toe);
  const double meanHeight = 0.5 * (early.height + late.height);
  const double expected = 2.0 * (feed - capacity) /
                          ((1.0 - channel.porosity) * channel.width *
                           (meanHeight + 0.5 * (early.toe + late.toe) * growth));
  EXPECT_NEAR(speed, expected, 0.1 * expected);
  // Upstream, the aggraded bed has steepened until it nearly carries the feed.
  EXPECT_GT(element(0).sediment_.totalCapacity_, 0.5 * feed);
}

// Small chunks take the 40 sections through the threads; the beds are those of one thread, bit
// for bit.
TEST_F(ChainBedload, OneAndFifteenThreadsMoveTheBedAlike) {
  const Korvella::SmallerChunks chunks(elementsPerChunk / 8);  // chunks of 8 sections
  test::UniformChannel channel;
  channel.useThreeClasses();
  RiverSpec river = channel.river(folder);
  river.runTime = 300.0;
  river.morphology = channel.morphology(channel.feed(folder, 0.0075),
                                        {{"type", "IODown"}, {"string", "downstream"}});
  std::vector<double> levels[2];
  std::vector<double> fractions[2];
  const int threads[] = {1, 15};
  for (int k = 0; k < 2; ++k) {
    runRiver(river, threads[k]);
    for (int i = 0; i < river.cells; ++i) {
      const SoilDescription& soil =
          *element(static_cast<std::size_t>(i)).getCrossSection()->getBedloadSoils().front();
      levels[k].push_back(soil.bedLevel_);
      for (double beta : soil.controlVolume_->getMixture()) fractions[k].push_back(beta);
    }
  }
  EXPECT_GT(levels[0][0], river.bed(river.x(0)) + 0.01);
  EXPECT_EQ(levels[1], levels[0]);
  EXPECT_EQ(fractions[1], fractions[0]);
}

// Ridges one section wide, 1 m high, every third section of a dry channel slide to both sides
// at once, so neighbours limit the flux of the edge between them: on 15 threads in small chunks
// the beds after some collapses are those of one thread, bit for bit.
TEST_F(ChainBedload, SlidingRidgesSettleAlikeOnOneAndFifteenThreads) {
  const Korvella::SmallerChunks chunks(elementsPerChunk / 8);  // chunks of 8 sections
  RiverSpec river = dryStep(40, 0);
  river.bed = [](double x) { return static_cast<int>(x / 10.0) % 3 == 1 ? 1.0 : 0.0; };
  std::vector<double> levels[2];
  const int threads[] = {1, 15};
  for (int k = 0; k < 2; ++k) {
    Korvella::test::consoleOf([&] {
      domain = Korvella::test::domainFromModel(
          Korvella::test::runfileModel({{"KORVCHAIN_1D", {river.region(folder)}}}),
          test::chainKinds(), threads[k]);
      domain->startSimulation();
      chain().runSteps(4);
    });
    for (std::size_t i = 0; i < 40; ++i) levels[k].push_back(bedLevel(i));
  }
  EXPECT_LT(levels[0][1], 1.0 - 0.1);
  EXPECT_EQ(levels[1], levels[0]);
}

// Sternberg abrasion s = 2 per km over 10 m: each element receives exp(-0.02) of what the
// element upstream sends, so in a uniform channel the bed sinks by the lost share.
TEST_F(ChainBedload, AbrasionWearsAwayExpMinusSDxOfTheIncomingBedload) {
  test::UniformChannel channel;
  RiverSpec river = channel.river(folder);
  river.runTime = 600.0;
  river.sectionTags += " sternberg = 2.0\n";
  river.morphology["BEDLOAD"]["PARAMETER"]["abrasion"] = "on";
  runRiver(river);
  const double kept = std::exp(-2.0 * 0.01);
  for (std::size_t k = 1; k < 40; ++k) {
    const auto* flux = dynamic_cast<const BedLoadFlux*>(chain().getGrid().getEdge(k).sediment_.flux_);
    ASSERT_NE(flux, nullptr);
    EXPECT_NEAR(flux->getAbrasionFactor(), kept, 1e-15) << k;
  }
  const double time = chain().getCurrentRunTime();
  for (std::size_t i = 10; i < 30; ++i) {
    const double capacity = element(i).sediment_.totalCapacity_;
    const double expected =
        -(1.0 - kept) * capacity * time / ((1.0 - channel.porosity) * channel.width * 10.0);
    EXPECT_NEAR(bedLevel(i) - river.bed(river.x(static_cast<int>(i))), expected,
                0.05 * std::fabs(expected))
        << i;
  }
}

// Bed load as a function of water discharge: upstream of the upstream hydrograph's 5 m3/s, at
// a cross section of the discharge of its first lateral inflow, which the source writes with
// the time. A second inflow on that element flows too but is not the one read; a coupled inflow
// counts as well (its partner played here: 0.5 m3/s).
TEST_F(ChainBedload, BedLoadFunctionsFollowTheirWaterDischarge) {
  std::ofstream(folder + "/half.txt") << "0 0.5\n1e6 0.5\n";
  std::ofstream(folder + "/two.txt") << "0 2\n1e6 2\n";
  const auto inflow = [&](const std::string& name, const std::string& file) {
    return json{{"name", name}, {"type", "qlateral"}, {"cross_section", "C10"},
                {"file", folder + "/" + file}};
  };
  const json coupled = {{"name", "brook"}, {"type", "coupling_qlateral"}, {"cross_section", "C10"}};
  const struct {
    const char* name;
    json sources;
    std::size_t acting;  // lateral sources on the element
  } cases[] = {
      {"one inflow", {inflow("brook", "half.txt")}, 1},
      {"two inflows", {inflow("brook", "half.txt"), inflow("creek", "two.txt")}, 2},
      {"coupled, then one from a file", {coupled, inflow("creek", "two.txt")}, 2},
  };
  test::UniformChannel channel;
  RiverSpec river = channel.river(folder);
  river.runTime = 100.0;
  std::ofstream(folder + "/qbq.txt") << "0 0\n10 0.01\n";
  river.morphology = channel.morphology({{"type", "bed_load_function"},
                                         {"string", "upstream"},
                                         {"file", folder + "/qbq.txt"},
                                         {"mixture", "gravel"},
                                         {"factor", 0.5}},
                                        {{"type", "IODown"}, {"string", "downstream"}});
  river.morphology["SOURCE"] = {{"EXTERNAL_SOURCE",
                                 {{{"type", "bed_load_function"}, {"cross_section", "C10"},
                                   {"mixture", "gravel"}, {"file", folder + "/qbq.txt"}}}}};
  for (const auto& c : cases) {
    river.hydraulics["SOURCE"] = {{"EXTERNAL_SOURCE", c.sources}};
    const Korvella::test::Console console = Korvella::test::consoleOf([&] {
      domain = Korvella::test::domainFromModel(
          Korvella::test::runfileModel({{"KORVCHAIN_1D", {river.region(folder)}}}),
          test::chainKinds(), 1);
      domain->startSimulation();
      if (Korvella::CouplingInterfaceHydr* brook = chain().findCouplingInterfaceHydr("brook")) {
        brook->configureCoupling(true, false, 1, &chain());
        brook->setCouplingValue1(0.0, 0.5);
        brook->setCouplingValue1(1e6, 0.5);
      }
      chain().getTimeStepControl().computeTimeStep();
      chain().runSteps(-1);
    });
    ASSERT_NE(chain().getSedCalc(), nullptr) << c.name << console.out << console.err;
    EXPECT_EQ(console.err.find("ERROR"), std::string::npos) << c.name << console.err;
    // Beside the bed and friction terms.
    EXPECT_EQ(element(10).getSources().size(), c.acting + 2) << c.name;
    EXPECT_NEAR(chain().getGrid().getEdge(0).sediment_.total_, 0.5 * 0.005, 1e-15) << c.name;
    EXPECT_NEAR(chain().getSedCalc()->getSourceVolume(), 0.0005 * chain().getCurrentRunTime(),
                1e-12)
        << c.name;
    std::ifstream file(folder + "/C10Source.txt");
    std::string header;
    std::getline(file, header);
    EXPECT_EQ(header, "            Time [s]            Q [m3/s]");
    double time = 0.0;
    double q = 0.0;
    int rows = 0;
    while (file >> time >> q) {
      EXPECT_DOUBLE_EQ(q, 0.5) << c.name;
      ++rows;
    }
    EXPECT_GT(rows, 10) << c.name;
    EXPECT_NEAR(time, chain().getCurrentRunTime(), 1e-3) << c.name;
  }
}

// The bed load leaving a chain through "coupling_IODown" and entering one through
// "coupling_sediment_discharge", with the partner played here.
TEST_F(ChainBedload, CoupledBedloadBoundariesOfferAndTakeTheBedload) {
  test::UniformChannel channel;
  channel.cells = 10;
  RiverSpec river = channel.river(folder);
  river.runTime = 1000.0;
  river.morphology = channel.morphology(
      {{"name", "in"}, {"type", "coupling_sediment_discharge"}, {"string", "upstream"}},
      {{"name", "out"}, {"type", "coupling_IODown"}, {"string", "downstream"}});
  startUncoupled(river, "in");
  Korvella::CouplingInterfaceSed* in = chain().findCouplingInterfaceSed("in");
  Korvella::CouplingInterfaceSed* out = chain().findCouplingInterfaceSed("out");
  ASSERT_NE(in, nullptr);
  ASSERT_NE(out, nullptr);
  in->configureCoupling(false, false, 1, &chain());
  out->configureCoupling(false, false, 1, &chain());
  Korvella::GrainMixture gravel(nullptr, {1.0});
  in->setSedimentValues(chain().getInitialTime(), 0.004, &gravel);
  EXPECT_EQ(in->getNumSerieValues(), 1);  // no seed row at the initial time itself
  in->setSedimentValues(1e6, 0.004, &gravel);
  for (int k = 0; k < 5; ++k)
    Korvella::test::consoleOf([&] {
      chain().runSteps(1);
      chain().updateCouplingInterfaces();
      chain().updateCouplingInterfaces();  // a second update at one time adds no row
    });
  EXPECT_NEAR(chain().getGrid().getEdge(0).sediment_.total_, 0.004, 1e-12);
  EXPECT_EQ(out->getNumSerieValues(), 6);  // the initial time and five steps
  double total = 0.0;
  Korvella::GrainMixture fractions(nullptr, {0.0});
  out->getSedimentValues(chain().getCurrentRunTime(), &total, &fractions);
  EXPECT_DOUBLE_EQ(total, chain().getGrid().getLastEdge().sediment_.total_);
  EXPECT_GT(total, 0.0);
  EXPECT_DOUBLE_EQ(fractions[0], 1.0);
}

// A lateral bed-load source at C5 whose rate and mixture a partner sends, played here: the bed
// gains what the partner sends, split by its fractions.
TEST_F(ChainBedload, ACoupledLateralSourceAddsWhatItsPartnerSends) {
  test::UniformChannel channel;
  channel.cells = 10;
  channel.useThreeClasses();
  RiverSpec river = channel.river(folder);
  river.morphology["SOURCE"] = {
      {"EXTERNAL_SOURCE",
       {{{"name", "tip"}, {"type", "coupling_sediment_discharge"}, {"cross_section", "C5"}}}}};
  startUncoupled(river, "tip");
  Korvella::CouplingInterfaceSed* tip = chain().findCouplingInterfaceSed("tip");
  ASSERT_NE(tip, nullptr);
  tip->configureCoupling(true, true, 1, &chain());
  Korvella::GrainMixture sent(nullptr, {0.25, 0.75, 0.0});
  const double t0 = chain().getInitialTime();
  tip->setSedimentValues(t0, 0.001, &sent);
  tip->setSedimentValues(t0 + 1e4, 0.003, &sent);
  EXPECT_EQ(tip->getNumSerieValues(), 2);
  Korvella::test::consoleOf([&] { chain().runSteps(20); });
  const double t = chain().getCurrentRunTime() - t0;
  const SedCalc& calculus = *chain().getSedCalc();
  // The rate rises linearly from 1 to 3 l/s over 10 000 s: its integral over the run.
  EXPECT_NEAR(calculus.getSourceVolume(), 0.001 * t + 1e-7 * t * t, 1e-3 * 0.001 * t);
  const double balance =
      calculus.getInflowVolume() - calculus.getOutflowVolume() + calculus.getSourceVolume();
  EXPECT_NEAR(depositedSolid(channel.porosity), balance, 1e-8 * calculus.getInflowVolume());
  // The classes share the rate of the last step's start by the fractions sent.
  SourceSlk& source = *element(5).sediment_.dischargeSource_;
  const double rate = 0.001 + 2e-7 * t;
  EXPECT_NEAR(source.getSource(1, 0.0, element(5), 1.0, 0.0, false), 0.75 * rate, 1e-3 * rate);
  EXPECT_EQ(source.getSource(2, 0.0, element(5), 1.0, 0.0, false), 0.0);
  EXPECT_FALSE(std::filesystem::exists(folder + "/source_sediment_discharge_C5.txt"));
}

// Clear water erodes: a soil without layers never goes below its initial bed, and an erosion
// start stress blocks erosion until the flow first exceeds it.
TEST_F(ChainBedload, ClearWaterErodesOnlyWhereTheBedAllowsIt) {
  const json noLayers = {{"name", "bed"}};
  const json highStart = {{"name", "bed"},
                          {"tau_erosion_start", 100.0},
                          {"LAYER", json::array({{{"mixture", "gravel"}, {"bottom_elevation", -2.0}}})}};
  const json lowStart = {{"name", "bed"},
                         {"tau_erosion_start", 1.0},
                         {"LAYER", json::array({{{"mixture", "gravel"}, {"bottom_elevation", -2.0}}})}};
  const struct {
    json soil;
    bool erodes;
  } cases[] = {{noLayers, false}, {highStart, false}, {lowStart, true}};
  for (const auto& c : cases) {
    test::UniformChannel channel;
    channel.soil = c.soil;
    RiverSpec river = channel.river(folder);
    river.runTime = 300.0;
    river.morphology = channel.morphology({{"type", "wall"}, {"string", "upstream"}},
                                          {{"type", "IODown"}, {"string", "downstream"}});
    runRiver(river);
    double lowest = 0.0;
    for (int i = 0; i < river.cells; ++i)
      lowest = std::min(lowest, bedLevel(static_cast<std::size_t>(i)) - river.bed(river.x(i)));
    if (c.erodes)
      EXPECT_LT(lowest, -1e-3) << c.soil.dump();
    else
      EXPECT_GE(lowest, -1e-12) << c.soil.dump() << output;
  }
}

// BEDLOAD PARAMETER hydro_step h: the water is recomputed on pass h, then on every (h - 1)-th
// pass, on every pass for h of 1 or less; the counter goes on from one runSteps(1) to the next,
// as the Domain's coupled loop calls them. Every pass advances the time by its step, moves the
// water (the inflow rises from 5 to 6 m3/s, so every pass changes the wetted areas) and moves the
// bed (clear water erodes below the wall). A pass recomputed the water when it wrote the friction
// term of an element: only a hydraulic step's element update applies the friction.
TEST_F(ChainBedload, TheWaterIsRecomputedOnPassHThenOnEveryHMinusOneThPass) {
  const struct {
    int hydroStep;
    std::vector<int> hydraulicPasses;  // of the first 13
  } cases[] = {{1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
               {0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
               {2, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
               {3, {3, 5, 7, 9, 11, 13}},
               {5, {5, 9, 13}}};
  for (const auto& c : cases) {
    test::UniformChannel channel;
    channel.cells = 10;
    RiverSpec river = channel.river(folder);
    std::ofstream(folder + "/inflow.txt") << "0 5\n100 6\n1e6 6\n";
    river.runTime = 1000.0;
    river.morphology = channel.morphology({{"type", "wall"}, {"string", "upstream"}},
                                          {{"type", "IODown"}, {"string", "downstream"}});
    river.morphology["BEDLOAD"]["PARAMETER"]["hydro_step"] = c.hydroStep;
    start(river.region(folder));
    const auto areas = [&] {
      std::vector<double> wetted;
      for (std::size_t i = 0; i < 10; ++i) wetted.push_back(element(i).consVar_.area_);
      return wetted;
    };
    double& friction = element(5).tmpVar_.frictionTerm_;
    constexpr double unwritten = -12345.0;
    std::vector<int> hydraulic;
    for (int pass = 1; pass <= 13; ++pass) {
      const std::vector<double> before = areas();
      friction = unwritten;
      const double time = chain().getCurrentRunTime();
      const double dt = chain().getTimeStep();
      const double bed = bedLevel(0);
      Korvella::test::consoleOf([&] { chain().runSteps(1); });
      if (friction != unwritten) hydraulic.push_back(pass);
      EXPECT_NE(areas(), before) << c.hydroStep << " " << pass;
      EXPECT_NEAR(chain().getCurrentRunTime(), time + dt, 1e-9) << c.hydroStep << " " << pass;
      EXPECT_LT(bedLevel(0), bed) << c.hydroStep << " " << pass;
    }
    EXPECT_EQ(hydraulic, c.hydraulicPasses) << c.hydroStep;
  }
}

// A dry chain of two cross sections 10 m apart with a 1 m step between them and a failure
// angle of 3 degrees: the step collapses to the failure angle on the (cycle_step + 1)-th
// sediment step, the bed keeps its volume.
TEST_F(ChainBedload, ASteepStepCollapsesToTheFailureAngleOnItsCycle) {
  for (int cycle : {0, 5}) {
    const RiverSpec river = dryStep(2, cycle);
    Korvella::test::consoleOf([&] {
      domain = Korvella::test::domainFromModel(
          Korvella::test::runfileModel({{"KORVCHAIN_1D", {river.region(folder)}}}),
          test::chainKinds(), 1);
      domain->startSimulation();
    });
    const auto step = [&] { return bedLevel(0) - bedLevel(1); };
    const auto volume = [&] { return (bedLevel(0) + bedLevel(1)) * 10.0 * 10.0; };
    const double before = volume();
    Korvella::test::consoleOf([&] { chain().runSteps(cycle); });
    EXPECT_DOUBLE_EQ(step(), 1.0) << cycle;
    Korvella::test::consoleOf([&] { chain().runSteps(1); });
    EXPECT_NEAR(step(), 10.0 * std::tan(3.141592654 * 3.0 / 180.0), 1e-12) << cycle;
    EXPECT_NEAR(volume(), before, 1e-10) << cycle;
    EXPECT_NEAR(element(0).tmpVar_.cumulativeVolumeChange_ +
                    element(1).tmpVar_.cumulativeVolumeChange_,
                0.0, 1e-10);
  }
}

// A 1 m step between the first two of three dry cross sections (10 m apart, 10 m wide)
// collapses to 3 degrees on the first sediment step: the half element upstream (50 m2) sinks
// twice as far as the whole one below (100 m2) rises, so 100 (1 - 10 tan 3deg) / 3 m3 of bed
// move, (1 - p) of it solid. The second cross section lies halfway between the edge that
// carried it and the still edge downstream: its gravitational flux integrates to half the
// solid volume, and steps without a collapse carry nothing.
TEST_F(ChainBedload, GravitationalTransportMonitorsIntegrateHalfTheCollapsedSolids) {
  const RiverSpec river = dryStep(3, 0);
  json region = river.region(folder);
  region["OUTPUT"]["SPECIAL_OUTPUT"] = {{{"type", "monitor"},
                                         {"cross_sections", {"C1"}},
                                         {"GT", {"time", "sum"}},
                                         {"output_time_step", 0.0}}};
  Korvella::test::consoleOf([&] {
    domain = Korvella::test::domainFromModel(
        Korvella::test::runfileModel({{"KORVCHAIN_1D", {region}}}), test::chainKinds(), 1);
    domain->startSimulation();
    chain().runSteps(3);
    chain().finalize(0.0);
  });
  const double moved = 100.0 * (1.0 - 10.0 * std::tan(3.141592653589793 * 3.0 / 180.0)) / 3.0;
  EXPECT_NEAR(-element(0).tmpVar_.cumulativeVolumeChange_, moved, 1e-6);
  const auto lastRow = [this](const std::string& name) {
    std::ifstream in(folder + "/" + name);
    std::string line;
    std::string last;
    while (std::getline(in, line)) last = line;
    std::istringstream fields(last);
    std::vector<double> row;
    for (double value; fields >> value;) row.push_back(value);
    return row;
  };
  const std::vector<double> integral = lastRow("MPC1GInteg.dat");
  ASSERT_EQ(integral.size(), 3u);
  EXPECT_NEAR(integral[1], 0.5 * (1.0 - test::UniformChannel().porosity) * moved, 1e-6);
  EXPECT_EQ(lastRow("MPC1GHistory.dat"), (std::vector<double>{integral[0], 0.0, 0.0}));
}

// A feed above capacity fills the first cross section; a dredge there starts once the bed is
// more than its trigger height above the dredge level and stops near that level.
TEST_F(ChainBedload, ADredgeStartsAboveItsTriggerAndStopsNearItsLevel) {
  test::UniformChannel channel;
  channel.cells = 20;
  RiverSpec river = channel.river(folder);
  river.runTime = 4000.0;
  const double level = river.bed(river.x(0));
  river.morphology = channel.morphology(channel.feed(folder, 0.0075),
                                        {{"type", "IODown"}, {"string", "downstream"}});
  river.morphology["SOURCE"] = {{"EXTERNAL_SOURCE",
                                 {{{"type", "dredge"},
                                   {"cross_section", "C0"},
                                   {"grain_classes", {1}},
                                   {"dredge_level", level},
                                   {"dredge_trigger_height", 0.05},
                                   {"print_volumes", "yes"}}}}};
  json region = river.region(folder);
  region["OUTPUT"]["output_time_step"] = 500.0;
  Korvella::getSettings().workingDirectory = folder;
  Korvella::test::consoleOf([&] {
    domain = Korvella::test::domainFromModel(
        Korvella::test::runfileModel({{"KORVCHAIN_1D", {region}}}), test::chainKinds(), 1);
    domain->startSimulation();
  });
  const CrossSection& section = *element(0).getCrossSection();
  bool wasDredging = false;
  std::vector<double> startExcess;
  std::vector<double> stopExcess;
  double highest = 0.0;
  Korvella::test::consoleOf([&] {
    while (chain().getCurrentRunTime() < 4000.0) {
      const double before = section.getMeanBottomSlicesLevel() - level;
      chain().runSteps(1);
      const bool dredging = element(0).sediment_.dredgeSource_->isDredging();
      const double excess = section.getMeanBottomSlicesLevel() - level;
      if (dredging && !wasDredging) startExcess.push_back(before);
      if (!dredging && wasDredging) stopExcess.push_back(excess);
      highest = std::max(highest, excess);
      wasDredging = dredging;
    }
  });
  ASSERT_FALSE(startExcess.empty());
  ASSERT_FALSE(stopExcess.empty());
  // The step that starts it began with the bed near the trigger height (the dredge removes
  // all that lies above its level in one step at an unlimited rate).
  for (double excess : startExcess) EXPECT_NEAR(excess, 0.05, 0.005);
  for (double excess : stopExcess) EXPECT_LT(std::fabs(excess), 0.01);
  EXPECT_LT(highest, 0.06);
  // One line of time and integrated (negative) volume per output interval.
  std::ifstream file(folder + "/source_dredge_C0.txt");
  std::string header;
  std::getline(file, header);
  EXPECT_EQ(header, "            Time [s]          Integrated dredged volume [m3]");
  std::vector<double> times;
  double time = 0.0;
  double volume = 0.0;
  double last = 0.0;
  while (file >> time >> volume) {
    times.push_back(time);
    EXPECT_LE(volume, last);
    last = volume;
  }
  // The steps land on the outputs' times, so the loop ends on 4000 s: the row due then would
  // come with the next step.
  ASSERT_EQ(times.size(), 7u);
  EXPECT_LT(last, 0.0);
  for (std::size_t i = 0; i < times.size(); ++i) EXPECT_GE(times[i], 500.0 * (i + 1));
}

// One dredging step of 1 s at C1 (10 m long, 10 m wide, 40 % pores: 60 m3/s per metre of
// depth) with the dredge level `depth` below the bed, a trigger of 0.01 m and a control volume
// of 0.1 m: one class takes the whole depth, several classes at most the control volume, each
// dredgeable class by its fraction; the maximum rate caps the total.
TEST_F(ChainBedload, ADredgeStepTakesItsDepthUpToTheControlVolumeAndTheMaximumRate) {
  const std::vector<double> one = {5.0};
  const std::vector<double> three = {2.0, 5.0, 10.0};
  const struct {
    const char* name;
    std::vector<double> diametersMm;
    std::vector<int> grainClasses;
    double depth;
    double maximumRate;  // [m3/s], < 0: the default
    std::vector<double> rates;
  } cases[] = {
      {"one class, unlimited", one, {1}, 0.3, -1.0, {-18.0}},
      {"one class, capped", one, {1}, 0.3, 5.0, {-5.0}},
      {"one class whatever grain_classes holds", one, {0}, 0.3, -1.0, {-18.0}},
      {"one class, no rate at all", one, {1}, 0.3, 0.0, {0.0}},
      {"three, the control volume", three, {0, 1, 1}, 0.3, -1.0, {0.0, -2.4, -1.8}},
      {"three, the depth", three, {0, 1, 1}, 0.05, -1.0, {0.0, -1.2, -0.9}},
      {"three, capped", three, {0, 1, 1}, 0.3, 3.0, {0.0, -1.2, -0.9}},
      {"three, below the trigger", three, {1, 1, 1}, 0.005, -1.0, {0.0, 0.0, 0.0}},
  };
  for (const auto& c : cases) {
    test::UniformChannel channel;
    channel.cells = 4;
    channel.diametersMm = c.diametersMm;
    if (c.diametersMm.size() == 3) {
      channel.fractions = {30.0, 40.0, 30.0};
      channel.formula = "mpm_multi";
    }
    RiverSpec river = channel.river(folder);
    json dredge = {{"type", "dredge"},
                   {"cross_section", "C1"},
                   {"grain_classes", c.grainClasses},
                   {"dredge_level", river.bed(river.x(1)) - c.depth},
                   {"dredge_trigger_height", 0.01}};
    if (c.maximumRate >= 0.0) dredge["maximum_dredge_rate"] = c.maximumRate;
    river.morphology["SOURCE"] = {{"EXTERNAL_SOURCE", {dredge}}};
    const Korvella::test::Console console = start(river.region(folder));
    DredgeSource* source = element(1).sediment_.dredgeSource_;
    ASSERT_NE(source, nullptr) << c.name << console.err;
    source->updateDredging(element(1), 1.0);
    for (std::size_t k = 0; k < c.rates.size(); ++k)
      EXPECT_NEAR(source->getSource(k, 0.0, element(1), 1.0, 0.0, false), c.rates[k], 1e-9)
          << c.name << ", class " << k;
  }
}

}  // namespace
}  // namespace KorvChain
