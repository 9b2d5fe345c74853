// ChainEndElement: the first or last element of a river chain as the Riemann and water-surface
// confluence couplings see it (Korvella::ChainEnd): its discharge, level, wetted area at a
// level, length, and the flux across a face to an end of another chain, which is the Roe flux
// of the chain's inner edges (Roe::computeRoeFlux).
#pragma once

#include "KORVchain/grid/KCElement.h"
#include "KORVcoupling/CoupledChain.h"

namespace KorvChain {

class ChainEndElement : public Korvella::ChainEnd {
public:
  explicit ChainEndElement(const Element& element) : element_(element) {}

  double getDischarge() const override { return element_.consVar_.dischargeNum_; }
  double getWaterLevel() const override;
  double getGroundLevel() const override;
  // The wetted areas at the level of the cross section's active slices, summed.
  double getWettedArea(double level) const override;
  double getLength() const override { return element_.length_; }
  bool hasSlices() const override;
  // Right must be an end of a river chain too (a defect otherwise).
  void computeFaceFlux(const Korvella::ChainEnd& right, double minWaterDepth, double qLeft,
                       double qRight, double& massFlux, double& momentumFlux) const override;

private:
  const Element& element_;
};

}  // namespace KorvChain
