/*
 * Builds the grid of nodes and keeps the flags that decide which of them are computed. The
 * constructor places the nodes and links neighbours; zones then switch nodes off and assign soils,
 * and classifyNodes derives solid and boundary from the inactive flags and places the reflections
 * at closed walls. The inactive flag is therefore the input and the other two follow from it:
 * after a change of inactive they are stale until classifyNodes runs again.
 */
#include "KORVsub/KSLattice.h"

#include "GeometryDigest.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace KORVsub {

namespace {

std::array<double, 3> normalised(const std::array<double, 3>& vector) {
  const double length = std::hypot(vector[0], vector[1], vector[2]);
  // A zero vector would otherwise divide by zero and put NaN into all world coordinates.
  KORV_ASSERT(length > 0.0, "KORVsub/KSLattice", "a base vector of the lattice has the length 0");
  return {vector[0] / length, vector[1] / length, vector[2] / length};
}

}  // namespace

Lattice3D::Lattice3D(double cellSize, unsigned cellsI, unsigned cellsJ, unsigned cellsK,
                     double timeStep, const std::array<double, 3>& reference,
                     const std::array<double, 3>& baseI, const std::array<double, 3>& baseJ,
                     bool activateCells)
    : cells_{cellsI, cellsJ, cellsK},
      cellSize_(cellSize),
      latticeSpeed_(cellSize / timeStep),
      reference_(reference),
      unitVectorI_(normalised(baseI)),
      unitVectorJ_(normalised(baseJ)),
      activateCells_(activateCells),
      nodes_(static_cast<std::size_t>(cellsI + 1) * (cellsJ + 1) * (cellsK + 1)) {
  for (unsigned i = 0; i <= cellsI; ++i)
    for (unsigned j = 0; j <= cellsJ; ++j)
      for (unsigned k = 0; k <= cellsK; ++k) {
        LatticeNode& n = node(i, j, k);
        n.i = i;
        n.j = j;
        n.k = k;
        n.x = i * cellSize;
        n.y = j * cellSize;
        n.z = k * cellSize;
      }
  // The neighbours are plain pointers into nodes_, so the vector must not be resized or reordered
  // from here on.
  linkNeighbours();
}

std::string Lattice3D::geometryDigest() const {
  // A kept digest wins over the present flags, so later changes of the nodes do not show in it.
  if (!keptDigest_.empty()) return keptDigest_;
  korv::GeometryDigest digest;
  for (const unsigned cells : cells_) digest.add(cells);
  digest.add(cellSize_);
  for (const std::array<double, 3>* vector : {&reference_, &unitVectorI_, &unitVectorJ_})
    for (const double value : *vector) digest.add(value);
  // One byte per node in the order of nodes_: an inactive solid node inside the mesh adds 3, one
  // outside it adds 7, a computed one 0.
  for (const LatticeNode& n : nodes_)
    digest.add(static_cast<std::uint8_t>((n.inactive ? 1 : 0) | (n.solid ? 2 : 0) | (n.outside ? 4 : 0)));
  return digest.text();
}

void Lattice3D::linkNeighbours() {
  for (LatticeNode& n : nodes_)
    for (int d = 1; d < d3q15::numDirections; ++d) {
      // Signed, because index 0 plus a component of -1 would wrap around in unsigned arithmetic
      // and could not be tested against 0.
      const long at[3] = {static_cast<long>(n.i) + d3q15::unitVector[d][0],
                          static_cast<long>(n.j) + d3q15::unitVector[d][1],
                          static_cast<long>(n.k) + d3q15::unitVector[d][2]};
      bool inside = true;
      for (int axis = 0; axis < 3; ++axis)
        inside = inside && at[axis] >= 0 && at[axis] <= static_cast<long>(cells_[axis]);
      n.neighbour[d] = inside ? &node(static_cast<unsigned>(at[0]), static_cast<unsigned>(at[1]),
                                      static_cast<unsigned>(at[2]))
                              : nullptr;
    }
}

int Lattice3D::planesPerChunk() const {
  constexpr unsigned nodesPerChunk = 4096;
  const unsigned plane = (cells_[1] + 1) * (cells_[2] + 1);
  // With 20 by 30 cells a plane has 21 * 31 = 651 nodes, which gives 4096 / 651 = 6 planes. A
  // plane of more than 4096 nodes would give 0, hence the lower limit of 1.
  return static_cast<int>(std::max(1u, nodesPerChunk / plane));
}

bool Lattice3D::isComputed(unsigned i, unsigned j, unsigned k) const {
  // The outer shell is never computed, whatever its flags. So a computed node has all its 14
  // neighbours, and the reflections can step around it without a range check.
  if (i == 0 || j == 0 || k == 0 || i >= cells_[0] || j >= cells_[1] || k >= cells_[2])
    return false;
  const LatticeNode& n = node(i, j, k);
  return !n.outside && !n.inactive && !n.solid;
}

