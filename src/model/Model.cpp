/*
 * Turns a choice of aggregates or kernels into a complete object graph by walking the relation
 * tables from kernels to data, maps, parameters, variables and sets. The constructors only compute
 * identifier lists; assemble then fills the entity maps, creating sets first because kernels,
 * data, maps and outputs are built with raw pointers to them. Requested outputs come last, since
 * their validity is judged against the sets and data already created. The provide functions extend
 * the entity maps later but leave the identifier lists untouched, so the two can differ.
 */
#include "Model.h"

#include <algorithm>
#include <iostream>

#include "Factory.h"
#include "KorvException.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Relations.h"

namespace model {

namespace {

constexpr const char* unit = "model/Model";

// Sorting comes first because std::unique drops only adjacent equals: {5, 2, 5} becomes {2, 5, 5}
// and then {2, 5}.
template <typename Id>
void sortUnique(std::vector<Id>& ids) {
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

template <typename Id>
bool contains(const std::vector<Id>& ids, Id id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Appends the row of `id` in `table`, if it has one.
template <typename Table, typename Key, typename Out>
void appendRow(const Table& table, Key id, std::vector<Out>& out) {
  // An identifier without a row leaves `out` unchanged. Rows of several identifiers simply
  // accumulate, repeats included, so callers that need a distinct list run sortUnique afterwards.
  const auto row = table.find(id);
  if (row != table.end()) out.insert(out.end(), row->second.begin(), row->second.end());
}

// Direction matters: a row (3, 7) leads from set 3 to set 7 but not back. The whole table is
// searched, not just the maps of the kernel being checked.
bool mapLeadsFromTo(SetID from, SetID to) {
  for (const auto& row : Map2Sets()) {
    if (row.second.first == from && row.second.second == to) return true;
  }
  return false;
}

// A missing key and a stored null pointer both end in the assertion, so callers get a usable
// pointer that the map still owns.
template <typename Interface, typename Id>
Interface* lookUp(const std::map<Id, std::unique_ptr<Interface>>& entities, Id id, const char* word) {
  const auto found = entities.find(id);
  Interface* c = found == entities.end() ? nullptr : found->second.get();
  KORV_ASSERT(c != 0, unit, std::string(word) + " <" + idText(id) + "> not found");
  return c;
}

}  // namespace

// Identifiers are checked before any table is read for them. Aggregates may share kernels, so the
// joined kernel list is freed of repeats before the other lists are derived from it.
Model::Model(const std::vector<AggregateID>& aggregates, bool full) : aggregateIds(aggregates) {
  for (AggregateID aid : aggregates) {
    KORV_ASSERT(AggregateDescription().count(aid) > 0, unit, "aggregate <" + idText(aid) + "> not defined");
  }
  for (AggregateID aid : aggregates) appendRow(Aggregate2Kernels(), aid, kernelIds);
  sortUnique(kernelIds);
  collectEntityIds(full);
}

// Leaves aggregateIds empty, so assemble creates no aggregate entities for a model built this way.
Model::Model(const std::vector<KernelID>& kernels, bool full) : kernelIds(kernels) {
  for (KernelID kid : kernels) {
    KORV_ASSERT(KernelDescription().count(kid) > 0, unit, "kernel <" + idText(kid) + "> not defined");
  }
  collectEntityIds(full);
}

Model::~Model() = default;

// Needs kernelIds to be final, as every other list grows from it. Sets are gathered from three
// sources: the kernel's own set, both ends of each of its maps, and the set of each of its data
// arrays. assemble relies on this when it looks up set pointers with at().
void Model::collectEntityIds(bool full) {
  for (KernelID kid : kernelIds) {
    appendRow(Kernel2Data(), kid, dataIds);
    appendRow(Kernel2Maps(), kid, mapIds);
    appendRow(Kernel2Parameters(), kid, parameterIds);
    appendRow(Kernel2Variables(), kid, variableIds);
  }
  sortUnique(dataIds);
  sortUnique(mapIds);
  sortUnique(parameterIds);
  sortUnique(variableIds);

  for (KernelID kid : kernelIds) {
    KORV_ASSERT(Kernel2Set().count(kid) == 1, unit, "no set defined for kernel <" + idText(kid) + ">");
    const SetID kernelSet = Kernel2Set().at(kid);
    setIds.push_back(kernelSet);

    std::vector<MapID> maps;
    appendRow(Kernel2Maps(), kid, maps);
    for (MapID mid : maps) {
      KORV_ASSERT(Map2Sets().count(mid) == 1, unit, "no set defined for map <" + idText(mid) + ">");
      setIds.push_back(Map2Sets().at(mid).first);
      setIds.push_back(Map2Sets().at(mid).second);
    }

    std::vector<DataID> data;
    appendRow(Kernel2Data(), kid, data);
    for (DataID did : data) {
      KORV_ASSERT(Data2Set().count(did) == 1, unit, "no set defined for data <" + idText(did) + ">");
      const SetID dataSet = Data2Set().at(did);
      setIds.push_back(dataSet);
      // A kernel reaches data on its own set directly; data on another set needs a map starting at
      // the kernel's set. A kernel on set 3 using data of set 7 passes only if some map row is (3,
      // 7).
      const bool ok = dataSet == kernelSet || mapLeadsFromTo(kernelSet, dataSet);
      KORV_ASSERT(ok == true, unit,
                   "no indirection map defined from set <" + idText(kernelSet) + "> to set <" +
                       idText(dataSet) + ">");
    }
  }

  // Setup data belong to no particular kernel here, so they skip the map check, but their sets
  // must still be listed for assemble.
  if (full) {
    for (DataID did : SetupData()) {
      KORV_ASSERT(Data2Set().count(did) == 1, unit, "no set defined for data <" + idText(did) + ">");
      setIds.push_back(Data2Set().at(did));
      dataIds.push_back(did);
    }
    parameterIds.insert(parameterIds.end(), SetupParameters().begin(), SetupParameters().end());
  }
  // The data and parameter lists are sorted a second time because the setup entries were appended
  // behind the sorted part and may repeat kernel entries.
  sortUnique(setIds);
  sortUnique(dataIds);
  sortUnique(parameterIds);

  // Runs after dataIds is complete, because an automatic output is taken only if every one of its
  // columns is covered. contains reads dataIds, so setup data count too when `full` is set.
  for (OutputID oid : AutoOutputs()) {
    KORV_ASSERT(Output2DataColumns().count(oid) == 1, unit, "no data defined for output <" + idText(oid) + ">");
    const auto& columns = Output2DataColumns().at(oid);
    const bool covered = std::all_of(columns.begin(), columns.end(),
                                     [this](const DataColumn& c) { return contains(dataIds, c.dataId); });
    if (covered) outputIds.push_back(oid);
  }
}

// Sets must exist before the kernels, data, maps and outputs that receive their pointers.
void Model::assemble() {
  for (AggregateID aid : aggregateIds) aMap[aid] = Factory::createAggregate(aid);
  for (SetID sid : setIds) sMap[sid] = Factory::createSet(sid);

  // Re-run flags are gathered over all kernels before any data entity is created: one kernel
  // naming an array is enough to flag it, and the flag is passed at creation.
  std::vector<DataID> rerunData;
  for (KernelID kid : kernelIds) {
    appendRow(Kernel2RerunData(), kid, rerunData);
    kMap[kid] = Factory::createKernel(kid, sMap.at(Kernel2Set().at(kid)).get());
    const auto optional = Kernel2OptionalData().find(kid);
    if (optional != Kernel2OptionalData().end()) kMap[kid]->setOptionalData(optional->second);
  }
  sortUnique(rerunData);

  for (DataID did : dataIds) {
    dMap[did] = Factory::createData(did, sMap.at(Data2Set().at(did)).get(), contains(rerunData, did));
  }
  for (MapID mid : mapIds) {
    const auto& sets = Map2Sets().at(mid);
    mMap[mid] = Factory::createMap(mid, sMap.at(sets.first).get(), sMap.at(sets.second).get());
  }
  for (ParameterID pid : parameterIds) pMap[pid] = Factory::createParameter(pid);
  for (VariableID vid : variableIds) vMap[vid] = Factory::createVariable(vid);
  for (OutputID oid : outputIds) createOutput(oid);
}

// The entity must be in oMap before its columns are assigned, since assignOutputColumns looks it
// up there.
void Model::createOutput(OutputID oid) {
  oMap[oid] = Factory::createOutput(oid, sMap.at(Output2Set().at(oid)).get());
  assignOutputColumns(oid);
}

// Call after assemble: candidates are tested against sMap and dMap, which are empty until then.
// The valid names are collected first so that a refused name can be reported with the full choice.
void Model::defineOutputs(const std::vector<std::string>& names) {
  std::map<std::string, OutputID> idByName;
  for (const auto& row : OutputProps()) idByName[row.second.name] = row.first;

  std::vector<std::string> valid;
  for (const auto& row : Output2Set()) {
    const OutputID oid = row.first;
    // Automatic outputs are not offered by name, as assemble already creates those the model
    // covers.
    if (contains(AutoOutputs(), oid) || sMap.count(row.second) == 0) continue;
    const bool fixed = Output2DataColumns().count(oid) == 1;
    const bool optional = Output2OptionalDataColumns().count(oid) == 1;
    KORV_ASSERT(fixed || optional, unit, "no data defined for output <" + idText(oid) + ">");
    const auto inModel = [this](const DataColumn& c) { return dMap.count(c.dataId) == 1; };
    if (fixed) {
      const auto& columns = Output2DataColumns().at(oid);
      if (!std::all_of(columns.begin(), columns.end(), inModel)) continue;
    }
    // Fixed columns must all be present, but one optional column suffices. With optional columns
    // on data 4 and 9 and only 9 in the model, the output is offered and later gets the single
    // column of 9.
    if (optional) {
      const auto& columns = Output2OptionalDataColumns().at(oid);
      if (!std::any_of(columns.begin(), columns.end(), inModel)) continue;
    }
    valid.push_back(OutputProps().at(oid).name);
  }

  for (const std::string& name : names) {
    const auto found = idByName.find(name);
    // A name can be known to the catalogue and still be refused because this model lacks its set
    // or data.
    if (found == idByName.end() || !contains(valid, name)) {
      std::string report = "output <" + name + "> cannot be defined within this model setup, valid are:";
      for (const std::string& validName : valid) report += "\n" + validName;
      korv::fail(report + "\n");
    }
    createOutput(found->second);
    outputIds.push_back(found->second);
  }
}

// An output must appear in exactly one of the two column tables; that table decides whether
// columns are taken whole or filtered. Without a function row the function list stays empty.
void Model::assignOutputColumns(OutputID oid) {
  KORV_ASSERT(this->oMap.count(oid), unit, "output <" + idText(oid) + "> not existing");
  const int cnt = static_cast<int>(Output2DataColumns().count(oid) + Output2OptionalDataColumns().count(oid));
  KORV_ASSERT(cnt == 1, unit,
               "The OutputID <" + idText(oid) +
                   "> cannot be listed in both Output2DataColumns AND Output2OptionalDataColumns.");

  std::vector<FunctionEntry> functions;
  appendRow(Output2Functions(), oid, functions);

  std::vector<DataColumn> columns;
  if (Output2DataColumns().count(oid) == 1) {
    columns = Output2DataColumns().at(oid);
  } else {
    // Dropping absent columns keeps the table order of the rest.
    for (const DataColumn& column : Output2OptionalDataColumns().at(oid)) {
      if (contains(dataIds, column.dataId)) columns.push_back(column);
    }
  }
  oMap.at(oid)->setColumns(columns, functions);
}

api::IAggregate* Model::getAggregate(AggregateID id) const { return lookUp(aMap, id, "aggregate"); }
api::IKernel* Model::getKernel(KernelID id) const { return lookUp(kMap, id, "kernel"); }
api::ISet* Model::getSet(SetID id) const { return lookUp(sMap, id, "set"); }
api::IData* Model::getData(DataID id) const { return lookUp(dMap, id, "data"); }
api::IMap* Model::getMap(MapID id) const { return lookUp(mMap, id, "map"); }
api::IParameter* Model::getParameter(ParameterID id) const { return lookUp(pMap, id, "parameter"); }
api::IVariable* Model::getVariable(VariableID id) const { return lookUp(vMap, id, "variable"); }
api::IOutput* Model::getOutput(OutputID id) const { return lookUp(oMap, id, "output"); }

// Reuses an existing set, so entities provided later share the same set object as those from
// assemble. A set created here is not added to setIds.
api::ISet* Model::ensureSet(SetID id) {
  if (sMap.count(id) == 0) sMap[id] = Factory::createSet(id);
  return sMap.at(id).get();
}

api::IBase* Model::provideSet(SetID id) { return ensureSet(id); }

api::IBase* Model::provideParameter(ParameterID id) {
  if (pMap.count(id) == 0) pMap[id] = Factory::createParameter(id);
  return getParameter(id);
}

// The set is secured first because the factory needs its pointer. Optional data are handed over
// only in assemble, not here.
api::IBase* Model::provideKernel(KernelID id) {
  api::ISet* set = ensureSet(Kernel2Set().at(id));
  if (kMap.count(id) == 0) kMap[id] = Factory::createKernel(id, set);
  return getKernel(id);
}

// An array created on demand carries no re-run flag; one already present keeps the flag it got in
// assemble.
api::IBase* Model::provideData(DataID id) {
  api::ISet* set = ensureSet(Data2Set().at(id));
  if (dMap.count(id) == 0) dMap[id] = Factory::createData(id, set, false);
  return getData(id);
}

// Both end sets are created if needed before the map that refers to them.
api::IBase* Model::provideMap(MapID id) {
  const auto& sets = Map2Sets().at(id);
  api::ISet* from = ensureSet(sets.first);
  api::ISet* to = ensureSet(sets.second);
  if (mMap.count(id) == 0) mMap[id] = Factory::createMap(id, from, to);
  return getMap(id);
}

// Needs an assembled model, since getData asserts on a listed array without an entity. The result
// follows the order of getDataIds, which is ascending for Model.
std::vector<DataID> rerunDataIds(const api::IModel& model) {
  std::vector<DataID> ids;
  for (DataID did : model.getDataIds()) {
    if (model.getData(did)->isRerunData()) ids.push_back(did);
  }
  return ids;
}

}  // namespace model
