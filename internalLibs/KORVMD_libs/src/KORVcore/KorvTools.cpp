#include "KORVcore/KorvTools.h"

#include "KORVcore/OutputsOnHold.h"

#include "KORVcore/MessageReporter.h"
#include "KORVcore/WrittenFiles.h"
#include "KorvException.h"
#include "OutputClaims.h"
#include "Temporaries.h"
#include "text/TextReading.h"

#include <omp.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <locale>
#include <sstream>
#include <thread>

#include <sys/types.h>
#include <unistd.h>

namespace KORVtools {

std::string toString(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

std::string toString(int value) { return std::to_string(value); }

std::string toStringFixed(double value, double precision) {
  std::ostringstream out;
  out << std::fixed << std::setprecision(static_cast<int>(precision)) << value;
  return out.str();
}

bool parseBool(const std::string& text) {
  return text == "true" || text == "1" || text == "on" || text == "yes";
}

namespace {

// A failed extraction returns T{} and not value, because the stream stores the type's limit on
// overflow: "99999999999" read as int gives 0, not 2147483647.
template <typename T> T readNumber(const std::string& text) {
  std::istringstream in(text);
  T value{};
  if (!(in >> value)) return T{};
  return value;
}

}  // namespace

int toInt(const std::string& text) { return readNumber<int>(text); }

double toDouble(const std::string& text) { return readNumber<double>(text); }

namespace {

// The shared number reading's faults as the error codes of from_chars.
std::errc asErrc(korv::text::NumberFault fault) {
  switch (fault) {
  case korv::text::NumberFault::none: return std::errc();
  case korv::text::NumberFault::outOfRange: return std::errc::result_out_of_range;
  default: return std::errc::invalid_argument;
  }
}

}  // namespace

std::errc readWhole(const std::string& text, int& value) {
  // The command file's integers carry no '+' sign.
  if (!text.empty() && text[0] == '+') return std::errc::invalid_argument;
  // Read into a local first, so that value changes only on success.
  std::int32_t read = 0;
  const std::errc result = asErrc(korv::text::readInt32(text, read));
  if (result == std::errc()) value = read;
  return result;
}

std::errc readWhole(const std::string& text, double& value) {
  return asErrc(korv::text::readReal(text, value));
}

bool readRestartNumber(const std::string& text, double& value) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  double read = 0.0;
  // eof() holds only when the extraction consumed the last character, so "1.5x" and "1.5 " both
  // fail; leading blanks are skipped by the stream and pass.
  if (!(in >> read) || !in.eof() || !std::isfinite(read)) return false;
  value = read;
  return true;
}

// Each of the four tests asks whether an end of one interval lies in the other, with the far end
// excluded. [0, 1] and [1, 2] fail all four because 1 < 1 is false. An interval of zero length
// still overlaps a longer one that contains it, even at its end: [1, 1] and [1, 2] pass the third
// test.
bool intervalsOverlap(double a1, double a2, double b1, double b2) {
  KORV_ASSERT(a1 <= a2, "KORVcore/KorvTools", "");
  KORV_ASSERT(b1 <= b2, "KORVcore/KorvTools", "");
  return (a1 <= b1 && b1 < a2) || (a1 < b2 && b2 <= a2) || (b1 <= a1 && a1 < b2) ||
         (b1 < a2 && a2 <= b2);
}

// With both ends included, [0, 1] and [1, 2] overlap through b1 = 1 <= a2 = 1.
bool intervalsOverlap(int a1, int a2, int b1, int b2) {
  KORV_ASSERT(a1 <= a2, "KORVcore/KorvTools", "");
  KORV_ASSERT(b1 <= b2, "KORVcore/KorvTools", "");
  return (a1 <= b1 && b1 <= a2) || (a1 <= b2 && b2 <= a2) || (b1 <= a1 && a1 <= b2) ||
         (b1 <= a2 && a2 <= b2);
}

// Works through the ranges [l, r] without recursion: short ones are finished by insertion, longer
// ones are split around a pivot and one part is kept on the stack. Every row must have five
// integers, since whole rows are copied. With more than 7 rows the partition swaps may reorder
// rows of equal key.
void sortRowsByColumn(std::size_t n, int* const* rows, int keyColumn) {
  using Row = std::array<int, 5>;
  constexpr std::ptrdiff_t insertionRange = 7;
  constexpr std::size_t usualStackEntries = 50;  // enough for 2^25 rows
  if (n < 2) return;
  const int k = keyColumn;
  auto key = [&](std::ptrdiff_t i) { return rows[i][k]; };
  auto load = [&](std::ptrdiff_t i) {
    Row row;
    std::copy(rows[i], rows[i] + 5, row.begin());
    return row;
  };
  auto store = [&](std::ptrdiff_t i, const Row& row) {
    std::copy(row.begin(), row.end(), rows[i]);
  };
  auto swapRows = [&](std::ptrdiff_t i, std::ptrdiff_t j) {
    std::swap_ranges(rows[i], rows[i] + 5, rows[j]);
  };

  std::vector<std::ptrdiff_t> stack;  // pending ranges as (l, r) pairs; grows as needed
  bool warned = false;
  std::ptrdiff_t l = 0;
  std::ptrdiff_t r = static_cast<std::ptrdiff_t>(n) - 1;
  for (;;) {
    if (r - l < insertionRange) {
      for (std::ptrdiff_t j = l + 1; j <= r; ++j) {
        const Row row = load(j);
        std::ptrdiff_t i = j - 1;
        // The strict comparison stops at an equal key, which keeps equal rows in their order.
        for (; i >= l && key(i) > row[k]; --i) store(i + 1, load(i));
        store(i + 1, row);
      }
      if (stack.empty()) return;
      // Ranges are pushed as l, then r, so r comes off first.
      r = stack.back();
      stack.pop_back();
      l = stack.back();
      stack.pop_back();
      continue;
    }
    // After the middle row moves to l + 1, the three comparisons leave key(l) <= key(l + 1) <=
    // key(r). The scans below have no bounds check and rely on this: the upward one stops at r at
    // the latest, the downward one at l + 1, which holds the pivot.
    swapRows((l + r) / 2, l + 1);
    if (key(l) > key(r)) swapRows(l, r);
    if (key(l + 1) > key(r)) swapRows(l + 1, r);
    if (key(l) > key(l + 1)) swapRows(l, l + 1);
    const Row pivot = load(l + 1);
    std::ptrdiff_t i = l + 1;
    std::ptrdiff_t j = r;
    for (;;) {
      while (key(++i) < pivot[k]) {
      }
      while (key(--j) > pivot[k]) {
      }
      if (j < i) break;
      swapRows(i, j);
    }
    // The scans have crossed, so row j belongs to the lower part; it trades places with the pivot,
    // which is now in its final position and in neither remaining range.
    store(l + 1, load(j));
    store(j, pivot);
    // Only a warning, given once per call: the vector grows and the sort goes on.
    if (stack.size() + 2 > usualStackEntries && !warned) {
      Korvella::getMessageReporter().report(2, "NSTACK too small in sort");
      warned = true;
    }
    // The larger part waits and the smaller is split next, which keeps the stack to about log2(n)
    // pairs. With l = 0, j = 3, i = 4, r = 9 the sizes are 6 and 3, so (4, 9) is pushed and 0 to 2
    // comes next.
    if (r - i + 1 >= j - l) {
      stack.insert(stack.end(), {i, r});
      r = j - 1;
    } else {
      stack.insert(stack.end(), {l, j - 1});
      l = i;
    }
  }
}

std::vector<std::string> splitString(const std::string& delimiters, const std::string& text) {
  return korv::text::splitWords(text, delimiters);
}

std::string trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// For a broken sequence the result is the position of its lead byte, not of the byte that breaks
// it: 'a', 0xc3, '(' gives 1.
std::size_t firstNonUtf8Byte(const std::string& text) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    if (lead < 0xc2 || lead > 0xf4) return i;  // a continuation byte, an overlong lead, unused
    // The allowed range of the second byte narrows for the leads that would allow overlong
    // forms, surrogates or code points beyond U+10FFFF.
    std::size_t length = 2;
    unsigned char low = 0x80, high = 0xbf;
    if (lead >= 0xe0 && lead <= 0xef) {
      length = 3;
      if (lead == 0xe0) low = 0xa0;
      if (lead == 0xed) high = 0x9f;
    } else if (lead >= 0xf0) {
      length = 4;
      if (lead == 0xf0) low = 0x90;
      if (lead == 0xf4) high = 0x8f;
    }
    // The length test comes first, so a sequence cut off by the end of the text is reported
    // without reading past it.
    if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high) return i;
    for (std::size_t k = 2; k < length; ++k)
      if (byte(i + k) < 0x80 || byte(i + k) > 0xbf) return i;
    i += length;
  }
  return std::string::npos;
}

