// The data-file format: separators, comments, line ends, NUL, and refused tokens with their
// file and line.
#include "ParserTestFiles.h"

#include "KORVcommon/setup/parser/DataReader.h"

#include <cmath>
#include <limits>

namespace {

using setup::DataReader;
using setup::test::failureReport;
using setup::test::withPath;
using setup::test::writeTempFile;

// Commas, semicolons, colons, blanks, tabs and line ends all separate numbers, and runs of them
// form no empty entries. Input ends at a NUL byte: the text with "3\0 4" gives 1, 2, 3 and drops
// the rest. Its length of 11 is passed explicitly because a plain literal would be cut at the NUL.
TEST(DataFileNumbers, SeparatorsCommentsAndLineEndsAsTheFormatSays) {
  // The number reader accepts infinity; refusing values that are not finite is left to
  // readSeriesFile.
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::string text;
    std::vector<double> expected;
  };
  const Case cases[] = {
      {"1, 2;3:4 5\t6\n7\n", {1, 2, 3, 4, 5, 6, 7}},
      {"1.5 # 2.5\n# 9 10\n3#4\n", {1.5, 3}},
      {"1 2\r\n3\r\n", {1, 2, 3}},
      {"1\n2", {1, 2}},
      {"", {}},
      {"# only a comment\n;;, \t\n\n", {}},
      {std::string("1 2\n3\0 4\n5\n", 11), {1, 2, 3}},
      {"-2e3 +0.25 inf", {-2000, 0.25, inf}},
  };
  int index = 0;
  for (const Case& c : cases) {
    const std::string path = writeTempFile("case" + std::to_string(index++), c.text);
    EXPECT_EQ(DataReader::readNumbers(path), c.expected) << c.text;
  }
}

TEST(DataFileNumbers, RefusedInputNamesFileLineAndToken) {
  struct Case {
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"1 2\n3 12abc\n", " -> data file <%f>, line 2: <12abc> is not a number\n"},
      {"abc", " -> data file <%f>, line 1: <abc> is not a number. The file's first line of data holds words, a "
              "header: start it with '#' or '//' to make it a comment.\n"},
      {"0 1\n\n# note\n1e999 2\n", " -> data file <%f>, line 4: <1e999> is out of the range of a double\n"},
      {"1.5.2", " -> data file <%f>, line 1: <1.5.2> is not a number\n"},
      {"0 1e-310\n", " -> data file <%f>, line 1: <1e-310> is out of the range of a double\n"},
  };
  int index = 0;
  for (const Case& c : cases) {
    const std::string path = writeTempFile("case" + std::to_string(index++), c.text);
    // The path is known only at run time, so the expected messages carry %f in its place.
    EXPECT_EQ(failureReport([&] { DataReader::readNumbers(path); }), withPath(c.message, path));
  }
}

TEST(DataFileNumbers, MissingFileIsRefusedForBothReaders) {
  // The file "gone" is created, but the path with the added suffix is not, so the folder exists
  // and only the file is absent.
  const std::string path = writeTempFile("gone", "") + ".missing";
  EXPECT_EQ(failureReport([&] { DataReader::readNumbers(path); }), " -> unable to read file <" + path + ">\n");
  EXPECT_EQ(failureReport([&] { DataReader::readLineValues(path); }), " -> unable to read file <" + path + ">\n");
}

TEST(DataFileNumbers, NumbersKnowTheirLines) {
  const std::string path = writeTempFile("lines", "0 1\n# comment\n\n2, 3\n");
  const auto numbers = DataReader::readNumbersWithLines(path);
  // An assertion that stops the test, because the lines below index four elements.
  ASSERT_EQ(numbers.size(), 4u);
  EXPECT_EQ(numbers[0].line, 1u);
  EXPECT_EQ(numbers[1].line, 1u);
  EXPECT_EQ(numbers[2].line, 4u);
  EXPECT_EQ(numbers[3].line, 4u);
}

// Unlike readNumbers, this reader refuses no token: it takes the number at the start of each line,
// so "4a" gives 4 and "x" gives 0, and later numbers on the line are dropped.
TEST(DataFileLineValues, OneEntryPerLineFromTheLineStart) {
  const std::string path = writeTempFile("lines", "1 2\n3\n4a\nx\n  5.5 # c\n");
  EXPECT_EQ(DataReader::readLineValues(path), (std::vector<double>{1, 3, 4, 0, 5.5}));
}

// The line feed itself stays, so erasing comments does not shift line numbers. A second marker
// inside a comment has no effect: "a#b#c\nd" becomes "a\nd".
TEST(DataFileComments, StretchesFromMarkerToLineFeedAreErased) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"1 # two\n3 # four\n", "1 \n3 \n"},
      {"# all", ""},
      {"no marker\n", "no marker\n"},
      {"a#b#c\nd", "a\nd"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    setup::removeComments(text, "#");
    EXPECT_EQ(text, c.expected) << c.text;
  }
  // A marker longer than the whole text must leave it unchanged.
  std::string shortText = "ab";
  setup::removeComments(shortText, "abc");
  EXPECT_EQ(shortText, "ab");
}

}  // namespace
