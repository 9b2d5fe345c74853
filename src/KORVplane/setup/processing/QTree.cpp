// The contents of the particle search grid (QuadTree.h): the node coordinates of every cell
// (`NdCoords`), the box and leaf size (`QtreeDefinition`), rows and columns (`QtreeDimensions`),
// the leaf set and the cell-entry set with their lists (`ListIndex`, `CellList`), and the
// particles' anchor maps to both sets (every particle to element 0). All of them are computed in
// the writing pass; "SETUP/KORVHPC/KORVPLANE_2D/LAGRANGIAN/QTREE_CONFIG/" chooses the leaf size
// ("base_res" wins over "quantile_res"; without either the smallest inradius rounded up to 0.5).
#include "CellFields.h"
#include "ParameterStore.h"
#include "QuadTree.h"

#include "ContentCatalogue.h"
#include "IContent.h"
#include "KorvException.h"
#include "dataio/ICommandFileReader.h"
#include "model/ModelContracts.h"

#include <iostream>

namespace setup {

namespace {

const char* const source = "KORVplane/setup/processing/QTree";
const std::string configPath = "SETUP/KORVHPC/KORVPLANE_2D/LAGRANGIAN/QTREE_CONFIG/";

namespace grid = model::particles::quadTreeDefinition;
namespace dims = model::particles::quadTreeDimensions;

// Borrowed view of the node coordinates: `values` points into the parent content's storage, six
// reals per cell one after another, and owns nothing.
struct NodeCoordinates {
  const double* values;
  std::int32_t cells;
};

NodeCoordinates nodeCoordinatesOf(api::IContent* content) {
  api::IContent* coordinates = content->getParent(model::CellNodeCoordinates);
  const auto cells = static_cast<std::int32_t>(coordinates->getLength());
  // With no cells there is no item 0 to point at, so the pointer stays null; the loops over cells
  // then run zero times and never read it.
  return {cells > 0 ? coordinates->getRealItem(0) : nullptr, cells};
}

// Puts the grid together again from the slots of its two parent contents. The entry count, the
// list index and the cell list all start from this one function, so they test against the same
// leaves.
SearchGrid searchGridOf(api::IContent* content) {
  api::IContent* definition = content->getParent(model::QuadTreeDefinition);
  api::IContent* dimensions = content->getParent(model::QuadTreeDimensions);
  SearchGrid g;
  g.resolution = definition->getReal(0, grid::resolution);
  g.x0 = definition->getReal(0, grid::originX);
  g.y0 = definition->getReal(0, grid::originY);
  g.width = definition->getReal(0, grid::width);
  g.height = definition->getReal(0, grid::height);
  g.rows = dimensions->getInteger(0, dims::rows);
  g.columns = dimensions->getInteger(0, dims::columns);
  return g;
}

LeafSizeRule leafSizeRule(api::ICommandFileReader* reader) {
  using Kind = LeafSizeRule::Kind;
  if (reader->existAll({configPath + "base_res"})) return {Kind::Given, reader->getDouble(configPath + "base_res", 0.0)};
  if (reader->existAll({configPath + "quantile_res"}))
    return {Kind::InradiusQuantile, reader->getDouble(configPath + "quantile_res", 50.0)};
  // A default-constructed rule carries Kind::SmallestInradius, and its value of 0 is not read for
  // that kind.
  return {};
}

// x and y of the three nodes of every cell, walking each face's half-edges from its first one.
void buildCellNodeCoordinates(ProcessContent content, ProcessReader, bool&, const bool& write) {
  if (!write) return;
  const MeshKP& mesh = meshOf(content);
  const int cells = static_cast<int>(mesh.n_faces());
  // The rows must exist before the parallel loop starts. Each iteration then writes only row f, so
  // the threads need no lock.
  content->allocate(static_cast<std::uint32_t>(cells));
#pragma omp parallel for schedule(static)
  for (int f = 0; f < cells; ++f) {
    double* row = content->editRealItem(static_cast<std::uint32_t>(f));
    MeshKP::HalfedgeHandle h = mesh.halfedge_handle(MeshKP::FaceHandle(f));
    // Exactly three steps are taken, so every face must be a triangle. The origin of half-edge k
    // fills reals 2k and 2k + 1: the second node (k = 1) lands in row[2] and row[3].
    for (int k = 0; k < 3; ++k, h = mesh.next_halfedge_handle(h)) {
      const auto& point = mesh.point(mesh.from_vertex_handle(h));
      row[2 * k] = point[0];
      row[2 * k + 1] = point[1];
    }
  }
}

void buildQuadTreeDefinition(ProcessContent content, ProcessReader reader, bool&, const bool& write) {
  if (!write) return;
  const NodeCoordinates nodes = nodeCoordinatesOf(content);
  // Rows and columns are still 0 in this result and are not stored here; buildQuadTreeDimensions
  // derives them from the stored box and leaf size.
  const SearchGrid g = searchGridDefinition(nodes.values, nodes.cells, leafSizeRule(reader));
  std::vector<double> slots(grid::size, 0.0);
  slots[grid::resolution] = g.resolution;
  slots[grid::originX] = g.x0;
  slots[grid::originY] = g.y0;
  slots[grid::width] = g.width;
  slots[grid::height] = g.height;
  storeSlots(content, slots);
}

void buildQuadTreeDimensions(ProcessContent content, ProcessReader, bool&, const bool& write) {
  if (!write) return;
  api::IContent* definition = content->getParent(model::QuadTreeDefinition);
  // Only the leaf size and the extent are loaded, because searchGridDimensions uses nothing else.
  // The origin stays 0 in this copy and is not written back.
  SearchGrid g;
  g.resolution = definition->getReal(0, grid::resolution);
  g.width = definition->getReal(0, grid::width);
  g.height = definition->getReal(0, grid::height);
  g = searchGridDimensions(g);
  std::vector<double> slots(dims::size, 0.0);
  // All leaves lie on one level, so the number of leaves is simply rows times columns and both
  // leaf slots hold the same value.
  slots[dims::levels] = 1;
  slots[dims::rows] = g.rows;
  slots[dims::columns] = g.columns;
  // Widening to double before multiplying keeps the product out of 32-bit arithmetic.
  // searchGridDimensions has already refused a product above 2147483647.
  slots[dims::leaves] = static_cast<double>(g.rows) * g.columns;
  slots[dims::leafCount] = slots[dims::leaves];
  storeSlots(content, slots);
}

// Shared end of both set sizes: an empty set is reported as a failed condition, otherwise the
// count is printed and stored as the set's integer parameter.
void storeCount(ProcessContent content, ProcessReader reader, std::int64_t count, int line) {
  if (count < 1) korv::failedCondition("N>0", "Error while processing Quad-Tree: no leaf nodes obtained", source, line);
  std::cout << " -> Number of Quad-Tree leaves: " << count << std::endl;
  setIntegerParameter(content, reader, "", static_cast<std::int32_t>(count), true);
}

void countQuadTreeLeaves(ProcessContent content, ProcessReader reader, bool&, const bool& write) {
  if (!write) return;
  storeCount(content, reader, content->getParent(model::QuadTreeDimensions)->getInteger(0, dims::leafCount), 33);
}

void countQuadTreeCellEntries(ProcessContent content, ProcessReader reader, bool&, const bool& write) {
  if (!write) return;
  const NodeCoordinates nodes = nodeCoordinatesOf(content);
  std::int64_t entries = 0;
  // Runs the complete overlap test just to count the hits. A cell that overlaps three leaves adds
  // three entries, so the result equals the length of the list built by buildQuadTreeCellList,
  // which makes the same visits.
  forEachLeafOverlap(searchGridOf(content), nodes.values, nodes.cells, [&](std::int32_t, std::int32_t) { ++entries; });
  storeCount(content, reader, entries, 132);
}

void buildQuadTreeListIndex(ProcessContent content, ProcessReader, bool&, const bool& write) {
  if (!write) return;
  const NodeCoordinates nodes = nodeCoordinatesOf(content);
  const std::vector<std::int32_t> index = leafListIndex(searchGridOf(content), nodes.values, nodes.cells);
  // The vector holds two integers per leaf, offset and count, hence half its size in elements. The
  // copy runs on from item 0 through all elements, so they must lie contiguously: leaf 4 occupies
  // integers 8 and 9.
  content->allocate(static_cast<std::uint32_t>(index.size() / 2));
  std::copy(index.begin(), index.end(), content->editIntegerItem(0));
}

void buildQuadTreeCellList(ProcessContent content, ProcessReader, bool&, const bool& write) {
  if (!write) return;
  const NodeCoordinates nodes = nodeCoordinatesOf(content);
  // leafCellList works out the offsets again instead of reading the stored list index. They match
  // because both come from the same grid, nodes and visiting order; a change to the overlap test
  // must therefore reach both builders.
  const std::vector<std::int32_t> list = leafCellList(searchGridOf(content), nodes.values, nodes.cells);
  content->allocate(static_cast<std::uint32_t>(list.size()));
  std::copy(list.begin(), list.end(), content->editIntegerItem(0));
}

// The anchor maps of the particles to the leaf set and the cell-entry set: N zeros.
void buildParticleQuadTreeMaps(ProcessContent content, ProcessReader, bool&, const bool& write) {
  if (!write) return;
  const std::int32_t particles =
      content->getParent(model::LagrangianParameters)->getInteger(0, model::particles::lagParameters::capacity);
  // A negative capacity would turn into a huge unsigned length, so it is raised to 0 first. No
  // value is written afterwards: the zeros have to come from the allocation itself.
  content->allocate(static_cast<std::uint32_t>(std::max(particles, 0)));
}

ContentCatalogue quadTreeFunctions() {
  ContentCatalogue part;
  // Both anchor maps share one function, since their contents are identical and only the sets they
  // point to differ.
  part.processFunctions = {
      {model::CellNodeCoordinates, buildCellNodeCoordinates},
      {model::QuadTreeDefinition, buildQuadTreeDefinition},
      {model::QuadTreeDimensions, buildQuadTreeDimensions},
      {model::QuadTreeLeafSet, countQuadTreeLeaves},
      {model::QuadTreeEntrySet, countQuadTreeCellEntries},
      {model::QuadTreeListIndex, buildQuadTreeListIndex},
      {model::QuadTreeCellList, buildQuadTreeCellList},
      {model::ParticleLeafMap, buildParticleQuadTreeMaps},
      {model::ParticleEntryMap, buildParticleQuadTreeMaps},
  };
  return part;
}

// A namespace-scope object, so its constructor runs during static initialization and hands over
// the function that builds the catalogue part.
const ContentRegistration registration("particle search grid", quadTreeFunctions);

}  // namespace

}  // namespace setup
