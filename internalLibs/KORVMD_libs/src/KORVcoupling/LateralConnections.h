// The connections of a lateral coupling: where a dyke of a river chain's cross section meets a
// boundary side of a plane's mesh, and how they are prepared for the exchange.
//
// A connection comes as a record (from the connection file or the automatic search: the cross
// section, the dyke, the two node numbers of the mesh side). Its preparation finds the side of
// the mesh through the two nodes (in either order), the neighbouring cross section between whose
// dyke points the side's midpoint lies with the interpolation factor, the dyke crest
// interpolated there, and the lowest and highest crest of the weir that the side forms with the
// cell behind it. Faults are errors (level 1) that begin with the block's name; the connection
// file, where one was read, is named in the texts about its records.
#pragma once

#include "KORVcoupling/CoupledChain.h"
#include "KORVcoupling/CoupledPlane.h"

#include "KORVcore/KorvVector.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Korvella {

struct LateralRecord {
  std::size_t section = 0;  // position of the cross section in the chain
  int side = 0;             // 0 the left dyke, any other value the right one
  int firstNode = 0;        // numbers of the mesh file, as written
  int secondNode = 0;
};

struct LateralConnection {
  std::size_t section = 0;
  DykeSide side = leftDyke;
  int firstNode = 0;
  int secondNode = 0;
  std::size_t sideIndex = 0;  // the mesh side, by its position in the plane
  PlaneSide edge;
  std::size_t neighbour = 0;  // the cross section towards which the dyke is interpolated
  bool neighbourDownstream = false;
  double factor = 0.0;     // position of the side's midpoint: 0 at the own dyke point, 1 at the
                           // neighbour's
  double dykeLevel = 0.0;  // the interpolated dyke crest [m]
  double minWeirLevel = 0.0;
  double maxWeirLevel = 0.0;
};

// The plan point of a cross section's dyke (the section must be globally referenced).
Vector2 dykePoint(const ChainSection& section, DykeSide side);
// The midpoint of a mesh side.
Vector2 midpointOf(const PlaneSide& side);
// The dyke point at a connection's side midpoint, between its section's and its neighbour's.
Vector2 interpolatedDykePoint(const CoupledChain& chain, const LateralConnection& connection);

struct LateralSetUp {
  std::string blockName;       // "COUPLING_LATERAL block nr. <n>"
  std::string connectionFile;  // the file the records came from
  bool weirFromDyke1D = false;  // raise the weir to the interpolated dyke crest
};

// The connections of the records, in their order (a side far from its dyke point is warned about
// by the COUPLING_LATERAL block's validation, KORVparse couplings/LateralPlacement.h). A record
// whose cross section or one of its
// neighbours is not globally referenced, whose nodes are not in the mesh or join no side, whose side lies inside the mesh,
// or whose side another record uses too is an error; when the settings let the run go on, such
// a connection is left out and failed becomes true.
std::vector<LateralConnection> prepareConnections(const std::vector<LateralRecord>& records,
                                                  const CoupledChain& chain,
                                                  const CoupledPlane& plane,
                                                  const LateralSetUp& setUp, bool& failed);

}  // namespace Korvella
