// The registry of open files and their zones. A file lies on the disk as it is read: the header
// section (the file's header, one header per zone, the room for the headers of later zones, the
// end-of-header marker) followed by the zones' data one after the other. A zone whose header fits
// the room goes into the file in place: its data after the last zone's, then (through the
// journal) its header into the room. One whose header does not fit is written with the zones
// before into a new version of the file beside its name, with new room, which takes the name once
// whole. Where a version starts anew and how much room it keeps follow from the zones alone
// (layoutOf), so that a file holds the same bytes however its run went: through a continue, a
// kill made whole, or none.
#include "TecioCalls.h"

#include "ContentDigest.h"
#include "TecplotFileReader.h"
#include "TecplotLayout.h"
#include "Temporaries.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tecio {

namespace {

std::recursive_mutex& registryMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

// The values of the format as the file stores them (this machine's byte order, which the magic
// number's integer 1 tells readers).
class Bytes {
public:
  Bytes& int32(Int value) { return put(value); }
  Bytes& float32(float value) { return put(value); }
  Bytes& float64(double value) { return put(value); }
  Bytes& text(const std::string& s) {
    for (unsigned char c : s) int32(c);
    return int32(0);
  }
  Bytes& raw(const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
    return *this;
  }
  const std::vector<char>& bytes() const { return bytes_; }
  std::vector<char>& bytes() { return bytes_; }
  std::size_t size() const { return bytes_.size(); }

private:
  template <typename T> Bytes& put(T value) { return raw(&value, sizeof value); }
  std::vector<char> bytes_;
};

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
  std::size_t nextVariable = 0;
  std::size_t filled = 0;  // values of the next variable received so far
  bool connectivityGiven = false;
  // Where its data lie: in the file being written, or (a zone a continued file took) in the
  // earlier file of the name.
  std::uint64_t at = 0;
  bool inEarlierFile = false;
  std::uint64_t headerBytes = 0, dataBytes = 0;  // of its header and its data as the file stores them

  bool stores(std::size_t v) const { return shareFrom[v] == 0 && passive[v] == 0; }
  std::size_t count(std::size_t v) const {
    return layout::valueCount(type, iMax, jMax, kMax, nodal[v] != 0);
  }
  bool needsConnectivity() const { return type != Ordered && shareConnectivityFrom == 0; }
  std::size_t connectivityCount() const {
    return static_cast<std::size_t>(jMax) * layout::nodesPerElement(type);
  }
  void skipUnstored() {
    while (nextVariable < nodal.size() && !stores(nextVariable)) ++nextVariable;
  }
  std::size_t remainingValues() const {
    std::size_t n = 0;
    for (std::size_t v = nextVariable; v < nodal.size(); ++v)
      if (stores(v)) n += count(v) - (v == nextVariable ? filled : 0);
    return n;
  }
  bool complete() const { return nextVariable >= nodal.size() && (!needsConnectivity() || connectivityGiven); }
};

Bytes zoneHeader(const Zone& z) {
  Bytes a;
  a.float32(layout::zoneMarker).text(z.title);
  a.int32(z.parent > 0 ? z.parent - 1 : -1).int32(z.strand > 0 ? z.strand : -1);
  a.float64(z.solutionTime).int32(-1).int32(z.type);
  const bool allNodal = std::all_of(z.nodal.begin(), z.nodal.end(), [](Int n) { return n; });
  a.int32(allNodal ? 0 : 1);
  if (!allNodal)
    for (Int n : z.nodal) a.int32(n != 0 ? 0 : 1);
  a.int32(0);  // no raw face neighbours
  a.int32(0);  // no user-defined face neighbour connections
  if (z.type == Ordered)
    a.int32(z.iMax).int32(z.jMax).int32(z.kMax);
  else
    a.int32(z.iMax).int32(z.jMax).int32(0).int32(0).int32(0);
  return a.int32(0);  // no auxiliary data
}

