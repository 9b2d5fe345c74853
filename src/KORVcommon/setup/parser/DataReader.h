// setup::DataReader: walks a composed data row (DataRow.h) record by record, and reads the
// numeric data files of the setup program.
//
// Walking: repeat while not atEnd(): call one step operation, use a non-negative result (the
// position of the record of the asked kind), count one record. Every step passes exactly one
// record, so the count is the record position that the simulation's tables refer to.
//
// Data files (series and other value files named in the command file): text, "#" starts a
// comment up to the end of its line, numbers are separated by runs of ";:, \t\r\n" and a NUL
// byte ends the text. Every token must be one whole number in the C locale ("1.5", "-2e3",
// "inf"); anything else, and a number outside the range of a double, ends the setup with a
// message that names the file, the line and the token. A file that cannot be opened ends it
// with "unable to read file <name>".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace setup {

// A number of a data file with the line (from 1) it stands on.
struct NumberOnLine {
  double value;
  std::uint32_t line;
};

class DataReader {
public:
  // row must be finished by its end marker.
  explicit DataReader(const double* row) : row(row) {}
  virtual ~DataReader() = default;

  bool atEnd() const { return row[cursor] < 0.0; }
  // Each passes one record and returns its position when it is of the named kind, else -1.
  std::int32_t nextValue();
  std::int32_t nextSeries();
  std::int32_t nextModification();

  // All numbers of the file in file order.
  static std::vector<double> readNumbers(const std::string& fileName);
  static std::vector<NumberOnLine> readNumbersWithLines(const std::string& fileName);
  // One number per line, read from the line's start; a line that does not start with a
  // number gives 0.
  static std::vector<double> readLineValues(const std::string& fileName);

private:
  // Passes the record at the cursor and returns its position when its kind is wanted.
  std::int32_t step(double wantedKind);

  const double* row;
  std::int32_t cursor = 0;
};

// Erases, in place, every stretch from an occurrence of marker up to (not including) the next
// line feed, or to the end of the text.
void removeComments(std::string& line, const std::string& marker);

}  // namespace setup
