// TecplotFileTrouble: what a Tecplot output does when its file fails: one warning naming the
// file ("The Tecplot file '<path>' could not be created; its further zones are lost."), given
// once however often the file fails again; the run goes on. The river chain's, the plane's and
// the subsurface's Tecplot outputs keep one per file.
#pragma once

#include "KORVcore/OutputTextFile.h"

#include <string>
#include <utility>

namespace Korvella {

class TecplotFileTrouble {
public:
  explicit TecplotFileTrouble(std::string path = "") : path_(std::move(path)) {}
  // Opens the file for writing (kind: OutputTextFile.h), or to go on with the kept records of a
  // continued run's file (ContinuedFile.h); false, with the warning, when it cannot be.
  bool open(OutputTextFile& file, ContinuedFile* continued = nullptr,
            OutputTextFile::Kind kind = OutputTextFile::Kind::records);
  // Warns, once, when ok is false; what says what failed ("could not be written").
  void check(bool ok, const char* what);
  const std::string& path() const { return path_; }

private:
  std::string path_;
  bool warned_ = false;
};

}  // namespace Korvella
