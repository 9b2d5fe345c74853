// The source terms of a plane cell, in this order: bed slope (Bed), bed friction (Friction),
// internal friction (IntFrict) and, where an external source covers the cell, its discharge. The
// first three are one object per region (the scheme's), the external ones are kept in the
// cell's source list. Each is evaluated for one cell at a time by the scheme's work-shared cell
// loop, with the start-of-step state, and keeps nothing of the cell.
//
//   Bed       g V / A times the bed slope, V the water volume under the start-of-step surface
//             (a quadrilateral sums its four part triangles with their own slopes), so that a
//             partly wet cell gets a smaller force than g h S and still water stays at rest.
//   Friction  the coefficient k [1/s] of the semi-implicit friction: speed / (c_f^2 h), or
//             with side walls (WallFriction) the bed and wall Chezy factors weighted by the bed
//             area and the wetted wall area over the hydraulic radius.
//   IntFrict  the Green-Gauss divergence of the edges' turbulent stresses.
#pragma once

#include "KORVplane/grid/KPCellState.h"

#include <array>
#include <memory>

namespace Korvella {
class NoFriction;
class ResistanceCalc;
}  // namespace Korvella

namespace KorvPlane {

class Element;

class Source {
public:
  virtual ~Source() = default;
  // Writes the kind's values to outX and outY and returns a depth rate [m/s] (external
  // sources) or 0.
  virtual double computeSource(Element& element, double hMin, double dt, double& outX, double& outY) = 0;
};

class Bed final : public Source {
public:
  double computeSource(Element& element, double hMin, double dt, double& outX, double& outY) override;
  // The force of the water volume just computed, at gravity g: of a triangle from its volume,
  // inverse area and slope, of a quadrilateral from its part volumes. Inline, as the update asks
  // it for every wet cell.
  static void computeForce(const Element& element, bool triangle, const std::array<double, 4>& volumes, double volume,
                           double inverseArea, double slopeX, double slopeY, double g, double& outX, double& outY) {
    if (!triangle) return computeQuadrilateralForce(element, volumes, inverseArea, g, outX, outY);
    const double factor = g * volume * inverseArea;
    outX = factor * slopeX;
    outY = factor * slopeY;
  }

private:
  static void computeQuadrilateralForce(const Element& element, const std::array<double, 4>& volumes,
                                        double inverseArea, double g, double& outX, double& outY);
};

class WallFriction {
public:
  virtual ~WallFriction() = default;
  // The walls' own roughness (a value of 0 too); without one they take the bed's.
  void setWallRoughness(double roughness);
  // The friction coefficient [1/s] of the cell including its wetted closed walls.
  double computeFriction(const Element& element, double bedRoughness) const;

private:
  double wallRoughness_ = 0.0;
  bool wallsAsBed_ = true;
};

class Friction final : public Source {
public:
  explicit Friction(std::unique_ptr<WallFriction> wallFriction = nullptr);
  ~Friction() override;
  // outX = k [1/s]; for a cell with a balance record outY = its bed part (speed / (c_f^2 h),
  // all of k without wall friction), else outY is left alone.
  double computeSource(Element& element, double hMin, double dt, double& outX, double& outY) override;
  // The same from the cell's start-of-step state and c_f; the cell object is read only for wall
  // friction. Inline, as the update asks it for every wet cell.
  void computeCoefficient(const Element& element, const StartState& state, double cf, bool recorded, double& k,
                          double& bedPart) const {
    const double bed = state.speed() / (cf * cf * state.hOld_);
    k = wallFriction_ != nullptr ? computeWallCoefficient(element) : bed;
    if (recorded) bedPart = wallFriction_ != nullptr ? bed : k;
  }

private:
  double computeWallCoefficient(const Element& element) const;

  std::unique_ptr<WallFriction> wallFriction_;
};

class IntFrict final : public Source {
public:
  double computeSource(Element& element, double hMin, double dt, double& outX, double& outY) override;
};

// The law of a cell: the region's law, or no friction where the law reads the value as
// frictionless (a Strickler value above its limit, a value of 0 or below for the others).
const Korvella::ResistanceCalc& frictionLawFor(const Korvella::ResistanceCalc& law, const Korvella::NoFriction& none,
                                               double value);

}  // namespace KorvPlane
