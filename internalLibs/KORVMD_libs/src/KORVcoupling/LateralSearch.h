// The automatic search of a lateral coupling's connections: every boundary side of the plane
// whose cell has one of the chosen material indices goes to the nearest dyke point of the
// river chain within the search radius, and the connections found are written in the format of
// the connection file, so that the user checks them and runs with the file.
//
// The search compares every such side with every cross section (no spatial index); it runs
// once per run. A cross section that is not globally referenced is an error (level 1) that
// begins with the block's name; when the settings let the run go on, it is no candidate.
#pragma once

#include "KORVcoupling/CoupledChain.h"
#include "KORVcoupling/CoupledPlane.h"

#include "KORVcore/KorvVector.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Korvella {

struct FoundConnection {
  std::size_t section = 0;
  DykeSide side = leftDyke;
  std::size_t sideIndex = 0;  // the mesh side
  Vector2 dyke;               // the chosen dyke point
  Vector2 midpoint;           // of the mesh side
};

// In the order of the mesh's sides, at most one per side. A side goes to the cross section
// nearest to its midpoint (the first in reach order among equally near ones) whose left or right
// dyke point lies within radius; the nearer of its two dykes wins, the right one at equal
// distance. Sides inside the mesh and sides whose cell's material index is not listed are
// never connected.
std::vector<FoundConnection> findConnections(const CoupledChain& chain, const CoupledPlane& plane,
                                             double radius,
                                             const std::vector<int>& materialIndices,
                                             const std::string& blockName);

// Writes the connections to the file at path (replacing it): the header line, then one line per
// connection, grouped by cross section in reach order and in the order found within a section:
// the section's name, the dyke (0, 1), the side's two node numbers, the dyke point and the
// midpoint, separated by tabs, numbers of up to 15 significant digits. A file that cannot be
// written is an error naming it.
void writeFoundConnections(const std::string& path, const std::vector<FoundConnection>& found,
                           const CoupledChain& chain, const CoupledPlane& plane);

}  // namespace Korvella
