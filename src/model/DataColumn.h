// DataColumn: one column of an output, the value of one component of one data array at an
// element of the output's set.
//
// The relation tables list the columns of every output (Output2DataColumns,
// Output2OptionalDataColumns); api::IOutput hands them to the simulation, which writes the
// arrays behind them, and to the results export, which forms the output from them.
#pragma once

#include <cstdint>

#include "catalogue/Identifiers.h"

namespace model {

struct DataColumn {
  DataID dataId;
  std::int32_t component;  // position within the array's row, counted from 0

  bool operator==(const DataColumn& other) const {
    return dataId == other.dataId && component == other.component;
  }
  bool operator!=(const DataColumn& other) const { return !(*this == other); }
};

}  // namespace model
