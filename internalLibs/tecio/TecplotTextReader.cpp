/*
 * Reads the text form of a Tecplot file into the same ReadFile that the binary reader fills, so
 * that the two can be compared. Lines are taken one at a time: title, file type and variables
 * first, then each ZONE line opens a zone, and other lines add their numbers to the zone opened
 * last. Only when the file has ended does filled check each zone's count and deal its numbers out
 * to the variables. Only ordered zones are read, and a zone key that is not known is refused.
 * Fields that exist only in the binary form, such as formats and extremes, keep their defaults.
 */
#include "TecplotTextReader.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace tecio {

namespace {

[[noreturn]] void fail(const std::string& path, const std::string& what) {
  throw std::runtime_error("Tecplot text file '" + path + "': " + what);
}

std::string upper(std::string text) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // char above 127 may be.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Carriage returns go too, so files with Windows line ends read the same.
std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The items of "KEY = value, KEY = value" at the top level: commas inside quotes or parentheses
// do not split.
std::vector<std::pair<std::string, std::string>> keyValues(const std::string& text,
                                                           const std::string& path) {
  // Starts with one empty item so that back() is valid from the first character. The text T="a,
  // b", I=5 gives two items, as the first comma stands inside quotes.
  std::vector<std::string> items(1);
  int depth = 0;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (!quoted && c == '(') ++depth;
    if (!quoted && c == ')') --depth;
    if (!quoted && depth == 0 && c == ',') {
      items.emplace_back();
      continue;
    }
    items.back() += c;
  }
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const std::string& item : items) {
    // An empty item, as after a trailing comma, is passed over.
    if (trimmed(item).empty()) continue;
    const std::size_t equals = item.find('=');
    if (equals == std::string::npos) fail(path, "no 'key = value' in '" + trimmed(item) + "'");
    // Split at the first '=' only, since a VARLOCATION value contains more of them. Keys become
    // upper case for the comparisons; values keep their case because titles are values.
    pairs.emplace_back(upper(trimmed(item.substr(0, equals))), trimmed(item.substr(equals + 1)));
  }
  return pairs;
}

// The size check keeps a lone quote from counting as both the opening and the closing one.
std::string unquoted(const std::string& value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    return value.substr(1, value.size() - 2);
  return value;
}

// The quoted names of a VARIABLES list.
std::vector<std::string> names(const std::string& list) {
  std::vector<std::string> out;
  // Only quoted names are found; whatever stands between them is ignored, and an unclosed quote
  // ends the list.
  for (std::size_t at = list.find('"'); at != std::string::npos;) {
    const std::size_t close = list.find('"', at + 1);
    if (close == std::string::npos) break;
    out.push_back(list.substr(at + 1, close - at - 1));
    at = list.find('"', close + 1);
  }
  return out;
}

int integer(const std::string& value, const std::string& what, const std::string& path) {
  char* end = nullptr;
  const long n = std::strtol(value.c_str(), &end, 10);
  // The whole text must be a number from 1 to 2^28: "12x", "0" and an empty text are refused. An
  // overflowing number comes back from strtol as the largest long and fails the upper limit.
  if (end == value.c_str() || *end != '\0' || n < 1 || n > (1 << 28))
    fail(path, what + " is '" + value + "', no count of points");
  return static_cast<int>(n);
}

