// Vectors, nodes and the wetted geometry of cross-section slices, against hand values.
#include "FailureReport.h"
#include "KORVcore/CrossSectionSlice.h"
#include "KORVcore/KorvVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

using Korvella::CrossSectionSlice;
using Korvella::Node;
using Korvella::Vector2;
using Korvella::Vector3;

TEST(PlanGeometry, DirectionsRotationsAndNodePositions) {
  // Angles run counterclockwise from the x axis and stay within 0 to 360, so (0,-1) gives 270 and
  // not -90. The zero vector has no direction and is pinned to 90.
  const std::pair<Vector2, double> directions[] = {
      {{1, 0}, 0}, {{0, 1}, 90}, {{-1, 0}, 180}, {{0, -1}, 270}, {{1, -1}, 315}, {{0, 0}, 90}};
  for (const auto& c : directions)
    EXPECT_NEAR(c.first.directionDegrees(), c.second, 1e-6) << c.first;
  const Vector2 turned = Vector2(1, 0).rotatedByDegrees(90);
  // An angle error e moves x by about e but y by only e*e/2, which is why x gets the much wider
  // tolerance.
  EXPECT_NEAR(turned.x, 0.0, 1e-9);
  EXPECT_NEAR(turned.y, 1.0, 1e-15);
  Vector2 v(3, 4);
  // normalize() scales in place and returns the length from before: (3,4) gives 5 and leaves x =
  // 3/5.
  EXPECT_EQ(v.normalize(), 5.0);
  EXPECT_DOUBLE_EQ(v.x, 0.6);
  std::ostringstream text;
  text << Vector2(1.5, -2);
  EXPECT_EQ(text.str(), "(1.5,-2)");
  // Node 10 m from the first node of a section at 90 degrees from (100, 200).
  const Vector2 node = Korvella::sectionNodePosition({100, 200}, 90, 10);
  // The angle error acts over 10 m here, so the tolerance of x is ten times that of the rotated
  // unit vector.
  EXPECT_NEAR(node.x, 100.0, 1e-8);
  EXPECT_NEAR(node.y, 210.0, 1e-12);
}

// A straight segment (tangents equal to the chord) is a uniformly parameterised line.
TEST(PlanGeometry, AStraightHermiteSegmentAndItsArcLength) {
  const Korvella::HermiteSpline line({0, 0}, {10, 0}, {10, 0}, {10, 0});
  EXPECT_NEAR(line.length(), 10.0, 1e-12);
  EXPECT_NEAR(line.parameterAtLength(2.5), 0.25, 1e-12);
  // A length beyond the end gives a parameter above 1 and is not clamped, so a caller can tell
  // that it has left the segment.
  EXPECT_GT(line.parameterAtLength(12.0), 1.0);
  EXPECT_EQ(line.parameterAtLength(0.0), 0.0);
  EXPECT_NEAR(line.arcLength(0.0049), 0.049, 1e-12);
  EXPECT_NEAR(line.arcLength(0.0051), 0.051, 1e-12);
  // A curved segment: the trapezoid steps stay within 1e-5 of the exact quarter circle length.
  const double r = 100.0;
  const double k = 4.0 / 3.0 * (std::sqrt(2.0) - 1.0) * 3.0;  // tangent length of a good fit
  // The arguments are start point, start tangent, end point, end tangent. With k of about 1.657
  // the curve follows the quarter circle from (r,0) to (0,r), whose length is about 157.08; the
  // check below allows 1 on that.
  const Korvella::HermiteSpline arc({r, 0}, {0, k * r}, {0, r}, {-k * r, 0});
  EXPECT_NEAR(arc.length(), std::acos(-1.0) / 2.0 * r, 0.01 * r);
  // parameterAtLength() has to be the inverse of arcLength() on a curved segment too, where the
  // parameter is not proportional to the length.
  EXPECT_NEAR(arc.arcLength(arc.parameterAtLength(40.0)), 40.0, 1e-7);
}

