// The edges of the mesh as the hydraulic core needs them: the set EdgesAll, the edge geometry
// (GeomLeng, NormVect, CharSize, the centroid distance and direction UnitCent and DistCent),
// the left and right cell of every edge (map EdgesAll -> CellsAll; on the domain boundary both
// name the one cell), the topological class of every edge ("edges_class_topo": 0 interior,
// 1 domain boundary) and the hydraulic interior and wall edge sets with their maps. The
// hydraulic edge counter ("edges_counter_hyd", 95) is one of the module counters of
// EdgeClasses.cpp.
//
// The interior and wall maps read the hydraulic boundary
// classification ("edges_class_hyd_bc", 89) when it is among their parents (a model with
// hydraulic boundaries), otherwise "edges_class_topo": without boundary definitions every
// domain-boundary edge is a wall.
#include "CellFields.h"

#include "ParameterStore.h"

#include "IContent.h"
#include "mesh/EdgeRules.h"

#include <cmath>
#include <iostream>

namespace setup {

namespace {

// Allocates one item per edge and fills it with fill(mesh, edge, item) in a parallel loop.
template <typename Fill>
void fillPerEdge(api::IContent* content, Fill fill) {
  const MeshKP& mesh = meshOf(content);
  const int edges = static_cast<int>(mesh.n_edges());
  content->allocate(static_cast<std::uint32_t>(edges));
#pragma omp parallel for schedule(static)
  for (int e = 0; e < edges; ++e) fill(mesh, MeshKP::EdgeHandle(e), static_cast<std::uint32_t>(e));
}

void storeEdgeCount(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&, const bool& write) {
  if (!write) return;
  const auto count = static_cast<std::int32_t>(meshOf(content).n_edges());
  std::cout << " -> Number of edges: " << count << std::endl;
  setIntegerParameter(content, reader, "", count, write);
}

void storeEdgeLengths(api::IContent* const& content, api::ICommandFileReader* const&, bool&, const bool& write) {
  if (!write) return;
  fillPerEdge(content, [&](const MeshKP& mesh, MeshKP::EdgeHandle e, std::uint32_t i) {
    content->setReal(i, mesh.data(e).length);
  });
}

void storeEdgeNormals(api::IContent* const& content, api::ICommandFileReader* const&, bool&, const bool& write) {
  if (!write) return;
  fillPerEdge(content, [&](const MeshKP& mesh, MeshKP::EdgeHandle e, std::uint32_t i) {
    content->setReal(i, 0, mesh.data(e).normalX);
    content->setReal(i, 1, mesh.data(e).normalY);
  });
}

void storeCharacteristicSizes(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                              const bool& write) {
  if (!write) return;
  fillPerEdge(content, [&](const MeshKP& mesh, MeshKP::EdgeHandle e, std::uint32_t i) {
    const std::array<double, 2> sizes = characteristicSizes(mesh, e);
    content->setReal(i, 0, sizes[0]);
    content->setReal(i, 1, sizes[1]);
  });
}

void storeCentroidLinks(api::IContent* const& content, api::ICommandFileReader* const&, bool&, const bool& write) {
  if (!write) return;
  fillPerEdge(content, [&](const MeshKP& mesh, MeshKP::EdgeHandle e, std::uint32_t i) {
    if (mesh.is_boundary(e)) return;
    const auto [left, right] = edgeCells(mesh, e);
    const auto& l = mesh.data(MeshKP::FaceHandle(left));
    const auto& r = mesh.data(MeshKP::FaceHandle(right));
    const double d = std::hypot(r.centroidX - l.centroidX, r.centroidY - l.centroidY);
    if (d == 0.0) return;
    content->setReal(i, 0, d);
    content->setReal(i, 1, (r.centroidX - l.centroidX) / d);
    content->setReal(i, 2, (r.centroidY - l.centroidY) / d);
  });
}

// Components of "edges_unit_dist_cent" into a content of that many values per edge.
template <std::uint32_t first, std::uint32_t count>
void copyCentroidLinks(api::IContent* const& content, api::ICommandFileReader* const&, bool&, const bool& write) {
  if (!write) return;
  api::IContent* links = content->getParent(model::EdgeUnitDistances);
  const std::uint32_t edges = links->getLength();
  content->allocate(edges);
  for (std::uint32_t e = 0; e < edges; ++e)
    for (std::uint32_t k = 0; k < count; ++k) content->setReal(e, k, links->getReal(e, first + k));
}

void storeEdgeCells(api::IContent* const& content, api::ICommandFileReader* const&, bool&, const bool& write) {
  if (!write) return;
  fillPerEdge(content, [&](const MeshKP& mesh, MeshKP::EdgeHandle e, std::uint32_t i) {
    if (!mesh.face_handle(mesh.halfedge_handle(e, 0)).is_valid())
      std::cerr << " -> ghost cell " << e.idx() << " is on the left! (should never be the case ...)\n" << std::endl;
    const std::array<int, 2> cells = edgeCells(mesh, e);
    content->setInteger(i, 0, cells[0]);
    content->setInteger(i, 1, cells[1]);
  });
}

void classifyTopology(api::IContent* const& content, api::ICommandFileReader* const&, bool&, const bool& write) {
  if (!write) return;
  fillPerEdge(content, [&](const MeshKP& mesh, MeshKP::EdgeHandle e, std::uint32_t i) {
    content->setInteger(i, topologyClass(mesh, e));
  });
}

// The hydraulic classification when it is a parent, else the topological one.
api::IContent* hydraulicClasses(api::IContent* content) {
  return content->getParents().count(model::HydraulicClasses) ? content->getParent(model::HydraulicClasses)
                                                            : content->getParent(model::TopologyClasses);
}

// A hydraulic edge set: its size is column `column` of the hydraulic counter.
template <std::uint32_t column>
void storeHydraulicSetSize(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&,
                           const bool& write) {
  if (!write) return;
  setIntegerParameter(content, reader, "", content->getParent(model::HydraulicEdgeCounter)->getInteger(0, column), write);
}

// Map of a hydraulic edge set to EdgesAll: the edges of class `selected`, ascending.
template <std::int32_t set, std::int32_t selected>
void selectHydraulicEdges(api::IContent* const& content, api::ICommandFileReader* const&, bool&, const bool& write) {
  if (!write) return;
  const std::int32_t size = content->getParent(set)->getInteger();
  api::IContent* classes = hydraulicClasses(content);
  if (size < 1) return;
  content->allocate(static_cast<std::uint32_t>(size));
  std::uint32_t row = 0;
  for (std::uint32_t e = 0; e < classes->getLength(); ++e)
    if (classes->getInteger(e, 0) == selected) content->setInteger(row++, static_cast<std::int32_t>(e));
}

// Map of a hydraulic edge set to CellsAll: the cells of each selected edge (map 103).
template <std::int32_t set, std::int32_t edgeMap>
void mapHydraulicEdgeCells(api::IContent* const& content, api::ICommandFileReader* const&, bool&, const bool& write) {
  if (!write) return;
  const std::int32_t size = content->getParent(set)->getInteger();
  api::IContent* edges = content->getParent(edgeMap);
  api::IContent* cells = content->getParent(model::EdgeCells);
  if (size < 1) return;
  content->allocate(static_cast<std::uint32_t>(size));
  const int rows = size;
#pragma omp parallel for schedule(static)
  for (int i = 0; i < rows; ++i) {
    const auto edge = static_cast<std::uint32_t>(edges->getInteger(static_cast<std::uint32_t>(i)));
    for (std::uint32_t k = 0; k < content->getSize(); ++k)
      content->setInteger(static_cast<std::uint32_t>(i), k, cells->getInteger(edge, k));
  }
}

ContentCatalogue edgeTopologyPart() {
  ContentCatalogue part;
  part.processFunctions = {
      {81, storeEdgeCount},
      {82, storeEdgeLengths},
      {83, storeEdgeNormals},
      {84, storeCharacteristicSizes},
      {model::EdgeUnitDistances, storeCentroidLinks},
      {86, copyCentroidLinks<1, 2>},
      {87, copyCentroidLinks<0, 1>},
      {model::TopologyClasses, classifyTopology},
      {model::EdgeCells, storeEdgeCells},
      {105, storeHydraulicSetSize<0>},
      {model::InteriorEdges, selectHydraulicEdges<105, InteriorEdge>},
      {107, mapHydraulicEdgeCells<105, 106>},
      {108, storeHydraulicSetSize<1>},
      {109, selectHydraulicEdges<108, WallEdge>},
      {110, mapHydraulicEdgeCells<108, 109>},
  };
  return part;
}

const ContentRegistration registration("edge topology", edgeTopologyPart);

}  // namespace

}  // namespace setup
