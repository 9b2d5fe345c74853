// The sediment source terms of a river chain's elements that are not lateral bed-load sources
// (those are in KCSourceSlk.h):
//
//   SedimentSource  root of every 1D sediment source: getSource gives the solid volume rate
//                   of one grain class [m3/s], positive when material enters the bed
//   SourceSk        the bed-suspension exchange of an element through an ExchangeRate
//                   (KCExchangeRate.h); SourceSkQuick asks it directly, with the element's
//                   critical Shields value of the class and the chain's minimum depth
//   SourceSfk       what crosses the lower boundary of a soil's control volume in one step
#pragma once

#include "KORVchain/suspension/KCExchangeRate.h"
#include "KORVroot/BedloadContrVol.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace KorvChain {

class Element;
class SedParameters;
class SoilDescription;

class SedimentSource {
public:
  virtual ~SedimentSource() = default;
  // classIndex, a per-class value of the caller, the element, the step, phi (available
  // volumes shrink by 1 - phi) and a flag of the caller.
  virtual double getSource(std::size_t classIndex, double perClassValue, Element& element,
                           double dt, double phi, bool flag) = 0;
};

class SourceSk : public SedimentSource {
public:
  SourceSk(const SedParameters& parameters, std::unique_ptr<ExchangeRate> rate,
           double minWaterDepth)
      : parameters_(parameters), rate_(std::move(rate)), minWaterDepth_(minWaterDepth) {}

protected:
  const SedParameters& parameters_;
  std::unique_ptr<ExchangeRate> rate_;
  double minWaterDepth_;
};

class SourceSkQuick : public SourceSk {
public:
  using SourceSk::SourceSk;
  double getSource(std::size_t classIndex, double perClassValue, Element& element, double dt,
                   double phi, bool flag) override;
};

using ErasedLayers = std::vector<std::unique_ptr<Korvella::SoilLayer>>;

class SourceSfk {
public:
  explicit SourceSfk(const SedParameters& parameters) : parameters_(parameters) {}
  virtual ~SourceSfk() = default;
  // The solid volume of the class per unit bed area [m] that entered the soil's control
  // volume through its lower boundary in the step (negative: left it), from the boundary's
  // level before the step and the layers the step erased (top first).
  double computeLowerBoundaryFlux(const SoilDescription& soil, std::size_t classIndex,
                                  double oldLowerBoundary, const ErasedLayers& erased) const;

private:
  const SedParameters& parameters_;
};

}  // namespace KorvChain
