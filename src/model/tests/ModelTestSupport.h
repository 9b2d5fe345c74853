// Helpers shared by the tests of the model classes: unique temp files and the capture of a
// failure report.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "FailureReport.h"
#include "KorvException.h"

namespace model::test {

// A fresh path under KORV_TEST_TMP, unique within the run and across parallel test processes.
inline std::string tempPath(const std::string& name) {
  static int counter = 0;
  std::filesystem::create_directories(KORV_TEST_TMP);
  const std::string unique = std::to_string(::getpid()) + "_" + std::to_string(++counter) + "_" + name;
  const std::string path = std::string(KORV_TEST_TMP) + "/" + unique;
  std::filesystem::remove(path);
  return path;
}

using korv::testing::failureReport;

}  // namespace model::test
