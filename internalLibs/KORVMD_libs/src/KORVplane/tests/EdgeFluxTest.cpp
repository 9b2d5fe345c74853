// The explicit frame's edge passes: the hydrostatic treatment of wet/dry edges (Part numbers of
// the wetted fraction and pressure integral), inner edges between dry cells, the depth-only
// update beside a higher dry cell, and still water: on sloped and uneven beds, fully and partly
// wet, with closed walls, every wet cell's edge fluxes balance its bed-slope source (relative
// 1e-12) for every solver, the source of a partly wet cell being that of the water it holds.
#include "KORVcore/Settings.h"
#include "KORVplane/hydraulics/KPReconstruction.h"
#include "KORVplane/hydraulics/KPRiemann.h"
#include "KORVplane/hydraulics/KPSource.h"
#include "PlaneTestSupport.h"

#include "KORVplane/hydraulics/KPTurbulence.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using KorvPlane::Edge;
using KorvPlane::Element;
using planetest::Hydraulics;
using planetest::Solver;

const double g = 9.81;

Edge& innerEdge(const KorvPlane::Grid& grid) {
  for (std::size_t e = 0; e < grid.getNumEdges(); ++e)
    if (!grid.getEdge(e).isBoundaryEdge()) return grid.getEdge(e);
  throw std::logic_error("no inner edge");
}

// The signed sum of a cell's edge fluxes, inflow positive.
Korvella::Vector2 netMomentumFlux(const Element& cell) {
  Korvella::Vector2 sum;
  for (std::size_t k = 0; k < cell.getNumEdges(); ++k) {
    const Edge& edge = cell.getEdge(k);
    const double sign = edge.leftCell() == &cell ? -1.0 : 1.0;
    sum += Korvella::Vector2(edge.getFluxValues().fluxX_, edge.getFluxValues().fluxY_) * sign;
  }
  return sum;
}

TEST(PlaneEdgeFluxes, AWetCellBesideAHigherDryCellPressesOnTheWettedPartOnly) {
  struct Case {
    double zB, zC;  // second edge node, the wet cell's third corner (centre bed at 10)
    double fraction, meanSquareDepth;
  };
  const Case cases[] = {
      {11.0, 9.0, 0.5, 0.5 * 0.5 / 3.0},   // level 10.5 over nodes 10 and 11
      {10.2, 9.8, 1.0, 0.49 / 3.0},        // both nodes under the level
  };
  for (const Case& c : cases) {
    std::ostringstream mesh;
    mesh << "ND 1 0 0 10\nND 2 1 0 " << c.zB << "\nND 3 0.5 -1 " << c.zC << "\nND 4 0.5 1 15\n"
         << "E3T 1 1 3 2 1\nE3T 2 1 2 4 1\n";
    auto grid = planetest::readMesh("wetdry.2dm", mesh.str());
    for (Solver solver : {Solver::HLL, Solver::Exact}) {
      Hydraulics hydraulics(*grid, solver, 0.05);
      hydraulics.setLevel(10.5);
      ASSERT_EQ(grid->getElement(1).startState().hOld_, 0.0);
      hydraulics.calc.computeEdgeFluxes();
      const Edge& edge = innerEdge(*grid);
      const KorvPlane::FluxValues& flux = edge.getFluxValues();
      const double force = 0.5 * g * c.meanSquareDepth * c.fraction * edge.getLength();
      EXPECT_EQ(flux.fluxH_, 0.0);
      EXPECT_NEAR(flux.fluxX_, force * edge.getNormal().x, 1e-12);
      EXPECT_NEAR(flux.fluxY_, force * edge.getNormal().y, 1e-12);
      EXPECT_NEAR(std::fabs(edge.getNormal().y), 1.0, 1e-15);
    }
  }
}

