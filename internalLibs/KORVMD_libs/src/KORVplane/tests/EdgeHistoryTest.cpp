// The edge history: edges named by two node numbers in either order, the definitions it refuses,
// and the record the flux computation fills for it: on uniform flow through a flat channel the
// state at an inner edge is the cells' own (depth, normal and tangential velocity, h un^2,
// g h^2 / 2, h ut^2, for every solver in its own scale), a wall carries the pressure
// g/2 h^2 L, the depth and the velocity along it of its cell, and the eight reconstructed values
// are copied; before the first step an open boundary's edge, whose flux needs its boundary's
// values of that step, holds what a wall there would.
#include "FailureReport.h"
#include "KORVplane/hydraulics/KPBoundaryFlux.h"
#include "KORVplane/output/KPOutputSingleEdges.h"
#include "PlaneTestSupport.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>

namespace {

using KorvPlane::Edge;
using KorvPlane::OutputSingleEdges;
using planetest::Hydraulics;
using planetest::Solver;

constexpr double g = 9.81;

// 3 by 2 quadrilaterals of 1 m: nodes 1..4 on y = 0, 5..8 on y = 1, 9..12 on y = 2.
std::unique_ptr<KorvPlane::Grid> channel() {
  return planetest::readMesh("channel.2dm", planetest::rectangleMesh(3, 2, 1.0, 1.0, false));
}

TEST(PlaneEdgeHistory, EdgesAreNamedByTheirTwoNodesInEitherOrderOrRefused) {
  auto grid = channel();
  Edge& edge = OutputSingleEdges::findEdge(*grid, "6:7");
  EXPECT_EQ(&OutputSingleEdges::findEdge(*grid, "7:6"), &edge);
  EXPECT_EQ(&OutputSingleEdges::findEdge(*grid, " 6:7x"), &edge) << "read as far as the digits go";
  OutputSingleEdges history(grid.get(), nullptr, 0.0, 10.0, korv::testing::testFolder() + "/E", false, 0,
                            {"7:6", "12:11"}, {"depth"});
  EXPECT_EQ(history.getItemLabel(0), "edge_nd" + std::to_string(edge.getFirstNode().number) + "_nd" +
                                         std::to_string(edge.getSecondNode().number));
  EXPECT_EQ(history.getNumItems(), 2u);

  struct Case {
    const char* definition;
    const char* message;
  };
  const Case cases[] = {
      {"6;7", "'6;7' is not a double-point separated node number"},
      {"6", "'6' is not a double-point separated node number"},
      {"7:7", "Edge definition '7:7' is invalid as a point connected to itself is not an edge ..."},
      {"12:13", "'13' in edge definition definition '12:13' is not a valid node number"},
      {"1:12", "Could not find edge '1:12' which means that these points are not connected"},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(korv::testing::failsWith([&] { OutputSingleEdges::findEdge(*grid, c.definition); }, c.message))
        << c.definition;
}

// The suspended load's values at an edge: 0 without its records, else the first class's upper
// concentration (the advective volume is checked with the suspended load's step).
TEST(PlaneEdgeHistory, SuspendedLoadValuesReadTheFirstClassOfTheEdgesRecords) {
  auto grid = channel();
  OutputSingleEdges history(grid.get(), nullptr, 0.0, 10.0, korv::testing::testFolder() + "/E", false, 0, {"6:7"},
                            {"susp_upper_C", "susp_fluxAAx"});
  history.initialize({0.0, 0.0, 10.0, 0.0});
  EXPECT_EQ(history.getValue(0, 6, 0), 0.0);
  EXPECT_EQ(history.getValue(0, 7, 0), 0.0);
  Edge& edge = OutputSingleEdges::findEdge(*grid, "6:7");
  edge.setSuspensionRecord(std::make_unique<KorvPlane::SuspensionGuinot>());
  edge.getSuspensionRecord()->Coben = {0.003, 0.5};
  EXPECT_EQ(history.getValue(0, 6, 0), 0.003);
  EXPECT_EQ(history.getValueLabel(6, 0), "susp_upper_C");
}

TEST(PlaneEdgeHistory, TheFluxComputationFillsTheRecordOfInnerEdgesAndWalls) {
  const double h = 0.8, u = 0.6, v = -0.2;
  for (Solver solver : {Solver::HLL, Solver::HLLC, Solver::Exact}) {
    SCOPED_TRACE(planetest::name(solver));
    auto grid = channel();
    Hydraulics hydraulics(*grid, solver, 0.01);
    hydraulics.setState([&](double, double, double, double& hh, double& uu, double& vv) {
      hh = h;
      uu = u;
      vv = v;
    });
    Edge& inner = OutputSingleEdges::findEdge(*grid, "6:7");   // x from 1 to 2 at y = 1
    Edge& wall = OutputSingleEdges::findEdge(*grid, "1:2");    // the south rim
    OutputSingleEdges history(grid.get(), nullptr, 0.0, 10.0, korv::testing::testFolder() + "/E", true, 0,
                              {"6:7", "1:2"}, {"u2h", "v2h", "gh2", "depth", "u_norm", "v_tang"});
    history.initialize({0.0, 0.0, 10.0, 0.0});
    ASSERT_NE(inner.getMonitoring(), nullptr);
    hydraulics.calc.computeEdgeFluxes();

    const KorvPlane::MonitoringEdge& record = *inner.getMonitoring();
    const double un = u * inner.getNormal().x + v * inner.getNormal().y;
    const double ut = v * inner.getNormal().x - u * inner.getNormal().y;
    // The exact solver's momentum terms cover the whole edge (its length is 1 m here).
    EXPECT_NEAR(record.depth, h, 1e-12);
    EXPECT_NEAR(record.uNorm, un, 1e-12);
    EXPECT_NEAR(record.vTang, ut, 1e-12);
    EXPECT_NEAR(record.u2h, h * un * un, 1e-12);
    EXPECT_NEAR(record.gh2, 0.5 * g * h * h, 1e-12);
    EXPECT_NEAR(record.v2h, solver == Solver::Exact ? h * un * ut : h * ut * ut, 1e-12);
    EXPECT_EQ(record.sides.hL_, h);
    EXPECT_EQ(record.sides.uR_, u);
    EXPECT_EQ(history.getValue(0, 2, 0), record.gh2);

    const KorvPlane::MonitoringEdge& walled = *wall.getMonitoring();
    EXPECT_NEAR(walled.gh2, 0.5 * g * h * h * wall.getLength(), 1e-12);
    EXPECT_EQ(walled.depth, h) << "the depth beside the wall";
    EXPECT_EQ(walled.uNorm, 0.0);
    EXPECT_NEAR(walled.vTang, v * wall.getNormal().x - u * wall.getNormal().y, 1e-12) << "the velocity along it";
    EXPECT_EQ(walled.u2h, 0.0);
  }
}

TEST(PlaneEdgeHistory, BeforeTheFirstStepAnOpenBoundarysEdgeHoldsWhatAWallThereWould) {
  const double h = 0.8, u = 0.6, v = -0.2;
  auto grid = channel();
  Hydraulics hydraulics(*grid, Solver::HLLC, 0.01);
  hydraulics.setState([&](double, double, double, double& hh, double& uu, double& vv) {
    hh = h;
    uu = u;
    vv = v;
  });
  Edge& rim = OutputSingleEdges::findEdge(*grid, "1:2");
  KorvPlane::BoundaryFlux open(nullptr, nullptr);  // a boundary's own flux, no wall
  rim.setFlux(&open);
  rim.getFluxValues() = {1.0, 2.0, 3.0};
  OutputSingleEdges history(grid.get(), nullptr, 0.0, 10.0, korv::testing::testFolder() + "/E", true, 0, {"1:2"},
                            {"u2h", "v2h", "gh2", "depth", "u_norm", "v_tang"});
  history.initialize({0.0, 0.0, 10.0, 0.0});
  hydraulics.calc.recordEdgeStates();
  const KorvPlane::MonitoringEdge& record = *rim.getMonitoring();
  EXPECT_EQ(record.depth, h);
  EXPECT_NEAR(record.gh2, 0.5 * g * h * h * rim.getLength(), 1e-12);
  EXPECT_EQ(record.uNorm, 0.0);
  EXPECT_NEAR(record.vTang, v * rim.getNormal().x - u * rim.getNormal().y, 1e-12);
  EXPECT_EQ(rim.getFluxValues().fluxH_, 1.0) << "the edge's fluxes are left as they are";
  EXPECT_EQ(rim.getFluxValues().fluxY_, 3.0);
}

// The momentum fluxes are rates of the step: integrate[u2h] books each step's flux times its
// length (1 s of 3, then 0.5 s of 6: 6); the depth at the edge takes the trapezoid (1 s from 0.8
// to 1.0, 0.5 s back to 0.8: 1.35).
TEST(PlaneEdgeHistory, IntegratedFluxesBookTheStepsWhereTheDepthTakesTheTrapezoid) {
  auto grid = channel();
  const std::string prefix = korv::testing::testFolder() + "/E";
  OutputSingleEdges history(grid.get(), nullptr, 0.0, 10.0, prefix, false, 0, {"6:7"},
                            {"integrate[u2h]", "integrate[depth]"});
  history.initialize({0.0, 0.0, 10.0, 0.0});
  KorvPlane::MonitoringEdge& record = *OutputSingleEdges::findEdge(*grid, "6:7").getMonitoring();
  for (const auto& [t, step, flux, depth] : {std::tuple{0.0, 0.0, 1.0, 0.8}, std::tuple{1.0, 1.0, 3.0, 1.0},
                                             std::tuple{1.5, 0.5, 6.0, 0.8}}) {
    record.u2h = flux;
    record.depth = depth;
    history.writeIfDue({t, step, 10.0, 0.0});
  }
  history.finalize({});
  const std::map<std::string, std::vector<double>> rows = planetest::accumulatedValues(prefix + "_min_max_int_values.dat");
  ASSERT_EQ(rows.size(), 1u);
  const std::vector<double>& integrals = rows.begin()->second;
  ASSERT_EQ(integrals.size(), 2u);
  EXPECT_NEAR(integrals[0], 6.0, 1e-12) << "integrate[u2h]";
  EXPECT_NEAR(integrals[1], 1.35, 1e-12) << "integrate[depth]";
}

}  // namespace
