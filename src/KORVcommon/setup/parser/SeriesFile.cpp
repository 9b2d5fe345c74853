#include "KORVcommon/setup/parser/SeriesFile.h"

#include "KORVcommon/setup/parser/DataReader.h"
#include "KorvException.h"

#include <cmath>
#include <sstream>

namespace setup {

namespace {

std::string printed(double value) {
  std::ostringstream text;
  text.precision(17);
  text << value;
  return text.str();
}

}  // namespace

std::vector<double> readSeriesFile(const std::string& fileName) {
  const std::vector<NumberOnLine> numbers = DataReader::readNumbersWithLines(fileName);
  const std::string file = "series file <" + fileName + ">";
  if (numbers.empty()) korv::fail(file + " holds no data: at least one key and value are needed");

  for (const NumberOnLine& number : numbers) {
    if (!std::isfinite(number.value)) {
      korv::fail(file + ", line " + std::to_string(number.line) + ": <" + printed(number.value) +
                 "> is not a finite number");
    }
  }
  if (numbers.size() % 2 != 0) {
    korv::fail(file + ", line " + std::to_string(numbers.back().line) + ": the key " + printed(numbers.back().value) +
               " has no value");
  }
  for (std::size_t k = 2; k < numbers.size(); k += 2) {
    if (!(numbers[k].value > numbers[k - 2].value)) {
      korv::fail(file + ", line " + std::to_string(numbers[k].line) + ": the key " + printed(numbers[k].value) +
                 " does not increase (previous key " + printed(numbers[k - 2].value) + ")");
    }
  }

  std::vector<double> values;
  values.reserve(numbers.size());
  for (const NumberOnLine& number : numbers) values.push_back(number.value);
  return values;
}

}  // namespace setup
