/*
 * Builds the dual mesh on which bed load is computed from a finished hydraulic grid. The steps
 * depend on each other: midpoints and boundary half-edges come first, then one inner edge per cell
 * side, then the control volumes, which set the edges' left and right elements. Normals and areas
 * come last because they read those links. Nodes, edges and volumes refer to each other by plain
 * pointers, so their storage must stay in place once the build has begun.
 */
#include "KORVplane/bedload/KPGridV.h"

#include "KORVcore/MessageReporter.h"
#include "KORVcore/ParallelLoop.h"
#include "KORVplane/grid/KPGrid.h"
#include "KorvException.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>
#include <utility>

namespace KorvPlane {

using Korvella::Node;

namespace {

void inform(int level, const std::string& text) { Korvella::getMessageReporter().report(level, text); }

// Which side of the line start -> end the point lies: negative on the right.
double side(const Node& start, const Node& end, const Node& point) {
  // The z component of the cross product. From (0,0) to (1,0), the point (0,-1) gives -1 and lies
  // on the right; a point on the line gives 0.
  return (end.x - start.x) * (point.y - start.y) - (end.y - start.y) * (point.x - start.x);
}

// Makes the control volume the left or right element of the edge, by the side its node lies on.
void attach(EdgeV& edge, ElementV& element, const Node& node) {
  // Zero counts as left, so a node on the edge's own line never becomes the right element by this
  // test.
  if (side(*edge.firstNode_, *edge.secondNode_, node) < 0.0) edge.elemRgt_ = &element;
  else edge.elemLft_ = &element;
}

void addWithPoints(ElementV& element, EdgeV* edge) {
  element.addEdgeOnce(edge);
  element.addPointOnce(edge->firstNode_);
  element.addPointOnce(edge->secondNode_);
}

}  // namespace

GridV::GridV(Grid& grid) { build(grid); }

GridV::~GridV() = default;

void GridV::build(Grid& grid) {
  inform(3, "Creating internal Grid for Sediment Transport...");
  const auto start = std::chrono::steady_clock::now();

  inform(4, "Create Nodes of sediment grid...");
  std::vector<Node>& centres = grid.makeCentreNodes();
  for (std::size_t c = 0; c < grid.getNumElements(); ++c) {
    centres[c].centreOf = &grid.getElement(c);
    // The node list and the inner edges keep pointers into this vector, so it must not be resized
    // afterwards.
    nodes_.push_back(&centres[c]);
  }

  // Per hydraulic edge its midpoint and (boundary) its two half-edges; per mesh node the
  // boundary half-edges that end at it.
  std::vector<Node*> midpoints(grid.getNumEdges(), nullptr);
  std::vector<bool> onBoundary(grid.getNumNodes(), false);
  std::vector<std::vector<EdgeV*>> boundaryHalves(grid.getNumNodes());
  std::size_t edgeCount = 0;
  for (std::size_t e = 0; e < grid.getNumEdges(); ++e) edgeCount += grid.getEdge(e).isBoundaryEdge() ? 2 : 0;
  for (std::size_t c = 0; c < grid.getNumElements(); ++c) edgeCount += grid.getElement(c).getNumEdges();
  // The count is exact: two half-edges per boundary side and one inner edge per side of each cell.
  // Two triangles sharing a side have 4 boundary sides and 6 cell sides, so 8 + 6 = 14. Room is
  // reserved before the first makeEdge because pointers to the edges are kept from then on.
  reserveEdges(edgeCount);
  for (std::size_t e = 0; e < grid.getNumEdges(); ++e) {
    Edge& edge = grid.getEdge(e);
    const Node& a = edge.getFirstNode();
    const Node& b = edge.getSecondNode();
    auto midpoint = std::make_unique<Node>((a.x + b.x) * 0.5, (a.y + b.y) * 0.5, (a.z + b.z) * 0.5);
    // Edge strings look half-edges up by node number, so a midpoint gets a number that sets it
    // apart from the mesh nodes.
    midpoint->number = -1;
    // The plain pointer has to be taken before the move below hands the midpoint to the edge.
    midpoints[e] = midpoint.get();
    nodes_.push_back(midpoint.get());
    edge.setCenter(std::move(midpoint));
    if (!edge.isBoundaryEdge()) continue;
    for (Node* end : {&edge.getFirstNode(), &edge.getSecondNode()}) {
      // A rim node ends at least two boundary sides but may enter the node list only once.
      if (!onBoundary[end->index]) {
        onBoundary[end->index] = true;
        nodes_.push_back(end);
      }
      EdgeV& half = makeEdge();
      half.firstNode_ = midpoints[e];
      half.secondNode_ = end;
      half.cell_ = edge.leftCell();
      half.computeLength();
      half.setIndex(static_cast<int>(edges_.size() - 1));
      boundaryHalves[end->index].push_back(&half);
    }
  }
  // Edges below this index are boundary half-edges, those from it on are inner edges; the loop
  // over the normals tells them apart by this alone.
  const std::size_t boundaryCount = edges_.size();

  inform(4, "Create Edges of sediment grid...");
  // The inner edges on either side of each hydraulic edge. A boundary side has only a left cell,
  // so its second entry stays null.
  std::vector<std::pair<EdgeV*, EdgeV*>> parts(grid.getNumEdges(), {nullptr, nullptr});  // left, right
  for (std::size_t c = 0; c < grid.getNumElements(); ++c) {
    Element& cell = grid.getElement(c);
    for (std::size_t k = 0; k < cell.getNumEdges(); ++k) {
      Edge& edge = cell.getEdge(k);
      EdgeV& inner = makeEdge();
      inner.firstNode_ = &centres[c];
      inner.secondNode_ = midpoints[edge.getIndex()];
      inner.cell_ = &cell;
      inner.computeLength();
      inner.setIndex(static_cast<int>(edges_.size() - 1));
      auto& pair = parts[edge.getIndex()];
      if (edge.leftCell() == &cell) pair.first = &inner;
      else if (edge.rightCell() == &cell) pair.second = &inner;
      else
        korv::fail(std::string("KPGridV: Fatal Error during Generation of Bedload-Grid (GridV).\nPlease contact the "
                               "developers: ") +
                   supportContact());
    }
  }

  inform(4, "Create Elements of sediment grid...");
  std::vector<std::vector<std::size_t>> edgesAtNode(grid.getNumNodes());
  for (std::size_t e = 0; e < grid.getNumEdges(); ++e) {
    const Edge& edge = grid.getEdge(e);
    edgesAtNode[edge.getFirstNode().index].push_back(e);
    edgesAtNode[edge.getSecondNode().index].push_back(e);
  }
  for (auto& list : edgesAtNode) std::sort(list.begin(), list.end());
  // Sized in one go before addresses are taken; resizing it later would leave elements_ and the
  // edges' links dangling.
  volumes_ = std::vector<ElementV>(grid.getNumNodes());
  for (ElementV& volume : volumes_) elements_.push_back(&volume);

  // Each pass writes its own volume and node. Two passes meet at an inner edge, but the end nodes
  // of the cell side lie on opposite sides of it, so one sets elemLft_ and the other elemRgt_, as
  // long as the cell centre is off the side's line.
  Korvella::forEachIndex(0, static_cast<int>(grid.getNumNodes()), cellsPerChunk, [&](int j) {
    Node& node = grid.getNode(static_cast<std::size_t>(j));
    ElementV* element = elements_[static_cast<std::size_t>(j)];
    element->setCenter(&node);
    element->setInternIdx(static_cast<int>(j));
    node.sedimentElement = element;
    for (std::size_t e : edgesAtNode[static_cast<std::size_t>(j)]) {
      const auto& [left, right] = parts[e];
      if (!grid.getEdge(e).isBoundaryEdge()) {
        addWithPoints(*element, left);
        addWithPoints(*element, right);
        attach(*left, *element, node);
        attach(*right, *element, node);
      } else {
        // A rim node comes here once per boundary side and offers all its half-edges each time;
        // addEdgeOnce and addPointOnce drop the repeats. The left element is set directly, since
        // the node is an end of the half-edge and a side test would give 0. The right one stays
        // null, which marks the boundary.
        for (EdgeV* half : boundaryHalves[static_cast<std::size_t>(j)]) {
          addWithPoints(*element, half);
          half->elemLft_ = element;
        }
        addWithPoints(*element, left);
        attach(*left, *element, node);
      }
    }
  });

  Korvella::forEachIndex(0, static_cast<int>(edges_.size()), edgesPerChunk, [&](int i) {
    EdgeV& edge = edges_[static_cast<std::size_t>(i)];
    const double dx = edge.secondNode_->x - edge.firstNode_->x;
    const double dy = edge.secondNode_->y - edge.firstNode_->y;
    const double length = std::hypot(dx, dy);
    if (static_cast<std::size_t>(i) >= boundaryCount) {
      // The direction turned clockwise, thus from left to right: an edge along (1,0) gets (0,-1).
      edge.normal_ = {dy / length, -dx / length};
      return;
    }
    KORV_ASSERT(edge.elemLft_ != nullptr, "KORVplane/bedload/KPGridV",
                "An edgeV was found without a left neighbour. There is a problem with the mesh, "
                "please check and "
                "correct your mesh at Element Id = " +
                    std::to_string(edge.cell_->getExternIdx()));
    // Out of the domain: away from the centre of the cell the half-edge lies in (a control
    // volume's own centroid can lie beyond the boundary line at a re-entrant corner).
    edge.normal_ = {-dy / length, dx / length};
    const Node& inside = edge.cell_->getCenter();
    const Korvella::Vector2 start(edge.firstNode_->x - inside.x, edge.firstNode_->y - inside.y);
    // For a half-edge along (1,0) the first guess is (0,1). With the cell centre one unit above,
    // start has y = -1, the product is -1 and the normal flips to (0,-1), away from the cell.
    if (start.dot(edge.normal_) < 0.0) edge.normal_ = edge.normal_ * -1.0;
  });

  Korvella::forEachIndex(0, static_cast<int>(elements_.size()), cellsPerChunk, [&](int j) {
    ElementV& element = *elements_[static_cast<std::size_t>(j)];
    const double z = element.getCenter().z;
    // computeArea skips edges without a right element, so this loop must follow the one that links
    // the volumes.
    element.area_ = element.computeArea();
    element.consVar_.bedElevation_ = z;
    element.consVar_.lowestBedElevation_ = std::min(element.consVar_.lowestBedElevation_, z);
    element.initZ_ = z;
  });

  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  std::ostringstream seconds;
  seconds << elapsed.count();
  inform(3, "Finished creating grid for Sediment Transport in " + seconds.str() + " [s].");
}

}  // namespace KorvPlane
