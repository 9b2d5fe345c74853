// model::Model: the implementation of api::IModel (IModel.h).
//
// Built in three steps: the constructor takes the chosen aggregates (or kernels) and completes
// the identifier lists of every kind through the relation tables, checking that every kernel
// reaches the data of other sets through some map; assemble creates one entity per listed
// identifier; defineOutputs adds the outputs requested by name. Checks fail with the
// assertion report of unit "model/Model".
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "IModel.h"

namespace model {

class Model : public api::IModel {
public:
  // `full` adds the mesh description (SetupData, SetupParameters) to the model.
  Model(const std::vector<AggregateID>& aggregates, bool full);
  // The kernel list is kept as given (neither sorted nor freed of repeats).
  Model(const std::vector<KernelID>& kernels, bool full);
  ~Model() override;

  void assemble() override;
  void defineOutputs(const std::vector<std::string>& names) override;
  // Gives output `id` of the model its columns and functions.
  void assignOutputColumns(OutputID id);

  std::vector<AggregateID> getAggregateIds() const override { return aggregateIds; }
  std::vector<KernelID> getKernelIds() const override { return kernelIds; }
  std::vector<SetID> getSetIds() const override { return setIds; }
  std::vector<MapID> getMapIds() const override { return mapIds; }
  std::vector<DataID> getDataIds() const override { return dataIds; }
  std::vector<ParameterID> getPars() const override { return parameterIds; }
  std::vector<VariableID> getVariableIds() const override { return variableIds; }
  std::vector<OutputID> getOutputIds() const override { return outputIds; }

  api::IAggregate* getAggregate(AggregateID id) const override;
  api::IKernel* getKernel(KernelID id) const override;
  api::ISet* getSet(SetID id) const override;
  api::IData* getData(DataID id) const override;
  api::IMap* getMap(MapID id) const override;
  api::IParameter* getParameter(ParameterID id) const override;
  api::IVariable* getVariable(VariableID id) const override;
  api::IOutput* getOutput(OutputID id) const override;

  api::IBase* getOutputEntity(OutputID id) const override { return getOutput(id); }
  api::IBase* getVariableEntity(VariableID id) const override { return getVariable(id); }
  api::IBase* getParameterEntity(ParameterID id) const override { return getParameter(id); }
  api::IBase* getMapEntity(MapID id) const override { return getMap(id); }
  api::IBase* getDataEntity(DataID id) const override { return getData(id); }
  api::IBase* getSetEntity(SetID id) const override { return getSet(id); }
  api::IBase* getKernelEntity(KernelID id) const override { return getKernel(id); }
  api::IBase* getAggregateEntity(AggregateID id) const override { return getAggregate(id); }

  api::IBase* provideParameter(ParameterID id) override;
  api::IBase* provideMap(MapID id) override;
  api::IBase* provideData(DataID id) override;
  api::IBase* provideSet(SetID id) override;
  api::IBase* provideKernel(KernelID id) override;

private:
  void collectEntityIds(bool full);
  api::ISet* ensureSet(SetID id);
  void createOutput(OutputID id);

  std::vector<AggregateID> aggregateIds;
  std::vector<KernelID> kernelIds;
  std::vector<SetID> setIds;
  std::vector<MapID> mapIds;
  std::vector<DataID> dataIds;
  std::vector<ParameterID> parameterIds;
  std::vector<VariableID> variableIds;
  std::vector<OutputID> outputIds;

  // Members are destroyed in reverse order: every entity before the sets it points to.
  std::map<SetID, std::unique_ptr<api::ISet>> sMap;
  std::map<MapID, std::unique_ptr<api::IMap>> mMap;
  std::map<DataID, std::unique_ptr<api::IData>> dMap;
  std::map<KernelID, std::unique_ptr<api::IKernel>> kMap;
  std::map<OutputID, std::unique_ptr<api::IOutput>> oMap;
  std::map<VariableID, std::unique_ptr<api::IVariable>> vMap;
  std::map<ParameterID, std::unique_ptr<api::IParameter>> pMap;
  std::map<AggregateID, std::unique_ptr<api::IAggregate>> aMap;
};

// The data arrays of the model that carry the re-run flag: the state the simulation writes at
// every output time and restores from the results when it continues an earlier run.
std::vector<DataID> rerunDataIds(const api::IModel& model);

}  // namespace model
