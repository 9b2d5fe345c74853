/*
 * Computes the mass and momentum flux through a river end whose discharge follows from its own
 * water level, by a rating curve or, without one, by uniform flow at a given slope.
 * getBoundaryValue reads back the mass flux that computeFlux left on the edge, so it gives the
 * current value only after computeFlux has run.
 */
#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCEdge.h"
#include "KORVchain/hydraulics/KCBoundary.h"
#include "KORVparse/chain/IRbndr1d.h"

#include <cmath>

namespace KorvChain {

HQRelation::HQRelation(Korvella::BoundarySerie* ratingCurve, const KORVparse::IRbndr1d& block)
    : ratingCurve_(ratingCurve), slope_(block.slope / 1000.0) {}

void HQRelation::computeFlux(Edge& edge, const double& minWaterDepth, const double&) {
  const Element& element = edge.elemLft_ != nullptr ? *edge.elemLft_ : *edge.elemRgt_;
  const CrossSection& section = *element.getCrossSection();
  const double z = section.getTables().waterLevel_;
  const double h = z - section.getGroundLevel();
  double mass = 0.0;
  double momentum = 0.0;
  if (element.consVar_.area_ != 0.0 && h > minWaterDepth) {
    const double q = ratingCurve_ != nullptr ? ratingCurve_->getValue(z, 0.0)
                                             : std::sqrt(slope_) * section.getConveyanceAt(z);
    mass = q;
    momentum = q * q / section.getTables().getFlowArea(z);
    if (downstreamLevel_ != nullptr)
      reduceByDownstreamLevel(downstreamLevel_->getNewValue() - z, 0.25 * h, mass, momentum);
  }
  edge.tmpVar_.massFlux_ = lastMassFlux_ = mass;
  edge.tmpVar_.momentumFlux_ = lastMomentumFlux_ = momentum;
}

// With a rating curve this is the curve's slope at the water level; without one it is the
// uniform-flow discharge over the wetted area.
void HQRelation::getDerivation(Edge& edge, double, double& first, double&) {
  const Element& element = edge.elemLft_ != nullptr ? *edge.elemLft_ : *edge.elemRgt_;
  const CrossSection& section = *element.getCrossSection();
  const double z = section.getTables().waterLevel_;
  first = ratingCurve_ != nullptr
              ? ratingCurve_->calculateSlope(z)
              : std::sqrt(slope_) * section.getConveyanceAt(z) / element.consVar_.area_;
}

void HQRelation::getBoundaryValue(Edge& edge, double&, double& second) {
  second = edge.tmpVar_.massFlux_;
}

void OutflowBoundary::getNeighbourDischarge(Element& element, double& result) {
  result = element.getEdge(1)->tmpVar_.massFlux_;
}

void reduceByDownstreamLevel(double rise, double limit, double& mass, double& momentum) {
  if (rise >= limit) {
    mass = momentum = 0.0;
  } else if (rise > 0.0) {
    mass *= 1.0 - rise / limit;
    momentum *= 1.0 - rise / limit;
  }
}

}  // namespace KorvChain
