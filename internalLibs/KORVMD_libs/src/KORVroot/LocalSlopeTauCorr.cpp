/*
 * Prepares the angle of repose for the slope formulas of physics/Shields.h and guards their input
 * and result. The public methods of both classes pass through the file-local helpers, so the
 * stored angle and an angle given per call get the same checks. The longitudinal formula takes the
 * angle of repose in radians, while the lateral and the Chen formulas take its tangent.
 */
#include "KORVroot/LocalSlopeTauCorr.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KorvException.h"
#include "physics/Shields.h"

#include <cmath>

namespace Korvella {

namespace {

const double pi = 3.141592654;

double radians(double degrees) { return pi * degrees / 180.0; }

// k for a bed falling (slope < 0) or rising along the flow; 1 on a flat bed; a negative k
// (a bed steeper than the angle of repose) is a warning and gives 0.
double longitudinalFactor(double slope, double slopeAngle, double reposeRad) {
  // A value differs from itself only when it is NaN, so this stops a NaN slope before it reaches
  // the formula.
  KORV_ASSERT(slope == slope, "KORVroot/LocalSlopeTauCorr",
              "horizontal slope correction failed. slope = " + KORVtools::toString(slope));
  const double k = physics::vanRijnLongitudinalFactor(slope, slopeAngle, reposeRad);
  // A NaN factor fails this test too, so it is reported and replaced by 0 like a negative one.
  if (k >= 0.0) return k;
  const char* warning = slope < 0.0 ? "LocalSlope correction failed. k_horizontal = "
                                    : "LocalSlope correctinon failed. k_horizontal = ";
  getMessageReporter().report(2, warning + KORVtools::toString(k) + ", slope_angle = " +
                                     KORVtools::toString(slopeAngle) + ", angleReposeRad_ = " +
                                     KORVtools::toString(reposeRad));
  return 0.0;
}

double lateralFactor(double slope, double tanRepose) {
  KORV_ASSERT(slope == slope, "KORVroot/LocalSlopeTauCorr",
              "lateral slope correction failed. slope = " + KORVtools::toString(slope));
  return physics::vanRijnLateralFactor(slope, tanRepose);
}

double chenFactor(double slope_longitudinal, double slope_lateral, double tanRepose) {
  KORV_ASSERT(
      slope_longitudinal == slope_longitudinal, "KORVroot/LocalSlopeTauCorr",
      "slope correction failed. slope_longitudinal = " + KORVtools::toString(slope_longitudinal));
  KORV_ASSERT(slope_lateral == slope_lateral, "KORVroot/LocalSlopeTauCorr",
              "slope correction failed. slope_lateral = " + KORVtools::toString(slope_lateral));
  return physics::chenSlopeFactor(slope_longitudinal, slope_lateral, tanRepose);
}

}  // namespace

// With a limit of 0.6, a slope of 0.8 becomes 0.6 and -0.8 becomes -0.6. The second test is
// reached only by slopes not above the limit, so a larger magnitude there means a negative slope.
// A NaN slope fails both tests and is returned unchanged.
double limitSlopeToRepose(const double& slope, const double& repose_slope) {
  KORV_ASSERT(repose_slope >= 0.0, "KORVroot/LocalSlopeTauCorr", "");
  if (slope > repose_slope) return repose_slope;
  if (std::fabs(slope) > repose_slope) return -repose_slope;
  return slope;
}

// The tangent is computed from angleReposeRad_, which must therefore stay declared before
// tanAngleRepose_: members are initialised in the order of declaration.
LocalSlopeTauCorr::LocalSlopeTauCorr(double angleOfReposeDeg)
    : angleReposeRad_(radians(angleOfReposeDeg)), tanAngleRepose_(std::tan(angleReposeRad_)) {}

double LocalSlopeTauCorr::getLongitudinalFactor(const double& slope,
                                                const double& slopeAngle) const {
  return longitudinalFactor(slope, slopeAngle, angleReposeRad_);
}

// The angle given here replaces the stored one for this call only; the object does not change.
double LocalSlopeTauCorr::getLongitudinalFactor(const double& slope, const double& slopeAngle,
                                                const double& angleOfReposeDeg) const {
  return longitudinalFactor(slope, slopeAngle, radians(angleOfReposeDeg));
}

double LocalSlopeTauCorr::getLateralFactor(const double& lateralSlope, const double&) const {
  return lateralFactor(lateralSlope, tanAngleRepose_);
}

// The tangent is computed anew on each call, since the angle may differ between calls; the
// overload without an angle uses the stored tangent.
double LocalSlopeTauCorr::getLateralFactor(const double& lateralSlope, const double&,
                                           const double& angleOfReposeDeg) const {
  return lateralFactor(lateralSlope, std::tan(radians(angleOfReposeDeg)));
}

// Only the tangent is kept, as the combined factor needs no angle of repose in radians.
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
