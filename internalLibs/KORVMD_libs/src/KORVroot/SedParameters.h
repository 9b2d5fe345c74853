// The sediment constants of one sub-domain, read many times per step by the bed-load and
// suspended-load formulas, the control volumes and the bed-evolution code of the 1D and 2D
// models (KorvChain::SedParameters and KorvPlane::SedParameters derive from it).
//
// A plain parameter record: the independent values are public fields with the defaults they
// have before any input is read; values that others derive from (sediment density, porosity,
// angle of repose, d90/d30, hiding reference, grain classes, the user lists) go through
// setters that keep the derived values consistent. Filled once at set-up, then only read:
// either through the setters, or by the constructors from a region block, which read the
// MORPHOLOGY blocks of a KORVCHAIN_1D or KORVPLANE_2D region (SedParametersInput.cpp).
#pragma once

#include "KORVcore/GrainMixture.h"

#include <memory>
#include <string>
#include <vector>

namespace KORVparse {
class IRcalc1d;
class IRkorvplane;
}  // namespace KORVparse

namespace Korvella {

class RetentionCurve;

// The diameter whose critical value the hiding formulas take as reference.
enum class HidingReference { None, Mean, Median, Geometric, Fraction };

// The three rules of a bed-load control volume's thickness.
enum class ControlVolumeKind { Constant = 0, D90 = 1, Borah = 2 };

class SedParameters : public ISedParameters {
public:
  SedParameters();
  // From a 1D region: nothing is read without a MORPHOLOGY block (no grain classes then); the
  // FORMULA values and the layer creation only with a BEDLOAD block; one pickup factor per
  // grain class.
  explicit SedParameters(const KORVparse::IRcalc1d& chain);
  // From a 2D region, which must have a MORPHOLOGY block: also the fixed-bed d90 of its
  // FRICTION block, the pickup factors of its suspended fractions and the retention curve.
  explicit SedParameters(const KORVparse::IRkorvplane& plane);
  ~SedParameters() override;

  // ISedParameters
  std::size_t getNumGrainClasses() const override { return grainClasses_.size(); }
  double getGrainDiameter(std::size_t classIndex) const override;
  const std::vector<GrainClass>& getGrainClasses() const override { return grainClasses_; }

  // "CONSTANT", "D90" or "BORAH" in any case; anything else is the constant rule.
  virtual ControlVolumeKind getBedloadContrVolKind(const std::string& name) const;
  virtual double getFixedBedD90() const { return fixedBedD90; }
  virtual double getOneMinusPorosity() const { return oneMinusPorosity_; }
  virtual double getS_Minus_1() const { return sMinusOne_; }

  // rho_s [kg/m3]: s = rho_s / water density of the settings, s - 1, and the D* values.
  void setSedimentDensity(double density);
  // n as a fraction (the input's percent / 100).
  void setPorosity(double porosity);
  // phi in degrees.
  void setAngleOfRepose(double degrees);
  // The FORMULA block's d90 and d30 [mm]: the ratio d90/d30 when both are positive, else -1.
  void setD90D30(double d90Mm, double d30Mm);
  // "mean", "median", "geometric" or "fraction" exactly; any other text reports the error
  // (level 1) and leaves no reference.
  void setHidingReference(const std::string& name);
  // One class per diameter [mm] in list order (stored in m), class bounds, D* values.
  void setGrainClasses(const std::vector<double>& diametersMm);
  // One pickup factor per grain class at least; a shorter list is refused (level 1). Call
  // the two list setters after setGrainClasses.
  void setPickupFactors(const std::vector<double>& factors);
  // User settling velocities [mm/s], one per grain class at least; a shorter list is refused.
  void setUserSettlingVelocities(const std::vector<double>& velocitiesMmPerS);
  void setRetentionCurve(std::unique_ptr<RetentionCurve> curve);

  double getSedimentDensity() const { return density_; }
  double getRelativeDensity() const { return relativeDensity_; }
  double getPorosity() const { return porosity_; }
  double getAngleOfRepose() const { return angleOfRepose_; }
  double getAngleOfReposeRad() const { return angleOfReposeRad_; }
  double getTanAngleOfRepose() const { return tanAngleOfRepose_; }
  double getSinAngleOfRepose() const { return sinAngleOfRepose_; }
  double getD90D30Ratio() const { return d90D30Ratio_; }
  double getFormulaD90() const { return formulaD90_; }
  HidingReference getHidingReference() const { return hidingReference_; }
  // ((s - 1) g / nu^2)^(1/3) [1/m].
  double getDStarFactor() const { return dStarFactor_; }
  double getDimensionlessDiameter(std::size_t classIndex) const { return dStar_[classIndex]; }
  const std::vector<double>& getPickupFactors() const { return pickupFactors_; }
  // Entry classIndex of the user settling velocities [mm/s].
  double getUserSettlingVelocity(std::size_t classIndex) const;
  const std::vector<double>& getUserSettlingVelocities() const { return settlingVelocities_; }
  const RetentionCurve* getRetentionCurve() const { return retentionCurve_.get(); }

  // FORMULA block
  double bedloadFactor = 1.0;
  double bedloadExponent = 1.5;
  double hidingExponent = -1e32;
  double powerLawA = 0.0;
  double powerLawB = 0.0;
  double alpha = 1.0;           // multi-grain Smart-Jaeggi coefficient
  bool localSlope = false;      // critical shear corrected for the local slope
  bool useEnergySlope = false;  // 1D: Smart-Jaeggi transport on the energy slope
  // MORPHOLOGY > PARAMETER block
  double minThetaCritic = 0.02;
  bool createNewLayers = false;
  double maxLayerThickness = 0.0;  // [m]
  double newLayerFactor = 0.0;     // 2D
  // HYDRAULICS > FRICTION block (2D): fixed_bed_d90 [mm] when grain_size_friction is "yes"
  double fixedBedD90 = 0.0;

private:
  void computeDimensionlessDiameters();
  // A list read per grain class must hold one entry for each; refused (level 1) otherwise.
  bool coversGrainClasses(const std::vector<double>& list, const char* what) const;

  double density_ = 2650.0;
  double relativeDensity_ = 1.0;
  double sMinusOne_ = 0.0;
  double porosity_ = 0.0;
  double oneMinusPorosity_ = 1.0;
  double angleOfRepose_ = 0.0;
  double angleOfReposeRad_ = 0.0;
  double tanAngleOfRepose_ = 0.0;
  double sinAngleOfRepose_ = 0.0;
  double d90D30Ratio_ = -1.0;
  double formulaD90_ = -1.0;
  HidingReference hidingReference_ = HidingReference::None;
  std::vector<GrainClass> grainClasses_;
  double dStarFactor_ = 0.0;
  std::vector<double> dStar_;
  std::vector<double> pickupFactors_;
  std::vector<double> settlingVelocities_;
  std::unique_ptr<RetentionCurve> retentionCurve_;
};

}  // namespace Korvella
