// The lattice under a 2D mesh: columns linked to the mesh cells over them, columns beside the
// mesh, nodes above the mesh's bed.
#include "KORVsub/KSArrays.h"
#include "KORVsub/KSEquilibrium.h"
#include "KORVsub/KSLattice.h"

#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/grid/KPInputSMS.h"
#include "KORVparse/subsurface/LatticeGeometry.h"
#include "KORVroot/RetentionCurve.h"

#include "KORVcore/MessageReporter.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/Settings.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace KORVsub {

namespace {

// The local (i, j) position in cells of a world point, through the axes of the lattice; false
// when the axes do not span the plane.
bool localCells(const Lattice3D& lattice, const std::array<double, 3>& unitI,
                const std::array<double, 3>& unitJ, double x, double y, double& a, double& b) {
  // Solves x - reference = a * unitI + b * unitJ in the world x-y plane by Cramer's rule. With the
  // axes (0, 1) and (-1, 0), the reference at the origin and cells of 0.5 m, the point (-1, 2) has
  // det = 1 and gives a = 4 and b = 2.
  const double det = unitI[0] * unitJ[1] - unitJ[0] * unitI[1];
  if (std::fabs(det) < 1e-12) return false;
  const double dx = x - lattice.getReference()[0];
  const double dy = y - lattice.getReference()[1];
  a = (dx * unitJ[1] - unitJ[0] * dy) / det / lattice.getCellSize();
  b = (unitI[0] * dy - dx * unitI[1]) / det / lattice.getCellSize();
  return true;
}

// The first cell of a column's list that contains the point, else the first of the list.
const KorvPlane::Element& surfaceCell(const std::vector<const KorvPlane::Element*>& cells,
                                      double x, double y, bool& contains) {
  for (const KorvPlane::Element* cell : cells)
    if (cell->containsPoint(x, y)) {
      contains = true;
      return *cell;
    }
  contains = false;
  // Needs a list that is not empty; setNodesRelativeToMesh skips columns without cells for this
  // reason.
  return *cells.front();
}

}  // namespace

bool Lattice3D::isPointInCell(double px, double py, const LatticeNode& node) const {
  const double x = getWorldX(node);
  const double y = getWorldY(node);
  const double a = cellSize_ / 2.0;
  // The sides are half-open so that a centre midway between two columns goes to one of them. With
  // nodes at 0 and 1 and cells of 1 m, px = 0.5 belongs to the node at 1, while py = 0.5 belongs
  // to the node at 0. The square follows the world axes even when the lattice is turned.
  return x - a <= px && px < x + a && y - a < py && py <= y + a;
}

std::array<double, 4> Lattice3D::getWorldExtent() const {
  std::array<double, 4> extent{1e300, -1e300, 1e300, -1e300};
  // World X and Y are linear in i and j and do not depend on k, so the four corners of the bottom
  // plane hold the extremes.
  for (unsigned i : {0u, cells_[0]})
    for (unsigned j : {0u, cells_[1]}) {
      const LatticeNode& corner = node(i, j, 0);
      extent[0] = std::min(extent[0], getWorldX(corner));
      extent[1] = std::max(extent[1], getWorldX(corner));
      extent[2] = std::min(extent[2], getWorldY(corner));
      extent[3] = std::max(extent[3], getWorldY(corner));
    }
  return extent;
}

std::string Lattice3D::describeWorldExtent() const { return KORVparse::planExtentText(getWorldExtent()); }

std::string describeCellsOfMaterials(const KorvPlane::Grid& grid,
                                     const std::vector<int>& materialIndices,
                                     const std::string& mesh) {
  std::set<int> present;
  std::array<double, 4> extent{1e300, -1e300, 1e300, -1e300};
  const std::set<int> wanted(materialIndices.begin(), materialIndices.end());
  for (std::size_t e = 0; e < grid.getNumElements(); ++e) {
    const KorvPlane::Element& cell = grid.getElementConst(e);
    // Collected before the filter, so that the text can name the indices the mesh does have. If no
    // cell has a wanted index, the extent keeps its start values of 1e300 and -1e300.
    present.insert(cell.materialIndex_);
    if (wanted.count(cell.materialIndex_) == 0) continue;
    for (std::size_t n = 0; n < cell.getNumNodes(); ++n) {
      extent[0] = std::min(extent[0], cell.getNode(n).x);
      extent[1] = std::max(extent[1], cell.getNode(n).x);
      extent[2] = std::min(extent[2], cell.getNode(n).y);
      extent[3] = std::max(extent[3], cell.getNode(n).y);
    }
  }
  return KORVparse::cellsOfMaterialsText(wanted, extent, present, mesh);
}

