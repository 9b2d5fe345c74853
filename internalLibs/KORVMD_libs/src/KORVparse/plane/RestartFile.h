// The restart file of an INITIAL block of the plane that continues an earlier run (hydraulics,
// morphology, suspended load): the file, resolved against the settings' working directory,
// must open, the restart time is settled against the times it stores (KORVcore's
// settleRestartTime: a negative time becomes the largest stored one), and a file that says for
// which mesh it was written (its geometry digest, KORVcore/RestartGeometry.h) must fit the mesh
// of the block's region: another mesh is refused, a bed that differs in elevation only and nodes
// numbered otherwise are warned of. The first continuing INITIAL block of the region that names
// the file judges it; the others say nothing of it, so that each finding is shown once.
#pragma once

#include <string>

namespace KORVparse {

class InputBlock;

// The error text; empty when the file opens, the time is settled and the file fits the mesh of
// the KORVPLANE_2D block above `initial` (a mesh that cannot be read is its GEOMETRY block's
// error). A fit that differs is a warning of `initial`.
std::string checkRestartFile(InputBlock& initial, const std::string& file, double& restartTime);

}  // namespace KORVparse
