#include "KORVcore/TecplotFileTrouble.h"

#include "KORVcore/MessageReporter.h"
#include "OutputClaims.h"

namespace Korvella {

bool TecplotFileTrouble::open(std::ofstream& file, bool append) {
  korv::claimOutputFile(path_);
  file.open(path_, std::ios::out | (append ? std::ios::app : std::ios::trunc));
  check(static_cast<bool>(file), "could not be created");
  return file.is_open();
}

void TecplotFileTrouble::check(bool ok, const char* what) {
  if (ok || warned_) return;
  warned_ = true;
  getMessageReporter().report(2, "The Tecplot file '" + path_ + "' " + what + "; its further zones are lost.");
}

}  // namespace Korvella
