// The reports with which the user checks a lateral coupling's prepared connections: a text
// table and a GIS shapefile, each with one line per connection from the interpolated dyke point
// on the river's side to the midpoint of the mesh side on the floodplain's.
//
//   text table "<name>.txt": a header of the twelve column names, then per connection the two
//     points, the cross section and its neighbour, the two node numbers, the interpolation
//     factor, the interpolated dyke crest and the weir's lowest and highest crest, separated by
//     tabs, numbers of up to 15 significant digits. A file that cannot be opened is a warning.
//   shapefile "<stem>.shp", ".shx", ".dbf": a polyline of two vertices per connection (the weir
//     crests go with them as z, which the type does not keep) and a record of the fields
//     SECTION, SECTION_NEXT (kept as SECTION_NE: dBASE holds ten characters), NODE1, NODE2,
//     INTERPFAC, INTERDYKE, MINWEIRZ, MAXWEIRZ; the reals with 8 decimals. Files that cannot be
//     made and values that cannot be written are errors (level 1) naming the file.
#pragma once

#include "KORVcoupling/CoupledChain.h"
#include "KORVcoupling/LateralConnections.h"

#include <string>
#include <vector>

namespace Korvella {

void writeConnectionTable(const std::string& path, const std::vector<LateralConnection>& connections,
                          const CoupledChain& chain);
void writeConnectionShapefile(const std::string& stem,
                              const std::vector<LateralConnection>& connections,
                              const CoupledChain& chain);

}  // namespace Korvella