// The start of a zone's data, up to its minima and maxima.
Bytes dataStart(const Zone& z, bool isDouble) {
  Bytes a;
  a.float32(layout::zoneMarker);
  for (std::size_t v = 0; v < z.nodal.size(); ++v) a.int32(isDouble ? layout::doubleFormat : layout::singleFormat);
  const bool anyPassive = std::any_of(z.passive.begin(), z.passive.end(), [](Int p) { return p; });
  a.int32(anyPassive ? 1 : 0);
  if (anyPassive)
    for (Int p : z.passive) a.int32(p);
  const bool anyShared = std::any_of(z.shareFrom.begin(), z.shareFrom.end(), [](Int s) { return s; });
  a.int32(anyShared ? 1 : 0);
  if (anyShared)
    for (Int s : z.shareFrom) a.int32(s - 1);
  return a.int32(z.shareConnectivityFrom - 1);
}

Bytes extremes(const Zone& z) {
  Bytes a;
  for (std::size_t v = 0; v < z.nodal.size(); ++v)
    if (z.stores(v)) a.float64(z.minimum[v]).float64(z.maximum[v]);
  return a;
}

std::uint64_t dataSize(const Zone& z, bool isDouble) {
  std::uint64_t size = dataStart(z, isDouble).size() + extremes(z).size();
  for (std::size_t v = 0; v < z.nodal.size(); ++v)
    if (z.stores(v)) size += z.count(v) * (isDouble ? sizeof(double) : sizeof(float));
  if (z.needsConnectivity()) size += z.connectivityCount() * sizeof(Int);
  return size;
}

// The room item: its name and format, then `blanks` blanks.
Bytes roomStart() {
  Bytes a;
  return a.float32(layout::auxiliaryMarker).text(layout::roomName).int32(0);
}
const std::uint64_t smallestRoom = roomStart().size() + sizeof(Int);  // no blank

Bytes room(std::uint64_t size) {
  Bytes a = roomStart();
  const std::uint64_t blanks = (size - smallestRoom) / sizeof(Int);
  for (std::uint64_t k = 0; k < blanks; ++k) a.int32(' ');
  return a.int32(0);
}

// The room a version of the file keeps after the zone headers it starts with: room for three
// times their headers (so that a file of n zones is written anew about log4(n) times, each
// zone's data copied about once in all), at least a page, and at least a 64th of the zones' data
// (files of large zones, whose headers cost nothing beside them, start anew rarely).
std::uint64_t roomAfter(std::uint64_t headers, std::uint64_t data) {
  const std::uint64_t size = std::max({std::uint64_t{4096}, 3 * headers, data / 64}) + smallestRoom;
  return (size + sizeof(Int) - 1) / sizeof(Int) * sizeof(Int);
}

struct OpenFile;

// Where the end-of-header marker of the file of these zones lies: a version of the file starts
// anew at the first zone and at every zone whose header does not fit the room of the version
// before, with the room that roomAfter gives its headers and data.
std::uint64_t layoutOf(const OpenFile& file, std::size_t zones);

// The journal of the header written into the file in place: the header bytes and where they go,
// the file's size with the zone they belong to, and a digest of the file's bytes before them (the
// file it belongs to), sealed by a digest of all. On the disk before the bytes go into the file, so
// that a kill or a power loss while they go leaves what makes the file whole (completeFile).
constexpr char journalMagic[8] = {'K', 'R', 'V', 'T', 'E', 'C', 'J', '1'};

struct Journal {
  std::uint64_t fileSize = 0, at = 0, before = 0;
  std::vector<char> bytes;

