// The critical-Shields modifiers of the plane bed load: every transport formula of the region
// passes the critical value of a grain class through them in list order before it compares it
// with the Shields value of the flow (Korvella::TransportCapacity).
//
// LocalSlopeThetaCritical corrects the value for the bed slope along and across the cell's
// flow, after van Rijn (a longitudinal times a lateral factor) or after Chen (one factor); the
// slopes are limited to the angle of repose first. Over a subsurface region, with an
// APPARENT_COHESION block of a positive deposition_threshold, partly saturated ground that has
// not been buried by more than that threshold stands steeper: the angle of repose phi0 rises
// towards local_slope_angle_repose_cohesion by the retention curve's normalised suction T(S)
// times factor_tau_suc2. It keeps the last factor of every cell.
// VegetationThetaCritical raises the value where established plants hold the bed.
//
// Both are shared by the formulas of all cells and called by all threads at once; each call
// writes only the calling cell's entry.
#pragma once

#include "KORVroot/LocalSlopeTauCorr.h"
#include "KORVroot/TransportCapacity.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace KORVparse {
class IRapparentCohesion;
}

namespace KorvPlane {

class CellSediment;
class Element;
class SedParameters;

class LocalSlopeThetaCritical : public Korvella::ThetaCriticalModificationInterface {
public:
  // correction: "local_slope_vanrijn" or "local_slope_chen" (exactly); anything else corrects
  // nothing. cellCount: the cells of the hydraulic grid; cohesion: the MORPHOLOGY block's
  // APPARENT_COHESION or none. With subsurface (the cells lie over a subsurface region) a
  // raised angle below phi0, or a factor_tau_suc2 outside [0, 1], stops the set-up.
  LocalSlopeThetaCritical(const SedParameters& parameters, std::size_t cellCount, const std::string& correction,
                          const KORVparse::IRapparentCohesion* cohesion = nullptr, bool subsurface = false);

  void update(Korvella::PlaneElementInterface& element) override;
  void modifyThetaCritical(Korvella::PlaneElementInterface& element, std::size_t classIndex,
                           double& thetaCritical, double& theta) override;
  // The same factor on the critical shear stress (the suspended load's exchange).
  void modifyTauCritical(Korvella::PlaneElementInterface& element, double& tauCritical, double& tau) override;

  // The factor for the cell's current slopes: 1 without a correction, on a flat bed and in a
  // cell at rest.
  double computeFactor(const CellSediment& cell) const;
  // The cell's angle of repose [degrees]: phi0, or raised by apparent cohesion.
  double computeAngleOfRepose(const Element& cell) const;
  // The last factor of the cell; -1000 before the first.
  double getStoredFactor(std::size_t cellIndex) const { return k_Vector_.at(cellIndex); }

private:
  double storeFactor(const CellSediment& cell);

  const SedParameters& parameters_;
  std::unique_ptr<Korvella::LocalSlopeTauCorr> vanRijn_;
  std::unique_ptr<Korvella::LocalSlopeTauCorrChen> chen_;
  std::vector<double> k_Vector_;
  double reposeAngleCohesion_ = 0.0;   // [degrees]
  double depositionThreshold_ = -1.0;  // [m]; not positive: no apparent cohesion
  double suctionFactor_ = 0.0;
  mutable std::atomic<bool> oversaturationReported_{false};
};

class VegetationThetaCritical : public Korvella::ThetaCriticalModificationInterface {
public:
  void update(Korvella::PlaneElementInterface&) override {}
  // Scales the value to biomass / capacity x (theta_veg - theta_grain) + theta_grain over
  // theta_grain while living plants stand on a bed not buried since growth stopped.
  void modifyThetaCritical(Korvella::PlaneElementInterface& element, std::size_t classIndex,
                           double& thetaCritical, double& theta) override;
};

}  // namespace KorvPlane