double Lattice3D::getWorldX(const LatticeNode& n) const {
  return reference_[0] + unitVectorI_[0] * n.x + unitVectorJ_[0] * n.y;
}

double Lattice3D::getWorldY(const LatticeNode& n) const {
  return reference_[1] + unitVectorI_[1] * n.x + unitVectorJ_[1] * n.y;
}

double Lattice3D::getWorldZ(const LatticeNode& n) const {
  // The k axis is the world's vertical, while the axes i and j may rise or fall through the third
  // component of their vectors.
  return reference_[2] + unitVectorI_[2] * n.x + unitVectorJ_[2] * n.y + n.z;
}

void Lattice3D::setOuterNodesInactive() {
  for (LatticeNode& n : nodes_)
    if (n.i == 0 || n.j == 0 || n.k == 0 || n.i == cells_[0] || n.j == cells_[1] ||
        n.k == cells_[2])
      n.inactive = true;
}

void Lattice3D::classifyNodes() {
  const auto hasActiveNeighbour = [](const LatticeNode& n) {
    for (const LatticeNode* other : n.neighbour)
      if (other != nullptr && !other->inactive) return true;
    return false;
  };
  for (LatticeNode& n : nodes_) n.solid = n.inactive && !hasActiveNeighbour(n);
  // After this loop every inactive node is solid, and boundary marks those among them that touch
  // an active node in any of the 14 directions.
  for (LatticeNode& n : nodes_) {
    n.boundary = n.inactive && !n.solid;
    if (n.boundary) n.solid = true;
  }
  if (firstClassification_) {
    firstClassification_ = false;
  } else {
    // Face neighbours: east, front, west, back, north, south.
    const int faces[] = {1, 2, 3, 4, 5, 6};
    for (LatticeNode& n : nodes_) {
      if (!isComputed(n.i, n.j, n.k)) continue;
      int closed = 0;
      for (int d : faces)
        if (n.neighbour[d] == nullptr || n.neighbour[d]->inactive) ++closed;
      // Five or six closed faces close the node: a dead end with one open face goes, a node in a
      // shaft one cell wide, with four closed faces, stays. A node closed here already counts as
      // inactive for the nodes visited after it.
      if (closed > 4) n.inactive = true;
    }
  }
  // Must come last, as it reads the boundary flags and the nodes closed above.
  placeReflections();
}

namespace {

// The part of e_m along the axes (turned) and the rest (kept).
void split(int m, int axes, int turned[3], int kept[3]) {
  // For the diagonal (1, 1, -1) and the z axis alone, turned is (0, 0, -1) and kept is (1, 1, 0).
  for (int axis = 0; axis < 3; ++axis) {
    const bool along = (axes & d3q15::axisBit(axis)) != 0;
    turned[axis] = along ? d3q15::unitVector[m][axis] : 0;
    kept[axis] = along ? 0 : d3q15::unitVector[m][axis];
  }
}

}  // namespace

int Lattice3D::fewestReflections(const LatticeNode& from, int m) const {
  // A face direction moves along one axis, so no smaller set of axes exists and it is bounced
  // straight back. Only diagonals have something to choose: first one axis, then two.
  const int moving = d3q15::movingAxes(m);
  for (int count = 1; count < 3; ++count)
    for (int axes = 1; axes < moving; ++axes) {
      if ((axes & ~moving) != 0 || __builtin_popcount(static_cast<unsigned>(axes)) != count)
        continue;
      int turned[3], kept[3];
      split(m, axes, turned, kept);
      // The population is put on the wall node at from + turned with the direction kept - turned,
      // so its next move ends at from + kept. Over a flat floor (1, 1, -1) waits on the node
      // below, leaves it as (1, 1, 1) and lands at from + (1, 1, 0). Both the wall and the landing
      // node must qualify.
      const LatticeNode& landing = offset(from, kept[0], kept[1], kept[2]);
      if (isComputed(landing.i, landing.j, landing.k) &&
          offset(from, turned[0], turned[1], turned[2]).boundary)
        return axes;
    }
  return moving;  // bounced back onto the soil node it left
}

