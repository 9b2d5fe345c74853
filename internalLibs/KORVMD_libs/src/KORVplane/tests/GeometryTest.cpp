// Cell and edge geometry of the plane grid against hand-computed values: areas, radii, plane
// slopes, the water volume of partly wetted triangles, the quadrilateral's centroid and
// distance-weighted centre, the cells of an edge made alone, the edge's normal, bed levels and
// wetted fraction (tolerance 1e-12).
#include "KORVplane/grid/KPCells.h"
#include "KORVplane/grid/KPEdge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using Korvella::Node;
using KorvPlane::Element;
using KorvPlane::Quadrilateral;
using KorvPlane::Triangle;

// Bounds rounding in computed values. Results that must come out exactly, such as a slope set to
// zero or an untouched start value, are compared with EXPECT_EQ instead.
constexpr double tolerance = 1e-12;

// A cell over its own nodes, its geometry computed.
template <class Shape> struct Cell {
  // The corners are moved into the member before their addresses are taken, so the cell points at
  // this object's own nodes. Resizing the vector later would leave those pointers dangling.
  explicit Cell(std::vector<Node> corners, int number = 1) : nodes(std::move(corners)) {
    cell.setExternIdx(number);
    for (Node& node : nodes) cell.addNode(&node);
    cell.computeGeometry();
  }
  // Tests move the bed by writing here, since the cell reads its corners through pointers.
  // Declared before the cell, so it outlives the cell on destruction.
  std::vector<Node> nodes;
  Shape cell;
};

