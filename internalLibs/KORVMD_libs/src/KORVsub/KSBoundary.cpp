#include "KORVsub/KSBoundary.h"

#include "KORVsub/KSFlowVariables.h"

#include "KORVparse/subsurface/LatticeGeometry.h"

#include "KORVcore/Assertions.h"
#include "KorvException.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/ParallelLoop.h"

#include <cmath>

namespace KORVsub {

namespace {

// How a face's regions are placed: the axes of from_to1 and from_to2 (KORVparse's faceAxes), the
// axis walked into the lattice from the face's side, and the neighbour through which the face's
// own side is reached.
struct FaceScan {
  Face face;
  int range1, range2, walked;
  bool fromTop;  // walk from n down to 1, else from 0 up to n - 1
  int ownSide;   // direction of the neighbour on the face's side
};

FaceScan scanOf(char position) {
  const KORVparse::FaceAxes axes = KORVparse::faceAxes(position);
  switch (position) {
    case 'e':
      return {East, axes.first, axes.second, 0, true, 1};
    case 'w':
      return {West, axes.first, axes.second, 0, false, 3};
    case 'n':
      return {North, axes.first, axes.second, 2, true, 5};
    case 's':
      return {South, axes.first, axes.second, 2, false, 6};
    case 'b':
      return {Back, axes.first, axes.second, 1, false, 4};
    default:  // 'f'; faceAxes refuses any other letter
      return {Front, axes.first, axes.second, 1, true, 2};
  }
}

// The faces of a boundary node that a missing or plain solid neighbour in direction d closes:
// x and z select East or West and North or South; y selects Front or Back for the face
// neighbours and the opposite face for the diagonals.
std::vector<Face> facesClosedBy(int d) {
  const int* e = d3q15::unitVector[d];
  std::vector<Face> faces;
  if (e[0] != 0) faces.push_back(e[0] > 0 ? East : West);
  if (e[2] != 0) faces.push_back(e[2] > 0 ? North : South);
  const bool diagonal = d >= 7;
  if (e[1] != 0) faces.push_back((e[1] > 0) != diagonal ? Front : Back);
  return faces;
}

// The neighbours of a soil node that a scan gives the region, with the face they get it on.
const std::pair<int, Face> lateralNeighbours[] = {{1, East}, {3, West}, {6, South}, {5, North}};

}  // namespace

Boundary::Boundary(Lattice3DQ15& lattice, const Equilibrium3DQ15& equilibrium) : lattice_(lattice) {
  closed_.kind = BounceBack;
  for (int kind = 0; kind < numBoundaryKinds; ++kind)
    kinds_[kind] = BoundaryType::create(kind, lattice, equilibrium);
}

void Boundary::addRegion(std::unique_ptr<BoundaryRegion> region) {
  regions_.push_back(std::move(region));
}

void Boundary::initializeBoundaries() {
  setDefaultRegions();
  for (const std::unique_ptr<BoundaryRegion>& region : regions_) scan(*region);
}

void Boundary::setDefaultRegions() {
  BoundaryRegion* closed = &closed_;
  for (LatticeNode& node : lattice_.nodes()) {
    if (!node.boundary) continue;
    for (int d = 1; d < d3q15::numDirections; ++d) {
      const LatticeNode* other = node.neighbour[d];
      if (other != nullptr && !(other->solid && !other->boundary)) continue;
      for (Face face : facesClosedBy(d)) node.region[face] = closed;
    }
  }
}

void Boundary::scan(BoundaryRegion& region) {
  const FaceScan rule = scanOf(region.position);
  const double h = lattice_.getCellSize();
  const std::array<double, 3>& origin = lattice_.getReference();
  const auto indices = [&](const char* tag, int axis, double from, double to, long range[2]) {
    const std::optional<std::string> fault =
        KORVparse::faceRangeFault(region.label, tag, axis, from, to, origin[axis], h,
                                  static_cast<long>(lattice_.getCells(axis)), range);
    return KORVMD_INPUT_CHECK(!fault, fault ? *fault : std::string());
  };
  long first[2], second[2];
  if (!indices("from_to1", rule.range1, region.from, region.to, first) ||
      !indices("from_to2", rule.range2, region.from2, region.to2, second))
    return;
  if (rule.face == West)
    Korvella::getMessageReporter().report(3, "West boundary is initialized...");
  const long cells = static_cast<long>(lattice_.getCells(rule.walked));
  const auto sendsIntoSoil = [this, &rule](const LatticeNode& node) {
    for (int d : faceDirections(rule.face)) {
      const LatticeNode* to = node.neighbour[d];
      if (to != nullptr && lattice_.isComputed(to->i, to->j, to->k)) return true;
    }
    return false;
  };
  for (long a = first[0]; a <= first[1]; ++a)
    for (long b = second[0]; b <= second[1]; ++b) {
      const bool shellLine = a == 0 || b == 0 ||
                             a == static_cast<long>(lattice_.getCells(rule.range1)) ||
                             b == static_cast<long>(lattice_.getCells(rule.range2));
      for (long step = 0; step <= cells; ++step) {
        long at[3];
        at[rule.range1] = a;
        at[rule.range2] = b;
        at[rule.walked] = rule.fromTop ? cells - step : step;
        LatticeNode& node =
            lattice_.node(static_cast<unsigned>(at[0]), static_cast<unsigned>(at[1]),
                          static_cast<unsigned>(at[2]));
        // A line along an edge of the lattice holds no soil: the edge's first boundary node
        // that sends into the soil through the face belongs to the face.
        if (shellLine) {
          if (!node.boundary || !sendsIntoSoil(node)) continue;
          node.region[rule.face] = &region;
          break;
        }
        if (node.outside || node.inactive || node.solid) continue;
        bool given = false;
        const auto give = [&](int d, Face face, bool lateral) {
          LatticeNode* neighbour = node.neighbour[d];
          // The lattice's other outer faces keep their own regions.
          if (neighbour == nullptr || !neighbour->boundary || (lateral && onShell(*neighbour)))
            return;
          neighbour->region[face] = &region;
          given = true;
        };
        for (const auto& [d, face] : lateralNeighbours) give(d, face, d != rule.ownSide);
        give(rule.ownSide, rule.face, false);
        if (given) break;
      }
    }
}

void Boundary::applyBoundaries(Array4D& f, const FlowVariables& flow, double time) {
  for (const std::unique_ptr<BoundaryRegion>& region : regions_)
    region->value = region->valueAt(time);
  const int planes = static_cast<int>(lattice_.getXSize());
  Korvella::forEachIndex(0, planes + 1, lattice_.planesPerChunk(), [&](int i) {
    for (unsigned j = 0; j <= lattice_.getYSize(); ++j)
      for (unsigned k = 0; k <= lattice_.getZSize(); ++k) {
        const LatticeNode& node = lattice_.node(static_cast<unsigned>(i), j, k);
        if (!node.boundary) continue;
        KORV_ASSERT(node.retention != nullptr, "KORVsub/KSBoundary",
                    "node->getRetention() != nullptr");
        // Closed first, the faces closed by default and any face without a region; where the
        // face of a BOUNDARY block or a surface fills the same direction, its kind holds. A
        // zero gradient only continues the soil, so at an edge where it meets another kind
        // the other one's state holds: zero gradients go before the others.
        for (int d = 1; d < d3q15::numDirections; ++d) closedDirection(d, node, f);
        for (const bool zeroGradients : {true, false})
          for (int face = 0; face < numFaces; ++face) {
            const BoundaryRegion* region = node.region[face];
            if (region == nullptr || region->kind < 0 || region->kind >= numBoundaryKinds ||
                region->position == '0' || (region->kind == ZeroGradient) != zeroGradients)
              continue;
            kinds_[region->kind]->apply(static_cast<Face>(face), node, *region, f, flow);
          }
      }
  });
}

void Boundary::updateSurfaceRegions(
    const std::function<ColumnDepth(const LatticeNode&)>& depthOf) {
  initializeBoundaries();
  const unsigned nI = lattice_.getXSize(), nJ = lattice_.getYSize(), nK = lattice_.getZSize();
  const auto isBoundary = [](const LatticeNode* node) {
    return node != nullptr && node->boundary;
  };
  for (unsigned i = 1; i <= nI; ++i)
    for (unsigned j = 1; j <= nJ; ++j) {
      const ColumnDepth column = depthOf(lattice_.columnNode(i, j));
      LatticeNode* top = nullptr;
      for (unsigned k = nK; k >= 2 && top == nullptr; --k) {
        LatticeNode& node = lattice_.node(i, j, k);
        if (node.outside || node.inactive || node.solid) continue;
        for (int d = 1; d <= 6 && top == nullptr; ++d)
          if (isBoundary(node.neighbour[d])) top = &node;
      }
      if (top == nullptr) continue;
      std::unique_ptr<BoundaryRegion>& record = surfaceRecords_[top];
      if (!record) {
        record = std::make_unique<BoundaryRegion>();
        record->position = 'n';
        record->label = "surface of the column (" + std::to_string(i) + ", " +
                        std::to_string(j) + ")";
      }
      const bool ponded = column.depth > column.depthMin;
      record->kind = ponded ? ConstPressure : Seepage;
      record->allNeighbours = !ponded;
      record->value = ponded ? column.depth : 0.0;
      LatticeNode* above = top->neighbour[5];
      if (ponded) {
        if (isBoundary(above)) above->region[North] = record.get();
      } else {
        // Not on the lattice's side faces, which keep their own regions.
        const std::pair<int, Face> around[] = {{1, East}, {3, West}, {6, South}, {5, North},
                                               {2, Front}, {4, Back}};
        for (const auto& [d, face] : around) {
          LatticeNode* neighbour = top->neighbour[d];
          if (isBoundary(neighbour) && (d == 5 || !onShell(*neighbour)))
            neighbour->region[face] = record.get();
        }
      }
      if (isBoundary(above)) giveShellEdges(*above, *record);
    }
}

bool Boundary::onShell(const LatticeNode& node) const {
  return node.i == 0 || node.j == 0 || node.k == 0 || node.i == lattice_.getXSize() ||
         node.j == lattice_.getYSize() || node.k == lattice_.getZSize();
}

// The edge of the lattice's side faces beside a node over the soil's top sends into the
// soil's outer columns as the top does there.
void Boundary::giveShellEdges(const LatticeNode& above, BoundaryRegion& record) {
  const long cells[2] = {static_cast<long>(lattice_.getXSize()),
                         static_cast<long>(lattice_.getYSize())};
  for (long di = -1; di <= 1; ++di)
    for (long dj = -1; dj <= 1; ++dj) {
      const long at[2] = {static_cast<long>(above.i) + di, static_cast<long>(above.j) + dj};
      if ((di == 0 && dj == 0) || at[0] < 0 || at[1] < 0 || at[0] > cells[0] ||
          at[1] > cells[1])
        continue;
      const bool edgeX = at[0] == 0 || at[0] == cells[0];
      const bool edgeY = at[1] == 0 || at[1] == cells[1];
      // Diagonally only into a corner: the edge nodes beside take their own columns' records.
      if (di != 0 && dj != 0 ? !(edgeX && edgeY) : !(di != 0 ? edgeX : edgeY)) continue;
      LatticeNode& edge =
          lattice_.node(static_cast<unsigned>(at[0]), static_cast<unsigned>(at[1]), above.k);
      if (edge.boundary) edge.region[North] = &record;
    }
}

}  // namespace KORVsub
