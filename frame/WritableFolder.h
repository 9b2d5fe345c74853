// requireWritableFolder: before a run changes anything in the folder its outputs go to, it
// checks that the folder takes files: a file made there, a few bytes written into it and the file
// removed. A folder that does not (no permission, a read-only file system, a full disk) ends the
// run at its start with the error naming the folder, the file it tried and the reason, so that
// none of the folder's earlier outputs was touched.
#pragma once

#include <string>

namespace korv {

// folder: empty for the working directory.
void requireWritableFolder(const std::string& folder);

}  // namespace korv
