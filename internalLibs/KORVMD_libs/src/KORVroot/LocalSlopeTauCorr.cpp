#include "KORVroot/LocalSlopeTauCorr.h"

#include "KORVcore/Assertions.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"

#include <cmath>

namespace Korvella {

namespace {

const double pi = 3.141592654;

double radians(double degrees) { return pi * degrees / 180.0; }

// k for a bed falling (slope < 0) or rising along the flow; 1 on a flat bed; a negative k
// (a bed steeper than the angle of repose) is a warning and gives 0.
double longitudinalFactor(double slope, double slopeAngle, double reposeRad, double sinRepose) {
  KORVMD_ASSERT(slope == slope,
                "horizontal slope correction failed. slope = " + KORVtools::toString(slope));
  double k;
  const char* warning;
  if (slope < -1e-15) {
    k = std::sin(reposeRad - std::fabs(slopeAngle)) / sinRepose;
    warning = "LocalSlope correction failed. k_horizontal = ";
  } else if (slope > 1e-15) {
    k = std::sin(slopeAngle + reposeRad) / sinRepose;
    warning = "LocalSlope correctinon failed. k_horizontal = ";
  } else {
    return 1.0;
  }
  if (k >= 0.0) return k;
  getMessageReporter().report(2, warning + KORVtools::toString(k) + ", slope_angle = " +
                                     KORVtools::toString(slopeAngle) + ", angleReposeRad_ = " +
                                     KORVtools::toString(reposeRad));
  return 0.0;
}

double lateralFactor(double slope, double tanRepose) {
  KORVMD_ASSERT(slope == slope,
                "lateral slope correction failed. slope = " + KORVtools::toString(slope));
  if (std::fabs(tanRepose) <= 1e-15) return 1.0;
  const double discriminant = 1.0 - slope * slope / (tanRepose * tanRepose);
  if (discriminant < 0.0) return 1.0;
  const double cos_delta = 1.0 / std::sqrt(1.0 + slope * slope);
  KORVMD_ASSERT(cos_delta == cos_delta,
                "lateral slope correction failed. cos_delta = " + KORVtools::toString(cos_delta));
  const double k = cos_delta * std::sqrt(discriminant);
  KORVMD_ASSERT(k >= 0.0,
                "LateralSlope correction failed. k_lateral = " + KORVtools::toString(k));
  return k;
}

double chenFactor(double slope_longitudinal, double slope_lateral, double tanRepose) {
  KORVMD_ASSERT(slope_longitudinal == slope_longitudinal,
                "slope correction failed. slope_longitudinal = " +
                    KORVtools::toString(slope_longitudinal));
  KORVMD_ASSERT(slope_lateral == slope_lateral,
                "slope correction failed. slope_lateral = " + KORVtools::toString(slope_lateral));
  const double tanAlpha = std::tan(slope_longitudinal);
  const double tanBeta = std::tan(slope_lateral);
  const double a = 1.0 / (1.0 + tanAlpha * tanAlpha + tanBeta * tanBeta);
  const double s = std::cos(pi * 0.5 - slope_longitudinal);
  return (s + std::sqrt(s * s - (1.0 - a) + tanRepose * tanRepose * a)) / tanRepose;
}

}  // namespace

double limitSlopeToRepose(const double& slope, const double& repose_slope) {
  KORVMD_ASSERT(repose_slope >= 0.0, "");
  if (slope > repose_slope) return repose_slope;
  if (std::fabs(slope) > repose_slope) return -repose_slope;
  return slope;
}

LocalSlopeTauCorr::LocalSlopeTauCorr(double angleOfReposeDeg)
    : angleReposeRad_(radians(angleOfReposeDeg)),
      tanAngleRepose_(std::tan(angleReposeRad_)),
      sinAngleRepose_(std::sin(angleReposeRad_)) {}

double LocalSlopeTauCorr::getLongitudinalFactor(const double& slope,
                                                const double& slopeAngle) const {
  return longitudinalFactor(slope, slopeAngle, angleReposeRad_, sinAngleRepose_);
}

double LocalSlopeTauCorr::getLongitudinalFactor(const double& slope, const double& slopeAngle,
                                                const double& angleOfReposeDeg) const {
  const double reposeRad = radians(angleOfReposeDeg);
  return longitudinalFactor(slope, slopeAngle, reposeRad, std::sin(reposeRad));
}

double LocalSlopeTauCorr::getLateralFactor(const double& lateralSlope, const double&) const {
  return lateralFactor(lateralSlope, tanAngleRepose_);
}

double LocalSlopeTauCorr::getLateralFactor(const double& lateralSlope, const double&,
                                           const double& angleOfReposeDeg) const {
  return lateralFactor(lateralSlope, std::tan(radians(angleOfReposeDeg)));
}

LocalSlopeTauCorrChen::LocalSlopeTauCorrChen(double angleOfReposeDeg)
    : tanAngleRepose_(std::tan(radians(angleOfReposeDeg))) {}

double LocalSlopeTauCorrChen::getFactor(const double& longitudinalAngle,
                                        const double& lateralAngle) const {
  return chenFactor(longitudinalAngle, lateralAngle, tanAngleRepose_);
}

double LocalSlopeTauCorrChen::getFactor(const double& longitudinalAngle,
                                        const double& lateralAngle,
                                        const double& angleOfReposeDeg) const {
  return chenFactor(longitudinalAngle, lateralAngle, std::tan(radians(angleOfReposeDeg)));
}

}  // namespace Korvella
