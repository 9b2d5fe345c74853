// Reading of users' text files: words, whole-word numbers whose faults name file, line and
// word, lines counted over several passes, and the nodestring lines of `.2dm` meshes.
#include "FailureReport.h"
#include "text/NodeStringLine.h"
#include "text/TextReading.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>

namespace {

using korv::text::TextPlace;

const TextPlace place{"mesh file", "a.2dm", 7};

TEST(TextReading, WordsAreTheRunsBetweenSeparators) {
  using V = std::vector<std::string>;
  // Runs of separators and those at either end yield no empty words. The carriage return counts as
  // a separator, so lines with Windows endings leave nothing on their last word.
  EXPECT_EQ(korv::text::splitWords("  ND\t1  2.5 \r"), (V{"ND", "1", "2.5"}));
  EXPECT_EQ(korv::text::splitWords(""), V{});
  EXPECT_EQ(korv::text::splitWords(" \t "), V{});
  // Quotes are mere separators here and do not group: "in flow" comes out as two words. With
  // blanks alone, as in the next check, a quote stays part of its word.
  EXPECT_EQ(korv::text::splitWords("NS 1 \"in flow\"", korv::text::blanksAndQuotes), (V{"NS", "1", "in", "flow"}));
  EXPECT_EQ(korv::text::splitWords("a\"b", korv::text::blanks), V{"a\"b"});
}

TEST(TextReading, PlacesNameKindFileAndLine) {
  EXPECT_EQ(place.describe(), "mesh file <a.2dm>, line 7");
  EXPECT_EQ((TextPlace{"series file", "q.txt", 0}.describe()), "series file <q.txt>");
  EXPECT_EQ(korv::testing::failureReport([] { place.fail("bad"); }), " -> bad (mesh file <a.2dm>, line 7)\n");
}

// The whole word must be used up, otherwise it is malformed. A word of digits only that does not
// fit 32 bits gets the other report, so users can tell a typing error from a number too large.
TEST(TextReading, IntegersAreWholeWordsOf32Bits) {
  EXPECT_EQ(korv::text::toInt32("42", place), 42);
  EXPECT_EQ(korv::text::toInt32("-7", place), -7);
  // A leading plus is accepted, and this is the largest 32-bit value. One more, 2147483648, is
  // among the faults below.
  EXPECT_EQ(korv::text::toInt32("+2147483647", place), 2147483647);
  struct Case {
    const char* word;
    const char* report;
  };
  // "1.5" is not cut to 1: the point left over makes it malformed. The length of a number does not
  // matter, as the 20 digits in the last row are still out of range and not malformed.
  const Case faults[] = {
      {"x", "malformed integer 'x'"},
      {"12a", "malformed integer '12a'"},
      {"1.5", "malformed integer '1.5'"},
      {"", "malformed integer ''"},
      {"2147483648", "integer '2147483648' out of range"},
      {"-99999999999999999999", "integer '-99999999999999999999' out of range"},
  };
  for (const Case& c : faults)
    EXPECT_EQ(korv::testing::failureReport([&] { korv::text::toInt32(c.word, place); }),
              " -> " + std::string(c.report) + " (mesh file <a.2dm>, line 7)\n")
        << c.word;
}

TEST(TextReading, RealsAreWholeFiniteWords) {
  EXPECT_DOUBLE_EQ(korv::text::toReal("2.5", place), 2.5);
  EXPECT_DOUBLE_EQ(korv::text::toReal("-1e3", place), -1000.0);
  EXPECT_DOUBLE_EQ(korv::text::toReal("7", place), 7.0);
  struct Case {
    const char* word;
    const char* report;
  };
  // Overflow (1e400) and underflow (1e-400) are both out of range, so a tiny number is not
  // silently read as 0. toReal reports "inf" and "nan" with the same words, although readReal has
  // a fault of its own for them.
  const Case faults[] = {
      {"0,5", "malformed number '0,5'"}, {"abc", "malformed number 'abc'"}, {"1e400", "number '1e400' out of range"},
      {"1e-400", "number '1e-400' out of range"}, {"inf", "number 'inf' out of range"},
      {"nan", "number 'nan' out of range"},
  };
  for (const Case& c : faults)
    EXPECT_EQ(korv::testing::failureReport([&] { korv::text::toReal(c.word, place); }),
              " -> " + std::string(c.report) + " (mesh file <a.2dm>, line 7)\n")
        << c.word;
}

// Every reader of numbers in text goes through readReal and readInt32: whole words only, the same
// answer in any process locale (from_chars), infinities and "nan" only where the reader asks.
TEST(TextReading, TheSharedNumberReadingTellsItsFaultsApart) {
  using korv::text::NonFinite;
  using korv::text::NumberFault;
  const double inf = std::numeric_limits<double>::infinity();
  // A fault must leave the caller's variable as it was, and the 99 stands for that.
  struct Case {
    const char* word;
    NonFinite nonFinite;
    NumberFault fault;
    double value;  // 99 when unchanged
  };
  // Allowing infinities covers only the written word: 1e400 stays out of range and does not become
  // infinity. 1e-310, below the smallest normal double, is refused too. No leading blank is
  // skipped, "0x10" is not read as hexadecimal, and a plus may not be followed by a second sign.
  const Case reals[] = {
      {"+0.25", NonFinite::refused, NumberFault::none, 0.25},
      {"-2e3", NonFinite::refused, NumberFault::none, -2000},
      {"0", NonFinite::refused, NumberFault::none, 0},
      {"inf", NonFinite::allowed, NumberFault::none, inf},
      {"-inf", NonFinite::allowed, NumberFault::none, -inf},
      {"inf", NonFinite::refused, NumberFault::notFinite, 99},
      {"nan", NonFinite::refused, NumberFault::notFinite, 99},
      {"1e400", NonFinite::allowed, NumberFault::outOfRange, 99},
      {"1e-310", NonFinite::refused, NumberFault::outOfRange, 99},
      {"0x10", NonFinite::refused, NumberFault::malformed, 99},
      {" 1", NonFinite::refused, NumberFault::malformed, 99},
      {"+-1", NonFinite::refused, NumberFault::malformed, 99},
      {"", NonFinite::refused, NumberFault::malformed, 99},
  };
  for (const Case& c : reals) {
    // Set anew in each round, so that a value left by an earlier row cannot pass for an untouched
    // one.
    double value = 99;
    EXPECT_EQ(korv::text::readReal(c.word, value, c.nonFinite), c.fault) << c.word;
    EXPECT_EQ(value, c.value) << c.word;
  }
  std::int32_t integer = 0;
  EXPECT_EQ(korv::text::readInt32("+7", integer), NumberFault::none);
  EXPECT_EQ(integer, 7);
  EXPECT_EQ(korv::text::readInt32("-2147483649", integer), NumberFault::outOfRange);
  EXPECT_EQ(korv::text::readInt32("7.0", integer), NumberFault::malformed);
  // Still the 7 of the first call: neither -2147483649, one below the smallest 32-bit integer, nor
  // the malformed "7.0" wrote to it.
  EXPECT_EQ(integer, 7);
}

TEST(TextReading, LinesAreCountedAgainInEveryPass) {
  // The input holds three cases at once: a carriage return that must be dropped, an empty line
  // that must be counted, and a last line without a line end.
  std::istringstream in("first\r\n\nthird");
  korv::text::LineReader reader(in, {"series file", "q.txt"});
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<std::string> lines;
    while (reader.next()) lines.push_back(reader.line());
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "", "third"}));
    EXPECT_EQ(reader.place().line, 3u);
    // The first pass has run the stream to its end, so restart must make it readable again as well
    // as set the count back to 0. The second pass proves both.
    reader.restart();
    EXPECT_EQ(reader.place().line, 0u);
  }
  reader.next();
  EXPECT_EQ(korv::testing::failureReport([&] { reader.fail("odd"); }), " -> odd (series file <q.txt>, line 1)\n");
}

