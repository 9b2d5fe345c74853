// OutputTextFile: a text file a run writes its records into, which knows its name and checks
// what it took. A writer ends every record with written(): the record is flushed, so that it
// reaches the disk with its time, and a file that did not take all of it (a full disk, a
// file-size limit, a failing device) raises the error that ends the run, naming the file: going
// on would leave a file cut short and end as if it were whole. close() checks the same. A file
// that could not be opened was said so by its opener (its lines are lost) and checks nothing.
// requireWritten is the one check, also for streams of other kinds (a CR LF file, a temporary).
#pragma once

#include <fstream>
#include <ostream>
#include <string>
#include <utility>

namespace Korvella {

// Flushes the stream; unless it took everything written into it, raises the error naming path.
void requireWritten(std::ostream& stream, const std::string& path);
// The error of a file at path that could not be written whole.
[[noreturn]] void failUnwritten(const std::string& path);

class OutputTextFile : public std::ofstream {
public:
  OutputTextFile() = default;
  // (A stream's virtual base takes no part in an implicit move.)
  OutputTextFile(OutputTextFile&& other) noexcept
      : std::ofstream(std::move(other)), path_(std::move(other.path_)) {}
  // Opens the file for writing, replacing it or appending to it (a continued run's file,
  // ContinuedFile.h), and records it among the run's files; false when it cannot be created.
  bool open(const std::string& path, bool append = false);
  // The end of a record: flushed and checked.
  void written();
  // Flushed, checked and closed; nothing when it is not open.
  void close();
  const std::string& path() const { return path_; }

private:
  std::string path_;
};

}  // namespace Korvella
