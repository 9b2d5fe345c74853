// Support of the fuzz targets: the readers under test take file names, so each input is
// written to one scratch file of the process first; their reports go nowhere while an input
// runs; and the replay program runs stored inputs through a target without libFuzzer
// (ReplayMain.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

namespace korv::fuzz {

// Writes the bytes to the process's scratch file <name> (in $TMPDIR or /tmp) and returns its
// path; every call replaces the file's content. The files are removed when the process ends.
std::string writeInputFile(const std::string& name, const std::uint8_t* data, std::size_t size);

// While it lives, what the code under test prints on std::cout and std::cerr is dropped (the
// messages of refused inputs would drown the fuzzer's lines). Sanitizer reports still show:
// they are written to the error stream's descriptor directly.
class QuietStreams {
public:
  QuietStreams() : out(std::cout.rdbuf(sink.rdbuf())), err(std::cerr.rdbuf(sink.rdbuf())) {}
  ~QuietStreams() {
    std::cout.rdbuf(out);
    std::cerr.rdbuf(err);
  }
  QuietStreams(const QuietStreams&) = delete;
  QuietStreams& operator=(const QuietStreams&) = delete;

private:
  std::ostringstream sink;
  std::streambuf* out;
  std::streambuf* err;
};

}  // namespace korv::fuzz

// Each fuzz target defines the libFuzzer entry.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
