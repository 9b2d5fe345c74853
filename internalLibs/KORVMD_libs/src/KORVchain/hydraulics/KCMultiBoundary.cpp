/*
 * Supplies the mass and momentum fluxes at the end edges of a river chain: free outflow, wall,
 * values received from a coupled partner, or the sum of several such boundaries. A boundary writes
 * its result into the edge's temporary values, where the element update can take it. The coupled
 * boundary also feeds the received level to the water-level slope and limits the time step when
 * its discharge jumps.
 */
#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCEdge.h"
#include "KORVchain/hydraulics/KCBoundary.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>

namespace KorvChain {

void InOut::computeFlux(Edge& edge, const double& minWaterDepth, const double&) {
  // Reads the element left of the edge, so this boundary fits the downstream end of a chain.
  const Element& element = *edge.elemLft_;
  const CrossSection& section = *element.getCrossSection();
  const Tables& tables = section.getTables();
  const double z = tables.waterLevel_;
  const double h = z - section.getGroundLevel();
  double mass = 0.0;
  double momentum = 0.0;
  // A depth at or below the minimum, or a section without flow area or width, gives no outflow and
  // avoids the division by the area.
  if (minWaterDepth < h && tables.flowArea_ > 0.0 && tables.surfaceWidth_ > 0.0) {
    const double q = element.consVar_.dischargeNum_;
    mass = q;
    // The mean of q^2 / A_f with and without the beta factor: q = 10, A_f = 5 and beta = 1.1 give
    // 0.5 * (20 + 22) = 21.
    momentum = 0.5 * (q * q / tables.flowArea_ + tables.betaFactor_ * q * q / tables.flowArea_);
    if (downstreamLevel_ != nullptr)
      reduceByDownstreamLevel(downstreamLevel_->getNewValue() - z, 0.25 * h, mass, momentum);
  }
  edge.tmpVar_.massFlux_ = lastMassFlux_ = mass;
  edge.tmpVar_.momentumFlux_ = lastMomentumFlux_ = momentum;
}

Wall::Wall(BoundarySources& sources, const std::string& side) {
  // A source already registered for this side is kept, so a second wall there adds nothing.
  if (sources.count(side) == 0) sources[side] = std::make_unique<BoundarySourceWall>();
}

void Wall::computeFlux(Edge& edge, const double&, const double&) {
  edge.tmpVar_.massFlux_ = 0.0;
  edge.tmpVar_.momentumFlux_ = 0.0;
}

namespace {
// A received series on the list, started with the row (-1, first).
Korvella::BoundarySerie* receivedSerie(BoundarySetup& setup, double first = 0.0) {
  auto serie = std::make_unique<Korvella::BoundarySerie>(true);
  // The row at time -1 gives the series a value before the first exchange with the partner.
  serie->addValues(-1.0, first);
  return setup.series.add(std::move(serie));
}
}  // namespace

ConnectionCoupling::ConnectionCoupling(BoundarySetup& setup, bool downstream)
    : discharge_(receivedSerie(setup)), momentum_(receivedSerie(setup)),
      partnerLevel_(receivedSerie(setup, -1e32)),
      downstream_(downstream) {}

void ConnectionCoupling::printCouplingSerie(const std::string&) {
  discharge_->printSerie(getInterfaceName());
}

void ConnectionCoupling::configureCoupling(bool, bool printSeries, int averageSteps,
                                           Korvella::SubDomain*) {
  // A negative count becomes 0 before the cast, which would otherwise turn it into a huge unsigned
  // number.
  averageSteps_ = static_cast<unsigned>(std::max(averageSteps, 0));
  discharge_->setRolling(!printSeries);
  momentum_->setRolling(!printSeries);
  // The level rolls in either case, since printCouplingSerie prints only the discharge.
  partnerLevel_->setRolling(true);
}

void ConnectionCoupling::setCouplingValue1(double time, double discharge) {
  discharge_->addValuesNoCheck(time, discharge_->getMeanOfLast(discharge, averageSteps_));
}

void ConnectionCoupling::setCouplingValue2(double time, double momentumFlux) {
  momentum_->addValuesNoCheck(time, momentum_->getMeanOfLast(momentumFlux, averageSteps_));
}

void ConnectionCoupling::setCouplingValue3(double time, double level) {
  partnerLevel_->addValuesNoCheck(time, level);
}

bool ConnectionCoupling::getLevelAcrossJoint(double& level) const {
  // One row means that only the start value -1e32 is there, which is no level. The caller then
  // gets false and its own variable unchanged.
  if (partnerLevel_->getSize() < 2) return false;
  level = partnerLevel_->getNewValue();
  return true;
}

void ConnectionCoupling::computeFlux(Edge& edge, const double&, const double&) {
  edge.tmpVar_.massFlux_ = discharge_->getNewValue();
  edge.tmpVar_.momentumFlux_ = momentum_->getNewValue();
  // Remembered for checkNewTimeStep, which compares it with the discharge seen at its previous
  // call.
  currentDischarge_ = edge.tmpVar_.massFlux_;
}

double ConnectionCoupling::checkNewTimeStep(double& newDt, double& oldDt) {
  const double previous = previousDischarge_;
  // Each call moves the reference on, so calling this twice in one step would compare the
  // discharge with itself and hide a jump.
  previousDischarge_ = currentDischarge_;
  return stepForChange(previous, currentDischarge_, 0.01, newDt, oldDt, 0.1 * newDt);
}

// Halves the smaller of the two steps when the relative change exceeds the limit: 10 to 10.2 is
// 0.02, above 0.01, so newDt = 4 and oldDt = 2 give 1. From a previous value of about zero no
// relative change can be formed, and a positive current value takes fromZero instead.
double stepForChange(double previous, double current, double limit, double newDt, double oldDt,
                     double fromZero) {
  if (std::fabs(previous) > 1e-15)
    return std::fabs((previous - current) / previous) > limit ? 0.5 * std::min(newDt, oldDt) : newDt;
  return current > 1e-15 ? fromZero : newDt;
}

void MultiBoundary::add(std::unique_ptr<BoundaryFlux> boundary) {
  KORV_ASSERT(boundary != nullptr, "KORVchain/hydraulics/KCMultiBoundary", "boundary != nullptr");
  boundaries_.push_back(std::move(boundary));
}

void MultiBoundary::computeFlux(Edge& edge, const double& minWaterDepth, const double& dt) {
  KORV_ASSERT(!boundaries_.empty(), "KORVchain/hydraulics/KCMultiBoundary",
              "MultiBoundary::fluxCal called, but there is no boundary!");
  double mass = 0.0;
  double momentum = 0.0;
  for (const auto& boundary : boundaries_) {
    // Each boundary overwrites the edge's fluxes, so they are summed in locals and written back
    // only after the loop.
    boundary->computeFlux(edge, minWaterDepth, dt);
    mass += edge.tmpVar_.massFlux_;
    momentum += edge.tmpVar_.momentumFlux_;
  }
  edge.tmpVar_.massFlux_ = mass;
  edge.tmpVar_.momentumFlux_ = momentum;
}

bool MultiBoundary::getLevelAcrossJoint(double& level) const {
  for (const auto& boundary : boundaries_)
    if (boundary->getLevelAcrossJoint(level)) return true;
  return false;
}

void MultiBoundary::getDerivation(Edge& edge, double input, double& first, double& second) {
  // Marks values a boundary did not set. The first derivatives add up, while the second is that of
  // the last boundary that sets one.
  constexpr double unset = -123456.0;
  first = second = 0.0;
  for (const auto& boundary : boundaries_) {
    double a = unset;
    double b = unset;
    boundary->getDerivation(edge, input, a, b);
    if (a != unset) first += a;
    if (b != unset) second = b;
  }
}

void MultiBoundary::getBoundaryValue(Edge& edge, double& first, double& second) {
  // With several boundaries there is no single value to report, and both outputs stay as the
  // caller set them.
  if (boundaries_.size() == 1) boundaries_.front()->getBoundaryValue(edge, first, second);
}

void MultiBoundary::getNeighbourDischarge(Element& element, double& result) {
  result = 0.0;
  for (const auto& boundary : boundaries_) {
    double member = 0.0;
    boundary->getNeighbourDischarge(element, member);
    result += member;
  }
}

double MultiBoundary::checkNewTimeStep(double& newDt, double& oldDt) {
  if (boundaries_.size() == 1) return boundaries_.front()->checkNewTimeStep(newDt, oldDt);
  // With several boundaries the result starts at newDt and can only shrink. All of them are asked
  // even after a small answer, because a rule may update its own state when called.
  double smallest = newDt;
  for (const auto& boundary : boundaries_)
    smallest = std::min(smallest, boundary->checkNewTimeStep(newDt, oldDt));
  return smallest;
}

}  // namespace KorvChain
