// The grammar of command files: every error with its code and position in both modes, the end
// of input, comments, line ends, values over lines, and what reading does after an error.
#include "FailureReport.h"
#include "ParserTestSupport.h"
#include "ToyVocabulary.h"

#include <gtest/gtest.h>

namespace KORVparse {
namespace {

using test::ContinuingAfterErrors;
using test::parseReporting;
using test::parseThrowing;
using test::printed;
using toy::ToyP;
using toy::ToyRoot;

const std::string endStart =
    "The end of the file 'toy.krc' was reached in an invalid state, which means that your input file is "
    "invalid. ";
const std::string endHint =
    "Usually, this happens if some lists or blocks miss their closing brace '}' or ')'.";
const std::string pTagNames =
    "'a', 'name', 'mode', 'flag', 'real', 'slope', 'position', 'file', 'series'";

// The exception test compares code, line and message; the column is checked through the logged or
// reported text. Code 0 stands for the errors at the end of input, which are reported without a
// position.
struct ErrorCase {
  const char* what;
  std::string text;
  int code;
  int line;  // of the reported position; -1 for the end of input
  int column;
  std::string message;
};

const ErrorCase errorCases[] = {
    {"unknown block", "X {\n}\n", 1, 2, 0,
     "Block named 'X' is not a valid block name within block 'TOY'. Valid blocks are 'P', 'L'"},
    {"block name in another case", "p {\n}\n", 1, 2, 0,
     "Block named 'p' is not a valid block name within block 'TOY'. Valid blocks are 'P', 'L'"},
    {"block in a block without sub-blocks", "P {\nB {\nid = 1\nC {\nD {\n}\n}\n}\n}\n", 1, 6, 0,
     "Block named 'D' is not a valid block name within block 'C'.  There is no subblock"},
    {"tag at the top level", "a = 1\n", 2, 1, 5,
     "Tag named 'a' is not defined within block 'TOY'. Actually, there are no tags in this block"},
    {"unknown tag", "P {\nzz = 1\n}\n", 2, 2, 6,
     "Tag named 'zz' is not defined within block 'P'. Valid tag names are " + pTagNames},
    {"second single block", "P {\n}\nP {\n}\n", 3, 4, 0,
     "Block named 'P' is non-repeatable, but second block defined"},
    {"second single tag", "P {\na = 1\na = 2\n}\n", 4, 3, 5,
     "Tag named 'a' is non-repeatable, but second tag defined."},
    {"brace after a name", "P {\na }\n", 5, 2, 3,
     "Found a closing brace '}' after a series of name characters 'a'"},
    {"closing the root", "}\nP {\n}\n", 5, 2, 0, "Closing of the root block found"},
    {"block without name", "{\n", 6, 1, 1, "Found opening brace { with empty block name"},
    {"tag without name", "= 1\n", 7, 1, 1, "Found tag definition with empty tag name"},
    {"blank inside a name", "P {\na b = 1\n}\n", 8, 2, 3,
     "Found an invalid whitespace character in a name"},
    {"line break inside a name", "P {\na\nb = 1\n}\n", 8, 3, 1,
     "Found an invalid whitespace character in a name"},
    {"dot in a name", "P {\nna.me = 1\n}\n", 9, 2, 3,
     "Found an invalid character '.' while expecting a name"},
    {"quote in a name", "P {\n\"a\" = 1\n}\n", 9, 2, 1,
     "Found an invalid character '\"' while expecting a name"},
    {"')' without '('", "P {\nfile = a)\n}\n", 10, 2, 9,
     "Found closing brace in tag value but there was no opening brace"},
    {"value the tag refuses", "P {\na = -1\n}\n", 10, 2, 6, "Value '-1' is not in range x >= 0"},
    {"last value without line end", "P {\na = 1", 0, -1, 0,
     endStart +
         "The problem occurred while parsing tag 'a' which started on line 2. " +
         endHint},
    {"'=' on the line after the name", "P {\nfile\n= x", 0, -1, 0,
     endStart +
         "The problem occurred while parsing tag 'file' which started on line 3. " +
         endHint},
    {"missing ')'", "P {\nfile = (a\n}\n", 0, -1, 0,
     endStart +
         "The problem occurred while parsing tag 'file' which started on line 2. " +
         endHint},
    {"text ends after '{'", "P {", 0, -1, 0,
     endStart +
         "The problem occured while parsing block 'P' which started on line 1. " +
         endHint},
    {"block left open", "P {\n", 0, -1, 0, endStart + endHint},
    {"closing brace as the last character", "}", 0, -1, 0, endStart + endHint},
    {"trailing characters", "P {\n}\nabc", 0, -1, 0,
     "There are some trailing characters at the end of the file 'toy.krc'! Fix it"},
};

TEST(GrammarErrors, ThrowingModeRaisesTheCodeWithItsLineAndLogsRefusedValues) {
  for (const ErrorCase& c : errorCases) {
    // A new root for each case: block 'P' may occur once, so one left from an earlier case would
    // raise code 3.
    ToyRoot root;
    // Code 10 covers two kinds of error. A stray ')' is thrown like the others, while a value that
    // the tag refuses is logged and parsing goes on, so this branch compares the returned log
    // instead of catching an exception.
    if (c.code == 10 && c.message.rfind("Value", 0) == 0) {
      EXPECT_EQ(parseThrowing(root, c.text, "toy.krc"),
                "Tag value error near line " + std::to_string(c.line) + ", col " +
                    std::to_string(c.column) + " of the file 'toy.krc': " + c.message + "\n")
          << c.what;
      continue;
    }
    try {
      parseThrowing(root, c.text, "toy.krc");
      ADD_FAILURE() << c.what << ": no error";
    } catch (const InputParseError& error) {
      EXPECT_EQ(error.code, c.code) << c.what;
      EXPECT_EQ(error.line, c.line) << c.what;
      EXPECT_EQ(error.message, c.message) << c.what;
    }
  }
  // A text without a name says so.
  ToyRoot root;
  try {
    parseThrowing(root, "P {\n");
    ADD_FAILURE() << "no error";
  } catch (const InputParseError& error) {
    EXPECT_EQ(error.message, "The end of the text was reached in an invalid state, which means that your input file "
                             "is invalid. " + endHint);
  }
}

// Tests on this fixture expect the parser to return after an error. Without it, as in
// GrammarReportingExit, an error in reporting mode is fatal.
class GrammarReporting : public ContinuingAfterErrors {};

TEST_F(GrammarReporting, ReportingModeNamesThePositionOfEachError) {
  for (const ErrorCase& c : errorCases) {
    ToyRoot root;
    const std::string err = test::unwrapped(parseReporting(root, c.text, "toy.krc").err);
    const std::string message = c.message;
    // The reporter adds a full stop unless the message already ends in '.' or '?'. Messages of
    // code 0 are printed without a position and without an added stop.
    const std::string ended = message.back() == '.' || message.back() == '?' ? "" : ".";
    const std::string expected =
        c.code == 0 ? "ERROR -> " + message + "\n"
                    : "ERROR -> Parse error near line " + std::to_string(c.line) + ", col " +
                          std::to_string(c.column) + " of the file 'toy.krc': " + message + ended + "\n";
    // Reading may go on after the error and report more, so the expected line is searched for in
    // the output and not compared with the whole of it.
    EXPECT_NE(err.find(expected), std::string::npos) << c.what << "\n" << err;
  }
}

TEST_F(GrammarReporting, AnErrorOfOneTagLineSkipsThatLineAndOthersEndTheReading) {
  ToyRoot root;
  const std::string err = parseReporting(root,
                                         "P {\n"
                                         "zz = (1\n2)\n"  // unknown tag: the whole value is dropped
                                         "a = 1) a = 5\n"  // stray ')': the line is skipped
                                         "real = 7\n"      // refused value
                                         "a = 3\n"
                                         "}\n"
                                         "P {\n"  // second block: reading ends here
                                         "a = 4\n"
                                         "}\n")
                              .err;
  const std::string text = test::unwrapped(err);
  EXPECT_NE(text.find("line 3, col 2: Tag named 'zz'"), std::string::npos) << text;
  EXPECT_NE(text.find("line 4, col 6: Found closing brace"), std::string::npos) << text;
  EXPECT_NE(text.find("line 5, col 8: Value '7' is not in range 0 <= x <= 1"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("line 9, col 0: Block named 'P' is non-repeatable"), std::string::npos)
      << text;
  // Having given up at the second 'P', the parser must not add a message about the end of the
  // file.
  EXPECT_EQ(text.find("End of file"), std::string::npos) << text;
  ASSERT_EQ(root.getNumBlocks(), 1u);
  const auto* p = static_cast<ToyP*>(root.getBlock(0));
  EXPECT_EQ(p->a, 3);
  EXPECT_EQ(p->getNumTagsNamed("a"), 1u);
  EXPECT_EQ(p->getTagNamed("real", 0)->getRawValue(), "7");      // the refused value stays
  EXPECT_EQ(p->getTagNamed("mode", 0)->getRawValue(), "depth");  // defaults still come
}

TEST(GrammarReportingExit, AnErrorEndsTheProgramUnlessTheSettingsContinue) {
  ToyRoot root;
  // A plain TEST without the fixture, so the error is fatal here. With an empty name the position
  // is given without a file.
  InputParser parser(&root);
  std::istringstream in("Q {\n}\n");
  EXPECT_TRUE(korv::testing::failsWith([&] { parser.parse(in, false, ""); },
                                       "Parse error near line 2, col 0: Block named 'Q'"));
}

TEST_F(GrammarReporting, AFailedStreamIsReportedWithoutReading) {
  ToyRoot root;
  InputParser parser(&root);
  std::istringstream in("P {\n}\n");
  // The text itself is valid, so the block count of 0 at the end comes from the failed state. That
  // state stays set for the second call, which checks the wording without a file name.
  in.setstate(std::ios::failbit);
  auto console = test::consoleOf([&] { parser.parse(in, false, "model.krc"); });
  EXPECT_NE(console.err.find("ERROR -> InputParser: reading from file 'model.krc' failed"),
            std::string::npos);
  console = test::consoleOf([&] { parser.parse(in, false, ""); });
  EXPECT_NE(console.err.find("ERROR -> InputParser: reading from input failed"), std::string::npos);
  EXPECT_EQ(root.getNumBlocks(), 0u);
}

// Texts that read into the same tree as the reference, each a grammar rule.
TEST(Grammar, EquivalentSpellingsGiveTheSameTree) {
  const std::string reference = "P {\n\tfile = x\n}\n";
  struct Case {
    const char* what;
    const char* text;
  };
  const Case cases[] = {
      {"CR LF line ends", "P {\r\n\tfile = x\r\n}\r\n"},
      {"white space around names", "  P\n{\nfile\t=   x  \t\n}"},
      {"'/*/' is a complete comment", "P {\n/*/file = x\n}\n"},
      {"block comment before a name", "P { /* a\nb */\n/* c */file = x\n}\n"},
      {"line comment after a value", "P {\nfile = x // the file\n}\n"},
      {"'//' inside a value", "P {\nfile = x//y\n}\n"},
      {"comment that ends in '*/' and a line comment", "P {\nfile = x /* c *//comment\n}\n"},
  };
  ToyRoot expected;
  parseThrowing(expected, reference);
  // The cases are compared as printed text, so printing must first give back the reference
  // unchanged, with its tab and without further tags.
  ASSERT_EQ(printed(expected), reference);
  for (const Case& c : cases) {
    ToyRoot root;
    parseThrowing(root, c.text);
    EXPECT_EQ(printed(root), reference) << c.what;
  }
}

TEST(Grammar, ValuesKeepBracesAndLineBreaksInsideParentheses) {
  ToyRoot root;
  // The line break inside the parentheses does not end the value of position; the one after '.c'
  // does. The '}' behind x is value text, so the block is closed by the last line.
  parseThrowing(root, "P {\nfile = x }\nposition = (a\n b).c\n}\n");
  ASSERT_EQ(root.getNumBlocks(), 1u);
  const auto* p = static_cast<ToyP*>(root.getBlock(0));
  EXPECT_EQ(p->file, "x }");  // '}' on a value line belongs to the value
  EXPECT_EQ(p->getTagNamed("position", 0)->getRawValue(), "(a\n b).c");
  // region takes the value up to the closing parenthesis, line break included, while the raw value
  // keeps '.c' as well.
  EXPECT_EQ(p->region, "(a\n b)");
}

TEST(Grammar, BlocksRecordTheirFileAndTheLineOfTheirBrace) {
  ToyRoot root;
  parseThrowing(root, "\n\nP {\n\nB {}\n}\n", "model.krc");
  const InputBlock* p = root.getBlock(0);
  EXPECT_EQ(p->getSourceFile(), "model.krc");
  EXPECT_EQ(p->getSourceLine(), 3);               // the brace on line 3
  EXPECT_EQ(p->getBlock(0)->getSourceLine(), 5);  // '}' follows the brace on line 5
}

TEST(Grammar, NothingButBlanksAndCommentsYieldsNoBlocks) {
  // A comment that is not closed runs to the end of the input and swallows 'P {', so there is no
  // open block to complain about. The empty result of parseThrowing means that nothing was logged.
  for (const char* text :
       {"", " \n\t\n", "// only\n/* comments */\n", "/* unterminated\nP {\n}\n"}) {
    ToyRoot root;
    EXPECT_EQ(parseThrowing(root, text), "");
    EXPECT_EQ(root.getNumBlocks(), 0u) << text;
  }
}

}  // namespace
}  // namespace KORVparse
