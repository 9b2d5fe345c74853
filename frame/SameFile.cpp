/*
 * Compares two names by their resolved paths, not by inode, so two hard links to one file count as
 * different.
 */
#include "SameFile.h"

#include <filesystem>

namespace korv {

namespace {

std::filesystem::path resolvedPath(const std::string& name) {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::weakly_canonical(name, error);
  // A name that cannot be resolved is compared as given.
  return error ? std::filesystem::path(name) : path;
}

}  // namespace

bool namesSameFile(const std::string& first, const std::string& second) {
  return resolvedPath(first) == resolvedPath(second);
}

}  // namespace korv
