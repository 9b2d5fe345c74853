/*
 * Walks a binary Tecplot file strictly from front to back. The header section gives the title, the
 * variable names and one record per zone; the data sections follow in the same order, so the
 * second pass pairs them with zones by position. Input holds the stream, and each of its calls
 * moves the one read position, so the order of the calls is the file format itself. Both public
 * functions run the same walk: one stores values and connectivity, the other steps over them to
 * learn where each zone lies. A mismatch is thrown as std::runtime_error with the path.
 */
#include "TecplotFileReader.h"

#include "TecplotLayout.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace tecio {

namespace {

class Input {
public:
  explicit Input(const std::string& path) : path_(path), in_(path, std::ios::binary) {
    if (!in_) fail("cannot be opened");
  }
  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error("Tecplot file '" + path_ + "': " + what);
  }
  // Copies the raw bytes in the machine's own order, which is why read refuses a file whose byte
  // order mark does not read as 1.
  template <typename T>
  T get(const char* what) {
    T value{};
    in_.read(reinterpret_cast<char*>(&value), sizeof value);
    if (!in_) fail(std::string("ends in ") + what);
    return value;
  }
  // Bounds a count before it sizes a loop or an allocation, so a damaged file ends in a message
  // and not in a huge request.
  std::int32_t count(const char* what, std::int32_t limit = 1 << 28) {
    const auto n = get<std::int32_t>(what);
    if (n < 0 || n > limit) fail(std::string("implausible ") + what + " " + std::to_string(n));
    return n;
  }
  // Each character is stored as a 32-bit integer and a zero ends the text: "ab" takes 12 bytes.
  std::string text(const char* what, std::size_t limit = 65536) {
    std::string s;
    for (auto c = get<std::int32_t>(what); c != 0; c = get<std::int32_t>(what)) {
      if (c < 0 || c > 255 || s.size() > limit) fail(std::string("bad character in ") + what);
      s.push_back(static_cast<char>(c));
    }
    return s;
  }
  // The comparison is exact because the markers are small whole numbers, which a float holds
  // without rounding.
  void marker(float expected, const char* what) {
    if (get<float>(what) != expected) fail(std::string("no ") + what);
  }
  std::uint64_t at() { return static_cast<std::uint64_t>(in_.tellg()); }
  // Seeking beyond the end of a file need not fail, so the length is compared with what remains
  // first; otherwise a truncated zone would pass as whole.
  void skip(std::uint64_t bytes, const char* what) {
    if (bytes > size() - at()) fail(std::string("ends in ") + what);
    in_.seekg(static_cast<std::streamoff>(bytes), std::ios::cur);
  }
  // Measured at the first call and kept, 0 meaning not yet measured. The read position is put
  // back, so a call between two reads does not disturb the walk.
  std::uint64_t size() {
    if (size_ == 0) {
      const std::streamoff here = in_.tellg();
      in_.seekg(0, std::ios::end);
      size_ = static_cast<std::uint64_t>(in_.tellg());
      in_.seekg(here);
    }
    return size_;
  }

private:
  std::string path_;
  std::ifstream in_;
  std::uint64_t size_ = 0;
};

