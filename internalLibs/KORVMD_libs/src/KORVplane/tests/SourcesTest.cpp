// Cell sources and derived values of the plane hydraulics against hand-computed values: the
// friction coefficient of Manning's law, frictionless cells, side walls, internal friction,
// Green-Gauss velocity gradients, the derived values of still and moving water, and the sluice
// gate law (tolerance 1e-5 where the reference values carry five decimals, else 1e-12).
#include "KORVplane/hydraulics/KPBoundaryFlux.h"
#include "KORVplane/hydraulics/KPGate.h"
#include "KORVplane/hydraulics/KPReconstruction.h"
#include "KORVplane/hydraulics/KPTurbulence.h"
#include "PlaneTestSupport.h"
#include "ProcessRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using KorvPlane::Element;
using planetest::Hydraulics;
using planetest::Solver;

const double g = 9.81;

double frictionOf(Element& cell) {
  double k = 0.0, unused = 0.0;
  KorvPlane::Friction().computeSource(cell, 0.05, 1.0, k, unused);
  return k;
}

TEST(PlaneSources, ManningFrictionAndFrictionlessCells) {
  auto grid = planetest::readMesh("friction.2dm", planetest::unitSquareTriangles);
  Hydraulics hydraulics(*grid, Solver::HLL, 0.05);
  const Korvella::Manning manning(0, 21.1);
  Element& cell = grid->getElement(0);
  cell.setFrictionLaw(&manning);
  cell.setRoughness(0.03);
  hydraulics.setState([](double, double, double, double& h, double& u, double& v) {
    h = 2.0;
    u = 1.5;
    v = -0.8;
  });
  EXPECT_NEAR(frictionOf(cell), g * 0.03 * 0.03 * std::hypot(1.5, 0.8) / std::pow(2.0, 4.0 / 3.0), 1e-12);

  // A Strickler value above the law's limit means no friction.
  const Korvella::NoFriction none;
  const Korvella::Strickler strickler(0, 21.1);
  EXPECT_EQ(&KorvPlane::frictionLawFor(strickler, none, 30.0), &strickler);
  cell.setFrictionLaw(&KorvPlane::frictionLawFor(strickler, none, 2e6));
  cell.setRoughness(2e6);
  hydraulics.calc.updateDerivedValues(1.0);
  EXPECT_LT(frictionOf(cell), 1e-12);
}

TEST(PlaneSources, SideWallsAddTheirWettedArea) {
  // A 10 m square with one closed wall (edge 0, mean elevation 0.5) and the bed sloping to
  // -0.5: centre bed 0, depth 1, so the wall is wet 0.5 m high over 10 m.
  auto grid = planetest::readMesh("walls.2dm", "ND 1 0 0 0.5\nND 2 10 0 0.5\nND 3 10 10 -0.5\nND 4 0 10 -0.5\n"
                                                "E4Q 1 1 2 3 4 1\n");
  Hydraulics hydraulics(*grid, Solver::HLL, 0.05, 30.0);
  Element& cell = grid->getElement(0);
  KorvPlane::BoundaryFlux open(nullptr, nullptr);
  for (std::size_t k = 1; k < 4; ++k) cell.getEdge(k).setFlux(&open);
  const double speed = std::hypot(0.6, 0.8);
  const auto walls = [&](double roughness) {
    KorvPlane::WallFriction wall;
    if (roughness >= 0.0) wall.setWallRoughness(roughness);
    return wall.computeFriction(cell, 30.0);
  };
  struct Case {
    double depth, wallRoughness;
    double radius;   // hydraulic radius
    double chezy;    // the area-weighted Chezy factor
  };
  const double sqrtG = std::sqrt(g);
  const auto c = [sqrtG](double k, double r) { return k * std::pow(r, 1.0 / 6.0) / sqrtG; };
  const double r = 100.0 / 105.0;
  const Case cases[] = {
      {1.0, -1.0, r, c(30.0, r)},                                     // the walls take the bed's value
      {1.0, 10.0, r, (100.0 * c(30.0, r) + 5.0 * c(10.0, r)) / 105.0},  // their own
      {1.0, 0.0, r, 100.0 * c(30.0, r) / 105.0},                      // a value of 0 is used
      {0.3, 10.0, 0.3, c(30.0, 0.3)},                                 // the wall above the water
  };
  for (const Case& k : cases) {
    hydraulics.setState([&](double, double, double, double& h, double& u, double& v) {
      h = k.depth;
      u = 0.6;
      v = 0.8;
    });
    EXPECT_NEAR(walls(k.wallRoughness), speed / (k.chezy * k.chezy * k.radius), 1e-12) << k.depth << " " << k.wallRoughness;
  }
  EXPECT_NEAR(r, 0.952, 5e-4);
  // Walls above the water give the bed's coefficient.
  EXPECT_NEAR(walls(10.0), frictionOf(cell), 1e-12);
}

