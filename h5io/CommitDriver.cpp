#include "h5io/CommitDriver.h"

#include "GeometryDigest.h"
#include "Temporaries.h"
#include "h5io/File.h"

#include <hdf5.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace h5io::detail {

namespace {

using Bytes = std::vector<unsigned char>;
// Extents of the file by their first address, none overlapping another.
using Extents = std::map<haddr_t, Bytes>;

constexpr haddr_t largestAddress = (haddr_t(1) << (8 * sizeof(off_t) - 1)) - 1;

bool beyondAddresses(haddr_t address) { return address == HADDR_UNDEF || (address & ~largestAddress) != 0; }

bool writeAll(int fd, const unsigned char* data, std::size_t size, haddr_t at) {
  while (size > 0) {
    const ssize_t written = ::pwrite(fd, data, size, static_cast<off_t>(at));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
    at += static_cast<haddr_t>(written);
  }
  return true;
}

// Reads size bytes at `at`; what lies beyond the end of the file reads as zeros.
bool readAll(int fd, unsigned char* data, std::size_t size, haddr_t at) {
  while (size > 0) {
    const ssize_t read = ::pread(fd, data, size, static_cast<off_t>(at));
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) return false;
    if (read == 0) {
      std::memset(data, 0, size);
      return true;
    }
    data += read;
    size -= static_cast<std::size_t>(read);
    at += static_cast<haddr_t>(read);
  }
  return true;
}

// Puts the bytes at `at` into the extents: appended to the extent they continue (the library
// writes a large table in pieces one after the other), else merged with every extent they
// overlap or touch.
void keep(Extents& kept, haddr_t at, const unsigned char* data, std::size_t size) {
  const haddr_t end = at + size;
  auto after = kept.upper_bound(at);
  if (after != kept.begin()) {
    auto before = std::prev(after);
    if (before->first + before->second.size() == at && (after == kept.end() || after->first >= end)) {
      before->second.insert(before->second.end(), data, data + size);
      return;
    }
  }
  auto first = after;
  if (first != kept.begin() && std::prev(first)->first + std::prev(first)->second.size() >= at) --first;
  haddr_t start = at, stop = end;
  auto last = first;
  for (; last != kept.end() && last->first <= end; ++last) {
    start = std::min(start, last->first);
    stop = std::max(stop, last->first + last->second.size());
  }
  Bytes merged(stop - start);
  for (auto extent = first; extent != last; ++extent)
    std::memcpy(merged.data() + (extent->first - start), extent->second.data(), extent->second.size());
  std::memcpy(merged.data() + (at - start), data, size);
  kept.erase(first, last);
  kept.emplace(start, std::move(merged));
}

// Lays the kept bytes over what was read of [at, at + size).
void overlay(const Extents& kept, haddr_t at, unsigned char* data, std::size_t size) {
  const haddr_t end = at + size;
  auto extent = kept.upper_bound(at);
  if (extent != kept.begin() && std::prev(extent)->first + std::prev(extent)->second.size() > at) --extent;
  for (; extent != kept.end() && extent->first < end; ++extent) {
    const haddr_t from = std::max(at, extent->first);
    const haddr_t to = std::min(end, extent->first + extent->second.size());
    std::memcpy(data + (from - at), extent->second.data() + (from - extent->first), to - from);
  }
}

// The journal: its mark; the size of the file when the flush sealed it and the size the flush
// gives it; the extents the flush writes, each with a checksum of every block of `blockSize`
// bytes the file held there before (the extent's part below the new size, block by block from
// its first byte); a checksum of all that. What ties a journal to its file is what the file
// holds, not where it lies on the disk: a copy of the folder fits as the original does.
constexpr char journalMark[8] = {'K', 'O', 'R', 'V', 'H', '5', 'J', '2'};
// The journals of earlier versions, which named the file by its device and inode.
constexpr char inodeJournalMark[8] = {'K', 'O', 'R', 'V', 'H', '5', 'J', '1'};
constexpr std::size_t blockSize = 512;

void putNumber(Bytes& out, std::uint64_t value) {
  for (int b = 0; b < 8; ++b) out.push_back(static_cast<unsigned char>(value >> (8 * b)));
}

