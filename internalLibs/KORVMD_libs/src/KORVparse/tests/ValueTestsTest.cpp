// The strict integer and real tests, with the values that pass the character rules but do not
// read completely as their type.
#include "KORVparse/grammar/InputParserCommon.h"

#include <gtest/gtest.h>

namespace KORVparse {
namespace {

// One input text and the outcome expected of it; both tests walk a table of these.
struct Case {
  const char* value;
  bool passes;
  // Compared only when passes is false, so the passing rows leave it empty.
  const char* message;
};

TEST(StrictNumberTests, Integers) {
  // The accepted rows reach both ends of a 32-bit int, and 2147483648, one past the top, must fail
  // by range. A leading '+' is refused here, though the reals take "+0.25".
  const Case cases[] = {
      {"0", true, ""},
      {"-17", true, ""},
      {"007", true, ""},
      {"2147483647", true, ""},
      {"-2147483648", true, ""},
      {"", false, "Empty string as value received"},
      {"+1", false, "Character '+' is invalid for an integer"},
      {" 1", false, "Character ' ' is invalid for an integer"},
      {"1 ", false, "Non numeric character ' ' found"},
      {"1.0", false, "Non numeric character '.' found"},
      {"-", false, "Value '-' can not be read as an integer"},
      {"2147483648", false, "Value '2147483648' is out of the range of an integer"},
      {"-99999999999", false, "Value '-99999999999' is out of the range of an integer"},
  };
  for (const Case& c : cases) {
    // Set anew for each row, so a test that wrote a message on success would show up below.
    std::string message = "untouched";
    EXPECT_EQ(isInteger(c.value, message), c.passes) << c.value;
    EXPECT_EQ(message, c.passes ? "untouched" : c.message) << c.value;
    // std::stoi throws on "-" and reads "1.0" as 1, so it is a fit reference only for accepted
    // text.
    if (c.passes) {
      EXPECT_EQ(readInteger(c.value), std::stoi(c.value));
    }
  }
}

TEST(StrictNumberTests, Reals) {
  // A digit must come before the point: "1." passes and ".5" does not. "1x" and "1x2" fail with
  // different messages, so the exact wording matters.
  const Case cases[] = {
      {"1", true, ""},
      {"1.", true, ""},
      {"1.e5", true, ""},
      {"1e5", true, ""},
      {"1E-3", true, ""},
      {"-2.5", true, ""},
      {"+0.25", true, ""},
      {"", false, "Empty value instead of a double found"},
      {".5", false, "Value '.5' is not a double (last_stage: 1)"},
      {"-.5", false, "Value '-.5' is not a double (last_stage: 2)"},
      {"1e", false, "Value '1e' can not be recognized as a double"},
      {"1.5 ", false, "Value '1.5 ' can not be recognized as a double"},
      {"1 2", false, "Value '1 2' can not be recognized as a double"},
      {"1e5\tx", false, "Value '1e5\tx' is not a double (last_stage: 7)"},
      {"1x2", false, "Value '1x2' is not a double (last_stage: 3)"},
      {"1x", false, "Value '1x' can not be recognized as a double"},
      {"1e+", false, "Value '1e+' can not be read as a double"},
      {"1e-", false, "Value '1e-' can not be read as a double"},
      {"-e5", false, "Value '-e5' can not be read as a double"},
      {"1e999", false, "Value '1e999' is out of the range of a double"},
  };
  for (const Case& c : cases) {
    std::string message = "untouched";
    EXPECT_EQ(isDouble(c.value, message), c.passes) << c.value;
    EXPECT_EQ(message, c.passes ? "untouched" : c.message) << c.value;
    if (c.passes) {
      // Compared without a tolerance: readDouble must return the very double that std::stod gives.
      EXPECT_EQ(readDouble(c.value), std::stod(c.value));
    }
  }
}

}  // namespace
}  // namespace KORVparse
