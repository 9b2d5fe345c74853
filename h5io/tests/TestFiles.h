// Test support: a fresh HDF5 file path per test, and checks that a failure stayed silent.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace h5io::test {

// KORV_TEST_TMP/<suite>/<test>_<name>, with its folder created and no file left from a former run.
inline std::string freshPath(const std::string& name) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string test = info->name();
  for (char& c : test)
    if (c == '/') c = '_';
  const std::filesystem::path folder = std::filesystem::path(KORV_TEST_TMP) / info->test_suite_name();
  std::filesystem::create_directories(folder);
  const std::filesystem::path path = folder / (test + "_" + name);
  std::filesystem::remove(path);
  return path.string();
}

// Runs action, which must throw an exception of type E with exactly the message given, while
// printing nothing on the error stream (no HDF5 error stack).
template <typename E, typename Action>
void expectSilentFailure(Action&& action, const std::string& message) {
  ::testing::internal::CaptureStderr();
  std::string caught = "(nothing thrown)";
  try {
    action();
  } catch (const E& e) {
    caught = e.what();
  } catch (const std::exception& e) {
    caught = std::string("(other exception) ") + e.what();
  }
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(caught, message);
  EXPECT_EQ(printed, "");
}

}  // namespace h5io::test
