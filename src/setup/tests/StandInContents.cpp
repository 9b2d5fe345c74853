// Stand-in contents for every model component that the mesh contents do not cover, so that the
// test worker runs the whole setup (validation, writing, graph) before the real setup tables
// exist. Every stand-in depends on the mesh and, when writing, stores one item of zeros (a
// kernel plan: 0, 1, largest double). A command file whose simulation_name is
// "refuse_when_writing" makes every stand-in refuse in the writing pass.
#include "ContentCatalogue.h"
#include "IContent.h"
#include "mesh/MeshContents.h"

#include "dataio/ICommandFileReader.h"

#include <algorithm>
#include <iostream>
#include <limits>

namespace {

void standIn(api::IContent* const& content, api::ICommandFileReader* const& reader, bool& valid,
             const bool& write) {
  if (!write) return;
  content->getParent(0);
  if (reader->getString("SETUP/simulation_name", std::string()) == "refuse_when_writing") {
    std::cerr << " -> stand-in content <" << content->getName() << "> refused" << std::endl;
    valid = false;
    return;
  }
  content->allocate(1);
  if (content->isKernelPlan()) {
    content->setReal(0, 1, 1.0);
    content->setReal(0, 2, std::numeric_limits<double>::max());
  }
}

template <typename ID>
void addStandIns(setup::ContentCatalogue& part, const model::PropsTable<ID>& props,
                 const std::map<ID, std::int32_t>& covered, std::map<ID, std::int32_t>& table,
                 std::int32_t firstId, const std::vector<ID>& skipped = {}) {
  std::int32_t id = firstId;
  for (const auto& [component, record] : props) {
    if (covered.count(component) || std::find(skipped.begin(), skipped.end(), component) != skipped.end()) continue;
    table[component] = id;
    part.descriptions[id] = "stand-in for " + record.name;
    part.parents[id] = {0};
    part.processFunctions[id] = standIn;
    ++id;
  }
}

setup::ContentCatalogue standInContents() {
  const setup::ComponentContentTables mesh = setup::meshContents().components;
  setup::ContentCatalogue part;
  // Derived data get no content: the setup reports them as internal.
  addStandIns(part, model::DataProps(), mesh.data, part.components.data, 1000, model::DerivedData());
  addStandIns(part, model::MapProps(), mesh.maps, part.components.maps, 2000);
  addStandIns(part, model::SetProps(), mesh.sets, part.components.sets, 3000);
  addStandIns(part, model::ParameterProps(), mesh.parameters, part.components.parameters, 4000);
  addStandIns(part, model::KernelProps(), mesh.kernels, part.components.kernels, 5000);
  return part;
}

const setup::ContentRegistration registration("stand-ins", standInContents);

}  // namespace
