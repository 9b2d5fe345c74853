#include "text/TextReading.h"

#include "KorvException.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace korv::text {

std::string TextPlace::describe() const {
  std::string text = kind + " <" + file + ">";
  if (line > 0) text += ", line " + std::to_string(line);
  return text;
}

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

std::int32_t toInt32(const std::string& word, const TextPlace& at) {
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(word.c_str(), &end, 10);
  if (word.empty() || end == word.c_str() || *end != '\0') at.fail("malformed integer '" + word + "'");
  if (errno == ERANGE || value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max())
    at.fail("integer '" + word + "' out of range");
  return static_cast<std::int32_t>(value);
}

double toReal(const std::string& word, const TextPlace& at) {
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(word.c_str(), &end);
  if (word.empty() || end == word.c_str() || *end != '\0') at.fail("malformed number '" + word + "'");
  if (errno == ERANGE || !std::isfinite(value)) at.fail("number '" + word + "' out of range");
  return value;
}

LineReader::LineReader(std::istream& in, TextPlace place) : in_(in), place_(std::move(place)) {
  place_.line = 0;
}

bool LineReader::next() {
  if (!std::getline(in_, line_)) return false;
  if (!line_.empty() && line_.back() == '\r') line_.pop_back();
  ++place_.line;
  return true;
}

void LineReader::restart() {
  in_.clear();
  in_.seekg(0);
  place_.line = 0;
  line_.clear();
}

}  // namespace korv::text
