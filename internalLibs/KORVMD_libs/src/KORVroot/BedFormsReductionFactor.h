// Bed-form reduction factors mu (0 < mu <= 1): over ripples and dunes only part of the bed
// shear stress acts on the grains, so the sediment models multiply the Shields value of the
// flow by mu. The 1D model keeps one object per sub-domain and asks it per cross section, the
// 2D model one per element. Stateless after construction.
//
//   1D: a positive bed_forms value gives BedFormsReductionFactorConst, otherwise MPM.
//   2D: bedforms_type "mpm_bedforms" MPM, "user_defined_bedforms" Const (factor of the
//       element's material), "slope_dependent_bedforms" SlopeDependent, "no_bedforms" none.
#pragma once

#include "KORVroot/ResistanceCalc.h"

namespace Korvella {

class ChainCrossSectionInterface;
class PlaneElementInterface;

// Meyer-Peter and Mueller: mu = (k / kr)^1.5 with the flow's Strickler value
// k = c sqrt(g) / h^(1/6) and the grain Strickler value kr; 1 when mu is above 1 or not
// above 0. kr = 0 is fatal.
double bedFormsReductionMPM(double chezyFactor, double depth, double grainStrickler);

class BedFormsReductionFactor {
public:
  virtual ~BedFormsReductionFactor() = default;
  // d90 in m.
  virtual double getFactorForElement(const PlaneElementInterface& element, double depth,
                                     double d90) const = 0;
  virtual double getFactorForCrossSection(double chezyFactor, double depth,
                                          const ChainCrossSectionInterface& crossSection) const = 0;
  // Whether the factor changes with the flow.
  virtual bool isDynamic() const = 0;
};

class BedFormsReductionFactorConst : public BedFormsReductionFactor {
public:
  explicit BedFormsReductionFactorConst(double factor) : factor_(factor) {}
  double getFactorForElement(const PlaneElementInterface&, double, double) const override {
    return factor_;
  }
  double getFactorForCrossSection(double, double,
                                  const ChainCrossSectionInterface&) const override {
    return factor_;
  }
  bool isDynamic() const override { return false; }

private:
  double factor_;
};

class BedFormsReductionFactorMPM : public BedFormsReductionFactor {
public:
  BedFormsReductionFactorMPM();
  double getFactorForElement(const PlaneElementInterface& element, double depth,
                             double d90) const override;
  // d90 is the width-weighted d90 of the cross section's bed-load active soil parts; 1
  // without such parts.
  double getFactorForCrossSection(double chezyFactor, double depth,
                                  const ChainCrossSectionInterface& crossSection) const override;
  bool isDynamic() const override { return true; }

private:
  Strickler grainLaw_;
};

// The factor on elements whose bed slope is below the limit, 1 elsewhere.
class BedFormsReductionFactorSlopeDependent : public BedFormsReductionFactor {
public:
  BedFormsReductionFactorSlopeDependent(double factor, double slopeLimit)
      : factor_(factor), slopeLimit_(slopeLimit) {}
  double getFactorForElement(const PlaneElementInterface& element, double depth,
                             double d90) const override;
  double getFactorForCrossSection(double, double,
                                  const ChainCrossSectionInterface&) const override {
    return factor_;
  }
  bool isDynamic() const override { return false; }

private:
  double factor_;
  double slopeLimit_;
};

}  // namespace Korvella