// A file that never ends (a device, one long line) must not fill the memory of its reader.
TEST(TextReading, ALineLongerThanTheBoundAndAPathThatIsNoFileAreRefused) {
  const std::size_t bound = korv::text::LineReader::maxLineLength;
  // The second line is exactly as long as the bound and still passes. The third is one character
  // longer and is refused.
  std::istringstream in("short\n" + std::string(bound, 'x') + "\n" + std::string(bound + 1, 'y'));
  korv::text::LineReader reader(in, {"mesh file", "a.2dm"});
  ASSERT_TRUE(reader.next());
  ASSERT_TRUE(reader.next());
  EXPECT_EQ(reader.line().size(), bound);
  EXPECT_EQ(korv::testing::failureReport([&] { reader.next(); }),
            " -> the line is longer than 1048576 characters (mesh file <a.2dm>, line 3)\n");
  // One device and one folder. The place carries no line, so the report ends after the path.
  for (const char* path : {"/dev/zero", "/tmp"})
    EXPECT_EQ(korv::testing::failureReport([&] { korv::text::requireRegularFile({"mesh file", path}); }),
              " -> the path is no regular file but a folder, a device or a pipe, which cannot be read as a file "
              "(mesh file <" + std::string(path) + ">)\n");
  // A path that does not exist passes without a failure.
  korv::text::requireRegularFile({"mesh file", "/no/such/file"});  // the caller's own message
}

