// api::IOutput: one result quantity of a model (water depth, flow velocity, grain statistics,
// particle positions ...), written over the elements of its set.
//
// An output is built from columns (components of data arrays) and, where it is not a plain
// copy of them, from column functions (ColumnFunctions.h). The simulation asks an output for
// the data identifiers of its columns to choose the arrays it writes; the results export reads
// those arrays back and applies columns, duplicate columns and functions.
#pragma once

#include <vector>

#include "ColumnFunctions.h"
#include "DataColumn.h"
#include "EntityInterfaces.h"

namespace api {

class IOutput : public IBaseData, public IBaseSet {
public:
  virtual model::OutputID getId() const = 0;
  // Replaces columns and functions; an output with fixed columns must get as many functions
  // as values per element, or without functions as many columns.
  virtual void setColumns(const std::vector<model::DataColumn>& columns,
                          const std::vector<model::FunctionEntry>& functions) = 0;
  // The distinct data identifiers of the columns, ascending.
  virtual std::vector<model::DataID> getColumnDataIds() const = 0;
  virtual std::vector<model::DataColumn> getColumns() const = 0;
  virtual int getNrDataFunctions() const = 0;
  // Function entry i; std::out_of_range outside 0 .. getNrDataFunctions() - 1.
  virtual model::FunctionEntry getFunction(int i) const = 0;
  // Position i once for every later column equal to column i: that column stands for the value
  // at the first stored output time.
  virtual std::vector<int> getDuplicateColumns() const = 0;
  virtual bool isAutoOutput() const = 0;
  virtual bool isGrainOutput() const = 0;
  virtual bool isLagrangianOutput() const = 0;
};

}  // namespace api
