// The mesh contents of the setup graph (ids 0 to 5) and their process functions.
//
//   0 "mesh"          reads the `.2dm` file of "SETUP/KORVHPC/KORVPLANE_2D/GEOMETRY/mesh_file"
//   1                 the smallest element elevation (parameter RefBottomEl)
//   2                 the node count (size of the set NodesAll)
//   3                 x, y, z of every node (data Coordnts of NodesAll)
//   4                 the three node indices of every cell (data Topology)
//   5 "fixbed_mesh"   the fixed-bed mesh of ".../MORPHOLOGY/BEDMATERIAL/FIXED_BED" when its type is
//                     "mesh"; it must have the plan geometry of the mesh
// Contents 1 to 5 take the mesh from content 0. The part registers itself with the content
// catalogue (ContentCatalogue.h); meshContents() gives its rows.
#pragma once

#include "ContentCatalogue.h"
#include "mesh/MeshKP.h"

#include <string>

namespace setup {

ContentCatalogue meshContents();

void readMeshContent(api::IContent* const& content, api::ICommandFileReader* const& reader, bool& valid,
                     const bool& write);
void storeMinimumBottomElevation(api::IContent* const& content, api::ICommandFileReader* const& reader,
                                 bool& valid, const bool& write);
void storeNodeCount(api::IContent* const& content, api::ICommandFileReader* const& reader, bool& valid,
                    const bool& write);
void storeNodeCoordinates(api::IContent* const& content, api::ICommandFileReader* const& reader, bool& valid,
                          const bool& write);
void storeCellNodes(api::IContent* const& content, api::ICommandFileReader* const& reader, bool& valid,
                    const bool& write);
// The geometry digest (GeometryDigest.h) of the mesh as its runfile stores it: the three node
// indices of every cell (data Topology), then x, y, z of every node (data Coordnts), the digest
// the simulation keeps at the root of its results file, so that a start from those results can
// tell whether they were computed on this mesh.
std::string meshGeometryDigest(const MeshKP& mesh);

void checkFixedBedMesh(api::IContent* const& content, api::ICommandFileReader* const& reader, bool& valid,
                       const bool& write);

}  // namespace setup
