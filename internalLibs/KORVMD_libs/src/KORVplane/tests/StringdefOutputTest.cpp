// Quantities over a cross string: discharge and mean velocity signed by the upstream side, the
// mean water surface, bed level and energy head; the wet states and flow areas of its edges.
#include "PlaneTestSupport.h"

#include "FailureReport.h"
#include "KORVplane/grid/KPEdge.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/grid/KPStrings.h"
#include "KORVplane/output/KPOutputSingleStringdef.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace KorvPlane;

const double hMin = 0.01;

TEST(PlaneStringdef, UniformFlowAcrossAChannelGivesItsDischargeAndVelocitySignedByTheUpstreamSide) {
  // 4 x 2 quadrilaterals of 1 m, bed z = -0.1 x; depth 1, u = 0.5: q = 0.5 m2/s over 2 m.
  auto grid = planetest::readMesh("channel.2dm", planetest::rectangleMesh(4, 2, 1.0, 1.0, false,
                                                                          [](double x, double) { return -0.1 * x; }));
  planetest::Hydraulics hydraulics(*grid, planetest::Solver::HLL, hMin);
  hydraulics.setState([](double, double, double, double& h, double& u, double& v) {
    h = 1.0;
    u = 0.5;
    v = 0.0;
  });
  for (std::size_t i = 0; i < grid->getNumElements(); ++i) grid->getElement(i).setFullyWet(true);
  for (std::size_t e = 0; e < grid->getNumEdges(); ++e) {
    Edge& edge = grid->getEdge(e);
    edge.getFluxValues().fluxH_ = 0.5 * edge.getLength() * edge.getNormal().x;
  }
  const OutputStringdefData data(hMin);
  const double g = 9.81;
  for (const auto& [direction, sign] : {std::pair<const char*, double>{"left", 1.0}, {"right", -1.0}}) {
    const EdgeString across("across", *grid, {3, 8, 13}, direction);
    EXPECT_NEAR(data.getValue(across, OutputStringdefData::Q), sign * 1.0, 1e-12) << direction;
    EXPECT_NEAR(data.getValue(across, OutputStringdefData::u), sign * 0.5, 1e-12) << direction;
    // The cells beside x = 2 have centres at x = 1.5 and 2.5: mean bed -0.2, mean surface 0.8.
    EXPECT_NEAR(data.getValue(across, OutputStringdefData::zbed), -0.2, 1e-12);
    EXPECT_NEAR(data.getValue(across, OutputStringdefData::wse), 0.8, 1e-12);
    EXPECT_NEAR(data.getValue(across, OutputStringdefData::energy_head), 0.8 + 0.25 / (2 * g), 1e-12);
  }
  // All dry: no velocity, and -1 for the surface and the energy head.
  hydraulics.setState([](double, double, double, double& h, double& u, double& v) { h = u = v = 0.0; });
  for (std::size_t i = 0; i < grid->getNumElements(); ++i) grid->getElement(i).setFullyWet(false);
  const EdgeString across("across", *grid, {3, 8, 13}, "left");
  EXPECT_EQ(data.getValue(across, OutputStringdefData::u), 0.0);
  EXPECT_EQ(data.getValue(across, OutputStringdefData::wse), -1.0);
  EXPECT_EQ(data.getValue(across, OutputStringdefData::energy_head), -1.0);
}

TEST(PlaneStringdef, WetStatesAndFlowAreasOfAnInnerEdge) {
  // The diagonal of the unit square (flat bed), length sqrt 2, between a left cell L and a right
  // cell R: (depth, fully wet) of both sides, then the states and the flow area.
  auto grid = planetest::readMesh("square.2dm", planetest::unitSquareTriangles);
  Edge* diagonal = nullptr;
  for (std::size_t e = 0; e < grid->getNumEdges(); ++e)
    if (!grid->getEdge(e).isBoundaryEdge()) diagonal = &grid->getEdge(e);
  ASSERT_NE(diagonal, nullptr);
  const double len = std::sqrt(2.0);
  struct Case {
    double hL;
    bool fL;
    double hR;
    bool fR;
    int state, innerState;
    double area;
  };
  const Case cases[] = {
      {1.0, true, 0.5, false, 2, 1, 0.75 * len},  // mean surface 0.75 over both ends
      {1.0, true, 0.0, false, 2, 2, 0.5 * len},   // the fully wet side's surface, half the length
      {0.5, false, 0.3, false, 1, 3, 0.4 * len / 2},
      {0.0, false, 0.0, false, 0, 4, 0.0},
      {hMin, false, 0.5, false, 3, 99, 0.0},      // a depth at the minimum is undecided
  };
  const OutputStringdefData data(hMin);
  for (const Case& c : cases) {
    for (auto [cell, h, full] : {std::tuple<Element*, double, bool>{diagonal->leftCell(), c.hL, c.fL},
                                 {diagonal->rightCell(), c.hR, c.fR}}) {
      cell->consVar_.h_ = h;
      cell->startState().wse_ = h;
      cell->setFullyWet(full);
    }
    EXPECT_EQ(data.getEdgeWetState(*diagonal), c.state) << c.hL << " " << c.hR;
    EXPECT_EQ(data.getInternalEdgeWetState(*diagonal), c.innerState) << c.hL << " " << c.hR;
    EXPECT_NEAR(data.getEdgeFlowArea(*diagonal), c.area, 1e-12) << c.hL << " " << c.hR;
  }
}

