// Small input files for the front tests: model-definition files and results files written with
// h5io, and plain text files.
#pragma once

#include "h5io/File.h"
#include "h5io/Strings.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace frontstest {

// An HDF5 file holding the given text at ".config/model", or only an unrelated dataset.
inline void writeModelFile(const std::filesystem::path& path,
                           const std::optional<std::string>& modelText) {
  const h5io::File file = h5io::openFile(path, h5io::Truncate);
  h5io::writeString(file, modelText ? ".config/model" : ".config/other", modelText.value_or(""));
}

// An HDF5 results file with ".config/domain" holding domain, or without it.
inline void writeResultsFile(const std::filesystem::path& path,
                             const std::optional<std::string>& domain) {
  const h5io::File file = h5io::openFile(path, h5io::Truncate);
  h5io::writeString(file, domain ? ".config/domain" : "RESULTS/note", domain.value_or(""));
}

inline void writeText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace frontstest
