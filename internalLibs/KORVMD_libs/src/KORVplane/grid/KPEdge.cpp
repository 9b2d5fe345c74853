/*
 * Sets up a side of the grid and derives its length, unit normal and bed levels from its end nodes
 * and left cell. Values are read and written through arrays_ at position_, so an edge of a grid
 * and one made alone share the same code; the setters tell them apart by whose list the arrays
 * point to. Nodes and cells must be set before computeGeometry, and updateBedLevels must run again
 * when a node's level changes.
 */
#include "KORVplane/grid/KPEdge.h"

#include "KORVcore/Settings.h"
#include "KORVplane/hydraulics/KPTurbulence.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>

namespace KorvPlane {

// The arrays sit on the heap in the side record, so arrays_ and the list pointers into them stay
// valid when the edge is moved.
Edge::Edge() {
  extras().ownArrays = std::make_unique<EdgeArrays>();
  arrays_ = extras_->ownArrays.get();
  arrays_->resize(1, 1);
  arrays_->nodeList = arrays_->ownNodes.data();
  arrays_->cellList = arrays_->ownCells.data();
  arrays_->keepStates();
}

Edge::Edge(EdgeArrays& arrays, std::uint32_t position, std::uint32_t boundaryPosition)
    : arrays_(&arrays), position_(position), boundaryPosition_(boundaryPosition) {}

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
  // A second call must not count the edge again in records.
  if (side.monitoring) return;
  side.monitoring = std::make_unique<MonitoringEdge>();
  ++arrays_->records;
}

// Reads the states from the edge arrays, so they must be kept there (keepStates) beforehand.
void Flux::computeFlux(Edge& edge, double hMin) { computeFlux(edge, edge.getReconstruction(), hMin); }

void Edge::setDiffusiveFlux(DiffusiveFlux* flux) { extras().diffusiveFlux = flux; }

Korvella::Vector2 Edge::hydrostaticForce(double waterLevel) const {
  return site().hydrostaticForce(waterLevel, Korvella::getSettings().gravity);
}

void Edge::setElements(Element* left, Element* right) {
  KORV_ASSERT(left != nullptr, "KORVplane/grid/KPEdge", "");
  if (arrays_->cellList == arrays_->ownCells.data()) {
    arrays_->ownCells = {left, right};
    arrays_->cells[position_] = {0, right == nullptr ? EdgeArrays::noCell : 1};
    return;
  }
  KORV_DEBUG_ASSERT(left->getInternIdx() >= 0 && arrays_->cellList[left->getInternIdx()] == left &&
                        (right == nullptr ||
                         (right->getInternIdx() >= 0 && arrays_->cellList[right->getInternIdx()] == right)),
                    "KORVplane/grid/KPEdge", "An edge's cells are those of its grid's cell list.");
  arrays_->cells[position_] = {static_cast<std::uint32_t>(left->getInternIdx()),
                               right == nullptr ? EdgeArrays::noCell : static_cast<std::uint32_t>(right->getInternIdx())};
}

void Edge::setNodes(Korvella::Node* first, Korvella::Node* second) {
  if (arrays_->nodeList == arrays_->ownNodes.data()) {
    arrays_->ownNodes = {first, second};
    arrays_->nodes[position_] = {0, 1};
    return;
  }
  KORV_DEBUG_ASSERT(arrays_->nodeList[first->index] == first && arrays_->nodeList[second->index] == second,
                    "KORVplane/grid/KPEdge", "An edge's nodes are those of its grid's node list.");
  arrays_->nodes[position_] = {static_cast<std::uint32_t>(first->index), static_cast<std::uint32_t>(second->index)};
}

void Edge::computeGeometry() {
  const Korvella::Node& p1 = getFirstNode();
  const Korvella::Node& p2 = getSecondNode();
  const Korvella::Node& c = leftCell()->getCenter();
  EdgeGeometry& g = arrays_->geometry[position_];
  g.dy = p2.y - p1.y;
  g.dx = p2.x - p1.x;
  g.length = std::sqrt(g.dy * g.dy + g.dx * g.dx);
  // Negative when the left cell's centre lies left of first -> second node; either sign yields a
  // normal pointing out of the left cell. Nodes (0,0), (2,0) and centre (1,1) give side -2 and
  // normal (0,-1). The nodes must differ in plan because the length is a divisor.
  const double side = (c.y - p2.y) * (p1.x - p2.x) + (c.x - p2.x) * (p2.y - p1.y);
  g.normal = side >= 0.0 ? Korvella::Vector2(-g.dy / g.length, g.dx / g.length)
                         : Korvella::Vector2(g.dy / g.length, -g.dx / g.length);
  updateBedLevels();
}

void Edge::updateBedLevels() {
  EdgeGeometry& g = arrays_->geometry[position_];
  const double z1 = getFirstNode().z, z2 = getSecondNode().z;
  g.lowestBedLevel = std::min(z1, z2);
  g.meanBedLevel = (z1 + z2) * 0.5;
  if (Korvella::Node* midpoint = getMidpoint()) midpoint->z = g.meanBedLevel;
}

// With node levels 0 and 2 under a surface at 1, a = 1 and b = -1 give fraction 0.5 and mean
// square depth 1/3. Callers rule out two dry nodes first.
double Edge::getWettedFraction(double a, double b, double& meanSquareDepth) const {
  return wettedFraction(a, b, getFirstNode().z, getSecondNode().z, meanSquareDepth);
}

}  // namespace KorvPlane
