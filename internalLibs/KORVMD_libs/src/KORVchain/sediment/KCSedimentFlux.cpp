/*
 * Turns the hydraulic state of neighbouring elements into the bed-load flux of the edge between
 * them. For an inner edge, computeFlux has addCapacities sum each element's capacity over its
 * soils, stores the left result in its element and blends both by upwind weight into the edge's
 * class fluxes and total. The hydraulics and transport type factors of both elements must be set
 * for the step beforehand, and the edge's class vector must already be sized. The remaining code
 * picks the part of a section that counts for a velocity and corrects critical Shields values for
 * slope.
 */
#include "KORVchain/sediment/KCSedimentFlux.h"

#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCEdge.h"
#include "KORVchain/grid/KCElement.h"
#include "KORVchain/sediment/KCSedParameters.h"
#include "KORVcore/Settings.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace KorvChain {

// Capacity times soil weight times class fraction, less the suspended share: 0.002 * 10 * 0.25 =
// 0.005, and with a transport type factor of 0.2 and direction 1 the class gains 0.004. out is not
// cleared here, so the caller must zero it.
void BedLoadFlux::addCapacities(Element& element, int direction, std::vector<double>& out,
                                double bedSlope, double energySlope) const {
  const std::size_t numClasses = parameters_.getNumGrainClasses();
  if (numClasses == 0) return;
  ElementSediment& state = element.sediment_;
  for (SoilDescription* soil : element.getCrossSection()->getBedloadSoils()) {
    if (!soil->isActive()) continue;
    const Korvella::GrainMixture& mixture = soil->getBedloadMixture();
    for (std::size_t j = 0; j < numClasses; ++j) {
      double thetaCritical = 0.0;
      const double c = soil->transport_->getCapacityChain(state, mixture, state.hydraulics_, j,
                                                          state.theta_[j], thetaCritical,
                                                          bedSlope, energySlope);
      double d = c * soil->getWeight() * mixture[j];
      // Written as a negation so that NaN, which fails every comparison, is caught along with
      // negative values.
      if (!(d >= 0.0)) {
        std::ostringstream text;
        text << "Transport Capacity is " << d << " and the fraction is " << mixture[j]
             << " in element " << element.getCrossSection()->getSectionName();
        KORV_ASSERT(false, "KORVchain/sediment/KCSedimentFlux", text.str() + " (capacity >= 0.0)");
      }
      if (d > 1e-15) d *= (1.0 - state.transportTypeFactor_[j]) * direction;
      out[j] += d;
      // Has to follow getCapacityChain, because thetaCritical is just the zero it was initialised
      // with until that call.
      soil->checkTransportLimit(parameters_, state.theta_[j], thetaCritical,
                                state.hydraulics_.tauBed, j);
    }
  }
}

double abrasionFactorOf(const Edge& edge) {
  const auto* flux = dynamic_cast<const BedLoadFlux*>(edge.sediment_.flux_);
  return flux != nullptr ? flux->getAbrasionFactor() : 1.0;
}

InternalFlux::InternalFlux(const SedParameters& parameters)
    : BedLoadFlux(parameters), left_(parameters.getNumGrainClasses(), 0.0),
      right_(parameters.getNumGrainClasses(), 0.0) {}

namespace {

double meanVelocity(const Element& element) {
  const double area = element.getCrossSection()->getTables().flowArea_;
  return area != 0.0 ? element.consVar_.discharge_ / area : 0.0;
}

// Water level plus velocity head, using the stored transport velocity and not the mean one: 2 m/s
// at a gravity of 9.81 adds about 0.204 m.
double energyLevel(const Element& element) {
  const double u = element.sediment_.hydraulics_.v;
  return element.getCrossSection()->getTables().waterLevel_ +
         u * u / (2.0 * Korvella::getSettings().gravity);
}

void storeCapacity(Element& element, const std::vector<double>& capacity) {
  element.sediment_.capacity_ = capacity;
  double sum = 0.0;
  for (double c : capacity) sum += c;
  element.sediment_.totalCapacity_ = sum;
}

}  // namespace

