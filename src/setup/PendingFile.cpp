/*
 * Writes under a temporary name and hands the file over in commit(): flush, close, rename, then
 * the flag that stops the destructor from deleting it.
 */
#include "PendingFile.h"

#include "KorvException.h"
#include "Temporaries.h"
#include "h5io/Exceptions.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace setup {

// Reads this->finalName because the parameter is already moved from; finalName must stay declared
// before temporaryName for this.
PendingFile::PendingFile(std::string finalName)
    : finalName(std::move(finalName)), temporaryName(korv::namedFile(this->finalName) + ".partial") {
  open.emplace(h5io::openFile(temporaryName, h5io::Truncate));
}

PendingFile::~PendingFile() {
  if (committed) return;
  open.reset();
  std::remove(temporaryName.c_str());
}

void PendingFile::commit() {
  try {
    h5io::flush(*open);
  } catch (const h5io::Exception& failure) {
    korv::fail("the model-definition file <" + finalName + "> could not be written: " + failure.what());
  }
  open.reset();
  if (!korv::takeName(temporaryName, finalName))
    korv::fail("the model-definition file <" + finalName + "> could not be written: renaming <" +
               temporaryName + "> failed (" + std::strerror(errno) + ")");
  // Set last, so a failure above leaves the deletion to the destructor.
  committed = true;
}

}  // namespace setup
