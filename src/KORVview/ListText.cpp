/*
 * Converts list text for the tag views in three independent, stateless functions. Two reshape list
 * syntax by scanning characters, without checking that the items are numbers. The third formats a
 * real.
 */
#include "ListText.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <vector>

namespace Korvella {

std::string listDisplayText(const std::string& raw, char separator, bool singleLine) {
  // The first and last characters are dropped unchecked as the outer parentheses, so shorter text
  // has nothing to show.
  if (raw.size() < 2) return "";
  std::string text = raw.substr(1, raw.size() - 2);
  for (char& c : text)
    if (c == '\t' || c == '\n') c = ' ';
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);

  // No blank beside another blank or a separator.
  std::string compact;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    // Of a run of blanks only the last can survive, so a blank separator stays as one blank.
    if (c == ' ' && (next == ' ' || next == separator)) continue;
    if (c == ' ' && !compact.empty() && compact.back() == separator) continue;
    compact += c;
  }

  std::string shown;
  // Separators inside inner parentheses have depth above 0 and add no break: "(1, (2, 3))" with a
  // comma shows "1," and "(2,3)" on two lines.
  int depth = 0;
  for (const char c : compact) {
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (depth == 0 && c == separator && separator == ' ') {
      shown += singleLine ? ' ' : '\n';
      continue;
    }
    shown += c;
    if (depth == 0 && c == separator) shown += singleLine ? ' ' : '\n';
  }
  return shown;
}

std::string pastedTableText(const std::string& text) {
  if (text.find_first_of(",()") != std::string::npos || text.find('\n') == std::string::npos)
    return text;
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // Extraction with >> splits at tabs too and drops a trailing carriage return. Rows may differ
    // in length.
    std::istringstream items(line);
    std::vector<std::string> row;
    for (std::string item; items >> item;) row.push_back(item);
    if (!row.empty()) rows.push_back(row);
  }
  // Counted after blank lines are dropped, so a single row with a trailing line break comes back
  // unchanged.
  if (rows.size() < 2) return text;
  std::string table;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    table += r == 0 ? "(" : ",\n(";
    for (std::size_t i = 0; i < rows[r].size(); ++i) table += (i == 0 ? "" : ",") + rows[r][i];
    table += ")";
  }
  return table;
}

std::string shortestRealText(double value) {
  // Plain digits where they stay short, else an exponent.
  const double magnitude = std::fabs(value);
  // Zero needs its own test because it lies below 1e-4. NaN and infinity fail both tests and take
  // the general form.
  const bool plain = magnitude == 0.0 || (magnitude >= 1e-4 && magnitude < 1e15);
  char text[400];
  const std::to_chars_result end =
      plain ? std::to_chars(text, text + sizeof text, value, std::chars_format::fixed)
            : std::to_chars(text, text + sizeof text, value);
  return std::string(text, end.ptr);
}

}  // namespace Korvella
