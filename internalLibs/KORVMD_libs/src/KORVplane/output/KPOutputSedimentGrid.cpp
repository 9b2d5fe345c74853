#include "KORVplane/output/KPOutputSedimentGrid.h"

#include "KORVplane/bedload/KPGridV.h"
#include "KORVplane/output/KPShapelib.h"
#include "KorvException.h"

namespace KorvPlane {

namespace {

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
  const std::string name = prefix_ + ".shp";
  SHPHandle file = createShapeFile(name, SHPT_POLYGONZ);
  if (file == nullptr) korv::fail("Unable to create sediment grid output file '" + name + "'");
  try {
    for (std::size_t e = 0; e < gridV_->getNumElements(); ++e) {
      std::vector<double> x, y, z;
      for (const Korvella::Node* point : ringOf(gridV_->getElement(e))) {
        x.push_back(point->x);
        y.push_back(point->y);
        z.push_back(point->z);
      }
      const int partStart = 0;
      const int partType = SHPP_RING;
      SHPObject* shape = SHPCreateObject(SHPT_POLYGONZ, -1, 1, &partStart, &partType, static_cast<int>(x.size()),
                                         x.data(), y.data(), z.data(), nullptr);
      const int written = SHPWriteObject(file, -1, shape);
      SHPDestroyObject(shape);
      if (written < 0) korv::fail("Writing the sediment grid output file '" + name + "' failed.");
    }
  } catch (...) {
    SHPClose(file);
    throw;
  }
  SHPClose(file);
}

}  // namespace KorvPlane
