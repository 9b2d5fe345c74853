// The registry of open files and their zones; values go to a scratch file as they come, and
// each zone once whole gives the file of its name a new version: the header of all zones so far
// followed by their data, copied from the scratch file.
#include "TecioCalls.h"

#include "TecplotFileReader.h"
#include "TecplotLayout.h"
#include "Temporaries.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace tecio {

namespace {

std::recursive_mutex& registryMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

struct Zone {
  std::string title;
  Int type = Ordered;
  Int iMax = 1, jMax = 1, kMax = 1;
  double solutionTime = 0.0;
  Int strand = 0;
  Int parent = 0;
  std::vector<Int> nodal;         // per variable: 1 nodal, 0 cell-centred
  std::vector<Int> shareFrom;     // per variable: zone from 1, 0 none
  std::vector<Int> passive;       // per variable: 1 passive
  Int shareConnectivityFrom = 0;  // zone from 1, 0 none
  std::vector<double> minimum, maximum;
  std::vector<std::streamoff> offset;  // of each variable's values in the scratch file
  std::streamoff connectivityOffset = -1;
  std::size_t nextVariable = 0;
  std::size_t filled = 0;  // values of the next variable received so far

  bool stores(std::size_t v) const { return shareFrom[v] == 0 && passive[v] == 0; }
  std::size_t count(std::size_t v) const {
    return layout::valueCount(type, iMax, jMax, kMax, nodal[v] != 0);
  }
  bool needsConnectivity() const { return type != Ordered && shareConnectivityFrom == 0; }
  void skipUnstored() {
    while (nextVariable < nodal.size() && !stores(nextVariable)) ++nextVariable;
  }
  std::size_t remainingValues() const {
    std::size_t n = 0;
    for (std::size_t v = nextVariable; v < nodal.size(); ++v)
      if (stores(v)) n += count(v) - (v == nextVariable ? filled : 0);
    return n;
  }
  bool complete() const {
    return nextVariable >= nodal.size() && (!needsConnectivity() || connectivityOffset >= 0);
  }
};

struct OpenFile {
  std::string path;
  std::string scratchPath;
  std::string title;
  std::vector<std::string> names;
  Int fileType = 0;
  bool isDouble = false;
  std::fstream scratch;
  std::streamoff scratchSize = 0;
  std::vector<Zone> zones;
  bool onDisk = false;  // the file of the name (or, its name held, the temporary) holds exactly `zones`
  bool nameHeld = false;  // its versions wait beside the name (holdFileName)
  bool beside = false;    // the temporary holds a version that waits for the name

  ~OpenFile() {
    if (scratch.is_open()) scratch.close();
    if (!scratchPath.empty()) std::remove(scratchPath.c_str());
    if (beside) std::remove(korv::temporaryPath(path).c_str());
  }
};

std::map<Int, std::unique_ptr<OpenFile>>& openFiles() {
  static std::map<Int, std::unique_ptr<OpenFile>> files;
  return files;
}
Int lastNumber = 0;
Int currentNumber = 0;

OpenFile* currentFile() {
  auto it = openFiles().find(currentNumber);
  return it == openFiles().end() ? nullptr : it->second.get();
}

std::vector<std::string> splitNames(const char* text) {
  std::istringstream words(text);
  std::vector<std::string> names;
  for (std::string word; words >> word;) names.push_back(word);
  return names;
}

// The file must be creatable now, not only at its first zone; what it holds stays until then (an
// earlier run's zones, or a continued file's), and no file is made before.
bool creatable(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) return ::access(path.c_str(), W_OK) == 0;
  const std::string temporary = korv::temporaryPath(path);
  const bool made = static_cast<bool>(std::ofstream(temporary, std::ios::binary | std::ios::app));
  std::remove(temporary.c_str());
  return made;
}

