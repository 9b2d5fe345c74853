// OutputTextFile: a text file a run writes its records into, which knows its name and checks
// what it took. A writer ends every record with written(): the record is flushed, so that it
// reaches the disk with its time, and a file that did not take all of it (a full disk, a
// file-size limit, a failing device) raises the error that ends the run, naming the file: going
// on would leave a file cut short and end as if it were whole. close() checks the same. A file
// that could not be opened was said so by its opener (its lines are lost) and checks nothing.
// requireWritten is the one check, also for streams of other kinds (a temporary).
//
// No file replaces the earlier one of its name before it is whole: it is written beside it, as
// "<file>.<pid>.tmp", and takes the name
//   - a file of records (Kind::records): at once, or with the start of a run that holds its
//     outputs while it sets up (OutputsOnHold.h);
//   - a file written in one go (Kind::whole: a table, a mesh, one time's field): when it closes;
//   - a file that goes on with the records of an earlier run (ContinuedFile.h): once it holds as
//     many bytes as the earlier file's whole records did, or when it closes;
// so that a run killed at any moment leaves each file as the earlier run left it or as whole as
// this run wrote it, and a run that fails to start leaves the folder as it was. A file whose
// writing failed never takes the name: the earlier one stays. What killed runs left beside a
// file goes when a run opens it again. A file takes its name on the disk (korv::takeName), and a
// name that is a symbolic link (a user's, to another disk) stays one: the file is written beside
// the file the link leads to and takes that one's place; a name of something that is no regular
// file (/dev/null) is written in place. An
// existing file the run may not write (read-only) is not opened, and failure() says why a file
// was not.
//
// CrLfFile writes every '\n' as the two bytes "\r\n", as the engine's text result files are on
// every platform; sizes and cuts count the file's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

namespace Korvella {

class ContinuedFile;

// Flushes the stream; unless it took everything written into it, raises the error naming path.
void requireWritten(std::ostream& stream, const std::string& path);
// The error of a file at path that could not be written whole.
[[noreturn]] void failUnwritten(const std::string& path);

class OutputTextFile : public std::ostream {
public:
  enum class Kind { records, whole };

  OutputTextFile();
  OutputTextFile(OutputTextFile&& other) noexcept;
  OutputTextFile& operator=(OutputTextFile&&) = delete;
  // Closes the file (close()) unless it was.
  ~OutputTextFile() override;

  // Opens the file at path for writing (a file of records), and records it among the run's files;
  // false when it cannot be (failure() says why).
  bool open(const std::string& path, Kind kind = Kind::records);
  // The same for a file that goes on with the kept records of the file of its name (keep of path).
  bool open(const std::string& path, ContinuedFile& continued);
  // Either: going on with continued where it is given, else a new file of kind.
  bool open(const std::string& path, ContinuedFile* continued, Kind kind);
  bool is_open() const;
  bool isOpen() const { return is_open(); }
  // The end of a record: flushed and checked.
  void written();
  // Flushed, checked and closed; nothing when it is not open.
  void close();
  // The same without the error (a writer that warns and goes on): false when the file did not
  // take everything (the earlier file of its name then stays).
  bool closeQuietly();
  const std::string& path() const { return path_; }
  // Why the last open failed ("Permission denied"), empty when it did not.
  const std::string& failure() const { return failure_; }

  // The bytes of the file with what the stream still holds.
  std::uintmax_t size() const;
  // Flushes and cuts the file to its first `size` bytes, writing on at its new end; false (and
  // the stream failed) when that cannot be done.
  bool cutTo(std::uintmax_t size);
  // The same with the last `count` bytes cut.
  bool dropLastBytes(std::size_t count);
  // The last `count` bytes of the file as it stands, flushed (fewer in a shorter file).
  std::string lastBytes(std::size_t count);
  // Flushes and writes the bytes over those of the file from `at` on; false (and the stream
  // failed) when that cannot be done.
  bool overwriteAt(std::uintmax_t at, const std::string& bytes);

  class Buffer;

protected:
  explicit OutputTextFile(bool crLf);

private:
  bool openWith(const std::string& path, Kind kind, ContinuedFile* continued);

  std::unique_ptr<Buffer> buffer_;
  std::string path_;
  std::string failure_;
};

class CrLfFile : public OutputTextFile {
public:
  CrLfFile() : OutputTextFile(true) {}
  CrLfFile(CrLfFile&& other) noexcept = default;
};

}  // namespace Korvella
