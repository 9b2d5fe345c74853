// setup::PendingFile: the model-definition file while it is being written.
//
// The file is created under a temporary name in the target's folder ("<name>.partial", beside
// the file a link of that name leads to) and takes its final name (korv::takeName) only by
// commit(), after everything has been written. Destroyed
// without commit (a failed run), it removes the temporary file, so a failed run never leaves a
// model-definition file that looks complete; an older file of the final name stays untouched.
#pragma once

#include "h5io/File.h"

#include <optional>
#include <string>

namespace setup {

class PendingFile {
public:
  // Creates the temporary file, replacing a leftover one. h5io::OpenFileFailed naming it.
  explicit PendingFile(std::string finalName);
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  const h5io::File& file() const { return *open; }
  // Closes the file and renames it to the final name; KorvException when that fails.
  void commit();

private:
  std::string finalName;
  std::string temporaryName;
  std::optional<h5io::File> open;
  bool committed = false;
};

}  // namespace setup
