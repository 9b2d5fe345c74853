// CrLfFile: an output text file whose line ends are CR LF on every platform, as the engine's text
// result files are written: each '\n' put into the stream reaches the file as the two bytes
// "\r\n". Opening replaces an existing file, or appends to it (a continued run's file,
// ContinuedFile.h); whether it opened is asked with isOpen. Seeking moves in the file's bytes (a
// line end counts two); dropping the last bytes cuts them from the file, also from one opened to
// append (a continued file whose writer steps back over its closing line).
#pragma once

#include <cstddef>
#include <fstream>
#include <ostream>
#include <string>

namespace Korvella {

class CrLfFile : public std::ostream {
public:
  CrLfFile();
  explicit CrLfFile(const std::string& path);
  CrLfFile(const CrLfFile&) = delete;
  CrLfFile& operator=(const CrLfFile&) = delete;

  // Opens the file for writing, replacing it or appending to it; false when it cannot be opened.
  bool open(const std::string& path, bool append = false);
  bool isOpen() const { return buffer_.file.is_open(); }
  void close();
  // Flushes, cuts the last `count` bytes from the file and writes on at its new end; false (and
  // the stream failed) when that cannot be done.
  bool dropLastBytes(std::size_t count);
  // The last `count` bytes of the file as it stands, flushed (fewer in a shorter file).
  std::string lastBytes(std::size_t count);

private:
  struct LineEndBuffer : std::streambuf {
    std::filebuf file;
    int overflow(int c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override { return file.pubsync(); }
    pos_type seekoff(off_type offset, std::ios_base::seekdir from, std::ios_base::openmode which) override {
      return file.pubseekoff(offset, from, which);
    }
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override {
      return file.pubseekpos(position, which);
    }
  };

  LineEndBuffer buffer_;
  std::string path_;
};

}  // namespace Korvella
