// The depths (h) or water levels (wse) of a plane's index-table initial condition against the
// plane's mesh (korv::text::judgeInitialDepth): a depth deeper than any water is refused, one far
// above the relief of the mesh warned, naming the tag, the material index, the value and the
// mesh file.
#pragma once

namespace KORVparse {

class IRic2d;

// Adds an error to the INITIAL block for every refused entry and a warning for every warned one;
// returns the number of errors, 0 when the block is not in a plane or its mesh cannot be read
// (the GEOMETRY block reports that).
int checkInitialDepthsAgainstMesh(IRic2d& initial);

}  // namespace KORVparse