  std::vector<char> encoded() const {
    Bytes a;
    a.raw(journalMagic, sizeof journalMagic);
    a.raw(&fileSize, sizeof fileSize).raw(&at, sizeof at).raw(&before, sizeof before);
    const std::uint64_t size = bytes.size();
    a.raw(&size, sizeof size).raw(bytes.data(), bytes.size());
    const std::uint64_t seal = korv::ContentDigest().addBytes(a.bytes().data(), a.size()).value();
    a.raw(&seal, sizeof seal);
    return a.bytes();
  }
  // The journal the bytes hold; none for bytes a kill cut short or that are no journal.
  static std::optional<Journal> decoded(const std::vector<char>& in) {
    constexpr std::size_t fixed = sizeof journalMagic + 4 * sizeof(std::uint64_t);
    if (in.size() < fixed + sizeof(std::uint64_t) || std::memcmp(in.data(), journalMagic, sizeof journalMagic) != 0)
      return std::nullopt;
    Journal j;
    std::uint64_t size = 0;
    std::memcpy(&j.fileSize, in.data() + 8, 8);
    std::memcpy(&j.at, in.data() + 16, 8);
    std::memcpy(&j.before, in.data() + 24, 8);
    std::memcpy(&size, in.data() + 32, 8);
    if (size > in.size() - fixed - sizeof(std::uint64_t)) return std::nullopt;
    std::uint64_t seal = 0;
    std::memcpy(&seal, in.data() + fixed + size, sizeof seal);
    if (korv::ContentDigest().addBytes(in.data(), fixed + size).value() != seal) return std::nullopt;
    j.bytes.assign(in.data() + fixed, in.data() + fixed + size);
    return j;
  }
};

bool writeAt(int fd, std::uint64_t offset, const char* data, std::size_t size) {
  return korv::writeWholeAt(fd, offset, data, size);
}

bool readAt(int fd, std::uint64_t offset, char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t done = ::pread(fd, data, size, static_cast<off_t>(offset));
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    data += done;
    offset += static_cast<std::uint64_t>(done);
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

// count bytes of one file into another.
bool copyBytes(int from, std::uint64_t fromAt, int to, std::uint64_t toAt, std::uint64_t count) {
  std::vector<char> chunk(std::min<std::uint64_t>(count, 1 << 20));
  while (count > 0) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, chunk.size()));
    if (!readAt(from, fromAt, chunk.data(), n) || !writeAt(to, toAt, chunk.data(), n)) return false;
    fromAt += n;
    toAt += n;
    count -= n;
  }
  return true;
}

// Whether the journal belongs to the file: the file holds its zone's data, the same bytes before
// its header, and where the header goes the room it took (or the header, or a part of it).
bool fits(int fd, const Journal& journal) {
  struct stat status {};
  std::vector<char> before(journal.at), there(journal.bytes.size());
  if (::fstat(fd, &status) != 0 || static_cast<std::uint64_t>(status.st_size) < journal.fileSize ||
      !readAt(fd, 0, before.data(), before.size()) || !readAt(fd, journal.at, there.data(), there.size()) ||
      korv::ContentDigest().addBytes(before.data(), before.size()).value() != journal.before)
    return false;
  Bytes room = roomStart();
  while (room.size() < there.size()) room.int32(' ');
  for (std::size_t k = 0; k < there.size(); ++k)
    if (there[k] != journal.bytes[k] && there[k] != room.bytes()[k]) return false;
  return true;
}

// The file of the name whole: the header a kill left in the journal put in, what a kill left after
// the last zone cut; the journal then goes. False (errno) when the file cannot be written, or is
// no file of these calls.
bool makeWhole(const std::string& path) {
  const std::string journalPath = korv::journalPath(path);
  const std::optional<std::vector<char>> journalBytes = korv::readWholeFile(journalPath);
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  bool whole = true;
  if (journalBytes) {
    // A journal cut short never reached the file (the header goes in only after it is whole), nor
    // does one of another file.
    const std::optional<Journal> journal = Journal::decoded(*journalBytes);
    if (journal && fits(fd, *journal)) whole = writeAt(fd, journal->at, journal->bytes.data(), journal->bytes.size());
  }
  try {
    const ReadFile layout = readTecplotLayout(path);
    if (whole && layout.fileSize > layout.dataEnd) whole = ::ftruncate(fd, static_cast<off_t>(layout.dataEnd)) == 0;
  } catch (const std::exception&) {
    whole = false;
    errno = EINVAL;
  }
  whole = whole && korv::syncData(fd);
  const int failure = errno;
  ::close(fd);
  if (whole && journalBytes) std::remove(journalPath.c_str());
  errno = failure;
  return whole;
}