TEST(PlaneStringdef, StringsWithoutUpstreamDirectionAndSedimentValuesAreRefused) {
  auto grid = planetest::readMesh("channel.2dm", planetest::rectangleMesh(4, 2, 1.0, 1.0, false));
  const EdgeString directed("directed", *grid, {3, 8, 13}, "left");
  const EdgeString undirected("undirected", *grid, {2, 7, 12}, "");
  const auto make = [&](const EdgeString& string, const std::vector<std::string>& values) {
    OutputSingleStringdef(grid.get(), nullptr, 0.0, 1.0, korv::testing::testFolder() + "/S", false, 0,
                          {&string}, values, hMin);
  };
  EXPECT_NO_THROW(make(directed, {"Q", "max[u]", "wse", "zbed", "energy_head"}));
  EXPECT_TRUE(korv::testing::failsWith([&] { make(undirected, {"Q"}); },
                                       "EdgeString undirected has no upstream direction defined."));
  EXPECT_TRUE(korv::testing::failsWith([&] { make(directed, {"conc"}); },
                                       "You asked for 'conc' output \\(concentration\\) which is only available"));
  EXPECT_TRUE(korv::testing::failsWith([&] { make(directed, {"max[Qsed]"}); },
                                       "You asked for 'Qsed' output \\(bed load\\) which is only available"));
}

// integrate[Q] books each step's discharge over the string times the step's length; a state
// over it, integrate[wse], takes the trapezoid over the steps' ends. Over a step of 1 s with
// 2 m3/s and one of 0.5 s with 4 m3/s: 4 m3 (the trapezoid would give 3); the surface at 0.8,
// 1.0 and 0.8 m: 1.35 m s.
TEST(PlaneStringdef, IntegrateQBooksTheStepsWhereTheSurfaceTakesTheTrapezoid) {
  auto grid = planetest::readMesh("channel.2dm", planetest::rectangleMesh(4, 2, 1.0, 1.0, false,
                                                                          [](double x, double) { return -0.1 * x; }));
  planetest::Hydraulics hydraulics(*grid, planetest::Solver::HLL, hMin);
  for (std::size_t i = 0; i < grid->getNumElements(); ++i) grid->getElement(i).setFullyWet(true);
  const EdgeString across("across", *grid, {3, 8, 13}, "left");
  const std::string prefix = korv::testing::testFolder() + "/S";
  OutputSingleStringdef history(grid.get(), nullptr, 0.0, 10.0, prefix, false, 0, {&across},
                                {"integrate[Q]", "integrate[wse]"}, hMin);
  // The discharge over the string q (m2/s over its 2 m) and the depth of every cell.
  const auto set = [&](double q, double depth) {
    hydraulics.setState([depth](double, double, double, double& h, double& u, double& v) {
      h = depth;
      u = v = 0.0;
    });
    for (std::size_t e = 0; e < grid->getNumEdges(); ++e) {
      Edge& edge = grid->getEdge(e);
      edge.getFluxValues().fluxH_ = q * edge.getLength() * edge.getNormal().x;
    }
  };
  history.initialize({0.0, 0.0, 10.0, 0.0});
  set(0.5, 1.0);
  history.writeIfDue({0.0, 0.0, 10.0, 0.0});
  set(1.0, 1.2);
  history.writeIfDue({1.0, 1.0, 10.0, 0.0});
  set(2.0, 1.0);
  history.writeIfDue({1.5, 0.5, 10.0, 0.0});
  history.finalize({});
  const std::vector<double> integrals = planetest::accumulatedValues(prefix + "_min_max_int_values.dat")["sd_across"];
  ASSERT_EQ(integrals.size(), 2u);
  EXPECT_NEAR(integrals[0], 4.0, 1e-12) << "integrate[Q]";
  EXPECT_NEAR(integrals[1], 1.35, 1e-12) << "integrate[wse]";
}

}  // namespace
