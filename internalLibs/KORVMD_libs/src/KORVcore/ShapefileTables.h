// ShapefileTables: the dBASE attribute tables of the shapefiles that gain a double column at every
// output time (the plane's shapefile outputs), written whole beside their names, and the journal
// of the columns a table has not taken yet.
//
// dBASE keeps a table row after row, so a column more means every row anew: a table that took
// each column by being written anew would cost the square of its columns. So a column goes to the
// journal "<table>.journal" beside the table instead (its values as 8-byte numbers, half of what
// the table stores of them, on the disk before the column counts as written), and the table is
// written anew with the journal's columns only when these would hold three times what the table
// holds, and at the end of the run. A table of n columns is then written about log4(n) times,
// in all about 1.33 times its final size, with the journal half of it: at most about 2.8 times
// the final table for the whole run.
//
// The journal names the table it goes with (its size, a digest of its bytes and its field names)
// and seals each column with a digest; a column that a kill cut short is not read. completeTable
// makes a table whole from its journal (the continued run's open, `KRv4_results --complete`);
// a journal that the table already holds (a kill after the table took its name with the journal's
// columns and perhaps one more, before the journal went) goes without a word; one that fits
// neither is refused.
//
// A dBASE header holds its length in 16 bits: a table has at most maxFields fields.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Korvella::tables {

// 32 bytes of the table's header, 32 per field and the end mark within 65535 bytes.
constexpr int maxFields = (65535 - 32 - 1) / 32;

// A double column to add: its values in memory, or (a journal's) in a file at an offset.
struct Column {
  std::string name;
  int width = 16, decimals = 8;
  const std::vector<double>* values = nullptr;
  int fd = -1;
  std::uint64_t at = 0;
};

// The value as the table stores it in a field of that width (right-aligned, the decimals given);
// none when it does not fit.
std::optional<std::string> fieldText(double value, int width, int decimals);

// Writes beside the table at path (korv::temporaryPath) the table with its first `kept` fields
// and the columns after them, whole (korv::takeName brings it to the disk); `waiting`: the table is read from its version
// that waits for the run's start. False (errno, 0 where the table refused a field or a value)
// otherwise, the temporary then removed.
bool writeWhole(const std::string& table, bool waiting, int kept, const std::vector<Column>& columns);

// What a journal holds: the table it goes with and the columns it keeps for it.
struct JournalContent {
  int records = 0;
  std::vector<std::string> baseFields;
  std::uint64_t baseSize = 0, baseDigest = 0;
  std::vector<Column> columns;  // their values in the journal at `at` (fd not set)
};
// The journal at path; none when it is missing or names no table (damaged).
std::optional<JournalContent> readJournal(const std::string& path);
// The bytes of a new journal for the table at `table` (its digest read from it), with a column.
std::optional<std::vector<char>> journalStart(const std::string& table, int records,
                                              const std::vector<std::string>& fields);
// The bytes of a column of a journal; valuesAt: where its values begin in them.
std::vector<char> journalColumn(const std::string& name, int width, int decimals, const std::vector<double>& values,
                                std::size_t& valuesAt);

// The names of the table's fields and its record count; none when it cannot be read.
struct TableFields {
  int records = 0;
  std::vector<std::string> fields;
};
std::optional<TableFields> readFields(const std::string& path);

// The table at path (".dbf") whole with the columns of its journal, the journal removed; true also
// without a journal. False with errno otherwise (EINVAL: a journal that fits neither the table
// nor the table with its columns).
bool completeTable(const std::string& path);

}  // namespace Korvella::tables
