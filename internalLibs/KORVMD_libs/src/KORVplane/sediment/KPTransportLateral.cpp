/*
 * Computes the tangent of the angle between bed load and flow, either from the bed slope across
 * the flow or from the radius of a bend.
 */
#include "KORVplane/sediment/KPTransportLateral.h"

#include "KORVcore/KorvTools.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/sediment/KPCellSediment.h"
#include "physics/BedloadDirection.h"
#include "KorvException.h"

#include <cmath>

namespace KorvPlane {

double TransportLatIkeda::computeTanAngle(double, double theta, double thetaCritical, double lateralSlope) const {
  KORV_ASSERT(theta != 0.0, "KORVplane/KPTransportLatIkeda",
              "failure in TransportLatIkeda. Division by zero. Theta =" + KORVtools::toString(theta));
  const double ratio = thetaCritical / theta;
  KORV_ASSERT(ratio >= 0.0, "KORVplane/KPTransportLatIkeda",
              "failure in TransportLatIkeda. Square root of a negative number!");
  // With factor 1.5, exponent 0.5 and a critical value a quarter of theta, the slope is multiplied
  // by 1.5 x 0.5 = 0.75.
  return factor_ * std::pow(ratio, exponent_) * lateralSlope;
}

double TransportLatCurvature::computeTanAngle(double h, double, double, double) const {
  // The cell's Chezy factor of the bed-load step that asks.
  const double alpha =
      dynamic_ ? physics::secondaryFlowFactor(prefactor_, radius_->getElement().getSediment()->chezyFactor_)
               : factor_;
  // The radius enters as its inverse, so its sign is kept.
  return physics::bendDeviation(h, alpha, 1.0 / radius_->getRadius());
}

}  // namespace KorvPlane
