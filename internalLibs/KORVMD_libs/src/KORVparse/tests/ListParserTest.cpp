// The list parsers: syntax, splits, counts, depths, messages and descriptions.
#include "FailureReport.h"
#include "KORVparse/grammar/InputParserCommon.h"
#include "KORVparse/grammar/ListParser.h"

#include "KORVcore/tests/ReporterTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace KORVparse {
namespace {

using Items = std::vector<std::string>;
using Make = std::function<std::unique_ptr<ListParser>()>;

// Returns a factory instead of a parser, so a table row can build a fresh parser when it is used.
// The sign of the count sets the rule: 2 asks for exactly 2 items, -1 allows up to 1, and 0 leaves
// the number open.
template <typename T> Make whiteSpace(int count) {
  return [count] { return std::make_unique<WhiteSpaceListParser<T>>(count); };
}

// The count applies to the innermost lists, not to the outer one. With count 2 and depth 1,
// "((1,2),(3))" is refused because of "(3)", while "((1,2))" passes although the outer list has a
// single item. Depth 0 is a flat list.
template <typename T> Make comma(int count, int depth) {
  return [count, depth] { return std::make_unique<CommaListParser<T>>(count, depth); };
}

struct Case {
  Make parser;
  const char* text;
  bool valid;
  // Compared as a whole, so it is empty for a valid text and must match the wording and blanks of
  // the parser exactly.
  std::string message;  // the reason of a refusal
  Items items;          // the split, also of a refused text
};

// The two separators treat empty input differently: a whitespace list refuses "()", a comma list
// accepts it as no items. In comma lists an empty item at the start is dropped, so "(,1)" gives
// "1", but one in the middle or at the end stays and is refused unless the text is otherwise
// malformed: "(1,)" gives "1" and "". The split behaves as if the first and last characters were
// cut off whatever they are, which is why "((1)" yields "(1" and "1,2" yields one empty item.
const Case cases[] = {
    {whiteSpace<std::string>(0), "()", false, "Empty list found: '()'", {}},
    {whiteSpace<std::string>(0), "( )", false, "Empty list found: '( )'", {}},
    {whiteSpace<std::string>(0),
     "(a (b))",
     false,
     "A brace ( is not allowed in the whitespace separated list",
     {"a", "(b)"}},
    {whiteSpace<std::string>(0), "(a\tb\nc\r d)", true, "", {"a", "b", "c", "d"}},
    {whiteSpace<std::string>(0),
     "( depth velocity max[wse] )",
     true,
     "",
     {"depth", "velocity", "max[wse]"}},
    {whiteSpace<std::string>(2),
     "(a b c)",
     false,
     "Expected 2 items in list but found 3",
     {"a", "b", "c"}},
    {whiteSpace<double>(-1),
     "(1 2)",
     false,
     "Expected up to 1 item in list but found 2",
     {"1", "2"}},
    {whiteSpace<double>(0),
     "(1,5 2)",
     false,
     "List item nr. 1 is invalid: Value '1,5' is not a double (last_stage: 3)",
     {"1,5", "2"}},
    {whiteSpace<int>(0),
     "(1 x)",
     false,
     "List item nr. 2 is invalid: Character 'x' is invalid for an integer",
     {"1", "x"}},
    {whiteSpace<int>(0),
     "(1 99999999999)",
     false,
     "List item nr. 2 is invalid: Value '99999999999' is out of the range of an integer",
     {"1", "99999999999"}},
    {comma<double>(0, 0), "()", true, "", {}},
    {comma<double>(0, 0), "(,1)", true, "", {"1"}},
    {comma<double>(0, 0),
     "(1,)",
     false,
     "List item nr. 2 is invalid: Empty value instead of a double found",
     {"1", ""}},
    {comma<int>(0, 0),
     "(1,,2)",
     false,
     "List item nr. 2 is invalid: Empty string as value received",
     {"1", "", "2"}},
    {comma<double>(0, 0), "( 1 ,\t2 )", true, "", {"1", "2"}},
    {comma<double>(0, 0),
     "((1)",
     false,
     "List is invalid as it contains 1 more '(' than ')' braces",
     {"(1"}},
    {comma<double>(0, 0),
     "(1))",
     false,
     "List is invalid as it contains 1 more ')' than '(' braces",
     {"1)"}},
    {comma<double>(0, 0), "(", false, "Invalid list syntax", {}},
    {comma<double>(0, 0),
     "1,2",
     false,
     "List and sublists must start with '(' and end with ')'",
     {""}},
    {comma<double>(0, 0),
     "((1,2))",
     false,
     "Further braces found in list of depth 1 within expression '((1,2))'",
     {"(1,2)"}},
    {comma<double>(-2, 0),
     "(1,2,3)",
     false,
     "Expected up to 2 items in list  '(1,2,3)' but found 3",
     {"1", "2", "3"}},
    {comma<int>(2, 1), "((1,2),(3,4))", true, "", {"(1,2)", "(3,4)"}},
    {comma<int>(2, 1),
     "((1,2),(3))",
     false,
     "Expected 2 items in list  '(3)' but found 1",
     {"(1,2)", "(3)"}},
    {comma<int>(2, 1),
     "((1,2),3)",
     false,
     "List and sublists must start with '(' and end with ')'",
     {"(1,2)", "3"}},
    {comma<int>(2, 1),
     "(((1,2)))",
     false,
     "Further braces found in list of depth 2 within expression '((1,2))'",
     {"((1,2))"}},
    {comma<int>(2, 1), "()", true, "", {}},
    {comma<int>(0, 0),
     "(1,2,)",
     false,
     "List item nr. 3 is invalid: Empty string as value received",
     {"1", "2", ""}},
    {comma<int>(0, 0), "(,1)", true, "", {"1"}},
    {comma<int>(0, 0),
     "(,)",
     false,
     "List item nr. 1 is invalid: Empty string as value received",
     {""}},
    {comma<int>(2, 1),
     "((1,2),(3,4)",
     false,
     "List is invalid as it contains 1 more '(' than ')' braces",
     {"(1,2)", "(3,4"}},
    {comma<int>(2, 1),
     "((1,(2)),(3,4))",
     false,
     "Further braces found in list of depth 2 within expression '(1,(2))'",
     {"(1,(2))", "(3,4)"}},
    {comma<std::string>(0, 0), "(a, b c)", true, "", {"a", "b c"}},
    {comma<std::string>(0, 0),
     "(a, b c,)",
     false,
     "List item nr. 3 is invalid: Empty list item",
     {"a", "b c", ""}},
};

TEST(ListParsers, SyntaxSplitAndMessages) {
  for (const Case& c : cases) {
    // A new parser for each row matters because a successful check does not clear an earlier
    // message; a shared one would report the refusal of a previous row for a valid text.
    const std::unique_ptr<ListParser> parser = c.parser();
    EXPECT_EQ(parser->validSyntax(c.text), c.valid) << c.text;
    EXPECT_EQ(parser->getMessage(), c.message) << c.text;
    // The split does not depend on the outcome of the check, so it is compared for refused rows as
    // well.
    EXPECT_EQ(parser->split(c.text), c.items) << c.text;
  }
}

TEST(ListParsers, ClonesKeepCountDepthAndLastMessage) {
  CommaListParser<int> parser(2, 1);
  // Leaves a message in the original before cloning, so that the copied message can be told from
  // an empty one.
  EXPECT_FALSE(parser.validSyntax("((1,2),(3))"));
  const std::unique_ptr<ListParser> copy = parser.clone();
  EXPECT_EQ(copy->getMessage(), parser.getMessage());
  EXPECT_EQ(copy->getDepth(), 1);
  EXPECT_EQ(copy->separator(), ',');
  // Refusing three numbers shows that the copy took over the count of 2 for its sublists. This
  // refusal also replaces the message that came with the clone.
  EXPECT_FALSE(copy->validSyntax("((1,2,3))"));
  // Passes with one sublist, as the outer length is not counted, and leaves the message of the
  // refusal before it in place.
  EXPECT_TRUE(copy->validSyntax("((1,2))"));
  EXPECT_EQ(copy->getMessage(), "Expected 2 items in list  '(1,2,3)' but found 3");  // kept
  EXPECT_EQ(WhiteSpaceListParser<int>(0).separator(), ' ');
}

TEST(ListParsers, DescriptionsNameSeparatorCountAndElementType) {
  struct Description {
    Make parser;
    const char* text;
  };
  // The number in the text follows the sign of the count: 2 reads "of 2", -3 reads "of up to 3"
  // and 0 names no number. The element type is singular for a count of 1 or -1, as in "1 real".
  const Description descriptions[] = {
      {comma<int>(2, 1), "comma separated list of sublists of 2 integers"},
      {comma<double>(-3, 1), "comma separated list of sublists of up to 3 reals"},
      {comma<double>(0, 1), "comma separated list of sublist of reals"},
      {comma<double>(1, 0), "comma separated list of 1 real"},
      {whiteSpace<std::string>(0), "whitespace separated list of strings"},
      {whiteSpace<double>(-1), "whitespace separated list of up to 1 real"},
      {whiteSpace<int>(3), "whitespace separated list of 3 integers"},
  };
  for (const Description& d : descriptions) EXPECT_EQ(d.parser()->getDescription(), d.text);
  // A parser of depth 2 can be built, but asking for its description fails with a message that
  // names the depth.
  EXPECT_TRUE(korv::testing::failsWith([&] { CommaListParser<double>(0, 2).getDescription(); },
                                       Korvella::test::anyWrap("not yet implemented ... 2")));
}

TEST(ListConversions, ItemsBecomeTypedVectors) {
  EXPECT_EQ(toIntVector({"1", "-2"}), (std::vector<int>{1, -2}));
  EXPECT_EQ(toRealVector({"1.5", "2e3"}), (std::vector<double>{1.5, 2000.0}));
  // A word ends at the first blank, so the item "b c" is cut to "b", although a comma separated
  // list of strings splits it off as one item.
  EXPECT_EQ(toWordVector({"a", "b c"}), (Items{"a", "b"}));
  // The items come in with their own braces, as a split of depth 1 delivers them, and blanks
  // inside the braces do not count.
  EXPECT_EQ(toIntSublists({"(1,2)", "( 3 )"}), (std::vector<std::vector<int>>{{1, 2}, {3}}));
  EXPECT_EQ(toRealSublists({"(0.5, 1)"}), (std::vector<std::vector<double>>{{0.5, 1.0}}));
}

}  // namespace
}  // namespace KORVparse