TEST(PlaneSources, GreenGaussGradientsAndInternalFriction) {
  // Interior cells of a regular mesh see a linear field exactly, whatever the boundary rule.
  for (bool triangles : {true, false}) {
    auto grid = planetest::readMesh("gradients.2dm", planetest::rectangleMesh(4, 4, 1.0, 1.0, triangles));
    Hydraulics hydraulics(*grid, Solver::HLL, 0.05);
    hydraulics.setState([](double x, double y, double, double& h, double& u, double& v) {
      h = 1.0;
      u = 2.0 * x + 3.0 * y;
      v = -x + 0.5 * y;
    });
    for (const char* rule : {"zerogradient", "zerovelocity"}) {
      for (std::size_t c = 0; c < grid->getNumElements(); ++c) {
        Element& cell = grid->getElement(c);
        if (cell.isBoundary_) continue;
        KorvPlane::DerivativeUvelocity du(cell, rule);
        KorvPlane::DerivativeVvelocity dv(cell, rule);
        du.compute();
        dv.compute();
        EXPECT_NEAR(du.getDx(), 2.0, 1e-12) << rule << " cell " << c;
        EXPECT_NEAR(du.getDy(), 3.0, 1e-12) << rule << " cell " << c;
        EXPECT_NEAR(dv.getDx(), -1.0, 1e-12) << rule << " cell " << c;
        EXPECT_NEAR(dv.getDy(), 0.5, 1e-12) << rule << " cell " << c;
      }
    }
    // A uniform field beside the wall: no gradient with the zero-gradient rule; "zerovelocity"
    // makes the velocity fall towards the wall.
    hydraulics.setState([](double, double, double, double& h, double& u, double& v) {
      h = 1.0;
      u = 1.0;
      v = 0.0;
    });
    Element& corner = grid->getElement(0);  // at the walls x = 0 and y = 0
    KorvPlane::DerivativeUvelocity zeroGradient(corner, "zerogradient");
    KorvPlane::DerivativeUvelocity zeroVelocity(corner, "zerovelocity");
    zeroGradient.compute();
    zeroVelocity.compute();
    EXPECT_NEAR(zeroGradient.getDx(), 0.0, 1e-12);
    EXPECT_NEAR(zeroGradient.getDy(), 0.0, 1e-12);
    EXPECT_GT(zeroVelocity.getDx() + zeroVelocity.getDy(), 0.0);

    // Equal stresses on every edge of a closed cell add up to nothing.
    KorvPlane::DiffusiveFlux diffusive(1e-6, 0.0, true);
    for (std::size_t e = 0; e < grid->getNumEdges(); ++e) {
      grid->getEdge(e).setDiffusiveFlux(&diffusive);
      KorvPlane::DiffusiveFluxValues& values = grid->getEdge(e).getDiffusiveFluxValues();
      values.setDuDx(0.3);
      values.setDuDy(-0.2);
      values.setDvDx(0.7);
      values.setDvDy(0.1);
    }
    for (std::size_t c = 0; c < grid->getNumElements(); ++c) {
      double x = 1.0, y = 1.0;
      Element& cell = grid->getElement(c);
      KorvPlane::IntFrict().computeSource(cell, 0.05, 1.0, x, y);
      EXPECT_NEAR(x, 0.0, 1e-12);
      EXPECT_NEAR(y, 0.0, 1e-12);
    }
  }
}

