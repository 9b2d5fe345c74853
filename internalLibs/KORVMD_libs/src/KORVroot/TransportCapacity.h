// The bed-load transport capacity of one grain class: the grain volume per unit width and
// time [m2/s] the flow can move over a bed of that class alone (callers weight it with the
// class fraction). Thirteen formulas stand behind this one class; `create` builds one from
// the FORMULA block's `bedload_formula` name.
//
// Most formulas compare the class Shields value theta with a critical value taken from the
// element's ThetaCritical and passed through the model's modifiers (local slope, apparent
// cohesion, vegetation: ThetaCriticalModificationInterface), in the order they were added.
// The modifiers are shared by all capacities of a model and never owned by them.
//
//   1D, per element and step: prepareModifiers(element, soil, class Shields values) for every
//   soil description, then getCapacityChain(...) per active soil and class in the edge loop.
//   2D, per element and step: prepared = updateModifiers(element, mixture, hydraulics), then
//   getCapacityPlane(..., prepared, ...) per class with a fraction above 0.
//
// The capacity operations are const and keep all intermediate values local, so two threads
// may evaluate one object at once. In 2D the object keeps nothing of an element: what a
// formula takes from the mixture before the class loop is the caller's PlaneMixtureValues, so
// one object serves every element of a region, also from several threads. prepareModifiers
// (1D) stores the soil's values in the object and runs once per element before its capacities.
#pragma once

#include "KORVroot/SedimentModelInterfaces.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Korvella {

class GrainMixture;
class SedParameters;

class ThetaCriticalModificationInterface {
public:
  virtual ~ThetaCriticalModificationInterface() = default;
  // 1D: once per element and soil before the class loop.
  virtual void prepare(ChainElementInterface& element);
  // 2D: once per element before the class loop.
  virtual void update(PlaneElementInterface& element);
  // 1D form: changes the critical value in place.
  virtual void modifyThetaCritical(ChainElementInterface& element, double bedSlope,
                                   double& thetaCritical);
  // 2D form: the critical value and the acting Shields value of the class in place (a
  // modifier may raise either).
  virtual void modifyThetaCritical(PlaneElementInterface& element, std::size_t classIndex,
                                   double& thetaCritical, double& theta);
  // 2D: the critical and the acting bed shear stress [N/m2] in place, for the laws that compare
  // stresses; leaves both as they are unless a modifier changes them.
  virtual void modifyTauCritical(PlaneElementInterface& element, double& tauCritical, double& tau);
};

// What a formula takes once per element and step from the element's mixture (2D).
struct PlaneMixtureValues {
  double geometricMean = 0.0;  // [m]; 0 without material, or where the formula needs none
};

class TransportCapacity {
public:
  // The 13 names `create` knows, in the order it compares them.
  static const std::vector<std::string>& formulaNames();
  // A new formula object for the name (exact, case-sensitive), or none after the error
  // "Unknown transport formula: <name>" (level 1).
  static std::unique_ptr<TransportCapacity> create(const std::string& name,
                                                   const SedParameters& sedParameters);

  TransportCapacity(const TransportCapacity&) = delete;
  TransportCapacity& operator=(const TransportCapacity&) = delete;
  virtual ~TransportCapacity() = default;

  virtual void prepareModifiers(ChainElementInterface& element, const SoilDescription& soil,
                                const std::vector<double>& classShieldsValues);
  // crossSection: the element's; mixture: the soil's control-volume mixture; bedSlope signed
  // by the flow direction (negative downhill) and limited by the angle of repose. The
  // effective critical value of the class is left in thetaCritical.
  virtual double getCapacityChain(ChainCrossSectionInterface& crossSection,
                                  const GrainMixture& mixture, const HydraulicData& hydraulics,
                                  std::size_t classIndex, double theta, double& thetaCritical,
                                  double bedSlope, double energySlope) const = 0;
  // The modifiers' update of the element and the formula's values of the mixture.
  virtual PlaneMixtureValues updateModifiers(PlaneElementInterface& element, const GrainMixture& mixture,
                                             const HydraulicData& hydraulics) const;
  // prepared: what updateModifiers gave for the element and mixture.
  virtual double getCapacityPlane(PlaneElementInterface& element, const GrainMixture& mixture,
                                  const HydraulicData& hydraulics, const PlaneMixtureValues& prepared,
                                  std::size_t classIndex, double theta, double& thetaCritical) const = 0;

  void addModifier(ThetaCriticalModificationInterface* modifier) { modifiers_.push_back(modifier); }
  double getFactor() const { return factor_; }

protected:
  explicit TransportCapacity(const SedParameters& sedParameters);

  // The critical value after every modifier, in list order.
  double modifiedChain(ChainElementInterface& element, double bedSlope, double thetaCritical) const;
  // The critical value after the modifiers; theta takes their change of the acting value.
  double modifiedPlane(PlaneElementInterface& element, std::size_t classIndex,
                       double thetaCritical, double& theta) const;
  // The modifiers' prepare resp. update, in list order (the common bodies).
  void prepareEachModifier(ChainElementInterface& element);
  void updateEachModifier(PlaneElementInterface& element) const;
  // Reports the formula's error (level 1) when the parameters hold more than one class.
  void requireSingleGrainClass(const char* message) const;
  double diameter(std::size_t classIndex) const;

  double factor_ = 1.0;
  const SedParameters& sedParameters_;
  std::vector<ThetaCriticalModificationInterface*> modifiers_;
};

}  // namespace Korvella
