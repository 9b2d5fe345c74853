// Test support of the parser: parsing a text in either mode, the printed tree, and the settings
// that let a reported error continue.
#pragma once

#include "KORVcore/tests/ReporterTestSupport.h"
#include "KORVparse/KORVparse.h"

#include <gtest/gtest.h>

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

// The error of setting text on a new actual tag of that name in block (code 10); empty when the
// value is accepted.
inline std::string valueError(InputBlock& block, const std::string& name, const std::string& text) {
  try {
    block.createTag(name)->setValue(text);
  } catch (const InputParseError& error) {
    EXPECT_EQ(error.code, 10);
    return error.message;
  }
  return "";
}

// The same on a block without other occurrences of that name.
inline std::string onlyValueError(InputBlock& block, const std::string& name,
                                  const std::string& text) {
  while (block.getNumTagsNamed(name) > 0) block.deleteTag(block.getTagNamed(name, 0));
  return valueError(block, name, text);
}

inline std::string printed(const InputBlock& block) {
  std::ostringstream out;
  block.print(out, 0);
  return out.str();
}

// Writes one letter per visit: S series file, F file, T other tag, and for lists s strings,
// R reals, I integers, r real sublists, i integer sublists.
class KindCounter : public InputTagVisitor {
public:
  void visit(InputTagSeriesFile&) override { kinds += "S"; }
  void visit(InputTagList<std::vector<int>>&) override { kinds += "i"; }
  void visit(InputTagList<std::vector<double>>&) override { kinds += "r"; }
  void visit(InputTagList<std::string>&) override { kinds += "s"; }
  void visit(InputTagList<double>&) override { kinds += "R"; }
  void visit(InputTagList<int>&) override { kinds += "I"; }
  void visit(InputTagFile&) override { kinds += "F"; }
  void visit(InputTag&) override { kinds += "T"; }
  std::string kinds;
};

}  // namespace KORVparse::test
