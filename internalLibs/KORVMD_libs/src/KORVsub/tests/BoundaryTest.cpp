// The boundary set: region series, the placement of regions on the faces of boundary nodes,
// and what each boundary kind writes.
#include "SubsurfaceSupport.h"

#include "FailureReport.h"

#include "KORVroot/RetentionCurve.h"

#include <gtest/gtest.h>

namespace KORVsub {
namespace {

using test::boundary;

class Boundaries : public test::InTestFolder {};

TEST_F(Boundaries, SeriesAreInterpolatedAndHeldBeyondTheirEnds) {
  write("flat.txt", "5 0.3\n20 0.3\n");
  write("two.txt", "0 0.2\n10 0.6\n");
  test::Region region;
  const std::string face = "face = west\nfrom_to1 = ( 0 1 )\nfrom_to2 = ( 0 1 )\n";
  region.boundaries = boundary("type = saturation\n" + face + "file = flat.txt\n") +
                      boundary("type = pressure\n" + face + "file = two.txt\n");
  test::RegionModel built(region);
  const auto& regions = built.model().getBoundary().getRegions();
  ASSERT_EQ(regions.size(), 2u);
  const std::pair<double, double> cases[] = {
      {-1.0, 0.2}, {0.0, 0.2}, {5.0, 0.4}, {10.0, 0.6}, {25.0, 0.6}};
  for (const auto& [t, value] : cases) {
    EXPECT_DOUBLE_EQ(regions[1]->valueAt(t), value) << t;
    EXPECT_DOUBLE_EQ(regions[0]->valueAt(t), 0.3) << t;
  }
  EXPECT_EQ(regions[1]->times, (std::vector<double>{0, 10}));
  EXPECT_EQ(regions[1]->label, "BOUNDARY 'undefined' (type 'pressure', face 'west')");
}

// One series check for every region kind: a series whose times do not rise is refused naming
// the boundary and its file (one of a single row the command file's tag refuses already).
TEST_F(Boundaries, ASeriesOfTimesThatDoNotRiseIsRefused) {
  const std::pair<const char*, const char*> cases[] = {
      {"0 0.3\n10 0.4\n5 0.5\n", "The x-value at 2 (10) is larger (or equal) to the subsequent one (5)."},
      {"0 0.3\n10 0.4\n10 0.5\n", "The x-value at 2 (10) is larger (or equal) to the subsequent one (10)."},
  };
  for (const auto& [rows, fault] : cases) {
    write("bad.txt", rows);
    test::Region region;
    region.boundaries = boundary("name = wall\ntype = saturation\nface = west\nfrom_to1 = ( 0 1 )\n"
                                 "from_to2 = ( 0 1 )\nfile = bad.txt\n");
    const std::string report = korv::testing::failureReport([&] { test::RegionModel built(region); });
    EXPECT_NE(report.find(fault), std::string::npos) << rows << report;
    EXPECT_NE(report.find("(BOUNDARY 'wall' (type 'saturation', face 'west'), series file 'bad.txt')"),
              std::string::npos)
        << report;
  }
}

class Placement : public test::InTestFolder {
protected:
  // A box of 4 x 6 x 4 cells of 0.5 m (or the size) with the boundary blocks.
  LatticeModel& built(const std::string& boundaries, double cellSize = 0.5) {
    test::Region region;
    region.cells[1] = 6;
    region.cellSize = cellSize;
    region.boundaries = boundaries;
    model_ = std::make_unique<test::RegionModel>(region);
    return model_->model();
  }
  const BoundaryRegion* at(unsigned i, unsigned j, unsigned k, Face face) {
    return model_->model().getLattice().node(i, j, k).region[face];
  }

private:
  std::unique_ptr<test::RegionModel> model_;
};

// z from 0 to 1 and y from 0 to 2 on the west face: node index ranges z 0..2 and y 0..4. The
// first soil node of every line gives its western neighbour the region; on the lines along the
// lattice's edges the first boundary node that sends into the soil gets it. The bottom face
// beside the lowest soil nodes keeps its own region.
TEST_F(Placement, AWestRegionReachesItsFaceUpToTheEdgesAndNoOtherFace) {
  LatticeModel& model =
      built(boundary("type = seepage\nface = west\nfrom_to1 = ( 0 1 )\nfrom_to2 = ( -0.3 2 )\n"));
  const BoundaryRegion* west = model.getBoundary().getRegions().at(0).get();
  for (unsigned j = 0; j <= 6; ++j)
    for (unsigned k = 0; k <= 4; ++k) {
      const bool inRange = j <= 4 && k <= 2;
      EXPECT_EQ(at(0, j, k, West) == west, inRange) << j << " " << k;
      if (!inRange) {
        EXPECT_EQ(at(0, j, k, West)->position, '0') << j << " " << k;
      }
    }
  for (unsigned j = 1; j <= 4; ++j) EXPECT_EQ(at(1, j, 0, South)->position, '0') << j;
}

// 0.3 m in cells of 0.1 m is 2.9999999999999996 cells: the node index 3 all the same.
TEST_F(Placement, ARangeEndARoundingErrorShortOfANodeReachesIt) {
  LatticeModel& model = built(
      boundary("type = seepage\nface = north\nfrom_to1 = ( 0.1 0.3 )\nfrom_to2 = ( 0 0.6 )\n"),
      0.1);
  const BoundaryRegion* north = model.getBoundary().getRegions().at(0).get();
  for (unsigned i = 1; i <= 3; ++i) EXPECT_EQ(at(i, 3, 4, North), north) << i;
}

TEST_F(Placement, BackAndFrontRegionsReachTheirOwnFaces) {
  const std::string ranges = "from_to1 = ( 0 2 )\nfrom_to2 = ( 0 2 )\n";
  LatticeModel& model = built(boundary("type = seepage\nface = back\n" + ranges) +
                              boundary("type = zero_gradient\nface = front\n" + ranges));
  const auto& regions = model.getBoundary().getRegions();
  for (unsigned i = 1; i <= 3; ++i)
    for (unsigned k = 1; k <= 3; ++k) {
      EXPECT_EQ(at(i, 0, k, Back), regions[0].get()) << i << " " << k;
      EXPECT_EQ(at(i, 6, k, Front), regions[1].get()) << i << " " << k;
    }
}

TEST_F(Placement, ALaterRegionWinsWhereTwoOverlap) {
  LatticeModel& model =
      built(boundary("type = seepage\nface = north\nfrom_to1 = ( 0 2 )\nfrom_to2 = ( 0 3 )\n") +
            boundary("type = bounce_back\nface = north\nfrom_to1 = ( 1 1 )\nfrom_to2 = ( 0 3 )\n"));
  const auto& regions = model.getBoundary().getRegions();
  EXPECT_EQ(at(1, 3, 4, North), regions[0].get());
  EXPECT_EQ(at(2, 3, 4, North), regions[1].get());
  EXPECT_EQ(at(3, 3, 4, North), regions[0].get());
}

// A lattice of 4 x 4 x 8 cells of 0.5 m (soil at the interior nodes); every population
// starts with its own value, so that the test sees where each written value came from.
class Kinds : public ::testing::Test {
protected:
  Kinds() {
    for (LatticeNode& node : lattice.nodes()) node.retention = &curve;
    lattice.setOuterNodesInactive();
    lattice.classifyNodes();
    for (std::size_t n = 0; n < f.data.size(); ++n) f.data[n] = 1.0 + 1e-3 * n;
  }

