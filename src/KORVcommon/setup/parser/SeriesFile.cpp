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
  // Rows of a table: the first line sets the number of columns, keys with their values, and
  // every other line holds as many, so that no pair is formed across lines from a row with a
  // missing or an extra number.
  std::size_t columns = 0;
  for (std::size_t begin = 0; begin < numbers.size();) {
    std::size_t end = begin;
    while (end < numbers.size() && numbers[end].line == numbers[begin].line) ++end;
    const std::string line = file + ", line " + std::to_string(numbers[begin].line) + ": ";
    if (begin == 0) {
      columns = end;
      if (columns % 2 != 0) {
        korv::fail(line + "the key " + printed(numbers[end - 1].value) + " has no value (" +
                   std::to_string(columns) + " numbers in the row)");
      }
    } else if (end - begin != columns) {
      korv::fail(line + std::to_string(end - begin) + " numbers, but the rows of the file hold " +
                 std::to_string(columns));
    }
    begin = end;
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
