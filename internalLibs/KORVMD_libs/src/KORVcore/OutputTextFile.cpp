#include "KORVcore/OutputTextFile.h"

#include "KORVcore/ContinuedFile.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/OutputsOnHold.h"
#include "KORVcore/WrittenFiles.h"
#include "FileSizeLimit.h"
#include "KorvException.h"
#include "OutputClaims.h"
#include "Temporaries.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Korvella {

void failUnwritten(const std::string& path) {
  korv::fail("The file '" + path + "' could not be written completely (" + korv::unwrittenQuestion +
             "). Program cannot continue.");
}

void requireWritten(std::ostream& stream, const std::string& path) {
  if (!stream.flush()) failUnwritten(path);
}

namespace {

// The first `size` bytes of the file at path into the file open at fd; false (errno set) when
// they are not all there.
bool copyFirstBytes(const std::string& path, std::uintmax_t size, int fd) {
  const int from = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) return false;
  std::vector<char> chunk(1 << 20);
  bool copied = true;
  while (copied && size > 0) {
    const ssize_t read = ::read(from, chunk.data(), static_cast<std::size_t>(std::min<std::uintmax_t>(size, chunk.size())));
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) {
      if (read == 0) errno = EIO;  // shorter than it was read
      copied = false;
      break;
    }
    copied = korv::writeWhole(fd, chunk.data(), static_cast<std::size_t>(read));
    size -= static_cast<std::uintmax_t>(read);
  }
  const int failure = errno;
  ::close(from);
  errno = failure;
  return copied;
}

}  // namespace

// The stream's buffer: the bytes go to the file (beside its name until it takes it), a CR LF
// file's line ends doubled on their way.
class OutputTextFile::Buffer : public std::streambuf, public detail::WaitingFile {
public:
  explicit Buffer(bool crLf) : crLf_(crLf), room_(1 << 16) { emptyRoom(); }
  ~Buffer() override {
    close();
    detail::noLongerWaiting(*this);
  }

  // false with the reason when the file cannot be written.
  bool open(const std::string& path, Kind kind, ContinuedFile* continued, std::string& failure);
  // Flushed, its name taken (or left to the hold), and closed; false when something of it failed.
  bool close();
  bool isOpen() const { return fd_ >= 0; }
  std::uintmax_t size() const;
  bool cutTo(std::uintmax_t size);
  bool overwriteAt(std::uintmax_t at, const std::string& bytes);
  std::string lastBytes(std::size_t count);

  void nameAllowed() override;
  void dropped() override;

protected:
  int overflow(int c) override;
  int sync() override { return writeOut() ? 0 : -1; }
  pos_type seekoff(off_type offset, std::ios_base::seekdir from, std::ios_base::openmode) override;

private:
  // Beside its name (and registered with the hold while it waits), under it, or gone.
  enum State { beside, waiting, naming, named, gone };

  void emptyRoom() { setp(room_.data(), room_.data() + room_.size()); }
  // What the stream holds, written into the file; false when the file did not take it.
  bool writeOut();
  // Whether the file may take its name before it closes: a file of records that holds what
  // replaces the earlier one (anything, when it goes on with no earlier records).
  bool holdsEnough() const { return !failed_ && kind_ == Kind::records && written_ >= reach_; }
  // Takes the name when it holds enough, or waits for the hold's release.
  void nameWhenDue();
  // The temporary takes the name (korv::takeName: on the disk first); false (the file failed)
  // when it cannot.
  bool takeName();
  void fail() { failed_ = true; }

  int fd_ = -1;
  // Held while fd_ is used or the file takes its name, also on the thread that releases a hold.
  std::recursive_mutex fdLock_;
  bool crLf_;
  std::vector<char> room_;
  std::string doubled_;  // a CR LF file's bytes of one write
  std::string path_, temporary_;
  Kind kind_ = Kind::records;
  std::uintmax_t reach_ = 0;  // the bytes a continued file holds before it takes the name
  std::atomic<std::uintmax_t> written_{0};
  std::atomic<int> state_{gone};
  std::atomic<bool> failed_{false};
};