bool takeNumber(const Bytes& in, std::size_t& at, std::uint64_t& value) {
  if (in.size() < 8 || at > in.size() - 8) return false;
  value = 0;
  for (int b = 0; b < 8; ++b) value |= static_cast<std::uint64_t>(in[at + b]) << (8 * b);
  at += 8;
  return true;
}

// FNV-1a, the fingerprint the restarts' geometry digest takes too.
std::uint64_t checksum(const unsigned char* data, std::size_t size) {
  return korv::GeometryDigest().addBytes(data, size).value();
}

struct Journal {
  std::uint64_t sizeBefore = 0, sizeAfter = 0;
  Extents extents;
  std::map<haddr_t, std::vector<std::uint64_t>> before;  // per extent, the checksums of its blocks
  // A journal of an earlier version: the file's device and inode instead of the checksums.
  std::optional<std::pair<std::uint64_t, std::uint64_t>> inode;
};

// How many bytes of the extent at `at` the blocks cover: those below the size the flush gives
// the file (what lies beyond goes with it).
std::size_t coveredBytes(haddr_t at, std::size_t size, std::uint64_t sizeAfter) {
  return at >= sizeAfter ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(size, sizeAfter - at));
}

std::size_t blockCount(std::size_t covered) { return (covered + blockSize - 1) / blockSize; }

Bytes encode(const Journal& journal) {
  Bytes out(journalMark, journalMark + sizeof journalMark);
  putNumber(out, journal.sizeBefore);
  putNumber(out, journal.sizeAfter);
  putNumber(out, journal.extents.size());
  for (const auto& [at, bytes] : journal.extents) {
    putNumber(out, at);
    putNumber(out, bytes.size());
    out.insert(out.end(), bytes.begin(), bytes.end());
    for (const std::uint64_t sum : journal.before.at(at)) putNumber(out, sum);
  }
  putNumber(out, checksum(out.data(), out.size()));
  return out;
}

// The journal of these bytes, or nothing when they are no whole, sealed journal.
std::optional<Journal> decode(const Bytes& in) {
  constexpr std::size_t mark = sizeof journalMark;
  if (in.size() < mark + 32) return std::nullopt;
  const bool byInode = std::equal(inodeJournalMark, inodeJournalMark + mark, in.begin());
  if (!byInode && !std::equal(journalMark, journalMark + mark, in.begin())) return std::nullopt;
  std::size_t at = in.size() - 8;
  std::uint64_t sum = 0;
  if (!takeNumber(in, at, sum) || sum != checksum(in.data(), in.size() - 8)) return std::nullopt;
  const Bytes body(in.begin(), in.end() - 8);
  Journal journal;
  std::uint64_t count = 0;
  at = mark;
  if (byInode) {
    std::uint64_t device = 0, inode = 0;
    if (!takeNumber(body, at, device) || !takeNumber(body, at, inode)) return std::nullopt;
    journal.inode.emplace(device, inode);
  } else if (!takeNumber(body, at, journal.sizeBefore)) {
    return std::nullopt;
  }
  if (!takeNumber(body, at, journal.sizeAfter) || !takeNumber(body, at, count)) return std::nullopt;
  for (std::uint64_t e = 0; e < count; ++e) {
    std::uint64_t address = 0, length = 0;
    if (!takeNumber(body, at, address) || !takeNumber(body, at, length) || length > body.size() - at ||
        beyondAddresses(address) || beyondAddresses(address + length))
      return std::nullopt;
    journal.extents.emplace(address, Bytes(body.begin() + static_cast<std::ptrdiff_t>(at),
                                           body.begin() + static_cast<std::ptrdiff_t>(at + length)));
    at += length;
    std::vector<std::uint64_t>& sums = journal.before[address];
    if (!byInode) {
      sums.resize(blockCount(coveredBytes(address, length, journal.sizeAfter)));
      for (std::uint64_t& block : sums)
        if (!takeNumber(body, at, block)) return std::nullopt;
    }
  }
  if (at != body.size()) return std::nullopt;
  return journal;
}

