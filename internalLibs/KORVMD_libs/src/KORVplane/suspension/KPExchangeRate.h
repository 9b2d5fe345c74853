// The exchange of one suspended grain class between the bed and the water column of one plane
// cell: the pickup (erosion) rate E_k and the deposition rate D_k, both as volume per bed area
// and time [m/s]. One object per cell, made by the suspended-load calculus (KPSuspCalc.h) and
// owned by the cell's exchange term (KPSourceSk.h), which asks, per class, in this order:
//
//   computeTransportTypeFactor  the share in suspension of u* / w_k (1 without
//                               use_transport_type_factor), kept as the cell's factor of the class
//   computeMixtureValues        fraction_k and d90: the means over the corner nodes' active layers
//                               (with one grain class 1 and the class diameter)
//   computeEntrainmentConcentration  C_e of the near-bed law at the reference height
//                               max(f h, 3 d90) where tau = rho u*^2 exceeds tau_c (0 in still
//                               water); tau_c from the critical Shields value of the bed load
//                               (theta_critical_from_bedload) or the cell's own, which the
//                               critical-shear modifiers correct
//   computeRouseNumber          Z = w_k / (0.4 |u*|), 10000 w_k for u* = 0
//
// then erosionRate and depositionRate:
//
//   ERNormal ("concentrations")    E = w_k ttf_k fraction_k C_e, D = alpha w_k c with Lin's
//                                  alpha(Z), at least 0 (below Z = 0.0027 the logarithm would turn
//                                  the deposition into an erosion without limit)
//   ERCalibrate ("shear_stresses") E = M (tau / tau_c - 1)^n fraction_k ttf_k / rho_s above tau_c;
//                                  D = (1 - tau / tau_d) w_k c_d below
//                                  tau_d = (rho_s - rho) g h w_k c / (rho_s T_k U), c the cell's
//                                  new concentration and c_d it or the reference concentration
//                                  (shear_stress_deposition_conc "reference") times
//                                  ref_conc_factor; the modifiers are not applied here
//
// The pickup factor of the class is the exchange term's to apply (once). The laws are shared by
// every cell's object and belong to the calculus; u*, C_e and Z are scratch values of the one cell.
#pragma once

#include "KORVroot/SuspendedLoad.h"
#include "KORVroot/TransportCapacity.h"
#include "KORVroot/TransportTypeFactor.h"

#include <cstddef>
#include <vector>

namespace KorvPlane {

class Element;
class SedParameters;

// The shared laws of the exchange; the calculus owns them.
struct ExchangeLaws {
  const Korvella::SettlingVelocity* settling = nullptr;
  const Korvella::AdaptationCoefficient* adaptation = nullptr;
  const Korvella::NearBedConcentration* nearBed = nullptr;
  const Korvella::TransportTypeFactor* transportType = nullptr;
};

class ExchangeRate {
public:
  // referenceHeightFactor: factor_depth_reference_height; thetaCriticalFromBedload: take
  // tau_c from the bed load's critical Shields values.
  ExchangeRate(const SedParameters& parameters, const ExchangeLaws& laws, double referenceHeightFactor,
               bool thetaCriticalFromBedload);
  virtual ~ExchangeRate() = default;

  virtual double erosionRate(std::size_t k, double transportTypeFactor, double fraction) const = 0;
  virtual double depositionRate(std::size_t k, double concentration) const = 0;

  double computeTransportTypeFactor(Element& cell, std::size_t k) const;
  void computeMixtureValues(std::size_t k, double& fraction, double& d90, const Element& cell) const;
  void computeEntrainmentConcentration(double d90, double d, Element& cell, std::size_t k);
  void computeRouseNumber(std::size_t k);

  void setShearVelocity(double shearVelocity) { shearVelocity_ = shearVelocity; }
  void addModifier(Korvella::ThetaCriticalModificationInterface& modifier) { modifiers_.push_back(&modifier); }
  double getSettlingVelocity(std::size_t k) const;
  double getEntrainmentConcentration() const { return Cek_; }
  double getRouseNumber() const { return rouseNumber_; }

protected:
  // The reference concentration of the near-bed law for the stresses tau and tau_c of class k.
  double nearBedConcentration(double tau, double tauCritical, std::size_t k, double d90, double depth) const;

  const SedParameters& sedParameters_;
  ExchangeLaws laws_;
  double referenceHeightFactor_;
  double shearVelocity_ = 0.0;
  double Cek_ = 0.0;
  double rouseNumber_ = 0.0;
  std::vector<Korvella::ThetaCriticalModificationInterface*> modifiers_;  // the calculus'
  bool thetaCriticalFromBedload_;
};

class ERNormal : public ExchangeRate {
public:
  using ExchangeRate::ExchangeRate;
  double erosionRate(std::size_t k, double transportTypeFactor, double fraction) const override;
  double depositionRate(std::size_t k, double concentration) const override;
};

class ERCalibrate : public ExchangeRate {
public:
  // useReferenceConcentration: shear_stress_deposition_conc "reference"; cell: the object's.
  ERCalibrate(double tk, double factorM, double factorN, const SedParameters& parameters, const ExchangeLaws& laws,
              double referenceHeightFactor, bool thetaCriticalFromBedload, const Element& cell,
              bool useReferenceConcentration, double refConcFactor);

  double erosionRate(std::size_t k, double transportTypeFactor, double fraction) const override;
  // The concentration argument is not used: tau_d follows the cell's new concentration.
  double depositionRate(std::size_t k, double concentration) const override;

private:
  // tau = rho (U / c)^2 and the cell's own tau_c of class k.
  double bedShearStress() const;
  double ownCriticalShearStress(std::size_t k) const;

  double tk_;
  double factorM_;
  double factorN_;
  const Element& cell_;
  bool useReferenceConcentration_;
  double refConcFactor_;
};

}  // namespace KorvPlane
