// The element source terms of a bed-load element (ElementV::sourcePtrCont_): entry 0 the bed
// exchange term every element gets, entry 1 unused, entry 2 the term of an external bed-load
// source that covers the element. The bed update asks entry 2 for its rate once per sediment
// step, in a parallel loop, and afterwards, on one thread in the elements' order, lets it add
// that rate to what its source totals (the dredge's volume).
#pragma once

#include <cstddef>
#include <vector>

namespace KorvPlane {

class ElementV;
class SedParameters;

class SedimentSource {
public:
  virtual ~SedimentSource() = default;
  // The term's solid volume rate on the element [m3/s], positive when it adds material; f =
  // dt / ((1 - porosity) area) turns a rate into a bed change over the step dt.
  virtual double calTerms(ElementV& element, const SedParameters& parameters, double f, double dt) = 0;
  // The last rate of grain class i [m3/s].
  virtual double getClassRate(std::size_t classIndex) const = 0;
  // After the bed update's loop: adds the last calTerms' rate to its source's totals.
  virtual void addToSourceTotals() {}
};

// The bed exchange term of every element; its rate is never asked for.
class SedSourceSfk : public SedimentSource {
public:
  // Reports the error "this source term cannot be used by calling calTerms!" and gives 0.
  double calTerms(ElementV& element, const SedParameters& parameters, double f, double dt) override;
  double getClassRate(std::size_t) const override { return 0.0; }
};

}  // namespace KorvPlane