TEST(PlaneEdgeFluxes, AClosedWallPressesOnItsWettedPart) {
  // A wall edge from node 1 (10.0) to node 2 (11.0) beside a cell at level 10.5.
  auto grid = planetest::readMesh("wall.2dm", "ND 1 0 0 10\nND 2 1 0 11\nND 3 0.5 -1 9\nE3T 1 1 3 2 1\n");
  Hydraulics hydraulics(*grid, Solver::HLL, 0.05);
  Edge* wall = nullptr;
  for (std::size_t e = 0; e < grid->getNumEdges(); ++e)
    if (grid->getEdge(e).getFirstNode().z + grid->getEdge(e).getSecondNode().z == 21.0) wall = &grid->getEdge(e);
  ASSERT_NE(wall, nullptr);
  for (const double level : {10.5, 9.9}) {
    hydraulics.setLevel(level);
    hydraulics.calc.computeEdgeFluxes();
    const KorvPlane::FluxValues& flux = wall->getFluxValues();
    const double force = level > 10.0 ? 0.5 * g * (0.25 / 3.0) * 0.5 * wall->getLength() : 0.0;
    EXPECT_EQ(flux.fluxH_, 0.0);
    EXPECT_NEAR(flux.fluxX_, force * wall->getNormal().x, 1e-12) << level;
    EXPECT_NEAR(flux.fluxY_, force * wall->getNormal().y, 1e-12) << level;
  }
  // A dry cell presses on nothing.
  hydraulics.setLevel(10.02);
  ASSERT_EQ(grid->getElement(0).startState().hOld_, 0.0);
  hydraulics.calc.computeEdgeFluxes();
  EXPECT_EQ(wall->getFluxValues().fluxX_, 0.0);
}

TEST(PlaneEdgeFluxes, ReconstructedSidesAreWetAboveTheMinimumDepth) {
  // Two flat cells at 0 with the shared edge at 0; h_min 0.05.
  auto grid = planetest::readMesh("sides.2dm", planetest::unitSquareTriangles);
  Hydraulics hydraulics(*grid, Solver::HLL, 0.05);
  Edge& edge = innerEdge(*grid);
  const KorvPlane::Reconstruction& rec = edge.getReconstruction();
  struct Case {
    double hLeft, hRight;
    bool dynamic;
    double expectedL, expectedR;
  };
  const Case cases[] = {
      {0.05, 0.3, false, 0.0, 0.3},  // a depth of exactly h_min is dry
      {0.06, 0.3, false, 0.06, 0.3},
      {0.3, 0.3, true, 0.3, 0.3},
  };
  for (const Case& c : cases) {
    const KorvPlane::FirstOrder reconstruction(c.dynamic, 0.005);
    Element* left = edge.leftCell();
    hydraulics.setState([&](double x, double y, double z, double& h, double& u, double& v) {
      const bool isLeft = std::fabs(x - left->getCenter().x) < 1e-12 && std::fabs(y - left->getCenter().y) < 1e-12;
      h = isLeft ? c.hLeft : c.hRight;
      u = 1.0;
      v = 0.0;
    });
    reconstruction.reconstruct(edge, 0.05);
    EXPECT_DOUBLE_EQ(rec.hL_, c.expectedL);
    EXPECT_DOUBLE_EQ(rec.hR_, c.expectedR);
    EXPECT_EQ(rec.uL_, c.expectedL > 0.0 ? 1.0 : 0.0);
  }
  // Dynamic depths: a surface step larger than the precision and than the depth difference
  // gives the cells' own depths; a step of exactly the precision keeps the heights over the edge.
  const KorvPlane::FirstOrder dynamic(true, 0.125);
  for (const double step : {0.25, 0.125}) {
    hydraulics.setLevel(1.0);
    KorvPlane::StartState& higher = edge.leftCell()->startState();
    higher.wse_ = 1.0 + step;
    higher.hOld_ = 1.0 + step / 2.0;
    dynamic.reconstruct(edge, 0.05);
    const bool own = step > 0.125;
    EXPECT_EQ(rec.hL_, own ? 1.0 + step / 2.0 : 1.0 + step) << step;
    EXPECT_EQ(rec.hR_, 1.0) << step;
  }
}

