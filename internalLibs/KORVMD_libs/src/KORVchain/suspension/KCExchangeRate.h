// The exchange rate of a grain class between the bed and the suspended load of one element
// (volume per bed area and time; positive: erosion, negative: deposition). ERNormal compares
// the near-bed concentration with the equilibrium concentration ("concentrations"),
// ERCalibrate the bed shear stress with critical stresses of erosion and deposition
// ("shear_stresses"). The suspended-load calculus builds one per element and wraps it in the
// element's exchange source, which reads the element through exchangeStateOf.
//
// Common quantities: D* = ((rho_s / rho - 1) g / nu^2)^0.3333 d (the exponent as the models
// were calibrated), reference height a = max(a_f h_m, 3 d90), tau_c = theta_c g d (rho_s - rho),
// the shear-stress erosion and deposition laws of ERCalibrate: KORVroot's (SuspendedLoad.h), which
// the plane's exchange rates use as well.
// Failed internal conditions are fatal in the engine's format.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace Korvella {
class AdaptationCoefficient;
class ChainElementInterface;
class ThetaCriticalModificationInterface;
class NearBedConcentration;
class SedParameters;
class SettlingVelocity;
class TransportTypeFactor;
}  // namespace Korvella

namespace KorvChain {

// What an exchange rate reads of one element for one class.
struct ExchangeState {
  double area = 0.0;          // A
  double areaNew = 0.0;       // A of the last hydraulic update
  double areaOld = 0.0;       // the area the stored concentration refers to
  double discharge = 0.0;     // Q
  double dischargeNew = 0.0;  // Q of the last hydraulic update
  double concentration = 0.0;  // C_k as stored
  double upstreamDischarge = 0.0;  // across the element's two edges
  double downstreamDischarge = 0.0;
  double waterLevel = 0.0;
  double groundLevel = 0.0;
  double meanDepth = 0.0;
  double bedPerimeter = 0.0;  // wetted perimeter of the bed slices
  double bedFormFactor = 1.0;
  double thetaCritical = 0.0;  // of the class
  double bedFraction = 0.0;    // width-weighted fraction of the class over the active soils
  double d90 = 0.0;            // width-weighted d90 of the active soils [m]
  // c = u / u* of the cross section's resistance law at a hydraulic radius.
  std::function<double(double)> frictionFactor;
  std::string sectionName;
  int elementIndex = 0;
};

// The per-element formula objects an exchange rate uses; they outlive it.
struct ExchangeModels {
  const Korvella::SettlingVelocity* settling = nullptr;
  const Korvella::AdaptationCoefficient* adaptation = nullptr;
  const Korvella::NearBedConcentration* nearBed = nullptr;
  const Korvella::TransportTypeFactor* transportType = nullptr;
  bool applyTransportType = false;
};

class Element;

// The exchange state of class k of the element: its hydraulics, its stored concentration, the
// wetted perimeter of its bed slices, and the width-weighted fraction and d90 of the control
// volumes of its active soils (0 without any); theta_c of the class from the caller.
ExchangeState exchangeStateOf(const Element& element, std::size_t k, double thetaCritical);

class ExchangeRate {
public:
  // referenceHeightFactor a_f, nearBedFactor f_nb.
  ExchangeRate(ExchangeModels models, double referenceHeightFactor, double nearBedFactor)
      : models_(models), referenceHeightFactor_(referenceHeightFactor),
        nearBedFactor_(nearBedFactor) {}
  virtual ~ExchangeRate() = default;
  // Sk of class k (diameter d); transportFactor receives phi when the factor was applied.
  virtual double computeExchange(std::size_t k, double diameter, const ExchangeState& state,
                                 double dt, const Korvella::SedParameters& sedParameters,
                                 double minWaterDepth, double& transportFactor) const = 0;
  // The face variant: the rate with the concentration at a face of the element (taken as it
  // stands, not area-corrected) and theta_c corrected by the modifiers for the bed slope. The
  // river chain's calculi balance whole elements and use computeExchange.
  double computeFaceExchange(std::size_t k, double diameter, ExchangeState state,
                             double faceConcentration, Korvella::ChainElementInterface& element,
                             double bedSlope, double dt,
                             const Korvella::SedParameters& sedParameters, double minWaterDepth,
                             double& transportFactor) const;
  // A modifier of theta_c for the face variant; not owned.
  void addModifier(Korvella::ThetaCriticalModificationInterface* modifier) {
    modifiers_.push_back(modifier);
  }

protected:
  // The rate is 0 for a dry or freshly dried element and one that water leaves or enters on
  // both sides.
  static bool exchanges(const ExchangeState& state);
  double dimensionlessDiameter(double diameter, const Korvella::SedParameters& p) const;
  double referenceHeight(const ExchangeState& state) const;
  double nearBedConcentration(double tau, std::size_t k, double diameter,
                              const ExchangeState& state, double concentration,
                              const Korvella::SedParameters& p) const;
  double criticalShearStress(double diameter, const ExchangeState& state,
                             const Korvella::SedParameters& p) const;
  double pickupFactor(std::size_t k, const Korvella::SedParameters& p) const;
  // The parts of a failure message written one after the other.
  template <class... Parts>
  static std::string text(const Parts&... parts) {
    std::ostringstream out;
    (out << ... << parts);
    return out.str();
  }

  ExchangeModels models_;
  double referenceHeightFactor_;
  double nearBedFactor_;
  std::vector<Korvella::ThetaCriticalModificationInterface*> modifiers_;
};

class ERNormal : public ExchangeRate {
public:
  using ExchangeRate::ExchangeRate;
  double computeExchange(std::size_t k, double diameter, const ExchangeState& state, double dt,
                         const Korvella::SedParameters& sedParameters, double minWaterDepth,
                         double& transportFactor) const override;
};

class ERCalibrate : public ExchangeRate {
public:
  // tk, factor_m, factor_n.
  ERCalibrate(ExchangeModels models, double tk, double factorM, double factorN,
              double referenceHeightFactor, double nearBedFactor)
      : ExchangeRate(models, referenceHeightFactor, nearBedFactor),
        tk_(tk), factorM_(factorM), factorN_(factorN) {}
  double computeExchange(std::size_t k, double diameter, const ExchangeState& state, double dt,
                         const Korvella::SedParameters& sedParameters, double minWaterDepth,
                         double& transportFactor) const override;

private:
  double tk_;
  double factorM_;
  double factorN_;
};

}  // namespace KorvChain
