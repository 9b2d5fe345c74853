#include "JsonFull.h"

#include "catalogue/Catalogue.h"
#include "catalogue/Relations.h"

#include <fstream>
#include <iomanip>

namespace graph {

void JsonBase::write(const std::string& name) {
  root = nlohmann::json::object();
  writeBody();
  std::ofstream out(name + ".json", std::ios::out | std::ios::trunc);
  if (!out.is_open()) return;
  out << std::setw(4) << root << "\n";
}

JsonFull::JsonFull(api::IModel& model, const std::map<std::int32_t, api::IContent*>& contents)
    : model(model), contents(contents) {}

void JsonFull::initEntry(const std::string& key) {
  const nlohmann::json part = {{"children", nlohmann::json::array()},
                               {"description", ""},
                               {"label", ""},
                               {"name", ""},
                               {"parents", nlohmann::json::array()}};
  root[key] = {{"component", part},
               {"content", part},
               {"properties", {{"datatype", ""}, {"dimension", nullptr}, {"h5path", ""}}}};
}

void JsonFull::setEntity(const std::string& part, const std::string& key, const std::string& name,
                         const std::string& label, const std::string& description) {
  if (!root.contains(key) || root[key].is_null()) initEntry(key);
  nlohmann::json& target = root[key][part];
  target["name"] = name;
  target["label"] = label;
  target["description"] = description;
}

void JsonFull::setProperties(const std::string& key, const std::string& h5path, const std::string& datatype,
                             std::int64_t dimension) {
  nlohmann::json& properties = root[key]["properties"];
  properties["h5path"] = h5path;
  properties["datatype"] = datatype;
  properties["dimension"] = dimension;
}

void JsonFull::link(const std::string& part, const std::string& from, const std::string& to) {
  if (!root.contains(from) || root[from].is_null()) initEntry(from);
  root[from][part]["children"].push_back(to);
  if (!root.contains(to) || root[to].is_null()) initEntry(to);
  root[to][part]["parents"].push_back(from);
}

void JsonFull::writeBody() {
  writeComponents();
  writeContents();
  for (auto& entry : root.items())
    for (const char* part : {"component", "content"})
      if (entry.value()[part]["name"] == "") entry.value()[part] = nullptr;
}

void JsonFull::writeComponents() {
  const std::string component = "component";
  // One kind: entity, properties, then the links the step adds.
  const auto kind = [&](const auto& ids, auto entityOf, const char* label, auto keyOf, auto h5pathOf, auto typeOf,
                        auto dimensionOf, auto links) {
    for (const auto id : ids) {
      api::IBase* entity = (model.*entityOf)(id);
      const std::string key = keyOf(entity);
      setEntity(component, key, entity->getName(), label, entity->getDescription());
      setProperties(key, h5pathOf(key), typeOf(id), dimensionOf(entity));
      links(id, key);
    }
  };
  const auto path = [](api::IBase* entity) { return entity->getPath(); };
  const auto same = [](const std::string& key) { return key; };
  const auto none = [](const std::string&) { return std::string(); };
  const auto untyped = [](auto) { return std::string(); };
  const auto zero = [](api::IBase*) { return std::int64_t{0}; };
  const auto size = [](api::IBase* entity) { return std::int64_t{entity->getSize()}; };
  const auto noLinks = [](auto, const std::string&) {};
  const auto linkTo = [&](const std::string& from, api::IBase* to) { link(component, from, to->getPath()); };

  kind(model.getAggregateIds(), &api::IModel::getAggregateEntity, "aggregate",
       [](api::IBase* entity) { return entity->getName(); }, none, untyped, zero,
       [&](model::AggregateID id, const std::string& key) {
         for (const auto kernel : model::Aggregate2Kernels().at(id)) linkTo(key, model.getKernelEntity(kernel));
       });
  kind(model.getKernelIds(), &api::IModel::getKernelEntity, "kernel", path, same, untyped, zero,
       [&](model::KernelID id, const std::string& key) {
         linkTo(key, model.getSetEntity(model::Kernel2Set().at(id)));
         const auto uses = [&](const auto& table, auto entityOf) {
           const auto entry = table.find(id);
           if (entry == table.end()) return;
           for (const auto used : entry->second) linkTo(key, (model.*entityOf)(used));
         };
         uses(model::Kernel2Data(), &api::IModel::getDataEntity);
         uses(model::Kernel2Maps(), &api::IModel::getMapEntity);
         uses(model::Kernel2Parameters(), &api::IModel::getParameterEntity);
         uses(model::Kernel2Variables(), &api::IModel::getVariableEntity);
       });
  kind(model.getSetIds(), &api::IModel::getSetEntity, "set", path, same, untyped, size, noLinks);
  kind(model.getMapIds(), &api::IModel::getMapEntity, "map", path, same, untyped, size,
       [&](model::MapID id, const std::string& key) {
         api::IMap* map = model.getMap(id);
         link(component, map->getSet()->getPath(), key);
         linkTo(key, map->getTargetSet());
       });
  kind(model.getDataIds(), &api::IModel::getDataEntity, "data", path, same,
       [&](model::DataID id) { return model.getData(id)->getDataType(); }, size,
       [&](model::DataID id, const std::string& key) {
         link(component, model.getSetEntity(model::Data2Set().at(id))->getPath(), key);
       });
  kind(model.getPars(), &api::IModel::getParameterEntity, "parameter", path, same,
       [&](model::ParameterID id) { return model.getParameter(id)->getDataType(); }, size, noLinks);
  kind(model.getVariableIds(), &api::IModel::getVariableEntity, "variable", path, none,
       [&](model::VariableID id) { return model.getVariable(id)->getDataType(); }, size, noLinks);
}

void JsonFull::writeContents() {
  for (const auto& [id, content] : contents) {
    const std::string key = content->getName();
    api::IBase* component = content->getModelComponent();
    setEntity("content", key, key, component ? "content" : "temp-content", content->getDescription());
    setProperties(key, component ? component->getPath() : std::string(), content->getTypeName(),
                  content->getSize());
    for (const auto& [parentId, parent] : content->getParents()) link("content", parent->getName(), key);
  }
}

}  // namespace graph
