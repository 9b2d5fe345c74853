// The lattice's nodes and flags, block zones and world coordinates; the flow variables'
// guards; sources and the collision's source term.
#include "SubsurfaceSupport.h"

#include "KORVroot/RetentionCurve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace KORVsub {
namespace {

Lattice3DQ15 box(unsigned cells, double h = 1.0) {
  return Lattice3DQ15(h, cells, cells, cells, 1.0, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, true);
}

TEST(Lattice, NodesNeighboursAndTheOuterShell) {
  Lattice3DQ15 single = box(1);
  EXPECT_EQ(single.nodes().size(), 8u);
  single.setOuterNodesInactive();
  single.classifyNodes();
  for (const LatticeNode& node : single.nodes()) {
    EXPECT_TRUE(node.inactive && node.solid && !node.boundary);
    EXPECT_FALSE(single.isComputed(node.i, node.j, node.k));
  }
  // Only the neighbours towards larger indices exist at the corner (0, 0, 0).
  const LatticeNode& corner = single.node(0, 0, 0);
  for (int d = 1; d < 15; ++d) {
    const int* e = d3q15::unitVector[d];
    const bool exists = e[0] >= 0 && e[1] >= 0 && e[2] >= 0;
    EXPECT_EQ(corner.neighbour[d] != nullptr, exists) << d;
  }
  EXPECT_EQ(corner.neighbour[7], &single.node(1, 1, 1));

  Lattice3DQ15 lattice = box(4);
  lattice.setOuterNodesInactive();
  lattice.classifyNodes();
  EXPECT_TRUE(lattice.node(0, 2, 2).boundary && lattice.node(0, 2, 2).solid);
  EXPECT_TRUE(lattice.node(0, 0, 0).boundary);  // its diagonal (1, 1, 1) is soil
  EXPECT_TRUE(lattice.isComputed(1, 1, 1));
  // A soil node with five closed face neighbours is closed by the second classification.
  Lattice3DQ15 closing = box(4);
  closing.setOuterNodesInactive();
  for (const auto& at :
       {std::array<unsigned, 3>{1, 2, 2}, {3, 2, 2}, {2, 1, 2}, {2, 3, 2}, {2, 2, 1}})
    closing.node(at[0], at[1], at[2]).inactive = true;
  closing.classifyNodes();
  EXPECT_FALSE(closing.node(2, 2, 2).inactive);
  closing.classifyNodes();
  EXPECT_TRUE(closing.node(2, 2, 2).inactive);
}

TEST(Lattice, WorldCoordinatesFollowTheNormalisedBaseVectors) {
  const Lattice3DQ15 lattice(0.5, 2, 2, 2, 1.0, {10, 20, 5}, {3, 3, 0}, {-2, 2, 0}, true);
  const LatticeNode& node = lattice.node(2, 1, 2);
  const double r = std::sqrt(0.5);
  EXPECT_NEAR(lattice.getWorldX(node), 10 + r * 1.0 - r * 0.5, 1e-12);
  EXPECT_NEAR(lattice.getWorldY(node), 20 + r * 1.0 + r * 0.5, 1e-12);
  EXPECT_NEAR(lattice.getWorldZ(node), 6.0, 1e-12);
  EXPECT_DOUBLE_EQ(lattice.getLatticeSpeed(), 0.5);
}

// A mesh cell's centre is tested where it lies, also close to y = 0.
TEST(Lattice, ACellCentreIsTestedWhereItLies) {
  const Lattice3DQ15 lattice = box(4, 0.1);
  EXPECT_TRUE(lattice.isPointInCell(0.0, 0.02, lattice.node(0, 0, 3)));
  EXPECT_FALSE(lattice.isPointInCell(0.0, 0.02, lattice.node(0, 1, 3)));
}

// A square outline given by its four corners is closed from the last corner to the first: the
// nodes left of it stay outside, and repeating the first corner changes nothing.
TEST(Lattice, BlockZonesAreClosedPolygonsBetweenTwoYValues) {
  const std::vector<double> x = {1.5, 2.5, 2.5, 1.5};
  const std::vector<double> z = {1.5, 1.5, 2.5, 2.5};
  struct Case {
    std::vector<double> x, z;
    double yMin, yMax;
    int inactive;  // nodes
  };
  const Case cases[] = {{x, z, 0.0, 4.0, 5},
                        {{1.5, 2.5, 2.5, 1.5, 1.5}, {1.5, 1.5, 2.5, 2.5, 1.5}, 0.0, 4.0, 5},
                        {x, z, 1.0, 2.0, 2},
                        {x, z, 3.0, 1.0, 0},
                        {{1.5, 2.5}, {1.5, 2.5}, 0.0, 4.0, 0}};
  for (const Case& c : cases) {
    Lattice3DQ15 lattice = box(4);
    lattice.setBlockInactive(c.x, c.z, c.yMin, c.yMax);
    int count = 0;
    for (const LatticeNode& node : lattice.nodes()) {
      count += node.inactive;
      if (node.inactive) {
        EXPECT_TRUE(node.i == 2 && node.k == 2);
      }
    }
    EXPECT_EQ(count, c.inactive) << c.x.size() << " " << c.yMin;
  }
}

TEST(FlowVariables, GuardsAndRanges) {
  const Korvella::RetentionCurveVanGenuchten curve(-0.01, 3.6, 1.56);
  Lattice3DQ15 lattice = box(2);
  for (LatticeNode& node : lattice.nodes()) node.retention = &curve;
  lattice.setOuterNodesInactive();
  lattice.classifyNodes();
  const EquilibriumRichardsTheta equilibrium(lattice, 1.0 / 3.0, 1.0);
  FlowVariables flow(lattice, equilibrium, 1.0 / 3.0, 0.4);
  EXPECT_EQ(flow.theta_(0, 0, 0), noValue);
  EXPECT_EQ(flow.theta_(2, 2, 2), 0.0);
  std::pair<double, double> theta, jz;
  flow.getMinMax(theta, jz);  // the one active node (1, 1, 1) holds the no-value mark
  EXPECT_EQ(theta, std::make_pair(1e32, -1e32));
  EXPECT_EQ(jz, std::make_pair(0.0, 0.0));
  DistributionFunctions distributions(lattice, equilibrium);
  for (int d = 0; d < 15; ++d) distributions.distributions_(d, 1, 1, 1) = -0.01;
  flow.update(distributions.distributions_);
  EXPECT_EQ(flow.theta_(1, 1, 1), 1e-8);
  EXPECT_EQ(flow.lambda_(1, 1, 1), -1.0 / (flow.diffusivity_(1, 1, 1) * 3.0 + 0.5));
  flow.getMinMax(theta, jz);
  EXPECT_EQ(theta, std::make_pair(1e-8, 1e-8));
  lattice.node(1, 1, 1).inactive = true;
  flow.getMinMax(theta, jz);
  EXPECT_EQ(theta, std::make_pair(1e32, -1e32));
  EXPECT_EQ(jz, std::make_pair(1e32, -1e32));
}

class SourcesAndCollision : public test::InTestFolder {};

TEST_F(SourcesAndCollision, ASourceFeedsTheTopSoilNodeOfEveryColumn) {
  test::Region region;
  region.source =
      "SOURCE {\nEXTERNAL_SOURCE {\nvalue = 0.05\nx_values = ( 0 )\n"
      "y_values = ( 0 )\n}\nEXTERNAL_SOURCE {\nvalue = 0.2\nx_values = ( 0 )\n"
      "y_values = ( 0 )\n}\n}\n";
  test::RegionModel built(region);
  LatticeModel& model = built.model();
  Sources& sources = model.getSources();
  sources.update();
  for (unsigned i = 0; i <= 4; ++i)
    for (unsigned j = 0; j <= 4; ++j)
      for (unsigned k = 1; k < 4; ++k) {
        const bool top = k == 3 && model.getLattice().isComputed(i, j, k);
        EXPECT_EQ(sources.values_(i, j, k), top ? 0.05 : 0.0) << i << j << k;
      }
  // The collision adds q / c to the rest direction; with lambda -1 the rest is equilibrium.
  model.start(-1.0);
  DistributionFunctions& d = model.getDistributions();
  Array3D lambda = model.getFlowVariables().lambda_;
  lambda.data.assign(lambda.data.size(), -1.0);
  d.distributions_(0, 2, 2, 3) = 7.0;
  Streaming(model.getLattice()).collide(d.distributions_, d.equilibrium_, lambda, sources.values_);
  EXPECT_NEAR(d.distributions_(0, 2, 2, 3),
              d.equilibrium_(0, 2, 2, 3) + 0.05 / model.getLattice().getLatticeSpeed(), 1e-15);
  EXPECT_NEAR(d.distributions_(0, 2, 2, 2), d.equilibrium_(0, 2, 2, 2), 1e-15);

  test::RegionModel without{test::Region()};
  Sources& none = without.model().getSources();
  none.values_(2, 2, 3) = 9.0;
  none.update();
  EXPECT_EQ(none.values_(2, 2, 3), 9.0);
}

}  // namespace
}  // namespace KORVsub
