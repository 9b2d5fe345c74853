#include "DocumentPaths.h"

#include <filesystem>

namespace dataio {

namespace {

namespace fs = std::filesystem;

// The path with symbolic links and dot segments resolved as far as it exists.
fs::path resolved(const fs::path& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  const fs::path canonical = fs::weakly_canonical(absolute, error);
  return error ? absolute.lexically_normal() : canonical;
}

}  // namespace

std::string pathFromDocument(const std::string& file, const std::string& document) {
  fs::path folder = fs::path(document).parent_path();
  if (folder.empty()) folder = ".";
  const fs::path target = resolved(file);
  const fs::path relative = target.lexically_relative(resolved(folder));
  return relative.empty() ? target.generic_string() : relative.generic_string();
}

}  // namespace dataio
