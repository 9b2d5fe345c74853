// Test support: a fresh HDF5 file path per test, and checks that a failure stayed silent.
#pragma once

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace h5io::test {

// A path in the running test's own folder; no file of a former run is left there.
inline std::string freshPath(const std::string& name) { return korv::testing::testFolder() + "/" + name; }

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
