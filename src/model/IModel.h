// api::IModel: the model of one run, as the setup, simulation and results programs read it.
//
// A model holds one entity object per identifier of its lists (kernels, sets, maps, data,
// parameters, variables, outputs), all owned by the model. Get one from
// model::Factory::createModel (Factory.h); it is assembled already. Lookups of an identifier
// the model lacks end in the assertion report; the provide* operations create a missing entity
// on demand without adding it to the lists.
#pragma once

#include <string>
#include <vector>

#include "EntityInterfaces.h"
#include "IOutput.h"

namespace api {

class IModel {
public:
  virtual ~IModel() = default;

  // Creates the entities of all identifier lists; called once, by the factory.
  virtual void assemble() = 0;
  // Adds the outputs requested by name; a name the model cannot define ends in KorvException
  // after listing the valid names.
  virtual void defineOutputs(const std::vector<std::string>& names) = 0;

  virtual std::vector<model::AggregateID> getAggregateIds() const = 0;
  virtual std::vector<model::KernelID> getKernelIds() const = 0;
  virtual std::vector<model::SetID> getSetIds() const = 0;
  virtual std::vector<model::MapID> getMapIds() const = 0;
  virtual std::vector<model::DataID> getDataIds() const = 0;
  virtual std::vector<model::ParameterID> getPars() const = 0;
  virtual std::vector<model::VariableID> getVariableIds() const = 0;
  virtual std::vector<model::OutputID> getOutputIds() const = 0;

  virtual IAggregate* getAggregate(model::AggregateID id) const = 0;
  virtual IKernel* getKernel(model::KernelID id) const = 0;
  virtual ISet* getSet(model::SetID id) const = 0;
  virtual IData* getData(model::DataID id) const = 0;
  virtual IMap* getMap(model::MapID id) const = 0;
  virtual IParameter* getParameter(model::ParameterID id) const = 0;
  virtual IVariable* getVariable(model::VariableID id) const = 0;
  virtual IOutput* getOutput(model::OutputID id) const = 0;

  virtual IBase* getOutputEntity(model::OutputID id) const = 0;
  virtual IBase* getVariableEntity(model::VariableID id) const = 0;
  virtual IBase* getParameterEntity(model::ParameterID id) const = 0;
  virtual IBase* getMapEntity(model::MapID id) const = 0;
  virtual IBase* getDataEntity(model::DataID id) const = 0;
  virtual IBase* getSetEntity(model::SetID id) const = 0;
  virtual IBase* getKernelEntity(model::KernelID id) const = 0;
  virtual IBase* getAggregateEntity(model::AggregateID id) const = 0;

  virtual IBase* provideParameter(model::ParameterID id) = 0;
  virtual IBase* provideMap(model::MapID id) = 0;
  virtual IBase* provideData(model::DataID id) = 0;
  virtual IBase* provideSet(model::SetID id) = 0;
  virtual IBase* provideKernel(model::KernelID id) = 0;
};

}  // namespace api
