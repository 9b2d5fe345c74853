#include "TestFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace korv::testing {

std::string testFolder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string test = info->name();
  for (char& c : test)
    if (c == '/') c = '_';  // parameterised cases
  const std::filesystem::path folder = std::filesystem::path(KORV_TEST_TMP) / info->test_suite_name() /
                                       (test + "_" + std::to_string(getpid()));
  static const ::testing::TestInfo* emptiedFor = nullptr;
  if (emptiedFor != info) {
    std::filesystem::remove_all(folder);
    emptiedFor = info;
  }
  std::filesystem::create_directories(folder);
  return folder.string();
}

}  // namespace korv::testing
