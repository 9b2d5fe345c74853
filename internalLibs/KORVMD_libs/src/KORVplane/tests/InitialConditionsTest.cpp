// Initial states of a plane run: dry, and per material index from water levels or depths, with
// the wet flag of cells whose corners stand above the water, the error of a missing index and
// the saturations of the subsurface between two elevations.
#include "KORVcore/Settings.h"
#include "KORVparse/plane/IRic2d.h"
#include "KORVplane/hydraulics/KPInitialConditions.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KORVroot/RetentionCurve.h"
#include "PlaneTestSupport.h"
#include "testing/FailureReport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

using KorvPlane::Element;

constexpr double hMin = 0.05;

// Three quadrilaterals of 1 m2 in a row with the given material indices and corner elevations
// (bottom row, then top row, four nodes each).
std::unique_ptr<KorvPlane::Grid> row(const std::vector<int>& materials, const std::vector<double>& z) {
  std::ostringstream text;
  text << "MESH2D\n";
  for (int n = 0; n < 8; ++n) text << "ND " << n + 1 << ' ' << n % 4 << ' ' << n / 4 << ' ' << z[n] << '\n';
  for (int c = 0; c < 3; ++c)
    text << "E4Q " << c + 1 << ' ' << c + 1 << ' ' << c + 2 << ' ' << c + 6 << ' ' << c + 5 << ' ' << materials[c] << '\n';
  return planetest::readMesh("initial.2dm", text.str());
}

std::unique_ptr<KORVparse::IRic2d> indexTable(const std::vector<int>& index, const std::vector<double>& wse,
                                              const std::vector<double>& h) {
  auto initial = std::make_unique<KORVparse::IRic2d>(nullptr);
  initial->index_ = index;
  initial->wse_ = wse;
  initial->h_ = h;
  initial->u_.assign(index.size(), 0.5);
  initial->v_.assign(index.size(), -0.5);
  return initial;
}

TEST(PlaneInitialConditions, AnIndexTableSetsLevelsOrDepthsPerMaterial) {
  // Cell 1 (index 3) flat at 11.5; cell 2 (index 1) flat at 11.5; cell 3 (index 2) with one
  // corner at 12.5 and its centre at 11.75.
  const std::vector<double> z = {11.5, 11.5, 11.5, 11.5, 11.5, 11.5, 11.5, 12.5};
  auto grid = row({3, 1, 2}, z);
  KorvPlane::InitialIndex(*grid, hMin, *indexTable({3, 1, 2, 3}, {12.0, 11.53, 12.0, 99.0}, {}), nullptr).apply();
  struct Expected {
    double h, wse;
    bool wet;
  };
  const Expected expected[] = {{0.5, 12.0, true}, {0.0, 11.5, false}, {0.25, 12.0, false}};
  for (std::size_t c = 0; c < 3; ++c) {
    const Element& cell = grid->getElement(c);
    const KorvPlane::StartState& s = cell.startState();
    EXPECT_NEAR(s.hOld_, expected[c].h, 1e-12) << "cell " << c + 1;
    EXPECT_NEAR(s.wse_, expected[c].wse, 1e-12) << "cell " << c + 1;
    EXPECT_EQ(cell.isFullyWet(), expected[c].wet) << "cell " << c + 1;
    EXPECT_EQ(s.uOld_, 0.5);
    EXPECT_EQ(s.vOld_, -0.5);
    EXPECT_NEAR(s.speed(), std::sqrt(0.5), 1e-15);
  }
  // Depths when no level is given.
  KorvPlane::InitialIndex(*grid, hMin, *indexTable({1, 2, 3}, {}, {0.7, 0.8, 0.9}), nullptr).apply();
  EXPECT_EQ(grid->getElement(0).startState().hOld_, 0.9);
  EXPECT_EQ(grid->getElement(1).startState().hOld_, 0.7);
  KorvPlane::InitialDry(*grid, hMin).apply();
  for (std::size_t c = 0; c < 3; ++c) {
    const KorvPlane::StartState& s = grid->getElement(c).startState();
    EXPECT_EQ(s.hOld_, 0.0);
    EXPECT_EQ(s.uOld_, 0.0);
    EXPECT_EQ(s.wse_, grid->getElement(c).getCenter().z);
    EXPECT_FALSE(grid->getElement(c).isFullyWet());
  }
}

TEST(PlaneInitialConditions, ACellWhoseIndexIsMissingIsAnError) {
  auto grid = row({1, 7, 1}, std::vector<double>(8, 0.0));
  KorvPlane::InitialIndex initial(*grid, hMin, *indexTable({1}, {1.0}, {}), nullptr);
  EXPECT_TRUE(korv::testing::failsWith([&] { initial.apply(); },
                                       "No initial condition of type index could be found for element nr# 2 with "
                                       "material index# 7 !"));
}

TEST(PlaneInitialConditions, SaturationsFollowTheCentreElevationBetweenTwoLevels) {
  // Flat cells at 5, 15 and 25 m.
  auto grid = row({1, 1, 1}, {5, 5, 25, 25, 5, 5, 25, 25});
  ASSERT_EQ(grid->getElement(1).getCenter().z, 15.0);
  Korvella::RetentionCurveBrooksCorey curve(-0.2, 0.5, 0.5);
  KorvPlane::SedParameters parameters;
  parameters.setSubsurfaceRetentionCurve(&curve);
  auto table = indexTable({1}, {0.0}, {});
  KORVparse::IRic2d& block = *table;
  block.saturation = {0.2, 1.0};
  block.zSaturation = {10.0, 20.0};
  KorvPlane::InitialIndex(*grid, hMin, block, &parameters).apply();
  const double expected[] = {0.2, 0.6, 1.0};
  const Korvella::Settings& settings = Korvella::getSettings();
  for (std::size_t c = 0; c < 3; ++c) {
    const KorvPlane::TmpVarElemSubsurface& subsurface = grid->getElement(c).getSubSurface();
    EXPECT_NEAR(subsurface.theta_, expected[c], 1e-12) << "cell " << c + 1;
    EXPECT_NEAR(subsurface.porePressure_, curve.getPressureHead(expected[c]) * settings.density * settings.gravity, 1e-6);
  }
  // Saturations need the retention curve of the sediment parameters.
  EXPECT_TRUE(korv::testing::failsWith([&] { KorvPlane::InitialIndex(*grid, hMin, block, nullptr).apply(); },
                                       "sedParameters_ != nullptr"));
}

}  // namespace