// The content of the file at path; nothing, with errno saying why, when it cannot be read.
std::optional<Bytes> readWholeFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  Bytes content;
  unsigned char block[1 << 16];
  for (;;) {
    const ssize_t read = ::read(fd, block, sizeof block);
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) {
      const int failure = errno;
      ::close(fd);
      errno = failure;
      return std::nullopt;
    }
    if (read == 0) break;
    content.insert(content.end(), block, block + read);
  }
  ::close(fd);
  return content;
}

// The journal at path, on the disk (its content and its folder entry) when this returns true.
bool writeJournal(const std::string& path, const Bytes& content) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool written = writeAll(fd, content.data(), content.size(), 0) && korv::syncData(fd);
  return ::close(fd) == 0 && written && korv::syncFolderOf(path);
}

bool applyJournal(int fd, const Journal& journal) {
  for (const auto& [at, bytes] : journal.extents)
    if (!writeAll(fd, bytes.data(), bytes.size(), at)) return false;
  return ::ftruncate(fd, static_cast<off_t>(journal.sizeAfter)) == 0;
}

// The checksums of the blocks the file holds where the flush is to write.
bool describeBefore(int fd, Journal& journal) {
  Bytes held;
  for (const auto& [at, bytes] : journal.extents) {
    const std::size_t covered = coveredBytes(at, bytes.size(), journal.sizeAfter);
    held.resize(covered);
    if (!readAll(fd, held.data(), covered, at)) return false;
    std::vector<std::uint64_t>& sums = journal.before[at];
    for (std::size_t from = 0; from < covered; from += blockSize)
      sums.push_back(checksum(held.data() + from, std::min(blockSize, covered - from)));
  }
  return true;
}

// The kept extents, each two less than `near` apart joined by the bytes between them as the file
// holds them: the library's metadata of one flush lies scattered over the file, and a few
// larger writes put them there sooner than many small ones.
bool joinNear(int fd, const Extents& kept, Extents& joined) {
  constexpr haddr_t near = 64 * 1024;
  for (const auto& [at, bytes] : kept) {
    if (!joined.empty()) {
      auto& [lastAt, last] = *joined.rbegin();
      const haddr_t lastEnd = lastAt + last.size();
      if (at - lastEnd < near) {
        const std::size_t gap = at - lastEnd;
        last.resize(last.size() + gap);
        if (!readAll(fd, last.data() + last.size() - gap, gap, lastEnd)) return false;
        last.insert(last.end(), bytes.begin(), bytes.end());
        continue;
      }
    }
    joined.emplace(at, bytes);
  }
  return true;
}

// One open file.
struct CommitFile {
  H5FD_t base;  // the library's part, first
  int fd = -1;
  std::string path;
  std::string temporary;  // a new file's name until its first flush
  bool replaces = true;   // a new file takes the place of one of its name (else it must not be there)
  std::uint64_t device = 0, inode = 0;
  haddr_t eoa = 0;
  haddr_t eof = 0;        // the size the library sees
  haddr_t written = 0;    // the size on the disk
  haddr_t committed = 0;  // the bytes the last flush left, which the file's state refers to
  Extents kept;           // writes into them since
  haddr_t unstarted = HADDR_UNDEF;  // the first byte written since whose write-back has not begun
  bool changed = false;   // written or truncated since the last flush
  bool failed = false;
  bool abandoned = false;  // its name keeps what it holds (AbandonRequest)
};

// After a failed write the file is written no more; a new file that never took its name leaves
// none behind (its temporary goes now: the layer may never close it, File.h).
void markFailed(CommitFile& file) {
  file.failed = true;
  if (!file.temporary.empty()) ::unlink(file.temporary.c_str());
  file.temporary.clear();
}

CommitFile& of(H5FD_t* file) { return *reinterpret_cast<CommitFile*>(file); }
const CommitFile& of(const H5FD_t* file) { return *reinterpret_cast<const CommitFile*>(file); }

bool identify(CommitFile& file) {
  struct stat status {};
  if (::fstat(file.fd, &status) != 0) return false;
  file.device = static_cast<std::uint64_t>(status.st_dev);
  file.inode = static_cast<std::uint64_t>(status.st_ino);
  file.eof = file.written = file.committed = static_cast<haddr_t>(status.st_size);
  return true;
}

