// Local-slope corrections of the critical Shields parameter: the factor by which a flat-bed
// critical value is multiplied on a sloping bed. LocalSlopeTauCorr gives separate factors
// along the flow (longitudinal) and across it (lateral) in the van Rijn manner;
// LocalSlopeTauCorrChen one combined factor (the formulas of physics/Shields.h; a lateral slope
// at least as steep as the angle of repose gives 0). The critical-shear modifiers of the 1D and 2D
// models create one object per sub-domain when the local-slope correction is on. Angles in
// radians unless a name says degrees; the angle of repose is given in degrees.
#pragma once

namespace Korvella {

// Clamps a slope to [-reposeSlope, reposeSlope]; a negative reposeSlope is fatal.
double limitSlopeToRepose(const double& slope, const double& reposeSlope);

class LocalSlopeTauCorr {
public:
  explicit LocalSlopeTauCorr(double angleOfReposeDeg);
  virtual ~LocalSlopeTauCorr() = default;

  // slope: the bed slope along the flow (negative downhill); slopeAngle: its angle beta.
  double getLongitudinalFactor(const double& slope, const double& slopeAngle) const;
  double getLongitudinalFactor(const double& slope, const double& slopeAngle,
                               const double& angleOfReposeDeg) const;
  // lateralSlope: tan of the lateral slope angle; slopeAngle plays no part.
  double getLateralFactor(const double& lateralSlope, const double& slopeAngle) const;
  double getLateralFactor(const double& lateralSlope, const double& slopeAngle,
                          const double& angleOfReposeDeg) const;

private:
  double angleReposeRad_;
  double tanAngleRepose_;
};

class LocalSlopeTauCorrChen {
public:
  explicit LocalSlopeTauCorrChen(double angleOfReposeDeg);
  virtual ~LocalSlopeTauCorrChen() = default;

  double getFactor(const double& longitudinalAngle, const double& lateralAngle) const;
  double getFactor(const double& longitudinalAngle, const double& lateralAngle,
                   const double& angleOfReposeDeg) const;

private:
  double tanAngleRepose_;
};

}  // namespace Korvella
