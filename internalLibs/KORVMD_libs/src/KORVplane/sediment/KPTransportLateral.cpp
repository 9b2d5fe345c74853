#include "KORVplane/sediment/KPTransportLateral.h"

#include "KORVcore/KorvTools.h"
#include "KorvException.h"

#include <cmath>

namespace KorvPlane {

double TransportLatIkeda::computeTanAngle(double, double theta, double thetaCritical, double lateralSlope) const {
  KORV_ASSERT(theta != 0.0, "KORVplane/KPTransportLatIkeda",
              "failure in TransportLatIkeda. Division by zero. Theta =" + KORVtools::toString(theta));
  const double ratio = thetaCritical / theta;
  KORV_ASSERT(ratio >= 0.0, "KORVplane/KPTransportLatIkeda",
              "failure in TransportLatIkeda. Square root of a negative number!");
  return factor_ * std::pow(ratio, exponent_) * lateralSlope;
}

}  // namespace KorvPlane
