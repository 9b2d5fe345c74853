/*
 * Turns the control volumes of the bed-load grid into polygons of a shapefile, once, when
 * initialize is called. For each control volume ringOf chains the unordered edges into one walk of
 * corner points; initialize appends that walk as a shape and writes the node's number to the
 * table. The constructor refuses a missing bed-load grid, so initialize uses gridV_ without a
 * check.
 */
#include "KORVplane/output/KPOutputSedimentGrid.h"

#include "KORVcore/ShapefileWriter.h"
#include "KORVplane/bedload/KPGridV.h"
#include "KorvException.h"

namespace KorvPlane {

namespace {

// Coordinates are compared exactly, without a tolerance: two edges join only where both carry the
// very same x and y. z plays no part.
bool samePlace(const Korvella::Node& a, const Korvella::Node& b) { return a.x == b.x && a.y == b.y; }

}  // namespace

OutputSedimentGrid::OutputSedimentGrid(Grid* grid, GridV* bedloadGrid, double minWaterDepth, std::string regionName,
                                       std::string stem)
    : Output2(grid, bedloadGrid, nullptr, 1e32, 1e32, minWaterDepth, std::move(regionName), std::move(stem)) {
  if (gridV_ == nullptr) korv::fail("The sediment_grid output needs the bed-load grid of a MORPHOLOGY block.");
}

// Each edge but the first is taken once: a pass that takes none finds the ring broken.
std::vector<const Korvella::Node*> OutputSedimentGrid::ringOf(const ElementV& element) {
  const std::size_t edges = element.getNumEdges();
  std::vector<const Korvella::Node*> ring;
  if (edges == 0) return ring;
  ring.push_back(element.getEdge(0).firstNode_);
  std::vector<bool> taken(edges, false);
  // Edge 0 gives only its first point, so the walk leaves it backwards. Edges A-B, C-D, B-C, D-A:
  // the first pass finds D-A and adds D, the second takes C-D and B-C and adds C and B, giving A,
  // D, C, B. An edge may be stored in either direction.
  while (ring.size() < edges) {
    const std::size_t before = ring.size();
    for (std::size_t k = 1; k < edges && ring.size() < edges; ++k) {
      const EdgeV& edge = element.getEdge(k);
      if (taken[k]) continue;
      if (samePlace(*ring.back(), *edge.firstNode_))
        ring.push_back(edge.secondNode_);
      else if (samePlace(*ring.back(), *edge.secondNode_))
        ring.push_back(edge.firstNode_);
      else
        continue;
      taken[k] = true;
    }
    if (ring.size() == before)
      korv::fail("The edges of the bed-load control volume of node " + std::to_string(element.getCenter().number) +
                 " do not form a closed ring; the sediment grid cannot be written.");
  }
  return ring;
}

void OutputSedimentGrid::initialize(const OutputTime&) {
  using Korvella::ShapefileWriter;
  const std::string name = prefix_ + ".shp";
  ShapefileWriter file(prefix_, ShapefileWriter::Shape::polygonZ);
  if (!file.hasShapes() || !file.hasTable() || !file.addField("node", ShapefileWriter::Field::integer, 8, 0))
    korv::fail("Unable to create sediment grid output file '" + name + "'");
  for (std::size_t e = 0; e < gridV_->getNumElements(); ++e) {
    const ElementV& element = gridV_->getElement(e);
    std::vector<double> x, y, z;
    for (const Korvella::Node* point : ringOf(element)) {
      x.push_back(point->x);
      y.push_back(point->y);
      z.push_back(point->z);
    }
    // Shape and table row share the index e, which ties the node number to its polygon.
    if (!file.appendShape(x, y, z) || !file.writeInteger(static_cast<int>(e), 0, element.getCenter().number))
      korv::fail("Writing the sediment grid output file '" + name + "' failed.");
  }
  if (!file.close()) korv::fail("Writing the sediment grid output file '" + name + "' failed.");
}

}  // namespace KorvPlane
