// The particle search grid ("quad-tree") of the setup: square leaves of one size laid over the
// mesh, each listing the cells that overlap it, so that the simulation's locate kernel tests
// only a leaf's cells against a particle. QTree.cpp turns it into the contents `NdCoords`,
// `QtreeDefinition`, `QtreeDimensions`, the sets `QTreeLst` and `QTreeCls`, `ListIndex` and
// `CellList`; the functions here do the geometry, on the cells' node coordinates (6 reals per
// cell: x1, y1, x2, y2, x3, y3, as `NdCoords` holds them).
//
//   searchGridDefinition  the box (on multiples of 0.5, at least 0.5 beyond every node) and the
//                         leaf size: the smallest inradius rounded up to 0.5 by default, a given
//                         size, or 5 times an inradius quantile; refuses a cell without inradius
//                         and a size that is not positive
//   searchGridDimensions  rows and columns to cover the box; refuses a grid whose leaf count does
//                         not fit a 32-bit integer
//   forEachLeafOverlap    every (cell, leaf) that overlap, cells in ascending order: a node of the
//                         cell in the leaf, a corner of the leaf in the cell, or crossing edges;
//                         touching counts
#pragma once

#include "kernels/particles/PolygonContainsPoint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace setup {

// A triangle or a leaf square: its centroid and its points as (x, y) pairs.
struct Polygon2D {
  double centroidX = 0.0;
  double centroidY = 0.0;
  std::vector<double> points;

  int count() const { return static_cast<int>(points.size() / 2); }
  double perimeter() const;
  // Of a triangle, by Heron's formula: 0 for collinear points, no number for coinciding ones.
  double inradius() const;
  bool contains(double x, double y) const { return kernels::polygonContainsPoint(points.data(), count(), x, y); }
};

Polygon2D cellTriangle(const double* nodes);

// How the leaf size is chosen ("QTREE_CONFIG").
struct LeafSizeRule {
  enum class Kind { SmallestInradius, Given, InradiusQuantile };
  Kind kind = Kind::SmallestInradius;
  double value = 0.0;  // the size ("base_res"), or the quantile in percent ("quantile_res")
};

struct SearchGrid {
  double resolution = 0.0;  // side of a leaf
  double x0 = 0.0, y0 = 0.0, width = 0.0, height = 0.0;
  std::int32_t rows = 0, columns = 0;
};

// Box and leaf size (rows and columns left 0).
SearchGrid searchGridDefinition(const double* nodeCoordinates, std::int32_t cells, const LeafSizeRule& rule);
// The grid with its rows and columns.
SearchGrid searchGridDimensions(SearchGrid grid);

// A cell's three nodes (6 reals) and their bounding box.
struct CellBox {
  const double* nodes;
  double xmin, xmax, ymin, ymax;
};
CellBox cellBox(const double* nodes);

bool leafOverlapsTriangle(const SearchGrid& grid, std::int32_t row, std::int32_t column, const CellBox& cell);

template <typename Visit>
void forEachLeafOverlap(const SearchGrid& grid, const double* nodeCoordinates, std::int32_t cells, Visit visit) {
  auto clamped = [](double value, std::int32_t last) {
    return static_cast<std::int32_t>(std::min(std::max(value, 0.0), static_cast<double>(last)));
  };
  for (std::int32_t cell = 0; cell < cells; ++cell) {
    const CellBox box = cellBox(nodeCoordinates + 6 * static_cast<std::int64_t>(cell));
    const std::int32_t firstRow = clamped(std::floor((box.ymin - grid.y0) / grid.resolution) - 1, grid.rows - 1);
    const std::int32_t lastRow = clamped(std::ceil((box.ymax - grid.y0) / grid.resolution) + 1, grid.rows - 1);
    const std::int32_t firstColumn = clamped(std::floor((box.xmin - grid.x0) / grid.resolution) - 1, grid.columns - 1);
    const std::int32_t lastColumn = clamped(std::ceil((box.xmax - grid.x0) / grid.resolution) + 1, grid.columns - 1);
    for (std::int32_t row = firstRow; row <= lastRow; ++row)
      for (std::int32_t column = firstColumn; column <= lastColumn; ++column)
        if (leafOverlapsTriangle(grid, row, column, box)) visit(cell, row * grid.columns + column);
  }
}

// Per leaf, the offset of its first cell in the cell list and its number of cells.
std::vector<std::int32_t> leafListIndex(const SearchGrid& grid, const double* nodeCoordinates, std::int32_t cells);
// The cells of every leaf, leaf by leaf, each leaf's cells in ascending order.
std::vector<std::int32_t> leafCellList(const SearchGrid& grid, const double* nodeCoordinates, std::int32_t cells);

}  // namespace setup
