// Building setup::MeshKP from a `.2dm` file: reading, construction, geometry, comparison.
//
// The `.2dm` grammar (MeshKP::readMeshFile): lines before "MESH2D" are ignored; after it
//   NUM_MATERIALS_PER_ELEM n          material values per element (2 by default)
//   ND id x y z                       a node
//   E3T id n1 n2 n3 [material [elevation [...]]]   a triangle with exactly n material values;
//                                     without an elevation (n < 2) it lies at the mean z of its nodes
//   NS n1 n2 ... -nk name             a node string (a negative number ends it; read as positive)
// Blank lines, lines starting with "#" and the format's cards that carry nothing this model
// reads (MESHNAME, BEGPARAMDEF, GP, MAT, ...) are skipped. Quadrilaterals (E4Q) and the other
// element cards are refused. Every fault is an error that names the file and the line: an
// unknown card, a wrong token count, a malformed or out-of-range number (a coordinate or
// elevation must be finite and within the single-precision range), a node or element number
// given twice, and elements or node strings that name a missing node. Node and element numbers
// may have gaps: vertices and faces follow their ascending numbers from 0.
//
// buildMesh refuses elements that overlap along a side (korv::text::overlappingCells: three on
// one side, or two on the same side of it), naming them, and adds the vertices and faces in
// ascending number; a clockwise triangle is turned counter-clockwise (a warning counts them), a
// triangle without area or one the half-edge structure cannot take (non-manifold) is refused with
// its element number, and a node string must follow mesh edges. computeGeometry fills the face and edge records in two
// parallel loops.
#pragma once

#include "mesh/MeshKP.h"

#include <string>

namespace setup {

// fileName is used in messages only.
void buildMesh(MeshKP& mesh, const MeshKP::NodeTable& nodes, const MeshKP::ElementTable& elements,
               const MeshKP::NodeStringTable& nodeStrings, const std::string& fileName);

void computeGeometry(MeshKP& mesh);

// Same plan geometry: face count, per face material, area and centroid, edge count, per vertex
// x and y (exact comparison); elevations are not compared.
bool meshesMatch(const MeshKP& a, const MeshKP& b);

// A mesh far wider than its cells (korv::text::meshBeyondItsCells, a node typed wrong) is
// refused naming the file and the node farthest out.
void refuseMeshBeyondItsCells(const MeshKP& mesh, const MeshKP::NodeTable& nodes, const std::string& fileName);

// readMeshFile, buildMesh, computeGeometry and refuseMeshBeyondItsCells in one step; the caller
// owns the mesh. A file without elements (an empty one, one without a MESH2D line) is refused as
// a mesh without cells (korv::text::refuseMeshWithoutCells), naming the file.
MeshKP* loadMesh(const std::string& fileName);

}  // namespace setup