void Lattice3D::mapNodesToElements(const KorvPlane::Grid& grid, ElementNodes& elementNodes,
                                   NodeElements& nodeElements,
                                   const std::vector<int>* materialIndices) {
  const long lastI = static_cast<long>(cells_[0]);
  const long lastJ = static_cast<long>(cells_[1]);
  // The columns worth testing for a set of points: their local cells and one around them; all
  // columns when the axes do not span the plane.
  const auto columnRange = [&](const std::vector<std::pair<double, double>>& points,
                               long range[4]) {
    // Set first, because the early return below leaves this full range in place.
    range[0] = 0, range[1] = lastI, range[2] = 0, range[3] = lastJ;
    double lowA = 1e300, highA = -1e300, lowB = 1e300, highB = -1e300;
    for (const auto& [x, y] : points) {
      double a = 0.0, b = 0.0;
      if (!localCells(*this, unitVectorI_, unitVectorJ_, x, y, a, b)) return;
      lowA = std::min(lowA, a), highA = std::max(highA, a);
      lowB = std::min(lowB, b), highB = std::max(highB, b);
    }
    // A single centre at a = 3.4 gives the columns 2 to 5. For points far beyond the lattice the
    // low end passes the high end and the loops over the range do nothing: with lastI = 10, a =
    // 15.2 gives 14 to 10.
    range[0] = std::max(0L, static_cast<long>(std::floor(lowA)) - 1);
    range[1] = std::min(lastI, static_cast<long>(std::ceil(highA)) + 1);
    range[2] = std::max(0L, static_cast<long>(std::floor(lowB)) - 1);
    range[3] = std::min(lastJ, static_cast<long>(std::ceil(highB)) + 1);
  };
  const std::size_t cells = grid.getNumElements();
  // The first pass must finish for all cells before the second starts, so that the cells
  // containing a column node stand at the front of its list, where surfaceCell falls back to. The
  // second pass catches cells too small to contain a column node.
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t e = 0; e < cells; ++e) {
      const KorvPlane::Element& cell = grid.getElementConst(e);
      if (materialIndices != nullptr &&
          std::find(materialIndices->begin(), materialIndices->end(), cell.materialIndex_) ==
              materialIndices->end())
        continue;
      std::vector<std::pair<double, double>> points;
      const Korvella::Node& centre = cell.getCenter();
      if (pass == 0)
        for (std::size_t n = 0; n < cell.getNumNodes(); ++n)
          points.emplace_back(cell.getNode(n).x, cell.getNode(n).y);
      else
        points.emplace_back(centre.x, centre.y);
      long range[4];
      columnRange(points, range);
      for (long i = range[0]; i <= range[1]; ++i)
        for (long j = range[2]; j <= range[3]; ++j) {
          LatticeNode& column =
              columnNode(static_cast<unsigned>(i), static_cast<unsigned>(j));
          const bool linked = pass == 0
                                  ? cell.containsPoint(getWorldX(column), getWorldY(column))
                                  : isPointInCell(centre.x, centre.y, column);
          if (!linked) continue;
          // Both maps grow together, so each link can be followed from either side. A cell that
          // meets the test of both passes is entered twice for the column.
          nodeElements[&column].push_back(&cell);
          elementNodes[&cell].push_back(&column);
        }
    }
}

void Lattice3D::setColumnsOutside(const std::function<bool(const LatticeNode&)>& isMapped) {
  for (unsigned i = 0; i <= cells_[0]; ++i)
    for (unsigned j = 0; j <= cells_[1]; ++j) {
      if (isMapped(columnNode(i, j))) continue;
      // Starts at the top shell and stops above layer 0, whose flags stay as they are.
      for (unsigned k = cells_[2]; k >= 1; --k) {
        LatticeNode& n = node(i, j, k);
        n.inactive = n.solid = n.outside = true;
      }
    }
}

