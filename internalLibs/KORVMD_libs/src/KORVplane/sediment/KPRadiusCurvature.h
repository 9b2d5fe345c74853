// The bend radius at a hydraulic cell, which the curvature deviation of its bed load reads
// (TransportLatCurvature, KPTransportLateral.h): positive for a bend to the left of the flow,
// negative to the right, 1e15 for a straight course.
//
//   RadiusCurvature            DIRECTION "curvature_effect_static": the radius_static given
//   RadiusCurvatureDynamicWSE  "curvature_effect_dynamic" by "water_surface_elevation": from the
//                              rise across the flow of the plane through the averaged levels of
//                              the three neighbours, R = h / t_z |v|^2 / 9.81
//   RadiusCurvatureDynamicVEL  ... by "velocity_vectors": from the turning of the averaged
//                              velocity towards the three neighbours' over their distances
//                              along the flow, weighted by closeness along and across it
//
// SedimentCurvatureEffect(WSE, VEL), one per dynamic kind and bed-load calculus, recomputes the
// radii of its kind when fmod(t, update_timestep_radius) <= dt: first every cell's averaged
// value (its own three times and that of each fully wet neighbour, over 3 plus their number),
// then the radius of every cell whose neighbourhood is complete and of its kind, then that of
// the cells at the edge of the curvature area (at the rim of the mesh, or beside a cell without
// a curvature deviation) from the computed neighbours' harmonic mean. A radius below
// min_abs_radius in magnitude counts as straight ("significance_value") or as min_abs_radius
// ("min_value"); a static radius keeps its value. Until the first update a dynamic radius is
// initial_radius. Triangles only: a quadrilateral's own radius is straight.
//
// The passes run on one thread before a bed-load step; the radii are read by every thread in
// the nodal bed-load loop after it.
#pragma once

#include "KORVcore/KorvVector.h"

#include <memory>

namespace KorvPlane {

class Element;
class Grid;

// The radius of a straight course.
constexpr double straightRadius = 1e15;

class RadiusCurvature {
public:
  enum class Kind { fixed = 1, waterSurface = 2, velocity = 3 };

  // significance: "significance_value" (a small radius is straight), else "min_value".
  RadiusCurvature(Element& element, double radius, double minAbsRadius, bool significance = true,
                  Kind kind = Kind::fixed);
  virtual ~RadiusCurvature() = default;

  // Recomputes the radius from the averaged values (the static kind keeps its own).
  virtual void update() {}

  Element& getElement() const { return element_; }
  Kind getKind() const { return kind_; }
  double getRadius() const { return radius_; }
  void setRadius(double radius) { radius_ = radius; }
  // |R| below R_min: +-1e15 with the significance flag, +-R_min without, with the sign of R.
  static double limited(double radius, double minAbsRadius, bool significance);

  double averagedLevel_ = 0.0;          // written by the water-surface passes
  Korvella::Vector2 averagedVelocity_;  // written by the velocity passes
  bool interior_ = false;               // no neighbour without a curvature deviation
  bool border_ = false;                 // of the last radius pass

protected:
  Element& element_;
  double radius_;
  double minAbsRadius_;
  bool significance_;
  Kind kind_;
};

class RadiusCurvatureDynamicWSE : public RadiusCurvature {
public:
  RadiusCurvatureDynamicWSE(Element& element, double initialRadius, double minAbsRadius, bool significance)
      : RadiusCurvature(element, initialRadius, minAbsRadius, significance, Kind::waterSurface) {}
  void update() override;
};

class RadiusCurvatureDynamicVEL : public RadiusCurvature {
public:
  RadiusCurvatureDynamicVEL(Element& element, double initialRadius, double minAbsRadius, bool significance)
      : RadiusCurvature(element, initialRadius, minAbsRadius, significance, Kind::velocity) {}
  void update() override;
};

// The radius object of a cell's curvature deviation; none without one.
RadiusCurvature* radiusOf(const Element& cell);

class SedimentCurvatureEffect {
public:
  SedimentCurvatureEffect(Grid& grid, RadiusCurvature::Kind kind, double minAbsRadius, bool significance,
                          double interval);

  // Both passes when fmod(t, interval) <= dt (t the time of the bed-load step, dt its length).
  void updateIfDue(double t, double dt);
  // Every cell of the kind: its averaged value and whether its neighbourhood is complete.
  void average();
  void updateRadii();

private:
  Grid& grid_;
  RadiusCurvature::Kind kind_;
  double minAbsRadius_;
  bool significance_;
  double interval_;
};

class SedimentCurvatureEffectWSE : public SedimentCurvatureEffect {
public:
  SedimentCurvatureEffectWSE(Grid& grid, double minAbsRadius, bool significance, double interval)
      : SedimentCurvatureEffect(grid, RadiusCurvature::Kind::waterSurface, minAbsRadius, significance, interval) {}
};

class SedimentCurvatureEffectVEL : public SedimentCurvatureEffect {
public:
  SedimentCurvatureEffectVEL(Grid& grid, double minAbsRadius, bool significance, double interval)
      : SedimentCurvatureEffect(grid, RadiusCurvature::Kind::velocity, minAbsRadius, significance, interval) {}
};

}  // namespace KorvPlane
