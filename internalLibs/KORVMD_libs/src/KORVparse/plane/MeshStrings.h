// The nodestrings and seams of a plane's mesh against its cells, as the plane builds its edge
// strings and its edges of them, so that the command file's validation finds what the plane
// would refuse or compute without a word: a nodestring whose neighbouring nodes no cell's side
// joins (two nodes swapped, one left out) or that runs over a side twice, a boundary or a
// structure's string on a nodestring inside the mesh, the two strings of a structure on one side
// (errors), and nodes that lie at the place of another node, a seam of merged meshes that the
// water meets as a wall (a warning).
#pragma once

#include "KORVparse/plane/MeshFile.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace KORVparse {

// The fault of the mesh's nodestring of that name: a node the mesh lacks, two neighbours that no
// side of a cell joins, a side run over twice; none for a sound string or one the mesh lacks.
std::optional<std::string> nodeStringOffTheSides(const MeshFile& mesh, const std::string& name);

// The fault of a nodestring that runs over a side between two cells, for the block that lies on
// it (`user`, as messages name it: "boundary 'outlet' (hqrelation, string 'downstream')"), which
// needs the rim of the mesh; `remedy` ends the message: why the block needs the rim and what to
// do. None for a string along the rim.
std::optional<std::string> nodeStringInsideTheMesh(const MeshFile& mesh, const std::string& name,
                                                   const std::string& user, const std::string& remedy);

// The fault of the two nodestrings of a structure (`user`, as messages name it) that are one or
// run over a side in common (the first such side along `first`): what leaves the mesh over the
// first string enters it again over the second, each on its own side of the cut. None where
// they share no side or the mesh lacks one of them.
std::optional<std::string> nodeStringsShareASide(const MeshFile& mesh, const std::string& first,
                                                 const std::string& second, const std::string& user);

// The warning of nodes of the cells that lie within a thousandth of the typical cell (the median
// of the cells' square roots of area) of another node of the cells, leaving out the nodes of
// `cuts` (the nodestrings of the structures across a cut, which lie there by design); none
// otherwise.
std::optional<std::string> nodesAtOnePlace(const MeshFile& mesh, const std::set<std::int32_t>& cuts);

}  // namespace KORVparse
