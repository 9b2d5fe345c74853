// Test-only generator of small model-definition files (runfiles) on a rectangular triangle mesh.
//
// The mesh has nx x ny squares of side dx, each split into two counter-clockwise triangles, and
// is built by the setup's own mesh functions: an edge's left cell is the first triangle that has
// it, a boundary edge repeats its left cell on the right. writeRunfile composes the model from the command text (as the simulation will),
// then writes what the simulation loads: the command text, every set size, every map, every
// stored data array, every parameter and the kernel execution plans.
//
// Mesh sets (NodesAll, CellsAll, EdgesAll) get the mesh sizes and the mesh maps (cell edges,
// neighbour cells, edge cells) and arrays (node coordinates, topology, cell areas, edge signs,
// edge lengths, normals, characteristic sizes and centroid distances, neighbour counts); every other set is empty
// unless sized in `setSizes`, and a map from a non-empty set other than the mesh's must be given
// in `maps`.
// Data and parameters not given are zero, except gravity 9.81, fluid density 1000, sediment
// density 2650, fluid viscosity 1e-6, minimum water depth 0.001 and largest time step 100.
#pragma once

#include "ModelDefinitionFile.h"
#include "catalogue/Identifiers.h"

#include <map>
#include <string>
#include <vector>

namespace simulation::testing {

// The mesh as the setup builds it (setup::buildMesh, computeGeometry) with the setup's rules for
// the cells, sizes and classes of its edges (setup/mesh/EdgeRules.h), flattened.
struct RectangleMesh {
  int nodeCount = 0;
  int cellCount = 0;
  int edgeCount = 0;
  std::vector<double> nodeXYZ;     // 3 per node (z = 0)
  std::vector<int> cellNodes;      // 3 per cell, counter-clockwise
  std::vector<int> cellEdges;      // 3 per cell: edge k joins cell nodes k and k + 1
  std::vector<double> cellAreas;
  std::vector<double> centroids;   // 2 per cell
  std::vector<int> edgeCells;      // 2 per edge: left, right (right = left on the boundary)
  std::vector<int> edgeNodes;      // 2 per edge, in the order of its left cell
  std::vector<int> edgeClasses;    // per edge: interior or wall (setup::EdgeClass)
  std::vector<double> edgeLengths;
  std::vector<double> normals;     // 2 per edge, pointing from the left to the right cell
  std::vector<double> charSizes;   // 2 per edge (CharSize)
};

RectangleMesh makeRectangleMesh(int nx, int ny, double dx);

struct RunfileSpec {
  // Stored at ".config/model"; decides the model's aggregates. The default selects none.
  std::string commandText = R"({"SETUP":{"KORVHPC":{"KORVPLANE_2D":{}}}})";
  int nx = 2;
  int ny = 2;
  double dx = 1.0;
  std::vector<model::KernelPlanRow> plans;
  std::map<model::ParameterID, std::vector<double>> parameters;
  // Row-major, set size x dimension values (converted to int for integer data).
  std::map<model::DataID, std::vector<double>> arrays;
  std::map<model::SetID, int> setSizes;
  std::map<model::MapID, std::vector<int>> maps;
};

void writeRunfile(const std::string& path, const RunfileSpec& spec);

}  // namespace simulation::testing
