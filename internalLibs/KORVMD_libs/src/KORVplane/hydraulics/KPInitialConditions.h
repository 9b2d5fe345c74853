// The state a new plane run starts from (HYDRAULICS > INITIAL), applied once after the grid,
// sources and boundaries exist and before the first step.
//
//   InitialDry    every cell dry and at rest, its water surface at its centre bed elevation.
//   InitialIndex  per material index (the first entry of an index wins): a depth, or a water
//                 level minus the centre bed elevation (a depth below h_min becomes 0), and
//                 the velocities; a cell with a corner above the water is not fully wet. A
//                 cell whose index is missing is an error naming it. With saturations at a
//                 lower and an upper elevation, every cell's subsurface gets the saturation
//                 interpolated at its centre bed elevation and the pore pressure of the
//                 retention curve.
#pragma once

#include <vector>

namespace KORVparse {
class IRic2d;
}

namespace KorvPlane {

class Element;
class Grid;
class SedParameters;

class InitialConditions {
public:
  InitialConditions(Grid& grid, double hMin) : grid_(&grid), hMin_(hMin) {}
  virtual ~InitialConditions() = default;
  virtual void apply() = 0;

protected:
  // Depth and velocities of the cell as the start of the first step.
  static void setState(Element& cell, double h, double u, double v);

  Grid* grid_;  // not owned
  double hMin_;
};

class InitialDry : public InitialConditions {
public:
  using InitialConditions::InitialConditions;
  void apply() override;
};

class InitialIndex : public InitialConditions {
public:
  // sedParameters (may be absent) give the retention curve of the saturations.
  InitialIndex(Grid& grid, double hMin, const KORVparse::IRic2d& initial, const SedParameters* sedParameters);
  void apply() override;

private:
  void applySaturation();

  std::vector<int> indices_;
  std::vector<double> levels_;
  std::vector<double> u_;
  std::vector<double> v_;
  std::vector<double> depths_;
  double zLower_ = 0.0;
  double zUpper_ = 0.0;
  double saturationLower_ = 0.0;
  double saturationUpper_ = 0.0;
  bool depthsGiven_;
  bool saturationsGiven_;
  const SedParameters* sedParameters_;  // not owned
};

}  // namespace KorvPlane
