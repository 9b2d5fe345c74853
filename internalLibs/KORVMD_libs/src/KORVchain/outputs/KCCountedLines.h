// CountedLines: the text file of a river chain's source that writes its lines on its own clock
// (a lateral sink's discharges, a sediment source's integrated volumes, a bed-load function's
// discharges). Their times are written with 4 or 6 significant digits: too few to tell the lines
// a run wrote before its restart from those after it (at 21 600 s the line of 21 600.4 s reads
// "2.16e+04" too). So the file counts its lines, the chain's restarts keep the count (a kept
// state under the region's key "file <name>", SubDomain::registerKeptState), and a run continued
// from a restart goes on with the file of its name: its header and as many lines as the restart
// counted stay (Korvella::ContinuedFile::keepFirst; a file that holds fewer is refused), and the
// run appends its own. A restart of an earlier version, which kept no count, keeps the lines up
// to its time as far as their times tell. A file that cannot be opened is said so by its writer.
#pragma once

#include "KORVcore/OutputTextFile.h"
#include "KORVcoupling/KeptSeries.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace KorvChain {

class CountedLines : public Korvella::KeptState {
public:
  // How a file goes on: the time its run continues from (none: it is written anew) and what the
  // restart it continues from kept for it (none: no count).
  struct Continuation {
    std::optional<double> from;
    const Korvella::KeptSeries* kept = nullptr;
  };
  // How a region opens such a file: registered with its restarts and continued from what they
  // kept (KORVchain_1d::openCountedFile).
  using Opener = std::function<bool(CountedLines& file, const std::string& path, const std::string& header)>;

  // Opens the file at path; header: its first line, without its end. False when it cannot be
  // opened (failure() says why).
  bool open(const std::string& path, const std::string& header, const Continuation& continuation);
  // The same through the region's opener; without one (a source set up alone) written anew.
  bool openBy(const Opener& opener, const std::string& path, const std::string& header) {
    return opener ? opener(*this, path, header) : open(path, header, {});
  }
  bool isOpen() const { return file_.is_open(); }
  std::ostream& stream() { return file_; }
  // The end of a line: counted, flushed and checked (OutputTextFile::written).
  void written();
  const std::string& failure() const { return file_.failure(); }

  Korvella::KeptSeries keptSeries() const override { return {Korvella::indexedRows(keptValues())}; }
  void takeUpSeries(const Korvella::KeptSeries& series, const std::string& source) override;

protected:
  // What the restarts keep: the count of the file's lines first, then what its writer adds.
  virtual std::vector<double> keptValues() const { return {static_cast<double>(lines_)}; }
  // Takes up the values after the count (the count itself went on with the file when it was
  // opened); false when they do not fit the writer.
  virtual bool takeUpValues(const std::vector<double>& values) { return values.empty(); }

private:
  Korvella::OutputTextFile file_;
  std::string path_;
  std::size_t lines_ = 0;
};

}  // namespace KorvChain
