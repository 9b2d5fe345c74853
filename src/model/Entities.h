// The model's entities: aggregates, sets, kernels, data arrays, maps, parameters and variables
// (outputs: Output.h).
//
// Objects are made by the creation functions of model::Factory from the catalogue and owned by
// the model; the rest of the system reads them through their api interfaces. An entity never
// changes after creation, except a set's element count (setSize) and a kernel's optional data.
// Entities point to their sets but never own them.
#pragma once

#include <string>
#include <vector>

#include "EntityBases.h"

namespace model {

class Aggregate : public Base<AggregateID, api::IAggregate> {
public:
  using Base::Base;
  std::string getPath() const override;
  void print() const override;
};

class Set : public Base<SetID, api::ISet> {
public:
  using Base::Base;
  void setSize(int count) override;
  std::string getPath() const override;
  void print() const override;
};

class Kernel : public BaseSet<Base<KernelID, api::IKernel>> {
public:
  Kernel(EntityRecord<KernelID> record, api::ISet* set);
  void setOptionalData(const std::vector<DataID>& ids) override;
  std::vector<DataID> getOptionalData() const override;
  std::string getPath() const override;
  void print() const override;

private:
  std::vector<DataID> optionalData;
};

class Data : public BaseSet<BaseData<Base<DataID, api::IData>>> {
public:
  Data(EntityRecord<DataID> record, int dataType, api::ISet* set, bool rerun);
  bool isDynamic() const override;
  std::string getPath() const override;
  void print() const override;
};

class Map : public BaseSet<Base<MapID, api::IMap>> {
public:
  Map(EntityRecord<MapID> record, api::ISet* set, api::ISet* targetSet);
  api::ISet* getTargetSet() const override;
  std::string getPath() const override;
  void print() const override;

private:
  api::ISet* targetSet;  // owned by the model
};

class Parameter : public BaseData<Base<ParameterID, api::IParameter>> {
public:
  Parameter(EntityRecord<ParameterID> record, int dataType);
  bool isDynamic() const override;
  std::string getPath() const override;
  void print() const override;
};

class Variable : public BaseData<Base<VariableID, api::IVariable>> {
public:
  Variable(EntityRecord<VariableID> record, int dataType);
  bool isDynamic() const override;
  std::string getPath() const override;
  void print() const override;
};

}  // namespace model
