// setup::DataComposer: writes the data of one source or boundary block as records into one
// composed data row (DataRow.h).
//
// Each operation reads one or two tags of the block through its parser and appends one record
// (or several, for mixture fractions) at the write position. A missing mandatory tag, a file
// that is not a listed series file and an undefined mixture end the setup with a message that
// names the block. seriesFiles is the list of the content "series_files"; a series record
// refers to its file by position in it. The parser and the row are not owned.
#pragma once

#include "KORVcommon/setup/parser/DataParser.h"

#include <cstdint>
#include <string>
#include <vector>

namespace setup {

class DataComposer {
public:
  explicit DataComposer(const DataParser& parser) : parser(parser) {}

  // Attaches a row of capacity reals and starts writing at its beginning.
  void setRow(double* row, std::uint32_t capacity);

  // Value record 1 for the text "true", 0 for any other text; a missing text fails.
  void addFlag(const std::string& key);
  // Value record of a mandatory number.
  void addValue(const std::string& key);
  // Value record of the number key when given, else series record of the file tag fileKey.
  void addValueOrSeries(const std::string& key, const std::string& fileKey,
                        const std::vector<std::string>& seriesFiles, std::int32_t interpolationKey);
  // Series record of the mandatory file tag fileKey.
  void addSeries(const std::string& fileKey, const std::vector<std::string>& seriesFiles,
                 std::int32_t interpolationKey);
  // Whether fileKey names a listed series file.
  bool hasSeries(const std::string& fileKey, const std::vector<std::string>& seriesFiles) const;
  // Value record of key, or of defaultValue (announced on the standard output).
  void addValueWithDefault(const std::string& key, double defaultValue);
  // count value records: row m of mixtureFractions, m the position of the mixture named by key.
  void addMixtureFractions(const std::string& key, const std::vector<std::string>& mixtureNames,
                           const std::vector<std::vector<double>>& mixtureFractions, std::int32_t count);
  // Modification record of code over at most five record positions (the rest 0).
  void addModification(std::int32_t code, const std::vector<std::int32_t>& positions);
  // Writes the end marker; the write position stays.
  void finish();

private:
  void write(std::initializer_list<double> entries);
  void addSeriesRecord(const std::string& file, const std::vector<std::string>& seriesFiles,
                       std::int32_t interpolationKey);
  [[noreturn]] void failMissing(const std::string& tags) const;

  const DataParser& parser;
  double* row = nullptr;
  std::uint32_t capacity = 0;
  std::int32_t position = 0;
};

}  // namespace setup
