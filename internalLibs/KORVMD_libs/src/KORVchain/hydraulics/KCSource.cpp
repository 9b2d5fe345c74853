/*
 * Changes an element's new discharge by the water-level slope and by friction, and stores both
 * terms, multiplied by the element length, for later use. Levels and conveyance come from the
 * cached section tables and the discharge in the terms is the old one, while newQnum carries what
 * earlier steps of the update have added. The semi-implicit friction scales that running value, so
 * its place among the sources affects the result.
 */
#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCEdge.h"
#include "KORVchain/hydraulics/KCFlux.h"
#include "KORVchain/hydraulics/KCSource.h"
#include "KORVcore/Settings.h"

#include <cmath>

namespace KorvChain {

namespace {
struct LevelAt {
  double z;
  double x;
};

LevelAt levelOf(const Element& element) {
  const CrossSection& section = *element.getCrossSection();
  return {section.getTables().waterLevel_, section.lCoord_};
}

bool isDry(const Element& element, double minWaterDepth) {
  const CrossSection& section = *element.getCrossSection();
  return minWaterDepth >= section.getTables().waterLevel_ - section.getGroundLevel();
}
}  // namespace

void Bed::apply(Element& element, const double& dt, double& newQnum, double&,
                double minWaterDepth) {
  const CrossSection& section = *element.getCrossSection();
  const Tables& tables = section.getTables();
  const double g = Korvella::getSettings().gravity;
  const double z = tables.waterLevel_;
  const double flowArea = tables.flowArea_;
  // The velocity head is added only for a wet element, where dividing by the flow area is
  // meaningful.
  double energy = z;
  if (z - section.getGroundLevel() > minWaterDepth && flowArea != 0.0) {
    const double v = element.consVar_.dischargeNum_ / flowArea;
    energy = z + v * v / (2.0 * g);
  }

  const Edge& west = *element.getEdge(0);
  const Edge& east = *element.getEdge(1);
  const Element* upstream = west.elemLft_;
  const Element* downstream = east.elemRgt_;
  const LevelAt own = levelOf(element);
  // Both ends start at the element itself, so an end without a usable neighbour leaves a one-sided
  // gradient.
  LevelAt left = own;
  LevelAt right = own;
  double across = 0.0;
  if (east.getFlux()->isBoundary()) {
    // A single element, or a structure next to the first element, has no usable pair.
    if (upstream != nullptr && !west.getFlux()->isBoundary()) left = levelOf(*upstream);
    // The partner's level is placed one element length beyond this element, as the joint gives no
    // coordinate.
    if (east.getFlux()->getLevelAcrossJoint(across)) right = {across, own.x + element.length_};
  } else if (west.getFlux()->isBoundary()) {
    right = levelOf(*downstream);
    if (west.getFlux()->getLevelAcrossJoint(across)) left = {across, own.x - element.length_};
  } else {
    left = levelOf(*upstream);
    // A dry neighbour whose level lies above the own energy level holds no water that could push,
    // so its bed must not act as a slope.
    if (isDry(*upstream, minWaterDepth) && left.z > energy) left = own;
    right = levelOf(*downstream);
    if (isDry(*downstream, minWaterDepth) && right.z > energy) right = own;
  }

  double slope = 0.0;
  // The threshold also covers the case where both ends are the element itself, in which the
  // distance would be 0. A fall from 10.2 to 10.0 over 200 with flow area 50 and g = 9.81 gives
  // -0.4905, so newQnum grows by 0.4905 dt.
  if (std::fabs(right.z - left.z) >= 1e-9)
    slope = (right.z - left.z) / std::fabs(right.x - left.x) * g * flowArea;
  newQnum -= slope * dt;
  element.tmpVar_.bedSlopeTerm_ = slope * element.length_;
}

void SIFrictionLinear::apply(Element& element, const double& dt, double& newQnum, double&,
                             double) {
  const Tables& tables = element.getCrossSection()->getTables();
  const double K = tables.conveyance_;
  const double flowArea = tables.flowArea_;
  if (K == 0.0 || flowArea <= 0.0) {
    element.tmpVar_.frictionTerm_ = 0.0;
    return;
  }
  const double before = newQnum;
  const double g = Korvella::getSettings().gravity;
  // The divisor is at least 1, so friction slows the flow but cannot reverse it, however large dt
  // is. A friction product of 0.25 leaves 1 / 1.25 = 0.8 of the discharge.
  newQnum = before / (1.0 + std::fabs(element.consVar_.dischargeNum_) * dt * g * flowArea / (K * K));
  element.tmpVar_.frictionTerm_ = (before - newQnum) * element.length_ / dt;
}

void EFrictionLinear::apply(Element& element, const double&, double&, double&,
                            double minWaterDepth) {
  const CrossSection& section = *element.getCrossSection();
  const Tables& tables = section.getTables();
  const double K = tables.conveyance_;
  const double q = element.consVar_.dischargeNum_;
  // Conveyance is tested too because the term divides by its square. The product |q| q keeps the
  // sign of the flow.
  const bool wet = element.consVar_.area_ > 0.0 &&
                   tables.waterLevel_ - section.getGroundLevel() > minWaterDepth && K != 0.0;
  element.tmpVar_.frictionTerm_ =
      wet ? std::fabs(q) * Korvella::getSettings().gravity * tables.flowArea_ * q / (K * K) *
                element.length_
          : 0.0;
}

}  // namespace KorvChain
