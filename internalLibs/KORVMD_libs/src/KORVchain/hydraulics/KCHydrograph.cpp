/*
 * Sets the fluxes at a river end from a time series, either of discharges (Hydrograph) or of water
 * levels (ZHydrograph). The first imposes the discharge and needs a level only for the momentum
 * flux, taken from the element or from normal flow. The second works the other way round: it
 * derives from the neighbouring element's water balance the discharge that brings its area to the
 * target within a relaxation time. It therefore needs the flux on the element's other edge to be
 * set before, and its time step check uses the discharge that computeFlux remembered.
 */
#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCEdge.h"
#include "KORVchain/hydraulics/KCBoundary.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/Settings.h"
#include "KORVparse/chain/IRbndr1d.h"
#include "KORVroot/FalsePosition.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace KorvChain {

namespace {
void setFluxes(Edge& edge, double mass, double momentum) {
  edge.tmpVar_.massFlux_ = mass;
  edge.tmpVar_.momentumFlux_ = momentum;
}
}  // namespace

Hydrograph::Hydrograph(Korvella::BoundarySerie* discharge, const KORVparse::IRbndr1d& block)
    : discharge_(discharge) {
  initFromInput(block);
}

void Hydrograph::initFromInput(const KORVparse::IRbndr1d& block) {
  // The input gives the slope in per mille: 0.5 becomes 0.0005.
  slope_ = block.slope / 1000.0;
  precision_ = block.precision;
  iterations_ = block.number_of_iterations;
}

// Searches between the ground and the dike top for the level at which conveyance times the root of
// the slope equals the discharge. The two levels must differ, as they span the search interval.
double Hydrograph::normalFlowLevel(const Element& element, double discharge) const {
  const CrossSection& section = *element.getCrossSection();
  const double z0 = section.getGroundLevel();
  const double z1 = section.getDikeMax();
  KORV_ASSERT(z1 != z0, "KORVchain/hydraulics/KCHydrograph", "z1 != z0");
  // A slope of 0 is refused as well, since the conveyance term would then vanish at every level
  // and nothing could balance the discharge. The negated form also catches a NaN.
  if (!(slope_ > 0.0)) {
    std::ostringstream text;
    text << "The slope must not be negativ = " << slope_;
    KORV_ASSERT(slope_ > 0.0, "KORVchain/hydraulics/KCHydrograph", text.str());
  }
  const double root = std::sqrt(slope_);
  const Korvella::FalsePositionResult level = Korvella::falsePosition(
      [&](double z) { return discharge - section.getConveyanceAt(z) * root; }, z0, z1, precision_,
      iterations_);
  // Equal residuals: the discharge is so far beyond the section's conveyance that the levels
  // no longer change it (a series value of 1e308).
  if (level.degenerate)
    korv::fail("The hydrograph boundary finds no normal-flow level in the cross section '" +
               section.getSectionName() + "' for the discharge " + KORVtools::toString(discharge) +
               " m3/s at the slope " + KORVtools::toString(slope_ * 1000.0) +
               " per mille: please check the discharges of its series file.");
  return level.root;
}

void Hydrograph::computeFlux(Edge& edge, const double& minWaterDepth, const double&) {
  KORV_ASSERT(discharge_ != nullptr, "KORVchain/hydraulics/KCHydrograph", "");
  const double q = discharge_->getNewValue();
  if (q <= 0.0) return setFluxes(edge, 0.0, 0.0);
  const Element& element = edge.elemRgt_ != nullptr ? *edge.elemRgt_ : *edge.elemLft_;
  const Tables& tables = element.getCrossSection()->getTables();
  const double area = element.consVar_.area_;
  const double g = Korvella::getSettings().gravity;
  bool normal = minWaterDepth > area;
  // Guards the division by the area; a nearly dry element has no meaningful Froude number.
  if (area > 1e-10) {
    // For an area of 10, a surface width of 10 and g = 9.81, a discharge of 20 gives 2 / 3.13 =
    // 0.64 and the element's own level is used. A discharge of 40 gives 1.28: the flow is
    // supercritical, so the level comes from normal flow instead.
    const double froude = (element.consVar_.discharge_ / area) / std::sqrt(g * area / tables.surfaceWidth_);
    normal = normal || froude >= 1.0;
  }
  const double z = normal ? normalFlowLevel(element, q) : tables.getZFromArea(area);
  const double flowArea = tables.getFlowArea(z);
  setFluxes(edge, q, flowArea > 0.0 ? tables.getBetaFactor(z) * q * q / flowArea : 0.0);
}

