#include "KORVcore/ContinuedFile.h"

#include "KORVcore/MessageReporter.h"
#include "KORVcore/OutputTextFile.h"
#include "KORVcore/OutputsOnHold.h"
#include "KORVcore/ResultTimes.h"
#include "KorvException.h"
#include "OutputClaims.h"
#include "Temporaries.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace Korvella {

namespace {

// A record of the file: where it begins and ends (after its last line), its time and lines.
struct Record {
  std::uintmax_t begin = 0, end = 0;
  double time = 0.0;
  std::size_t lines = 1;
};

// The file as its writer's records lie in it: the header lines (each with "\n") and where they
// end, the records whose lines were written whole, and the time of a last record written half.
struct Scan {
  std::string header;
  std::uintmax_t headerEnd = 0;
  std::vector<Record> records;
  std::optional<double> torn;
};

Scan scanFile(const std::string& path, const RecordRules& rules) {
  std::ifstream file(path, std::ios::binary);
  Scan scan;
  bool closed = false;  // what follows the records (a closing part) began
  std::string line;
  std::uintmax_t start = 0;
  while (std::getline(file, line)) {
    const bool ends = !file.eof();  // a last line without its line end was not written whole
    const std::uintmax_t next = start + line.size() + (ends ? 1 : 0);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::optional<double> time = closed ? std::nullopt : rules.time(line);
    if (time) {
      if (!ends) {
        scan.torn = *time;
        break;
      }
      scan.records.push_back({start, next, *time, 1});
    } else if (scan.records.empty()) {
      if (!ends) break;
      scan.header += line + "\n";
      scan.headerEnd = next;
    } else if (rules.spanLines && !closed) {
      if (!ends) {
        scan.torn = scan.records.back().time;
        scan.records.pop_back();
        break;
      }
      scan.records.back().end = next;
      ++scan.records.back().lines;
    } else {
      closed = true;
    }
    start = next;
  }
  if (!scan.records.empty() && rules.whole && !rules.whole(scan.records.size() - 1, scan.records.back().lines)) {
    scan.torn = scan.records.back().time;
    scan.records.pop_back();
  }
  return scan;
}

std::string numberText(double t) {
  std::ostringstream text;
  text << t;
  return text.str();
}

// The name an earlier file of another layout is kept under: "<file>.old", else the first of
// "<file>.old.1", "<file>.old.2", ... that is free or holds that file already.
std::string nameAside(const std::string& path) {
  struct stat own {};
  ::stat(path.c_str(), &own);
  for (int n = 0;; ++n) {
    const std::string name = path + ".old" + (n == 0 ? "" : "." + std::to_string(n));
    struct stat held {};
    if (::stat(name.c_str(), &held) != 0 || (held.st_dev == own.st_dev && held.st_ino == own.st_ino)) return name;
  }
}

// Keeps the file under its name aside (korv::giveSecondName: a second name of it, a copy where
// the folders take no links between them; a device holds nothing to keep): it stays whole under
// its own name until the new file takes that.
void keepAside(const std::string& path, double time) {
  const std::string aside = nameAside(path);
  struct stat own {}, held {};
  const bool there = ::stat(aside.c_str(), &held) == 0 && ::stat(path.c_str(), &own) == 0 &&
                     held.st_dev == own.st_dev && held.st_ino == own.st_ino;
  if (!there && !korv::writtenThrough(path) && !korv::giveSecondName(path, aside))
    korv::fail("The file '" + path + "' holds other columns or another layout than the run writes; it cannot be "
               "kept as '" + aside + "' (" + std::strerror(errno) + "). Move it away to continue the run.");
  getMessageReporter().report(2, "The file '" + path + "' holds other columns or another layout than the run "
                                 "writes; it is kept as '" + aside + "', and '" + path + "' is written anew from " +
                                 numberText(time) + " s on.");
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

namespace {

HeaderFits fitsHeader(const std::string& header) {
  return [&header](const std::string& held) { return header.empty() || held == header; };
}

}  // namespace

std::optional<ContinuedFile> ContinuedFile::keep(const std::string& path, double time, const std::string& header,
                                                 const RecordRules& rules) {
  return keepUpTo(path, time, fitsHeader(header), rules, std::nullopt);
}

std::optional<ContinuedFile> ContinuedFile::keep(const std::string& path, double time, const HeaderFits& fits,
                                                 const RecordRules& rules) {
  return keepUpTo(path, time, fits, rules, std::nullopt);
}

std::optional<ContinuedFile> ContinuedFile::keepFirst(const std::string& path, std::size_t count, double time,
                                                      const std::string& header, const RecordRules& rules) {
  return keepUpTo(path, time, fitsHeader(header), rules, count);
}

std::optional<ContinuedFile> ContinuedFile::keepUpTo(const std::string& path, double time, const HeaderFits& fits,
                                                     const RecordRules& rules, std::optional<std::size_t> count) {
  // Claimed before anything of it is read: it may be a live run's (OutputClaims.h).
  korv::claimOutputFile(path);
  std::ifstream exists(path, std::ios::binary);
  if (!exists || exists.peek() == std::ifstream::traits_type::eof()) return std::nullopt;
  exists.close();
  const Scan scan = scanFile(path, rules);
  // (Nothing of it whole: a run killed before its header was written.)
  if (scan.headerEnd == 0 && scan.records.empty()) return std::nullopt;
  if (!fits(scan.header)) {
    keepAside(path, time);
    return std::nullopt;
  }
  std::vector<Start> kept;
  std::uintmax_t keptBytes = scan.headerEnd;
  for (const Record& record : scan.records) {
    if (count ? kept.size() == *count : !keptAt(record.time, time)) break;
    kept.push_back({record.begin, record.time});
    keptBytes = record.end;
  }
  if (keptBytes == 0) return std::nullopt;
  // A file that would lack records of the run before the restart's time.
  const std::string file = "'" + path + "'";
  if (count) {
    if (kept.size() < *count)
      refuseGap(file + (scan.torn && kept.size() + 1 == *count
                            ? " (its record of " + numberText(*scan.torn) + " s was written only in part)"
                            : " (it holds " + std::to_string(kept.size()) + " of the " + std::to_string(*count) +
                                  " records its run had written by " + numberText(time) + " s)"));
  } else if (scan.torn && keptAt(*scan.torn, time))
    refuseGap(file + " (its record of " + numberText(*scan.torn) + " s was written only in part)");
  else if (!kept.empty() && rules.interval > 0.0) {
    const double next = nextOutputTime(kept.back().time, rules.interval);
    if (before(next, time))
      refuseGap(file + " (its records end at " + numberText(kept.back().time) + " s, before " + numberText(time) +
                " s)");
  }
  const std::uintmax_t wholeBytes = scan.records.empty() ? scan.headerEnd : scan.records.back().end;
  return ContinuedFile(path, std::move(kept), keptBytes, wholeBytes);
}

void ContinuedFile::beforeRecord(double t) {
  if (std::exchange(recorded_, true)) return;
  std::size_t left = 0;
  while (left < kept_.size() && before(kept_[left].time, t)) ++left;
  if (left < kept_.size() && cut_ && !cut_(kept_[left].at)) failUnwritten(path_);
  records_ = left;
}

}  // namespace Korvella