Int open(const char* title, const char* variables, const char* fileName,
         const char* scratchDir, Int fileType, const Int* isDouble) {
  if (title == nullptr || variables == nullptr || fileName == nullptr || isDouble == nullptr)
    return -1;
  auto file = std::make_unique<OpenFile>();
  file->path = fileName;
  file->title = title;
  file->names = splitNames(variables);
  file->fileType = fileType;
  file->isDouble = *isDouble != 0;
  if (file->names.empty()) return -1;
  const Int number = ++lastNumber;
  const std::string dir = scratchDir != nullptr && *scratchDir != '\0' ? scratchDir : ".";
  korv::removeLeftTecplotScratch(dir);
  file->scratchPath = korv::tecplotScratchPath(dir, number);
  file->scratch.open(file->scratchPath,
                     std::ios::in | std::ios::out | std::ios::binary | std::ios::trunc);
  if (!file->scratch || !creatable(file->path)) {
    currentNumber = 0;
    return -1;
  }
  openFiles()[number] = std::move(file);
  currentNumber = number;
  return 0;
}

// The bytes of a value as the file stores it.
void appendValue(std::vector<char>& bytes, double value, bool isDouble) {
  if (isDouble) {
    const char* p = reinterpret_cast<const char*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof value);
  } else {
    const float single = static_cast<float>(value);
    const char* p = reinterpret_cast<const char*>(&single);
    bytes.insert(bytes.end(), p, p + sizeof single);
  }
}

bool appendToScratch(OpenFile& file, const char* bytes, std::size_t count) {
  file.scratch.write(bytes, static_cast<std::streamsize>(count));
  if (!file.scratch) return false;
  file.scratchSize += static_cast<std::streamoff>(count);
  return true;
}

// A zone of an earlier file, complete, into the current file.
bool takeZone(OpenFile& file, const ReadZone& read) {
  Zone z;
  z.title = read.title;
  z.type = read.type;
  z.iMax = read.iMax;
  z.jMax = read.jMax;
  z.kMax = read.kMax;
  z.solutionTime = read.solutionTime;
  z.strand = read.strand > 0 ? read.strand : 0;
  z.parent = read.parent >= 0 ? read.parent + 1 : 0;
  const std::size_t n = file.names.size();
  z.nodal.assign(n, 1);
  z.shareFrom.assign(n, 0);
  z.passive.assign(n, 0);
  z.offset.assign(n, -1);
  z.minimum = read.minimum;
  z.maximum = read.maximum;
  for (std::size_t v = 0; v < n; ++v) {
    z.nodal[v] = read.nodal[v] ? 1 : 0;
    z.shareFrom[v] = read.sharedFrom[v] + 1;
    z.passive[v] = read.passive[v];
  }
  z.shareConnectivityFrom = read.connectivitySharedFrom + 1;
  std::vector<char> bytes;
  for (std::size_t v = 0; v < n; ++v) {
    if (!z.stores(v)) continue;
    z.offset[v] = file.scratchSize;
    bytes.clear();
    for (const double value : read.values[v]) appendValue(bytes, value, file.isDouble);
    if (!appendToScratch(file, bytes.data(), bytes.size())) return false;
  }
  if (z.needsConnectivity()) {
    z.connectivityOffset = file.scratchSize;
    if (!appendToScratch(file, reinterpret_cast<const char*>(read.connectivity.data()),
                         read.connectivity.size() * sizeof(Int)))
      return false;
  }
  z.nextVariable = n;
  file.zones.push_back(std::move(z));
  return true;
}

// The zones of the file at path that `keep` takes, when it fits the file being opened; none
// (written anew) when there is no such file or it was written otherwise.
std::vector<ReadZone> earlierZones(const char* path, const char* title, const char* variables,
                                   Int fileType, bool isDouble, const ZoneFilter& keep) {
  std::vector<ReadZone> zones;
  ReadFile earlier;
  try {
    earlier = readTecplotFile(path);
  } catch (const std::exception&) {
    return zones;
  }
  const std::int32_t format = isDouble ? layout::doubleFormat : layout::singleFormat;
  if (earlier.title != title || earlier.variables != splitNames(variables) || earlier.fileType != fileType)
    return zones;
  for (ReadZone& z : earlier.zones) {
    if (!keep(z.title, z.solutionTime)) break;
    for (std::size_t v = 0; v < z.formats.size(); ++v)
      if (z.formats[v] != format && z.sharedFrom[v] < 0 && z.passive[v] == 0) return {};
    zones.push_back(std::move(z));
  }
  return zones;
}

