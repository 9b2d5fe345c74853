// The reach of a KRG geometry as a .2dm triangle mesh for the plane model: the cross-section
// nodes at their plan positions (elevation + reference_height) and triangles that zip each pair
// of neighbouring sections together along their interpolation fix points. Records: "MESH2D",
// "NUM_MATERIALS_PER_ELEM 1", every "E3T" (material 1), then every "ND"; fields separated by
// " \t", coordinates with 12 significant digits. The sections must be ordered, placed and have
// equal fix-point counts.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

namespace KORVparse {
class IRGeo1DInputRoot;
}

namespace Korvella {

struct MeshCounts {
  std::size_t triangles = 0;
  std::size_t nodes = 0;
};

// The first reason the geometry cannot be exported; empty when it can.
std::string meshExportProblem(const KORVparse::IRGeo1DInputRoot& root);
// reach.krg gives reach.2dm; any other name gets ".2dm" appended, never the grid file itself.
std::string meshFileName(const std::string& gridFileName);
MeshCounts writeMesh(const KORVparse::IRGeo1DInputRoot& root, std::ostream& out);
// Writes through the stream and checks it; throws std::runtime_error naming the file.
MeshCounts writeMeshFile(const KORVparse::IRGeo1DInputRoot& root, const std::string& path);

}  // namespace Korvella