TEST(PlaneGeometry, TriangleMeasures) {
  Cell<Triangle> right({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  double s1 = 0, s2 = 0, s3 = 0;
  const double perimeter = right.cell.computePerimeter(s1, s2, s3);
  EXPECT_NEAR(right.cell.getArea(), 0.5, tolerance);
  EXPECT_NEAR(perimeter, 2.0 + std::sqrt(2.0), tolerance);
  // Twice the area over the perimeter: 2 * 0.5 / (2 + sqrt(2)), about 0.293. The circumradius of a
  // right triangle is half its hypotenuse, hence sqrt(2) / 2 below.
  EXPECT_NEAR(right.cell.computeInradius(perimeter), 1.0 / (2.0 + std::sqrt(2.0)), tolerance);
  EXPECT_NEAR(Element::computeCircumradius(s1, s2, s3), std::sqrt(2.0) / 2.0, tolerance);
  EXPECT_NEAR(right.cell.getCenter().x, 1.0 / 3.0, tolerance);
  EXPECT_NEAR(right.cell.getCenter().y, 1.0 / 3.0, tolerance);

  // The second computePerimeter call overwrites s1 to s3, so the circumradius below belongs to
  // this triangle. Inradius over circumradius is 1/2 for equal sides, whatever their length.
  Cell<Triangle> equilateral({{0, 0, 0}, {1, 0, 0}, {0.5, std::sqrt(3.0) / 2.0, 0}});
  const double p = equilateral.cell.computePerimeter(s1, s2, s3);
  EXPECT_NEAR(equilateral.cell.computeInradius(p) / Element::computeCircumradius(s1, s2, s3), 0.5, tolerance);

  // Before computeGeometry runs the area is a tiny positive number rather than zero, which keeps
  // the inverse area finite.
  Triangle fresh;
  EXPECT_EQ(fresh.getArea(), 1e-15);
  EXPECT_DOUBLE_EQ(fresh.getInverseArea(), 1e15);
}

TEST(PlaneGeometry, PlaneSlopeOfCounterClockwiseCornersOnly) {
  // Starting at -1 shows that the clockwise call really writes its zeros. The points lie on z = x
  // + 2 y, so the slopes are 1 and 2.
  double sx = -1, sy = -1;
  Element::computePlaneSlope({0, 0, 0}, {1, 0, 1}, {0, 1, 2}, sx, sy);
  EXPECT_NEAR(sx, 1.0, tolerance);
  EXPECT_NEAR(sy, 2.0, tolerance);
  Element::computePlaneSlope({0, 0, 0}, {0, 1, 2}, {1, 0, 1}, sx, sy);
  EXPECT_EQ(sx, 0.0);
  EXPECT_EQ(sy, 0.0);
  // A cell listed clockwise is turned and keeps centre, area and the slope of its plane.
  Cell<Triangle> clockwise({{0, 0, 0}, {0, 1, 2}, {1, 0, 1}});
  EXPECT_NEAR(clockwise.cell.getArea(), 0.5, tolerance);
  EXPECT_NEAR(clockwise.cell.getBedSlopeX(), 1.0, tolerance);
  EXPECT_NEAR(clockwise.cell.getBedSlopeY(), 2.0, tolerance);
}

TEST(PlaneGeometry, WaterVolumeOfATriangleUnderALevelSurface) {
  struct Case {
    const char* name;
    Node p0, p1, p2;
    // Depths at the corners, negative where the surface lies below the bed. The area is handed in
    // apart from the nodes: the first two cases pass 2.0 for corners that span 0.5, and the
    // results scale with 2.0.
    double d0, d1, d2, area;
    double volume, wettedArea;
  };
  const Node o{0, 0, 0}, x{1, 0, 2}, y{0, 1, 2};
  // With one wet corner the depth falls from 1 to -1 along two sides and is zero halfway, so 0.5 *
  // 0.5 * 0.5 = 0.125 is wet, at a mean depth of 1/3. With two, the dry tip of 0.125 leaves 0.375,
  // split into triangles of 0.25 (mean depth 2/3) and 0.125 (mean depth 1/3).
  const Case cases[] = {
      {"all wet", o, x, y, 1, 1, 1, 2.0, 2.0, 2.0},
      {"depths 1 2 3", o, x, y, 1, 2, 3, 2.0, 4.0, 2.0},
      // Wet corner at the origin, both others 2 m higher: wet to half of each side.
      {"one wet corner", o, x, y, 1, -1, -1, 0.5, 0.125 / 3.0, 0.125},
      {"same corner last", x, y, o, -1, -1, 1, 0.5, 0.125 / 3.0, 0.125},
      // Wet corners at y = 0 (depth 1), dry corner 2 m higher at (0, 1): wet below y = 0.5.
      {"two wet corners", Node{0, 0, 0}, Node{1, 0, 0}, Node{0, 1, 2}, 1, 1, -1, 0.5, (2.0 * 0.25 + 0.125) / 3.0, 0.375},
      {"all dry", o, x, y, -1, -2, -3, 0.5, 0.0, -7.0},
  };
  for (const Case& c : cases) {
    // The same -7 is expected in the "all dry" case: without a wet corner the function returns
    // zero and leaves this argument as it was.
    double wetted = -7.0;
    const double volume = Element::computeTriangleWaterVolume(c.p0, c.d0, c.p1, c.d1, c.p2, c.d2, c.area, wetted);
    EXPECT_NEAR(volume, c.volume, tolerance) << c.name;
    EXPECT_NEAR(wetted, c.wettedArea, tolerance) << c.name;
  }
}

TEST(PlaneGeometry, QuadrilateralCentreAreasAndSlope) {
  Cell<Quadrilateral> square({{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 1}});
  EXPECT_NEAR(square.cell.getCenter().x, 0.5, tolerance);
  EXPECT_NEAR(square.cell.getCenter().y, 0.5, tolerance);
  // The centre splits the square into four triangles, one per side, whose areas add up to the
  // cell's.
  for (double part : square.cell.partAreas_) EXPECT_NEAR(part, 0.25, tolerance);
  EXPECT_NEAR(square.cell.getArea(), 1.0, tolerance);
  EXPECT_NEAR(square.cell.getCenter().z, 0.5, tolerance);
  EXPECT_NEAR(square.cell.getBedSlopeX(), 0.0, tolerance);
  EXPECT_NEAR(square.cell.getBedSlopeY(), 1.0, tolerance);
  EXPECT_FALSE(square.cell.isTriangle());

  // The area centroid of a trapezoid (0,0) (4,0) (2,2) (0,2): x = 14/9, y = 8/9.
  Cell<Quadrilateral> trapezoid({{0, 0, 0}, {4, 0, 0}, {2, 2, 0}, {0, 2, 0}});
  EXPECT_NEAR(trapezoid.cell.getCenter().x, 14.0 / 9.0, tolerance);
  EXPECT_NEAR(trapezoid.cell.getCenter().y, 8.0 / 9.0, tolerance);
  EXPECT_NEAR(trapezoid.cell.getArea(), 6.0, tolerance);

  // Corner 3 near the centre (7/3, 5/3), the others far: the far corners weigh more, so the
  // centre lies below the plain mean 1 of the elevations 0, 0, 0, 4.
  Cell<Quadrilateral> kite({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {1, 3, 4}});
  EXPECT_NEAR(kite.cell.getCenter().x, 7.0 / 3.0, tolerance);
  EXPECT_NEAR(kite.cell.getCenter().y, 5.0 / 3.0, tolerance);
  // The weights are the corners' distances from the centre over their sum: 2.867, 2.357, 2.867 and
  // 1.886 add up to 9.978, so corner 3 counts 0.189 and its 4 m give 0.756.
  EXPECT_NEAR(kite.cell.getCenter().z, 0.7559462831275079, 1e-12);
}

TEST(PlaneGeometry, BedElevationAtAPointUsesTheFirstThreeCorners) {
  Cell<Quadrilateral> warped({{0, 0, 0}, {1, 0, 1}, {1, 1, 3}, {0, 1, 9}});
  EXPECT_NEAR(warped.cell.bedElevationAt(0, 1), 2.0, tolerance);  // z = x + 2 y, not corner 3's 9
  Cell<Triangle> tri({{0, 0, 0}, {1, 0, 1}, {0, 1, 2}});
  EXPECT_NEAR(tri.cell.bedElevationAt(0.25, 0.25), 0.75, tolerance);
}

TEST(PlaneGeometry, WaterVolumeOfACell) {
  Cell<Triangle> tri({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}});
  tri.cell.startState().wse_ = 1.5;
  std::array<double, 4> none{};
  // The return value is the wetted area; the volume is kept in the cell and read through
  // getLastWaterVolume, here 2 m2 under 1.5 m = 3.
  EXPECT_NEAR(tri.cell.computeWaterVolume(none), 2.0, tolerance) << "the wetted area";
  EXPECT_NEAR(tri.cell.getLastWaterVolume(), 3.0, tolerance);
  // A surface below the flat bed at 0 must give zero area and volume, not a negative volume.
  tri.cell.startState().wse_ = -1.0;
  EXPECT_EQ(tri.cell.computeWaterVolume(none), 0.0);
  EXPECT_EQ(tri.cell.getWaterVolume(), 0.0);

  // A flat square under 0.5 m: each part triangle holds a quarter.
  Cell<Quadrilateral> square({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
  square.cell.consVar_.h_ = 0.5;
  square.cell.startState().wse_ = 1.5;
  // For a quadrilateral the argument receives the volumes of the part triangles, 0.25 * 0.5 =
  // 0.125 apiece.
  std::array<double, 4> parts{};
  EXPECT_NEAR(square.cell.computeWaterVolume(parts), 1.0, tolerance) << "the wetted area";
  for (double part : parts) EXPECT_NEAR(part, 0.125, tolerance);
  EXPECT_NEAR(square.cell.getLastWaterVolume(), 0.5, tolerance);
}

TEST(PlaneGeometry, PointInCell) {
  Cell<Quadrilateral> square({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
  EXPECT_TRUE(square.cell.containsPoint(0.2, 1.5));  // in the triangle of corners 0, 2, 3
  EXPECT_TRUE(square.cell.containsPoint(1.0, 0.03));  // near the x axis too
  EXPECT_FALSE(square.cell.containsPoint(2.5, 1.0));
  // Just outside the lower side: together with the point at 0.03 above, this pins the side to
  // within a few centimetres.
  EXPECT_FALSE(square.cell.containsPoint(1.0, -0.01));
}

TEST(PlaneGeometry, FlowAlignedSlopesAndEddyViscosity) {
  Cell<Triangle> tri({{0, 0, 0}, {1, 0, 1}, {0, 1, 2}});
  double along = -1, across = -1;
  // At so low a velocity there is no usable flow direction, and both slopes are set to zero
  // instead of keeping their start value -1.
  tri.cell.startState().uOld_ = 1e-4;
  tri.cell.getFlowAlignedSlopes(along, across);
  EXPECT_EQ(along, 0.0);
  EXPECT_EQ(across, 0.0);
  tri.cell.startState().uOld_ = 0.0;
  tri.cell.startState().vOld_ = 2.0;
  tri.cell.getFlowAlignedSlopes(along, across);
  EXPECT_NEAR(along, 2.0, tolerance);
  // The bed gradient is (1, 2) and the flow runs along +y. The cross direction is to the left of
  // the flow, here -x, which gives -1.
  EXPECT_NEAR(across, -1.0, tolerance);

  tri.cell.setFrictionCoefficient(20.0);
  tri.cell.startState().vOld_ = 3.0;  // speed 3
  tri.cell.startState().hOld_ = 2.0;
  EXPECT_NEAR(tri.cell.computeEddyViscosity(1.5), 120.0, tolerance);
  // The return value above is not the viscosity, which is stored in the cell: 1.5 * 0.4 / 120 * 3
  // * 2 = 0.03.
  EXPECT_NEAR(tri.cell.getEddyViscosity(), 1.5 * 0.4 / 120.0 * 3.0 * 2.0, tolerance);
}

TEST(PlaneGeometry, BedChangesAreRecordedAtAnyElevation) {
  // Levels below, at and above zero, so that a bed at elevation 0 is recorded like any other.
  for (double z : {-5.0, 0.0, 3.0}) {
    Cell<Triangle> tri({{0, 0, z}, {1, 0, z}, {0, 1, z}});
    EXPECT_EQ(tri.cell.getBedChangeMorphological(), 0.0) << z;
    EXPECT_EQ(tri.cell.initialBedElevation_, z);
    for (Node& node : tri.nodes) node.z -= 0.3;
    // The flag picks the account the change is booked to: true for morphological, false for other.
    // Lowering one of three corners by 0.3 then moves the centre by 0.1, and the first account
    // stays at -0.3.
    tri.cell.updateBedGeometry(true);
    tri.nodes[0].z -= 0.3;
    tri.cell.updateBedGeometry(false);
    EXPECT_NEAR(tri.cell.getBedChangeMorphological(), -0.3, tolerance) << z;
    EXPECT_NEAR(tri.cell.getBedChangeOther(), -0.1, tolerance) << z;
    // This follows the cell's centre level, z - 0.3 - 0.1, not its lowest corner, which is at z -
    // 0.6.
    EXPECT_NEAR(tri.cell.getLowestBedElevation(), z - 0.4, tolerance) << z;
  }
}

TEST(PlaneGeometry, AnEdgeMadeAloneKeepsItsCells) {
  Cell<Triangle> a({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 1);
  Cell<Triangle> b({{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 2);
  // No nodes are set here: storing and swapping the cells works without any geometry. The edge
  // refers to the cells by pointer, so they have to outlive it.
  KorvPlane::Edge edge;
  EXPECT_EQ(edge.leftCell(), nullptr);
  EXPECT_EQ(edge.rightCell(), nullptr);
  edge.setElements(&a.cell, &b.cell);
  EXPECT_FALSE(edge.isBoundaryEdge());
  edge.swapElements();
  EXPECT_EQ(edge.leftCell(), &b.cell);
  EXPECT_EQ(edge.rightCell(), &a.cell);
  EXPECT_EQ(&edge.getLeftElement(), &b.cell);
  edge.setElements(&a.cell, nullptr);
  EXPECT_TRUE(edge.isBoundaryEdge());
  EXPECT_EQ(edge.leftCell(), &a.cell);
  EXPECT_EQ(edge.rightCell(), nullptr);
}

TEST(PlaneGeometry, EdgeNormalBedLevelsAndWettedFraction) {
  Cell<Triangle> above({{0, 0, 2}, {1, 0, 4}, {0.5, 3, 0}});
  Node first{0, 0, 2}, second{1, 0, 4};
  KorvPlane::Edge edge;
  edge.setNodes(&first, &second);
  edge.setElements(&above.cell, nullptr);
  // The value an edge holds until computeGeometry has read its nodes.
  EXPECT_EQ(edge.getLowestBedLevel(), -100000.0);
  edge.computeGeometry();
  EXPECT_NEAR(edge.getLength(), 1.0, tolerance);
  EXPECT_NEAR(edge.getNormal().x, 0.0, tolerance);
  // The cell's centre is at (0.5, 1), so the normal, which points out of the left cell, is (0,
  // -1).
  EXPECT_NEAR(edge.getNormal().y, -1.0, tolerance);
  EXPECT_EQ(edge.getLowestBedLevel(), 2.0);
  EXPECT_EQ(edge.getMeanBedLevel(), 3.0);
  edge.setCenter(std::make_unique<Node>(0.5, 0.0, 0.0));
  // The centre is handed over with z = 0, and this call lifts it to the mean bed level of the two
  // nodes, (2 + 4) / 2 = 3.
  edge.updateBedLevels();
  EXPECT_EQ(edge.getMidpoint()->z, 3.0);

  // With its centre at y = -1/3 this cell lies on the other side of the same nodes, so the
  // recomputed normal must turn round.
  Cell<Triangle> below({{0, 0, 0}, {1, 0, 0}, {0.5, -1, 0}});
  edge.setElements(&below.cell, nullptr);
  edge.computeGeometry();
  EXPECT_NEAR(edge.getNormal().y, 1.0, tolerance);

  struct Case {
    // a and b are the depths at the first and second node, negative where dry. The mean square
    // depth is taken over the wetted part, not the whole edge: from 1 down to 0 it is 1/3,
    // although a quarter of the edge is wet.
    double a, b, z1, z2, fraction, meanSquareDepth;
  };
  // The wet fraction is the wet node's depth over the difference in bed level: 1 / 4 and 2 / 8. At
  // equal elevations that quotient does not exist, and the edge counts as fully wet.
  const Case cases[] = {
      {1, 1, 2, 2, 1.0, 1.0},
      {1, -3, 2, 6, 0.25, 1.0 / 3.0},  // the second node 4 m above the first
      {1, -1, 2, 2, 1.0, 1.0 / 3.0},   // both nodes at one elevation
      {-6, 2, 10, 2, 0.25, 4.0 / 3.0}, // only the second node wet, the first 8 m above it
  };
  for (const Case& c : cases) {
    // The edge holds pointers to these nodes, so changing z here is enough to set up the next
    // case.
    first.z = c.z1;
    second.z = c.z2;
    double msd = 0;
    EXPECT_NEAR(edge.getWettedFraction(c.a, c.b, msd), c.fraction, tolerance) << c.a << ", " << c.b;
    EXPECT_NEAR(msd, c.meanSquareDepth, tolerance) << c.a << ", " << c.b;
  }
}

}  // namespace
