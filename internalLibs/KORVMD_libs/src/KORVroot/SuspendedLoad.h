// The three exchangeable formulas of the suspended-load exchange between bed and water
// column: the settling velocity of a grain class, the equilibrium concentration near the bed
// and the adaptation coefficient. The 1D and 2D suspended-load set-ups create one object of
// each family from the keywords of their PARAMETER block (the create functions below) and own
// them for the run. Diameters in m, stresses in N/m2, densities in kg/m3, concentrations as
// volume fractions; gravity, viscosity and water density from the settings.
//
// Below them what the exchange rates of the river chain and of the plane compute alike: the
// reference height, the critical shear stress of a critical Shields value, the erosion of the
// excess shear stress and the deposition below the deposition stress (physics/Suspension.h).
#pragma once

#include "physics/Suspension.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Korvella {

class SedParameters;

class SettlingVelocity {
public:
  virtual ~SettlingVelocity() = default;
  // The settling velocity [m/s] of a grain of diameter d of the class.
  virtual double getSettlingVelocity(double d, double sMinusOne, std::size_t classIndex,
                                     const SedParameters& sedParameters) const = 0;
  // The velocity of every grain class of the sediment parameters, in class order.
  const std::vector<double>& getClassVelocities() const { return classVelocities_; }

protected:
  // Fills the class velocities; called by every constructor.
  void computeClassVelocities(const SedParameters& sedParameters);

private:
  std::vector<double> classVelocities_;
};

// "vanrijn": Stokes below 0.1 mm, Zanke up to 1 mm, 1.1 sqrt((s - 1) g d) above.
class SVVanRijn : public SettlingVelocity {
public:
  explicit SVVanRijn(const SedParameters& sedParameters);
  double getSettlingVelocity(double d, double sMinusOne, std::size_t classIndex,
                             const SedParameters& sedParameters) const override;
};

// "wuwang": Wu and Wang with the Corey shape factor S (N = 5.65 e^-2.5S, as Wu and Wang give it).
class SVWuWang : public SettlingVelocity {
public:
  SVWuWang(const SedParameters& sedParameters, double shapeFactor);
  double getSettlingVelocity(double d, double sMinusOne, std::size_t classIndex,
                             const SedParameters& sedParameters) const override;

private:
  physics::WuWangShape<double> shape_;
};

// "zhang".
class SVZhang : public SettlingVelocity {
public:
  explicit SVZhang(const SedParameters& sedParameters);
  double getSettlingVelocity(double d, double sMinusOne, std::size_t classIndex,
                             const SedParameters& sedParameters) const override;
};

// "user_defined_settling_velocities": the user's value of the class [mm/s] / 1000.
class SVUser : public SettlingVelocity {
public:
  explicit SVUser(const SedParameters& sedParameters);
  double getSettlingVelocity(double d, double sMinusOne, std::size_t classIndex,
                             const SedParameters& sedParameters) const override;
};

struct NearBedState {
  double tau = 0.0;            // bed shear stress
  double tauCrit = 0.0;        // critical shear stress
  double dStar = 0.0;          // dimensionless diameter
  double d = 0.0;              // grain diameter
  double refHeight = 0.0;      // reference height above the bed
  double rhoS = 0.0;           // sediment density
  double rhoW = 0.0;           // water density
  double stressFactor = 1.0;   // part of tau that acts on the grains
  double concentration = 0.0;  // current concentration
  double constantFactor = 0.0; // factor_for_near_bed_concentration
};

class NearBedConcentration {
public:
  virtual ~NearBedConcentration() = default;
  virtual double getNearBedConcentration(const NearBedState& state) const = 0;
};

class NBCVanRijn : public NearBedConcentration {
public:
  double getNearBedConcentration(const NearBedState& state) const override;
};

// Of the Shields excess theta' - theta_c, theta_c = tauCrit / ((rho_s - rho) g d): the callers
// hand over the critical shear stress, as to van Rijn's law.
class NBCZyserman : public NearBedConcentration {
public:
  double getNearBedConcentration(const NearBedState& state) const override;
};

class NBCConstantFactor : public NearBedConcentration {
public:
  double getNearBedConcentration(const NearBedState& state) const override;
};

class AdaptationCoefficient {
public:
  virtual ~AdaptationCoefficient() = default;
  virtual double getAdaptationCoefficient(double rouseNumber) const = 0;
};

// 0.55 ln(Rouse number) + 3.25; a Rouse number not above 0 is fatal.
class ACLin : public AdaptationCoefficient {
public:
  double getAdaptationCoefficient(double rouseNumber) const override;
};

// "vanrijn", "wuwang" (with the shape factor), "zhang", "user_defined_settling_velocities";
// any other keyword is refused (level 1) and gives none.
std::unique_ptr<SettlingVelocity> createSettlingVelocity(const std::string& keyword,
                                                         const SedParameters& sedParameters,
                                                         double shapeFactor);
// "vanrijn", "zyserman", "constant_factor"; any other keyword is refused (level 1).
std::unique_ptr<NearBedConcentration> createNearBedConcentration(const std::string& keyword);
// "none" or "lin" (in any case); "MinhDuc" (not implemented) and unknown types are refused
// (level 1) at set-up.
std::unique_ptr<AdaptationCoefficient> createAdaptationCoefficient(const std::string& type);

// The height of the reference concentration: max(f h, 3 d90).
double suspensionReferenceHeight(double depthFactor, double depth, double d90);
// tau_c = theta_c g d (rho_s - rho).
double criticalShearStress(double thetaCritical, double diameter, double sedimentDensity);
// M (tau / tau_c - 1)^n / rho_s [m/s] above tau_c, else 0.
double excessShearErosionRate(double tau, double tauCritical, double factorM, double factorN,
                              double sedimentDensity);
// tau_d = (rho_s - rho) g h w c / (U t) of the depth h, settling velocity w, concentration c,
// speed U and time factor t.
double depositionShearStress(double depth, double settlingVelocity, double concentration,
                             double speed, double timeFactor, double sedimentDensity);
// (1 - tau / tau_d) w c below tau_d, else 0.
double shearStressDepositionRate(double tau, double tauDeposition, double settlingVelocity,
                                 double concentration);

}  // namespace Korvella
