// The vegetation of a plane region on small meshes, its steps called as the region calls them:
// the growth schedule, logistic growth to 1e-12 of B(t) = Ke / (1 + (Ke - B0) / B0 e^(-sigma
// t)), the friction at the end of a growth period, uprooting, and the water table of dry cells
// by inverse distance weighting (the bucket search against the plain search over all cells).
#include "BedloadTestSupport.h"

#include "KORVplane/sediment/KPVegetation.h"
#include "KORVplane/sediment/KPVegetationState.h"
#include "KORVplane/sediment/KPWaterTableSearch.h"
#include "KORVplane/hydraulics/KPTimeStep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

namespace {

using KorvPlane::TmpVarElemVegetation;
using KorvPlane::Vegetation;
using planetest::BedloadModel;

// The tags of the VEGETATION block that a test changes.
struct Plants {
  std::string zwTimes = "1e6";
  std::string groundwater;  // further GROUNDWATER tags
  std::string growthTimes = "0 100";
  double rate = 0.01;       // sigma [1/s]
  double capacity = 2.0;    // K
  double b0 = 0.1;
  int onlyHydro = 0;

  std::string block() const {
    std::ostringstream text;
    text << "      VEGETATION {\n         GROUNDWATER {\n            time_Zw = ( " << zwTimes << " )\n" << groundwater
         << "         }\n         FEEDBACK {\n            ks_grain = 40\n            ks_veg = 15\n"
         << "            z_uprooting = 0.3\n            z_burial = 0.5\n         }\n"
         << "         BIOMASS {\n            growth_rate = " << rate << "\n            lambda_1 = 1\n"
         << "            lambda_2 = 2\n            z_0 = 0.2\n            maximum_carrying_capacity = " << capacity
         << "\n            time_veg_growth = ( " << growthTimes << " )\n         }\n"
         << "         PARAMETER {\n            only_hydro = " << onlyHydro << "\n         }\n"
         << "         INITIAL {\n            type = index_table\n            index = ( 1 )\n            B = " << b0
         << "\n         }\n      }\n";
    return text.str();
  }
};

// A vegetation on a mesh, stepped as the region steps it.
struct Garden {
  Garden(const std::string& mesh, const Plants& plants)
      : model(mesh, planetest::regionWithMorphology("", plants.block())), clock(1e-3, 100.0, 1.0, 1e6, 0.9) {
    vegetation = std::make_unique<Vegetation>(*model.grid, clock, *model.region, 0.01,
                                              Vegetation::FrictionLaws{&model.hydraulics->law, &none});
  }
  void step(double dt) {
    clock.timeStep_ = dt;
    vegetation->updateWaterTable();
    vegetation->update();
    vegetation->checkUprooting();
    clock.currentTime_ += dt;
  }
  TmpVarElemVegetation& plants(std::size_t cell) const { return *model.grid->getElement(cell).getVegetation(); }

