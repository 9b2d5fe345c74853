// ContinuedFile: an output text file that a continued run goes on writing where the run it
// continues wrote it, so that its folder ends with the file of the uninterrupted run instead of
// one that begins at the restart.
//
// The file keeps its header and its records up to the time the run continues from; the records
// after that time and whatever closes the file (the balance file's run time) go, and the writer
// appends its records without writing its header again. A continued output writes its first
// record after that time, where the run it continues stood in its schedule; one that starts its
// schedule anew writes the record of that time again, in place of the one kept (beforeRecord).
// A file whose header is not the writer's (an output of other columns), and one that is empty,
// is written anew as by a new run.
//
// A writer whose next record depends on what the file holds (its first record written otherwise,
// its blocks counted) asks records(): the records the file keeps.
//
// Two records are of one time when their times differ by less than 0.001 s (the restart files'
// rule) or by the 8 digits the records are written with. The cut happens when the writer opens
// the file, before the run's first step: a continued run that fails later has lost those records
// of the earlier run after its restart's time, which it was to write anew.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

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

class ContinuedFile {
public:
  // Keeps the header and the records up to `time` of the file at path and returns what it kept;
  // none when the file is to be written anew (there is none, it is empty, or its header is not
  // `header`). header: the lines the writer writes before its first record, with "\n" line ends
  // (the file's "\r\n" count as one); empty: the file's own header is kept as it is.
  // recordsSpanLines: the lines after a record's first that begin no record belong to it (else
  // they end the records kept).
  static std::optional<ContinuedFile> keep(const std::string& path, double time, const std::string& header,
                                           const RecordTime& recordTime, bool recordsSpanLines = false);
  // The same for a header that differs from run to run in what it counts, which `fits` judges.
  static std::optional<ContinuedFile> keep(const std::string& path, double time, const HeaderFits& fits,
                                           const RecordTime& recordTime, bool recordsSpanLines = false);

  // Before the writer's first record, of time t: the kept records of time t and later go (a
  // writer that starts its schedule anew writes the restart's record itself). Once only.
  void beforeRecord(double t);
  // The records the file holds: those kept, and after beforeRecord those before its time.
  std::size_t records() const { return records_; }

  // Whether a and b are the times of one record.
  static bool sameTime(double a, double b);
  // Whether a record of time t stays in a file continued from `time` (also one of that time).
  static bool keptAt(double t, double time) { return t <= time || sameTime(t, time); }
  // Whether a record of time t comes before one of time `time` (and stays when a writer writes
  // that one; the restart files keep so the solutions before their time).
  static bool before(double t, double time) { return t < time && !sameTime(t, time); }

private:
  ContinuedFile(std::string path, RecordTime recordTime, bool recordsSpanLines, std::size_t records)
      : path_(std::move(path)), recordTime_(std::move(recordTime)), recordsSpanLines_(recordsSpanLines),
        records_(records) {}

  std::string path_;
  RecordTime recordTime_;
  bool recordsSpanLines_;
  std::size_t records_;
  bool recorded_ = false;
};

}  // namespace Korvella
