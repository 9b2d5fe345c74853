/*
 * Appends a digest line to a text as it is written and, on reading, recomputes the digest over the
 * bytes before that line. Both sides build the line's opening from lead and word, so a file
 * written with a different opening is read as one without a checksum.
 */
#include "KORVcore/TextChecksum.h"

#include "GeometryDigest.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace KORVtools {

namespace {

const std::string word = "checksum ";

std::string digestOf(const std::string& text, std::size_t size) {
  return korv::GeometryDigest().addBytes(text.data(), size).text();
}

}  // namespace

std::function<void(std::ostream&)> withChecksum(std::string lead, std::function<void(std::ostream&)> write) {
  return [lead = std::move(lead), write = std::move(write)](std::ostream& out) {
    std::ostringstream text;
    // The buffer starts with default formatting, so without this numbers would lose the precision
    // set on out.
    text.precision(out.precision());
    write(text);
    const std::string content = text.str();
    out << content << lead << word << digestOf(content, content.size()) << "\n" << std::flush;
  };
}

std::string takeOffChecksum(std::string& text, const std::string& lead) {
  // The last line, its line end (LF or CR LF) left out.
  std::size_t end = text.size();
  while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r')) --end;
  // The search starts before the trailing line ends. For "a\n#checksum x\n" end is 13, the newline
  // at 1 is found and first becomes 2.
  const std::size_t start = text.rfind('\n', end == 0 ? 0 : end - 1);
  const std::size_t first = start == std::string::npos ? 0 : start + 1;
  const std::string tag = lead + word;
  if (end < first + tag.size() || text.compare(first, tag.size(), tag) != 0) return {};
  const std::string stored = text.substr(first + tag.size(), end - first - tag.size());
  const long line = 1 + std::count(text.begin(), text.begin() + static_cast<long>(first), '\n');
  if (stored != digestOf(text, first))
    return "line " + std::to_string(line) + ": what the file holds does not match its checksum (" + stored +
           "): it was changed or damaged after its run wrote it. A run continues only from a restart as its run "
           "wrote it; one changed on purpose is read once its checksum line is removed.";
  // Reached only when the digest matches; after a mismatch the text still holds its checksum line.
  text.erase(first);
  return {};
}

bool readWholeFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace KORVtools
