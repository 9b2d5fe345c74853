// The depths (h) or water levels (wse) of a plane's index-table initial condition against the
// plane's mesh: a depth far above the relief of the mesh (korv::text::initialDepthBeyondRelief)
// is refused, naming the tag, the material index, the value and the mesh file.
#pragma once

namespace KORVparse {

class IRic2d;

// Adds an error to the INITIAL block for every refused entry and returns their number; 0 when
// the block is not in a plane or its mesh cannot be read (the GEOMETRY block reports that).
int checkInitialDepthsAgainstMesh(IRic2d& initial);

}  // namespace KORVparse