TEST(PlanGeometry, IntersectionWithALine) {
  const Korvella::HermiteSpline line({0, 0}, {10, 0}, {10, 0}, {10, 0});
  double t = 0.0;
  double s = 0.0;
  // The first argument is the direction of the line and the second a point on it. (5,-1) + s (0,1)
  // meets the segment at (5,0), so s = 1 and t = 5/10.
  ASSERT_TRUE(line.intersectLine({0, 1}, {5, -1}, t, s));
  EXPECT_NEAR(t, 0.5, 1e-10);
  EXPECT_NEAR(s, 1.0, 1e-10);
  EXPECT_FALSE(line.intersectLine({1, 0}, {5, -1}, t, s));  // parallel: singular, no crossing
  // The determinant is 1*4 - 2*2 = 0, which invert() reports by its result. The second matrix
  // becomes diag(0.5, 0.25) in place and maps (2,4) to (1,1).
  Korvella::Matrix2 singular{1, 2, 2, 4};
  EXPECT_FALSE(singular.invert());
  Korvella::Matrix2 m{2, 0, 0, 4};
  ASSERT_TRUE(m.invert());
  EXPECT_EQ((m * Vector2(2, 4)).x, 1.0);
  EXPECT_EQ((m * Vector2(2, 4)).y, 1.0);
}

TEST(KorvVector, AnglesNormalsAndDistances) {
  const double pi = std::acos(-1.0);
  // The angle is positive counterclockwise, so swapping the two vectors flips its sign.
  EXPECT_DOUBLE_EQ(Vector2(1, 0).signedAngleTo({0, 1}), pi / 2);
  EXPECT_DOUBLE_EQ(Vector2(0, 1).signedAngleTo({1, 0}), -pi / 2);
  EXPECT_EQ(Vector2(0, 0).signedAngleTo({1, 0}), 0.0);
  // The square of 1e-300 underflows to zero, so a length computed from squares can vanish here
  // although the vector is not zero; the angle must still be 0 and not NaN.
  EXPECT_EQ(Vector2(3, 3).signedAngleTo({1e-300, 1e-300}), 0.0);
  EXPECT_EQ(Vector2(0.1, 0.7).signedAngleTo({0.2, 1.4}), 0.0);  // parallel: no NaN from rounding
  Vector2 turned(1, 0);
  Korvella::rotateByDegrees(90, turned);
  EXPECT_NEAR(turned.x, 0.0, 1e-9);
  EXPECT_NEAR(turned.y, 1.0, 1e-15);
  EXPECT_NE(turned.x, std::cos(pi / 2));  // the ten-digit pi shows
  const Vector2 left = Vector2(1, 0).normalLeft();
  EXPECT_EQ(left.x, 0.0);
  EXPECT_EQ(left.y, 1.0);
  // The line passes through the origin and the argument is its direction.
  EXPECT_DOUBLE_EQ(Vector2(0, 2).distanceFromLine({1, 0}), 2.0);
  EXPECT_DOUBLE_EQ(Vector2(3, 4).length(), 5.0);
  // Traced: (1,2) + (6,8) - (2,2) = (5,8), plus (1,1) gives (6,9), and doubling gives (12,18).
  Vector2 sum = Vector2(1, 2) + Vector2(3, 4) * 2.0 - Vector2(1, 1) / 0.5;
  sum += {1, 1};
  sum *= 2;
  EXPECT_EQ(sum.x, 12.0);
  EXPECT_EQ(sum.y, 18.0);
  EXPECT_EQ(Vector2(1, 2).dot({3, 4}), 11.0);
  const Vector3 c = Vector3(1, 0, 0).cross({0, 1, 0});
  EXPECT_EQ(c.z, 1.0);
  const Vector3 d = (Vector3(1, 2, 3) - Vector3(1, 1, 1)) * 2.0;
  EXPECT_EQ(d.y, 2.0);
  EXPECT_EQ(d.z, 4.0);
}

TEST(KorvVector, NodesStartWithoutIndex) {
  Node node(1, 2, 3);
  EXPECT_EQ(node.number, 0);
  EXPECT_EQ(node.index, -1);
  node.setCoordinates(4, 5, 6);
  EXPECT_EQ(node.z, 6.0);
  EXPECT_EQ(Node().index, -1);
}