bool isPlainFileNamePart(const std::string& name) {
  if (name.empty() || name.find_first_of("/\\") != std::string::npos ||
      name.find("..") != std::string::npos)
    return false;
  // Taken as unsigned char, since bytes from 0x80 up would be negative in a signed char and count
  // as control characters.
  return std::none_of(name.begin(), name.end(),
                      [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

// Plain ASCII ranges, independent of the locale, leave the bytes of multi-byte UTF-8 characters
// intact.
std::string toLowerCase(const std::string& text) {
  std::string result = text;
  for (char& c : result)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return result;
}

std::string toUpperCase(const std::string& text) {
  std::string result = text;
  for (char& c : result)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return result;
}

void sleepMicroseconds(std::uint32_t microseconds) {
  std::this_thread::sleep_for(
      std::chrono::milliseconds(std::max<std::uint32_t>(microseconds, 1000) / 1000));
}

void sleepSeconds(double seconds) {
  // A NaN also fails this comparison and does not sleep.
  if (seconds > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

namespace {
// A steady clock, so that setting the system time does not make getClockSeconds jump.
const std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();
}  // namespace

double getClockSeconds() {
  const auto elapsed = std::chrono::steady_clock::now() - processStart;
  return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() / 1000.0;
}

void setupOpenMP(int requestedThreads) {
  const int threads = requestedThreads <= 0 ? omp_get_num_procs() : requestedThreads;
  omp_set_num_threads(threads);
  Korvella::getMessageReporter().report(
      3, threads > 1 ? "OpenMP: Computation is executed in parallel using " +
                           std::to_string(threads) + " threads"
                     : std::string("OpenMP: Computation is executed sequentially"));
}

std::string temporaryName(const std::string& path) { return korv::temporaryPath(path); }

void removeLeftTemporaries(const std::string& path) { korv::removeLeftTemporaries(path); }

void removeLeftTemporaries(const std::string& first, const std::string& last) {
  // The folder is dropped because the lambda compares bare file names.
  const std::string stem = std::filesystem::path(first).filename().string();
  korv::removeBeside(first, [&](const std::string& name) {
    // "<file>.<pid>.tmp" or "<file>.previous.<pid>.tmp": the file's name is what precedes the pid.
    const std::size_t pid = name.size() > 4 ? name.rfind('.', name.size() - 5) : std::string::npos;
    // The search starts before ".tmp", so "river_restart_10.dat.4711.tmp" splits at the dot before
    // 4711 and leaves "river_restart_10.dat".
    if (pid == std::string::npos) return false;
    std::string file = name.substr(0, pid);
    const std::string previous = ".previous";
    if (file.size() > previous.size() && file.compare(file.size() - previous.size(), previous.size(), previous) == 0)
      file.erase(file.size() - previous.size());
    // The length test keeps first and last from matching overlapping characters of a short name.
    return file.size() >= stem.size() + last.size() && file.compare(0, stem.size(), stem) == 0 &&
           file.compare(file.size() - last.size(), last.size(), last) == 0 && korv::isLeftTemporaryOf(name, file);
  });
}

bool exchangeFiles(const std::string& path, const std::string& twin) {
  const std::string previous = korv::exchangePath(path);
  // A leftover under the third name would make link fail, as it does not replace an existing name.
  std::remove(previous.c_str());
  if (::link(korv::namedFile(path).c_str(), previous.c_str()) != 0) return false;
  if (!korv::takeName(twin, path)) {
    // remove may overwrite errno, which the caller reads for the reason.
    const int failure = errno;
    std::remove(previous.c_str());
    errno = failure;
    return false;
  }
  return std::rename(previous.c_str(), twin.c_str()) == 0;
}

Replacement writeThroughTemporary(const std::string& path,
                                  const std::function<void(std::ostream&)>& write,
                                  std::ios::openmode mode) {
  const Replacement written = writeTemporary(path, write, mode);
  return written == Replacement::written ? replaceByTemporary(path) : written;
}

Replacement writeTemporary(const std::string& path, const std::function<void(std::ostream&)>& write,
                           std::ios::openmode mode) {
  korv::claimOutputFile(path);
  const std::string temporary = temporaryName(path);
  std::ofstream file(temporary, mode | std::ios::out | std::ios::trunc);
  if (!file) return Replacement::notOpened;
  write(file);
  // Closing flushes the buffer, so a full disk may show only here; the stream is tested after it.
  file.close();
  if (!file) {
    std::remove(temporary.c_str());
    return Replacement::notWritten;
  }
  return Replacement::written;
}

Replacement replaceByTemporary(const std::string& path) {
  const std::string temporary = temporaryName(path);
  // Known before it takes the name: whoever removes it then still finds it missing.
  Korvella::recordWrittenFile(path, temporary);
  // While the run sets up, it takes the name at the run's start (OutputsOnHold.h).
  if (Korvella::detail::deferIfHeld(
          [path] {
            // Runs after the caller has been told "written", so a failure can no longer be
            // returned and goes to failTakingName; path is captured by value for the same reason.
            if (replaceByTemporary(path) != Replacement::written)
              Korvella::detail::failTakingName(path, temporaryName(path), 0);
          },
          [temporary] { std::remove(temporary.c_str()); }))
    return Replacement::written;
  if (korv::takeName(temporary, path)) return Replacement::written;
  std::remove(temporary.c_str());
  return Replacement::notWritten;
}

Replacement replaceKeepingPrevious(const std::string& path, const std::string& previous) {
  // Checked before anything is touched: without a new temporary, previous would lose its older
  // state for nothing.
  if (::access(temporaryName(path).c_str(), F_OK) != 0) return Replacement::notWritten;
  if (Korvella::detail::deferIfHeld(
          [path, previous] {
            // Both steps wait together, so previous also keeps its file until the run starts.
            if (replaceKeepingPrevious(path, previous) != Replacement::written)
              Korvella::detail::failTakingName(path, temporaryName(path), 0);
          },
          [path] { std::remove(temporaryName(path).c_str()); }))
    return Replacement::written;
  // (A device holds no state to keep.)
  if (::access(path.c_str(), F_OK) == 0 && !korv::writtenThrough(path)) {
    korv::claimOutputFile(previous);
    // A failure here leaves path as it was, and only the new temporary is given up.
    if (!korv::giveSecondName(path, previous)) {
      std::remove(temporaryName(path).c_str());
      return Replacement::notWritten;
    }
    Korvella::recordWrittenFile(previous);
  }
  return replaceByTemporary(path);
}

}  // namespace KORVtools
