/*
 * Looks up the folder part of a path once, returns silently when a folder stands there, and
 * otherwise fails with a message chosen by what was found.
 */
#include "OutputFolder.h"

#include "KorvException.h"

#include <filesystem>

namespace korv {

void requireOutputFolder(const std::string& path, const std::string& what) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(path).parent_path();
  if (folder.empty()) return;
  std::error_code fault;
  // With the error_code overload a missing folder raises no filesystem exception; its not_found
  // status falls through to the last message.
  const fs::file_status status = fs::status(folder, fault);
  if (fs::is_directory(status)) return;
  const std::string absolute = fs::absolute(folder, fault).lexically_normal().string();
  const std::string start = "The " + what + " '" + path + "' (-o) cannot be written: its folder '" + folder.string();
  if (fs::exists(status))
    fail(start + "' is no folder but a file (at '" + absolute + "'). Please give -o a path in a folder.");
  fail(start + "' does not exist (looked for at '" + absolute +
       "'). Please create the folder first, or give -o a path in a folder that exists.");
}

}  // namespace korv
