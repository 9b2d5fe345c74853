// model::Output: the implementation of api::IOutput (IOutput.h).
//
// Created by model::Factory::createOutput with empty columns and its three catalogue flags;
// the model gives it columns and functions right after creation (Model::assignOutputColumns)
// and reads it only afterwards.
#pragma once

#include <vector>

#include "EntityBases.h"
#include "IOutput.h"

namespace model {

class Output : public BaseSet<BaseData<Base<OutputID, api::IOutput>>> {
public:
  struct Flags {
    bool autoOutput = false;
    bool grainOutput = false;
    bool lagrangianOutput = false;
  };

  Output(EntityRecord<OutputID> record, int dataType, api::ISet* set, Flags flags);

  bool isDynamic() const override;
  std::string getPath() const override;
  void print() const override;

  void setColumns(const std::vector<DataColumn>& columns,
                  const std::vector<FunctionEntry>& functions) override;
  std::vector<DataID> getColumnDataIds() const override;
  std::vector<DataColumn> getColumns() const override;
  int getNrDataFunctions() const override;
  FunctionEntry getFunction(int i) const override;
  std::vector<int> getDuplicateColumns() const override;
  bool isAutoOutput() const override;
  bool isGrainOutput() const override;
  bool isLagrangianOutput() const override;

private:
  std::vector<DataColumn> columns;
  std::vector<FunctionEntry> functions;
  Flags flags;
};

}  // namespace model
