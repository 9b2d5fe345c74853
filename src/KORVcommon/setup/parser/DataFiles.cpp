// The numeric data-file readers of setup::DataReader.
#include "KORVcommon/setup/parser/DataReader.h"

#include "KorvException.h"
#include "text/TextReading.h"

#include <fstream>
#include <sstream>

namespace setup {

namespace {

// Holding the carriage return here keeps it off the last number of a line in files with CRLF line
// ends.
const char* const separators = ";:, \t\r\n";

std::ifstream openDataFile(const std::string& fileName) {
  std::ifstream file(fileName);
  if (!file) korv::fail("unable to read file <" + fileName + ">");
  return file;
}

// The token as one whole number; a token with other characters or out of range fails. "inf" and
// "nan" are numbers here: the readers of each kind of data file judge them.
double toNumber(const std::string& token, const std::string& fileName, std::uint32_t line) {
  const std::string where = "data file <" + fileName + ">, line " + std::to_string(line) + ": ";
  double value = 0.0;
  const korv::text::NumberFault fault = korv::text::readReal(token, value, korv::text::NonFinite::allowed);
  // Tested before the general case because an out-of-range number is also a fault other than none,
  // and would otherwise be reported as not a number.
  if (fault == korv::text::NumberFault::outOfRange)
    korv::fail(where + "<" + token + "> is out of the range of a double");
  if (fault != korv::text::NumberFault::none) {
    const std::string why = korv::text::whyNoNumber(token, 1, line == 1);
    korv::fail(where + "<" + token + "> is not a number" + (why.empty() ? "" : ". " + why));
  }
  return value;
}

}  // namespace

void removeComments(std::string& line, const std::string& marker) {
  // Each pass searches from the start again, which ends because the marker just found is erased.
  // The marker must therefore not be empty or begin with a line feed: nothing would be erased and
  // the loop would not end.
  for (std::size_t p = line.find(marker); p != std::string::npos; p = line.find(marker)) {
    const std::size_t lineEnd = line.find('\n', p);
    line.erase(p, lineEnd == std::string::npos ? std::string::npos : lineEnd - p);
  }
}

std::vector<NumberOnLine> DataReader::readNumbersWithLines(const std::string& fileName) {
  std::ifstream file = openDataFile(fileName);
  std::vector<std::pair<std::string, std::uint32_t>> tokens;
  std::string text;
  bool nulReached = false;
  for (std::uint32_t line = 1; !nulReached && std::getline(file, text); ++line) {
    if (line == 1) korv::text::takeFirstLine(text, {"data file", fileName, line});
    // The cut comes before comments are removed, so a NUL inside a comment ends the data too.
    // Numbers in front of it on the same line still count.
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos) {
      text.erase(nul);
      nulReached = true;
    }
    text += '\n';
    removeComments(text, "#");
    for (std::string& word : korv::text::splitWords(text, separators))
      tokens.emplace_back(std::move(word), line);
  }
  file.close();

  std::vector<NumberOnLine> numbers;
  numbers.reserve(tokens.size());
  // Conversion starts after the whole file is split into words and closed; going in file order, it
  // reports the first bad token.
  for (const auto& [token, line] : tokens) numbers.push_back({toNumber(token, fileName, line), line});
  return numbers;
}

std::vector<double> DataReader::readNumbers(const std::string& fileName) {
  std::vector<double> values;
  for (const NumberOnLine& number : readNumbersWithLines(fileName)) values.push_back(number.value);
  return values;
}

std::vector<double> DataReader::readLineValues(const std::string& fileName) {
  std::ifstream file = openDataFile(fileName);
  std::vector<double> values;
  std::string line;
  while (std::getline(file, line)) {
    // Each line yields exactly one entry, so entry i belongs to line i + 1 and a blank line keeps
    // its place as 0. Comments get no special treatment: "3.5 # x" gives 3.5 and "# 5" gives 0.
    std::istringstream stream(line);
    // The classic locale fixes the decimal point, whatever global locale the program has set.
    stream.imbue(std::locale::classic());
    double value = 0.0;
    // A number too large for a double fails but leaves the largest double in value, so the reset
    // is needed to get 0.
    if (!(stream >> value)) value = 0.0;
    values.push_back(value);
  }
  return values;
}

}  // namespace setup