// Why the driver last refused to open a file on this thread (CommitDriver.h).
thread_local std::string refusal;

// The refusals' texts, each naming the file (and the journal) and what to do.
std::string heldByWriter(const std::string& path) {
  return "The HDF5 file '" + path +
         "' is open in a program that writes it, a running simulation: read it when the run has ended, or "
         "meanwhile with the environment variable HDF5_USE_FILE_LOCKING=FALSE (it then reads the outputs "
         "the run has flushed so far).";
}

std::string heldByReaders(const std::string& path) {
  return "The HDF5 file '" + path +
         "' is open in another program that reads it (h5py, h5dump, ParaView, ...): close it there, then "
         "start again.";
}

std::string pendingJournal(const std::string& path, const std::string& why) {
  return "The HDF5 file '" + path + "' lacks its last flush, which the journal '" + journalPath(path) +
         "' beside it holds (the program that wrote the file was killed in that moment), and it cannot be "
         "completed now: " + why;
}

std::string journalNotFitting(const std::string& path) {
  return "The journal '" + journalPath(path) + "' beside the HDF5 file '" + path +
         "' holds a flush that does not fit the file: the file was replaced or changed after the journal was "
         "written, or the journal belongs to another file. Put back the file it belongs to, or remove the "
         "journal to read the file as it stands.";
}

std::string because(int failure) { return std::string(std::strerror(failure)); }

bool refuse(std::string why) {
  refusal = std::move(why);
  return false;
}

// Whether the file holds the journal's flush, can take it (every block as before or as the
// flush writes it: a flush killed or cut off by a power loss at any write), or neither.
enum class Fit { holds, fits, foreign };

Fit fitOf(const CommitFile& file, const Journal& journal) {
  if (journal.inode)
    return *journal.inode == std::make_pair(file.device, file.inode) ? Fit::fits : Fit::foreign;
  const std::uint64_t size = file.eof;
  if (size != journal.sizeBefore && size != journal.sizeAfter) return Fit::foreign;
  bool holds = size == journal.sizeAfter;
  Bytes held;
  for (const auto& [at, bytes] : journal.extents) {
    const std::size_t covered = coveredBytes(at, bytes.size(), journal.sizeAfter);
    held.resize(covered);
    if (!readAll(file.fd, held.data(), covered, at)) return Fit::foreign;
    const std::vector<std::uint64_t>& sums = journal.before.at(at);
    for (std::size_t block = 0; block < sums.size(); ++block) {
      const std::size_t from = block * blockSize, length = std::min(blockSize, covered - from);
      if (std::memcmp(held.data() + from, bytes.data() + from, length) == 0) continue;
      holds = false;
      if (checksum(held.data() + from, length) != sums[block]) return Fit::foreign;
    }
  }
  return holds ? Fit::holds : Fit::fits;
}

// Whether another program has the file open as its writer (it holds HDF5's whole lock).
bool writerHolds(const CommitFile& file) {
  if (::flock(file.fd, LOCK_SH | LOCK_NB) == 0) {
    ::flock(file.fd, LOCK_UN);
    return false;
  }
  return errno == EWOULDBLOCK;
}

// This opening reads the file as the journal's flush leaves it, without writing it.
void readAsFlushed(CommitFile& file, const Journal& journal) {
  for (const auto& [at, bytes] : journal.extents) keep(file.kept, at, bytes.data(), bytes.size());
  file.eof = journal.sizeAfter;
}