// What editors and spreadsheets save: a UTF-8 byte-order mark is read past, UTF-16 is refused
// with what to do, and a word that is no number says what it probably is.
TEST(TextReading, FilesOfOtherEncodingsAndWordsThatLookLikeNumbersAreNamed) {
  // The literal is split after the mark because a hexadecimal escape takes in every hex digit that
  // follows: the 0 of the data would otherwise become part of \xBF.
  std::istringstream marked("\xEF\xBB\xBF" "0 20\n1 30\n");
  korv::text::LineReader reader(marked, {"series file", "q.txt"});
  ASSERT_TRUE(reader.next());
  EXPECT_EQ(reader.line(), "0 20");
  struct Encoding {
    std::string text;
    const char* report;
  };
  // The first text is built from a C string and so ends at its first zero byte: the mark alone
  // must be enough. The second has no mark and is given its length, 6, to keep the zero bytes that
  // betray it.
  const Encoding encodings[] = {
      {"\xFF\xFE" "0\0 \0" "2\0", "the file is written in UTF-16 (it starts with UTF-16's byte-order mark)"},
      {std::string("0\0 \0" "2\0", 6), "the file holds zero bytes, as a file written in UTF-16 does"},
  };
  for (const Encoding& e : encodings) {
    std::istringstream in(e.text);
    korv::text::LineReader utf16(in, {"series file", "q.txt"});
    EXPECT_NE(korv::testing::failureReport([&] { utf16.next(); }).find(e.report), std::string::npos) << e.report;
  }
  struct Word {
    const char* word;
    std::size_t wordsOnLine;
    bool firstDataLine;
    const char* why;
  };
  // The number of words on the line decides how a comma is read: "20,5" beside another word is a
  // decimal comma, "0,20" alone on its line is two values. A semicolon, or a comma together with a
  // point, means separated values in either case. A word with letters is a header only on the
  // first data line, and "--1", which has none, gets no explanation.
  const Word words[] = {
      {"20,5", 2, false, "It holds a decimal comma: numbers take a decimal point (20.5)"},
      {"0,20", 1, true, "Its values are separated by commas or semicolons, as in a CSV file"},
      {"0;20,5", 1, false, "Its values are separated by commas or semicolons"},
      {"0,20.5", 2, false, "Its values are separated by commas or semicolons"},
      {"time", 2, true, "The file's first line of data holds words, a header"},
      {"time", 2, false, ""},
      {"2x", 2, true, "The file's first line of data holds words"},
      {"--1", 2, true, ""},
      // Dates and clock times, on the first line as on any other: no header.
      {"2024-05-01T06:00:00", 2, true, "It is a date or a clock time: a series gives its times as numbers"},
      {"2024-05-01", 3, false, "It is a date or a clock time"},
      {"2024-05-01T06:00:00+02:00", 2, false, "It is a date or a clock time"},
      {"01.05.2024", 3, true, "It is a date or a clock time"},
      {"06:00", 3, false, "It is a date or a clock time"},
      {"6:00:00.5", 2, true, "It is a date or a clock time"},
      {"2024-05", 2, true, ""},
  };
  for (const Word& w : words) {
    const std::string why = korv::text::whyNoNumber(w.word, w.wordsOnLine, w.firstDataLine);
    // Rows without an explanation need a check of their own: each text begins with the empty
    // string, so the prefix test below would pass whatever was returned.
    if (*w.why == '\0')
      EXPECT_EQ(why, "") << w.word;
    else
      EXPECT_EQ(why.rfind(w.why, 0), 0u) << w.word << ": " << why;
  }
}

