// Test support: the settings restored after each test, and the console text of an action.
#pragma once

#include "KORVcore/Settings.h"

#include <gtest/gtest.h>

#include <string>

namespace Korvella::test {

// Keeps the process-wide settings of a test from leaking into the next one.
class SettingsGuard : public ::testing::Test {
protected:
  void TearDown() override { getSettings() = saved_; }

private:
  Settings saved_ = getSettings();
};

struct Console {
  std::string out;
  std::string err;
};

template <typename Action> Console consoleOf(Action&& action) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  action();
  Console console;
  console.out = ::testing::internal::GetCapturedStdout();
  console.err = ::testing::internal::GetCapturedStderr();
  return console;
}

// The console text with the reporter's line wrapping undone (a wrapped line keeps its blank).
inline std::string unwrapped(std::string text) {
  for (std::size_t at; (at = text.find("\n   ")) != std::string::npos;) text.erase(at, 4);
  return text;
}

// A death-test pattern in which every blank may also be a line break of the reporter's wrap.
inline std::string anyWrap(std::string pattern) {
  const std::string blankOrBreak = "[ \n]+";
  for (std::size_t at = 0; (at = pattern.find(' ', at)) != std::string::npos;
       at += blankOrBreak.size())
    pattern.replace(at, 1, blankOrBreak);
  return pattern;
}

}  // namespace Korvella::test
