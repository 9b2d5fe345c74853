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
  void computeWaterVolume(std::array<double, 4>& volumes) override;
  void computeBedSlope() override;
  void updateBedElevation(bool morphological) override;
};

class Quadrilateral : public Element {
public:
  using Element::Element;
  void computeGeometry() override;
  double bedElevationAt(double x, double y) const override;
  void computeWaterVolume(std::array<double, 4>& volumes) override;
  bool isTriangle() const override { return false; }
  void computeBedSlope() override;
  void updateBedElevation(bool morphological) override;

  std::array<double, 4> partSlopesX_{};
  std::array<double, 4> partSlopesY_{};
  std::array<double, 4> partAreas_{};
};

}  // namespace KorvPlane
