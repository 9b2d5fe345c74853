/*
 * Opens a counted text file, anew or as the continuation of an earlier one, and checks what a
 * restart kept for it. open comes first, since it sets the path and the starting count that
 * written() then raises line by line.
 */
#include "KORVchain/outputs/KCCountedLines.h"

#include "KORVcore/ContinuedFile.h"
#include "KORVcore/KorvTools.h"
#include "KorvException.h"

#include <cmath>

namespace KorvChain {

namespace {

// The count of lines a restart kept for the file at path.
std::size_t keptCount(const Korvella::KeptSeries& kept, const std::string& path) {
  // The count is the second number of the first row; a series of another shape becomes -1, which
  // the next test refuses.
  const double count = kept.size() == 1 && !kept[0].empty() && kept[0][0].size() == 2 ? kept[0][0][1] : -1.0;
  // Written as a negated condition so that NaN fails too. Below 1e15 a double still holds whole
  // numbers exactly, so the cast loses nothing.
  if (!(count >= 0.0 && count == std::floor(count) && count < 1e15))
    korv::fail("The restart this run continues from holds " + KORVtools::toString(count) + " lines of the file '" +
               path + "', not a whole number from 0 up.");
  return static_cast<std::size_t>(count);
}

}  // namespace

bool CountedLines::open(const std::string& path, const std::string& header, const Continuation& continuation) {
  path_ = path;
  lines_ = 0;
  const Korvella::RecordRules rules{Korvella::leadingTime};
  std::optional<Korvella::ContinuedFile> continued;
  if (continuation.from && continuation.kept)
    continued = Korvella::ContinuedFile::keepFirst(path, keptCount(*continuation.kept, path), *continuation.from,
                                                   header + "\n", rules);
  else if (continuation.from)
    continued = Korvella::ContinuedFile::keep(path, *continuation.from, header + "\n", rules);
  if (!(continued ? file_.open(path, *continued) : file_.open(path))) return false;
  if (continued) {
    lines_ = continued->records();
    return true;
  }
  // The header is flushed through the file's own written(), not this class's, so lines_ stays 0
  // and counts data lines alone.
  file_ << header << '\n';
  file_.written();
  return true;
}

void CountedLines::written() {
  ++lines_;
  file_.written();
}

void CountedLines::takeUpSeries(const Korvella::KeptSeries& series, const std::string& source) {
  // The first value is the count, already set by open, so it is skipped; testing for empty first
  // keeps begin() + 1 valid.
  const std::vector<double> values = series.size() == 1 ? Korvella::indexedValues(series[0]) : std::vector<double>();
  if (values.empty() || !takeUpValues({values.begin() + 1, values.end()}))
    korv::fail("The restart '" + source + "' holds a state of the file '" + path_ +
               "' that does not fit its writer: the run continued from it is another model.");
}

}  // namespace KorvChain