  // Applies the kind on the face of node (i, j, k) with the region's value; the values of the
  // five directions of the face before and after.
  void apply(int kind, Face face, unsigned i, unsigned j, unsigned k, double value = 0.0) {
    BoundaryRegion region;
    region.kind = kind;
    region.value = value;
    before = f;
    BoundaryType::create(kind, lattice, equilibrium)
        ->apply(face, lattice.node(i, j, k), region, f, flow);
  }
  double old(int d, unsigned i, unsigned j, unsigned k) const { return before(d, i, j, k); }

  const Korvella::RetentionCurveVanGenuchten curve{-0.01, 3.6, 1.56};
  Lattice3DQ15 lattice{0.5, 4, 4, 8, 1.0, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, true};
  EquilibriumRichardsTheta equilibrium{lattice, 1.0 / 3.0, 1.0};
  FlowVariables flow{lattice, equilibrium, 1.0 / 3.0, 0.4};
  Array4D f{15, 5, 5, 9};
  Array4D before{15, 5, 5, 9};
};

// A closed face sends back what left the soil towards it, reversed along its normal (a mirror),
// along both normals at an edge and all three at a corner; where nothing would arrive in the
// soil it writes nothing.
TEST_F(Kinds, ClosedFacesReflectLikeMirrors) {
  apply(BounceBack, East, 4, 2, 3);
  EXPECT_EQ(f(3, 4, 2, 3), old(1, 3, 2, 3));    // the normal: straight back
  EXPECT_EQ(f(8, 4, 2, 3), old(7, 3, 2, 3));    // (-1, 1, 1) is (1, 1, 1) mirrored in x
  EXPECT_EQ(f(13, 4, 2, 3), old(14, 3, 2, 3));  // (-1, -1, -1) from (1, -1, -1)
  // The edge (4, 0, 3): mirrored in x and y; its normal and (-1, -1, 1) reach no soil.
  apply(BounceBack, East, 4, 0, 3);
  EXPECT_EQ(f(8, 4, 0, 3), old(10, 3, 1, 3));
  EXPECT_EQ(f(3, 4, 0, 3), old(3, 4, 0, 3));
  EXPECT_EQ(f(9, 4, 0, 3), old(9, 4, 0, 3));
  // The corner (4, 0, 0) sends (-1, 1, 1) into (3, 1, 1): straight back.
  apply(BounceBack, East, 4, 0, 0);
  EXPECT_EQ(f(8, 4, 0, 0), old(14, 3, 1, 1));
  // Beside no soil a face writes nothing.
  apply(BounceBack, East, 0, 2, 3);
  EXPECT_EQ(f.data, before.data);
}

TEST_F(Kinds, GivenStatesMirrorAboutTheirEquilibrium) {
  const double theta = 0.7;
  const double p = curve.getPressureHead(theta);
  apply(ConstTheta, West, 0, 2, 3, theta);
  for (int d : faceDirections(West)) {
    const LatticeNode* source = lattice.node(0, 2, 3).neighbour[d];
    EXPECT_DOUBLE_EQ(f(d, 0, 2, 3), 2 * equilibrium.equilibriumValue(d, theta, p) -
                                        old(d3q15::opposite[d], source->i, source->j, source->k))
        << d;
  }
  // Every source of the corner (0, 0, 0) on its south face is solid but (1, 1, 1): the bare
  // equilibrium there.
  apply(ConstPressure, South, 0, 0, 0, -0.2);
  const double s = curve.getSaturation(-0.2);
  EXPECT_DOUBLE_EQ(f(5, 0, 0, 0), equilibrium.equilibriumValue(5, s, -0.2));
  EXPECT_DOUBLE_EQ(f(7, 0, 0, 0), 2 * equilibrium.equilibriumValue(7, s, -0.2) - old(13, 1, 1, 1));
}

// The water level 2.0 m on the east face: the nodes up to k = 4 (z = 2.0) get the head
// 2.0 - 0.5 k, the nodes above are closed.
TEST_F(Kinds, HydrostaticFacesAreOpenBelowTheWaterLevel) {
  for (unsigned k = 1; k <= 7; ++k) {
    apply(HydrostaticPressure, East, 4, 2, k, 2.0);
    const double p = 2.0 - 0.5 * k;
    const double expected =
        k <= 4 ? 2 * equilibrium.equilibriumValue(3, curve.getSaturation(p), p) - old(1, 3, 2, k)
               : old(1, 3, 2, k);
    EXPECT_DOUBLE_EQ(f(3, 4, 2, k), expected) << k;
  }
}

// Decided by the soil beside the face: at the edge (2, 0, 0) of the bottom the soil it sends
// into, (3, 1, 1) first.
TEST_F(Kinds, SeepageOpensAtSaturation) {
  for (double inner : {0.999, 1.0}) {
    flow.theta_(3, 2, 3) = inner;
    apply(Seepage, East, 4, 2, 3);
    const double expected = inner < 1.0
                                ? old(1, 3, 2, 3)
                                : 2 * equilibrium.equilibriumValue(3, 1.0, 0.0) - old(1, 3, 2, 3);
    EXPECT_DOUBLE_EQ(f(3, 4, 2, 3), expected) << inner;
    flow.theta_(3, 1, 1) = inner;
    apply(Seepage, South, 2, 0, 0);
    const double edge = inner < 1.0
                            ? old(14, 2, 1, 1)  // (1, -1, -1) mirrored in y and z
                            : 2 * equilibrium.equilibriumValue(7, 1.0, 0.0) - old(13, 3, 1, 1);
    EXPECT_DOUBLE_EQ(f(7, 2, 0, 0), edge) << inner;
  }
}

// A zero gradient across the face: every direction the face sends into the soil takes its value
// at the inner neighbour; at the edge (2, 0, 0) of the bottom, at the soil node (2, 1, 1) beside
// it, and a direction that reaches no soil keeps its value.
TEST_F(Kinds, ZeroGradientCopiesAcrossTheFace) {
  apply(ZeroGradient, Back, 2, 0, 3);
  for (int d : {2, 7, 8, 11, 12}) EXPECT_EQ(f(d, 2, 0, 3), old(d, 2, 1, 3)) << d;
  apply(ZeroGradient, Front, 2, 4, 3);
  for (int d : {4, 9, 10, 13, 14}) EXPECT_EQ(f(d, 2, 4, 3), old(d, 2, 3, 3)) << d;
  apply(ZeroGradient, Back, 2, 0, 0);
  for (int d : {7, 8}) EXPECT_EQ(f(d, 2, 0, 0), old(d, 2, 1, 1)) << d;
  for (int d : {2, 11, 12}) EXPECT_EQ(f(d, 2, 0, 0), old(d, 2, 0, 0)) << d;
}

// A bottom node of a pressure region is also closed by default towards the missing nodes
// beside and below it; the region's kind holds on all five of its directions.
TEST_F(Boundaries, ABlockRegionHoldsOverTheDefaultFacesOfItsNode) {
  write("head.txt", "0 0.5\n1e30 0.5\n");
  test::Region region;
  region.boundaries = boundary(
      "type = pressure\nface = south\nfrom_to1 = ( 0 1 )\nfrom_to2 = ( 0 1 )\nfile = head.txt\n");
  test::RegionModel built(region);
  LatticeModel& model = built.model();
  model.start(-1.0);
  DistributionFunctions& d = model.getDistributions();
  const Array4D before = d.distributions_;
  model.getBoundary().applyBoundaries(d.distributions_, model.getFlowVariables(), 0.0);
  const LatticeNode& node = model.getLattice().node(2, 2, 0);
  EXPECT_EQ(node.region[West]->position, '0');
  const double s = node.retention->getSaturation(0.5);
  for (int dir : faceDirections(South)) {
    const LatticeNode* source = node.neighbour[dir];
    EXPECT_DOUBLE_EQ(d.distributions_(dir, 2, 2, 0),
                     2 * model.getEquilibrium().equilibriumValue(dir, s, 0.5) -
                         before(d3q15::opposite[dir], source->i, source->j, source->k))
        << dir;
  }
}

}  // namespace
}  // namespace KORVsub
