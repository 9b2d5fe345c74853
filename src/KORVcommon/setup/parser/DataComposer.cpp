/*
 * Turns the tags of one parsed block into records of reals, placed one after another in a buffer
 * that the caller supplies. setRow comes first, then the add operations in the order in which the
 * records are to stand, and finish last. The add operations read tags through the parser, check
 * them and hand complete records to write, which does the storing and advances the shared write
 * position.
 */
#include "KORVcommon/setup/parser/DataComposer.h"

#include "KORVcommon/setup/parser/DataRow.h"
#include "KorvException.h"

#include <iostream>

namespace setup {

namespace {

const char* const source = "KORVcommon/setup/parser/DataParser";

// Linear search that returns the first match, so a name listed twice resolves to its lower
// position; -1 means not found.
std::int32_t positionOf(const std::vector<std::string>& names, const std::string& name) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<std::int32_t>(i);
  }
  return -1;
}

}  // namespace

// Resetting position lets one composer fill several rows in turn. The old contents of the new row
// are not cleared; the end marker written by finish delimits what counts.
void DataComposer::setRow(double* newRow, std::uint32_t newCapacity) {
  row = newRow;
  capacity = newCapacity;
  position = 0;
}

void DataComposer::write(std::initializer_list<double> entries) {
  // The whole record is checked before its first real is stored, so one that does not fit leaves
  // the row unchanged. With position 5 and capacity 7, a series record of 3 reals needs 8 and
  // fails. Calling an add operation before setRow fails here too, because row is still null.
  const std::uint32_t needed = static_cast<std::uint32_t>(position) + static_cast<std::uint32_t>(entries.size());
  if (row == nullptr || needed > capacity) {
    korv::failedCondition("row != nullptr && needed <= capacity",
                          "data row of <" + parser.getIdentifier() + "> is too short for its records", source,
                          __LINE__);
  }
  for (const double entry : entries) row[position++] = entry;
}

void DataComposer::failMissing(const std::string& tags) const {
  korv::fail("missing tag " + tags + " in " + parser.getIdentifier());
}

void DataComposer::addFlag(const std::string& key) {
  const std::string text = parser.getString(key, "");
  if (text.empty()) failMissing("<" + key + ">");
  write({record::value, text == "true" ? 1.0 : 0.0});
}

void DataComposer::addValue(const std::string& key) {
  // The filler value serves as the "tag missing" signal, so a tag that holds exactly this number
  // counts as missing.
  const double x = parser.getReal(key, fillerValue);
  if (x == fillerValue) failMissing("<" + key + ">");
  write({record::value, x});
}

void DataComposer::addValueOrSeries(const std::string& key, const std::string& fileKey,
                                    const std::vector<std::string>& seriesFiles, std::int32_t interpolationKey) {
  const std::string file = parser.getString(fileKey, "");
  const double x = parser.getReal(key, fillerValue);
  // The number takes precedence: when both tags are given, the file tag is ignored and not even
  // checked against the series list.
  if (x != fillerValue) {
    write({record::value, x});
    return;
  }
  if (file.empty()) failMissing("<" + key + "> or <" + key + "_file>");
  addSeriesRecord(file, seriesFiles, interpolationKey);
}

void DataComposer::addSeries(const std::string& fileKey, const std::vector<std::string>& seriesFiles,
                             std::int32_t interpolationKey) {
  const std::string file = parser.getString(fileKey, "");
  if (file.empty()) failMissing("<" + fileKey + ">");
  addSeriesRecord(file, seriesFiles, interpolationKey);
}

void DataComposer::addSeriesRecord(const std::string& file, const std::vector<std::string>& seriesFiles,
                                   std::int32_t interpolationKey) {
  const std::int32_t iSeries = positionOf(seriesFiles, file);
  if (iSeries < 0) korv::failedCondition("iSeries >= 0", "series file <" + file + "> not in Series files.", source, __LINE__);
  // The index travels as a real, which is exact because a double represents each 32-bit integer
  // without rounding.
  write({record::series, static_cast<double>(iSeries), static_cast<double>(interpolationKey)});
}

bool DataComposer::hasSeries(const std::string& fileKey, const std::vector<std::string>& seriesFiles) const {
  const std::string file = parser.getString(fileKey, "");
  // Unlike addSeries, a missing tag or an unlisted file gives false here instead of ending the
  // setup.
  return !file.empty() && positionOf(seriesFiles, file) >= 0;
}

void DataComposer::addValueWithDefault(const std::string& key, double defaultValue) {
  const double x = parser.getReal(key, defaultValue);
  // The comparison is by value, so a tag that explicitly states the default is announced as well.
  if (x == defaultValue) {
    std::cout << " -> default value for tag <" << key << "> in <" << parser.getIdentifier() << "> : " << defaultValue
              << std::endl;
  }
  write({record::value, x});
}

void DataComposer::addMixtureFractions(const std::string& key, const std::vector<std::string>& mixtureNames,
                                       const std::vector<std::vector<double>>& mixtureFractions, std::int32_t count) {
  const std::string name = parser.getString(key, "");
  if (name.empty()) failMissing("<" + key + ">");
  const std::int32_t m = positionOf(mixtureNames, name);
  // Names and fractions come in two separate lists, so the position found in the first is also
  // checked against the length of the second.
  if (m < 0 || static_cast<std::size_t>(m) >= mixtureFractions.size()) korv::fail("Mixture <" + name + "> is not defined.");
  const std::vector<double>& fractions = mixtureFractions[static_cast<std::size_t>(m)];
  if (count < 0 || static_cast<std::size_t>(count) > fractions.size()) {
    korv::fail("Mixture <" + name + "> has fewer than " + std::to_string(count) + " grain fractions.");
  }
  // Takes the first count fractions, each as its own record: a count of 3 uses 6 reals and 3
  // record positions.
  for (std::int32_t k = 0; k < count; ++k) write({record::value, fractions[static_cast<std::size_t>(k)]});
}

void DataComposer::addModification(std::int32_t code, const std::vector<std::int32_t>& positions) {
  if (positions.size() > static_cast<std::size_t>(record::modificationPositions)) {
    korv::failedCondition("positions.size() <= 5", "", source, __LINE__);
  }
  // Unused places stay 0, so the record always has 7 reals, the fixed length by which DataReader
  // steps over it.
  double p[record::modificationPositions] = {0.0, 0.0, 0.0, 0.0, 0.0};
  for (std::size_t k = 0; k < positions.size(); ++k) p[k] = positions[k];
  write({record::modification, static_cast<double>(code), p[0], p[1], p[2], p[3], p[4]});
}

void DataComposer::finish() {
  write({record::end});
  // Stepping back lets a later record overwrite the marker. A value record and a series record
  // fill places 0 to 4, the marker goes to place 5, and position stays 5; the row therefore needs
  // a capacity of 6.
  --position;
}

}  // namespace setup
