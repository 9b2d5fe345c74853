// External sources of the plane hydraulics: inflow spread over all cells, extraction over the
// wet ones, the two-thirds limit of a cell's water, rain on a closed basin through the whole
// step (also where a cell has several sources) with the discharge the cells record, and the
// coupled source fed by a river chain partner played in-process.
#include "KORVcore/BoundarySerie.h"
#include "KORVplane/hydraulics/KPEuler.h"
#include "KORVplane/hydraulics/KPTimeStep.h"
#include "KORVplane/sources/KPExternalSource.h"
#include "PlaneTestSupport.h"
#include "testing/FailureReport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using KorvPlane::Element;
using KorvPlane::ExternalSourceHydr;
using planetest::Hydraulics;
using planetest::Solver;

constexpr double hMin = 0.05;

std::unique_ptr<Korvella::BoundarySerie> constant(double q) {
  auto serie = std::make_unique<Korvella::BoundarySerie>(Korvella::SerieTable{{0.0, q}, {1e6, q}}, true, 1e6);
  serie->getValue(0.0, 0.0);
  return serie;
}

// The rate the cell's discharge source (its first external source) gives over dt.
double rateOf(Element& cell, double dt) {
  double x = 0.0, y = 0.0;
  return cell.getSource(0).computeSource(cell, hMin, dt, x, y);
}

