/*
 * Steps through a composed row by reading the kind at the cursor and skipping that kind's fixed
 * length, whichever kind the caller asked for.
 */
#include "KORVcommon/setup/parser/DataReader.h"

#include "KORVcommon/setup/parser/DataRow.h"
#include "KorvException.h"

namespace setup {

std::int32_t DataReader::nextValue() { return step(record::value); }

std::int32_t DataReader::nextSeries() { return step(record::series); }

std::int32_t DataReader::nextModification() { return step(record::modification); }

std::int32_t DataReader::step(double wantedKind) {
  // Callers test atEnd first: the end marker is no record kind and fails below.
  const double kind = row[cursor];
  const std::int32_t start = cursor;
  if (kind == record::value) {
    cursor += record::valueLength;
  } else if (kind == record::series) {
    cursor += record::seriesLength;
  } else if (kind == record::modification) {
    cursor += record::modificationLength;
  } else {
    korv::failedCondition("kind == 0 || kind == 1 || kind == 2",
                          "data row holds no record kind at position " + std::to_string(start),
                          "KORVcommon/setup/parser/DataParser", __LINE__);
  }
  // In the row 0, 4.5, 1, 2, 0, -1 a first nextSeries returns -1 and moves to 2; a second returns
  // 2 and moves to 5, the end.
  return kind == wantedKind ? start : -1;
}

}  // namespace setup
