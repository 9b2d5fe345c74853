#include "text/TextReading.h"

#include "KorvException.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <regex>

namespace korv::text {

std::string TextPlace::describe() const {
  std::string text = kind + " <" + file + ">";
  if (line > 0) text += ", line " + std::to_string(line);
  return text;
}

// The qualified name is needed: a plain fail would find this member instead of the namespace's
// function.
void TextPlace::fail(const std::string& what) const { korv::fail(what + " (" + describe() + ")"); }

std::vector<std::string> splitWords(std::string_view line, std::string_view separators) {
  std::vector<std::string> words;
  std::size_t begin = line.find_first_not_of(separators);
  while (begin != std::string_view::npos) {
    const std::size_t end = line.find_first_of(separators, begin);
    words.emplace_back(line.substr(begin, end == std::string_view::npos ? end : end - begin));
    begin = end == std::string_view::npos ? end : line.find_first_not_of(separators, end);
  }
  return words;
}

namespace {

// from_chars takes no '+'; a '+' before a digit or point is dropped ("+-1" stays malformed).
std::string_view withoutPlus(std::string_view word) {
  if (word.size() > 1 && word[0] == '+' && word[1] != '-' && word[1] != '+') word.remove_prefix(1);
  return word;
}

// from_chars stops at the first character it cannot use, so "12a" yields 12 with the pointer at
// 'a'; comparing the pointer with the end makes that malformed.
template <typename T> NumberFault readWhole(std::string_view word, T& read) {
  const char* const last = word.data() + word.size();
  const std::from_chars_result result = std::from_chars(word.data(), last, read);
  if (result.ec == std::errc::result_out_of_range) return NumberFault::outOfRange;
  if (result.ec != std::errc() || result.ptr != last) return NumberFault::malformed;
  return NumberFault::none;
}

}  // namespace

NumberFault readInt32(std::string_view word, std::int32_t& value) {
  std::int32_t read = 0;
  const NumberFault fault = readWhole(withoutPlus(word), read);
  if (fault == NumberFault::none) value = read;
  return fault;
}

NumberFault readReal(std::string_view word, double& value, NonFinite nonFinite) {
  double read = 0.0;
  NumberFault fault = readWhole(withoutPlus(word), read);
  if (fault != NumberFault::none) return fault;
  // from_chars itself accepts "inf" and "nan", so they must be refused here. Where allowed, they
  // also pass the subnormal test below, as neither compares less than the smallest normal double.
  if (!std::isfinite(read) && nonFinite == NonFinite::refused) return NumberFault::notFinite;
  // Subnormal values carry fewer digits than the word gave: no value of a river model lies there.
  if (read != 0.0 && std::fabs(read) < std::numeric_limits<double>::min()) return NumberFault::outOfRange;
  value = read;
  return NumberFault::none;
}

std::int32_t toInt32(const std::string& word, const TextPlace& at) {
  std::int32_t value = 0;
  const NumberFault fault = readInt32(word, value);
  if (fault == NumberFault::malformed) at.fail("malformed integer '" + word + "'");
  if (fault != NumberFault::none) at.fail("integer '" + word + "' out of range");
  return value;
}

double toReal(const std::string& word, const TextPlace& at) {
  double value = 0.0;
  const NumberFault fault = readReal(word, value);
  if (fault == NumberFault::malformed) at.fail("malformed number '" + word + "'");
  // A non-finite word is also reported as out of range. The bound applies to both signs, and 1e300
  // itself is accepted.
  if (fault != NumberFault::none || std::fabs(value) > largestMagnitude)
    at.fail("number '" + word + "' out of range");
  return value;
}

// The reader keeps a reference, so the stream must outlive it. Whatever line the given place
// carries is reset, because next() recognises the first line by its count.
LineReader::LineReader(std::istream& in, TextPlace place) : in_(in), place_(std::move(place)) {
  place_.line = 0;
}

void takeFirstLine(std::string& line, const TextPlace& at) {
  constexpr std::string_view utf8Mark = "\xEF\xBB\xBF";
  if (line.compare(0, utf8Mark.size(), utf8Mark) == 0) line.erase(0, utf8Mark.size());
  const bool utf16Mark = line.size() >= 2 && ((line[0] == '\xFF' && line[1] == '\xFE') ||
                                              (line[0] == '\xFE' && line[1] == '\xFF'));
  if (utf16Mark)
    at.fail("the file is written in UTF-16 (it starts with UTF-16's byte-order mark): save it as "
            "plain text, ASCII or UTF-8");
  // This also catches UTF-16 without a mark, where each ASCII character brings a zero byte. The
  // mark is tested first because it allows the more definite message.
  if (line.find('\0') != std::string::npos)
    at.fail("the file holds zero bytes, as a file written in UTF-16 does (two bytes for each "
            "character): save it as plain text, ASCII or UTF-8");
}

namespace {

bool isNumber(std::string_view word) {
  double ignored = 0.0;
  return readReal(word, ignored, NonFinite::allowed) == NumberFault::none;
}

bool allNumbers(const std::vector<std::string>& words) {
  for (const std::string& word : words)
    if (!isNumber(word)) return false;
  // No words at all is not "all numbers".
  return !words.empty();
}

// A calendar date or a clock time as spreadsheets and loggers write them: 2024-05-01,
// 2024-05-01T06:00:00Z, 01.05.2024, 06:00 or 06:00:00.5.
bool isDateOrClockTime(std::string_view word) {
  // Compiled once, on the first call. Only the shape is matched, not the ranges of hours or
  // months.
  static const std::regex pattern(
      R"((\d{4}-\d{1,2}-\d{1,2}|\d{1,2}\.\d{1,2}\.\d{2,4})([T_]\d{1,2}:\d{2}(:\d{2}(\.\d+)?)?)?(Z|[+-]\d{2}:?\d{2})?)"
      R"(|\d{1,2}:\d{2}(:\d{2}(\.\d+)?)?)");
  return std::regex_match(word.begin(), word.end(), pattern);
}

}  // namespace

std::string whyNoNumber(std::string_view word, std::size_t wordsOnLine, bool firstDataLine) {
  if (isDateOrClockTime(word))
    return "It is a date or a clock time: a series gives its times as numbers, in seconds from the start of the "
           "run (0 s), not as dates.";
  const std::vector<std::string> parts = splitWords(word, ",;");
  if (parts.size() > 1 && allNumbers(parts)) {
    const std::size_t comma = word.find(',');
    if (wordsOnLine > 1 && parts.size() == 2 && word.find(';') == std::string_view::npos) {
      std::string pointed(word);
      pointed[comma] = '.';
      if (isNumber(pointed))
        return "It holds a decimal comma: numbers take a decimal point (" + pointed +
               "), and blanks or tabs separate them.";
    }
    return "Its values are separated by commas or semicolons, as in a CSV file: separate them by "
           "blanks or tabs.";
  }
  // The cast matters: isalpha is undefined for negative char values, which bytes beyond ASCII can
  // be.
  const bool words = std::any_of(word.begin(), word.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
  if (firstDataLine && words)
    return "The file's first line of data holds words, a header: start it with '#' or '//' to "
           "make it a comment.";
  return "";
}

void requireRegularFile(const TextPlace& file) {
  std::error_code fault;
  const std::filesystem::file_status status = std::filesystem::status(file.file, fault);
  // A failed status query or an absent path returns quietly, leaving the report to the caller.
  if (fault || !std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) return;
  TextPlace{file.kind, file.file, 0}.fail(
      "the path is no regular file but a folder, a device or a pipe, which cannot be read as a "
      "file");
}

// Takes characters straight from the stream buffer so that the length bound applies while reading;
// the stream's state flags must therefore be set by hand.
bool LineReader::next() {
  line_.clear();
  std::streambuf* buffer = in_.rdbuf();
  if (buffer == nullptr || !in_.good()) return false;
  bool any = false;
  for (int c = buffer->sbumpc();; c = buffer->sbumpc()) {
    if (c == std::char_traits<char>::eof()) {
      in_.setstate(std::ios::eofbit);
      // Text without a final newline is still returned as a line, with only eofbit set; the next
      // call then stops at the check of the stream's state. Failbit marks an end where nothing was
      // read.
      if (!any) {
        in_.setstate(std::ios::failbit);
        return false;
      }
      break;
    }
    any = true;
    if (c == '\n') break;
    // Tested before the append, so a line of exactly the maximum passes. The count is raised first
    // so that the fault names the line being read.
    if (line_.size() == maxLineLength) {
      ++place_.line;
      fail("the line is longer than " + std::to_string(maxLineLength) + " characters");
    }
    line_.push_back(static_cast<char>(c));
  }
  if (!line_.empty() && line_.back() == '\r') line_.pop_back();
  ++place_.line;
  if (place_.line == 1) takeFirstLine(line_, place_);
  return true;
}

void LineReader::restart() {
  // The flags must be cleared before seeking, since seekg does nothing while failbit is set, as it
  // is after a full pass.
  in_.clear();
  in_.seekg(0);
  // Counting from 0 again sends the first line through the byte-order check on every pass.
  place_.line = 0;
  line_.clear();
}

}  // namespace korv::text
