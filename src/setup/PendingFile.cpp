#include "PendingFile.h"

#include "KorvException.h"
#include "h5io/Exceptions.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace setup {

PendingFile::PendingFile(std::string finalName)
    : finalName(std::move(finalName)), temporaryName(this->finalName + ".partial") {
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
  if (std::rename(temporaryName.c_str(), finalName.c_str()) != 0)
    korv::fail("the model-definition file <" + finalName + "> could not be written: renaming <" +
               temporaryName + "> failed (" + std::strerror(errno) + ")");
  committed = true;
}

}  // namespace setup
