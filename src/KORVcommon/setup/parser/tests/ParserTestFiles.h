// Test support for the data parsers: a temp file per test and process, and the error-stream
// text of a call that must end in KorvException.
#pragma once

#include "KorvException.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace setup::test {

// KORV_TEST_TMP/<suite>/<test>_<pid>_<name>, holding text (written as is, NUL bytes included).
inline std::string writeTempFile(const std::string& name, const std::string& text) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string test = info->name();
  for (char& c : test)
    if (c == '/') c = '_';
  const std::filesystem::path folder = std::filesystem::path(KORV_TEST_TMP) / info->test_suite_name();
  std::filesystem::create_directories(folder);
  const std::filesystem::path path = folder / (test + "_" + std::to_string(getpid()) + "_" + name);
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

// Runs call, which must throw KorvException; returns what it wrote on the error stream.
inline std::string failureOf(const std::function<void()>& call) {
  ::testing::internal::CaptureStderr();
  bool thrown = false;
  try {
    call();
  } catch (const KorvException&) {
    thrown = true;
  }
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(thrown) << "no KorvException";
  return printed;
}

// text with every "%f" replaced by path.
inline std::string withPath(std::string text, const std::string& path) {
  for (std::size_t p = text.find("%f"); p != std::string::npos; p = text.find("%f", p + path.size())) {
    text.replace(p, 2, path);
  }
  return text;
}

}  // namespace setup::test
