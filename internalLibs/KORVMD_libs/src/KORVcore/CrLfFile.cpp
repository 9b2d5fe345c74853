/*
 * Writes text through a stream buffer that expands each '\n' to CR LF and passes the bytes on to a
 * binary file buffer. Positions and byte counts therefore refer to the file, where a line end
 * takes two bytes. The calls that cut or read the file's end go through its path and flush first,
 * so that the file on disk holds what was written.
 */
#include "KORVcore/CrLfFile.h"

#include "KORVcore/WrittenFiles.h"
#include "OutputClaims.h"

#include <algorithm>
#include <filesystem>

namespace Korvella {

CrLfFile::CrLfFile() : std::ostream(&buffer_) {}

CrLfFile::CrLfFile(const std::string& path) : CrLfFile() { open(path); }

bool CrLfFile::open(const std::string& path, bool append) {
  if (buffer_.file.is_open()) buffer_.file.close();
  // Clears the failure an earlier file may have left, which would otherwise block writing to the
  // new one.
  clear();
  korv::claimOutputFile(path);
  // Binary, so that no library turns the line ends once more.
  if (buffer_.file.open(path, std::ios::out | (append ? std::ios::app : std::ios::trunc) | std::ios::binary) == nullptr) {
    setstate(std::ios::failbit);
    return false;
  }
  recordWrittenFile(path);
  path_ = path;
  return true;
}

bool CrLfFile::dropLastBytes(std::size_t count) {
  std::error_code failed;
  const std::uintmax_t size = flush() ? std::filesystem::file_size(path_, failed) : 0;
  if (!*this || failed || size < count) {
    setstate(std::ios::failbit);
    return false;
  }
  std::filesystem::resize_file(path_, size - count, failed);
  // The write position may still lie beyond the shortened end, so it is moved back there before
  // more is written.
  if (failed || buffer_.file.pubseekoff(0, std::ios::end, std::ios::out) == std::streampos(-1)) {
    setstate(std::ios::failbit);
    return false;
  }
  return true;
}

std::string CrLfFile::lastBytes(std::size_t count) {
  flush();
  std::ifstream file(path_, std::ios::binary | std::ios::ate);
  const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : 0;
  const std::streamoff from = std::max<std::streamoff>(0, size - static_cast<std::streamoff>(count));
  file.seekg(from);
  std::string bytes(static_cast<std::size_t>(size - from), '\0');
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

void CrLfFile::close() {
  // Closing writes out what is still buffered, so a failed last write shows up here.
  if (buffer_.file.is_open() && buffer_.file.close() == nullptr) setstate(std::ios::failbit);
}

int CrLfFile::LineEndBuffer::overflow(int c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  if (c == '\n' && traits_type::eq_int_type(file.sputc('\r'), traits_type::eof()))
    return traits_type::eof();
  return file.sputc(static_cast<char>(c));
}

// Passes on the text between line ends in one piece. The result counts characters taken, not bytes
// written: "a\nb" returns 3 while the file grows by 4.
std::streamsize CrLfFile::LineEndBuffer::xsputn(const char* text, std::streamsize count) {
  std::streamsize done = 0;
  while (done < count) {
    std::streamsize line = done;
    while (line < count && text[line] != '\n') ++line;
    if (file.sputn(text + done, line - done) != line - done) return done;
    done = line;
    if (done < count) {
      if (traits_type::eq_int_type(overflow('\n'), traits_type::eof())) return done;
      ++done;
    }
  }
  return done;
}

}  // namespace Korvella
