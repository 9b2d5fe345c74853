// The checks of a plane's mesh that the command file's validation makes (IRgeom2d), so that a
// mesh the plane would refuse when it builds its grid is refused at set-up, and a mesh that runs
// but most likely not as meant is warned about: nodes in no element, elements without area and
// concave quadrilaterals (errors, as the plane's own mesh checks), elements that overlap along
// a side (an error: korv::text::overlappingCells), a mesh far wider than its cells (an error:
// korv::text::meshBeyondItsCells), element cards of kinds the plane passes by (6-node
// triangles, 8- and 9-node quadrilaterals, which leave a hole), elements thinner than the
// HYDRAULICS PARAMETER's geo_min_aspect_ratio, and a bed steeper than 1:1 over most of the mesh
// (x and y in km while the elevations are in m).
#pragma once

#include "KORVparse/plane/MeshFile.h"

#include <string>
#include <vector>

namespace KORVparse {

struct MeshFindings {
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
};

MeshFindings checkMesh(const MeshFile& mesh, double minAspectRatio);

}  // namespace KORVparse
