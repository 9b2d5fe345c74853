// The report of a failure as the program frame prints it, for tests of the sites that fail.
#pragma once

#include "KorvException.h"

#include <gtest/gtest.h>

#include <string>

namespace korv::testing {

// Runs call, which must throw KorvException, and returns the report's lines (" -> " before
// each, each ended by a line feed), without the killed line; nothing may reach the error stream
// before the frame prints it.
template <typename Call>
std::string failureReport(Call&& call) {
  ::testing::internal::CaptureStderr();
  std::string report;
  bool thrown = false;
  try {
    call();
  } catch (const KorvException& failure) {
    report = reportLines(failure);
    thrown = true;
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "printed where it failed";
  EXPECT_TRUE(thrown) << "no KorvException";
  return report;
}

}  // namespace korv::testing