  BedloadModel model;
  KorvPlane::TimeStep clock;
  Korvella::NoFriction none;
  std::unique_ptr<Vegetation> vegetation;
};

// Four quadrilaterals of 10 m in a row, centres at z = -0.5, 0.5, 1.5 and 2.5, material
// indices 1, 1, 1, 2: the first lies below the water table (0) plus the minimum depth.
std::string rowOfFour() {
  return planetest::mixedRectangleMesh(
      4, 1, 10.0, 10.0, [](int, int) { return true; }, [](double x, double) { return 0.1 * x - 1.0; },
      [](int i, int) { return i == 3 ? 2 : 1; });
}

// Ke of a bed z above the water table zw (z_0 0.2, lambda 1 and 2), relative capacity at least
// 0.001.
double capacityAt(double z, double zw, double k) {
  const auto f = [](double x) { return 1.0 / (std::exp(-2.0 * x) + std::exp(x)); };
  return k * std::max(0.001, f(z - zw - 0.2) / f(std::log(2.0) / 3.0));
}

double logistic(double b0, double ke, double rate, double t) {
  return ke / (1.0 + (ke - b0) / b0 * std::exp(-rate * t));
}

// time_veg_growth = (0 10 12 22) in steps of 1 s: initialised in the step that starts at 1,
// growing until the step that starts at 11 (which still grows), resting until the step that
// starts at 13 (which seeds), growing until the one that starts at 23 (which still grows), then
// ended; a single time initialises only and nothing grows.
TEST(PlaneVegetation, GrowthPeriodsFollowTheTimesAndNothingBeyondTheList) {
  Plants plants;
  plants.growthTimes = "0 10 12 22";
  Garden garden(rowOfFour(), plants);
  for (int start = 0; start <= 24; ++start) {
    const double before = garden.plants(1).biomass_;
    garden.step(1.0);
    const bool growing = (start >= 1 && start <= 10) || (start >= 13 && start <= 22);
    const bool grew = (start >= 1 && start <= 11) || (start >= 14 && start <= 23);
    EXPECT_EQ(garden.vegetation->isInitialized(), start >= 1) << start;
    EXPECT_EQ(garden.vegetation->isGrowing(), growing) << start;
    EXPECT_EQ(garden.vegetation->hasEnded(), start >= 23) << start;
    if (start >= 1) {
      EXPECT_EQ(garden.plants(1).biomass_ > before, grew) << start;
    }
  }

  plants.growthTimes = "5";
  Garden once(rowOfFour(), plants);
  for (int start = 0; start <= 10; ++start) once.step(1.0);
  EXPECT_TRUE(once.vegetation->hasEnded());
  EXPECT_EQ(once.plants(1).vegetated_, 1);
  EXPECT_EQ(once.plants(1).biomass_, plants.b0);
}

// Within a period B follows the logistic curve towards Ke of its bed whatever the steps; at the
// end the friction value of a vegetated cell is ks_grain + B / K (ks_veg - ks_grain); a listed
// cell under the water table and an unlisted cell get no plants and keep their friction.
TEST(PlaneVegetation, BiomassFollowsTheLogisticCurveAndSetsTheFrictionAtTheEnd) {
  Plants plants;
  plants.growthTimes = "0 300";
  Garden garden(rowOfFour(), plants);
  const double steps[] = {0.5, 2.0, 7.5, 1.0, 40.0, 3.0};
  garden.step(0.25);  // starts at 0: not yet initialised
  double grown = 0.0;
  const double ke = capacityAt(0.5, 0.0, plants.capacity);
  for (int i = 0; garden.clock.currentTime_ < 300.0; ++i) {
    const double dt = steps[i % 6];
    garden.step(dt);
    grown += dt;
    const double expected = logistic(plants.b0, ke, plants.rate, grown);
    ASSERT_NEAR(garden.plants(1).biomass_, expected, 1e-12 * expected) << garden.clock.currentTime_;
  }
  EXPECT_NEAR(garden.plants(1).carryingCapacity_, ke, 1e-15);
  EXPECT_GT(garden.plants(1).biomass_, 0.5 * ke);
  const double atEnd = garden.plants(1).biomass_;
  garden.step(1.0);  // the step that starts after 300 ends the period
  ASSERT_FALSE(garden.vegetation->isGrowing());
  const KorvPlane::Element& cell = garden.model.grid->getElement(1);
  EXPECT_NEAR(cell.getRoughness(), 40.0 + atEnd / plants.capacity * (15.0 - 40.0), 1e-12);
  EXPECT_EQ(cell.getFrictionLaw(), &garden.model.hydraulics->law);
  for (std::size_t bare : {0u, 3u}) {
    EXPECT_EQ(garden.plants(bare).vegetated_, 0) << bare;
    EXPECT_EQ(garden.plants(bare).biomass_, 0.0) << bare;
    EXPECT_EQ(garden.model.grid->getElement(bare).getRoughness(), 30.0) << bare;
  }
}

// Between periods an erosion deeper than z_uprooting (0.3 m) below the bed at the end of the
// period uproots: biomass 0 and the grain's friction; 0.2 m does not, nor anything with
// only_hydro.
TEST(PlaneVegetation, ErosionBelowTheUprootingDepthUproots) {
  for (const int onlyHydro : {0, 1}) {
    Plants plants;
    plants.growthTimes = "0 10 100 110";
    plants.onlyHydro = onlyHydro;
    Garden garden(rowOfFour(), plants);
    for (int i = 0; i < 12; ++i) garden.step(1.0);
    ASSERT_FALSE(garden.vegetation->isGrowing());
    KorvPlane::Grid& grid = *garden.model.grid;
    // Lowering the nodes at x = 10 and 20 by 0.4 m lowers cell 2 by 0.4 m and cell 3 by 0.2 m.
    for (std::size_t n = 0; n < grid.getNumNodes(); ++n)
      if (std::fabs(grid.getNode(n).x - 10.0) < 1e-9 || std::fabs(grid.getNode(n).x - 20.0) < 1e-9)
        grid.getNode(n).z -= 0.4;
    for (std::size_t c = 0; c < grid.getNumElements(); ++c) grid.getElement(c).updateBedGeometry(true);
    const double friction = grid.getElement(1).getRoughness();
    garden.step(1.0);
    const bool uprooted = onlyHydro == 0;
    EXPECT_EQ(garden.plants(1).uprooted_, uprooted ? 1 : 0);
    EXPECT_EQ(garden.plants(1).biomass_ == 0.0, uprooted);
    EXPECT_EQ(grid.getElement(1).getRoughness(), uprooted ? 40.0 : friction);
    EXPECT_EQ(garden.plants(2).uprooted_, 0);
    EXPECT_GT(garden.plants(2).biomass_, 0.0);
  }
}

// A row of seven cells 10 m apart with wet cells at x = 5 (level 1.0), 25 (1.2) and 65 (2.0):
// a dry cell takes the levels of the wet cells within 25 m, the radius widening by 10 m until
// three are found, weighted by d^-2, plus the offset 0.5; with more points wanted than wet cells
// it takes all of them; a dry cell keeps its level when no cell is wet.
TEST(PlaneVegetation, ADryCellsWaterTableIsTheInverseDistanceMeanOfTheWetCells) {
  const std::string mesh = planetest::mixedRectangleMesh(
      7, 1, 10.0, 10.0, [](int, int) { return true; }, [](double, double) { return 0.0; });
  const double levels[] = {1.0, 0.0, 1.2, 0.0, 0.0, 0.0, 2.0};
  const auto idw = [](std::vector<std::pair<double, double>> distanceAndLevel) {
    double w = 0.0, sum = 0.0;
    for (const auto& [d, level] : distanceAndLevel) {
      w += 1.0 / (d * d);
      sum += level / (d * d);
    }
    return sum / w + 0.5;
  };
  const double all[7] = {1.5,
                         idw({{10, 1.0}, {10, 1.2}, {50, 2.0}}),
                         1.7,
                         idw({{30, 1.0}, {10, 1.2}, {30, 2.0}}),
                         idw({{40, 1.0}, {20, 1.2}, {20, 2.0}}),
                         idw({{50, 1.0}, {30, 1.2}, {10, 2.0}}),
                         2.5};
  for (const int points : {3, 5}) {
    Plants plants;
    plants.zwTimes = "0 10";
    plants.groundwater = "            maximum_distance = 25\n            maximum_distance_increase = 10\n"
                         "            power_distance = 2\n            offset = 0.5\n            minimum_points_within = " +
                         std::to_string(points) + "\n";
    Garden garden(mesh, plants);
    garden.step(1.0);  // starts at 0: the first time has not passed
    garden.model.hydraulics->setState([&](double x, double, double, double& h, double& u, double& v) {
      h = levels[static_cast<int>(x / 10.0)];
      u = v = 0.0;
    });
    garden.step(1.0);
    for (std::size_t c = 0; c < 7; ++c) EXPECT_NEAR(garden.plants(c).waterTable_, all[c], 1e-14) << points << " " << c;
    garden.model.hydraulics->setState([](double, double, double, double& h, double& u, double& v) { h = u = v = 0.0; });
    for (int i = 0; i < 10; ++i) garden.step(1.0);  // the step that starts at 11 finds every cell dry
    for (const std::size_t c : {1u, 3u, 4u, 5u}) EXPECT_NEAR(garden.plants(c).waterTable_, all[c], 1e-14) << c;
  }
}

// The water-table search on a cloud of 2000 wet points against the plain search over all of
// them that widens the radius step by step: the same value at every probe, also for a radius
// that never widens, an increase of 0 and fewer points than wanted.
TEST(PlaneVegetation, TheBucketSearchFindsWhatThePlainSearchFinds) {
  std::mt19937 random(59);
  std::uniform_real_distribution<double> coordinate(0.0, 1000.0), level(0.0, 5.0);
  std::vector<Korvella::Vector2> wet;
  std::vector<double> levels;
  for (int i = 0; i < 2000; ++i) {
    // Wet cells along a meandering band, as a river leaves them.
    const double x = coordinate(random);
    wet.emplace_back(x, 500.0 + 200.0 * std::sin(x / 150.0) + 0.05 * coordinate(random));
    levels.push_back(level(random));
  }
  const Korvella::Vector2 lower(0.0, 0.0), upper(1000.0, 1000.0);
  struct Case {
    double start, increase;
    int points;
  };
  const Case cases[] = {{100.0, 10.0, 3}, {5.0, 7.0, 20}, {0.0, 0.0, 1}, {50.0, 25.0, 5000}, {30.0, 10.0, 0}};
  for (const Case& c : cases) {
    KorvPlane::WaterTableSearch::Rule rule;
    rule.maxDistance = c.start;
    rule.distanceIncrease = c.increase;
    rule.power = 1.5;
    rule.minPoints = c.points;
    KorvPlane::WaterTableSearch search(rule, lower, upper);
    search.setWetCells(wet, levels);
    for (int probe = 0; probe < 100; ++probe) {
      const Korvella::Vector2 p(coordinate(random), coordinate(random));
      double radius = c.start;
      const auto within = [&] {
        std::size_t count = 0;
        for (const Korvella::Vector2& w : wet) count += (w - p).length() < radius ? 1 : 0;
        return count;
      };
      while (static_cast<int>(within()) < c.points && radius < search.coveringRadius())
        radius = c.increase > 0.0 ? std::min(radius + c.increase, search.coveringRadius()) : search.coveringRadius();
      double weights = 0.0, sum = 0.0;
      std::size_t found = 0;
      for (std::size_t i = 0; i < wet.size(); ++i) {
        const double d = (wet[i] - p).length();
        if (!(d < radius)) continue;
        ++found;
        weights += std::pow(d, -1.5);
        sum += std::pow(d, -1.5) * levels[i];
      }
      const double expected = sum / weights;
      double value = -1.0;
      EXPECT_EQ(search.interpolate(p, value), found > 0) << c.start << " " << c.points;
      if (found > 0) {
        EXPECT_NEAR(value, expected, 1e-12 * std::fabs(expected)) << c.start << " " << c.points;
      }
    }
  }
}

}  // namespace