// A zone's file written as soon as the zone is whole (below).
bool writeWhenWhole(OpenFile& file);

Int zone(const char* title, const Int* type, const Int* iMax, const Int* jMax, const Int* kMax,
         const double* solutionTime, const Int* strand, const Int* parent,
         const Int* passiveVarList, const Int* valueLocation, const Int* shareVarFromZone,
         const Int* shareConnectivityFromZone) {
  OpenFile* file = currentFile();
  if (file == nullptr || title == nullptr || type == nullptr || iMax == nullptr) return -1;
  if (!file->zones.empty() && !file->zones.back().complete()) return -1;
  Zone z;
  z.title = title;
  z.type = *type;
  z.iMax = *iMax;
  z.jMax = jMax != nullptr ? *jMax : 1;
  // Finite-element zones give their face count in place of kMax.
  z.kMax = z.type == Ordered ? (kMax != nullptr ? *kMax : 1) : 0;
  if (z.type < Ordered || z.type > 5 || z.iMax < 1 || z.jMax < 1 ||
      (z.type == Ordered && z.kMax < 1))
    return -1;
  z.solutionTime = solutionTime != nullptr ? *solutionTime : 0.0;
  z.strand = strand != nullptr ? *strand : 0;
  z.parent = parent != nullptr ? *parent : 0;
  const std::size_t n = file->names.size();
  z.nodal.assign(n, 1);
  z.shareFrom.assign(n, 0);
  z.passive.assign(n, 0);
  for (std::size_t v = 0; v < n; ++v) {
    if (valueLocation != nullptr) z.nodal[v] = valueLocation[v] != 0 ? 1 : 0;
    if (passiveVarList != nullptr) z.passive[v] = passiveVarList[v] != 0 ? 1 : 0;
    if (shareVarFromZone != nullptr) z.shareFrom[v] = shareVarFromZone[v];
    const Int from = z.shareFrom[v];
    if (from < 0 || from > static_cast<Int>(file->zones.size())) return -1;
  }
  z.shareConnectivityFrom = shareConnectivityFromZone != nullptr ? *shareConnectivityFromZone : 0;
  if (z.shareConnectivityFrom < 0 ||
      z.shareConnectivityFrom > static_cast<Int>(file->zones.size()))
    return -1;
  z.minimum.assign(n, std::numeric_limits<double>::infinity());
  z.maximum.assign(n, -std::numeric_limits<double>::infinity());
  z.offset.assign(n, -1);
  z.skipUnstored();
  file->zones.push_back(std::move(z));
  return writeWhenWhole(*file) ? 0 : -1;
}

Int data(const Int* count, const void* values, const Int* isDouble) {
  OpenFile* file = currentFile();
  if (file == nullptr || file->zones.empty() || count == nullptr || values == nullptr ||
      isDouble == nullptr || *count < 0)
    return -1;
  Zone& z = file->zones.back();
  // Refused whole when the zone has no room for them.
  if (static_cast<std::size_t>(*count) > z.remainingValues()) return -1;
  std::vector<char> bytes;
  for (std::size_t k = 0, total = static_cast<std::size_t>(*count); k < total;) {
    const std::size_t v = z.nextVariable;
    if (z.filled == 0) z.offset[v] = file->scratchSize;
    const std::size_t take = std::min(total - k, z.count(v) - z.filled);
    bytes.clear();
    for (std::size_t i = k; i < k + take; ++i) {
      const double value = *isDouble != 0 ? static_cast<const double*>(values)[i]
                                          : static_cast<const float*>(values)[i];
      z.minimum[v] = std::min(z.minimum[v], value);
      z.maximum[v] = std::max(z.maximum[v], value);
      appendValue(bytes, value, file->isDouble);
    }
    if (!appendToScratch(*file, bytes.data(), bytes.size())) return -1;
    k += take;
    z.filled += take;
    if (z.filled == z.count(v)) {
      z.filled = 0;
      ++z.nextVariable;
      z.skipUnstored();
    }
  }
  return writeWhenWhole(*file) ? 0 : -1;
}

