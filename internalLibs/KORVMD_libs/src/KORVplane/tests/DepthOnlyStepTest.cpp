// The depth-only steps of a morphological cycle (ExpCalc::prepareDepthOnlySteps, updateDepths):
//   - an edge's linearised mass flux gives the hydraulic step's own flux at that step's start,
//     and the HLL weights of its sides: half each and c L / 2 of diffusion on still water, the
//     upwind side's discharge alone where both waves run one way;
//   - a still basin of 6 x 4 squares with a bump of 0.2 m on 1 m, after one hydraulic step,
//     through 60 depth-only steps at the step's stable Courant number: the water stays (1e-12)
//     and no depth leaves 1 m by more than the bump's 0.2 m (its waves run out in a ring with a
//     trough behind; the last fluxes kept over the steps drain the bump's cell far below);
//   - a cell whose outflow would take more than it holds lets out what it holds, no more.
#include "KORVcore/Settings.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/hydraulics/KPDepthOnlyFlux.h"
#include "KORVplane/hydraulics/KPEuler.h"
#include "KORVplane/hydraulics/KPTimeStep.h"
#include "PlaneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using KorvPlane::DepthOnlyFlux;
using KorvPlane::DepthOnlySide;
using planetest::Hydraulics;
using planetest::Solver;

const double g = 9.81;

TEST(PlaneDepthOnlyStep, TheLinearisedMassFluxGivesTheHydraulicFluxAtItsStart) {
  struct Case {
    const char* name;
    DepthOnlySide left, right;
    double flux;                            // of the hydraulic step [m3/s]
    double left_, right_, diffusion;        // expected per metre of edge (NaN: not checked)
  };
  const double c = std::sqrt(g * 1.0);
  const double nan = std::nan("");
  const Case cases[] = {
      {"still water", {1.0, 0.0}, {1.0, 0.0}, 0.0, 0.5, 0.5, 0.5 * c},
      {"supercritical to the right", {0.5, 4.0}, {0.5, 4.0}, 2.0, 1.0, 0.0, 0.0},
      {"supercritical to the left", {0.5, -4.0}, {0.5, -4.0}, -2.0, 0.0, 1.0, 0.0},
      {"subcritical, a step in the depth", {1.2, 0.8}, {0.9, 1.1}, 0.97, nan, nan, nan},
  };
  const double length = 2.0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const DepthOnlyFlux f = KorvPlane::linearisedMassFlux(k.flux, length, k.left, k.right, g);
    EXPECT_NEAR(f.at(k.left.h, k.left.h * k.left.un, k.right.h, k.right.h * k.right.un), k.flux, 1e-14);
    if (!std::isnan(k.left_)) {
      EXPECT_NEAR(f.left, k.left_ * length, 1e-12);
      EXPECT_NEAR(f.right, k.right_ * length, 1e-12);
      EXPECT_NEAR(f.diffusion, k.diffusion * length, 1e-12);
    }
    // The weights of the two discharges are the HLL weights: they sum to the edge's length.
    EXPECT_NEAR(f.left + f.right, length, 1e-12);
    EXPECT_GE(f.diffusion, 0.0);
  }
  // An outflow that follows the depth; a kept flux; depths below zero count as 0.
  EXPECT_DOUBLE_EQ(KorvPlane::outflowFollowingDepth(3.0, 0.5).at(0.25, 0.0, 0.0, 0.0), 1.5);
  EXPECT_DOUBLE_EQ(KorvPlane::outflowFollowingDepth(3.0, 0.5).at(-0.1, 0.0, 0.0, 0.0), 0.0);
  EXPECT_DOUBLE_EQ(KorvPlane::keptFlux(-0.7).at(5.0, 1.0, 3.0, 2.0), -0.7);
}

