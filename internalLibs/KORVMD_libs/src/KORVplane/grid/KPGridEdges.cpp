// The edge build of the plane grid: every cell side once as an edge, oriented, ordered around
// each cell, and the neighbours across them.
#include "KORVplane/grid/KPGrid.h"

#include "KorvException.h"
#include "text/MeshCards.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace KorvPlane {

namespace {

// One side of a cell, to find the sides that cells share: its two nodes (internal numbers, the
// smaller first), its cell and its position among all sides (the cells in order, each in corner
// order).
struct Side {
  std::uint32_t low;
  std::uint32_t high;
  std::uint32_t cell;
  std::uint32_t position;
};

constexpr std::int32_t standsForNone = -1;  // a side at the mesh boundary
constexpr std::int32_t sharedBefore = -2;   // a side that an earlier one of the same nodes stands for

[[noreturn]] void failOrdering(const std::string& what, const Element& cell) {
  korv::fail("Fatal Error in Edge-ordering routine: " + what + supportContact() + "\nElement # " +
             std::to_string(cell.getExternIdx()));
}

[[noreturn]] void failSideMemory(std::size_t count) {
  korv::fail("The grid size exceeds the available memory capacities.\nNr edges: '" + std::to_string(count) +
             "'.\nThe grid could not be initialized, not enough memory.");
}

// The cells of the run of sides [begin, end), which join the same two nodes, lie one on either
// side of them; overlapping cells are refused, named.
void refuseOverlap(const std::vector<Side>& sides, std::size_t begin, std::size_t end,
                   const std::vector<Korvella::Node*>& nodes, const std::vector<Element*>& cells,
                   std::vector<korv::text::CellBeside>& beside) {
  const Korvella::Node& low = *nodes[sides[begin].low];
  const Korvella::Node& high = *nodes[sides[begin].high];
  beside.clear();
  for (std::size_t i = begin; i < end; ++i) {
    const Element& cell = *cells[sides[i].cell];
    const Korvella::Node& centre = cell.getCenter();
    beside.push_back({cell.getExternIdx(), korv::text::sideOfLine(low.x, low.y, high.x, high.y, centre.x, centre.y)});
  }
  if (const auto fault = korv::text::overlapAtSide(std::min(low.number, high.number),
                                                   std::max(low.number, high.number), beside.data(), beside.size()))
    korv::fail(*fault);
}

}  // namespace

std::vector<std::int32_t> Grid::findSharedSides(std::size_t count) const {
  if (count > maxSides)
    korv::fail("The grid is too large for a plane region: " + std::to_string(count) + " cell sides, at most " +
               std::to_string(maxSides) + ".");
  std::vector<std::int32_t> across;
  std::vector<Side> sides;
  try {
    sides.reserve(count);
    across.assign(count, standsForNone);
  } catch (const std::bad_alloc&) {
    failSideMemory(count);
  }
  for (const auto& cell : elements_) {
    const std::size_t corners = cell->getNumNodes();
    for (std::size_t l = 0; l < corners; ++l) {
      const auto a = static_cast<std::uint32_t>(cell->getNode(l).index);
      const auto b = static_cast<std::uint32_t>(cell->getNode((l + 1) % corners).index);
      sides.push_back({std::min(a, b), std::max(a, b), static_cast<std::uint32_t>(cell->getInternIdx()),
                       static_cast<std::uint32_t>(sides.size())});
    }
  }
  // Sides with the same two nodes meet in one run; its first (earliest) side stands for all.
  std::sort(sides.begin(), sides.end(), [](const Side& s, const Side& t) {
    return s.low != t.low ? s.low < t.low : s.high != t.high ? s.high < t.high : s.position < t.position;
  });
  std::vector<korv::text::CellBeside> beside;
  for (std::size_t begin = 0; begin < sides.size();) {
    const Side& survivor = sides[begin];
    std::size_t end = begin + 1;
    for (; end < sides.size(); ++end) {
      const Side& later = sides[end];
      if (later.low != survivor.low || later.high != survivor.high) break;
      across[survivor.position] = static_cast<std::int32_t>(later.cell);
      across[later.position] = sharedBefore;
    }
    if (end - begin > 1) refuseOverlap(sides, begin, end, nodes_, elements_, beside);
    begin = end;
  }
  return across;
}


