// The edge sets of every module and their maps: interior, wall and boundary-condition edges,
// each set with its map to all edges, to the cells and (boundary conditions) to the boundary
// data, and the boundary type of every boundary-condition edge. The hydraulic interior and
// wall sets are part of the edge topology (EdgeTopology.cpp). Everything is a table row; a few
// functions serve them all by the content's id.
#include "ParameterStore.h"
#include "SetupRandom.h"

#include "ContentCatalogue.h"
#include "IContent.h"
#include "KorvException.h"
#include "dataio/ICommandFileReader.h"
#include "mesh/EdgeRules.h"
#include "model/ModelContracts.h"

#include <iostream>
#include <map>
#include <vector>

namespace setup {

namespace {

const char* const source = "KORVplane/setup/processing/EdgesAll";

// A set's size: component of its module's counter, logged with the label when there is one.
struct SetRow {
  std::int32_t counter;
  std::uint32_t component;
  const char* label;
};

const std::map<std::int32_t, SetRow> setRows = {
    {111, {95, 2, "Number of Hydraulic Boundary Conditions: "}},
    {116, {96, 0, nullptr}},
    {119, {96, 1, nullptr}},
    {121, {96, 2, "Number of Morphology Boundary Conditions: "}},
    {126, {98, 0, nullptr}},
    {129, {98, 1, nullptr}},
    {132, {99, 2, "Number of Suspended Load Boundary Conditions: "}},
    {137, {100, 2, "Number of Turbulent Boundary Conditions: "}},
    {142, {101, 2, "Number of Tracer Boundary Conditions: "}},
    {147, {97, 2, "Number of Temperature Boundary Conditions: "}},
    {152, {102, 2, "Number of Lagrangian Boundary Conditions: "}},
};

enum class Selection { Interior, Wall, BoundaryCondition };

// A set's map to all edges: the edges of the selected class in ascending order, read from the
// classification when it is a parent, else from the topology.
struct EdgeMapRow {
  std::int32_t set;
  std::int32_t classification;  // -1: always the topology
  Selection selection;
};

const std::map<std::int32_t, EdgeMapRow> edgeMapRows = {
    {113, {111, 89, Selection::BoundaryCondition}}, {117, {116, 90, Selection::Interior}},
    {120, {119, 90, Selection::Wall}},              {123, {121, 90, Selection::BoundaryCondition}},
    {127, {126, -1, Selection::Interior}},          {130, {129, -1, Selection::Wall}},
    {134, {132, 91, Selection::BoundaryCondition}}, {139, {137, 92, Selection::BoundaryCondition}},
    {144, {142, 93, Selection::BoundaryCondition}}, {149, {147, 104, Selection::BoundaryCondition}},
    {154, {152, 94, Selection::BoundaryCondition}},
};

// A per-element content of a set, read through the set's map to all edges: its cells, its
// boundary index, or its boundary type.
struct ElementRow {
  std::int32_t set;
  std::int32_t edgeMap;
  std::int32_t classification;  // the module's classification (not used by cell maps)
  std::vector<std::uint32_t> columns;  // classification components of the type data
};

const std::map<std::int32_t, ElementRow> cellMapRows = {
    {114, {111, 113, 0, {}}}, {118, {116, 117, 0, {}}}, {124, {121, 123, 0, {}}}, {128, {126, 127, 0, {}}},
    {131, {129, 130, 0, {}}}, {135, {132, 134, 0, {}}}, {140, {137, 139, 0, {}}}, {145, {142, 144, 0, {}}},
    {150, {147, 149, 0, {}}}, {155, {152, 154, 0, {}}},
};

const std::map<std::int32_t, ElementRow> boundaryIndexRows = {
    {115, {111, 113, 89, {1}}}, {125, {121, 123, 90, {1}}},  {136, {132, 134, 91, {1}}}, {141, {137, 139, 92, {1}}},
    {146, {142, 144, 93, {1}}}, {151, {147, 149, 104, {1}}}, {157, {152, 154, 94, {1}}},
};

const std::map<std::int32_t, ElementRow> typeRows = {
    {112, {111, 113, 89, {0, 2, 3}}}, {122, {121, 123, 90, {0, 2}}}, {133, {132, 134, 91, {0, 2}}},
    {138, {137, 139, 92, {0, 2}}},    {143, {142, 144, 93, {0, 2}}}, {148, {147, 149, 104, {0, 2}}},
};

std::uint32_t setSize(api::IContent* content, std::int32_t set) {
  const std::int32_t size = content->getParent(set)->getInteger();
  return size > 0 ? static_cast<std::uint32_t>(size) : 0u;
}

void storeSetSize(ProcessContent content, ProcessReader reader, bool&, const bool& write) {
  if (!write) return;
  const SetRow& row = setRows.at(content->getID());
  const std::int32_t size = content->getParent(row.counter)->getInteger(0, row.component);
  if (content->getID() == model::TemperatureBoundarySet) {
    const std::int32_t Nbc_hyd = content->getParent(model::HydraulicBoundarySet)->getInteger();
    const std::int32_t Nbc_tmp = size;
    KORV_ASSERT(Nbc_hyd == Nbc_tmp, "KORVplane/setup/processing/EdgesTmpBC",
                " Number of TEMPERATURE boundary conditions not match hydraulic one.");
  }
  if (row.label != nullptr) std::cout << " -> " << row.label << size << std::endl;
  setIntegerParameter(content, reader, "", size, write);
}

bool selected(Selection selection, std::int32_t edgeClass) {
  switch (selection) {
    case Selection::Interior: return edgeClass == InteriorEdge;
    case Selection::Wall: return edgeClass == WallEdge;
    case Selection::BoundaryCondition: return isBoundaryConditionClass(edgeClass);
  }
  return false;
}

void mapSetToEdges(ProcessContent content, ProcessReader, bool&, const bool& write) {
  if (!write) return;
  const EdgeMapRow& row = edgeMapRows.at(content->getID());
  const std::uint32_t size = setSize(content, row.set);
  const bool classified = row.classification >= 0 && content->getParents().count(row.classification) == 1;
  api::IContent* classes = content->getParent(classified ? row.classification : model::TopologyClasses);
  if (size < 1) return;
  content->allocate(size);
  std::uint32_t next = 0;
  for (std::uint32_t e = 0; e < classes->getLength(); ++e) {
    if (!selected(row.selection, classes->getInteger(e, 0))) continue;
    KORV_ASSERT(next < size, source,
                "edge set <" + content->getName() + "> selects more edges than its set size " + std::to_string(size));
    content->setInteger(next++, static_cast<std::int32_t>(e));
  }
  KORV_ASSERT(next == size, source,
              "edge set <" + content->getName() + "> selects " + std::to_string(next) + " edges for its set size " +
                  std::to_string(size));
}

// Runs fill(i, edge) for every element of the row's set.
template <typename Fill>
void forEachElement(api::IContent* content, const ElementRow& row, Fill fill) {
  const std::uint32_t size = setSize(content, row.set);
  api::IContent* edges = content->getParent(row.edgeMap);
  if (size < 1) return;
  content->allocate(size);
  const int count = static_cast<int>(size);
#pragma omp parallel for schedule(static)
  for (int i = 0; i < count; ++i) {
    const auto element = static_cast<std::uint32_t>(i);
    fill(element, static_cast<std::uint32_t>(edges->getInteger(element)));
  }
}

// Both cells of the edge, or (arity 1) the cell of its first half-edge: the inner cell of a wall.
void mapSetToCells(ProcessContent content, ProcessReader, bool&, const bool& write) {
  if (!write) return;
  api::IContent* cells = content->getParent(model::EdgeCells);
  forEachElement(content, cellMapRows.at(content->getID()), [&](std::uint32_t i, std::uint32_t edge) {
    for (std::uint32_t k = 0; k < content->getSize(); ++k) content->setInteger(i, k, cells->getInteger(edge, k));
  });
}

// Components of the module's classification of the edge, in the row's order.
void copyClassification(ProcessContent content, ProcessReader, bool&, const bool& write) {
  if (!write) return;
  const auto id = content->getID();
  const ElementRow& row = boundaryIndexRows.count(id) ? boundaryIndexRows.at(id) : typeRows.at(id);
  api::IContent* classes = content->getParent(row.classification);
  forEachElement(content, row, [&](std::uint32_t i, std::uint32_t edge) {
    for (std::uint32_t k = 0; k < row.columns.size(); ++k) content->setInteger(i, k, classes->getInteger(edge, row.columns[k]));
  });
}

// [type, element index, a draw 0 .. 10000000 of the setup's shared random sequence].
void lagrangianBoundaryTypes(ProcessContent content, ProcessReader, bool&, const bool& write) {
  if (!write) return;
  const std::uint32_t size = setSize(content, model::LagrangianBoundarySet);
  api::IContent* edges = content->getParent(model::LagrangianBoundaryEdges);
  api::IContent* classes = content->getParent(model::LagrangianClasses);
  if (size < 1) return;
  content->allocate(size);
  for (std::uint32_t i = 0; i < size; ++i) {
    const auto edge = static_cast<std::uint32_t>(edges->getInteger(i));
    content->setInteger(i, 0, classes->getInteger(edge, 0));
    content->setInteger(i, 1, static_cast<std::int32_t>(i));
    content->setInteger(i, 2, static_cast<std::int32_t>(static_cast<double>(setupRandom()) / setupRandomMaximum * 10000000.0));
  }
}

void lagrangianParticleZero(ProcessContent content, ProcessReader, bool&, const bool& write) {
  if (!write) return;
  const std::uint32_t size = setSize(content, model::LagrangianBoundarySet);
  if (size >= 1) content->allocate(size);
}

ContentCatalogue moduleEdgeFunctions() {
  ContentCatalogue part;
  for (const auto& entry : setRows) part.processFunctions[entry.first] = storeSetSize;
  for (const auto& entry : edgeMapRows) part.processFunctions[entry.first] = mapSetToEdges;
  for (const auto& entry : cellMapRows) part.processFunctions[entry.first] = mapSetToCells;
  for (const auto& entry : boundaryIndexRows) part.processFunctions[entry.first] = copyClassification;
  for (const auto& entry : typeRows) part.processFunctions[entry.first] = copyClassification;
  part.processFunctions[model::LagrangianBoundaryTypes] = lagrangianBoundaryTypes;
  part.processFunctions[model::LagrangianParticleMap] = lagrangianParticleZero;
  return part;
}

const ContentRegistration registration("module edge sets", moduleEdgeFunctions);

}  // namespace

}  // namespace setup
