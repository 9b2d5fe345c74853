/*
 * Draws the model in three passes that share the table of node names, keyed by entity path. The
 * first writes the nodes group by group and fills the table; the other two only look names up, for
 * the structural edges and then for what each kernel uses. DOT defaults stay in force until
 * changed, so the order of groups and passes shapes the picture.
 */
#include "DotModel.h"

#include "GraphColours.h"

#include "AggregateSelection.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Relations.h"

#include <algorithm>

namespace graph {

namespace {

// Builds a record label such as "name | { 100 | double }"; the inner braces turn the direction in
// which the fields are laid out.
std::string dataLabel(api::IBase* entity, const std::string& dataType) {
  return entity->getName() + " | { " + std::to_string(entity->getSize()) + " | " + dataType + " }";
}

std::string commandPaths(model::AggregateID id) {
  const auto& table = model::AggregatePaths();
  const auto paths = table.find(id);
  std::string text;
  if (paths == table.end()) return text;
  // The bar separates record fields, so two paths "a" and "b" become "a | b", a field each.
  for (std::size_t k = 0; k < paths->second.size(); ++k) text += (k ? " | " : "") + paths->second[k];
  return text;
}

}  // namespace

DotModel::DotModel(api::IModel& model) : model(model) {}

void DotModel::writeBody() {
  dotfile << "rankdir=TB;\n" << "size=\"6,4\";\n" << "ratio = fill;\n";
  // Nodes come first because edge() needs their names. Kernels come last because their dashed edge
  // style would otherwise carry over to the edges of writeEdges(), which set only the arrowhead.
  writeNodes();
  writeEdges();
  writeKernels();
}

void DotModel::writeNodes() {
  printStep("write nodes");
  dotfile << "node [style=\"filled,rounded\"];\n";
  const auto& colours = graphColours();

  // One group: its node defaults, a node per entity, then its rank statement (if any).
  const auto group = [&](const char* defaults, const char* colour, const auto& ids, auto entityOf, auto labelOf,
                         auto extraOf, const char* rank) {
    // The defaults text stops after "fillcolor=", and the colour with "];" completes the
    // statement.
    dotfile << defaults << colours.at(colour) << "];\n";
    std::string rankList;
    for (const auto id : ids) {
      api::IBase* entity = (model.*entityOf)(id);
      const std::string node = newNode(entity->getPath());
      dotfile << node << " [label=\"" << labelOf(id, entity) << "\"," << extraOf(id) << "];\n";
      // Each entry brings its own leading semicolon, so "{rank = same" grows to "{rank =
      // same;n4;n5}" and stays valid for an empty group.
      rankList += ";" + node;
    }
    if (rank) dotfile << rank << rankList << "}\n";
  };
  const auto noExtra = [](auto) { return std::string(); };
  const auto plainName = [](auto, api::IBase* entity) { return entity->getName(); };

  group("node [shape=record,fillcolor=", "white", model.getAggregateIds(), &api::IModel::getAggregateEntity,
        [](model::AggregateID id, api::IBase* entity) { return entity->getName() + " | { " + commandPaths(id) + " }"; },
        noExtra, "{rank = source");
  // No shape is given here, so kernels keep the record shape set by the aggregates before them;
  // after the sets they would become circles.
  group("node [fillcolor=", "orange", model.getKernelIds(), &api::IModel::getKernelEntity, plainName, noExtra,
        "{rank = same");
  group("node [shape=circle,fillcolor=", "vermillion", model.getSetIds(), &api::IModel::getSetEntity, plainName,
        noExtra, "{rank = same");
  group("node [shape=record,fillcolor=", "bluishgreen", model.getMapIds(), &api::IModel::getMapEntity,
        [](auto, api::IBase* entity) { return entity->getName() + " | " + std::to_string(entity->getSize()); },
        noExtra, "{rank = same");
  const auto& derived = model::DerivedData();
  // Derived data carry a fill colour on the node itself, which overrides the group's blue.
  group("node [shape=record,fillcolor=", "blue", model.getDataIds(), &api::IModel::getDataEntity,
        [&](model::DataID id, api::IBase* entity) { return dataLabel(entity, model.getData(id)->getDataType()); },
        [&](model::DataID id) {
          return std::find(derived.begin(), derived.end(), id) != derived.end() ? "fillcolor=" + colours.at("skyblue")
                                                                               : std::string();
        },
        "{rank = same");
  group("node [shape=record,fillcolor=", "yellow", model.getPars(), &api::IModel::getParameterEntity,
        [&](model::ParameterID id, api::IBase* entity) {
          return dataLabel(entity, model.getParameter(id)->getDataType());
        },
        noExtra, nullptr);
  group("node [shape=record,fillcolor=", "reddishpurple", model.getVariableIds(), &api::IModel::getVariableEntity,
        [&](model::VariableID id, api::IBase* entity) {
          return dataLabel(entity, model.getVariable(id)->getDataType());
        },
        noExtra, "{rank = same");
}

// Both ends must have been drawn: at() throws for a path without a node.
void DotModel::edge(api::IBase* from, api::IBase* to, const char* attributes) {
  dotfile << nodeNames.at(from->getPath()) << " -> " << nodeNames.at(to->getPath()) << attributes << ";\n";
}

void DotModel::writeEdges() {
  printStep("write edges");
  dotfile << "edge [arrowhead=diamond];\n";
  for (const auto aggregate : model.getAggregateIds())
    for (const auto kernel : model::Aggregate2Kernels().at(aggregate))
      edge(model.getAggregateEntity(aggregate), model.getKernelEntity(kernel));

  dotfile << "edge [arrowhead=diamond];\n";
  for (const auto kernel : model.getKernelIds())
    edge(model.getKernelEntity(kernel), model.getSetEntity(model::Kernel2Set().at(kernel)));

  dotfile << "edge [arrowhead=normal];\n";
  for (const auto map : model.getMapIds()) {
    api::IMap* entity = model.getMap(map);
    // With constraint=false the edge is drawn but does not influence the ranks, so maps between
    // sets cannot pull the rows apart.
    edge(entity->getSet(), entity, " [constraint=false]");
    edge(entity, entity->getTargetSet(), " [constraint=false]");
  }

  dotfile << "edge [arrowhead=diamond];\n";
  for (const auto data : model.getDataIds())
    edge(model.getSetEntity(model::Data2Set().at(data)), model.getDataEntity(data));

  // These edges are invisible but still count for the ranking: they place a kernel's maps below
  // the kernel and above its set.
  for (const auto kernel : model.getKernelIds()) {
    const auto maps = model::Kernel2Maps().find(kernel);
    if (maps == model::Kernel2Maps().end()) continue;
    api::IKernel* entity = model.getKernel(kernel);
    for (const auto map : maps->second) {
      edge(entity, model.getMapEntity(map), " [style=invis]");
      edge(model.getMapEntity(map), entity->getSet(), " [style=invis]");
    }
  }
}

void DotModel::writeKernels() {
  printStep("write kernels");
  dotfile << "edge [style=dashed,arrowhead=odot];\n";
  for (const auto kernel : model.getKernelIds()) {
    api::IBase* entity = model.getKernelEntity(kernel);
    // Handles tables of different ID types with the matching getter; a kernel without an entry
    // simply gets no edges of that kind.
    const auto uses = [&](const auto& table, auto entityOf) {
      const auto entry = table.find(kernel);
      if (entry == table.end()) return;
      for (const auto id : entry->second) edge(entity, (model.*entityOf)(id));
    };
    uses(model::Kernel2Data(), &api::IModel::getDataEntity);
    uses(model::Kernel2Maps(), &api::IModel::getMapEntity);
    uses(model::Kernel2Parameters(), &api::IModel::getParameterEntity);
    uses(model::Kernel2Variables(), &api::IModel::getVariableEntity);
  }
}

}  // namespace graph
