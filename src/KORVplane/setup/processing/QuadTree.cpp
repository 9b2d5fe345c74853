/*
 * Computes a uniform grid of square leaves over the triangle mesh and finds which cells touch
 * which leaf, working on plain coordinate arrays. searchGridDefinition must come first, because
 * searchGridDimensions divides by its leaf size, and the overlap functions need the rows and
 * columns that this second step fills in. forEachLeafOverlap from the header then drives
 * leafListIndex and leafCellList, asking leafOverlapsTriangle about each candidate pair. The
 * functions share no state, so the two lists agree only because both are derived from the same
 * grid, nodes and cell order.
 */
#include "QuadTree.h"

#include "KorvException.h"

#include <iomanip>
#include <limits>
#include <sstream>

namespace setup {

namespace {

const char* const source = "KORVplane/setup/processing/QTree";

// Here a and b are point numbers, not offsets into the array: point 2 is read from p[4] and p[5].
double distance(const std::vector<double>& p, int a, int b) {
  return std::hypot(p[2 * b] - p[2 * a], p[2 * b + 1] - p[2 * a + 1]);
}

// Whether the segments p-q and s-t cross or touch.
bool segmentsCross(const double* p, const double* q, const double* s, const double* t) {
  // Separate bounding boxes must be ruled out first. For two collinear segments, such as 0 to 1
  // and 2 to 3 on one axis, all four cross products below are 0 and the last test alone would
  // report a crossing.
  if (std::min(s[0], t[0]) > std::max(p[0], q[0]) || std::min(p[0], q[0]) > std::max(s[0], t[0]) ||
      std::min(p[1], q[1]) > std::max(s[1], t[1]) || std::min(s[1], t[1]) > std::max(p[1], q[1]))
    return false;
  // d1 and d2 tell on which side of the line s-t the points q and p lie; d3 and d4 do the same for
  // t and s against the line p-q.
  const double d1 = (t[0] - q[0]) * (t[1] - s[1]) - (t[1] - q[1]) * (t[0] - s[0]);
  const double d2 = (t[0] - p[0]) * (t[1] - s[1]) - (t[1] - p[1]) * (t[0] - s[0]);
  const double d3 = (q[0] - t[0]) * (q[1] - p[1]) - (q[1] - t[1]) * (q[0] - p[0]);
  const double d4 = (q[0] - s[0]) * (q[1] - p[1]) - (q[1] - s[1]) * (q[0] - p[0]);
  // A product of 0 or less means that the two end points lie on opposite sides or that one is on
  // the line, so mere touching counts as a crossing.
  return d1 * d2 <= 0 && d3 * d4 <= 0;
}

std::string text(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// Fixed notation without decimals keeps every digit of a leaf count; the default format used by
// text() would show 2147483647 as 2.14748e+09.
std::string count(double value) {
  std::ostringstream out;
  out << std::fixed << std::setprecision(0) << value;
  return out.str();
}

}  // namespace

double Polygon2D::perimeter() const {
  double sum = 0.0;
  for (int k = 0; k < count(); ++k) sum += distance(points, k, (k + 1) % count());
  return sum;
}

double Polygon2D::inradius() const {
  const double s = perimeter() / 2.0;
  // For three points 3 % count() is 0, which closes the triangle with the side from the last point
  // to the first.
  const double a = distance(points, 0, 1), b = distance(points, 1, 2), c = distance(points, 2, 3 % count());
  // Area divided by half the perimeter. For sides 3, 4 and 5, s is 6, the root of 3 * 6 * 2 * 1 is
  // 6, and the inradius is 1. If all points coincide, 0 / 0 gives NaN.
  return std::sqrt((s - a) * s * (s - b) * (s - c)) / s;
}

Polygon2D cellTriangle(const double* nodes) {
  Polygon2D triangle;
  triangle.points.assign(nodes, nodes + 6);
  triangle.centroidX = nodes[0] / 3 + nodes[2] / 3 + nodes[4] / 3;
  triangle.centroidY = nodes[1] / 3 + nodes[3] / 3 + nodes[5] / 3;
  return triangle;
}

SearchGrid searchGridDefinition(const double* nodeCoordinates, std::int32_t cells, const LeafSizeRule& rule) {
  KORV_ASSERT(cells > 0, source, "Error while processing Quad-Tree: the mesh has no cells");
  constexpr double highest = std::numeric_limits<double>::max();
  double xmin = highest, ymin = highest, xmax = -highest, ymax = -highest, smallest = highest;
  std::vector<double> inradii(static_cast<std::size_t>(std::max(cells, 0)));
  for (std::int32_t cell = 0; cell < cells; ++cell) {
    const double* n = nodeCoordinates + 6 * static_cast<std::int64_t>(cell);
    const double r = cellTriangle(n).inradius();
    // Written as r > 0 so that NaN fails as well as 0.
    KORV_ASSERT(r > 0.0, source,
                "Error while processing Quad-Tree: cell " + std::to_string(cell) + " is degenerate (inradius " +
                    text(r) + "), no particle could be located in it");
    inradii[static_cast<std::size_t>(cell)] = r;
    smallest = std::min(smallest, r);
    xmin = std::min({xmin, n[0], n[2], n[4]}), xmax = std::max({xmax, n[0], n[2], n[4]});
    ymin = std::min({ymin, n[1], n[3], n[5]}), ymax = std::max({ymax, n[1], n[3], n[5]});
  }
  SearchGrid grid;
  // Rounds outward to a multiple of 0.5 and adds a margin of 0.5. With xmin = 1.3 and xmax = 4.2,
  // x0 becomes 1.0 - 0.5 = 0.5, the right edge 4.5 + 0.5 = 5.0 and the width 4.5.
  grid.x0 = std::floor(2.0 * xmin) * 0.5 - 0.5;
  grid.y0 = std::floor(2.0 * ymin) * 0.5 - 0.5;
  grid.width = std::ceil(2.0 * xmax) * 0.5 + 0.5 - grid.x0;
  grid.height = std::ceil(2.0 * ymax) * 0.5 + 0.5 - grid.y0;
  switch (rule.kind) {
    case LeafSizeRule::Kind::SmallestInradius:
      // An inradius of 0.3 gives 0.5 and one of 0.7 gives 1.0. The result cannot be 0, since every
      // inradius was found positive above.
      grid.resolution = std::ceil(2.0 * smallest) * 0.5;
      break;
    case LeafSizeRule::Kind::Given:
      grid.resolution = rule.value;
      break;
    case LeafSizeRule::Kind::InradiusQuantile: {
      std::sort(inradii.begin(), inradii.end());
      // Position in the sorted inradii: 50 percent of 5 cells gives floor(2.5) = 2, the third
      // smallest. 100 percent would give 5, one past the end, so the position is limited to 0
      // through cells - 1.
      const double position = std::floor(rule.value / 100.0 * static_cast<double>(cells));
      const double last = static_cast<double>(cells - 1);
      grid.resolution = 5.0 * inradii[static_cast<std::size_t>(std::min(std::max(position, 0.0), last))];
      break;
    }
  }
  // A given size arrives here unchecked, and searchGridDimensions divides by it, so zero, negative
  // and non-finite values must stop at this point.
  KORV_ASSERT(grid.resolution > 0.0 && std::isfinite(grid.resolution), source,
              "Error while processing Quad-Tree: the leaf size must be a positive number, found " +
                  text(grid.resolution));
  return grid;
}

SearchGrid searchGridDimensions(SearchGrid grid) {
  const double rows = std::ceil(grid.height / grid.resolution);
  const double columns = std::ceil(grid.width / grid.resolution);
  constexpr double largest = std::numeric_limits<std::int32_t>::max();
  // Compared as doubles, before the narrowing below. A box from searchGridDefinition is at least 1
  // wide and high, so both factors are at least 1 and a product that fits means that each of them
  // fits too.
  KORV_ASSERT(rows * columns <= largest, source,
              "Error while processing Quad-Tree: " + count(rows) + " x " + count(columns) + " leaves of size " +
                  text(grid.resolution) + " are too many for the particle search grid (at most " + count(largest) +
                  "); choose a larger base_res or quantile_res");
  grid.rows = static_cast<std::int32_t>(rows);
  grid.columns = static_cast<std::int32_t>(columns);
  return grid;
}

// The box keeps the pointer to the nodes, so the coordinate array must outlive it.
CellBox cellBox(const double* nodes) {
  return {nodes, std::min({nodes[0], nodes[2], nodes[4]}), std::max({nodes[0], nodes[2], nodes[4]}),
          std::min({nodes[1], nodes[3], nodes[5]}), std::max({nodes[1], nodes[3], nodes[5]})};
}

bool leafOverlapsTriangle(const SearchGrid& grid, std::int32_t row, std::int32_t column, const CellBox& cell) {
  const double h = grid.resolution * 0.5;
  // Centre of the leaf: with x0 = 0.5 and leaf size 1, column 0 is centred at 1.0 and reaches from
  // 0.5 to 1.5.
  const double cx = (column + 0.5) * grid.resolution + grid.x0, cy = (row + 0.5) * grid.resolution + grid.y0;
  // Boxes apart: no overlap (a shortcut; the tests below would find none either).
  if (cell.xmax < cx - h || cell.xmin > cx + h || cell.ymax < cy - h || cell.ymin > cy + h) return false;
  const double square[8] = {cx - h, cy - h, cx + h, cy - h, cx + h, cy + h, cx - h, cy + h};
  const double* nodes = cell.nodes;
  for (int k = 0; k < 3; ++k)
    if (kernels::polygonContainsPoint(square, 4, nodes[2 * k], nodes[2 * k + 1])) return true;
  for (int m = 0; m < 4; ++m)
    if (kernels::polygonContainsPoint(nodes, 3, square[2 * m], square[2 * m + 1])) return true;
  // Needed for a thin cell that passes right through a leaf: no node lies in the leaf and no
  // corner in the cell, yet their edges cross.
  for (int k = 0; k < 3; ++k)
    for (int m = 0; m < 4; ++m)
      if (segmentsCross(nodes + 2 * k, nodes + 2 * ((k + 1) % 3), square + 2 * m, square + 2 * ((m + 1) % 4)))
        return true;
  return false;
}

std::vector<std::int32_t> leafListIndex(const SearchGrid& grid, const double* nodeCoordinates, std::int32_t cells) {
  const std::int64_t leaves = static_cast<std::int64_t>(grid.rows) * grid.columns;
  std::vector<std::int32_t> index(static_cast<std::size_t>(2 * leaves), 0);
  // The first pass only counts, into the odd slots; the loop below turns the counts into offsets.
  // Counts of 2, 0 and 3 become the pairs (0, 2), (2, 0) and (2, 3).
  forEachLeafOverlap(grid, nodeCoordinates, cells, [&](std::int32_t, std::int32_t leaf) { ++index[2 * leaf + 1]; });
  std::int64_t next = 0;
  for (std::int64_t leaf = 0; leaf < leaves; ++leaf) {
    KORV_ASSERT(next <= std::numeric_limits<std::int32_t>::max(), source,
                "Error while processing Quad-Tree: more cell entries than a 32-bit integer counts");
    index[2 * leaf] = static_cast<std::int32_t>(next);
    next += index[2 * leaf + 1];
  }
  // The check inside the loop sees only the offset before each leaf, so the total after the last
  // leaf is tested separately.
  KORV_ASSERT(next <= std::numeric_limits<std::int32_t>::max(), source,
              "Error while processing Quad-Tree: more cell entries than a 32-bit integer counts");
  return index;
}

std::vector<std::int32_t> leafCellList(const SearchGrid& grid, const double* nodeCoordinates, std::int32_t cells) {
  const std::vector<std::int32_t> index = leafListIndex(grid, nodeCoordinates, cells);
  const std::size_t leaves = index.size() / 2;
  // The last leaf's offset plus its count is the total number of entries.
  std::vector<std::int32_t> list(leaves == 0 ? 0 : static_cast<std::size_t>(index[2 * leaves - 2]) + index[2 * leaves - 1]);
  std::vector<std::int32_t> filled(leaves, 0);
  forEachLeafOverlap(grid, nodeCoordinates, cells, [&](std::int32_t cell, std::int32_t leaf) {
    // `filled` counts what each leaf has received so far, so an entry goes to offset plus that
    // number. This pass must visit the same pairs as the counting pass, or a leaf would write into
    // its neighbour's block.
    list[static_cast<std::size_t>(index[2 * leaf]) + filled[leaf]++] = cell;
  });
  return list;
}

}  // namespace setup
