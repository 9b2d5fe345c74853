#include "KORVplane/grid/KPEdge.h"

#include "KORVcore/Settings.h"
#include "KORVplane/hydraulics/KPTurbulence.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>

namespace KorvPlane {

Edge::Edge() {
  extras().ownArrays = std::make_unique<EdgeArrays>();
  arrays_ = extras_->ownArrays.get();
  arrays_->resize(1);
}

Edge::Edge(EdgeArrays& arrays, std::uint32_t position) : arrays_(&arrays), position_(position) {}

Edge::~Edge() = default;

EdgeExtras& Edge::extras() {
  if (!extras_) extras_ = std::make_unique<EdgeExtras>();
  return *extras_;
}

void Edge::setCenter(std::unique_ptr<Korvella::Node> center) {
  KORV_ASSERT(center != nullptr, "KORVplane/grid/KPEdge", "");
  extras().midpoint = std::move(center);
}

void Edge::attachMonitoring() {
  EdgeExtras& side = extras();
  if (!side.monitoring) side.monitoring = std::make_unique<MonitoringEdge>();
}

void Edge::setDiffusiveFlux(DiffusiveFlux* flux) { extras().diffusiveFlux = flux; }

Korvella::Vector2 Edge::hydrostaticForce(double waterLevel) const {
  const double d1 = waterLevel - firstNode_->z;
  const double d2 = waterLevel - secondNode_->z;
  if (d1 <= 0.0 && d2 <= 0.0) return {0.0, 0.0};
  double meanSquareDepth = 0.0;
  const double fraction = getWettedFraction(d1, d2, meanSquareDepth);
  const EdgeGeometry& g = getGeometry();
  return g.normal * (0.5 * Korvella::getSettings().gravity * meanSquareDepth * fraction * g.length);
}

void Edge::setElements(Element* left, Element* right) {
  KORV_ASSERT(left != nullptr, "KORVplane/grid/KPEdge", "");
  elemLft_ = left;
  elemRgt_ = right;
}

void Edge::setNodes(Korvella::Node* first, Korvella::Node* second) {
  firstNode_ = first;
  secondNode_ = second;
}

void Edge::computeGeometry() {
  const Korvella::Node& p1 = *firstNode_;
  const Korvella::Node& p2 = *secondNode_;
  const Korvella::Node& c = elemLft_->getCenter();
  EdgeGeometry& g = arrays_->geometry[position_];
  g.dy = p2.y - p1.y;
  g.dx = p2.x - p1.x;
  g.length = std::sqrt(g.dy * g.dy + g.dx * g.dx);
  const double side = (c.y - p2.y) * (p1.x - p2.x) + (c.x - p2.x) * (p2.y - p1.y);
  g.normal = side >= 0.0 ? Korvella::Vector2(-g.dy / g.length, g.dx / g.length)
                         : Korvella::Vector2(g.dy / g.length, -g.dx / g.length);
  updateBedLevels();
}

void Edge::updateBedLevels() {
  EdgeGeometry& g = arrays_->geometry[position_];
  g.lowestBedLevel = std::min(firstNode_->z, secondNode_->z);
  g.meanBedLevel = (firstNode_->z + secondNode_->z) * 0.5;
  if (Korvella::Node* midpoint = getMidpoint()) midpoint->z = g.meanBedLevel;
}

double Edge::getWettedFraction(double a, double b, double& meanSquareDepth) const {
  if (a >= 0.0 && b >= 0.0) {
    meanSquareDepth = (a * a + a * b + b * b) / 3.0;
    return 1.0;
  }
  // One node wet: the fraction of the edge from it to where the surface meets the bed.
  const bool firstWet = a > 0.0;
  const double d = firstWet ? a : b;
  const double dz = firstWet ? secondNode_->z - firstNode_->z : firstNode_->z - secondNode_->z;
  meanSquareDepth = d * d / 3.0;
  if (dz == 0.0) return 1.0;
  return std::fabs(d / dz) <= 1.0 ? d / dz : 1.0;
}

}  // namespace KorvPlane
