/*
 * Gives triangles and quadrilaterals their area, centre, bed slope, centre bed elevation and water
 * volume. A quadrilateral is treated as four triangles that meet at its centre. Its
 * computeGeometry must run first, because the part areas it stores weight the slope and enter the
 * volumes. The slope also uses the centre's elevation, so updateBedElevation belongs before
 * computeBedSlope.
 */
#include "KORVplane/grid/KPCells.h"

#include "KorvException.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

namespace KorvPlane {

using Korvella::Node;

namespace {

Node centroid(const Node& a, const Node& b, const Node& c) {
  return {(a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0, 0.0};
}

[[noreturn]] void failArea(int number, const char* advice) {
  korv::fail("Negative value for area of element # " + std::to_string(number) + " !\n" + advice);
}

// A volume from depths that are numbers is never negative.
void checkWaterVolume(const Element& cell, double volume) {
  // A volume that is not a number fails this test as well and ends in the error.
  if (volume >= 0.0) return;
  std::ostringstream text;
  text << "The water volume of the element # " << cell.getExternIdx() << " is " << volume << ": its water surface is "
       << cell.startState().wse_ << " m and its depth " << cell.consVar_.h_ << " m.";
  korv::fail(text.str());
}

}  // namespace

void Triangle::computeGeometry() {
  // The corners are put in order before the area is formed, so the test below is left to catch
  // cells without a positive area, such as three corners on one line.
  turnCounterClockwise();
  const Node& p0 = getNode(0);
  const Node& p1 = getNode(1);
  const Node& p2 = getNode(2);
  const double area = computeTriangleArea(p0, p1, p2);
  if (!(area > 0.0)) failArea(getExternIdx(), "Check the elment node definition sequence.");
  finishGeometry(Node((p0.x + p1.x + p2.x) / 3.0, (p0.y + p1.y + p2.y) / 3.0, 0.0), area);
}

double Triangle::bedElevationAt(double x, double y) const { return planeElevationAt(x, y); }

// A triangle has no parts, so the array of part volumes is left as it was passed; the wetted area
// is the result.
double Triangle::computeWaterVolume(std::array<double, 4>&) {
  double wettedArea = 0.0;
  const double volume = waterVolume(getNode(0), getNode(1), getNode(2), startState().wse_, getArea(), wettedArea);
  storeWaterVolume(volume);
  checkWaterVolume(*this, volume);
  return wettedArea;
}

void Triangle::computeBedSlope() {
  double sx = 0.0, sy = 0.0;
  computePlaneSlope(getNode(0), getNode(1), getNode(2), sx, sy);
  setBedSlope(sx, sy);
}

void Triangle::updateBedElevation(bool morphological) {
  storeCenterElevation((getNode(0).z + getNode(1).z + getNode(2).z) / 3.0, morphological);
}

void Quadrilateral::computeGeometry() {
  turnCounterClockwise();
  const Node& p0 = getNode(0);
  const Node& p1 = getNode(1);
  const Node& p2 = getNode(2);
  const Node& p3 = getNode(3);
  // The area centroid: the crossing of the line through the centroids of the triangles
  // (3, 0, 1) and (1, 2, 3) with the line through those of (0, 1, 2) and (0, 2, 3).
  const Node ga = centroid(p3, p0, p1);
  const Node gb = centroid(p1, p2, p3);
  const Node gc = centroid(p0, p1, p2);
  const Node gd = centroid(p0, p2, p3);
  const double t = gd.x - gc.x;
  const double f = gd.y - gc.y;
  const double b = gb.x - ga.x;
  const double m = gb.y - ga.y;
  const double denominator = t * m - b * f;
  // The mean of the corners is the fallback for when the two lines do not cross in one point and
  // the denominator is 0.
  Node centre((p0.x + p1.x + p2.x + p3.x) / 4.0, (p0.y + p1.y + p2.y + p3.y) / 4.0, 0.0);
  if (denominator != 0.0) {
    // How far along the line from ga to gb the crossing lies. For the square (0,0), (3,0), (3,3),
    // (0,3) the centroids are ga (1,1), gb (2,2), gc (2,1) and gd (1,2); the denominator is -2, s
    // = 0.5 and the centre (1.5, 1.5).
    const double s = ((gc.y - ga.y) * t + (ga.x - gc.x) * f) / denominator;
    centre.setCoordinates(ga.x + s * b, ga.y + s * m, 0.0);
  }
  double area = 0.0;
  for (std::size_t i = 0; i < 4; ++i) {
    partAreas_[i] = computeTriangleArea(getNode(i), getNode((i + 1) % 4), centre);
    // Every part must be positive, not just the sum: a centre outside the cell would give a part
    // of the wrong sign.
    if (!(partAreas_[i] > 0.0)) failArea(getExternIdx(), "Check the element node definition sequence!");
    area += partAreas_[i];
  }
  finishGeometry(centre, area);
}

double Quadrilateral::bedElevationAt(double x, double y) const { return planeElevationAt(x, y); }

double Quadrilateral::computeWaterVolume(std::array<double, 4>& volumes) {
  const double wse = startState().wse_;
  const Node& centre = getCenter();
  double wettedArea = 0.0;
  double volume = 0.0;
  for (std::size_t i = 0; i < 4; ++i) {
    const Node& a = getNode(i);
    const Node& b = getNode((i + 1) % 4);
    double wetted = 0.0;
    // Corner depths may be negative here, where the corner lies above the water. They come from
    // the start-of-step surface, but the centre's depth comes from consVar_.h_.
    volumes[i] = computeTriangleWaterVolume(a, wse - a.z, b, wse - b.z, centre, consVar_.h_, partAreas_[i], wetted);
    checkWaterVolume(*this, volumes[i]);
    wettedArea += wetted;
    volume += volumes[i];
  }
  storeWaterVolume(volume);
  return wettedArea;
}

void Quadrilateral::computeBedSlope() {
  KORV_ASSERT(getArea() != 0, "KORVplane/grid/KPCells", "ERROR in calSlp: division by zero!!!");
  double sx = 0.0;
  double sy = 0.0;
  for (std::size_t i = 0; i < 4; ++i) {
    // Each part's plane runs through two corners and the centre; its slope is kept for the part
    // and added weighted by area. Areas 2, 2, 3, 3 with slopes 0.1, 0.1, 0.2, 0.2 give 1.6 / 10 =
    // 0.16.
    computePlaneSlope(getNode(i), getNode((i + 1) % 4), getCenter(), partSlopesX_[i], partSlopesY_[i]);
    sx += partAreas_[i] * partSlopesX_[i];
    sy += partAreas_[i] * partSlopesY_[i];
  }
  setBedSlope(sx * getInverseArea(), sy * getInverseArea());
}

void Quadrilateral::updateBedElevation(bool morphological) {
  const Node& centre = getCenter();
  double weighted = 0.0;
  double weights = 0.0;
  for (const Node* corner : corners()) {
    // The weight is the distance itself, so a farther corner counts more. Distances 1, 1, 3, 3
    // with elevations 0, 0, 2, 2 give 12 / 8 = 1.5, where the plain mean is 1.
    const double d = std::hypot(corner->x - centre.x, corner->y - centre.y);
    weighted += d * corner->z;
    weights += d;
  }
  KORV_ASSERT(weights != 0.0, "KORVplane/grid/KPCells",
              "ERROR in updateCenterElevation: division by zero!!!");
  storeCenterElevation(weighted / weights, morphological);
}

}  // namespace KorvPlane