TEST(PlaneEdgeFluxes, AnEdgeBetweenTwoDryCellsRunsNoSolver) {
  struct Counting : KorvPlane::RiemSolver {
    void solve(Edge&, const KorvPlane::Reconstruction&, double) override { ++calls; }
    int calls = 0;
  } solver;
  auto grid = planetest::readMesh("dry.2dm", planetest::unitSquareTriangles);
  Hydraulics hydraulics(*grid, Solver::HLL, 0.05);
  innerEdge(*grid).setFlux(&solver);
  KorvPlane::FluxValues& flux = innerEdge(*grid).getFluxValues();
  flux = {99.0, 99.0, 99.0};
  hydraulics.setLevel(0.04);
  hydraulics.calc.computeEdgeFluxes();
  EXPECT_EQ(solver.calls, 0);
  EXPECT_EQ(flux.fluxH_, 0.0);
  EXPECT_EQ(flux.fluxX_, 0.0);
  EXPECT_EQ(flux.fluxY_, 0.0);
}

TEST(PlaneEdgeFluxes, TheDepthOnlyUpdateNeverDrainsAHigherDryCell) {
  // Cell 1 (lower, wet) and cell 2 (higher, dry) share the diagonal; a flux from cell 2 into
  // cell 1 moves no water in a depth-only step: the hydraulic step books it for cell 1 alone,
  // once, but the depth-only steps' water is the next hydraulic step's, and they would make it
  // anew in every step.
  auto grid = planetest::readMesh("drain.2dm", "ND 1 0 0 0\nND 2 1 0 0\nND 3 1 1 2\nND 4 0 1 2\n"
                                               "E3T 1 1 2 3 1\nE3T 2 1 3 4 1\n");
  Hydraulics hydraulics(*grid, Solver::HLL, 0.05);
  hydraulics.setLevel(1.0);
  Element& wet = grid->getElement(0);
  Element& dry = grid->getElement(1);
  ASSERT_GT(wet.startState().hOld_, 0.05);
  ASSERT_EQ(dry.startState().hOld_, 0.0);
  KorvPlane::FluxValues& flux = innerEdge(*grid).getFluxValues();
  flux.fluxH_ = innerEdge(*grid).leftCell() == &wet ? -0.5 : 0.5;  // from the dry cell into the wet one
  const double before = wet.consVar_.h_;
  hydraulics.calc.updateDepths(0.1);
  EXPECT_EQ(dry.consVar_.h_, 0.0);
  EXPECT_EQ(wet.consVar_.h_, before);
}

TEST(PlaneEdgeFluxes, StillWaterBalancesTheBedSlope) {
  struct Bed {
    const char* name;
    std::string mesh;
    std::vector<double> levels;
  };
  const Bed beds[] = {
      {"sloped triangles", planetest::rectangleMesh(4, 3, 1.0, 1.0, true, [](double x, double y) { return 0.3 * x + 0.2 * y; }),
       {2.0, 0.9, 0.35}},
      {"uneven quadrilaterals",
       planetest::rectangleMesh(4, 3, 1.0, 1.0, false, [](double x, double y) { return 0.2 * x + 0.1 * y * y + 0.05 * std::sin(3 * x); }),
       {2.0, 0.83, 0.3}},
  };
  const double hMin = 0.001;
  for (const Bed& bed : beds) {
    auto grid = planetest::readMesh("still.2dm", bed.mesh);
    for (Solver solver : {Solver::HLL, Solver::HLLC, Solver::Exact}) {
      Hydraulics hydraulics(*grid, solver, hMin);
      for (double level : bed.levels) {
        hydraulics.setLevel(level);
        hydraulics.calc.computeEdgeFluxes();
        int wetCells = 0, partlyWet = 0;
        for (std::size_t c = 0; c < grid->getNumElements(); ++c) {
          Element& cell = grid->getElement(c);
          const double zc = cell.getCenter().z;
          ASSERT_FALSE(level - zc > 0.0 && level - zc <= hMin) << "a cell at the threshold";
          if (cell.startState().hOld_ <= hMin) continue;
          ++wetCells;
          double sx = 0.0, sy = 0.0;
          KorvPlane::Bed().computeSource(cell, hMin, 1.0, sx, sy);
          const Korvella::Vector2 net = netMomentumFlux(cell);
          const Korvella::Vector2 source(sx * cell.getArea(), sy * cell.getArea());
          const double scale = std::fabs(source.x) + std::fabs(source.y) + std::fabs(net.x) + std::fabs(net.y);
          EXPECT_LE(std::fabs(net.x - source.x), 1e-12 * scale) << bed.name << " " << level << " cell " << c;
          EXPECT_LE(std::fabs(net.y - source.y), 1e-12 * scale) << bed.name << " " << level << " cell " << c;
          if (!cell.allNodesWet(cell.startState().wse_, 0.0)) {
            // The force of the water the cell holds: less than at its deepest point's depth.
            ++partlyWet;
            double lowest = 1e30;
            for (const auto* node : cell.corners()) lowest = std::min(lowest, node->z);
            const double gradient = std::hypot(cell.getBedSlopeX(), cell.getBedSlopeY());
            EXPECT_LT(std::hypot(sx, sy), g * (cell.startState().wse_ - lowest) * gradient)
                << bed.name << " cell " << c;
          }
        }
        EXPECT_GT(wetCells, 0) << bed.name << " " << level;
        if (level < 1.0) {
          EXPECT_GT(partlyWet, 0) << bed.name << " " << level;
        }
      }
    }
  }
}

