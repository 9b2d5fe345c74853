// Test support for the data parsers: a temp file per test and process, and the error-stream
// text of a call that must end in KorvException.
#pragma once

#include "KorvException.h"
#include "FailureReport.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace setup::test {

// A file in the running test's own folder, holding text (written as is, NUL bytes included).
inline std::string writeTempFile(const std::string& name, const std::string& text) {
  const std::string path = korv::testing::testFolder() + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

using korv::testing::failureReport;

// text with every "%f" replaced by path.
inline std::string withPath(std::string text, const std::string& path) {
  for (std::size_t p = text.find("%f"); p != std::string::npos; p = text.find("%f", p + path.size())) {
    text.replace(p, 2, path);
  }
  return text;
}

}  // namespace setup::test
