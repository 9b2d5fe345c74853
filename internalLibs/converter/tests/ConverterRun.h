// The fixture of the converter program's tests: files in the test's folder and KRv4_converter
// run there.
#pragma once

#include "ProcessRun.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace converter::test {

class ConverterRun : public ::testing::Test {
protected:
  // Writes text into the file name of the test's folder; returns its path.
  static std::string write(const std::string& name, const std::string& text) {
    const std::string path = korv::testing::testFolder() + "/" + name;
    std::ofstream(path) << text;
    return path;
  }

  // fileSizeLimit: above 0 the largest file the converter may write (ProcessOptions).
  static korv::testing::ProcessResult convert(const std::vector<std::string>& arguments,
                                              std::uint64_t fileSizeLimit = 0) {
    korv::testing::ProcessOptions options;
    options.workingFolder = korv::testing::testFolder();
    options.fileSizeLimit = fileSizeLimit;
    return korv::testing::runProcess(std::string(KORV_BIN_DIR) + "/KRv4_converter", arguments,
                                     korv::testing::testFolder(), options);
  }

  static bool exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
  }
};

}  // namespace converter::test