// Takes up the journal beside a file being opened: a sealed one whose flush the file lacks is
// completed (also on a copy of the folder), one that the file already holds goes silently, as
// does one that is not sealed (its writer was killed before it touched the file). False, with
// the refusal saying why, where the file fits the journal neither way or the flush cannot be
// completed now. A journal beside a file that a live writer holds is that writer's, in the
// middle of its flush: left as it is.
bool takeUpJournal(CommitFile& file) {
  const std::string journalName = journalPath(file.path);
  const std::optional<Bytes> content = readWholeFile(journalName);
  if (!content) {
    if (errno == ENOENT) return true;
    return refuse(pendingJournal(file.path, "the journal cannot be read (" + because(errno) + ")."));
  }
  const std::optional<Journal> journal = decode(*content);
  if (writerHolds(file)) {
    // The opening reads the file as the writer's flush leaves it, or as it stands where the
    // journal is not sealed yet (HDF5's lock then turns it away, unless file locking is off).
    if (journal && fitOf(file, *journal) == Fit::fits) readAsFlushed(file, *journal);
    return true;
  }
  if (!journal) {
    ::unlink(journalName.c_str());
    return true;
  }
  const Fit fit = fitOf(file, *journal);
  if (fit == Fit::foreign) return refuse(journalNotFitting(file.path));
  if (fit == Fit::holds) {
    ::unlink(journalName.c_str());
    return true;
  }
  const int fd = ::open(file.path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0)
    return refuse(pendingJournal(file.path, "the file cannot be written here (" + because(errno) +
                                                "). Copy the file and its journal together into a folder where "
                                                "you may write, and open the copy."));
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool readers = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
    ::close(fd);
    if (readers)
      return refuse(pendingJournal(file.path, "another program has the file open (h5py, h5dump, ParaView, "
                                              "...). Close it there and open the file again."));
    // A writer that opened the file since, or a file system without locks: as above.
    readAsFlushed(file, *journal);
    return true;
  }
  const bool applied = applyJournal(fd, *journal) && korv::syncData(fd);
  const int failure = errno;
  ::close(fd);
  if (!applied) return refuse(pendingJournal(file.path, "writing it into the file failed (" + because(failure) + ")."));
  ::unlink(journalName.c_str());
  return identify(file);
}

// The flush: what the last flush's state refers to is on the disk, then the kept writes and the
// new size sealed in the journal on the disk, then written to the file and on the disk, then
// the journal goes; a new file then takes its name. A kill or a power loss at any moment leaves
// the state of the last flush or one the next opening completes from the journal.
bool commit(CommitFile& file) {
  if (file.failed) return false;
  const std::string journalName = journalPath(file.path);
  const bool journaled = !file.kept.empty() || file.eof < file.committed;
  if (journaled) {
    Journal journal;
    journal.sizeBefore = file.written;
    journal.sizeAfter = file.eof;
    if (!joinNear(file.fd, file.kept, journal.extents) || !describeBefore(file.fd, journal)) {
      markFailed(file);
      return false;
    }
    file.kept.clear();
    // The objects written since the last flush, which the new state refers to, are on the disk
    // before the journal that installs the state.
    if (!korv::syncData(file.fd) || !writeJournal(journalName, encode(journal))) {
      ::unlink(journalName.c_str());
      markFailed(file);
      return false;
    }
    // A failure from here on leaves the sealed journal: the next opening completes the flush.
    if (!applyJournal(file.fd, journal) || !korv::syncData(file.fd)) {
      markFailed(file);
      return false;
    }
    ::unlink(journalName.c_str());
  } else if ((file.written != file.eof && ::ftruncate(file.fd, static_cast<off_t>(file.eof)) != 0) ||
             (file.changed && !korv::syncData(file.fd))) {
    markFailed(file);
    return false;
  }
  file.written = file.committed = file.eof;
  file.changed = false;
  if (!file.temporary.empty()) {
    // A journal of an earlier file of the name is none of this one's.
    ::unlink(journalName.c_str());
    // (A name that is a link stays one: the file it leads to is replaced.)
    if (!korv::takeName(file.temporary, file.path,
                        file.replaces ? korv::Taking::replacing : korv::Taking::onlyWhereFree)) {
      markFailed(file);
      return false;
    }
    file.temporary.clear();
  }
  return true;
}