struct OpenFile {
  std::string path;
  std::string title;
  std::vector<std::string> names;
  Int fileType = 0;
  bool isDouble = false;
  std::vector<Zone> zones;
  std::uint64_t headerSize = 0;  // the file's own header, up to the first zone header

  // The file the zones are written into: the file of the name, or while its name is held (or
  // before its first zone is whole) its version beside the name.
  int fd = -1;
  std::string writing;
  bool named = false;
  bool nameHeld = false;
  bool nameDue = false;  // the hold was released while a zone was being written
  // The file holds exactly the complete zones as layoutOf lays them out; false while it holds
  // more (dropped zones) or none of them (a continued file's zones are in the earlier one).
  bool current = false;
  std::uint64_t roomAt = 0, endOfHeader = 0, dataEnd = 0;
  int earlier = -1;  // the earlier file of the name, where a continued file's zones lie
  int journal = -1;

  // The zone being written: into the file at its end, or with the zones before into a new
  // version (`into`, at `intoPath`).
  bool inPlace = false;
  int into = -1;
  std::string intoPath;
  std::uint64_t zoneAt = 0;  // where its data begin
  std::vector<char> pending;  // its data from pendingAt on, not yet written
  std::uint64_t pendingAt = 0;

  ~OpenFile() {
    dropZoneInProgress();
    for (int* f : {&fd, &earlier, &journal})
      if (*f >= 0) ::close(*f);
    if (!named && !writing.empty()) std::remove(writing.c_str());
  }
  // In place the file is cut back to its zones before (a failed cut leaves them current: the next
  // zone goes over what follows them, as does making the file whole); a new version goes.
  void dropZoneInProgress() {
    if (inPlace && fd >= 0 && ::ftruncate(fd, static_cast<off_t>(dataEnd)) != 0) current = true;
    if (into >= 0) {
      ::close(into);
      std::remove(intoPath.c_str());
    }
    inPlace = false;
    into = -1;
    pending.clear();
  }
};

std::uint64_t layoutOf(const OpenFile& file, std::size_t zones) {
  std::uint64_t headers = 0, data = 0, end = file.headerSize;
  for (std::size_t k = 0; k < zones; ++k) {
    headers += file.zones[k].headerBytes;
    data += file.zones[k].dataBytes;
    if (k == 0 || file.headerSize + headers + smallestRoom > end) end = file.headerSize + headers + roomAfter(headers, data);
  }
  return end;
}

// A zone's sizes, once its header is known.
void measure(const OpenFile& file, Zone& z) {
  z.headerBytes = zoneHeader(z).size();
  z.dataBytes = dataSize(z, file.isDouble);
}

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

