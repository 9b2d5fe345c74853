// The value rows of the boundaries (set EdgeData) and the sources (set CellData) as the
// simulation starts them: one entry per record of the composed data row, the constant of a
// value record, the filler for what the simulation computes itself (series and modification
// records) and for the unused tail.
#include "ParameterStore.h"

#include "ContentCatalogue.h"
#include "IContent.h"
#include "KORVcommon/setup/parser/DataReader.h"
#include "KORVcommon/setup/parser/DataRow.h"
#include "KorvException.h"
#include "dataio/ICommandFileReader.h"

#include <iostream>
#include <map>

namespace setup {

namespace {

struct ValueRow {
  std::int32_t dataRows;  // the composed data rows
  std::int32_t set;
  const char* label;
};

// Keyed by the set content (size) and by the value content (rows).
const std::map<std::int32_t, ValueRow> sizeRows = {
    {178, {174, 178, "Total number of boundary data: "}},
    {180, {177, 180, "Total number of source data: "}},
};
const std::map<std::int32_t, ValueRow> valueRows = {
    {179, {174, 178, nullptr}},
    {181, {177, 180, nullptr}},
};

void storeDataCount(ProcessContent content, ProcessReader reader, bool&, const bool& write) {
  if (!write) return;
  const ValueRow& row = sizeRows.at(content->getID());
  const auto count = static_cast<std::int32_t>(content->getParent(row.dataRows)->getLength());
  std::cout << " -> " << row.label << count << std::endl;
  setIntegerParameter(content, reader, "", count, write);
}

void storeConstantValues(ProcessContent content, ProcessReader, bool&, const bool& write) {
  if (!write) return;
  const ValueRow& row = valueRows.at(content->getID());
  const auto count = static_cast<std::uint32_t>(content->getParent(row.set)->getInteger());
  api::IContent* dataRows = content->getParent(row.dataRows);
  content->allocate(count);
  for (std::uint32_t b = 0; b < count; ++b) {
    const double* data = dataRows->getRealItem(b);
    double* values = content->editRealItem(b);
    DataReader records(data);
    std::uint32_t k = 0;
    for (; !records.atEnd(); ++k) {
      const std::int32_t p = records.nextValue();
      KORV_ASSERT(k < content->getSize(), "KORVplane/setup/processing/ConstantValues",
                  "data row " + std::to_string(b) + " of <" + dataRows->getName() + "> has more than " +
                      std::to_string(content->getSize()) + " records");
      values[k] = p >= 0 ? data[p + 1] : fillerValue;
    }
    for (; k < content->getSize(); ++k) values[k] = fillerValue;
  }
}

ContentCatalogue constantValueFunctions() {
  ContentCatalogue part;
  for (const auto& entry : sizeRows) part.processFunctions[entry.first] = storeDataCount;
  for (const auto& entry : valueRows) part.processFunctions[entry.first] = storeConstantValues;
  return part;
}

const ContentRegistration registration("constant boundary and source values", constantValueFunctions);

}  // namespace

}  // namespace setup
