/*
 * Supplies the geometry of the bed-load grid's parts and picks the boundary half-edges that belong
 * to a list of mesh nodes. GridV links the nodes, edges and elements first; areas, lengths and
 * strings are then derived from those links. A missing right element marks a boundary half-edge,
 * and both the area sum and the string search rely on that mark. A string is collected, pruned at
 * its ends and checked for duplicates in its constructor, so one that comes into being has passed
 * the check.
 */
#include "KORVplane/bedload/KPElementV.h"

#include "KORVplane/bedload/KPGridV.h"
#include "KORVplane/sediment/KPSedimentSource.h"
#include "KORVplane/sediment/KPSoilDescription.h"
#include "KORVroot/BedloadContrVol.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace KorvPlane {

using Korvella::Node;

ElementV::ElementV() = default;
ElementV::~ElementV() = default;

SoilDescription& ElementV::getSoil() const {
  KORV_ASSERT(soil_ != nullptr, "KORVplane/bedload/KPElementV", "soil_ != nullptr");
  return *soil_;
}

Korvella::BedloadContrVol& ElementV::getControlVolume() const {
  KORV_ASSERT(controlVolume_ != nullptr, "KORVplane/bedload/KPElementV", "controlVolume_ != nullptr");
  return *controlVolume_;
}

SedimentSource* ElementV::getSourceTerm(std::size_t index) const {
  KORV_ASSERT(index < sourcePtrCont_.size(), "KORVplane/bedload/KPElementV", "idx < getNumSources()");
  return sourcePtrCont_[index].get();
}

EdgeV& ElementV::getEdge(std::size_t index) const {
  KORV_ASSERT(index < getNumEdges(), "KORVplane/bedload/KPElementV", "");
  return *edges_[index];
}

void ElementV::addEdgeOnce(EdgeV* edge) {
  if (std::find(edges_.begin(), edges_.end(), edge) == edges_.end()) edges_.push_back(edge);
}

void ElementV::addPointOnce(Node* point) {
  if (std::find(points_.begin(), points_.end(), point) == points_.end()) points_.push_back(point);
}

double ElementV::computeArea() const {
  const double a = center_->x;
  const double b = center_->y;
  double area = 0.0;
  for (const EdgeV* edge : edges_) {
    if (edge->elemRgt_ == nullptr) continue;
    const Node& p1 = *edge->firstNode_;
    const Node& p2 = *edge->secondNode_;
    // Half the cross product of the vectors from the centre to both ends; fabs makes the edge's
    // direction irrelevant. Centre (0,0) with ends (1,0) and (1,1) adds 0.5. Boundary half-edges
    // are skipped above: they end at the centre itself, so their triangle has no area.
    area += std::fabs(((p2.y - b) * (p1.x - a) + (b - p1.y) * (p2.x - a)) / 2.0);
  }
  return area;
}

void EdgeV::setCenter(std::unique_ptr<Node>) {
  KORV_ASSERT(false, "KORVplane/bedload/KPElementV", "EdgeV::setCentre disabled");
}

double EdgeV::computeLength() {
  length_ = std::hypot(secondNode_->x - firstNode_->x, secondNode_->y - firstNode_->y);
  return length_;
}

// Computed afresh at each call because setBedElevation can move a mesh node's z, while length_
// keeps the horizontal distance of the last computeLength.
double EdgeV::getLength3D() const {
  return std::sqrt(std::pow(secondNode_->x - firstNode_->x, 2) + std::pow(secondNode_->y - firstNode_->y, 2) +
                   std::pow(secondNode_->z - firstNode_->z, 2));
}

EdgeVString::EdgeVString(std::string name, const GridV& grid, const std::vector<int>& nodeNumbers)
    : name_(std::move(name)) {
  KORV_ASSERT(name_ != "", "KORVplane/bedload/KPElementV", "");
  collectEdges(grid, nodeNumbers);
}

// For nodes 5, 6, 7 on a rim 4-5-6-7-8 this first gathers six half-edges, two per node. Those on
// sides 4-5 and 7-8 are dropped since their other halves are not collected, which leaves the four
// on 5-6 and 6-7.
void EdgeVString::collectEdges(const GridV& grid, const std::vector<int>& nodeNumbers) {
  // The boundary half-edges of each node number, in grid order.
  std::multimap<int, EdgeV*> byNumber;
  for (std::size_t e = 0; e < grid.getNumEdges(); ++e) {
    EdgeV& edge = grid.getEdge(e);
    if (edge.elemRgt_ != nullptr) continue;
    byNumber.emplace(edge.firstNode_->number, &edge);
    if (edge.secondNode_->number != edge.firstNode_->number) byNumber.emplace(edge.secondNode_->number, &edge);
  }
  for (int number : nodeNumbers) {
    const auto range = byNumber.equal_range(number);
    for (auto it = range.first; it != range.second; ++it) push_back(it->second);
  }
  // A half-edge whose midpoint no other collected half-edge reaches lies beyond the string's
  // end nodes.
  const auto midpoint = [](const EdgeV* edge) {
    // Only mesh nodes carry a sediment element, so the end without one is the midpoint. This needs
    // a grid whose build has finished.
    return edge->firstNode_->getSedimentElement() != nullptr ? edge->secondNode_ : edge->firstNode_;
  };
  for (std::size_t i = 0; i < size();) {
    const Node* point = midpoint(at(i));
    const auto reaching = std::count_if(begin(), end(), [point](const EdgeV* edge) {
      return edge->firstNode_ == point || edge->secondNode_ == point;
    });
    // After an erase the next edge moves into slot i, so i stays. Earlier decisions hold, because
    // no other collected edge touched the erased one's midpoint.
    if (reaching <= 1) erase(begin() + static_cast<std::ptrdiff_t>(i));
    else ++i;
  }
  // A node number listed twice brings its half-edges in twice. The copies also count as reaching
  // each other's midpoint, so the pruning leaves them for this check.
  if (!hasUniqueEdges())
    korv::fail("The edge string '" + name_ +
               "' is not correct!\nDuplicate edges are found.\nPlease correct the edge string in the command file.");
  // Three nodes in a row along the rim give 2 * (3 - 1) = 4 half-edges. The size test keeps a
  // single node, with 0 edges left and 2 * 0 expected, from passing.
  followsRim_ = nodeNumbers.size() > 1 && size() == 2 * (nodeNumbers.size() - 1);
}

bool EdgeVString::hasUniqueEdges() const { return std::set<const EdgeV*>(begin(), end()).size() == size(); }

}  // namespace KorvPlane
