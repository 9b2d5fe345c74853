// Flows through the structures inside a plane mesh, run with the explicit step on channels cut
// across at the structure:
//   - a closed basin, higher on the first side, with each structure between strings of
//     unequal edge lengths keeps its volume to 1e-10 relative over 2000 steps while water
//     crosses, and 15 threads give the states of one thread;
//   - a gate far above the water passes a dam break across the cut as free-surface flow:
//     within 5 % (L1 of the depth) of Ritter's solution and within 1 % of the same channel
//     uncut with the exact Riemann solver.
#include "KORVparse/plane/IRinnerboundary2d.h"
#include "KORVplane/boundaries/KPInnerStructures.h"
#include "PlaneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using planetest::Solver;

constexpr double hMin = 0.01;

std::unique_ptr<KorvPlane::Grid> cutGrid(const planetest::CutChannel& channel) {
  auto grid = planetest::readMesh("cut.2dm", channel.mesh);
  channel.addEdgeStrings(*grid);
  return grid;
}

std::unique_ptr<KORVparse::IRinnerboundary2d> block(const std::string& type, double my = -1.0) {
  auto b = std::make_unique<KORVparse::IRinnerboundary2d>(nullptr);
  b->type_ = type;
  b->string_name1_ = "cut_up";
  b->string_name2_ = "cut_down";
  b->my_ = my;
  return b;
}

// The structure of that type on the flow's cut.
void addStructure(planetest::Flow& flow, const std::string& type) {
  if (type == "gate")
    flow.add(
        std::make_unique<KorvPlane::InnerGateBnd>(hMin, flow.solver(), *flow.grid, *block("gate"), flow.constant(0.7)));
  if (type == "weir")
    flow.add(
        std::make_unique<KorvPlane::InnerWeirBnd>(hMin, flow.solver(), *flow.grid, *block("weir"), flow.constant(0.6)));
  if (type == "hqrelation") {
    auto b = block("hqrelation");
    b->series_ = {{0.0, 0.0}, {0.5, 0.0}, {1.0, 0.5}};
    flow.add(std::make_unique<KorvPlane::InnerHQRelationBnd>(hMin, flow.solver(), *flow.grid, *b));
  }
}

std::vector<double> states(const KorvPlane::Grid& grid) {
  std::vector<double> values;
  for (std::size_t c = 0; c < grid.getNumElements(); ++c) {
    const KorvPlane::ConsVar& s = grid.getElement(c).consVar_;
    values.insert(values.end(), {s.h_, s.u_, s.v_});
  }
  return values;
}

TEST(PlaneInnerStructureFlow, AClosedBasinKeepsItsVolumeThroughEachStructureOnAnyNumberOfThreads) {
  // 3 by 3 cells of 1 m on each side; the first side at 1.0 m, the second at 0.5 m; the second
  // string's edges 1.3, 1.0 and 0.7 m long against 1 m.
  for (const char* type : {"gate", "weir", "hqrelation"}) {
    SCOPED_TRACE(type);
    std::vector<double> byThreads[2];
    for (int run = 0; run < 2; ++run) {
      planetest::Flow flow(cutGrid(planetest::cutChannel(3, 3, 3, 1.0, 1.0, true)), Solver::HLLC, hMin, 30.0);
      addStructure(flow, type);
      flow.hydraulics.setState([](double x, double, double z, double& h, double& u, double& v) {
        h = (x < 3.0 ? 1.0 : 0.5) - z;
        u = v = 0.0;
      });
      const double before = flow.volume();
      const double upstreamBefore = flow.meanOver(1.5, 3.0, false);
      EXPECT_EQ(flow.run(1e6, run == 0 ? 1 : 15, 2000), 2000);
      EXPECT_NEAR(flow.volume(), before, 1e-10 * before);
      EXPECT_LT(flow.meanOver(1.5, 3.0, false), upstreamBefore - 0.1) << "water crossed the structure";
      byThreads[run] = states(*flow.grid);
    }
    EXPECT_EQ(byThreads[0], byThreads[1]) << "1 and 15 threads";
  }
}

TEST(PlaneInnerStructureFlow, ADamBreakUnderAnOpenGateFollowsRitterAndTheUncutChannel) {
  const double dx = 0.5, dam = 50.0, t = 4.0;
  const auto start = [dam](double x, double, double z, double& h, double& u, double& v) {
    h = x < dam ? 1.0 - z : 0.0;
    u = v = 0.0;
  };
  planetest::Flow cut(cutGrid(planetest::cutChannel(100, 100, 1, dx, dx, false)), Solver::Exact, hMin, 1e7);
  cut.add(
      std::make_unique<KorvPlane::InnerGateBnd>(hMin, cut.solver(), *cut.grid, *block("gate"), cut.constant(1000.0)));
  cut.hydraulics.setState(start);
  cut.run(t);
  planetest::Flow uncut(planetest::readMesh("uncut.2dm", planetest::rectangleMesh(200, 1, dx, dx, false)),
                        Solver::Exact, hMin, 1e7);
  uncut.hydraulics.setState(start);
  uncut.run(t);

  double ritter = 0.0, fromRitter = 0.0, uncutSum = 0.0, fromUncut = 0.0;
  for (std::size_t c = 0; c < cut.grid->getNumElements(); ++c) {
    const KorvPlane::Element& cell = cut.grid->getElement(c);
    const double exact = planetest::damBreakDepth(cell.getCenter().x - dam, t, 1.0, 0.0);
    ritter += exact;
    fromRitter += std::fabs(cell.consVar_.h_ - exact);
  }
  // Both meshes number their cells from the west end, row by row.
  ASSERT_EQ(cut.grid->getNumElements(), uncut.grid->getNumElements());
  for (std::size_t c = 0; c < cut.grid->getNumElements(); ++c) {
    ASSERT_NEAR(cut.grid->getElement(c).getCenter().x, uncut.grid->getElement(c).getCenter().x, 1e-12);
    uncutSum += uncut.grid->getElement(c).consVar_.h_;
    fromUncut += std::fabs(cut.grid->getElement(c).consVar_.h_ - uncut.grid->getElement(c).consVar_.h_);
  }
  EXPECT_LT(fromRitter / ritter, 0.05);
  EXPECT_LT(fromUncut / uncutSum, 0.01);
}

}  // namespace
