#include "KORVcore/ContinuedFile.h"

#include "KorvException.h"
#include "OutputClaims.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <unistd.h>

namespace Korvella {

namespace {

// Where the file is cut: after its header and the records that `keep` keeps, with the lines of
// each; header: the header lines read, each with "\n".
struct Cut {
  std::uintmax_t at = 0;
  std::string header;
  std::size_t records = 0;
};

Cut findCut(const std::string& path, const RecordTime& recordTime, bool recordsSpanLines,
            const std::function<bool(double)>& keep) {
  std::ifstream file(path, std::ios::binary);
  Cut cut;
  bool inHeader = true;
  std::string line;
  std::uintmax_t start = 0;
  while (std::getline(file, line)) {
    // A last line without its line end is a record the earlier run did not finish.
    if (file.eof()) break;
    const std::uintmax_t next = start + line.size() + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (const std::optional<double> time = recordTime(line)) {
      inHeader = false;
      if (!keep(*time)) break;
      ++cut.records;
    } else if (inHeader) {
      cut.header += line + "\n";
    } else if (!recordsSpanLines) {
      break;
    }
    start = next;
  }
  cut.at = start;
  return cut;
}

void cutAt(const std::string& path, std::uintmax_t size) {
  if (::truncate(path.c_str(), static_cast<off_t>(size)) != 0)
    korv::fail("The file '" + path + "' that the continued run goes on writing cannot be cut after the records it keeps: " +
               std::strerror(errno));
}

// The number that begins the text (blanks before it allowed) and what follows it.
std::optional<double> numberAt(const char* text, const char*& after) {
  while (*text == ' ' || *text == '\t') ++text;
  char* end = nullptr;
  const double number = std::strtod(text, &end);
  if (end == text || !std::isfinite(number)) return std::nullopt;
  after = end;
  return number;
}

bool endsNumber(char c, const char* enders) { return c == '\0' || std::strchr(enders, c) != nullptr; }

}  // namespace

std::optional<double> leadingTime(const std::string& line) {
  const char* after = nullptr;
  const std::optional<double> time = numberAt(line.c_str(), after);
  if (!time || !endsNumber(*after, " \t")) return std::nullopt;
  return time;
}

RecordTime labelledTime(std::string label) {
  return [label = std::move(label)](const std::string& line) -> std::optional<double> {
    if (line.compare(0, label.size(), label) != 0) return std::nullopt;
    const char* after = nullptr;
    const std::optional<double> time = numberAt(line.c_str() + label.size(), after);
    if (!time || !endsNumber(*after, " \t\"")) return std::nullopt;
    return time;
  };
}

std::optional<double> loneTime(const std::string& line) {
  const char* after = nullptr;
  const std::optional<double> time = numberAt(line.c_str(), after);
  while (after != nullptr && (*after == ' ' || *after == '\t')) ++after;
  if (!time || *after != '\0') return std::nullopt;
  return time;
}

bool ContinuedFile::sameTime(double a, double b) {
  return std::fabs(a - b) < std::max(1e-3, 1e-7 * std::max(std::fabs(a), std::fabs(b)));
}

std::optional<ContinuedFile> ContinuedFile::keep(const std::string& path, double time, const std::string& header,
                                                 const RecordTime& recordTime, bool recordsSpanLines) {
  return keep(path, time, [&header](const std::string& held) { return header.empty() || held == header; }, recordTime,
              recordsSpanLines);
}

std::optional<ContinuedFile> ContinuedFile::keep(const std::string& path, double time, const HeaderFits& fits,
                                                 const RecordTime& recordTime, bool recordsSpanLines) {
  // Claimed before anything of it changes: it may be a live run's (OutputClaims.h).
  korv::claimOutputFile(path);
  std::ifstream exists(path, std::ios::binary);
  if (!exists || exists.peek() == std::ifstream::traits_type::eof()) return std::nullopt;
  exists.close();
  const Cut cut = findCut(path, recordTime, recordsSpanLines, [time](double t) { return keptAt(t, time); });
  if (!fits(cut.header) || cut.at == 0) return std::nullopt;
  cutAt(path, cut.at);
  return ContinuedFile(path, recordTime, recordsSpanLines, cut.records);
}

void ContinuedFile::beforeRecord(double t) {
  if (recorded_) return;
  recorded_ = true;
  const Cut cut = findCut(path_, recordTime_, recordsSpanLines_, [t](double kept) { return before(kept, t); });
  cutAt(path_, cut.at);
  records_ = cut.records;
}

}  // namespace Korvella
