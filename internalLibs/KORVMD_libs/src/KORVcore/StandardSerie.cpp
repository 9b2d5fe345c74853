/*
 * Keeps a series by columns, xData and one vector per y column, which grow together row by row and
 * so stay equally long. Rows come from a table or from a text file; getValue interpolates in them
 * and copyToTable turns them back into rows. Each data line of a file passes through dataPart,
 * readNumbers, columnsFault and beyondLargestMagnitude; an empty text from a check means no fault,
 * and the first other text empties the series and is returned. Rows keep the order they are given
 * in, and getValue counts on x ascending.
 */
#include "KORVcore/StandardSerie.h"

#include "KORVcore/Assertions.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KorvException.h"
#include "text/TextReading.h"

#include <cmath>
#include <fstream>

namespace Korvella {

StandardSerie::StandardSerie(const SerieTable& data) {
  if (!KORVMD_INPUT_CHECK(data.size() >= 2, "XY data must have at least one row")) return;
  if (!KORVMD_INPUT_CHECK(data[0].size() >= 2, "XY data must have at two columns")) return;
  yData.resize(data[0].size() - 1);
  for (std::size_t ii = 0; ii < data.size(); ++ii) {
    if (!KORVMD_INPUT_CHECK(
            data[0].size() == data[ii].size(),
            "data[0].size() == data[ii].size() failed for ii = " + std::to_string(ii))) {
      // The rows before ii are stored already; without clearing, a refused table would leave its
      // first part behind.
      clear();
      return;
    }
    xData.push_back(data[ii][0]);
    for (std::size_t k = 0; k < yData.size(); ++k) yData[k].push_back(data[ii][k + 1]);
  }
}

void StandardSerie::clear() {
  xData.clear();
  yData.clear();
}

double StandardSerie::getValue(const double& x, unsigned column) const {
  if (!KORVMD_INPUT_CHECK(!xData.empty(), "the series holds no rows")) return 0.0;
  KORV_ASSERT(column < yData.size(), "KORVcore/StandardSerie", "columnIndex < yData.size()");
  const std::vector<double>& y = yData[column];
  // Answering the ends first leaves only an x between the first and last row for the search, which
  // therefore stops at the last row at the latest.
  if (x <= xData.front()) return y.front();
  if (x >= xData.back()) return y.back();
  // The search stops at the first row whose x is not below the wanted one, so row i - 1 lies
  // strictly below it and the divisor is not zero even where an x occurs twice. With x rows 0, 10,
  // 10, 20 the value at 10 is that of the second row, while just above 10 it starts from the
  // third: a step.
  std::size_t i = 1;
  while (xData[i] < x) ++i;
  // Between the rows (0, 2) and (10, 6), x = 2.5 gives the factor 0.25 and the value 0.75 * 2 +
  // 0.25 * 6 = 3.
  const double factor = (x - xData[i - 1]) / (xData[i] - xData[i - 1]);
  if (!KORVMD_INPUT_CHECK(factor >= 0.0 && factor <= 1.0, "")) return y[i];
  return (1.0 - factor) * y[i - 1] + factor * y[i];
}

void StandardSerie::copyToTable(SerieTable& table) const {
  table.clear();
  for (std::size_t row = 0; row < xData.size(); ++row) {
    std::vector<double> values{xData[row]};
    for (const std::vector<double>& column : yData) values.push_back(column[row]);
    table.push_back(std::move(values));
  }
}

namespace {

// A comment sign counts here only as the very first character. A comment after leading blanks
// passes, and dataPart then cuts the line down to nothing.
bool isSkippedLine(const std::string& line) {
  return line.find_first_not_of(" \t\r") == std::string::npos || line.rfind("//", 0) == 0 ||
         line.rfind('#', 0) == 0;
}

// Carriage returns and slashes become blanks, a trailing comment is cut off.
std::string dataPart(const std::string& line) {
  std::string data;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // The pair of slashes must be tested before the single one, which is a separator: "0/1.5 //
    // start" becomes "0 1.5".
    if (c == '#' || (c == '/' && i + 1 < line.size() && line[i + 1] == '/')) break;
    data += (c == '\r' || c == '/') ? ' ' : c;
  }
  return KORVtools::trim(data);
}

// The numbers of a data line, or the fault of its first word that is no number.
std::string readNumbers(const std::vector<std::string>& tokens, bool firstDataLine,
                        std::vector<double>& numbers) {
  // One number per word, in the same order, so that beyondLargestMagnitude can quote the word of a
  // number by its index.
  numbers.resize(tokens.size());
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    if (KORVtools::readWhole(tokens[k], numbers[k]) == std::errc()) continue;
    const std::string why = korv::text::whyNoNumber(tokens[k], tokens.size(), firstDataLine);
    return "'" + tokens[k] + "' is not a number." + (why.empty() ? "" : " " + why);
  }
  return "";
}