bool OutputTextFile::Buffer::open(const std::string& path, Kind kind, ContinuedFile* continued, std::string& failure) {
  close();
  path_ = path;
  kind_ = kind;
  reach_ = 0;
  written_ = 0;
  failed_ = false;
  temporary_.clear();
  korv::claimOutputFile(path);  // (which clears what dead runs left beside it)
  struct stat earlier {};
  const bool exists = ::stat(path.c_str(), &earlier) == 0;
  const auto refused = [&] {
    failure = std::strerror(errno);
    return false;
  };
  if (exists && !S_ISREG(earlier.st_mode)) {
    // A device or a pipe: written in place.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) return refused();
    state_ = named;
    return true;
  }
  if (exists && ::access(path.c_str(), W_OK) != 0) return refused();
  temporary_ = KORVtools::temporaryName(path);
  fd_ = ::open(temporary_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) return refused();
  if (exists) ::fchmod(fd_, earlier.st_mode & 07777);  // (what it replaces is read and written as before)
  if (continued != nullptr) {
    if (!copyFirstBytes(path, continued->keptBytes(), fd_)) {
      failure = std::strerror(errno);
      ::close(fd_);
      fd_ = -1;
      std::remove(temporary_.c_str());
      return false;
    }
    written_ = continued->keptBytes();
    reach_ = continued->wholeBytes();
    continued->attach([this](std::uintmax_t size) { return cutTo(size); });
  }
  recordWrittenFile(path, temporary_);
  state_ = beside;
  nameWhenDue();
  return true;
}

void OutputTextFile::Buffer::nameWhenDue() {
  if (state_ != beside || !holdsEnough()) return;
  if (detail::waitIfHeld(*this)) {
    int expected = beside;
    state_.compare_exchange_strong(expected, waiting);
    return;
  }
  takeName();
}

bool OutputTextFile::Buffer::takeName() {
  const std::lock_guard<std::recursive_mutex> guard(fdLock_);
  int expected = state_;
  do {
    if (expected != beside && expected != waiting) return expected == named;
  } while (!state_.compare_exchange_weak(expected, naming));
  if (!korv::takeName(temporary_, path_)) {
    state_ = beside;
    fail();
    return false;
  }
  state_ = named;
  return true;
}

void OutputTextFile::Buffer::nameAllowed() {
  int expected = waiting;
  if (state_.compare_exchange_strong(expected, beside)) nameWhenDue();
}

void OutputTextFile::Buffer::dropped() {
  int expected = state_;
  do {
    if (expected != beside && expected != waiting) return;
  } while (!state_.compare_exchange_weak(expected, gone));
  std::remove(temporary_.c_str());
}

bool OutputTextFile::Buffer::writeOut() {
  const std::lock_guard<std::recursive_mutex> guard(fdLock_);
  const std::size_t count = static_cast<std::size_t>(pptr() - pbase());
  if (failed_) {
    emptyRoom();
    return false;
  }
  if (count == 0) return true;
  const char* data = pbase();
  std::size_t bytes = count;
  if (crLf_) {
    doubled_.clear();
    for (const char* c = pbase(); c != pptr(); ++c) {
      if (*c == '\n') doubled_ += '\r';
      doubled_ += *c;
    }
    data = doubled_.data();
    bytes = doubled_.size();
  }
  const bool ok = korv::writeWhole(fd_, data, bytes);
  emptyRoom();
  if (!ok) {
    fail();
    return false;
  }
  written_ += bytes;
  nameWhenDue();
  return true;
}

