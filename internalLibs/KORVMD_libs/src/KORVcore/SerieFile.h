// SerieFile: the text file a BoundarySerie prints itself into as its rows come
// (BoundarySerie::printSerie): one line per row, x, a tab and y in the stream's default format
// (six significant digits), each line flushed and checked as it is written (OutputTextFile), so
// that a run killed at any moment leaves the rows up to then; an empty line ends the file.
//
// Its times are too coarse to tell the rows before a restart from those after it (at 9900 s a
// row of 9899.996 s reads "9900" too), so the file goes by counts: the rows a series keeps for
// a continued run begin with one that counts the rows the file holds before them
// (BoundarySerie::keptRows), and a continued series that took them up (replaceRows) goes on
// with the file of its name: as many rows stay (ContinuedFile::keepFirst; a file that holds
// fewer is refused), then the series writes the rows it took up and its own. Without such a
// row (a series that did not print in the run continued, a restart of an earlier version), or
// in a new folder, the file is written anew.
//
// A copy of a series (one its owner appends a row to, to keep what it would hold) counts as the
// series does but writes nothing.
#pragma once

#include "KORVcore/OutputTextFile.h"
#include "KORVcore/StandardSerie.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Korvella {

class SerieFile {
public:
  // x of the row that counts the printed rows before the kept ones: far below any time.
  static constexpr double countedRowsMark = -1e300;

  SerieFile() = default;
  SerieFile(const SerieFile& other) : path_(other.path_), before_(other.before_), continued_(other.continued_) {}
  SerieFile& operator=(const SerieFile& other) {
    path_ = other.path_;
    before_ = other.before_;
    continued_ = other.continued_;
    file_.reset();
    return *this;
  }
  SerieFile(SerieFile&&) = default;
  SerieFile& operator=(SerieFile&&) = default;

  // Whether the series prints (and its copies count).
  bool prints() const { return !path_.empty(); }
  // Opens the file at path (an error where it cannot be) and writes the rows the series holds:
  // after the first rows of the file of its name that the restart taken up counted, or anew.
  // From then on the series prints, also where the file could not be opened.
  void open(std::string path, const SerieTable& rows);
  // A row appended to the series (nothing for a copy).
  void write(const std::vector<double>& row);
  // Rows the series dropped from its front (rolling), which the file holds.
  void dropped(std::size_t count) {
    if (prints()) before_ += count;
  }
  // The rows the file holds before the series' row at index first: the count kept with them.
  std::vector<double> countedRow(std::size_t first) const {
    return {countedRowsMark, static_cast<double>(before_ + first)};
  }
  // A continued series took up kept rows: takes their count off the front, if they begin with it.
  void takeCount(SerieTable& rows);
  // The empty line, and the file closed.
  void end();

private:
  std::string path_;
  std::size_t before_ = 0;  // the rows the file holds before the series' first row
  bool continued_ = false;  // the series took up kept rows with their count (before_)
  std::unique_ptr<OutputTextFile> file_;
};

}  // namespace Korvella