TEST(NodeStringLines, NodesMadePositiveAndAnOptionalName) {
  struct Case {
    const char* line;
    bool isString;
    std::vector<std::int32_t> nodes;
    const char* name;
  };
  // The last word is the name unless it is negative: "NS 1 2 5" has the nodes 1 and 2 and the name
  // "5", while "NS 1 2 3 -4" has no name. A minus within the list does not end it. The keyword
  // must be the whole word NS in capitals.
  const Case cases[] = {
      {"NS 1 2 3 -4 inflow", true, {1, 2, 3, 4}, "inflow"},
      {"NS 1 2 3 -4", true, {1, 2, 3, 4}, ""},
      {"NS inflow", true, {}, "inflow"},
      {"NS", true, {}, ""},
      {"   \tNS 5 -6 \"out\"", true, {5, 6}, "out"},
      {"NS 1 2 5", true, {1, 2}, "5"},
      {"NS 1 -2 3 -4", true, {1, 2, 3, 4}, ""},
      {"ns 1 2 -3 a", false, {}, ""},
      {"NSX 1 2", false, {}, ""},
      {"ND 1 0 0 0", false, {}, ""},
      {"", false, {}, ""},
  };
  for (const Case& c : cases) {
    // The quick test and the full parse must agree on what a nodestring line is, so both are held
    // to the same column.
    EXPECT_EQ(korv::text::isNodeStringLine(c.line), c.isString) << c.line;
    const auto parsed = korv::text::parseNodeStringLine(c.line, place);
    ASSERT_EQ(parsed.has_value(), c.isString) << c.line;
    if (!parsed) continue;
    EXPECT_EQ(parsed->nodes, c.nodes) << c.line;
    EXPECT_EQ(parsed->name, c.name) << c.line;
  }
}

TEST(NodeStringLines, ANodeWordThatIsNoIntegerNamesItsPlace) {
  struct Case {
    const char* line;
    const char* report;
  };
  // The words before the last must be integers, so a quoted name with a blank fails at its first
  // half, 'in'. -2147483648 fits 32 bits, but its positive counterpart does not, hence out of
  // range.
  const Case faults[] = {
      {"NS 1 x -3 name", "malformed integer 'x'"},
      {"NS \"in flow\" 2", "malformed integer 'in'"},
      {"NS 1 -2147483648", "integer '-2147483648' out of range"},
      {"NS 1 9999999999 a", "integer '9999999999' out of range"},
  };
  for (const Case& c : faults)
    EXPECT_EQ(korv::testing::failureReport([&] { korv::text::parseNodeStringLine(c.line, place); }),
              " -> " + std::string(c.report) + " (mesh file <a.2dm>, line 7)\n")
        << c.line;
}

}  // namespace
