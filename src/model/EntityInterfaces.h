// Interfaces of the model's entities: aggregates, sets, kernels, maps, data arrays, parameters
// and variables (outputs: IOutput.h).
//
// The setup, simulation and results programs see a model's entities only through these
// interfaces. Every entity answers the common operations of api::IBase (name, path in the
// model-definition and results files, size, flags, help text, print); entities that live on a
// set add api::IBaseSet, entities that hold values add api::IBaseData. The implementations are
// in Entities.h; a model (Model.h) owns them.
#pragma once

#include <string>
#include <vector>

#include "catalogue/Identifiers.h"

namespace api {

class IBase {
public:
  virtual ~IBase() = default;
  virtual std::string getName() const = 0;
  // The name as a zero-terminated text inside the object, valid while the object lives.
  virtual const char* getNameCStr() const = 0;
  // Path of the entity in the model-definition and results files.
  virtual std::string getPath() const = 0;
  // Element count of a set (0 until setSize), values per element of data, maps, parameters,
  // variables and outputs, 0 for kernels and aggregates.
  virtual int getSize() const = 0;
  // Computed by the simulation itself, never read from the model-definition file.
  virtual bool isDerived() const = 0;
  // Part of the mesh description the setup writes; never loaded by the simulation.
  virtual bool isSetupData() const = 0;
  virtual std::string getDescription() const = 0;
  // Writes the entity to standard output.
  virtual void print() const = 0;
};

class ISet;

class IBaseSet : public virtual IBase {
public:
  // The set the entity lives on (for a map: the set it starts from).
  virtual ISet* getSet() const = 0;
  // {current element count of the set, values per element}.
  virtual std::vector<int> getDimensions() const = 0;
};

class IBaseData : public virtual IBase {
public:
  // "int", "double", "string", or empty for any other type.
  virtual std::string getDataType() const = 0;
  // Evolving state: written at every output, restored from the results on a re-run.
  virtual bool isRerunData() const = 0;
  virtual bool isDynamic() const = 0;
};

class IAggregate : public virtual IBase {
public:
  virtual model::AggregateID getId() const = 0;
};

class ISet : public virtual IBase {
public:
  // Stores the element count, read from the model-definition file.
  virtual void setSize(int count) = 0;
  virtual model::SetID getId() const = 0;
};

class IKernel : public IBaseSet {
public:
  virtual model::KernelID getId() const = 0;
  virtual void setOptionalData(const std::vector<model::DataID>& ids) = 0;
  // Data arrays the kernel uses when the model has them.
  virtual std::vector<model::DataID> getOptionalData() const = 0;
};

class IMap : public IBaseSet {
public:
  virtual ISet* getTargetSet() const = 0;
  virtual model::MapID getId() const = 0;
};

class IData : public IBaseData, public IBaseSet {
public:
  virtual model::DataID getId() const = 0;
};

class IParameter : public IBaseData {
public:
  virtual model::ParameterID getId() const = 0;
};

class IVariable : public IBaseData {
public:
  virtual model::VariableID getId() const = 0;
};

}  // namespace api
