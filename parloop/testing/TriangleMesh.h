// Generated triangle meshes for the runtime's tests and benchmarks.
//
// A rectangle of nx x ny squares with jittered nodes, each square split into two
// counter-clockwise triangles along a random diagonal. Edges come from the triangles' sides;
// an edge's left cell is the first cell that has it, its right cell the other one (a
// boundary edge repeats its left cell). Numbering::Shuffled numbers cells and edges at
// random, as a mesh file without order would; Numbering::Local orders cells along a
// space-filling (Morton) curve and edges by their cells, so that neighbours sit close in
// memory.
#pragma once

#include <vector>

namespace parloop::testing {

enum class Numbering { Shuffled, Local };

struct TriangleMesh {
  int nodeCount = 0;
  int cellCount = 0;
  int edgeCount = 0;
  std::vector<double> nodeXY;      // 2 per node
  std::vector<int> cellNodes;      // 3 per cell, counter-clockwise
  std::vector<int> cellEdges;      // 3 per cell
  std::vector<int> edgeCells;      // 2 per edge: left, right
  std::vector<double> edgeNormal;  // 2 per edge: unit normal from left to right
  std::vector<double> edgeLength;  // 1 per edge
  std::vector<double> cellArea;    // 1 per cell

  bool isBoundary(int edge) const { return edgeCells[2 * edge] == edgeCells[2 * edge + 1]; }
};

TriangleMesh makeTriangleMesh(int nx, int ny, unsigned seed, Numbering numbering);

}  // namespace parloop::testing
