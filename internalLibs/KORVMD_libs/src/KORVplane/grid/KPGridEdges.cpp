// The edge build of the plane grid: every cell side once as an edge, oriented, ordered around
// each cell, and the neighbours across them.
#include "KORVplane/grid/KPGrid.h"

#include "KorvException.h"

#include <algorithm>
#include <numeric>

namespace KorvPlane {

namespace {

// One side of a cell: its two nodes (internal numbers, the smaller first), whether the cell
// walks it from the smaller to the larger, the cell and the cell across it (-1 none yet, -2 for
// a side that another cell's side stands for).
struct Side {
  int low;
  int high;
  bool forward;
  int cell;
  int other;
};

[[noreturn]] void failOrdering(const std::string& what, const Element& cell) {
  korv::fail("Fatal Error in Edge-ordering routine: " + what + supportContact() + "\nElement # " +
             std::to_string(cell.getExternIdx()));
}

}  // namespace

void Grid::buildEdges() {
  // One record per cell side: a mesh of unconnected cells has more sides than a connected one.
  std::vector<Side> sides;
  std::size_t count = 0;
  for (const auto& cell : elements_) count += cell->getNumNodes();
  try {
    sides.reserve(count);
  } catch (const std::bad_alloc&) {
    korv::fail("The grid size exceeds the available memory capacities.\nNr edges: '" + std::to_string(count) +
               "'.\nThe grid could not be initialized, not enough memory.");
  }
  for (const auto& cell : elements_) {
    const std::size_t corners = cell->getNumNodes();
    for (std::size_t l = 0; l < corners; ++l) {
      const int a = cell->getNode(l).index;
      const int b = cell->getNode((l + 1) % corners).index;
      sides.push_back({std::min(a, b), std::max(a, b), a <= b, cell->getInternIdx(), -1});
    }
  }
  // Sides with the same two nodes meet in one run; its first (earliest) side stands for all.
  std::vector<std::size_t> order(sides.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t p, std::size_t q) {
    const Side& s = sides[p];
    const Side& t = sides[q];
    return s.low != t.low ? s.low < t.low : s.high != t.high ? s.high < t.high : p < q;
  });
  for (std::size_t begin = 0; begin < order.size();) {
    Side& survivor = sides[order[begin]];
    std::size_t end = begin + 1;
    for (; end < order.size(); ++end) {
      Side& later = sides[order[end]];
      if (later.low != survivor.low || later.high != survivor.high) break;
      survivor.other = later.cell;
      later.other = -2;
    }
    begin = end;
  }
  std::size_t edgeCount = 0;
  for (const Side& side : sides) edgeCount += side.other == -2 ? 0 : 1;
  edgeArrays_.resize(edgeCount);
  for (const Side& side : sides) {
    if (side.other == -2) continue;
    auto edge = std::make_unique<Edge>(edgeArrays_, static_cast<std::uint32_t>(edges_.size()));
    Korvella::Node* low = nodes_[side.low];
    Korvella::Node* high = nodes_[side.high];
    if (side.forward) edge->setNodes(low, high);
    else edge->setNodes(high, low);
    edge->setElements(elements_[side.cell].get(), side.other < 0 ? nullptr : elements_[side.other].get());
    edge->setIndex(static_cast<int>(edges_.size()));
    edges_.push_back(std::move(edge));
  }
}

void Grid::orientEdges() {
  for (const auto& edge : edges_) {
    const Korvella::Node& c = edge->elemLft_->getCenter();
    const Korvella::Node& p1 = edge->getFirstNode();
    const Korvella::Node& p2 = edge->getSecondNode();
    const double cross = (p1.x - c.x) * (p2.y - c.y) - (p1.y - c.y) * (p2.x - c.x);
    if (cross < 0.0) {
      if (edge->isBoundaryEdge()) edge->swapNodes();
      else edge->swapElements();
    }
    edge->computeGeometry();
  }
}