// One hydraulic step of the basin as a cycle's first step: edge fluxes, update, the depth-only
// fluxes, derived values; its step.
double hydraulicStep(KorvPlane::Euler& euler, double dt) {
  euler.computeEdgeFluxes();
  euler.updateElements(dt);
  euler.prepareDepthOnlySteps();
  euler.updateDerivedValues(dt);
  return dt;
}

TEST(PlaneDepthOnlyStep, DepthOnlyStepsKeepABasinsWaterAndSpreadABumpWithoutOvershoot) {
  for (const bool triangles : {true, false}) {
    SCOPED_TRACE(triangles ? "triangles" : "quadrilaterals");
    auto grid = planetest::readMesh("basin.2dm", planetest::rectangleMesh(6, 4, 1.0, 1.0, triangles));
    Hydraulics hydraulics(*grid, Solver::HLLC, 0.01);
    hydraulics.setState([](double x, double y, double, double& h, double& u, double& v) {
      h = x > 2.0 && x < 3.0 && y > 1.0 && y < 2.0 ? 1.2 : 1.0;
      u = v = 0.0;
    });
    KorvPlane::Euler euler(0.01, nullptr, *grid, true);
    // The step of the cells' stable Courant number (the default CFL).
    KorvPlane::TimeStep clock(0.001, 100.0, 100.0, 100.0, 1.0);
    clock.hydsynctime(*grid, 0.01, 1e15);
    clock.hydsynctime(*grid, 0.01, 1e15);
    const double dt = clock.computedStep_;
    const double before = planetest::volume(*grid);
    hydraulicStep(euler, dt);
    for (int k = 0; k < 60; ++k) {
      euler.updateDepths(dt);
      for (std::size_t i = 0; i < grid->getNumElements(); ++i) {
        const double h = grid->getElement(i).consVar_.h_;
        ASSERT_GE(h, 0.8) << "cell " << i + 1 << ", depth-only step " << k + 1;
        ASSERT_LE(h, 1.2 + 1e-12) << "cell " << i + 1 << ", depth-only step " << k + 1;
      }
    }
    EXPECT_NEAR(planetest::volume(*grid), before, 1e-12 * before);
  }
}

TEST(PlaneDepthOnlyStep, ACellLetsOutAtMostTheWaterItHolds) {
  // Still water 0.05 m deep on two triangles; an outflow over a rim edge of the first, far more
  // than the cell holds over the step, follows the cell's depth as an open boundary's does.
  auto grid = planetest::readMesh("drain.2dm", "ND 1 0 0 0\nND 2 1 0 0\nND 3 1 1 0\nND 4 0 1 0\n"
                                               "E3T 1 1 2 3 1\nE3T 2 1 3 4 1\n");
  Hydraulics hydraulics(*grid, Solver::HLL, 0.01);
  hydraulics.setLevel(0.05);
  KorvPlane::Euler euler(0.01, nullptr, *grid, true);
  KorvPlane::Element& cell = grid->getElement(0);
  euler.computeEdgeFluxes();
  KorvPlane::Edge* rim = nullptr;
  for (std::size_t k = 0; k < cell.getNumEdges(); ++k)
    if (cell.getEdge(k).isBoundaryEdge()) rim = &cell.getEdge(k);
  ASSERT_NE(rim, nullptr);
  const double held = cell.consVar_.h_ * cell.getArea();
  rim->getFluxValues().fluxH_ = 10.0 * held;
  euler.prepareDepthOnlySteps();
  const double before = planetest::volume(*grid);
  euler.updateDepths(1.0);
  // All but 1e-12 of it (outflowMargin), so that the cell cannot round below zero.
  EXPECT_GE(cell.consVar_.h_, 0.0);
  EXPECT_NEAR(cell.consVar_.h_, 0.0, 2e-12 * 0.05);
  EXPECT_NEAR(rim->getFluxValues().fluxH_, held, 2e-12 * held) << "what left over the rim in the step of 1 s";
  EXPECT_NEAR(planetest::volume(*grid), before - rim->getFluxValues().fluxH_, 1e-15);
}

}  // namespace