void Grid::buildEdges() {
  // A mesh of unconnected cells has more sides than a connected one.
  std::size_t count = 0;
  for (const auto& cell : elements_) count += cell->getNumNodes();
  const std::vector<std::int32_t> across = findSharedSides(count);
  const auto edgeCount = static_cast<std::size_t>(std::count_if(
      across.begin(), across.end(), [](std::int32_t other) { return other != sharedBefore; }));
  const auto boundaryCount = static_cast<std::size_t>(std::count(across.begin(), across.end(), standsForNone));
  edgeArrays_.resize(edgeCount, boundaryCount);
  edgeArrays_.nodeList = nodes_.data();
  edgeArrays_.cellList = elements_.data();
  reserveEdges(edgeCount);
  // The edges in the order of the sides that stand for them, first node -> second node as the
  // side's cell walks it.
  std::size_t position = 0;
  std::uint32_t boundaryPosition = 0;
  for (const auto& cell : elements_) {
    const std::size_t corners = cell->getNumNodes();
    for (std::size_t l = 0; l < corners; ++l) {
      const std::int32_t other = across[position++];
      if (other == sharedBefore) continue;
      Edge& edge = makeEdge(edgeArrays_, static_cast<std::uint32_t>(edges_.size()),
                            other == standsForNone ? boundaryPosition++ : 0);
      edge.setNodes(nodes_[static_cast<std::size_t>(cell->getNode(l).index)],
                    nodes_[static_cast<std::size_t>(cell->getNode((l + 1) % corners).index)]);
      edge.setElements(cell, other == standsForNone ? nullptr : elements_[static_cast<std::size_t>(other)]);
    }
  }
}

void Grid::orientEdges() {
  for (Edge& edge : edges_) {
    const Korvella::Node& c = edge.leftCell()->getCenter();
    const Korvella::Node& p1 = edge.getFirstNode();
    const Korvella::Node& p2 = edge.getSecondNode();
    const double cross = (p1.x - c.x) * (p2.y - c.y) - (p1.y - c.y) * (p2.x - c.x);
    if (cross < 0.0) {
      if (edge.isBoundaryEdge()) edge.swapNodes();
      else edge.swapElements();
    }
    edge.computeGeometry();
  }
}

void Grid::orderElementEdges() {
  // The edges beside each cell in the order they were made, as one list by cell (the sides'
  // count fits 32 bits: buildEdges).
  std::vector<std::uint32_t> start(elements_.size() + 1, 0);
  for (std::size_t e = 0; e < edges_.size(); ++e) {
    ++start[getLeftCell(e) + 1];
    if (getRightCell(e) != noCell) ++start[getRightCell(e) + 1];
  }
  for (std::size_t c = 0; c < elements_.size(); ++c) start[c + 1] += start[c];
  std::vector<std::uint32_t> beside(start.back());
  {
    std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
    for (std::uint32_t e = 0; e < edges_.size(); ++e) {
      beside[next[getLeftCell(e)]++] = e;
      if (getRightCell(e) != noCell) beside[next[getRightCell(e)]++] = e;
    }
  }
  std::vector<Edge*> ordered;
  cellValues_.edges = edges_.data();
  for (const auto& cell : elements_) {
    const std::size_t index = static_cast<std::size_t>(cell->getInternIdx());
    const std::size_t corners = cell->getNumNodes();
    ordered.clear();
    for (std::size_t k = 0; k < corners; ++k) {
      const Korvella::Node* a = &cell->getNode(k);
      const Korvella::Node* b = &cell->getNode((k + 1) % corners);
      std::size_t found = 0;
      for (std::size_t c = start[index]; c < start[index + 1]; ++c) {
        Edge& edge = edges_[beside[c]];
        const Korvella::Node* first = &edge.getFirstNode();
        const Korvella::Node* second = &edge.getSecondNode();
        if ((first == a && second == b) || (first == b && second == a)) {
          ordered.push_back(&edge);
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
      if (edge.leftCell() != cell && edge.rightCell() != cell)
        korv::fail(std::string("Fatal Error in finding neighboring elements routine. \nPlease contact the developers: ") +
                   supportContact());
    }
  }
}

void Grid::buildIncidence() {
  if (elements_.size() >= noCell || edges_.size() >= noCell)
    korv::fail("The grid is too large for a plane region: " + std::to_string(elements_.size()) + " elements and " +
               std::to_string(edges_.size()) + " edges, at most " + std::to_string(noCell - 1) + " of each.");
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
      incidence_.push_back({static_cast<std::uint32_t>(edge.getIndex()), edge.leftCell() == cell ? 1u : 0u,
                            across == nullptr ? noCell : static_cast<std::uint32_t>(across->getInternIdx())});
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
