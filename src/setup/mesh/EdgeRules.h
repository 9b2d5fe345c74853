// What the setup writes for every edge of a MeshKP: the cells on either side, the characteristic
// sizes and the class. The setup's edge contents (KORVplane/setup/processing) and the generated
// meshes of the simulation tests both take them from here, so that a test model sees its
// boundary edges as the setup would write them.
//
// Edge classes (the first column of every classification content): 0 an interior edge, 1 a wall
// (on the domain boundary without a boundary condition), above 1 a boundary-condition edge,
// whose class is its boundary type.
#pragma once

#include "mesh/MeshKP.h"

#include <array>
#include <cstdint>

namespace setup {

enum EdgeClass : std::int32_t { InteriorEdge = 0, WallEdge = 1 };

inline bool isBoundaryConditionClass(std::int32_t edgeClass) { return edgeClass > WallEdge; }

// The class of an edge before any boundary condition: interior, or a wall on the domain boundary.
inline std::int32_t topologyClass(const MeshKP& mesh, MeshKP::EdgeHandle edge) {
  return mesh.is_boundary(edge) ? WallEdge : InteriorEdge;
}

// The face of the edge's first half-edge (left) and of its second (right); a boundary edge names
// its one face on both sides. -1 only in a mesh without faces on the edge.
std::array<int, 2> edgeCells(const MeshKP& mesh, MeshKP::EdgeHandle edge);

// Twice the distances from the edge to the centroids of its left and right cell; a boundary
// edge takes its one cell's on both sides.
std::array<double, 2> characteristicSizes(const MeshKP& mesh, MeshKP::EdgeHandle edge);

}  // namespace setup
