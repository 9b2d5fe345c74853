// model::Factory: where models and their entities come from.
//
// createModel composes the assembled model of a run from one definition text:
//   ""  or "."      the full model (aggregates 0 to 37)
//   "<name>.json"   the aggregates a JSON command file asks for
//   "<name>.h5"     the same, from the command file stored in an archive at ".config/model"
//   "a.<n>"         aggregate n alone
//   "k.<n>"         kernel n alone
// Anything else fails with KorvException reporting "no model definition found". The create* functions build one entity from its catalogue record and help
// text; an identifier without them ends in the assertion report of unit "model/Factory".
#pragma once

#include <memory>
#include <string>

#include "IModel.h"
#include "Model.h"

namespace model::Factory {

std::unique_ptr<api::IModel> createModel(const std::string& definition);

// The model of the aggregates a command file asks for (JSON text or file name), full flag on;
// constructed, not yet assembled. Prints " -> found aggregate <name>" for each.
std::unique_ptr<Model> createModelFromCommandFile(const std::string& commandFile);

// Aggregates 0 to 37: everything but the particle aggregates.
std::vector<AggregateID> fullModelAggregates();

std::unique_ptr<api::IAggregate> createAggregate(AggregateID id);
std::unique_ptr<api::ISet> createSet(SetID id);
std::unique_ptr<api::IKernel> createKernel(KernelID id, api::ISet* set);
std::unique_ptr<api::IMap> createMap(MapID id, api::ISet* set, api::ISet* targetSet);
std::unique_ptr<api::IData> createData(DataID id, api::ISet* set, bool rerun);
std::unique_ptr<api::IParameter> createParameter(ParameterID id);
std::unique_ptr<api::IVariable> createVariable(VariableID id);
std::unique_ptr<api::IOutput> createOutput(OutputID id, api::ISet* set);

}  // namespace model::Factory