int OutputTextFile::Buffer::overflow(int c) {
  if (!writeOut()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

std::streambuf::pos_type OutputTextFile::Buffer::seekoff(off_type offset, std::ios_base::seekdir from,
                                                       std::ios_base::openmode) {
  // Only where the file stands can be asked (tellp); the stream writes at its end.
  if (offset != 0 || from == std::ios_base::beg || fd_ < 0) return pos_type(off_type(-1));
  return pos_type(static_cast<off_type>(size()));
}

std::uintmax_t OutputTextFile::Buffer::size() const {
  std::uintmax_t held = static_cast<std::uintmax_t>(pptr() - pbase());
  if (crLf_)
    for (const char* c = pbase(); c != pptr(); ++c) held += *c == '\n' ? 1 : 0;
  return written_ + held;
}

bool OutputTextFile::Buffer::cutTo(std::uintmax_t size) {
  const std::lock_guard<std::recursive_mutex> guard(fdLock_);
  if (fd_ < 0 || !writeOut()) return false;
  if (::ftruncate(fd_, static_cast<off_t>(size)) != 0 || ::lseek(fd_, 0, SEEK_END) < 0) {
    fail();
    return false;
  }
  written_ = size;
  return true;
}

bool OutputTextFile::Buffer::overwriteAt(std::uintmax_t at, const std::string& bytes) {
  const std::lock_guard<std::recursive_mutex> guard(fdLock_);
  if (fd_ < 0 || !writeOut()) return false;
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t put = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(at + done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      fail();
      return false;
    }
    done += static_cast<std::size_t>(put);
  }
  return true;
}

std::string OutputTextFile::Buffer::lastBytes(std::size_t count) {
  const std::lock_guard<std::recursive_mutex> guard(fdLock_);
  if (fd_ < 0 || !writeOut()) return {};
  const std::uintmax_t size = written_;
  const std::uintmax_t from = size > count ? size - count : 0;
  std::string bytes(static_cast<std::size_t>(size - from), '\0');
  const ssize_t read = ::pread(fd_, bytes.data(), bytes.size(), static_cast<off_t>(from));
  bytes.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
  return bytes;
}

bool OutputTextFile::Buffer::close() {
  const std::lock_guard<std::recursive_mutex> guard(fdLock_);
  if (fd_ < 0) return true;
  bool ok = writeOut();
  if (state_ == beside || state_ == waiting) {
    detail::noLongerWaiting(*this);
    if (ok && !failed_) {
      if (detail::waitClosedIfHeld(temporary_, path_))
        state_ = gone;  // the hold gives it the name
      else
        ok = takeName();
    }
    if (state_ == beside || state_ == waiting) {
      // It did not take the name: the earlier file stays, what this one took goes.
      state_ = gone;
      std::remove(temporary_.c_str());
      ok = false;
    }
  }
  if (::close(fd_) != 0) ok = false;
  fd_ = -1;
  return ok && !failed_;
}

OutputTextFile::OutputTextFile() : OutputTextFile(false) {}

OutputTextFile::OutputTextFile(bool crLf) : std::ostream(nullptr), buffer_(std::make_unique<Buffer>(crLf)) {
  rdbuf(buffer_.get());
}

OutputTextFile::OutputTextFile(OutputTextFile&& other) noexcept
    : std::ostream(std::move(other)), buffer_(std::move(other.buffer_)), path_(std::move(other.path_)),
      failure_(std::move(other.failure_)) {
  set_rdbuf(buffer_.get());
  other.set_rdbuf(nullptr);
}

OutputTextFile::~OutputTextFile() {
  if (buffer_) buffer_->close();
}

bool OutputTextFile::openWith(const std::string& path, Kind kind, ContinuedFile* continued) {
  path_ = path;
  failure_.clear();
  clear();
  if (!buffer_->open(path, kind, continued, failure_)) {
    setstate(std::ios::failbit);
    return false;
  }
  return true;
}

bool OutputTextFile::open(const std::string& path, Kind kind) { return openWith(path, kind, nullptr); }

bool OutputTextFile::open(const std::string& path, ContinuedFile& continued) {
  return openWith(path, Kind::records, &continued);
}

bool OutputTextFile::open(const std::string& path, ContinuedFile* continued, Kind kind) {
  return continued != nullptr ? open(path, *continued) : open(path, kind);
}

bool OutputTextFile::is_open() const { return buffer_ && buffer_->isOpen(); }

void OutputTextFile::written() {
  if (is_open()) requireWritten(*this, path_);
}

void OutputTextFile::close() {
  if (!is_open()) return;
  written();
  if (!closeQuietly()) failUnwritten(path_);
}

bool OutputTextFile::closeQuietly() {
  if (!is_open()) return true;
  if (buffer_->close()) return true;
  setstate(std::ios::failbit);
  return false;
}

std::uintmax_t OutputTextFile::size() const { return buffer_ ? buffer_->size() : 0; }

bool OutputTextFile::cutTo(std::uintmax_t size) {
  if (buffer_ && buffer_->cutTo(size)) return true;
  setstate(std::ios::failbit);
  return false;
}

bool OutputTextFile::dropLastBytes(std::size_t count) {
  const std::uintmax_t held = size();
  if (held >= count) return cutTo(held - count);
  setstate(std::ios::failbit);
  return false;
}

std::string OutputTextFile::lastBytes(std::size_t count) { return buffer_ ? buffer_->lastBytes(count) : std::string(); }

bool OutputTextFile::overwriteAt(std::uintmax_t at, const std::string& bytes) {
  if (buffer_ && buffer_->overwriteAt(at, bytes)) return true;
  setstate(std::ios::failbit);
  return false;
}

}  // namespace Korvella