ZHydrograph::ZHydrograph(double tau, bool allowNegative, Korvella::BoundarySerie* target,
                         const KORVparse::IRbndr1d& block)
    : maxMomentumFlux_(block.max_momentum_flux), allowNegative_(allowNegative), target_(target),
      tau_(tau) {}

void ZHydrograph::computeFlux(Edge& edge, const double& minWaterDepth, const double&) {
  double zTarget = target_->getNewValue();
  Element* element = edge.elemRgt_;
  Edge* reference = nullptr;
  // The sign follows the side on which the element lies: with the element to the right of the
  // edge, a positive flux fills it; with the element to the left, it drains it.
  double sign = -1.0;
  if (element != nullptr) {
    KORV_ASSERT(element->getNumEdges() > 1, "KORVchain/hydraulics/KCHydrograph",
                "refElement->getEdge(1) != nullptr");
    reference = element->getEdge(1);
  } else {
    element = edge.elemLft_;
    KORV_ASSERT(element != nullptr, "KORVchain/hydraulics/KCHydrograph", "refElement != nullptr");
    KORV_ASSERT(element->getNumEdges() > 0, "KORVchain/hydraulics/KCHydrograph",
                "refElement->getEdge(0) != nullptr");
    reference = element->getEdge(0);
    sign = 1.0;
  }
  const CrossSection& section = *element->getCrossSection();
  const Tables& tables = section.getTables();
  const double qIn = reference->tmpVar_.massFlux_;
  // Keeps the target at least 1 mm above the ground, so that the tables are not asked for a level
  // at or below it.
  zTarget = std::max(zTarget, section.getGroundLevel() + 0.001);
  const double areaTarget = tables.getArea(zTarget);
  const double flowArea = tables.getFlowArea(zTarget);
  const double beta = tables.getBetaFactor(zTarget);
  // Water balance of the element: what enters on the other edge, less the storage still to be
  // filled, spread over tau_. For an element to the left with qIn = 50, a target area of 20, a
  // present area of 22, length 100 and tau_ = 10, q = 50 - (20 - 22) * 100 / 10 = 70.
  double q = qIn - sign * (areaTarget - element->consVar_.area_) * element->length_ / tau_;
  if (!allowNegative_) q = std::max(q, 0.0);
  // Remembered before the shallow-water test below can set the edge to 0, so checkNewTimeStep
  // compares the demanded discharges, not the applied ones.
  relaxation_ = q;
  if (zTarget - section.getGroundLevel() >= minWaterDepth && flowArea > 1e-10) {
    const double momentum = beta * q * q / flowArea;
    double momentumFlux = 0.0;
    // A momentum flux above the limit is dropped to 0, not capped, while the mass flux stays.
    // Squaring lost the direction, so the sign of q is put back.
    if (momentum <= maxMomentumFlux_) momentumFlux = q < 0.0 ? -momentum : momentum;
    setFluxes(edge, q, momentumFlux);
  } else {
    setFluxes(edge, 0.0, 0.0);
  }
  lastMassFlux_ = edge.tmpVar_.massFlux_;
  lastMomentumFlux_ = edge.tmpVar_.momentumFlux_;
}

void ZHydrograph::getBoundaryValue(Edge& edge, double& first, double&) {
  Element* element = edge.elemRgt_ != nullptr ? edge.elemRgt_ : edge.elemLft_;
  KORV_ASSERT(element != nullptr, "KORVchain/hydraulics/KCHydrograph", "refElement != nullptr");
  first = element->getCrossSection()->getTables().getArea(target_->getNewValue());
}

// Edge 0 is the left one. For an element to the left of the boundary this is the edge computeFlux
// takes its qIn from.
void ZHydrograph::getNeighbourDischarge(Element& element, double& result) {
  result = element.getEdge(0)->tmpVar_.massFlux_;
}

// Each call moves the remembered discharge on by one, so call it once per step: a second call
// without a computeFlux between would compare a value with itself and see no change.
double ZHydrograph::checkNewTimeStep(double& newDt, double& oldDt) {
  const double previous = previousRelaxation_;
  previousRelaxation_ = relaxation_;
  return stepForChange(previous, relaxation_, 0.05, newDt, oldDt, 0.1 * tau_);
}

}  // namespace KorvChain
