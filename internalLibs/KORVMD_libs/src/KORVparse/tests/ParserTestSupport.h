// Test support of the parser: parsing a text in either mode, the printed tree, and the settings
// that let a reported error continue.
#pragma once

#include "KORVcore/tests/ReporterTestSupport.h"
#include "KORVparse/KORVparse.h"

#include <sstream>
#include <string>

namespace KORVparse::test {

using Korvella::test::Console;
using Korvella::test::consoleOf;
using Korvella::test::unwrapped;

// Settings restored after each test; errors of the message reporter do not end the process.
class ContinuingAfterErrors : public Korvella::test::SettingsGuard {
protected:
  void SetUp() override { Korvella::getSettings().continueOnError = true; }
};

// Throwing mode: the caller sees InputParseError.
inline std::string parseThrowing(InputBlock& root, const std::string& text,
                                 const std::string& file = "") {
  InputParser parser(&root);
  std::istringstream in(text);
  parser.parse(in, true, file);
  return parser.getTagValueErrors();
}

// Reporting mode; the console output of the parse (needs continueOnError for errors).
inline Console parseReporting(InputBlock& root, const std::string& text,
                              const std::string& file = "") {
  return consoleOf([&] {
    InputParser parser(&root);
    std::istringstream in(text);
    parser.parse(in, false, file);
  });
}

inline std::string printed(const InputBlock& block) {
  std::ostringstream out;
  block.print(out, 0);
  return out.str();
}

}  // namespace KORVparse::test
