#include "KORVcore/OutputTextFile.h"

#include "KORVcore/WrittenFiles.h"
#include "KorvException.h"
#include "OutputClaims.h"

namespace Korvella {

void failUnwritten(const std::string& path) {
  korv::fail("The file '" + path + "' could not be written completely: the disk may be full, or the file "
             "larger than the system allows. Program cannot continue.");
}

void requireWritten(std::ostream& stream, const std::string& path) {
  if (!stream.flush()) failUnwritten(path);
}

bool OutputTextFile::open(const std::string& path, bool append) {
  path_ = path;
  korv::claimOutputFile(path);
  std::ofstream::open(path, std::ios::out | (append ? std::ios::app : std::ios::trunc));
  if (!is_open()) return false;
  recordWrittenFile(path);
  return true;
}

void OutputTextFile::written() {
  if (is_open()) requireWritten(*this, path_);
}

void OutputTextFile::close() {
  if (!is_open()) return;
  written();
  std::ofstream::close();
  if (fail()) failUnwritten(path_);
}

}  // namespace Korvella
