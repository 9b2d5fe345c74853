// Support of the fuzz targets: the readers under test take file names, so each input is
// written to one scratch file of the process first; their reports go nowhere while an input
// runs; an input may be refused, but must not reach an assertion; and the replay program runs stored inputs through a target without libFuzzer
// (ReplayMain.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>

namespace korv::fuzz {

// The process's own scratch folder, korv_fuzz_<pid> in $TMPDIR or /tmp: the working folder of
// code under test that writes files. It is removed with its content when the process ends.
std::string scratchFolder();

// Writes the bytes to the scratch file <name> (in scratchFolder()) and returns its path; every
// call replaces the file's content.
std::string writeInputFile(const std::string& name, const std::uint8_t* data, std::size_t size);

// Runs the reading of one input, which may end in KorvException: a refusal of the input. A
// KorvException of one of the program's assertions (KORV_ASSERT) means that the input reached
// a check meant for programming faults: its report goes to the error stream's descriptor and the
// process aborts, a finding like a crash.
void refusedAsInputFault(const std::function<void()>& read);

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
