// OutputSedimentGrid: the bed-load grid of a plane sub-domain (the control volumes around the
// mesh nodes, GridV) as a polygon shapefile "<prefix>_sediment_grid.shp" (with its .shx, and
// the mesh-file number of each control volume's node in the .dbf column "node"), written once by
// initialize for the SPECIAL_OUTPUT type "sediment_grid"; it is never due afterwards.
//
// Each control volume is one PolygonZ record with one ring: the end points of its edges in
// walking order, starting at the first edge's first point and ending at its second (the first
// point not repeated), each edge taken once. A control volume whose edges do not close into a
// ring is an error naming its node, as is a file that cannot be written.
#pragma once

#include "KORVplane/output/KPOutput2.h"

#include <string>
#include <vector>

namespace Korvella {
struct Node;
}

namespace KorvPlane {

class ElementV;

class OutputSedimentGrid : public Output2 {
public:
  OutputSedimentGrid(Grid* grid, GridV* bedloadGrid, double minWaterDepth, std::string regionName, std::string stem);

  void writeIfDue(const OutputTime&) override {}
  void initialize(const OutputTime& time) override;
  void finalize(const OutputTime&) override {}

  // The ring of one control volume, in walking order.
  static std::vector<const Korvella::Node*> ringOf(const ElementV& element);
};

}  // namespace KorvPlane
