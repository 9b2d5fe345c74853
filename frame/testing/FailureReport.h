// The report of a failure as the program frame prints it, for tests of the sites that fail.
#pragma once

#include "KorvException.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace korv::testing {

// What a call that should fail did: whether it threw a KorvException, the report's lines
// (" -> " before each, each ended by a line feed) and what reached the error stream meanwhile.
struct Failure {
  bool thrown = false;
  std::string report;
  std::string printed;
};

template <typename Call>
Failure failureOf(Call&& call) {
  ::testing::internal::CaptureStderr();
  Failure failure;
  try {
    call();
  } catch (const KorvException& e) {
    failure.report = reportLines(e);
    failure.thrown = true;
  }
  failure.printed = ::testing::internal::GetCapturedStderr();
  return failure;
}

// Runs call, which must throw KorvException, and returns the report's lines, without the killed
// line; nothing may reach the error stream before the frame prints it.
template <typename Call>
std::string failureReport(Call&& call) {
  const Failure failure = failureOf(std::forward<Call>(call));
  EXPECT_EQ(failure.printed, "") << "printed where it failed";
  EXPECT_TRUE(failure.thrown) << "no KorvException";
  return failure.report;
}

// Whether call throws a KorvException whose report holds a match of the regular expression
// pattern (ECMAScript, searched anywhere in the lines), with nothing printed before:
//   EXPECT_TRUE(failsWith([&] { grid.getElement(7); }, "elements_.size\\(\\) > ii"));
template <typename Call>
::testing::AssertionResult failsWith(Call&& call, const std::string& pattern) {
  const Failure failure = failureOf(std::forward<Call>(call));
  if (!failure.thrown) return ::testing::AssertionFailure() << "no KorvException";
  if (!failure.printed.empty())
    return ::testing::AssertionFailure() << "printed where it failed: " << failure.printed;
  if (!std::regex_search(failure.report, std::regex(pattern)))
    return ::testing::AssertionFailure() << "the report\n"
                                         << failure.report << "does not match " << pattern;
  return ::testing::AssertionSuccess();
}

}  // namespace korv::testing
