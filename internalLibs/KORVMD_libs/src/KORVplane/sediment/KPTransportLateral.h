// TransportLateral: the deviation of the bed load from the flow direction in one hydraulic cell,
// as the tangent of its angle.
//
//   TransportLatIkeda      on a bed that slopes across the flow: tan(delta) = factor
//                          (theta_c / theta)^exponent |s|, with s the bed slope across the flow;
//                          the nodal bed-load computation turns the cell's vectors downslope by
//                          delta (or adds the transverse part, with scale_lateral_transport "no")
//   TransportLatCurvature  in a bend: tan(delta) = alpha h / R (physics/BedloadDirection.h), the
//                          vectors turned counter-clockwise for a bend to the left (R > 0); alpha
//                          is curvature_transport_factor, or with the type "dynamic" the secondary
//                          flow's factor of the cell's Chezy factor and dynamic_prefactor
//
// Made per DIRECTION block for the cells of its material indices ("lateral_bed_slope", and
// "curvature_effect_static" or "_dynamic"); a cell keeps the last of each mechanism.
#pragma once

#include "KORVplane/sediment/KPRadiusCurvature.h"

#include <memory>

namespace KorvPlane {

class TransportLateral {
public:
  virtual ~TransportLateral() = default;
  // h [m], theta and thetaCritical of the grain class, lateralSlope the magnitude of the bed
  // slope across the flow.
  virtual double computeTanAngle(double h, double theta, double thetaCritical, double lateralSlope) const = 0;
};

class TransportLatIkeda : public TransportLateral {
public:
  TransportLatIkeda(double factor, double exponent) : factor_(factor), exponent_(exponent) {}
  // theta 0 or a negative ratio is a failed internal condition.
  double computeTanAngle(double h, double theta, double thetaCritical, double lateralSlope) const override;

private:
  double factor_;
  double exponent_;
};

class TransportLatCurvature : public TransportLateral {
public:
  // dynamic: curvature_transport_factor_type "dynamic"; the radius object is taken over.
  TransportLatCurvature(double factor, std::unique_ptr<RadiusCurvature> radius, bool dynamic, double prefactor)
      : factor_(factor), radius_(std::move(radius)), dynamic_(dynamic), prefactor_(prefactor) {}
  // theta, thetaCritical and lateralSlope are not used.
  double computeTanAngle(double h, double theta, double thetaCritical, double lateralSlope) const override;

  RadiusCurvature& getRadiusCurvature() const { return *radius_; }

private:
  double factor_;
  std::unique_ptr<RadiusCurvature> radius_;
  bool dynamic_;
  double prefactor_;
};

}  // namespace KorvPlane
