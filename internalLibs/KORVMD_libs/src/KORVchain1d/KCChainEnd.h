// What the couplings see of a river chain's elements (KORVcoupling/CoupledChain.h).
//
// ChainEndElement: the first or last element of a river chain as the Riemann and water-surface
// confluence couplings see it (Korvella::ChainEnd): its discharge, level, wetted area at a
// level, length, and the flux across a face to an end of another chain, which is the Roe flux
// of the chain's inner edges (Roe::computeRoeFlux).
//
// SectionOfElement: the cross section of an element as the lateral coupling sees it
// (Korvella::ChainSection): name, level, dykes (the ends of the active slices, their distance
// counted from the section's first node, where the global left point lies), orientation and
// global left point.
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

class SectionOfElement : public Korvella::ChainSection {
public:
  explicit SectionOfElement(const Element& element) : element_(element) {}

  const std::string& getSectionName() const override;
  double getWaterLevel() const override;
  double getDykeDistance(Korvella::DykeSide side) const override;
  double getDykeCrest(Korvella::DykeSide side) const override;
  double getOrientationAngle() const override;
  const std::vector<double>& getLeftPointGlobal() const override;

private:
  const Element& element_;
};

}  // namespace KorvChain
