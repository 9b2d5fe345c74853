/*
 * Puts a redirector in place of a stream's buffer and copies whatever is written to a list of
 * target buffers: the buffer the stream had before and, while a log is open, that of the log file.
 * The same characters gather in line_, from which complete lines are cut for the callback. Console
 * echo and logging are switched by adding and removing entries of the list, under the mutex that
 * the writes also take.
 */
#include "KORVcore/StandardRedirector.h"

#include "KorvException.h"
#include "OutputClaims.h"

#include <algorithm>
#include <ctime>
#include <iomanip>
#include <iostream>
#include <sstream>

namespace KORVtools {

namespace {

const char* const dashLine = "// --------------------------------------------------\n";

// The local time as ctime writes it: "Wed Jun 30 21:49:08 1993".
std::string startTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::ostringstream text;
  text << std::put_time(&local, "%a %b %e %H:%M:%S %Y");
  return text.str();
}

}  // namespace

StandardRedirector::StandardRedirector(int kind, std::ostream& stream)
    : kind_(kind), stream_(stream), previous_(stream.rdbuf()) {
  stream_.rdbuf(this);
  buffers_.push_back(previous_);
}

StandardRedirector::~StandardRedirector() {
  if (!line_.empty() && callback_) callback_(line_);
  // The log must close before the stream gets its buffer back and the members go, since the list
  // still points to fout_'s buffer.
  closeLogFile();
  stream_.rdbuf(previous_);
}

void StandardRedirector::setCallback(LineCallback callback) {
  std::lock_guard<std::mutex> lock(mutex_);
  callback_ = std::move(callback);
}

void StandardRedirector::setLogFile(const std::string& stem, const std::string& version) {
  std::lock_guard<std::mutex> lock(mutex_);
  // An open log is ended before the stem is looked at, so an empty stem serves to stop logging.
  closeLogFile();
  if (stem.empty()) return;
  const std::string path = stem + (kind_ == 0 ? ".log" : ".err");
  korv::claimOutputFile(path);
  fout_.open(path, std::ios::out | std::ios::trunc);
  if (!fout_) return;
  fout_ << dashLine << "// KORVELLA log file:\n"
        << "// Version:  " << version << "\n"
        << "// krc file: " << stem << ".krc\n"
        << "// started:  " << startTime() << "\n"
        << dashLine << "/*\n";
  // Added only after the header, which went straight to fout_ and so reaches neither the console
  // nor the callback.
  buffers_.push_back(fout_.rdbuf());
}

void StandardRedirector::setConsoleEcho(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The presence of previous_ in the list is itself the echo state, so switching on twice does not
  // double the console text.
  const auto console = std::find(buffers_.begin(), buffers_.end(), previous_);
  if (on && console == buffers_.end()) buffers_.insert(buffers_.begin(), previous_);
  if (!on && console != buffers_.end()) buffers_.erase(console);
}

// Takes no lock: setLogFile calls it with the mutex held, and a std::mutex must not be locked
// twice by one thread.
void StandardRedirector::closeLogFile() {
  if (!fout_.is_open()) return;
  buffers_.erase(std::remove(buffers_.begin(), buffers_.end(), fout_.rdbuf()), buffers_.end());
  fout_ << "\n*/\n";
  fout_.close();
}

void StandardRedirector::writeInputToLog(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (fout_.is_open()) fout_ << "*/\n" << text << "\n/*\n";
}

StandardRedirector::int_type StandardRedirector::overflow(int_type c) {
  // An end-of-file argument carries no character; the answer must differ from eof, which would
  // mean failure to the stream.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  std::lock_guard<std::mutex> lock(mutex_);
  for (std::streambuf* buffer : buffers_) buffer->sputc(traits_type::to_char_type(c));
  line_ += traits_type::to_char_type(c);
  deliverCompleteLines();
  return c;
}

// The answer is n whatever the targets took, so a log that cannot be written does not put the
// console stream into a failed state.
std::streamsize StandardRedirector::xsputn(const char* s, std::streamsize n) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (std::streambuf* buffer : buffers_) buffer->sputn(s, n);
  line_.append(s, static_cast<std::size_t>(n));
  deliverCompleteLines();
  return n;
}

int StandardRedirector::sync() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (std::streambuf* buffer : buffers_) buffer->pubsync();
  return 0;
}

void StandardRedirector::deliverCompleteLines() {
  std::size_t end;
  // With "ab\ncd" in line_, end is 2: the callback gets "ab", three characters are erased and "cd"
  // waits for the next write.
  while ((end = line_.find('\n')) != std::string::npos) {
    if (callback_) callback_(line_.substr(0, end));
    if (fout_.is_open()) fout_.flush();
    line_.erase(0, end + 1);
  }
}

ConsoleRedirectors::ConsoleRedirectors()
    : logVersion(korv::versionText),
      output(std::make_unique<StandardRedirector>(0, std::cout)),
      error(std::make_unique<StandardRedirector>(1, std::cerr)) {}

void ConsoleRedirectors::writeInputToLog(const std::string& text) { output->writeInputToLog(text); }

void ConsoleRedirectors::openLogFiles(const std::string& stem) {
  output->setLogFile(stem, logVersion);
  error->setLogFile(stem, logVersion);
}

void ConsoleRedirectors::setConsoleEcho(bool on) {
  output->setConsoleEcho(on);
  error->setConsoleEcho(on);
}

ConsoleRedirectors& getConsoleRedirectors() {
  static ConsoleRedirectors redirectors;
  return redirectors;
}

}  // namespace KORVtools
