// Grain classes and mixtures of class fractions.
//
// A GrainClass is one representative diameter with the band of diameters it stands for. The
// sediment parameters of a sub-domain own the classes (ISedParameters); a GrainMixture holds
// one fraction per class, in the parameters' class order, for one place (a soil layer, the
// bed load of an element, a sediment inflow) and derives the characteristic diameters the
// transport formulas need. Fractions need not sum to 1; the owner fills and changes them.
// Diameters are in metres.
#pragma once

#include <cstddef>
#include <vector>

namespace Korvella {

class GrainClass {
public:
  explicit GrainClass(double diameter) : diameter_(diameter) {}
  virtual ~GrainClass() = default;

  double getDiameter() const { return diameter_; }
  double getLowerBound() const { return lowerBound_; }
  double getUpperBound() const { return upperBound_; }

  // Bounds halfway to the neighbouring classes, the outer ones mirrored; a vector of fewer
  // than two classes keeps -1e20 and 1e20.
  static void computeClassBounds(std::vector<GrainClass>& classes);

private:
  double diameter_;
  double lowerBound_ = -1e20;
  double upperBound_ = 1e20;
};

// What a mixture needs of the sediment parameters of its sub-domain.
class ISedParameters {
public:
  virtual ~ISedParameters() = default;
  virtual std::size_t getNumGrainClasses() const = 0;
  virtual double getGrainDiameter(std::size_t classIndex) const = 0;
  virtual const std::vector<GrainClass>& getGrainClasses() const = 0;
};

class GrainMixture : public std::vector<double> {
public:
  explicit GrainMixture(const ISedParameters* sedParams = nullptr) : sedParams_(sedParams) {}
  GrainMixture(const ISedParameters* sedParams, std::vector<double> fractions)
      : std::vector<double>(std::move(fractions)), sedParams_(sedParams) {}
  virtual ~GrainMixture() = default;

  const ISedParameters* getSedParameters() const { return sedParams_; }

  // Diameter below which the fraction p of the material lies, linear in the diameter
  // between class diameters; the first class below the first cumulative fraction, the last
  // class at or above the last one.
  double getCharacteristicDiameter(double p) const;
  // As above, or -1 without material.
  double getCharacteristicDiameterOrNone(double p) const;
  // Whether the fractions sum to at least 1e-15.
  bool hasMaterial() const;
  // Sum of d_i f_i (not divided by the sum of the fractions).
  double getMeanDiameter() const;
  // 2 to the power of the sum of f_i log2(d_i).
  double getGeometricMeanDiameter() const;
  // Spread about meanDiameter in units of log2 of the diameter.
  double calcStdDevMixture(const double& meanDiameter) const;
  // Sum of the fractions of the classes of at most 2 mm.
  double getSandFraction() const;

private:
  // The classes the fractions refer to, after the shared checks (fatal when they fail).
  std::size_t checkedClassCount() const;
  // The class diameters and fractions as the formulas (physics/Hiding.h) read them.
  auto diameterOf() const {
    return [this](int i) { return sedParams_->getGrainDiameter(static_cast<std::size_t>(i)); };
  }
  auto fractionOf() const {
    return [this](int i) { return (*this)[static_cast<std::size_t>(i)]; };
  }

  const ISedParameters* sedParams_;
};

}  // namespace Korvella
