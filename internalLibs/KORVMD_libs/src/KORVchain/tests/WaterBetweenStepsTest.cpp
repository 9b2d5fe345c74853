// The water of a river chain on the passes between its hydraulic steps (hydro_step > 1): a steady
// flow stays as it is, subcritical and supercritical (where an end element of the stretched step
// passes on more than it holds while it is fed); under a rising inflow what the boundaries bring
// and take on each pass is what the elements gain, and the water moves on as that of a chain
// recomputed on every pass does.
#include "ChainTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace KorvChain {
namespace {

using test::Channel;
using test::River;
using test::RiverText;

class WaterBetweenHydraulicSteps : public KORVparse::test::InTestFolder {
protected:
  // 20 cells of 10 m of a channel 10 m wide, Strickler 30, bed slope I, at the normal depth of
  // 5 m3/s; the inflow "q.txt" upstream, normal flow out downstream, then 1500 s of passes that
  // recompute the water, so that the flow is steady.
  std::unique_ptr<River> river(double slope) {
    Channel channel;
    channel.cells = 20;
    channel.dx = 10.0;
    channel.width = 10.0;
    channel.bed = [slope](double x) { return 10.0 - slope * x; };
    RiverText text;
    text.order = channel.names();
    text.solver = "roe";
    text.friction = "type = strickler\n default_friction = 30";
    const std::string perMille = std::to_string(1000.0 * slope);
    text.upstream = "name = up\n type = hydrograph\n string = upstream\n file = q.txt\n slope = " + perMille;
    text.downstream = "name = down\n type = hqrelation\n string = downstream\n slope = " + perMille;
    text.parameter = "minimum_water_depth = 0.01";
    text.timestep = "CFL = 0.9\n total_run_time = 10000\n initial_time_step = 0.1";
    auto built = std::make_unique<River>(text, channel.geometry());
    const double depth = std::pow(0.5 / (30.0 * std::sqrt(slope)), 0.6);  // wide channel
    for (std::size_t i = 0; i < 20; ++i) built->setState(i, channel.bed(channel.x(static_cast<int>(i))) + depth, 5.0);
    built->refresh();
    built->runUntil(1500.0);
    return built;
  }

  // A pass that recomputes the water and leaves its fluxes for the passes between.
  static void hydraulicPass(River& r, WaterBetweenSteps& water) {
    r.evaluateSeries();
    r.timeStep().setTime(r.timeStep().getTime() + r.timeStep().getTimeStep());
    water.takeLevelsOfStep();
    r.calculus().step(r.timeStep());
    water.takeFluxesOfStep();
    r.calculus().updateElementStates();
    water.takeStateOfStep();
    r.timeStep().computeTimeStep();
  }
  // A pass between two hydraulic steps: the water it moves [m3] by what crossed the two ends.
  static double waterPass(River& r, WaterBetweenSteps& water) {
    r.evaluateSeries();
    const double dt = r.timeStep().getTimeStep();
    r.timeStep().setTime(r.timeStep().getTime() + dt);
    water.move(r.calculus(), dt);
    const double crossed = dt * (r.grid().getFirstEdge().tmpVar_.massFlux_ - r.grid().getLastEdge().tmpVar_.massFlux_);
    r.timeStep().computeTimeStep();
    return crossed;
  }
  static std::vector<double> areas(River& r) {
    std::vector<double> all;
    for (std::size_t i = 0; i < r.grid().getNumElements(); ++i) all.push_back(r.grid().getElement(i).consVar_.area_);
    return all;
  }
  static double volume(River& r) {
    double sum = 0.0;
    for (std::size_t i = 0; i < r.grid().getNumElements(); ++i)
      sum += r.grid().getElement(i).consVar_.area_ * r.grid().getElement(i).length_;
    return sum;
  }

  const std::vector<std::unique_ptr<LateralSource>> noSources_;
};

// Froude numbers 0.4 (I = 0.002) and 1.5 (I = 0.04): four cycles of hydro_step 10 move no cross
// section's area by more than 1e-6 of it (the end elements' outflows limited to what they held
// moved them by 4 % in the supercritical flow).
TEST_F(WaterBetweenHydraulicSteps, ASteadyFlowStaysAsItIs) {
  KORVparse::test::writeFile("q.txt", "0 5\n1e6 5\n");
  for (const double slope : {0.002, 0.04}) {
    auto r = river(slope);
    const std::vector<double> steady = areas(*r);
    WaterBetweenSteps water(r->grid(), 0.01, noSources_);
    for (int cycle = 0; cycle < 4; ++cycle) {
      hydraulicPass(*r, water);
      for (int pass = 0; pass < 8; ++pass) waterPass(*r, water);
    }
    const std::vector<double> after = areas(*r);
    for (std::size_t i = 0; i < steady.size(); ++i)
      EXPECT_NEAR(after[i], steady[i], 1e-6 * steady[i]) << slope << " " << i;
  }
}

// The inflow doubles from 5 to 10 m3/s within 100 s (I = 0.002). Every pass between the hydraulic
// steps (hydro_step 5) gains what its ends let in and out, to 1e-12 of the chain's water; after
// 300 s, the wave having raised the outlet's area by more than 30 %, the areas lie within 3 % of
// those of the chain recomputed on every pass (1.9 % measured), where water held still between
// the hydraulic steps lay up to 22 % off.
TEST_F(WaterBetweenHydraulicSteps, WhatTheEndsLetInIsWhatTheElementsGainAndTheWaterMovesOn) {
  KORVparse::test::writeFile("q.txt", "0 5\n1500 5\n1600 10\n1e6 10\n");
  auto cycled = river(0.002);
  auto every = river(0.002);
  const std::vector<double> steady = areas(*every);
  WaterBetweenSteps water(cycled->grid(), 0.01, noSources_);
  double largest = 0.0;
  while (cycled->timeStep().getTime() < 1800.0) {
    hydraulicPass(*cycled, water);
    for (int pass = 0; pass < 3; ++pass) {
      const double before = volume(*cycled);
      const double crossed = waterPass(*cycled, water);
      largest = std::max(largest, std::fabs(volume(*cycled) - before - crossed) / before);
    }
  }
  EXPECT_LT(largest, 1e-12);
  every->runUntil(cycled->timeStep().getTime());
  const std::vector<double> recomputed = areas(*every);
  const std::vector<double> moved = areas(*cycled);
  EXPECT_GT(recomputed.back(), 1.3 * steady.back());
  for (std::size_t i = 0; i < moved.size(); ++i) EXPECT_NEAR(moved[i], recomputed[i], 0.03 * recomputed[i]) << i;
}

}  // namespace
}  // namespace KorvChain