Bytes fileHeader(const OpenFile& file) {
  Bytes a;
  a.raw(layout::magic, 8).int32(1).int32(file.fileType).text(file.title).int32(static_cast<Int>(file.names.size()));
  for (const std::string& name : file.names) a.text(name);
  return a;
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

Int open(const char* title, const char* variables, const char* fileName, Int fileType, const Int* isDouble) {
  if (title == nullptr || variables == nullptr || fileName == nullptr || isDouble == nullptr) return -1;
  auto file = std::make_unique<OpenFile>();
  file->path = fileName;
  file->title = title;
  file->names = splitNames(variables);
  file->fileType = fileType;
  file->isDouble = *isDouble != 0;
  if (file->names.empty() || !creatable(file->path)) {
    currentNumber = 0;
    return -1;
  }
  file->headerSize = fileHeader(*file).size();
  const Int number = ++lastNumber;
  openFiles()[number] = std::move(file);
  currentNumber = number;
  return 0;
}

// A zone of an earlier file, complete, whose data stay where they lie until the file is written.
void takeZone(OpenFile& file, const ReadZone& read) {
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
  z.minimum = read.minimum;
  z.maximum = read.maximum;
  for (std::size_t v = 0; v < n; ++v) {
    z.nodal[v] = read.nodal[v] ? 1 : 0;
    z.shareFrom[v] = read.sharedFrom[v] + 1;
    z.passive[v] = read.passive[v];
  }
  z.shareConnectivityFrom = read.connectivitySharedFrom + 1;
  z.nextVariable = n;
  z.connectivityGiven = true;
  z.at = read.dataAt;
  z.inEarlierFile = true;
  measure(file, z);
  file.zones.push_back(std::move(z));
}

// The zones of the file at path that `keep` takes, when it fits the file being opened; none
// (written anew) when there is no such file or it was written otherwise.
std::vector<ReadZone> earlierZones(const char* path, const char* title, const char* variables,
                                   Int fileType, bool isDouble, const ZoneFilter& keep) {
  std::vector<ReadZone> zones;
  ReadFile earlier;
  try {
    earlier = readTecplotLayout(path);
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

// The bytes that later writes change again (the header section, the page the next zone's data
// begin in) go in pieces of a page: the system's page cache then keeps them in pages, so that such
// a write dirties a page and not a large block (on the disk again at the next sync).
constexpr std::uint64_t pageBytes = 4096;

bool writeInPages(int fd, std::uint64_t at, const char* data, std::size_t size) {
  for (std::size_t done = 0; done < size;) {
    const std::size_t piece = std::min<std::size_t>(size - done, pageBytes - (at + done) % pageBytes);
    if (!writeAt(fd, at + done, data + done, piece)) return false;
    done += piece;
  }
  return true;
}

// The zone's data from pendingAt on go where they are written, the last page on its own; false
// (errno) when they do not.
bool writePending(OpenFile& file) {
  const int to = file.inPlace ? file.fd : file.into;
  const std::uint64_t end = file.pendingAt + file.pending.size();
  const std::size_t whole = end % pageBytes < file.pending.size() ? file.pending.size() - end % pageBytes : 0;
  if (!writeAt(to, file.pendingAt, file.pending.data(), whole) ||
      !writeInPages(to, file.pendingAt + whole, file.pending.data() + whole, file.pending.size() - whole))
    return false;
  file.pendingAt += file.pending.size();
  file.pending.clear();
  return true;
}

bool addData(OpenFile& file, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  file.pending.insert(file.pending.end(), p, p + size);
  return file.pending.size() < (1 << 20) || writePending(file);
}

// The new version, whole, takes the name (or, while the name is held, the place beside it); it is
// then the file that later zones go into.
bool takePlace(OpenFile& file) {
  std::string place = file.path;
  if (file.nameHeld) {
    place = korv::temporaryPath(file.path);
  } else {
    // The journal of the version before (or of an earlier file of the name) belongs to none once
    // this one has the name: it goes once what it kept is on the disk.
    if (file.named && !korv::syncData(file.fd)) return false;
    if (file.journal >= 0) ::close(std::exchange(file.journal, -1));
    std::remove(korv::journalPath(file.path).c_str());
  }
  // (On the disk, korv::takeName.) Written through (no plain file), the version's bytes went into
  // what the name stands for.
  if (!korv::takeName(file.intoPath, place)) return false;
  const int fd = korv::writtenThrough(place) ? ::open(place.c_str(), O_RDWR | O_CLOEXEC) : file.into;
  if (fd < 0) return false;
  if (fd != file.into) ::close(file.into);
  file.into = -1;
  for (int* f : {&file.fd, &file.earlier})
    if (*f >= 0) ::close(std::exchange(*f, -1));
  file.fd = fd;
  file.writing = place;
  file.named = !file.nameHeld;
  return true;
}

// The file beside the name, once its name is no longer held, takes it.
bool giveName(OpenFile& file) {
  if (file.fd < 0 || file.named) return true;
  file.intoPath = file.writing;
  file.into = std::exchange(file.fd, -1);
  if (takePlace(file)) return true;
  file.dropZoneInProgress();
  file.writing.clear();
  file.current = false;
  return false;
}

// A new version of the file (`into`) with the headers of its first `zones` zones, the room after
// them up to `end`, and the data of those of them that are complete; where its data end.
std::optional<std::uint64_t> startVersion(OpenFile& file, std::uint64_t end) {
  file.intoPath = file.named || file.fd < 0 ? korv::temporaryPath(file.path) : korv::exchangePath(file.path);
  file.into = ::open(file.intoPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (file.into < 0) return std::nullopt;
  struct stat earlier {};
  if (::stat(file.path.c_str(), &earlier) == 0) ::fchmod(file.into, earlier.st_mode & 07777);
  Bytes header = fileHeader(file);
  for (const Zone& z : file.zones) {
    const Bytes h = zoneHeader(z);
    header.raw(h.bytes().data(), h.size());
  }
  if (end > header.size()) {
    const Bytes r = room(end - header.size());
    header.raw(r.bytes().data(), r.size());
  }
  header.float32(layout::endOfHeaderMarker);
  if (!writeInPages(file.into, 0, header.bytes().data(), header.size())) return std::nullopt;
  std::uint64_t at = header.size();
  for (const Zone& z : file.zones) {
    if (!z.complete()) break;
    if (!copyBytes(z.inEarlierFile ? file.earlier : file.fd, z.at, file.into, at, z.dataBytes)) return std::nullopt;
    at += z.dataBytes;
  }
  return at;
}

// The new version takes the name; its zones lie where it laid them out.
bool endVersion(OpenFile& file, std::uint64_t end) {
  if (!takePlace(file)) return false;
  std::uint64_t at = end + sizeof(float);
  file.roomAt = file.headerSize;
  for (Zone& z : file.zones) {
    z.at = at;
    z.inEarlierFile = false;
    at += z.dataBytes;
    file.roomAt += z.headerBytes;
  }
  file.endOfHeader = end;
  file.dataEnd = at;
  file.current = true;
  return true;
}

// Starts the file's next zone, the last of file.zones: in place when the file is current and the
// zone's header fits its room, else in a new version with the zones before.
bool beginZone(OpenFile& file) {
  const std::uint64_t end = layoutOf(file, file.zones.size());
  file.inPlace = file.current && file.fd >= 0 && end == file.endOfHeader;
  if (file.inPlace) {
    file.zoneAt = file.dataEnd;
  } else {
    const std::optional<std::uint64_t> at = startVersion(file, end);
    if (!at) return false;
    file.zoneAt = *at;
  }
  file.pendingAt = file.zoneAt;
  const Zone& zone = file.zones.back();
  const Bytes start = dataStart(zone, file.isDouble);
  const Bytes placeholder = extremes(zone);
  return addData(file, start.bytes().data(), start.size()) &&
         addData(file, placeholder.bytes().data(), placeholder.size());
}

// The journal of the bytes of the header that go into the file of the name at `at`, on the disk.
bool journal(OpenFile& file, std::uint64_t at, const std::vector<char>& bytes, std::uint64_t fileSize) {
  Journal journal;
  journal.fileSize = fileSize;
  journal.at = at;
  journal.bytes = bytes;
  std::vector<char> before(at);
  if (!readAt(file.fd, 0, before.data(), before.size())) return false;
  journal.before = korv::ContentDigest().addBytes(before.data(), before.size()).value();
  const std::vector<char> encoded = journal.encoded();
  if (file.journal >= 0)
    return writeAt(file.journal, 0, encoded.data(), encoded.size()) && korv::syncData(file.journal);
  // The first takes its name whole, so that the folder holds it before the file needs it.
  file.journal = korv::createWhole(korv::journalPath(file.path), encoded.data(), encoded.size());
  return file.journal >= 0;
}

// The zone made whole goes into the file: its data with their extremes, then its header (in
// place, through the journal where the file has its name), or the new version takes the name.
bool endZone(OpenFile& file) {
  Zone& zone = file.zones.back();
  const Bytes found = extremes(zone);
  const std::uint64_t extremesAt = file.zoneAt + dataStart(zone, file.isDouble).size();
  const bool buffered = extremesAt >= file.pendingAt;
  if (buffered) std::memcpy(file.pending.data() + (extremesAt - file.pendingAt), found.bytes().data(), found.size());
  if (!writePending(file)) return false;
  if (!buffered && !writeAt(file.inPlace ? file.fd : file.into, extremesAt, found.bytes().data(), found.size()))
    return false;
  if (!file.inPlace) return endVersion(file, layoutOf(file, file.zones.size()));
  Bytes patch = zoneHeader(zone);
  const Bytes r = roomStart();
  patch.raw(r.bytes().data(), r.size());
  // The data on the disk before the header that makes them a zone of the file.
  if (file.named && (!korv::syncData(file.fd) || !journal(file, file.roomAt, patch.bytes(), file.dataEnd + zone.dataBytes)))
    return false;
  if (!writeAt(file.fd, file.roomAt, patch.bytes().data(), patch.size())) return false;
  file.roomAt += zone.headerBytes;
  file.dataEnd += zone.dataBytes;
  zone.at = file.zoneAt;
  file.inPlace = false;
  return true;
}

// A zone made whole is written (above); false, the file left with the zones before, when that
// failed.
bool whenWhole(OpenFile& file) {
  if (!file.zones.back().complete()) return true;
  if (!endZone(file)) {
    const int failure = errno != 0 ? errno : EIO;
    file.dropZoneInProgress();
    file.zones.pop_back();
    errno = failure;
    return false;
  }
  return !std::exchange(file.nameDue, false) || giveName(file);
}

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
  z.skipUnstored();
  measure(*file, z);
  file->zones.push_back(std::move(z));
  if (!beginZone(*file)) {
    file->dropZoneInProgress();
    file->zones.pop_back();
    return -1;
  }
  return whenWhole(*file) ? 0 : -1;
}

Int data(const Int* count, const void* values, const Int* isDouble) {
  OpenFile* file = currentFile();
  if (file == nullptr || file->zones.empty() || count == nullptr || values == nullptr ||
      isDouble == nullptr || *count < 0)
    return -1;
  Zone& z = file->zones.back();
  // Refused whole when the zone has no room for them.
  if (static_cast<std::size_t>(*count) > z.remainingValues()) return -1;
  Bytes bytes;
  for (std::size_t k = 0, total = static_cast<std::size_t>(*count); k < total;) {
    const std::size_t v = z.nextVariable;
    const std::size_t take = std::min(total - k, z.count(v) - z.filled);
    bytes.bytes().clear();
    for (std::size_t i = k; i < k + take; ++i) {
      const double value = *isDouble != 0 ? static_cast<const double*>(values)[i]
                                          : static_cast<const float*>(values)[i];
      z.minimum[v] = std::min(z.minimum[v], value);
      z.maximum[v] = std::max(z.maximum[v], value);
      if (file->isDouble)
        bytes.float64(value);
      else
        bytes.float32(static_cast<float>(value));
    }
    if (!addData(*file, bytes.bytes().data(), bytes.size())) {
      file->dropZoneInProgress();
      file->zones.pop_back();
      return -1;
    }
    k += take;
    z.filled += take;
    if (z.filled == z.count(v)) {
      z.filled = 0;
      ++z.nextVariable;
      z.skipUnstored();
    }
  }
  return whenWhole(*file) ? 0 : -1;
}

Int nodes(const Int* corners) {
  OpenFile* file = currentFile();
  if (file == nullptr || file->zones.empty() || corners == nullptr) return -1;
  Zone& z = file->zones.back();
  if (!z.needsConnectivity() || z.connectivityGiven || z.nextVariable < z.nodal.size()) return -1;
  const std::size_t n = z.connectivityCount();
  std::vector<Int> zeroBased(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (corners[i] < 1 || corners[i] > z.iMax) return -1;
    zeroBased[i] = corners[i] - 1;
  }
  z.connectivityGiven = true;
  if (!addData(*file, zeroBased.data(), n * sizeof(Int))) {
    file->dropZoneInProgress();
    file->zones.pop_back();
    return -1;
  }
  return whenWhole(*file) ? 0 : -1;
}

// The file with its complete zones as a new version (none written since it was opened, or zones
// dropped since).
bool writeVersion(OpenFile& file) {
  const std::uint64_t end = layoutOf(file, file.zones.size());
  if (startVersion(file, end) && endVersion(file, end)) return true;
  file.dropZoneInProgress();
  return false;
}

Int end() {
  auto it = openFiles().find(currentNumber);
  currentNumber = 0;
  if (it == openFiles().end()) return -1;
  std::unique_ptr<OpenFile> file = std::move(it->second);
  openFiles().erase(it);
  // Closed with its name still held (a run that did not start): the file of the name stays.
  if (file->nameHeld) return 0;
  if (!file->zones.empty() && !file->zones.back().complete()) return -1;
  // A file whose zones reached it is on the disk with its last header; one without zones, or
  // whose zones were dropped since, is written now.
  const bool whole = file->current ? korv::syncData(file->fd) : writeVersion(*file);
  if (whole && file->journal >= 0) {
    ::close(file->journal);
    file->journal = -1;
    std::remove(korv::journalPath(file->path).c_str());
  }
  return whole ? 0 : -1;
}

}  // namespace

Sequence::Sequence() : lock_(registryMutex()) {}

Int tecini110(const char* title, const char* variables, const char* fileName, const char*, const Int*,
              const Int* isDouble) {
  Sequence sequence;
  return open(title, variables, fileName, 0, isDouble);
}

Int tecini111(const char* title, const char* variables, const char* fileName, const char*, const Int* fileType,
              const Int*, const Int* isDouble) {
  Sequence sequence;
  return open(title, variables, fileName, fileType != nullptr ? *fileType : 0, isDouble);
}

Int teciniContinued(const char* title, const char* variables, const char* fileName, const char*,
                    const Int* fileType, const Int* isDouble, const ZoneFilter& keep, Int* kept) {
  Sequence sequence;
  if (title == nullptr || variables == nullptr || fileName == nullptr || isDouble == nullptr ||
      kept == nullptr)
    return -1;
  *kept = 0;
  const Int type = fileType != nullptr ? *fileType : 0;
  // A file a killed run left is made whole first; one that cannot be is written anew.
  struct stat status {};
  if (::stat(fileName, &status) == 0) makeWhole(fileName);
  const std::vector<ReadZone> zones = earlierZones(fileName, title, variables, type, *isDouble != 0, keep);
  if (open(title, variables, fileName, type, isDouble) != 0) return -1;
  OpenFile& file = *currentFile();
  if (!zones.empty()) {
    file.earlier = ::open(fileName, O_RDONLY | O_CLOEXEC);
    if (file.earlier < 0) return -1;
  }
  for (const ReadZone& z : zones) takeZone(file, z);
  *kept = static_cast<Int>(zones.size());
  return 0;
}

Int completeFile(const char* fileName) {
  Sequence sequence;
  return fileName != nullptr && makeWhole(fileName) ? 0 : -1;
}

Int dropTrailingZones(const ZoneFilter& drop) {
  Sequence sequence;
  OpenFile* file = currentFile();
  if (file == nullptr) return -1;
  while (!file->zones.empty() && drop(file->zones.back().title, file->zones.back().solutionTime)) {
    if (file->zones.back().complete())
      file->current = false;
    else
      file->dropZoneInProgress();
    file->zones.pop_back();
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
  if (!std::exchange(file.nameHeld, false)) return 0;
  // A zone being written takes the name when it is whole.
  if (file.inPlace || file.into >= 0) {
    file.nameDue = true;
    return 0;
  }
  return giveName(file) ? 0 : -1;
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
