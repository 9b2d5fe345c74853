/*
 * Builds the mesh in steps that depend on each other: node positions, two triangles per square,
 * the cell numbering, the edges found from the cells' sides, and last the normals, lengths and
 * areas. One random generator feeds the jitter, the diagonals and the shuffles in turn, so an
 * added or moved draw changes what is generated after it for the same seed. Edges are collected
 * once the cells have their final order, because an edge's number, left cell and direction come
 * from the first cell that shows it.
 */
#include "parloop/testing/TriangleMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <unordered_map>

namespace parloop::testing {

namespace {

// Moves bit i of v to bit 2i and leaves the odd bits zero, so that two results can be interleaved.
// Each step halves the groups of bits and moves them apart: 5 (binary 101) becomes 17 (binary
// 10001).
std::uint64_t spreadBits(std::uint32_t v) {
  std::uint64_t x = v;
  x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
  x = (x | (x << 8)) & 0x00FF00FF00FF00FFull;
  x = (x | (x << 4)) & 0x0F0F0F0F0F0F0F0Full;
  x = (x | (x << 2)) & 0x3333333333333333ull;
  x = (x | (x << 1)) & 0x5555555555555555ull;
  return x;
}

// Cell order: random, or along the Morton curve of the cell centroids.
std::vector<int> cellOrder(const TriangleMesh& mesh, int nx, int ny, Numbering numbering, std::mt19937& random) {
  std::vector<int> order(mesh.cellCount);
  std::iota(order.begin(), order.end(), 0);
  // Positions and diagonals were drawn before this point, so one seed gives the same triangles in
  // both numberings.
  if (numbering == Numbering::Shuffled) {
    std::shuffle(order.begin(), order.end(), random);
    return order;
  }
  const double scale = 3.0 * std::max(nx, ny);  // grid cells of a third of a square
  std::vector<std::uint64_t> key(mesh.cellCount);
  for (int c = 0; c < mesh.cellCount; ++c) {
    double x = 0, y = 0;
    for (int k = 0; k < 3; ++k) {
      x += mesh.nodeXY[2 * mesh.cellNodes[3 * c + k]] / 3.0;
      y += mesh.nodeXY[2 * mesh.cellNodes[3 * c + k] + 1] / 3.0;
    }
    // x takes the even bits and y the odd ones. With nx = ny = 4 the scale is 12: a centroid at
    // (0.4, 0.7) falls into grid cell (1, 2), whose key is 1 | 4 << 1 = 9. Boundary nodes do not
    // move, so centroids are never negative and the cast is defined.
    key[c] = spreadBits(static_cast<std::uint32_t>(x / nx * scale)) |
             spreadBits(static_cast<std::uint32_t>(y / ny * scale)) << 1;
  }
  // Cells with equal keys keep their order of generation, so ties do not depend on the sort
  // algorithm.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key[a] < key[b]; });
  return order;
}

}  // namespace

TriangleMesh makeTriangleMesh(int nx, int ny, unsigned seed, Numbering numbering) {
  std::mt19937 random(seed);
  // Moves of at most 0.2 keep each triangle counter-clockwise: in the worst case twice its area is
  // still 0.6 * 1 - 1 * 0.4 = 0.2.
  std::uniform_real_distribution<double> jitter(-0.2, 0.2);
  std::bernoulli_distribution flip(0.5);
  TriangleMesh mesh;

  mesh.nodeCount = (nx + 1) * (ny + 1);
  mesh.nodeXY.resize(2 * mesh.nodeCount);
  for (int j = 0; j <= ny; ++j) {
    for (int i = 0; i <= nx; ++i) {
      const bool inner = i > 0 && i < nx && j > 0 && j < ny;
      mesh.nodeXY[2 * (j * (nx + 1) + i)] = i + (inner ? jitter(random) : 0.0);
      mesh.nodeXY[2 * (j * (nx + 1) + i) + 1] = j + (inner ? jitter(random) : 0.0);
    }
  }

  std::vector<int> gridCells;
  gridCells.reserve(6 * nx * ny);
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      const int a = j * (nx + 1) + i, b = a + 1, c = a + nx + 2, d = a + nx + 1;  // counter-clockwise
      const int first[] = {a, b, c}, second[] = {a, c, d}, third[] = {a, b, d}, fourth[] = {b, c, d};
      const bool diagonalAC = flip(random);
      gridCells.insert(gridCells.end(), diagonalAC ? first : third, (diagonalAC ? first : third) + 3);
      gridCells.insert(gridCells.end(), diagonalAC ? second : fourth, (diagonalAC ? second : fourth) + 3);
    }
  }
  mesh.cellCount = 2 * nx * ny;
  // A first copy in order of generation, from which cellOrder reads the centroids; gridCells stays
  // untouched as the source when the cells are then put in order.
  mesh.cellNodes = gridCells;

  const std::vector<int> order = cellOrder(mesh, nx, ny, numbering, random);
  for (int c = 0; c < mesh.cellCount; ++c)
    std::copy_n(&gridCells[3 * order[c]], 3, &mesh.cellNodes[3 * c]);

  // Edges in order of first appearance while walking the cells.
  std::unordered_map<std::uint64_t, int> edgeOfSide;
  edgeOfSide.reserve(3 * mesh.cellCount);
  mesh.cellEdges.resize(3 * mesh.cellCount);
  std::vector<int> edgeNodes;
  for (int c = 0; c < mesh.cellCount; ++c) {
    for (int k = 0; k < 3; ++k) {
      const int p = mesh.cellNodes[3 * c + k], q = mesh.cellNodes[3 * c + (k + 1) % 3];
      // The smaller node goes in the upper half, so the sides 5 -> 2 and 2 -> 5 of two
      // neighbouring cells give one key.
      const std::uint64_t key = static_cast<std::uint64_t>(std::min(p, q)) << 32 | std::max(p, q);
      const auto [found, created] = edgeOfSide.emplace(key, static_cast<int>(mesh.edgeCells.size() / 2));
      if (created) {
        // Both places hold the first cell until a second one brings the same side; a side without
        // a second cell thus stays marked as boundary.
        mesh.edgeCells.insert(mesh.edgeCells.end(), {c, c});
        edgeNodes.insert(edgeNodes.end(), {p, q});
      } else {
        mesh.edgeCells[2 * found->second + 1] = c;
      }
      mesh.cellEdges[3 * c + k] = found->second;
    }
  }
  mesh.edgeCount = static_cast<int>(mesh.edgeCells.size() / 2);

  if (numbering == Numbering::Shuffled) {
    // newIndex[e] is the new number of edge e. Cells, nodes and cellEdges must go through the same
    // table; normals and lengths are computed later and need no move.
    std::vector<int> newIndex(mesh.edgeCount);
    std::iota(newIndex.begin(), newIndex.end(), 0);
    std::shuffle(newIndex.begin(), newIndex.end(), random);
    std::vector<int> cells(mesh.edgeCells.size()), nodes(edgeNodes.size());
    for (int e = 0; e < mesh.edgeCount; ++e) {
      std::copy_n(&mesh.edgeCells[2 * e], 2, &cells[2 * newIndex[e]]);
      std::copy_n(&edgeNodes[2 * e], 2, &nodes[2 * newIndex[e]]);
    }
    mesh.edgeCells.swap(cells);
    edgeNodes.swap(nodes);
    for (int& edge : mesh.cellEdges) edge = newIndex[edge];
  }

  // The left cell walks its side p -> q counter-clockwise: the outward normal is (dy, -dx).
  mesh.edgeNormal.resize(2 * mesh.edgeCount);
  mesh.edgeLength.resize(mesh.edgeCount);
  for (int e = 0; e < mesh.edgeCount; ++e) {
    const double dx = mesh.nodeXY[2 * edgeNodes[2 * e + 1]] - mesh.nodeXY[2 * edgeNodes[2 * e]];
    const double dy = mesh.nodeXY[2 * edgeNodes[2 * e + 1] + 1] - mesh.nodeXY[2 * edgeNodes[2 * e] + 1];
    mesh.edgeLength[e] = std::hypot(dx, dy);
    // A side from (2, 0) to (3, 0) has its cell above it and gets the normal (0, -1).
    mesh.edgeNormal[2 * e] = dy / mesh.edgeLength[e];
    mesh.edgeNormal[2 * e + 1] = -dx / mesh.edgeLength[e];
  }
  mesh.cellArea.resize(mesh.cellCount);
  for (int c = 0; c < mesh.cellCount; ++c) {
    const double* p = &mesh.nodeXY[2 * mesh.cellNodes[3 * c]];
    const double* q = &mesh.nodeXY[2 * mesh.cellNodes[3 * c + 1]];
    const double* r = &mesh.nodeXY[2 * mesh.cellNodes[3 * c + 2]];
    mesh.cellArea[c] = 0.5 * ((q[0] - p[0]) * (r[1] - p[1]) - (r[0] - p[0]) * (q[1] - p[1]));
  }
  return mesh;
}

}  // namespace parloop::testing