H5FD_t* openFile(const char* name, unsigned flags, hid_t, haddr_t maxAddress) {
  if (name == nullptr || *name == '\0' || maxAddress == 0 || beyondAddresses(maxAddress)) return nullptr;
  auto file = std::make_unique<CommitFile>();
  std::memset(&file->base, 0, sizeof file->base);
  file->path = name;
  struct stat status {};
  const bool exists = ::stat(name, &status) == 0;
  if ((flags & H5F_ACC_EXCL) && exists) return nullptr;
  if ((flags & H5F_ACC_TRUNC) || ((flags & H5F_ACC_CREAT) && !exists)) {
    // The temporaries dead runs left of this file go (the setup and results programs claim no
    // files, Temporaries.h); this one's is the process's own.
    korv::removeLeftTemporaries(file->path);
    file->temporary = korv::temporaryPath(file->path);
    file->replaces = (flags & H5F_ACC_TRUNC) != 0;
    file->fd = ::open(file->temporary.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file->fd < 0) return nullptr;
    if (!identify(*file)) {
      ::close(file->fd);
      ::unlink(file->temporary.c_str());
      return nullptr;
    }
    return &file.release()->base;
  }
  file->fd = ::open(name, ((flags & H5F_ACC_RDWR) ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (file->fd < 0) return nullptr;
  if (!identify(*file) || !takeUpJournal(*file)) {
    ::close(file->fd);
    return nullptr;
  }
  return &file.release()->base;
}

herr_t closeFile(H5FD_t* handle) {
  std::unique_ptr<CommitFile> file(&of(handle));
  // A new file never flushed leaves its name as it was.
  if (!file->temporary.empty()) ::unlink(file->temporary.c_str());
  return ::close(file->fd) == 0 ? 0 : -1;
}

int compareFiles(const H5FD_t* one, const H5FD_t* other) {
  const CommitFile& a = of(one);
  const CommitFile& b = of(other);
  if (a.device != b.device) return a.device < b.device ? -1 : 1;
  if (a.inode != b.inode) return a.inode < b.inode ? -1 : 1;
  return 0;
}

herr_t queryFeatures(const H5FD_t*, unsigned long* flags) {
  if (flags != nullptr)
    *flags = H5FD_FEAT_AGGREGATE_METADATA | H5FD_FEAT_ACCUMULATE_METADATA | H5FD_FEAT_DATA_SIEVE |
             H5FD_FEAT_AGGREGATE_SMALLDATA | H5FD_FEAT_DEFAULT_VFD_COMPATIBLE;
  return 0;
}

haddr_t getEoa(const H5FD_t* file, H5FD_mem_t) { return of(file).eoa; }

herr_t setEoa(H5FD_t* file, H5FD_mem_t, haddr_t address) {
  if (beyondAddresses(address)) return -1;
  of(file).eoa = address;
  return 0;
}

haddr_t getEof(const H5FD_t* file, H5FD_mem_t) { return of(file).eof; }

herr_t getHandle(H5FD_t* file, hid_t, void** handle) {
  if (handle == nullptr) return -1;
  *handle = &of(file).fd;
  return 0;
}

herr_t readBytes(H5FD_t* handle, H5FD_mem_t, hid_t, haddr_t at, size_t size, void* buffer) {
  const CommitFile& file = of(handle);
  if (beyondAddresses(at) || beyondAddresses(at + size) || at + size > file.eoa) return -1;
  auto* data = static_cast<unsigned char*>(buffer);
  if (!readAll(file.fd, data, size, at)) return -1;
  overlay(file.kept, at, data, size);
  return 0;
}

// The disk starts on what was written beyond the flushed bytes once a few megabytes of it have
// gathered, while the library goes on writing: the flush then waits for the rest only.
void startWriteBack(CommitFile& file, haddr_t at, haddr_t end) {
  constexpr haddr_t gathered = 8 << 20;
  if (file.unstarted == HADDR_UNDEF || at < file.unstarted) file.unstarted = at;
  if (end - file.unstarted < gathered) return;
  ::sync_file_range(file.fd, static_cast<off_t>(file.unstarted), static_cast<off_t>(end - file.unstarted),
                    SYNC_FILE_RANGE_WRITE);
  file.unstarted = HADDR_UNDEF;
}

herr_t writeBytes(H5FD_t* handle, H5FD_mem_t, hid_t, haddr_t at, size_t size, const void* buffer) {
  CommitFile& file = of(handle);
  if (file.failed || beyondAddresses(at) || beyondAddresses(at + size) || at + size > file.eoa) return -1;
  const auto* data = static_cast<const unsigned char*>(buffer);
  const haddr_t end = at + size;
  file.changed = true;
  if (at < file.committed) {
    const haddr_t below = std::min(end, file.committed);
    keep(file.kept, at, data, below - at);
    data += below - at;
    at = below;
  }
  if (at < end) {
    if (!writeAll(file.fd, data, end - at, at)) {
      markFailed(file);
      return -1;
    }
    file.written = std::max(file.written, end);
    startWriteBack(file, at, end);
  }
  file.eof = std::max(file.eof, end);
  return 0;
}

// Whether a CommitRequest, an AbandonRequest is held on this thread.
thread_local bool commitRequested = false;
thread_local bool abandonRequested = false;

herr_t flushFile(H5FD_t* handle, hid_t, hbool_t closing) {
  CommitFile& file = of(handle);
  if (abandonRequested && !file.abandoned) {
    file.abandoned = true;
    if (!file.temporary.empty()) ::unlink(file.temporary.c_str());
    file.temporary.clear();
  }
  // (What it writes still goes to its bytes beyond the last flush, or to the unlinked temporary.)
  if (file.abandoned) return 0;
  if (!closing && !commitRequested) return 0;
  // The library flushes the file also after a part of its flush failed: what it wrote then is
  // no whole state.
  if (H5Eget_num(H5E_DEFAULT) > 0) markFailed(file);
  return commit(file) ? 0 : -1;
}

// The size the file takes with the next flush.
herr_t truncateFile(H5FD_t* handle, hid_t, hbool_t) {
  CommitFile& file = of(handle);
  file.changed |= file.eof != file.eoa;
  file.eof = file.eoa;
  return 0;
}

// HDF5's lock of the file while it is open: shared by readers, whole for a writer. Refused, the
// refusal says who holds it (a writer holds it whole, readers share it).
herr_t lockFile(H5FD_t* handle, hbool_t readWrite) {
  const CommitFile& file = of(handle);
  if (::flock(file.fd, (readWrite ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0 || errno == ENOSYS) return 0;
  if (errno == EWOULDBLOCK) {
    const bool readers = readWrite && ::flock(file.fd, LOCK_SH | LOCK_NB) == 0;
    if (readers) ::flock(file.fd, LOCK_UN);
    refuse(readers ? heldByReaders(file.path) : heldByWriter(file.path));
  }
  return -1;
}

herr_t unlockFile(H5FD_t* file) {
  if (::flock(of(file).fd, LOCK_UN) == 0 || errno == ENOSYS) return 0;
  return -1;
}

H5FD_class_t makeDriverClass() {
  H5FD_class_t driver{};
  driver.name = "korv_commit";
  driver.maxaddr = largestAddress;
  driver.fc_degree = H5F_CLOSE_WEAK;
  driver.open = openFile;
  driver.close = closeFile;
  driver.cmp = compareFiles;
  driver.query = queryFeatures;
  driver.get_eoa = getEoa;
  driver.set_eoa = setEoa;
  driver.get_eof = getEof;
  driver.get_handle = getHandle;
  driver.read = readBytes;
  driver.write = writeBytes;
  driver.flush = flushFile;
  driver.truncate = truncateFile;
  driver.lock = lockFile;
  driver.unlock = unlockFile;
  const H5FD_mem_t map[H5FD_MEM_NTYPES] = H5FD_FLMAP_DICHOTOMY;
  std::copy(std::begin(map), std::end(map), driver.fl_map);
  return driver;
}

hid_t driverId() {
  static const H5FD_class_t driver = makeDriverClass();
  static const hid_t id = H5FDregister(&driver);
  return id;
}

}  // namespace

std::string journalPath(const std::string& path) { return korv::journalPath(path); }

std::string takeRefusal() { return std::exchange(refusal, std::string()); }

void clearRefusal() { refusal.clear(); }

CommitRequest::CommitRequest() { commitRequested = true; }
CommitRequest::~CommitRequest() { commitRequested = false; }
AbandonRequest::AbandonRequest() { abandonRequested = true; }
AbandonRequest::~AbandonRequest() { abandonRequested = false; }

Handle committingAccess() {
  Handle access(H5Pcreate(H5P_FILE_ACCESS));
  if (access.valid() && H5Pset_driver(access.id(), driverId(), nullptr) < 0) return Handle();
  return access;
}

}  // namespace h5io::detail