TEST(PlaneExternalSource, InflowSpreadsOverAllCellsAndExtractionOverTheWetOnes) {
  struct Case {
    const char* name;
    double q;
    double h1, h2;  // start-of-step depths of the two cells of 50 m2
    double area, rate1, rate2;
  };
  const Case cases[] = {
      {"inflow over wet cells", 2.0, 1.0, 1.0, 100.0, 0.02, 0.02},
      {"inflow over a dry cell too", 2.0, 0.0, 1.0, 100.0, 0.02, 0.02},
      {"extraction beside a dry cell", -2.0, 0.0, 1.0, 50.0, 0.0, -0.04},
      {"a cell at h_min gives nothing and is not counted", -2.0, hMin, 1.0, 50.0, 0.0, -0.04},
      {"extraction from dry cells only", -2.0, 0.0, 0.01, 0.0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    auto grid = planetest::readMesh("pair.2dm", planetest::rectangleMesh(2, 1, 5.0, 10.0, false));
    Hydraulics hydraulics(*grid, Solver::HLL, hMin);
    hydraulics.setState([&](double x, double, double, double& h, double& u, double& v) {
      h = x < 5.0 ? c.h1 : c.h2;
      u = v = 0.0;
    });
    auto serie = constant(c.q);
    ExternalSourceHydr source(*grid, {1, 2}, hMin, serie.get(), 2.0 / 3.0);
    source.prepareStep();
    EXPECT_EQ(source.getActiveArea(), c.area) << c.name;
    for (std::size_t i = 0; i < 2; ++i) grid->getElement(i).getWaterVolume();
    EXPECT_NEAR(rateOf(grid->getElement(0), 0.1), c.rate1, 1e-15) << c.name;
    EXPECT_NEAR(rateOf(grid->getElement(1), 0.1), c.rate2, 1e-15) << c.name;
    EXPECT_NEAR(source.getBalanceTotal(), c.rate1 + c.rate2, 1e-15) << c.name;
  }
}

TEST(PlaneExternalSource, AnExtractionTakesAtMostTwoThirdsOfACellsWater) {
  ExternalSourceHydr* none = nullptr;
  auto grid = planetest::readMesh("one.2dm", planetest::rectangleMesh(1, 1, 1.0, 1.0, false));
  ExternalSourceHydr source(*grid, {1}, hMin, nullptr, 2.0 / 3.0);
  EXPECT_EQ(source.limitToAvailableWater(-10.0, 1.0, 6.0), -4.0) << "10 m3/s for 1 s from 6 m3";
  EXPECT_EQ(source.limitToAvailableWater(-5.0, 1.0, 6.0), -5.0) << "enough water";
  EXPECT_EQ(source.limitToAvailableWater(10.0, 1.0, 6.0), 10.0) << "inflow";
  EXPECT_EQ(source.getCurrentValue(), 0.0) << "no series";
  // A discharge source must belong to a source.
  KorvPlane::Discharge orphan(none);
  double x = 0.0, y = 0.0;
  EXPECT_TRUE(korv::testing::failsWith([&] { orphan.computeSource(grid->getElement(0), hMin, 1.0, x, y); },
                                       "discharge source has no corresponding external source object!"));
}

// Between the hydraulic steps of a morphological cycle the depth-only steps move the water of a
// still cell of 1 m2 holding 1 m under an extraction of 0.1 m3/s: how long they can go on counts
// the extraction, and a step that asks more than the cell holds then (not at the hydraulic
// step's start) takes two thirds of it.
TEST(PlaneExternalSource, BetweenHydraulicStepsAnExtractionTakesItsShareOfTheWaterHeldThen) {
  auto grid = planetest::readMesh("one.2dm", planetest::rectangleMesh(1, 1, 1.0, 1.0, false));
  Hydraulics hydraulics(*grid, Solver::HLL, hMin);
  hydraulics.setLevel(1.0);
  auto serie = constant(-0.1);
  ExternalSourceHydr source(*grid, {1}, hMin, serie.get(), 2.0 / 3.0);
  source.prepareStep();
  KorvPlane::Euler euler(hMin, nullptr, *grid, true);
  euler.computeEdgeFluxes();
  euler.updateElements(0.1);
  euler.updateDerivedValues(0.1);
  const double h = 1.0 - 0.1 * 0.1;
  EXPECT_NEAR(grid->getElement(0).consVar_.h_, h, 1e-12);
  EXPECT_NEAR(euler.depthOnlySpan().span, h / 0.1, 1e-6) << "the extraction empties the cell";
  const double depths[] = {h - 0.4, h - 0.8, (h - 0.8) / 3.0};
  for (const double expected : depths) {
    euler.updateDepths(4.0);
    EXPECT_NEAR(grid->getElement(0).consVar_.h_, expected, 1e-12);
  }
}

// The water that sources of these discharges (each on the cells 1 to its count of cells) add
// to a closed, partly wet basin of 48 triangles in `end` seconds of the explicit step, and the
// discharge the cells' records hold after the last step.
struct Added {
  double volume;
  double recorded;
};
Added addedVolume(const std::vector<std::pair<double, int>>& sources, double end) {
  auto grid = planetest::readMesh("rain.2dm", planetest::rectangleMesh(6, 4, 2.0, 2.0, true,
                                                                       [](double x, double y) { return 0.05 * x + 0.02 * y * y; }));
  Hydraulics hydraulics(*grid, Solver::HLLC, hMin, 30.0);
  hydraulics.setLevel(0.4);  // partly wet
  std::vector<std::unique_ptr<Korvella::BoundarySerie>> series;
  std::vector<std::unique_ptr<ExternalSourceHydr>> made;
  for (const auto& [q, cells] : sources) {
    std::vector<int> numbers;
    for (int c = 1; c <= cells; ++c) numbers.push_back(c);
    series.push_back(constant(q));
    made.push_back(std::make_unique<ExternalSourceHydr>(*grid, numbers, hMin, series.back().get(), 2.0 / 3.0));
  }
  for (std::size_t c = 0; c < grid->getNumElements(); ++c) grid->getElement(c).attachExternalDischargeRecord();
  KorvPlane::Euler euler(hMin, nullptr, *grid, true);
  KorvPlane::TimeStep step(1e-4, 0.5, 0.5, end, 0.9);
  const auto volume = [&] {
    double v = 0.0;
    for (std::size_t c = 0; c < grid->getNumElements(); ++c) v += grid->getElement(c).consVar_.h_ * grid->getElement(c).getArea();
    return v;
  };
  const double before = volume();
  const planetest::OnThreads team(15);
  while (step.currentTime_ < end - 1e-12) {
    step.hydsynctime(*grid, hMin, step.boundForOutput(end));
    for (auto& source : made) source->prepareStep();
    euler.computeEdgeFluxes();
    euler.updateElements(step.timeStep_);
    euler.updateDerivedValues(step.timeStep_);
    step.currentTime_ += step.timeStep_;
  }
  euler.rethrowFailure();
  double recorded = 0.0;
  for (std::size_t c = 0; c < grid->getNumElements(); ++c)
    recorded += grid->getElement(c).getExternalDischargeRecord()->discharge;
  return {volume() - before, recorded};
}

TEST(PlaneExternalSource, RainOnAClosedBasinAddsItsVolume) {
  const Added added = addedVolume({{0.5, 48}}, 20.0);
  EXPECT_NEAR(added.volume, 0.5 * 20.0, 1e-12 * 10.0);
  EXPECT_NEAR(added.recorded, 0.5, 1e-12);
}

// Cells with a second source (a coupling beside the rain) take both, and record both.
TEST(PlaneExternalSource, EverySourceOfACellActs) {
  const Added added = addedVolume({{0.5, 48}, {0.2, 6}, {0.1, 2}}, 20.0);
  EXPECT_NEAR(added.volume, 0.8 * 20.0, 1e-12 * 16.0);
  EXPECT_NEAR(added.recorded, 0.8, 1e-12);
}

// The river chain's side of a coupling as it drives the interface: configure once, then per
// step its discharge at its own time and the level read back.
TEST(PlaneExternalSource, TheCoupledSourceTakesThePartnersDischargeAndOffersItsLevel) {
  auto grid = planetest::readMesh("coupled.2dm", planetest::rectangleMesh(2, 1, 5.0, 10.0, false,
                                                                          [](double, double) { return -3.0; }));
  Hydraulics hydraulics(*grid, Solver::HLL, hMin);
  Korvella::SeriesList series;
  KorvPlane::ExternalSourceHydrCoupling source(*grid, {1, 2}, hMin, series, 2.0 / 3.0);
  source.configureCoupling(true, false, 1, nullptr);
  ASSERT_EQ(series.size(), 1u) << "the received series is the sub-domain's";
  hydraulics.setLevel(-3.0);
  EXPECT_EQ(source.getCouplingValue1(0.0), -1e32) << "no cell wet: no value";
  hydraulics.setLevel(-2.5);
  EXPECT_NEAR(source.getCouplingValue1(0.0), -2.5, 1e-12) << "a level below the datum is a value";
  source.setCouplingValue1(0.0, 1.0);
  source.setCouplingValue1(10.0, 3.0);
  EXPECT_EQ(source.getNumSerieValues(), 2);
  series.evaluate(5.0, 1.0);
  source.prepareStep();
  EXPECT_NEAR(rateOf(grid->getElement(0), 1.0), 2.0 / 100.0, 1e-15) << "2 m3/s at 5 s over 100 m2";
  // A second configuration replaces the series.
  source.configureCoupling(false, false, 1, nullptr);
  EXPECT_EQ(source.getNumSerieValues(), 0);
}

}  // namespace
