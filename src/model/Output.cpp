/*
 * Holds the columns and functions behind one output and answers queries on them. setColumns is the
 * one place that fills both lists, checking their length against the output size first; the
 * getters then work on that stored state. The column list is kept as given, repeats included,
 * while getColumnDataIds and getDuplicateColumns compute their answers afresh on each call.
 */
#include "Output.h"

#include <algorithm>
#include <cstdio>

#include "KorvException.h"
#include "catalogue/Relations.h"

namespace model {

Output::Output(EntityRecord<OutputID> record, int dataType, api::ISet* set, Flags flags)
    : BaseSet(set, dataType, false, std::move(record)), flags(flags) {}

bool Output::isDynamic() const { return false; }

std::string Output::getPath() const { return pathOnSet(); }

void Output::print() const {
  const std::vector<int> dims = getDimensions();
  std::printf("Output: %s (dtype=%s)\n", getPath().c_str(), getDataType().c_str());
  std::printf(" -> with dimension (%i/%i)\n", dims[0], dims[1]);
}

void Output::setColumns(const std::vector<DataColumn>& newColumns,
                        const std::vector<FunctionEntry>& newFunctions) {
  // Grain outputs take as many columns as the model has grain groups: no size check for them.
  if (Output2DataColumns().count(getId()) == 1) {
    // Functions take precedence: when there are some, their number must equal the output size and
    // the number of columns is not checked.
    if (!newFunctions.empty()) {
      KORV_ASSERT((int)newFunctions.size() == this->getSize(), "model/Output",
                   "number of functions must match the output size,");
    } else {
      KORV_ASSERT((int)newColumns.size() == this->getSize(), "model/Output",
                   "number of data columns do not match the output size");
    }
  }
  columns = newColumns;
  functions = newFunctions;
}

// The sort must come first, because std::unique drops only neighbouring repeats. The result is
// ascending, not in column order.
std::vector<DataID> Output::getColumnDataIds() const {
  std::vector<DataID> ids;
  for (const DataColumn& column : columns) ids.push_back(column.dataId);
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

std::vector<DataColumn> Output::getColumns() const { return columns; }

int Output::getNrDataFunctions() const { return static_cast<int>(functions.size()); }

// A negative i becomes a huge index in the cast, so at() throws std::out_of_range for it as for
// one past the end.
FunctionEntry Output::getFunction(int i) const { return functions.at(static_cast<std::size_t>(i)); }

// Reports the earlier position of each equal pair, so columns A, B, A give {0} and A, A, A give
// {0, 0, 1}.
std::vector<int> Output::getDuplicateColumns() const {
  std::vector<int> positions;
  // Written as i + 1 < size because size() - 1 would wrap around on an empty list.
  for (std::size_t i = 0; i + 1 < columns.size(); ++i) {
    for (std::size_t j = i + 1; j < columns.size(); ++j) {
      if (columns[j] == columns[i]) positions.push_back(static_cast<int>(i));
    }
  }
  return positions;
}

bool Output::isAutoOutput() const { return flags.autoOutput; }

bool Output::isGrainOutput() const { return flags.grainOutput; }

bool Output::isLagrangianOutput() const { return flags.lagrangianOutput; }

}  // namespace model
