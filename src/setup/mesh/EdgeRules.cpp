/*
 * Looks at both sides of an edge and fills an empty side from the other one.
 */
#include "mesh/EdgeRules.h"

namespace setup {

std::array<int, 2> edgeCells(const MeshKP& mesh, MeshKP::EdgeHandle edge) {
  const auto cellOf = [&](unsigned side) {
    const MeshKP::FaceHandle face = mesh.face_handle(mesh.halfedge_handle(edge, side));
    return face.is_valid() ? face.idx() : -1;
  };
  const int left = cellOf(0), right = cellOf(1);
  return {left < 0 ? right : left, right < 0 ? left : right};
}

std::array<double, 2> characteristicSizes(const MeshKP& mesh, MeshKP::EdgeHandle edge) {
  const double left = mesh.data(edge).distanceLeft, right = mesh.data(edge).distanceRight;
  // computeGeometry leaves 0 for a side without a cell, so 0 and 1.5 become 1.5 and 1.5.
  return {left == 0.0 ? right : left, right == 0.0 ? left : right};
}

}  // namespace setup