// The passes of a step inside a parallel region of 1 and of 15 threads: equal to the last bit.
TEST(PlaneEdgeFluxes, OneAndFifteenThreadsComputeTheSameStep) {
  std::vector<double> results[2];
  for (int run = 0; run < 2; ++run) {
    auto grid = planetest::readMesh("threads.2dm", planetest::rectangleMesh(12, 8, 1.0, 1.5, run == 0, [](double x, double y) {
      return 0.1 * x + 0.3 * std::sin(x) * std::cos(y);
    }));
    Hydraulics hydraulics(*grid, Solver::HLLC, 0.05, 30.0);
    KorvPlane::DiffusiveFlux diffusive(1e-6, 0.0, false);
    hydraulics.calc.turbulence_ = true;
    hydraulics.calc.dynamicEddyViscosity_ = true;
    for (std::size_t e = 0; e < grid->getNumEdges(); ++e) grid->getEdge(e).setDiffusiveFlux(&diffusive);
    for (std::size_t c = 0; c < grid->getNumElements(); ++c) {
      Element& cell = grid->getElement(c);
      cell.setVelocityDerivatives(std::make_unique<KorvPlane::DerivativeUvelocity>(cell, "zerogradient"),
                                  std::make_unique<KorvPlane::DerivativeVvelocity>(cell, "zerovelocity"));
    }
    for (int threads : {1, 15}) {
      hydraulics.setState([](double x, double y, double z, double& h, double& u, double& v) {
        h = std::max(0.0, 1.2 - z - 0.05 * x);
        u = 0.3 * std::cos(y);
        v = 0.1 * x;
      });
      std::vector<double> values;
      {
        const planetest::OnThreads team(threads);
        hydraulics.calc.computeEdgeFluxes();
        hydraulics.calc.updateDepths(0.01);
        hydraulics.calc.updateDerivedValues(0.01);
      }
      for (std::size_t e = 0; e < grid->getNumEdges(); ++e) {
        const Edge& edge = grid->getEdge(e);
        const KorvPlane::DiffusiveFluxValues& d = edge.getDiffusiveFluxValues();
        for (double x : {edge.getFluxValues().fluxH_, edge.getFluxValues().fluxX_, edge.getFluxValues().fluxY_, d.duDx_, d.dvDy_}) values.push_back(x);
      }
      for (std::size_t c = 0; c < grid->getNumElements(); ++c) {
        const Element& cell = grid->getElement(c);
        const KorvPlane::StartState& start = cell.startState();
        for (double x : {start.hOld_, start.wse_, start.speed(), cell.getFrictionCoefficient(), cell.getEddyViscosity(),
                         cell.getUDerivative()->getDx(), cell.getVDerivative()->getDy()})
          values.push_back(x);
      }
      if (threads == 1) results[run] = values;
      else EXPECT_EQ(values, results[run]) << (run == 0 ? "triangles" : "quadrilaterals");
    }
  }
}

}  // namespace