Int nodes(const Int* corners) {
  OpenFile* file = currentFile();
  if (file == nullptr || file->zones.empty() || corners == nullptr) return -1;
  Zone& z = file->zones.back();
  if (!z.needsConnectivity() || z.connectivityOffset >= 0) return -1;
  const std::size_t n = static_cast<std::size_t>(z.jMax) * layout::nodesPerElement(z.type);
  std::vector<Int> zeroBased(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (corners[i] < 1 || corners[i] > z.iMax) return -1;
    zeroBased[i] = corners[i] - 1;
  }
  z.connectivityOffset = file->scratchSize;
  if (!appendToScratch(*file, reinterpret_cast<const char*>(zeroBased.data()), n * sizeof(Int))) return -1;
  return writeWhenWhole(*file) ? 0 : -1;
}

// Writing of the assembled file.
class Assembly {
public:
  explicit Assembly(std::ofstream& out) : out_(out) {}
  void int32(Int value) { out_.write(reinterpret_cast<const char*>(&value), sizeof value); }
  void float32(float value) { out_.write(reinterpret_cast<const char*>(&value), sizeof value); }
  void float64(double value) { out_.write(reinterpret_cast<const char*>(&value), sizeof value); }
  void text(const std::string& s) {
    for (unsigned char c : s) int32(c);
    int32(0);
  }
  // count bytes of the scratch file from offset.
  bool copy(std::fstream& scratch, std::streamoff offset, std::size_t count) {
    std::vector<char> buffer(count);
    scratch.seekg(offset);
    scratch.read(buffer.data(), static_cast<std::streamsize>(count));
    if (!scratch) return false;
    out_.write(buffer.data(), static_cast<std::streamsize>(count));
    return true;
  }

private:
  std::ofstream& out_;
};

bool writeAssembly(OpenFile& file, const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  Assembly a(out);
  out.write(layout::magic, 8);
  a.int32(1);
  a.int32(file.fileType);
  a.text(file.title);
  a.int32(static_cast<Int>(file.names.size()));
  for (const std::string& name : file.names) a.text(name);
  for (const Zone& z : file.zones) {
    a.float32(layout::zoneMarker);
    a.text(z.title);
    a.int32(z.parent > 0 ? z.parent - 1 : -1);
    a.int32(z.strand > 0 ? z.strand : -1);
    a.float64(z.solutionTime);
    a.int32(-1);
    a.int32(z.type);
    const bool allNodal = std::all_of(z.nodal.begin(), z.nodal.end(), [](Int n) { return n; });
    a.int32(allNodal ? 0 : 1);
    if (!allNodal)
      for (Int n : z.nodal) a.int32(n != 0 ? 0 : 1);
    a.int32(0);  // no raw face neighbours
    a.int32(0);  // no user-defined face neighbour connections
    if (z.type == Ordered) {
      a.int32(z.iMax);
      a.int32(z.jMax);
      a.int32(z.kMax);
    } else {
      a.int32(z.iMax);
      a.int32(z.jMax);
      a.int32(0);
      a.int32(0);
      a.int32(0);
    }
    a.int32(0);  // no auxiliary data
  }
  a.float32(layout::endOfHeaderMarker);
  const std::size_t valueSize = file.isDouble ? sizeof(double) : sizeof(float);
  for (const Zone& z : file.zones) {
    a.float32(layout::zoneMarker);
    for (std::size_t v = 0; v < z.nodal.size(); ++v)
      a.int32(file.isDouble ? layout::doubleFormat : layout::singleFormat);
    const bool anyPassive = std::any_of(z.passive.begin(), z.passive.end(), [](Int p) { return p; });
    a.int32(anyPassive ? 1 : 0);
    if (anyPassive)
      for (Int p : z.passive) a.int32(p);
    const bool anyShared =
        std::any_of(z.shareFrom.begin(), z.shareFrom.end(), [](Int s) { return s; });
    a.int32(anyShared ? 1 : 0);
    if (anyShared)
      for (Int s : z.shareFrom) a.int32(s - 1);
    a.int32(z.shareConnectivityFrom - 1);
    for (std::size_t v = 0; v < z.nodal.size(); ++v)
      if (z.stores(v)) {
        a.float64(z.minimum[v]);
        a.float64(z.maximum[v]);
      }
    for (std::size_t v = 0; v < z.nodal.size(); ++v)
      if (z.stores(v) && !a.copy(file.scratch, z.offset[v], z.count(v) * valueSize)) return false;
    if (z.needsConnectivity() &&
        !a.copy(file.scratch, z.connectivityOffset,
                static_cast<std::size_t>(z.jMax) * layout::nodesPerElement(z.type) * sizeof(Int)))
      return false;
  }
  out.close();
  return static_cast<bool>(out);
}