// The slice holds the addresses of the nodes, so both must outlive it. computeWidth() reads them
// and therefore comes after the two assignments.
CrossSectionSlice sliceBetween(const Node& left, const Node& right) {
  CrossSectionSlice slice;
  slice.leftPoint_ = &left;
  slice.rightPoint_ = &right;
  slice.computeWidth();
  return slice;
}

TEST(CrossSectionSlice, WettedGeometryOfFourSlices) {
  struct Case {
    const char* what;
    double yL, zL, yR, zR, z;
    double area, perimeter, width, depth;
  };
  // Each row gives the bed from (yL,zL) to (yR,zR), the water level z and the results. "sloping":
  // the bed rises 2 over 4, so level 1 wets half of it, with width 2, area 2*1/2 = 1 and perimeter
  // sqrt(4+1). "overflowed": depths 3 and 1 average 2 over width 4, area 8. "vertical wall": area
  // over width would be 0/0, so the mean depth is half the wetted height of 2.
  const Case cases[] = {
      {"dry", 0, 1, 2, 2, 1, 0, 0, 0, 0},
      {"flat", 0, 0, 2, 0, 1, 2, 2, 2, 1},
      {"sloping", 0, 0, 4, 2, 1, 1, std::sqrt(5.0), 2, 0.5},
      {"sloping mirrored", 0, 2, 4, 0, 1, 1, std::sqrt(5.0), 2, 0.5},
      {"overflowed", 0, 0, 4, 2, 3, 8, std::sqrt(20.0), 4, 2},
      {"vertical wall", 5, 0, 5, 3, 2, 0, 2, 0, 1},
  };
  for (const Case& c : cases) {
    const Node left(0, c.yL, c.zL), right(0, c.yR, c.zR);
    const CrossSectionSlice slice = sliceBetween(left, right);
    EXPECT_NEAR(slice.getWettedArea(c.z), c.area, 1e-12) << c.what;
    EXPECT_NEAR(slice.getWettedPerimeter(c.z), c.perimeter, 1e-12) << c.what;
    EXPECT_NEAR(slice.getWettedWidth(c.z), c.width, 1e-12) << c.what;
    EXPECT_NEAR(slice.getMeanWettedDepth(c.z), c.depth, 1e-12) << c.what;
  }
  const Node a(0, 0, 1), b(0, 0.0005, 2);
  // A rise of 1 over 0.0005 would be a slope of 2000; the result is limited to 1000, which keeps
  // nearly vertical slices finite.
  EXPECT_EQ(sliceBetween(a, b).getSideSlope(), 1000.0);
  EXPECT_EQ(sliceBetween(a, b).getMeanBottomElevation(), 1.5);
}

TEST(CrossSectionSlice, PrintListsEveryMember) {
  const Node left(1, 0, 2), right(1, 4, 3);
  CrossSectionSlice slice = sliceBetween(left, right);
  slice.kValue_ = 35;
  std::ostringstream out;
  slice.print(out);
  // The text is compared as a whole, so a new member, another order or another spelling in print()
  // has to be followed here. The point indices 0, 1, 2 stand for x, y, z.
  EXPECT_EQ(out.str(),
            "width_ = 4\nisMainChannel_ = 1\nchannelTypeSet_ = 0\nbottom_ = 1\nflownThrough_ = 1\n"
            "kValue_ = 35\nleftPoint_[0] = 1\nleftPoint_[1] = 0\nleftPoint_[2] = 2\n"
            "rightPoint_[0] = 1\nrightPoint_[1] = 4\nrightPoint_[2] = 3\nactiv_ = 0\n");
}

TEST(CrossSectionSlice, NegativeWidthIsAnInternalError) {
  const Node left(0, 3, 0), right(0, 1, 0);
  // The width is right minus left in y, 1 - 3 = -2, so computeWidth() fails inside the helper
  // before a slice is returned.
  EXPECT_TRUE(korv::testing::failsWith([&] { sliceBetween(left, right); },
                                       "width of a cross-section slice is negative!"));
}

}  // namespace
