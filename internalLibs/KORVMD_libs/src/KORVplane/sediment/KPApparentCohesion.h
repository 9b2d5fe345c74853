// Apparent cohesion: negative pore pressure in partly saturated ground under a cell holds
// steeper slopes and resists erosion (APPARENT_COHESION, with a subsurface state under the cells:
// saturation S and pore pressure p).
//
//   ApparentCohesionAngles         the gravitational transport's dry failure slope moves from the
//                                  wetted (repose) slope towards the given dry one by the
//                                  retention curve's normalised suction stress T(S) (none for
//                                  S <= 0 or S >= 1); the deposited one is reduced by
//                                  angle_deposition_delta
//   ApparentCohesionThetaCritical  raises the critical Shields value by the suction's
//                                  tan(phi) |p| f S / (0.68 (2.5 ln(h) + 8.5)^2) per (s - 1) rho g d
//                                  (or, with inverse_apparent, the acting one by the part of the
//                                  largest suction the present S does not supply), and the
//                                  critical shear stress by the suction stress with |p|
//
// A cell without a subsurface value (S below -10) and one that rose by more than
// deposition_threshold since its lowest level keep their values. Both read only their fields and
// the cell and run for many cells at once; the Shields modifier's constants are set before.
#pragma once

#include "KORVplane/sediment/KPTransportGravity.h"
#include "KORVroot/TransportCapacity.h"

#include <mutex>
#include <vector>

namespace KORVparse {
class IRGravitationalTransport;
class IRapparentCohesion;
}  // namespace KORVparse

namespace KorvPlane {

class SedParameters;

class ApparentCohesionAngles : public TransportGravityAnglesModificationInterface {
public:
  ApparentCohesionAngles(const SedParameters& parameters, const KORVparse::IRapparentCohesion& cohesion,
                         const KORVparse::IRGravitationalTransport& gravity);
  void modifyFailureSlopes(const Element& cell, double& wetted, double& dry, double& deposited,
                           double repose) const override;

private:
  const SedParameters& sedParams_;
  std::vector<double> reducedDeposited_;
  std::vector<int> materialIndices_;
};

class ApparentCohesionThetaCritical : public Korvella::ThetaCriticalModificationInterface {
public:
  // Without the block the set-up stops (the cells lie over a subsurface region); the block's
  // values out of range are failed internal conditions, and so is a retention curve missing when
  // the first cell needs it.
  ApparentCohesionThetaCritical(const SedParameters& parameters, const KORVparse::IRapparentCohesion* cohesion);

  void update(Korvella::PlaneElementInterface&) override { prepare(); }
  void modifyThetaCritical(Korvella::PlaneElementInterface& element, std::size_t classIndex, double& thetaCritical,
                           double& theta) override;
  void modifyTauCritical(Korvella::PlaneElementInterface& element, double& tauCritical, double& tau) override;
  // The suction's Shields value of class i for pore pressure p and saturation S.
  double computeThetaSuction(double porePressure, double saturation, std::size_t classIndex) const;

private:
  // The largest suction from the retention curve, once, whichever thread comes first.
  void prepare();
  // The cell's (S, p) when cohesion acts on it: a subsurface value, S <= 1 and a deposit not
  // above the threshold (strictly below it for the stresses).
  bool acts(const Element& cell, bool strict, double& saturation, double& porePressure) const;

  const SedParameters& sedParams_;
  double heightAboveBed_;
  double depositionThreshold_;
  double factorTauSuc_;
  bool inverse_;
  double shieldsFactor_;
  double profileFactor_;
  double tauSuctionMax_ = 0.0;
  std::once_flag prepared_;
};

}  // namespace KorvPlane