// The file is assembled beside its name and takes it once whole (korv::takeName: on the disk, a
// name that is a link kept one): until then the file of the name stays as it was (its
// zones before, or a continued file's earlier zones), also through a kill or a full disk. While its
// name is held the version waits beside it.
bool assemble(OpenFile& file) {
  file.scratch.flush();
  if (!file.scratch) return false;
  const std::string temporary = korv::temporaryPath(file.path);
  if (!writeAssembly(file, temporary) || (!file.nameHeld && !korv::takeName(temporary, file.path))) {
    std::remove(temporary.c_str());
    file.beside = false;
    return false;
  }
  file.beside = file.nameHeld;
  return file.onDisk = true;
}

// A zone is written as soon as it is whole: the file of the name then holds it beside the zones
// before. False when that version of the file could not be written.
bool writeWhenWhole(OpenFile& file) {
  if (file.zones.empty() || !file.zones.back().complete()) return true;
  file.onDisk = false;
  return assemble(file);
}


Int end() {
  auto it = openFiles().find(currentNumber);
  currentNumber = 0;
  if (it == openFiles().end()) return -1;
  std::unique_ptr<OpenFile> file = std::move(it->second);
  openFiles().erase(it);
  // Closed with its name still held (a run that did not start): the file of the name stays.
  if (file->nameHeld) return 0;
  const bool complete = std::all_of(file->zones.begin(), file->zones.end(),
                                    [](const Zone& z) { return z.complete(); });
  // A file whose last zone reached it is written already; one without zones, or whose zones
  // were dropped since, is written now.
  return complete && (file->onDisk || assemble(*file)) ? 0 : -1;
}

}  // namespace

Sequence::Sequence() : lock_(registryMutex()) {}

Int tecini110(const char* title, const char* variables, const char* fileName,
              const char* scratchDir, const Int*, const Int* isDouble) {
  Sequence sequence;
  return open(title, variables, fileName, scratchDir, 0, isDouble);
}

Int tecini111(const char* title, const char* variables, const char* fileName,
              const char* scratchDir, const Int* fileType, const Int*, const Int* isDouble) {
  Sequence sequence;
  return open(title, variables, fileName, scratchDir, fileType != nullptr ? *fileType : 0,
              isDouble);
}

Int teciniContinued(const char* title, const char* variables, const char* fileName,
                    const char* scratchDir, const Int* fileType, const Int* isDouble,
                    const ZoneFilter& keep, Int* kept) {
  Sequence sequence;
  if (title == nullptr || variables == nullptr || fileName == nullptr || isDouble == nullptr ||
      kept == nullptr)
    return -1;
  *kept = 0;
  const Int type = fileType != nullptr ? *fileType : 0;
  const std::vector<ReadZone> zones = earlierZones(fileName, title, variables, type, *isDouble != 0, keep);
  if (open(title, variables, fileName, scratchDir, type, isDouble) != 0) return -1;
  OpenFile& file = *currentFile();
  for (const ReadZone& z : zones)
    if (!takeZone(file, z)) return -1;
  *kept = static_cast<Int>(zones.size());
  return 0;
}