// VARLOCATION=([3-5] = CELLCENTERED, [1] = NODAL): the variables' locations (variables from 1).
void readLocations(const std::string& value, std::vector<bool>& nodal, const std::string& path) {
  std::string inner = value;
  inner.erase(std::remove(inner.begin(), inner.end(), ' '), inner.end());
  if (inner.size() < 2 || inner.front() != '(' || inner.back() != ')')
    fail(path, "VARLOCATION '" + value + "' is no list in parentheses");
  inner = inner.substr(1, inner.size() - 2);
  // Each turn takes one [range]=location entry and must begin at its bracket. In
  // "[3-5]=CELLCENTERED,[1]=NODAL" the first entry has its ']' at 4, '=' at 5 and the comma at 18,
  // so the next turn begins at 19.
  for (std::size_t at = 0; at < inner.size();) {
    const std::size_t open = inner.find('[', at), close = inner.find(']', at);
    const std::size_t equals = inner.find('=', close);
    if (open != at || close == std::string::npos || equals != close + 1)
      fail(path, "VARLOCATION '" + value + "' is no list of [range] = location");
    // Searched from the '=' on, so that commas inside the brackets, as in [1,3], do not end the
    // entry.
    std::size_t next = inner.find(',', equals);
    if (next == std::string::npos) next = inner.size();
    const std::string location = upper(inner.substr(equals + 1, next - equals - 1));
    if (location != "CELLCENTERED" && location != "NODAL")
      fail(path, "VARLOCATION names the location '" + location + "'");
    std::istringstream ranges(inner.substr(open + 1, close - open - 1));
    for (std::string range; std::getline(ranges, range, ',');) {
      const std::size_t dash = range.find('-');
      const int from = integer(range.substr(0, dash), "a VARLOCATION variable", path);
      const int to = dash == std::string::npos
                         ? from
                         : integer(range.substr(dash + 1), "a VARLOCATION variable", path);
      // Checked before the write below; integer already guarantees that from is at least 1. The
      // range 3-5 sets the entries 2 to 4, and where entries overlap the later one holds.
      if (to < from || static_cast<std::size_t>(to) > nodal.size())
        fail(path, "VARLOCATION names the variables " + range + " of " +
                       std::to_string(nodal.size()));
      for (int v = from; v <= to; ++v) nodal[static_cast<std::size_t>(v - 1)] = location == "NODAL";
    }
    at = next + 1;
  }
}

// A zone while its lines are being read: the numbers stay in file order, because their meaning
// depends on the packing and the locations.
struct Zone {
  ReadZone read;
  bool point = false;
  std::vector<double> numbers;
};

// Turns the flat list of numbers into one list per variable. The exact count is demanded first, so
// the running index below cannot pass the end. With I=5 and J=4 there are 20 nodes and 12 cells,
// so two nodal variables and one cell-centred need 52 numbers.
ReadZone filled(Zone zone, std::size_t index, const std::string& path) {
  ReadZone& z = zone.read;
  const std::size_t variables = z.nodal.size();
  const std::size_t nodes = static_cast<std::size_t>(z.iMax) * z.jMax * z.kMax;
  const auto cellsAlong = [](int n) { return static_cast<std::size_t>(std::max(1, n - 1)); };
  const std::size_t cells = cellsAlong(z.iMax) * cellsAlong(z.jMax) * cellsAlong(z.kMax);
  std::size_t expected = 0;
  for (bool nodal : z.nodal) expected += nodal ? nodes : cells;
  const std::string name = "zone " + std::to_string(index + 1) + " ('" + z.title + "')";
  // By point, each node brings one number for every variable; a cell-centred variable has no value
  // for each node and cannot be laid out so.
  if (zone.point && std::find(z.nodal.begin(), z.nodal.end(), false) != z.nodal.end())
    fail(path, name + " packs cell-centred variables by point");
  if (zone.numbers.size() != expected)
    fail(path, name + " holds " + std::to_string(zone.numbers.size()) + " numbers where its " +
                   std::to_string(variables) + " variables need " + std::to_string(expected));
  z.values.assign(variables, {});
  std::size_t at = 0;
  // By point the variable changes fastest: with 3 variables, number 7 (from 0) is variable 1 at
  // node 2. By block each variable's numbers stand together.
  if (zone.point) {
    for (std::size_t n = 0; n < nodes; ++n)
      for (std::size_t v = 0; v < variables; ++v) z.values[v].push_back(zone.numbers[at++]);
  } else {
    for (std::size_t v = 0; v < variables; ++v)
      for (std::size_t n = 0; n < (z.nodal[v] ? nodes : cells); ++n)
        z.values[v].push_back(zone.numbers[at++]);
  }
  return z;
}

}  // namespace