void Lattice3D::placeReflections() {
  for (LatticeNode& n : nodes_) n.reflection.fill(0);
  // A population leaving a soil node towards a node outside the soil, and the axes along which
  // it is reversed.
  struct Departure {
    const LatticeNode* from;
    int m;
    int axes;
  };
  // The boundary node that sends it back into the soil, and the direction there.
  const auto landing = [this](const Departure& departure) {
    int turned[3], kept[3];
    split(departure.m, departure.axes, turned, kept);
    const LatticeNode& wall = offset(*departure.from, turned[0], turned[1], turned[2]);
    return std::make_pair(index(wall.i, wall.j, wall.k), d3q15::reflected(departure.m, departure.axes));
  };
  std::vector<Departure> departures;
  for (const LatticeNode& n : nodes_) {
    if (!isComputed(n.i, n.j, n.k)) continue;
    for (int m = 1; m < d3q15::numDirections; ++m) {
      const LatticeNode* towards = n.neighbour[m];
      if (towards != nullptr && !isComputed(towards->i, towards->j, towards->k))
        departures.push_back({&n, m, fewestReflections(n, m)});
    }
  }
  // Bounced back, two populations never land on the same place: the clashes end.
  for (bool clashed = true; clashed;) {
    // Each further round needs a departure newly changed to the bounce-back, and none is changed
    // back, so the rounds are finite. The landings are computed anew because a changed departure
    // moves to another wall node and may clash there.
    clashed = false;
    std::vector<std::tuple<std::size_t, int, std::size_t>> landings;
    for (std::size_t n = 0; n < departures.size(); ++n) {
      const auto [wall, d] = landing(departures[n]);
      landings.emplace_back(wall, d, n);
    }
    // Sorting by wall node and direction puts rivals side by side, so comparing neighbours in the
    // list finds groups of three or more as well.
    std::sort(landings.begin(), landings.end());
    for (std::size_t n = 0; n + 1 < landings.size(); ++n) {
      if (std::get<0>(landings[n]) != std::get<0>(landings[n + 1]) ||
          std::get<1>(landings[n]) != std::get<1>(landings[n + 1]))
        continue;
      for (const std::size_t clash : {std::get<2>(landings[n]), std::get<2>(landings[n + 1])}) {
        Departure& departure = departures[clash];
        const int all = d3q15::movingAxes(departure.m);
        clashed = clashed || departure.axes != all;
        departure.axes = all;
      }
    }
  }
  // No two departures share a wall node and direction any more, so no entry is overwritten here.
  for (const Departure& departure : departures) {
    const auto [wall, d] = landing(departure);
    nodes_[wall].reflection[d] = static_cast<std::uint8_t>(departure.axes);
  }
}

// A ray from the node towards larger x crosses the polygon's edges, the closing edge from the
// last vertex to the first included: inside after an odd number of crossings. A repeated first
// vertex closes the polygon with an edge of no height, which crosses nothing.
bool Lattice3D::isInsidePolygonXZ(const LatticeNode& n, const std::vector<double>& xPoly,
                                  const std::vector<double>& zPoly) const {
  KORV_ASSERT(xPoly.size() == zPoly.size(), "KORVsub/KSLattice", "xPoly.size() == zPoly.size()");
  const double x = getWorldX(n);
  const double z = getWorldZ(n);
  const std::size_t count = xPoly.size();
  bool inside = false;
  for (std::size_t m = 0; m < count; ++m) {
    const std::size_t previous = m == 0 ? count - 1 : m - 1;
    const double z1 = zPoly[previous], z2 = zPoly[m];
    // The half-open ranges count a vertex at the node's height once: at z = 1, an edge from 0 to 1
    // is skipped and the next from 1 to 2 counts. Level edges fail both tests, so z2 - z1 below is
    // never 0.
    if (!((z1 <= z && z < z2) || (z2 <= z && z < z1))) continue;
    const double crossing = xPoly[previous] + (xPoly[m] - xPoly[previous]) * (z - z1) / (z2 - z1);
    // Strictly greater, so a rectangle includes its low-x side and excludes its high-x side. Two
    // zones sharing an upright side do not both claim the nodes on it.
    if (crossing > x) inside = !inside;
  }
  return inside;
}

template <typename Action>
void Lattice3D::forNodesInBlock(const std::vector<double>& xPoly, const std::vector<double>& zPoly,
                                double yMin, double yMax, Action action) {
  // The y limits are local and both included, unlike the world x and z of the polygon. A node on a
  // y limit shared by two blocks belongs to both, and the soil assigned last stays.
  for (LatticeNode& n : nodes_)
    if (n.y >= yMin && n.y <= yMax && isInsidePolygonXZ(n, xPoly, zPoly)) action(n);
}

void Lattice3D::setBlockInactive(const std::vector<double>& xPoly, const std::vector<double>& zPoly,
                                 double yMin, double yMax) {
  forNodesInBlock(xPoly, zPoly, yMin, yMax, [](LatticeNode& n) { n.inactive = true; });
}

void Lattice3D::assignSoil(const std::vector<double>& xPoly, const std::vector<double>& zPoly,
                           double yMin, double yMax, double conductivity,
                           const Korvella::RetentionCurve* curve) {
  forNodesInBlock(xPoly, zPoly, yMin, yMax, [&](LatticeNode& n) {
    n.conductivity = conductivity;
    // Only the pointer is stored, so the curve must outlive the nodes' use of it.
    n.retention = curve;
  });
}

}  // namespace KORVsub
