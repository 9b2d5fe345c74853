/*
 * Reports a failed open or a later failure through one path, check, whose warned_ flag lets a
 * single message out per object, whatever fails afterwards.
 */
#include "KORVcore/TecplotFileTrouble.h"

#include "KORVcore/MessageReporter.h"

namespace Korvella {

bool TecplotFileTrouble::open(OutputTextFile& file, ContinuedFile* continued, OutputTextFile::Kind kind) {
  if (file.open(path_, continued, kind)) return true;
  check(false, ("could not be created (" + file.failure() + ")").c_str());
  return false;
}

void TecplotFileTrouble::check(bool ok, const char* what) {
  if (ok || warned_) return;
  warned_ = true;
  getMessageReporter().report(2, "The Tecplot file '" + path_ + "' " + what + "; its further zones are lost.");
}

}  // namespace Korvella
