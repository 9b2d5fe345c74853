// The material indices of a plane's index-table initial condition against the plane's mesh: a
// material of the mesh's cells that the table does not list leaves those cells without a state,
// which the plane refuses when it sets them up (an error); a depth h that lies among the
// elevations of its cells' bed, and deeper than rivers run, is most likely their water level
// typed into h, and a level wse above 0 and no deeper than that below the bed at every node of
// its cells their depth typed into wse (warnings).
#pragma once

namespace KORVparse {

class IRic2d;
class MeshFile;

// The mesh of the plane whose index-table INITIAL block this is; none for another kind of
// INITIAL, an empty table, a block outside a plane or a mesh that could not be read (the
// GEOMETRY block reports that).
const MeshFile* indexTableMesh(const IRic2d& initial);

// Reports to the INITIAL block and returns the number of errors; 0 when the block is not an index
// table in a plane whose mesh can be read (the GEOMETRY block reports a mesh it cannot read).
int checkInitialIndexesAgainstMesh(IRic2d& initial);

// Deeper than this an index-table depth h that lies among its cells' bed elevations is warned
// about; no deeper, a level wse below every node of its cells.
inline constexpr double deepestPlainDepth = 10.0;

}  // namespace KORVparse
