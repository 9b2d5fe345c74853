// TransportLateral: the deviation of the bed load from the flow direction in one hydraulic cell,
// as the tangent of its angle. TransportLatIkeda, on a bed that slopes across the flow:
// tan(delta) = factor (theta_c / theta)^exponent |s|, with s the bed slope across the flow;
// the nodal bed-load computation turns the cell's vectors downslope by delta (or adds the
// transverse part, with scale_lateral_transport "no"). Made per DIRECTION block of type
// "lateral_bed_slope" for the cells of its material indices; a cell keeps the last one.
#pragma once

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

}  // namespace KorvPlane