void Lattice3D::setNodesRelativeToMesh(const NodeElements& nodeElements, double offset,
                                       const Reactivation* reactivation) {
  for (unsigned i = 1; i < cells_[0]; ++i)
    for (unsigned j = 1; j < cells_[1]; ++j) {
      const LatticeNode& column = columnNode(i, j);
      const auto cells = nodeElements.find(&column);
      if (column.outside || cells == nodeElements.end() || cells->second.empty()) continue;
      const double x = getWorldX(column);
      const double y = getWorldY(column);
      bool contains = false;
      const KorvPlane::Element& cell = surfaceCell(cells->second, x, y, contains);
      // The bed is evaluated at the column itself only if the cell contains it. A cell linked
      // through its centre alone gives the elevation of that centre.
      const double bed = contains ? cell.bedElevationAt(x, y) : cell.getCenter().z;
      // From the top down, so a node started again counts as an active neighbour for the one below
      // it. Only the inactive flag changes here: a node that was solid remains uncomputed until
      // classifyNodes runs again.
      for (unsigned k = cells_[2] - 1; k >= 1; --k) {
        LatticeNode& n = node(i, j, k);
        // With offset 0.5, cells of 0.2 m and a bed at 3 m, a node at 3.2 m is switched off (3.1 >
        // 3) and one at 3.05 m is left (2.95).
        if (getWorldZ(n) - offset * cellSize_ > bed) {
          n.inactive = true;
          continue;
        }
        if (!n.inactive || reactivation == nullptr || !activateCells_) continue;
        const auto active = [&](int d) {
          return n.neighbour[d] != nullptr && !n.neighbour[d]->inactive;
        };
        // One active neighbour on either side suffices per axis. At most three faces are then
        // closed, which is under the limit at which classifyNodes closes a node.
        if (!(active(1) || active(3)) || !(active(2) || active(4)) || !(active(5) || active(6)))
          continue;
        n.inactive = false;
        const double depth = cell.consVar_.h_;
        // These zeros stay for a dry cell or a node without a soil.
        double p = 0.0, s = 0.0;
        if (depth > reactivation->depthMin && n.retention != nullptr) {
          p = depth;
          s = n.retention->getSaturation(p);
        }
        for (int d = 0; d < d3q15::numDirections; ++d) {
          const double value = reactivation->equilibrium->equilibriumValue(d, s, p);
          // All three arrays get the same value, so no distribution from before the node was
          // switched off is left in any of them.
          for (Array4D* f : reactivation->distributions) (*f)(d, i, j, k) = value;
        }
      }
    }
}

void Lattice3D::setMeshZoneInactive(const std::string& zoneLabel, const std::string& meshFile,
                                    const std::vector<int>& materialIndices) {
  Korvella::getMessageReporter().report(3, "set the solid lattice nodes...");
  KorvPlane::Grid grid;
  grid.setGeometryLimits(45.0, 0.06, 0.05);
  KorvPlane::InputSMS().read(Korvella::resolvePath(meshFile, ""), grid);
  // The maps point into the local grid and the lattice's nodes. They end with this call, and the
  // lattice keeps only the changed flags.
  ElementNodes elementNodes;
  NodeElements nodeElements;
  mapNodesToElements(grid, elementNodes, nodeElements, &materialIndices);
  // Tested before any flag changes: with an empty map the next step would put every column
  // outside.
  if (nodeElements.empty())
    korv::fail(zoneLabel + " lies over no column of its lattice: the lattice covers " +
               describeWorldExtent() + ", " +
               describeCellsOfMaterials(grid, materialIndices, "the mesh '" + meshFile + "'") +
               ". Please place the mesh over the lattice or correct material_index.");
  setColumnsOutside([&](const LatticeNode& column) { return nodeElements.count(&column) > 0; });
  // Without an offset every node above the bed goes, and without a reactivation nothing is
  // switched on. The columns put outside just before are skipped.
  setNodesRelativeToMesh(nodeElements, 0.0, nullptr);
}

}  // namespace KORVsub
