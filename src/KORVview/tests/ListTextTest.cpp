// The text forms of list values in the tag views, and the exact text of a real.
#include "ListText.h"

#include <gtest/gtest.h>

namespace Korvella {
namespace {

TEST(ListText, ShowsOneItemOrSubListPerLine) {
  struct Case {
    const char* raw;
    char separator;
    bool singleLine;
    const char* shown;
  };
  // The outer brackets go and a run of blanks counts as one separator. Only separators outside
  // inner brackets split, so (1,2) stays whole; a comma stays at the end of its line, while a
  // blank gives way to the line break. An empty list and a text without brackets both give an
  // empty string.
  const Case cases[] = {
      {"(a  b c)", ' ', false, "a\nb\nc"},
      {"( 1   2 3 )", ' ', true, "1 2 3"},
      {"((1,2), (3,4))", ',', false, "(1,2),\n(3,4)"},
      {"((1,2),\t(3,4))", ',', true, "(1,2), (3,4)"},
      {"(1 , 2)", ',', false, "1,\n2"},
      {"()", ' ', false, ""},
      {"x", ' ', false, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(listDisplayText(c.raw, c.separator, c.singleLine), c.shown) << c.raw;
}

TEST(ListText, PastedRowsBecomeSubListsOnlyWhenTheyAreATable) {
  // Blanks and tabs both part the columns, and empty lines are skipped. Text that is not converted
  // comes back unchanged, including its final line break.
  const std::pair<const char*, const char*> cases[] = {
      {"1 2 3\n4 5 6", "(1,2,3),\n(4,5,6)"},
      {"1\t2\n\n3 4\n", "(1,2),\n(3,4)"},
      {"1 2 3", "1 2 3"},                  // one line
      {"1 2\n", "1 2\n"},                  // one non-empty line
      {"(1,2),\n(3,4)", "(1,2),\n(3,4)"},  // already a list
  };
  for (const auto& c : cases) EXPECT_EQ(pastedTableText(c.first), c.second) << c.first;
}

TEST(ListText, RealsReadBackExactly) {
  // Seven digits as in 1234567 would be cut by a stream's default precision of six, while 0.1 must
  // not grow a tail of digits.
  const std::pair<double, const char*> cases[] = {
      {1234567.0, "1234567"}, {0.1234567, "0.1234567"},
      {0.1, "0.1"},           {1e-20, "1e-20"},
      {100000.0, "100000"},   {2.5e17, "2.5e+17"},
      {-2.5, "-2.5"},         {1.0 / 3.0, "0.3333333333333333"}};
  for (const auto& c : cases) EXPECT_EQ(shortestRealText(c.first), c.second) << c.second;
}

}  // namespace
}  // namespace Korvella
