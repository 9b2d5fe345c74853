// ContinuedFile: what a continued run keeps of an output text file that it goes on writing where
// the run it continues wrote it, so that its folder ends with the file of the uninterrupted run
// instead of one that begins at the restart.
//
// keep reads the file and changes nothing of it: the file that goes on with it (OutputTextFile
// opened with it) starts from its header and its records up to the time the run continues from,
// written beside the earlier file, and takes that file's name only once it holds as many bytes
// as the earlier file's whole records did (or when it closes), so that a continued run killed at
// any moment leaves the earlier file whole or its own as whole as it wrote it. The records after
// that time, what closes the file (the balance file's run time) and a last record written half
// (a line without its end, or a record of fewer lines than the writer's records hold) are not
// kept, and the writer appends its records without writing its header again. A continued output
// writes its first record after that time, where the run it continues stood in its schedule; one
// that starts its schedule anew writes the record of that time again, in place of the one kept
// (beforeRecord). A file that is empty is written anew as by a new run; one whose header is not
// the writer's (an output of other columns, a file of an earlier layout) is kept under a new name
// ("<file>.old", then "<file>.old.1", ...) with a warning naming both, and written anew.
//
// A file whose kept records leave a gap, so that the file would lack records of the run (its last
// record of its schedule's times before the restart missing, or the record of the restart's time
// or one before it written half), is refused (OutputsOnHold.h): the run continued from that
// restart would end without them.
//
// A writer whose next record depends on what the file holds (its first record written otherwise,
// its blocks counted) asks records(): the records the file keeps.
//
// Two records are of one time when their times differ by less than 0.001 s (the restart files'
// rule) or by the 8 digits the records are written with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Korvella {

// The time of the record a line of the file begins; none for a line that begins none (a header
// line, a further line of a record, what closes the file). The line comes without its line end.
using RecordTime = std::function<std::optional<double>(const std::string& line)>;

// The time of a line that begins with a number (blanks before it allowed): the rows of the
// histories, balance and volume files, whose header lines begin otherwise.
std::optional<double> leadingTime(const std::string& line);
// The time of a line that begins with the label followed by the time (blanks between), which
// ends the line or is followed by a blank, a tab or a double quote: the blocks of the result
// files ("time_[s]:", "Time [s]:"), the zones of Tecplot files ("ZONE T=\"").
RecordTime labelledTime(std::string label);
// The time of a line that holds a number alone (blanks around it allowed): the blocks whose
// first line is their time and whose further lines may begin with numbers.
std::optional<double> loneTime(const std::string& line);
// Whether the header lines of a file (with "\n" line ends) are those its writer writes.
using HeaderFits = std::function<bool(const std::string& header)>;

// How a writer's records lie in its file.
struct RecordRules {
  RecordTime time;
  // The lines after a record's first that begin no record belong to it (else they end the
  // records: what closes the file).
  bool spanLines = false;
  // The writer's output interval, on whose multiples its records lie (0: none to check): a record
  // of its schedule missing after the last one kept and before the restart's time is a gap.
  double interval = 0.0;
  // Whether the file's last record, the index-th (from 0) with that many lines, was written
  // whole; none: every record whose last line ends is.
  std::function<bool(std::size_t index, std::size_t lines)> whole = nullptr;
};

class ContinuedFile {
public:
  // What the file at path keeps of its header and its records up to `time`; none when it is to
  // be written anew (there is none, it is empty, or its header is not `header`: then kept under a
  // new name). header: the lines the writer writes before its first record, with "\n" line ends
  // (the file's "\r\n" count as one); empty: the file's own header is kept as it is.
  static std::optional<ContinuedFile> keep(const std::string& path, double time, const std::string& header,
                                           const RecordRules& rules);
  // The same for a header that differs from run to run in what it counts, which `fits` judges.
  static std::optional<ContinuedFile> keep(const std::string& path, double time, const HeaderFits& fits,
                                           const RecordRules& rules);
  // The same keeping the header and the first `count` records, for a writer whose records tell
  // their times too coarsely to be told apart and which counts them instead (the count its run
  // had written by `time`, as its restart kept it); a file that holds fewer whole records is
  // refused as one with a gap.
  static std::optional<ContinuedFile> keepFirst(const std::string& path, std::size_t count, double time,
                                                const std::string& header, const RecordRules& rules);

  // Before the writer's first record, of time t: the kept records of time t and later go (a
  // writer that starts its schedule anew writes the restart's record itself). Once only.
  void beforeRecord(double t);
  // The records the file holds: those kept, and after beforeRecord those before its time.
  std::size_t records() const { return records_; }

  // For the file that goes on with it: the earlier file, the bytes of it that stay (its header
  // and the kept records), and those that its whole records filled, which the new file holds
  // before it takes the earlier one's name.
  const std::string& path() const { return path_; }
  std::uintmax_t keptBytes() const { return keptBytes_; }
  std::uintmax_t wholeBytes() const { return wholeBytes_; }
  // How beforeRecord cuts the file that goes on with it to its first bytes (OutputTextFile::open);
  // false when it cannot.
  void attach(std::function<bool(std::uintmax_t size)> cut) { cut_ = std::move(cut); }

  // Whether a and b are the times of one record.
  static bool sameTime(double a, double b);
  // Whether a record of time t stays in a file continued from `time` (also one of that time).
  static bool keptAt(double t, double time) { return t <= time || sameTime(t, time); }
  // Whether a record of time t comes before one of time `time` (and stays when a writer writes
  // that one; the restart files keep so the solutions before their time).
  static bool before(double t, double time) { return t < time && !sameTime(t, time); }

private:
  // Where a kept record begins, and its time.
  struct Start {
    std::uintmax_t at;
    double time;
  };

  // keep and keepFirst (with a count).
  static std::optional<ContinuedFile> keepUpTo(const std::string& path, double time, const HeaderFits& fits,
                                               const RecordRules& rules, std::optional<std::size_t> count);

  ContinuedFile(std::string path, std::vector<Start> kept, std::uintmax_t keptBytes, std::uintmax_t wholeBytes)
      : path_(std::move(path)), kept_(std::move(kept)), keptBytes_(keptBytes), wholeBytes_(wholeBytes),
        records_(kept_.size()) {}

  std::string path_;
  std::vector<Start> kept_;
  std::uintmax_t keptBytes_;
  std::uintmax_t wholeBytes_;
  std::size_t records_;
  std::function<bool(std::uintmax_t)> cut_;
  bool recorded_ = false;
};

}  // namespace Korvella
