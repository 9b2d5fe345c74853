// Triangle and Quadrilateral: the two cell shapes of the plane grid, made by the mesh reader
// from E3 and E4 cards. They hold the geometry that depends on the number of corners: centre,
// area, centre bed elevation, bed slope, water volume with partial wetting and the gradients
// of suspended concentrations.
//
// A quadrilateral's centre is its area centroid; its centre bed elevation weighs the corners by
// their distance from the centre; its slope, water volume and bed source are those of its four
// part triangles (corner i, corner i+1, centre).
#pragma once

#include "KORVplane/grid/KPElement.h"

#include <array>

namespace KorvPlane {

class Triangle : public Element {
public:
  using Element::Element;
  void computeGeometry() override;
  double bedElevationAt(double x, double y) const override;
  double computeWaterVolume(std::array<double, 4>& volumes) override;
  // The water volume under the level wse of a triangle with these corners and area; writes the
  // wetted area except when no corner is wet.
  static double waterVolume(const Korvella::Node& p0, const Korvella::Node& p1, const Korvella::Node& p2, double wse,
                            double area, double& wettedArea) {
    return computeTriangleWaterVolume(p0, wse - p0.z, p1, wse - p1.z, p2, wse - p2.z, area, wettedArea);
  }
  void computeBedSlope() override;
  void updateBedElevation(bool morphological) override;
};

class Quadrilateral : public Element {
public:
  using Element::Element;
  void computeGeometry() override;
  double bedElevationAt(double x, double y) const override;
  double computeWaterVolume(std::array<double, 4>& volumes) override;
  bool isTriangle() const override { return false; }
  void computeBedSlope() override;
  void updateBedElevation(bool morphological) override;

  std::array<double, 4> partSlopesX_{};
  std::array<double, 4> partSlopesY_{};
  std::array<double, 4> partAreas_{};
};

}  // namespace KorvPlane
