// Tables of one x column and one or more y columns, read from a series text file or built from
// rows, interpolated linearly per column. Every series-file tag of the command file reads its
// file through StandardSerie and copies the rows into its table (copyToTable); boundaries and
// sources build their BoundarySerie from that table; the controller builds one from rows.
//
// The series file: one row per line, numbers separated by blanks, tabs or "/" ("0/1.5" is two
// numbers); lines that are blank or start with "//" or "#" are skipped, a "#" or "//" later in
// a line starts a trailing comment, CRLF line ends are read. The first data line fixes the
// number of columns (at least two: x and one y). A UTF-8 byte-order mark before the first line
// is skipped. A file that cannot be opened, one in UTF-16 and a malformed line are refused with
// a text naming the file and the physical line, and what was probably meant (a decimal comma, a
// CSV file, a header line).
#pragma once

#include <string>
#include <vector>

namespace Korvella {

// Rows of a series: entry 0 is x, entry k the k-th y.
using SerieTable = std::vector<std::vector<double>>;

class Serie {
public:
  virtual ~Serie() = default;
  virtual std::size_t getNumRows() const = 0;
  virtual double getValue(const double& x, unsigned column) const = 0;
  // Replaces the table's content by the rows (x, y of column 0, y of column 1, ...).
  virtual void copyToTable(SerieTable& table) const = 0;
};

class StandardSerie : public Serie {
public:
  // From rows (x, y1, ..., yn): at least two rows, all as long as the first, which holds at
  // least two entries. An inconsistent table is an error at level 1.
  explicit StandardSerie(const SerieTable& data);
  StandardSerie() = default;

  std::size_t getNumRows() const override { return xData.size(); }
  // The column's y at x: linear between rows, constant beyond the first and the last x.
  double getValue(const double& x, unsigned column) const override;
  void copyToTable(SerieTable& table) const override;

  // Replaces the rows by those of the series file at path (already resolved). Returns the
  // fault that refuses the file, the series then empty, or an empty text.
  std::string readFile(const std::string& path);

  std::vector<double> xData;
  std::vector<std::vector<double>> yData;  // yData[k][row]

private:
  void clear();
};

}  // namespace Korvella