TEST(PlaneSources, DiffusiveFluxesAverageTheWetSidesAndStopAtTheBoundary) {
  // Cell 1 is wet, cell 2 dry: the shared edge carries half of cell 1's weighted gradients.
  auto grid = planetest::readMesh("diffusive.2dm", planetest::unitSquareTriangles);
  Hydraulics hydraulics(*grid, Solver::HLL, 0.05);
  hydraulics.setState([](double x, double y, double, double& h, double& u, double& v) {
    h = x > 0.5 ? 1.0 : 0.0;
    u = 2.0 * x + y;
    v = y;
  });
  Element& wet = grid->getElement(0);
  for (std::size_t c = 0; c < grid->getNumElements(); ++c) {
    Element& cell = grid->getElement(c);
    cell.setVelocityDerivatives(std::make_unique<KorvPlane::DerivativeUvelocity>(cell, "zerogradient"),
                                std::make_unique<KorvPlane::DerivativeVvelocity>(cell, "zerogradient"));
    cell.getUDerivative()->compute();
    cell.getVDerivative()->compute();
    cell.setEddyViscosity(0.01 * static_cast<double>(c + 1));
  }
  for (const bool constant : {false, true}) {
    KorvPlane::DiffusiveFlux diffusive(1e-6, 0.5, constant);
    const double nu = constant ? 0.5 + 1e-6 : 0.015 + 1e-6;
    for (std::size_t e = 0; e < grid->getNumEdges(); ++e) {
      KorvPlane::Edge& edge = grid->getEdge(e);
      edge.setDiffusiveFlux(&diffusive);
      KorvPlane::FirstOrder().reconstruct(edge, 0.05);
      diffusive.computeFlux(edge, edge.getReconstruction(), 0.05);
      const KorvPlane::DiffusiveFluxValues& values = edge.getDiffusiveFluxValues();
      if (edge.isBoundaryEdge()) {
        EXPECT_EQ(values.duDx_ + values.duDy_ + values.dvDx_ + values.dvDy_, 0.0);
        continue;
      }
      const double h = wet.startState().wse_ - edge.getMeanBedLevel();
      EXPECT_NEAR(values.duDx_, 0.5 * nu * h * wet.getUDerivative()->getDx(), 1e-15) << constant;
      EXPECT_NEAR(values.duDy_, 0.5 * nu * h * wet.getUDerivative()->getDy(), 1e-15) << constant;
      EXPECT_NEAR(values.dvDx_, 0.5 * nu * h * wet.getVDerivative()->getDx(), 1e-15) << constant;
      EXPECT_NEAR(values.dvDy_, 0.5 * nu * h * wet.getVDerivative()->getDy(), 1e-15) << constant;
    }
  }
}

TEST(PlaneSources, DerivedValuesOfStillAndMovingWater) {
  auto grid = planetest::readMesh("derived.2dm", planetest::unitSquareTriangles);
  Hydraulics hydraulics(*grid, Solver::HLL, 0.05, 25.0);
  hydraulics.calc.turbulence_ = true;
  hydraulics.calc.dynamicEddyViscosity_ = true;
  hydraulics.calc.eddyViscosityFactor_ = 2.0;
  for (std::size_t c = 0; c < grid->getNumElements(); ++c) {
    Element& cell = grid->getElement(c);
    cell.setVelocityDerivatives(std::make_unique<KorvPlane::DerivativeUvelocity>(cell, "zerogradient"),
                                std::make_unique<KorvPlane::DerivativeVvelocity>(cell, "zerogradient"));
  }
  hydraulics.setState([](double x, double, double, double& h, double& u, double& v) {
    h = 0.5;
    u = x < 0.5 ? 0.0 : 0.3;
    v = x < 0.5 ? 0.0 : -0.4;
  });
  const KorvPlane::StartState& still = grid->getElement(1).startState();  // centre (1/3, 2/3)
  EXPECT_EQ(still.speed(), 0.0);
  EXPECT_EQ(grid->getElement(1).getEddyViscosity(), 0.0);
  const Element& moving = grid->getElement(0);
  EXPECT_NEAR(moving.startState().speed(), 0.5, 1e-15);
  EXPECT_EQ(moving.startState().velocity().x, 0.3);
  EXPECT_EQ(moving.startState().velocity().y, -0.4);
  EXPECT_NEAR(moving.startState().wse_, 0.5, 1e-15);
  const double cf = 25.0 * std::pow(0.5, 1.0 / 6.0) / std::sqrt(g);
  EXPECT_NEAR(moving.getFrictionCoefficient(), cf, 1e-12);
  EXPECT_NEAR(moving.getEddyViscosity(), 2.0 * 0.4 / (6.0 * cf) * 0.5 * 0.5, 1e-12);
}