ReadFile read(const std::string& path, bool withValues) {
  Input in(path);
  char magic[8];
  for (char& c : magic) c = in.get<char>("the magic number");
  if (std::memcmp(magic, layout::magic, 8) != 0) in.fail("not a version 112 file");
  if (in.get<std::int32_t>("the byte order") != 1) in.fail("other byte order");
  ReadFile file;
  file.fileSize = in.size();
  file.fileType = in.get<std::int32_t>("the file type");
  file.title = in.text("the title");
  const std::int32_t n = in.count("variable count", 100000);
  for (std::int32_t v = 0; v < n; ++v) file.variables.push_back(in.text("a variable name"));
  // Header records come in any number until the end marker; an unknown marker must stop the walk,
  // since the length of its record is not known.
  for (;;) {
    const float marker = in.get<float>("the header");
    if (marker == layout::endOfHeaderMarker) break;
    if (marker == layout::auxiliaryMarker) {
      // An auxiliary item of the data set (the writer's room for later zone headers).
      in.text("an auxiliary name");
      if (in.get<std::int32_t>("an auxiliary format") != 0) in.fail("auxiliary value of no text");
      // The room for later headers can be far longer than a name, hence the larger limit.
      in.text("an auxiliary value", std::size_t{1} << 30);
      continue;
    }
    if (marker != layout::zoneMarker) in.fail("unknown header marker");
    ReadZone z;
    z.title = in.text("a zone title");
    z.parent = in.get<std::int32_t>("the parent zone");
    z.strand = in.get<std::int32_t>("the strand");
    z.solutionTime = in.get<double>("the solution time");
    in.get<std::int32_t>("the zone colour");
    z.type = in.get<std::int32_t>("the zone type");
    if (z.type < 0 || z.type > 5) in.fail("zone type " + std::to_string(z.type));
    z.nodal.assign(static_cast<std::size_t>(n), true);
    // Without the flag no locations are stored and every variable stays nodal.
    if (in.get<std::int32_t>("the location flag") != 0)
      for (std::int32_t v = 0; v < n; ++v)
        z.nodal[static_cast<std::size_t>(v)] = in.get<std::int32_t>("a location") == 0;
    if (in.get<std::int32_t>("the face neighbours") != 0) in.fail("raw face neighbours");
    if (in.get<std::int32_t>("the face connections") != 0) in.fail("face connections");
    z.iMax = in.count("a zone size");
    z.jMax = in.count("a zone size");
    z.kMax = in.count("a zone size");
    // Finite-element zones carry two more integers, which are read only to reach the next field.
    if (z.type != 0)
      for (int k = 0; k < 2; ++k) in.get<std::int32_t>("the cell dimensions");
    if (in.get<std::int32_t>("the auxiliary data") != 0) in.fail("auxiliary data");
    file.zones.push_back(std::move(z));
  }
  for (ReadZone& z : file.zones) {
    z.dataAt = in.at();
    in.marker(layout::zoneMarker, "zone marker in the data section");
    for (std::int32_t v = 0; v < n; ++v) z.formats.push_back(in.get<std::int32_t>("a format"));
    std::vector<std::int32_t>& passive = z.passive;
    passive.assign(static_cast<std::size_t>(n), 0);
    if (in.get<std::int32_t>("the passive flag") != 0)
      for (auto& p : passive) p = in.get<std::int32_t>("a passive flag");
    z.sharedFrom.assign(static_cast<std::size_t>(n), -1);
    if (in.get<std::int32_t>("the sharing flag") != 0)
      for (auto& s : z.sharedFrom) s = in.get<std::int32_t>("a shared zone");
    z.connectivitySharedFrom = in.get<std::int32_t>("the shared connectivity");
    // Shared and passive variables have neither extremes nor values in this zone's section, so
    // both loops below must skip the same ones.
    const auto stored = [&](std::size_t v) { return z.sharedFrom[v] < 0 && passive[v] == 0; };
    z.minimum.assign(z.formats.size(), 0.0);
    z.maximum.assign(z.formats.size(), 0.0);
    // The extremes of all stored variables stand together before the first value, hence two
    // separate loops.
    for (std::size_t v = 0; v < z.formats.size(); ++v)
      if (stored(v)) {
        z.minimum[v] = in.get<double>("a minimum");
        z.maximum[v] = in.get<double>("a maximum");
      }
    z.values.resize(static_cast<std::size_t>(n));
    for (std::size_t v = 0; v < z.formats.size(); ++v) {
      if (!stored(v)) continue;
      // An ordered zone of 5 x 4 x 1 points has 20 nodal values, or 4 x 3 x 1 = 12 for a
      // cell-centred variable; as doubles those 12 take 96 bytes.
      const std::size_t count = layout::valueCount(z.type, z.iMax, z.jMax, z.kMax, z.nodal[v]);
      if (z.formats[v] != layout::doubleFormat && z.formats[v] != layout::singleFormat)
        in.fail("value format " + std::to_string(z.formats[v]));
      const bool isDouble = z.formats[v] == layout::doubleFormat;
      if (!withValues) {
        in.skip(count * (isDouble ? sizeof(double) : sizeof(float)), "values");
        continue;
      }
      auto& values = z.values[v];
      values.reserve(count);
      for (std::size_t i = 0; i < count; ++i)
        values.push_back(isDouble ? in.get<double>("values") : in.get<float>("values"));
    }
    if (z.type != 0 && z.connectivitySharedFrom < 0) {
      // For example, 10 triangles give 30 node numbers, or 120 bytes.
      const std::size_t count = static_cast<std::size_t>(z.jMax) * layout::nodesPerElement(z.type);
      if (!withValues)
        in.skip(count * sizeof(std::int32_t), "the connectivity");
      else
        for (std::size_t i = 0; i < count; ++i) z.connectivity.push_back(in.get<std::int32_t>("the connectivity"));
    }
  }
  // With no zones this is the end of the header section.
  file.dataEnd = in.at();
  if (withValues && file.dataEnd != file.fileSize) in.fail("data after the last zone");
  return file;
}

}  // namespace

ReadFile readTecplotFile(const std::string& path) { return read(path, true); }

ReadFile readTecplotLayout(const std::string& path) { return read(path, false); }

}  // namespace tecio