Int dropTrailingZones(const ZoneFilter& drop) {
  Sequence sequence;
  OpenFile* file = currentFile();
  if (file == nullptr) return -1;
  while (!file->zones.empty() && drop(file->zones.back().title, file->zones.back().solutionTime)) {
    file->zones.pop_back();
    file->onDisk = false;
  }
  return static_cast<Int>(file->zones.size());
}

Int holdFileName(const Int* fileNumber) {
  Sequence sequence;
  const auto it = fileNumber != nullptr ? openFiles().find(*fileNumber) : openFiles().end();
  if (it == openFiles().end()) return -1;
  it->second->nameHeld = true;
  return 0;
}

Int releaseFileName(const Int* fileNumber) {
  Sequence sequence;
  const auto it = fileNumber != nullptr ? openFiles().find(*fileNumber) : openFiles().end();
  if (it == openFiles().end()) return -1;
  OpenFile& file = *it->second;
  file.nameHeld = false;
  if (!std::exchange(file.beside, false)) return 0;
  const std::string temporary = korv::temporaryPath(file.path);
  if (korv::takeName(temporary, file.path)) return 0;
  std::remove(temporary.c_str());
  file.onDisk = false;
  return -1;
}

Int fileNumberOfCurrent() {
  Sequence sequence;
  return currentFile() != nullptr ? currentNumber : 0;
}

Int tecfil(const Int* fileNumber) {
  Sequence sequence;
  if (fileNumber == nullptr || openFiles().count(*fileNumber) == 0) return -1;
  currentNumber = *fileNumber;
  return 0;
}

Int teczne110(const char* zoneTitle, const Int* zoneType, const Int* iMax, const Int* jMax,
              const Int* kMax, const Int*, const Int*, const Int*, const double* solutionTime,
              const Int* strandId, const Int* parentZone, const Int* isBlock, const Int*,
              const Int*, const Int* passiveVarList, const Int* valueLocation,
              const Int* shareVarFromZone, const Int* shareConnectivityFromZone) {
  Sequence sequence;
  if (isBlock != nullptr && *isBlock != 1) return -1;  // values come variable by variable
  return zone(zoneTitle, zoneType, iMax, jMax, kMax, solutionTime, strandId, parentZone,
              passiveVarList, valueLocation, shareVarFromZone, shareConnectivityFromZone);
}

Int teczne111(const char* zoneTitle, const Int* zoneType, const Int* iMax, const Int* jMax,
              const Int* kMax, const Int*, const Int*, const Int*, const double* solutionTime,
              const Int* strandId, const Int* parentZone, const Int* isBlock, const Int*,
              const Int*, const Int*, const Int*, const Int*, const Int* passiveVarList,
              const Int* valueLocation, const Int* shareVarFromZone,
              const Int* shareConnectivityFromZone) {
  Sequence sequence;
  if (isBlock != nullptr && *isBlock != 1) return -1;
  return zone(zoneTitle, zoneType, iMax, jMax, kMax, solutionTime, strandId, parentZone,
              passiveVarList, valueLocation, shareVarFromZone, shareConnectivityFromZone);
}

Int tecdat110(const Int* count, const void* values, const Int* isDouble) {
  Sequence sequence;
  return data(count, values, isDouble);
}

Int tecdat111(const Int* count, const void* values, const Int* isDouble) {
  Sequence sequence;
  return data(count, values, isDouble);
}

Int tecnod111(const Int* corners) {
  Sequence sequence;
  return nodes(corners);
}

Int tecend110() {
  Sequence sequence;
  return end();
}

Int tecend111() {
  Sequence sequence;
  return end();
}

}  // namespace tecio