TEST(PlaneSources, SluiceGateLaw) {
  const KorvPlane::Gate automatic(-1.0);
  EXPECT_NEAR(1.0 / (1.0 + 0.64 * std::sqrt(1.0 - 0.25 * 0.25)), 0.61741, 1e-5);
  EXPECT_NEAR(automatic.getFreeDischarge(0.5, 2.0), 1.79985, 1e-5);
  EXPECT_NEAR(automatic.getDischarge(0.5, 2.0, 1.0), automatic.getFreeDischarge(0.5, 2.0), 1e-12);
  EXPECT_NEAR(automatic.getDischarge(0.5, 2.0, 1.8), 0.72614, 1e-5);
  EXPECT_EQ(automatic.getDischarge(0.5, 2.0, 2.0), 0.0);
  EXPECT_NEAR(KorvPlane::Gate(0.6).getFreeDischarge(0.5, 2.0), 1.87926, 1e-5);
  // A closed gate or a dry upstream side lets nothing through.
  for (const auto& [opening, depth] : {std::pair{0.0, 2.0}, {-0.1, 2.0}, {0.5, 0.0}, {0.5, -1.0}}) {
    EXPECT_EQ(automatic.getFreeDischarge(opening, depth), 0.0) << opening << " " << depth;
    EXPECT_EQ(automatic.getDischarge(opening, depth, -2.0), 0.0) << opening << " " << depth;
    EXPECT_EQ(automatic.computeDischarge(opening, depth, 0.3), 0.0) << opening << " " << depth;
  }
}

// The plane's gate law of the users' reference (docs/reference/doc_KORVELLA.html, the plane's
// BOUNDARY and INNER_BOUNDARY "gate"), in its words and computed as it reads, is the law the
// gate boundary and the inner gate call: with a fixed my, and with the contraction of the jet,
// free and drowned beyond the conjugate depth.
TEST(PlaneSources, TheGateLawIsTheLawTheReferenceStates) {
  const std::string page = korv::testing::readTextFile(std::string(KORV_SOURCE_DIR) + "/docs/reference/doc_KORVELLA.html");
  for (const char* statement :
       {"q = mu a (2 g h)^(1/2)", "mu = C / (1 + C a / h)^(1/2) of the jet's contraction C = 1 / (1 + 0.64 (1 - r^2)^(1/2)), r = a / h (at most 1)",
        "0.5 C a ((1 + 16 h / (C a (1 + C r)))^(1/2) - 1), multiplied by ((A - ((h_d / h)^2 + A^2 - 1)^(1/2)) (1 + C r))^(1/2) with A = 1 - 2 C r (1 - C s), s = a / h_d (at most 1)"})
    EXPECT_NE(page.find(statement), std::string::npos) << statement;
  const double g = 9.81;
  const auto stated = [g](double my, double a, double h, double hd) {
    const double r = std::min(a / h, 1.0);
    const double c = 1.0 / (1.0 + 0.64 * std::pow(1.0 - r * r, 0.5));
    const double mu = my >= 0.0 ? my : c / std::pow(1.0 + c * a / h, 0.5);
    double factor = 1.0;
    if (my < 0.0 && hd > 0.5 * c * a * (std::pow(1.0 + 16.0 * h / (c * a * (1.0 + c * r)), 0.5) - 1.0)) {
      const double s = std::min(a / hd, 1.0);
      const double big = 1.0 - 2.0 * c * r * (1.0 - c * s);
      factor = std::pow((big - std::pow(std::pow(hd / h, 2.0) + big * big - 1.0, 0.5)) * (1.0 + c * r), 0.5);
    }
    return mu * a * std::pow(2.0 * g * h, 0.5) * factor;
  };
  const struct {
    double my, a, h, hd;
  } cases[] = {{0.6, 0.5, 2.0, 0.0}, {-1.0, 0.5, 2.0, 0.0}, {-1.0, 0.5, 2.0, 1.0}, {-1.0, 0.5, 2.0, 1.8}, {-1.0, 2.5, 2.0, 0.0}};
  for (const auto& c : cases) {
    const KorvPlane::Gate law(c.my);
    const double expected = stated(c.my, c.a, c.h, c.hd);
    EXPECT_NEAR(c.hd > 0.0 ? law.getDischarge(c.a, c.h, c.hd) : law.getFreeDischarge(c.a, c.h), expected,
                1e-12 * expected)
        << c.my << " " << c.a << " " << c.h << " " << c.hd;
  }
}

}  // namespace
