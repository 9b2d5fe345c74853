/*
 * Reads one array entry's input as either a file series or a single constant, with the file taking
 * precedence, and formats numbers for messages.
 */
#include "KeyedInputs.h"

#include "KORVcommon/setup/parser/SeriesFile.h"

#include <cmath>
#include <limits>
#include <sstream>

namespace setup {

std::optional<KeyedInput> readKeyedInput(api::ICommandFileReader* reader, const std::string& path, std::int32_t i,
                                         const std::string& key) {
  const std::string file = reader->getString(path, i, key + "_file", std::string());
  if (!file.empty()) {
    KeyedInput input{reader->indexedPath(path, i, key + "_file") + " <" + file + ">", {}, {}};
    const std::vector<double> pairs = readSeriesFile(file);
    // An unpaired last number is dropped: five numbers give two pairs.
    for (std::size_t p = 0; p + 1 < pairs.size(); p += 2) {
      input.times.push_back(pairs[p]);
      input.values.push_back(pairs[p + 1]);
    }
    return input;
  }
  // NaN as the default tells an absent key from a given 0, which is a valid constant.
  const double value = reader->getDouble(path, i, key, std::numeric_limits<double>::quiet_NaN());
  if (std::isnan(value)) return std::nullopt;
  return KeyedInput{reader->indexedPath(path, i, key), {}, {value}};
}

std::string numberText(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

}  // namespace setup
