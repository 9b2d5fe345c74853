/*
 * Creates single entities from the catalogue tables. Each creation function passes its own tables
 * to lookUp, which checks the id and gathers name, size, help text and flags into one record; the
 * function then hands that record to the entity's constructor. The caller owns the returned
 * object, while the set pointers passed in are only stored and must outlive it.
 */
#include "Factory.h"

#include <algorithm>

#include "Entities.h"
#include "KorvException.h"
#include "Output.h"
#include "catalogue/Catalogue.h"

namespace model::Factory {

namespace {

constexpr const char* unit = "model/Factory";

template <typename Id>
bool listed(const std::vector<Id>& list, Id id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

// The catalogue's record and help text of one entity, with its two flags.
template <typename Id>
struct Lookup {
  EntityRecord<Id> record;
  DataType type;
};

// The two lists default to empty, so a kind that passes none gets false for both flags.
// idInPropertyMessage only decides whether the first failure message names the id.
template <typename Id>
Lookup<Id> lookUp(Id id, const PropsTable<Id>& props, const DescriptionTable<Id>& descriptions,
                  const std::string& kind, bool idInPropertyMessage,
                  const std::vector<Id>& derivedList = {}, const std::vector<Id>& setupList = {}) {
  const std::string idNote = " (id = " + idText(id) + ")";
  // Checked before props.at(id), which would otherwise end in a bare std::out_of_range that does
  // not say which kind of entity is affected.
  KORV_ASSERT(props.count(id) == 1, unit,
               kind + " property definition not found" + (idInPropertyMessage ? idNote : ""));
  const EntityProps& entry = props.at(id);
  KORV_ASSERT(descriptions.count(id) == 1, unit, kind + " description not found" + idNote);
  // The initialisers follow the member order of EntityRecord. The derived and setup flags are both
  // bool, so swapping them would still compile.
  EntityRecord<Id> record{id, entry.name, entry.size, descriptions.at(id), listed(derivedList, id),
                          listed(setupList, id)};
  return {record, entry.type};
}

// Records of aggregates, sets and kernels carry no size of their own.
template <typename Id>
EntityRecord<Id> withoutSize(Lookup<Id> found) {
  // found is a by-value copy, so clearing the size leaves the catalogue entry untouched. For a
  // set, 0 holds until setSize is called.
  found.record.size = 0;
  return found.record;
}

}  // namespace

std::unique_ptr<api::IAggregate> createAggregate(AggregateID id) {
  return std::make_unique<Aggregate>(
      withoutSize(lookUp(id, AggregateProps(), AggregateDescription(), "aggregate", true)));
}

std::unique_ptr<api::ISet> createSet(SetID id) {
  return std::make_unique<Set>(withoutSize(lookUp(id, SetProps(), SetDescription(), "set", false)));
}

std::unique_ptr<api::IKernel> createKernel(KernelID id, api::ISet* set) {
  return std::make_unique<Kernel>(
      withoutSize(lookUp(id, KernelProps(), KernelDescription(), "kernel", false)), set);
}

// A map keeps its catalogue size, unlike a kernel, because getDimensions reports it as the values
// per element.
std::unique_ptr<api::IMap> createMap(MapID id, api::ISet* set, api::ISet* targetSet) {
  return std::make_unique<Map>(lookUp(id, MapProps(), MapDescription(), "map", false).record, set,
                               targetSet);
}

std::unique_ptr<api::IData> createData(DataID id, api::ISet* set, bool rerun) {
  const auto found = lookUp(id, DataProps(), DataDescription(), "data", false, DerivedData(), SetupData());
  return std::make_unique<Data>(found.record, found.type, set, rerun);
}

std::unique_ptr<api::IParameter> createParameter(ParameterID id) {
  const auto found = lookUp(id, ParameterProps(), ParameterDescription(), "parameter", false,
                            DerivedParameters(), SetupParameters());
  return std::make_unique<Parameter>(found.record, found.type);
}

// No setup list is passed, so isSetupData is false for every variable.
std::unique_ptr<api::IVariable> createVariable(VariableID id) {
  const auto found =
      lookUp(id, VariableProps(), VariableDescription(), "variable", false, DerivedVariables());
  return std::make_unique<Variable>(found.record, found.type);
}

std::unique_ptr<api::IOutput> createOutput(OutputID id, api::ISet* set) {
  const auto found = lookUp(id, OutputProps(), OutputDescription(), "output", false);
  // Membership in three catalogue lists becomes the output's flags, in the order auto, grain,
  // Lagrangian. The lists are independent, so one output can have several flags set.
  const Output::Flags flags{listed(AutoOutputs(), id), listed(GrainOutputs(), id),
                            listed(LagrangianOutputs(), id)};
  return std::make_unique<Output>(found.record, found.type, set, flags);
}

}  // namespace model::Factory