void InternalFlux::computeFlux(Edge& edge) {
  Element& left = *edge.elemLft_;
  Element& right = *edge.elemRgt_;
  const double uLeft = meanVelocity(left);
  const double uRight = meanVelocity(right);
  // The vectors still hold the previous edge's values and addCapacities only adds to them.
  std::fill(left_.begin(), left_.end(), 0.0);
  std::fill(right_.begin(), right_.end(), 0.0);
  const double slope = edge.getLimitedBedSlope(parameters_.getTanAngleOfRepose());
  const double dx = std::fabs(right.getCrossSection()->lCoord_ - left.getCrossSection()->lCoord_);
  double energySlope = (energyLevel(right) - energyLevel(left)) / dx;
  // Expresses the slope along the flow. Levels of 10.0 left and 9.9 right over 100 m give -0.001;
  // in reversed flow the right level is the higher one, and the sign change makes that -0.001 too.
  if (!(left.consVar_.discharge_ + right.consVar_.discharge_ > 0.0)) energySlope = -energySlope;
  addCapacities(left, 1, left_, slope, energySlope);
  storeCapacity(left, left_);
  addCapacities(right, 1, right_, slope, energySlope);
  // The last element is never the left one of an inner edge, so its capacity has to be kept from
  // this side.
  if (right.sediment_.endElement_) storeCapacity(right, right_);
  bool leftUpstream = uLeft > 0.0;
  // Where the velocities oppose each other the faster side decides: 0.5 left and -0.8 right make
  // the right element upstream.
  if (uLeft * uRight < 0.0 && std::fabs(uRight) > std::fabs(uLeft)) leftUpstream = uRight > 0.0;
  const double upwind = parameters_.upwindFactor_;
  // The weights add up to one. With an upwind factor of 0.8 and the left element upstream, the
  // flux is 0.8 of the left capacity plus 0.2 of the right.
  const double wLeft = leftUpstream ? upwind : 1.0 - upwind;
  const double wRight = 1.0 - wLeft;
  EdgeSediment& flux = edge.sediment_;
  flux.total_ = 0.0;
  for (std::size_t j = 0; j < left_.size(); ++j) {
    flux.classFlux_[j] = wLeft * left_[j] + wRight * right_[j];
    flux.total_ += flux.classFlux_[j];
  }
}

namespace {

// Q K(range) / K_tot / A(range) over slices first..last (from 1).
double rangeVelocity(CrossSection& section, double discharge, int first, int last) {
  const Tables& tables = section.getTables();
  const double z = tables.waterLevel_;
  const double total = tables.conveyance_;
  double area = 0.0;
  for (int i = first; i <= last; ++i)
    area += section.getSlice(static_cast<std::size_t>(i - 1)).getWettedArea(z);
  // A dry range gives zero instead of a division by zero. Otherwise Q = 100 with 80 % of the
  // conveyance in a range of 40 m2 gives 2 m/s.
  if (total == 0.0 || area == 0.0) return 0.0;
  return discharge * tables.computeConveyance(first - 1, last - 1, z) / total / area;
}

class VelocityAreaMain : public VelocityArea {
public:
  double computeVelocity(CrossSection& section, double discharge) const override {
    return rangeVelocity(section, discharge, section.getStartMain(), section.getStopMain());
  }
};

class VelocityAreaBottom : public VelocityArea {
public:
  double computeVelocity(CrossSection& section, double discharge) const override {
    return rangeVelocity(section, discharge, section.getStartBottom(), section.getStopBottom());
  }
};

class VelocityAreaGeneral : public VelocityArea {
public:
  double computeVelocity(CrossSection& section, double discharge) const override {
    const double area = section.getTables().flowArea_;
    return area != 0.0 ? discharge / area : 0.0;
  }
};

}  // namespace

// Modes other than Main and Bottom fall through to the whole section without an error.
std::unique_ptr<VelocityArea> VelocityArea::create(int mode) {
  if (mode == SedParameters::Main) return std::make_unique<VelocityAreaMain>();
  if (mode == SedParameters::Bottom) return std::make_unique<VelocityAreaBottom>();
  return std::make_unique<VelocityAreaGeneral>();
}

LocalSlopeThetaCritical::LocalSlopeThetaCritical(const SedParameters& parameters)
    : correction_(parameters.getAngleOfRepose()) {}

void LocalSlopeThetaCritical::modifyThetaCritical(Korvella::ChainElementInterface&,
                                                  double bedSlope, double& thetaCritical) {
  // Scales the caller's value in place, so a second call on the same value would apply the
  // correction twice.
  thetaCritical *= correction_.getLongitudinalFactor(bedSlope, std::atan(bedSlope));
}

}  // namespace KorvChain