// A value beyond the largest magnitude (1e300) is a damaged file or a placeholder, no quantity
// of a river model. The x column (a time that holds a value for ever, 1e30) is left alone.
std::string beyondLargestMagnitude(const std::vector<double>& numbers, const std::vector<std::string>& tokens) {
  for (std::size_t k = 1; k < numbers.size(); ++k)
    if (std::fabs(numbers[k]) > korv::text::largestMagnitude)
      return "the value '" + tokens[k] + "' lies beyond 1e300 in magnitude, which no series of a river "
             "model holds.";
  return "";
}

// A line holds as many numbers as the first data line; that one an x and at least one y.
std::string columnsFault(std::size_t count, std::size_t columns) {
  // Zero columns means that no data line has been accepted yet. readFile passes over lines without
  // words, so the count in this message is 1.
  if (columns == 0)
    return count >= 2 ? "" : "I expected a line with an x and at least one y value, but found " +
                                 std::to_string(count) + " number.";
  const std::string expected = "expected a line with " + std::to_string(columns) + " numbers, ";
  if (count > columns) return "i " + expected + "but found more than that!";
  if (count < columns) return "I " + expected + "but found " + std::to_string(count) + " numbers.";
  return "";
}

}  // namespace

std::string StandardSerie::readFile(const std::string& path) {
  clear();
  std::ifstream file(path);
  if (!file)
    return "Error trying to access '" + path + "' which could not be opened. Make sure, the file exists and "
           "restart the simulation.";
  std::size_t columns = 0;  // fixed by the first data line
  // A KorvException thrown while reading becomes the returned text, so the caller meets it in the
  // same way as a malformed line.
  try {
    korv::text::requireRegularFile({"series file", path});
    korv::text::LineReader reader(file, {"series file", path});
    while (reader.next()) {
      const std::string& line = reader.line();
      if (isSkippedLine(line)) continue;
      const std::vector<std::string> tokens = KORVtools::splitString(" \t", dataPart(line));
      if (tokens.empty()) continue;
      std::vector<double> numbers;
      std::string fault = readNumbers(tokens, columns == 0, numbers);
      // The order matters for the message: a word that is no number is reported before a wrong
      // count, and a wrong count before a value that is too large.
      if (fault.empty()) fault = columnsFault(numbers.size(), columns);
      if (fault.empty()) fault = beyondLargestMagnitude(numbers, tokens);
      if (!fault.empty()) {
        // The rows of the earlier lines go as well, so a caller never gets part of a file.
        clear();
        return "in file " + path + " on line " + std::to_string(reader.place().line) + ": " + fault;
      }
      if (columns == 0) {
        columns = numbers.size();
        // The columns are created once, still empty; from here on columnsFault holds every line to
        // this width, which keeps the index k - 1 below in range.
        yData.resize(columns - 1);
      }
      xData.push_back(numbers[0]);
      for (std::size_t k = 1; k < columns; ++k) yData[k - 1].push_back(numbers[k]);
    }
  } catch (const KorvException& fault) {
    clear();
    return fault.report();
  }
  // A file with nothing but blank lines and comments also gets here, with 0 rows and 0 columns,
  // and is no fault; getValue checks for the empty series.
  getMessageReporter().report(4, "StandardSerie: read " + std::to_string(xData.size()) + " rows and " +
                                     std::to_string(columns) + " columns of data from file " + path);
  return "";
}

}  // namespace Korvella