void Grid::orderElementEdges() {
  // The edges beside each cell in the order they were made, as one list by cell.
  std::vector<std::size_t> start(elements_.size() + 1, 0);
  for (const auto& edge : edges_) {
    ++start[static_cast<std::size_t>(edge->elemLft_->getInternIdx()) + 1];
    if (edge->elemRgt_ != nullptr) ++start[static_cast<std::size_t>(edge->elemRgt_->getInternIdx()) + 1];
  }
  for (std::size_t c = 0; c < elements_.size(); ++c) start[c + 1] += start[c];
  std::vector<Edge*> beside(start.back());
  std::vector<std::size_t> next(start.begin(), start.end() - 1);
  for (const auto& edge : edges_) {
    beside[next[static_cast<std::size_t>(edge->elemLft_->getInternIdx())]++] = edge.get();
    if (edge->elemRgt_ != nullptr) beside[next[static_cast<std::size_t>(edge->elemRgt_->getInternIdx())]++] = edge.get();
  }
  std::vector<Edge*> ordered;
  for (const auto& cell : elements_) {
    const std::size_t index = static_cast<std::size_t>(cell->getInternIdx());
    const std::size_t corners = cell->getNumNodes();
    ordered.clear();
    for (std::size_t k = 0; k < corners; ++k) {
      const Korvella::Node* a = &cell->getNode(k);
      const Korvella::Node* b = &cell->getNode((k + 1) % corners);
      std::size_t found = 0;
      for (std::size_t c = start[index]; c < start[index + 1]; ++c) {
        Edge* edge = beside[c];
        const Korvella::Node* first = &edge->getFirstNode();
        const Korvella::Node* second = &edge->getSecondNode();
        if ((first == a && second == b) || (first == b && second == a)) {
          ordered.push_back(edge);
          ++found;
        }
      }
      if (found == 0)
        failOrdering("No match found.\nPlease check your grid.\nIf the grid seems to be valid, contact the developers: ",
                     *cell);
    }
    if (ordered.size() != corners)
      failOrdering("Not enough matches found.\nThere is probably a problem with your grid.\nIf the grid seems to be "
                   "valid, contact the developers: ",
                   *cell);
    for (Edge* edge : ordered) cell->addEdge(edge);
  }
}

void Grid::findNeighbours() {
  for (const auto& cell : elements_) {
    for (std::size_t k = 0; k < cell->getNumEdges(); ++k) {
      const Edge& edge = cell->getEdge(k);
      if (edge.elemLft_ != cell.get() && edge.elemRgt_ != cell.get())
        korv::fail(std::string("Fatal Error in finding neighboring elements routine. \nPlease contact the developers: ") +
                   supportContact());
    }
  }
}

void Grid::buildIncidence() {
  if (elements_.size() >= noCell || edges_.size() >= noCell)
    korv::fail("The grid is too large for a plane region: " + std::to_string(elements_.size()) + " elements and " +
               std::to_string(edges_.size()) + " edges, at most " + std::to_string(noCell - 1) + " of each.");
  edgeCells_.resize(edges_.size());
  for (const auto& edge : edges_)
    edgeCells_[static_cast<std::size_t>(edge->getIndex())] = {
        static_cast<std::uint32_t>(edge->elemLft_->getInternIdx()),
        edge->elemRgt_ == nullptr ? noCell : static_cast<std::uint32_t>(edge->elemRgt_->getInternIdx())};
  incidenceStart_.assign(1, 0);
  incidenceStart_.reserve(elements_.size() + 1);
  std::size_t entries = 0;
  for (const auto& cell : elements_) entries += cell->getNumEdges();
  incidence_.clear();
  incidence_.reserve(entries);
  for (const auto& cell : elements_) {
    for (std::size_t k = 0; k < cell->getNumEdges(); ++k) {
      const Edge& edge = cell->getEdge(k);
      const Element* across = cell->getNeighbour(k);
      incidence_.push_back({static_cast<std::uint32_t>(edge.getIndex()),
                            across == nullptr ? noCell : static_cast<std::uint32_t>(across->getInternIdx()),
                            edge.elemLft_ == cell.get() ? -1.0f : 1.0f});
    }
    incidenceStart_.push_back(static_cast<std::uint32_t>(incidence_.size()));
  }
}

void Grid::markBoundaryElements() {
  for (const auto& cell : elements_) {
    cell->isBoundary_ = false;
    for (std::size_t k = 0; k < cell->getNumEdges() && !cell->isBoundary_; ++k)
      cell->isBoundary_ = cell->getEdge(k).isBoundaryEdge();
  }
}

}  // namespace KorvPlane