ReadFile readTecplotTextFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) fail(path, "cannot be opened");
  ReadFile file;
  std::vector<Zone> zones;
  bool variablesRead = false;
  for (std::string line; std::getline(in, line);) {
    const std::string text = trimmed(line);
    if (text.empty() || text[0] == '#') continue;
    // The first word decides what a line is; it ends at a blank, a tab or '=', so TITLE="x" and
    // TITLE = "x" are both recognised.
    const std::string head = upper(text.substr(0, text.find_first_of(" =\t")));
    if (head == "TITLE" || head == "FILETYPE" || head == "VARIABLES") {
      // A zone's locations are sized by the variable list when the zone opens, so the list must
      // not change afterwards.
      if (!zones.empty()) fail(path, head + " after the first zone");
      const std::size_t equals = text.find('=');
      if (equals == std::string::npos) fail(path, head + " without '='");
      const std::string value = trimmed(text.substr(equals + 1));
      if (head == "TITLE") file.title = unquoted(value);
      if (head == "FILETYPE") {
        const std::string type = upper(value);
        file.fileType = type == "FULL" ? 0 : type == "GRID" ? 1 : type == "SOLUTION" ? 2 : -1;
        if (file.fileType < 0) fail(path, "FILETYPE '" + value + "'");
      }
      if (head == "VARIABLES") {
        file.variables = names(value);
        variablesRead = true;
      }
      continue;
    }
    if (head == "ZONE") {
      if (!variablesRead || file.variables.empty()) fail(path, "a zone before the variables");
      Zone zone;
      zone.read.type = 0;
      // An index that the ZONE line leaves out counts as 1, so I=50 alone is a line of 50 points.
      zone.read.iMax = zone.read.jMax = zone.read.kMax = 1;
      zone.read.nodal.assign(file.variables.size(), true);
      // All keys must stand on the ZONE line itself; a following line is taken as data.
      for (const auto& [key, value] : keyValues(text.substr(4), path)) {
        if (key == "T")
          zone.read.title = unquoted(value);
        else if (key == "ZONETYPE") {
          if (upper(value) != "ORDERED") fail(path, "the zone type '" + value + "' is not read");
        } else if (key == "DATAPACKING" || key == "F") {  // F: the older name
          const std::string packing = upper(value);
          if (packing != "BLOCK" && packing != "POINT") fail(path, key + " '" + value + "'");
          zone.point = packing == "POINT";
        } else if (key == "I" || key == "J" || key == "K") {
          (key == "I" ? zone.read.iMax : key == "J" ? zone.read.jMax : zone.read.kMax) =
              integer(value, key, path);
        } else if (key == "VARLOCATION") {
          readLocations(value, zone.read.nodal, path);
        } else if (key == "SOLUTIONTIME") {
          zone.read.solutionTime = std::strtod(value.c_str(), nullptr);
        } else {
          fail(path, "the zone key '" + key + "' is not read");
        }
      }
      zones.push_back(std::move(zone));
      continue;
    }
    if (zones.empty()) fail(path, "data before the first zone: '" + text + "'");
    std::istringstream numbers(text);
    for (std::string word; numbers >> word;) {
      char* end = nullptr;
      const double value = std::strtod(word.c_str(), &end);
      // The whole word must be a number: 1.5E+00 passes, while 1.5D+00 stops at the D and is
      // refused.
      if (end == word.c_str() || *end != '\0')
        fail(path, "zone " + std::to_string(zones.size()) + " holds the word '" + word +
                       "', no number");
      zones.back().numbers.push_back(value);
    }
  }
  // Done after the last line because a zone has no end mark; it ends where the next one begins or
  // the file stops.
  for (std::size_t z = 0; z < zones.size(); ++z)
    file.zones.push_back(filled(std::move(zones[z]), z, path));
  return file;
}

}  // namespace tecio
