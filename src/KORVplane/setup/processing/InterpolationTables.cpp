// The tables that drive the simulation's data-series loops: every series record of the
// boundary and source data rows becomes one interpolation (which series, over what, into which
// record position of which row) and every modification record one data modification (which
// rule, written and read record positions, and the node strings or region of its owner).
// One collection per kind, a count stored as a model set, and model data and maps copied column
// by column from the collection.
#include "ParameterStore.h"

#include "ContentCatalogue.h"
#include "IContent.h"
#include "KORVcommon/setup/parser/DataReader.h"
#include "KORVcommon/setup/parser/DataRow.h"
#include "dataio/ICommandFileReader.h"

#include <cmath>
#include <iostream>
#include <map>

namespace setup {

namespace {

// A collection: the owners' data rows, their info content and which of its columns tie an
// entry to its owner.
struct CollectionRow {
  std::int32_t dataRows;
  std::int32_t ownerInfo;
  bool modifications;  // false: series records
  std::vector<std::uint32_t> ownerColumns;
};

const std::map<std::int32_t, CollectionRow> collectionRows = {
    {188, {177, 176, false, {}}},
    {198, {177, 176, true, {1}}},
    {182, {174, 173, false, {1}}},
    {193, {174, 173, true, {1, 2}}},
};

struct CountRow {
  std::int32_t collection;
  const char* label;
};

const std::map<std::int32_t, CountRow> countRows = {
    {189, {188, "Number of SRC interpolations: "}},
    {199, {198, "Number of cell based data modifications: "}},
    {183, {182, "Number of BC interpolations: "}},
    {194, {193, "Number of edge based data modifications: "}},
};

// Item k: the collection's components `columns` of its item k.
struct ColumnRow {
  std::int32_t collection;
  std::int32_t set;
  std::vector<std::uint32_t> columns;
};

const std::map<std::int32_t, ColumnRow> columnRows = {
    {190, {188, 189, {1, 3}}}, {191, {188, 189, {0}}}, {192, {188, 189, {2}}},
    {200, {198, 199, {0, 3, 4, 5, 6, 7, 8}}}, {201, {198, 199, {1}}}, {202, {198, 199, {2}}},
    {184, {182, 183, {1, 4}}}, {185, {182, 183, {0}}}, {186, {182, 183, {2}}}, {187, {182, 183, {3}}},
    {195, {193, 194, {0, 4, 5, 6, 7, 8, 9}}}, {196, {193, 194, {1, 2}}}, {197, {193, 194, {3}}},
};

// Entries ordered by owner row, then record position: [series index, key] or [code], the owner
// columns, the owner row, the record position, and for modifications the five read positions.
void collectEntries(ProcessContent content, ProcessReader, bool&, const bool& write) {
  if (!write) return;
  const CollectionRow& row = collectionRows.at(content->getID());
  api::IContent* owners = content->getParent(row.ownerInfo);
  api::IContent* data = content->getParent(row.dataRows);
  std::vector<std::vector<std::int32_t>> entries;
  for (std::uint32_t i = 0; i < data->getLength(); ++i) {
    const double* record = data->getRealItem(i);
    DataReader reader(record);
    for (std::int32_t r = 0; !reader.atEnd(); ++r) {
      const std::int32_t p = row.modifications ? reader.nextModification() : reader.nextSeries();
      if (p < 0) continue;
      std::vector<std::int32_t> entry;
      if (row.modifications) {
        entry.push_back(static_cast<std::int32_t>(record[p + 1]));
      } else {
        entry.push_back(static_cast<std::int32_t>(std::lround(record[p + 1])));
        entry.push_back(static_cast<std::int32_t>(std::lround(record[p + 2])));
      }
      for (const std::uint32_t column : row.ownerColumns) entry.push_back(owners->getInteger(i, column));
      entry.push_back(static_cast<std::int32_t>(i));
      entry.push_back(r);
      if (row.modifications) {
        for (std::int32_t k = 0; k < record::modificationPositions; ++k) {
          entry.push_back(static_cast<std::int32_t>(record[p + 2 + k]));
        }
      }
      entries.push_back(entry);
    }
  }
  content->allocate(static_cast<std::uint32_t>(entries.size()));
  for (std::uint32_t k = 0; k < entries.size(); ++k) {
    for (std::uint32_t c = 0; c < entries[k].size(); ++c) content->setInteger(k, c, entries[k][c]);
  }
}

void storeEntryCount(ProcessContent content, ProcessReader reader, bool&, const bool& write) {
  if (!write) return;
  const CountRow& row = countRows.at(content->getID());
  const auto count = static_cast<std::int32_t>(content->getParent(row.collection)->getLength());
  std::cout << " -> " << row.label << count << std::endl;
  setIntegerParameter(content, reader, "", count, write);
}

void copyEntryColumns(ProcessContent content, ProcessReader, bool&, const bool& write) {
  if (!write) return;
  const ColumnRow& row = columnRows.at(content->getID());
  const auto count = static_cast<std::uint32_t>(content->getParent(row.set)->getInteger());
  api::IContent* collection = content->getParent(row.collection);
  content->allocate(count);
  for (std::uint32_t k = 0; k < count; ++k) {
    for (std::uint32_t c = 0; c < row.columns.size(); ++c) content->setInteger(k, c, collection->getInteger(k, row.columns[c]));
  }
}

ContentCatalogue interpolationTableFunctions() {
  ContentCatalogue part;
  for (const auto& entry : collectionRows) part.processFunctions[entry.first] = collectEntries;
  for (const auto& entry : countRows) part.processFunctions[entry.first] = storeEntryCount;
  for (const auto& entry : columnRows) part.processFunctions[entry.first] = copyEntryColumns;
  return part;
}

const ContentRegistration registration("interpolation and modification tables", interpolationTableFunctions);

}  // namespace

}  // namespace setup
