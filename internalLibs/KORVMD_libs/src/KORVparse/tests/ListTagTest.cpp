// The list tags, enum and tagged-list tags and output value lists, set in an actual L block.
#include "ParserTestSupport.h"
#include "ToyVocabulary.h"

#include <gtest/gtest.h>

namespace KORVparse {
namespace {

using test::parseThrowing;
using toy::MonitorVarType;
using toy::RootValueType;
using toy::ToyL;
using toy::ToyRoot;

// Gives each test a parsed but empty block whose tags write into the members of that block. Tests
// set a tag through the helpers and then compare both the returned error and the bound member.
class ListTags : public ::testing::Test {
protected:
  // The block has to be parsed first, since getBlock(0) reads the actual blocks under the root.
  // The cast is not checked at run time and relies on this text holding nothing but that one
  // block.
  ListTags() {
    parseThrowing(root_, "L {\n}\n");
    l_ = static_cast<ToyL*>(root_.getBlock(0));
  }

  // Sets the tag as its sole occurrence and returns the error text, which is empty when the value
  // was accepted. Use errorOfAnother where earlier occurrences have to stay.
  std::string errorOf(const std::string& name, const std::string& text) {
    return test::onlyValueError(*l_, name, text);
  }

  // Keeps the occurrences already there (repeatable tags).
  std::string errorOfAnother(const std::string& name, const std::string& text) {
    return test::valueError(*l_, name, text);
  }

  // Counts the occurrences of the name from 0. The index shifts down when an earlier occurrence is
  // deleted, so tests look a tag up again after deleteTag.
  InputTag* tag(const std::string& name, std::size_t n = 0) { return l_->getTagNamed(name, n); }

  ToyRoot root_;
  ToyL* l_ = nullptr;
};

TEST_F(ListTags, ValidationMessagesInTheirOrder) {
  const std::string entries = "Valid entries are 'time', 'max', 'min'";
  struct Case {
    const char* name;
    const char* text;
    std::string error;
  };
  // The checks run from the outside in: empty text, opening brace, closing brace, the syntax of
  // the list parser with the prefix "Invalid list: ", and then the single entries. The lone "("
  // passes the opening check and fails the closing one, as its last character is the same brace.
  // "()" passes the parser of a comma list, so the tag itself refuses it as empty, whereas "( )"
  // is already refused by the whitespace parser.
  const Case cases[] = {
      {"names", "", "The string which should contain a list is empty"},
      {"names", "max time", "List starts with 'm' instead of the expected opening brace '('"},
      {"names", "(", "List does end with '(' instead of the expected closing brace ')'"},
      {"names", "(max time", "List does end with 'e' instead of the expected closing brace ')'"},
      {"names", "(max (time))",
       "Invalid list: A brace ( is not allowed in the whitespace separated list"},
      {"names", "( )", "Invalid list: Empty list found: '( )'"},
      {"names", "(max avg)", "List item nr. 2 'avg' is not a valid list entry. " + entries},
      {"names", "(max time)", ""},
      {"values", "()", "List '()' is found to be empty"},
      {"values", "(1,,2)",
       "Invalid list: List item nr. 2 is invalid: Empty value instead of a double found"},
      {"values", "(1.5, -2e-3)", ""},
      {"counts", "(1 2 3)", "Invalid list: Expected 2 items in list but found 3"},
      {"counts", "(1 -)",
       "Invalid list: List item nr. 2 is invalid: Value '-' can not be read as an integer"},
      {"counts", "(4\n 5)", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(errorOf(c.name, c.text), c.error) << c.text;
  // The last row of each tag is an accepted one, so the members hold that value after the loop:
  // "(max time)", "(1.5, -2e-3)" and "(4\n 5)".
  EXPECT_EQ(l_->names, (std::vector<std::string>{"max", "time"}));
  EXPECT_EQ(l_->values, (std::vector<double>{1.5, -2e-3}));
  EXPECT_EQ(l_->counts, (std::vector<int>{4, 5}));

  EXPECT_TRUE(tag("names")->isRestricted());
  EXPECT_FALSE(tag("values")->isRestricted());
  EXPECT_EQ(tag("names")->getRestrictionText(), "valid entries are {'time', 'max', 'min'}");
  EXPECT_EQ(tag("names")->getTypeName(), "whitespace separated list of strings");
  EXPECT_EQ(tag("values")->getUnit(), "m");
  // Target of a tag built by hand, which lets the test combine options that the tags of the block
  // do not have.
  std::vector<std::string> bound;
  InputTagList<std::string> described("d", "", "", "", l_, false, false, &bound, "at most three",
                                      makeStringVector(1, "a"), "",
                                      std::make_unique<WhiteSpaceListParser<std::string>>(-3));
  // A restriction text given to the tag comes first, and the list of valid entries is appended
  // after a semicolon.
  EXPECT_EQ(described.getRestrictionText(), "at most three; valid entries are {'a'}");
  EXPECT_EQ(described.getTypeName(), "whitespace separated list of up to 3 strings");
  // Deleting a tag also clears the member it is bound to; without that the block would keep a
  // value that no tag stands for.
  l_->deleteTag(tag("names"));
  EXPECT_TRUE(l_->names.empty());
}

TEST_F(ListTags, PairsAndNodeCoordinates) {
  EXPECT_EQ(errorOf("pairs", "((0.0, 1.5), (2.0, 3.5))"), "");
  EXPECT_EQ(l_->pairs, (std::vector<std::vector<double>>{{0.0, 1.5}, {2.0, 3.5}}));
  // The count of 2 is checked per pair, so the outer list may have any length, and the message
  // quotes the sublist at fault.
  EXPECT_EQ(errorOf("pairs", "((0, 1), (2))"),
            "Invalid list: Expected 2 items in list  '(2)' but found 1");
  EXPECT_EQ(errorOf("int_pairs", "((1,2),\n(3,4))"), "");
  EXPECT_EQ(l_->intPairs, (std::vector<std::vector<int>>{{1, 2}, {3, 4}}));
  EXPECT_EQ(tag("pairs")->getTypeName(), "comma separated list of sublists of 2 reals");

  // Nodes are numbered from 0 here, unlike list items, which are numbered from 1: "Node 1" is the
  // second node, refused as 1.5 is smaller than 2.
  EXPECT_EQ(errorOf("nodes", "((2, 5), (1.5, 3))"),
            "Node 1 has not a larger or equal section coordinate (1.5) than the previous (2)");
  // Equal neighbours are allowed, as the two nodes at 0 show; the coordinates may not decrease,
  // but they need not increase.
  EXPECT_EQ(errorOf("nodes", "((0, 5), (0, 3), (7.25, 4))"), "");
  EXPECT_EQ(l_->nodes.size(), 3u);
  EXPECT_EQ(static_cast<InputTagList<std::vector<double>>*>(tag("nodes"))->getValue()[2][0], 7.25);
}

TEST_F(ListTags, EdgesOfTheListFormat) {
  EXPECT_EQ(errorOf("pairs", "()"), "List '()' is found to be empty");
  // A node is compared with its direct predecessor: 4 fails against 5 although it is larger than
  // the first coordinate 0.
  EXPECT_EQ(errorOf("nodes", "((0,10),(5,8),(4,9))"),
            "Node 2 has not a larger or equal section coordinate (4) than the previous (5)");
  EXPECT_EQ(errorOf("nodes", "((0,10),(5,8),(5,9))"), "");
  // Line breaks and tabs between sublists are skipped like blanks.
  EXPECT_EQ(errorOf("pairs", "((1.5,2),\n\t(3,4))"), "");
  EXPECT_EQ(l_->pairs, (std::vector<std::vector<double>>{{1.5, 2}, {3, 4}}));

  std::vector<std::string> bound;
  InputTagList<std::string> ab("ab", "", "", "", l_, false, false, &bound, "",
                               makeStringVector(2, "a", "b"), "",
                               std::make_unique<WhiteSpaceListParser<std::string>>(0));
  // Turns the hand-built logical tag into an actual one, held by this pointer. The value is set on
  // the actual tag, while the restriction text is read from the logical one.
  std::unique_ptr<InputTag> actual = ab.createActual(l_);
  // A refused value both throws and is recorded in the tag, so the message can still be read after
  // the exception.
  EXPECT_THROW(actual->setValue("(a c)"), InputParseError);
  EXPECT_EQ(actual->getErrors(),
            std::vector<std::string>{
                "List item nr. 2 'c' is not a valid list entry. Valid entries are 'a', 'b'"});
  EXPECT_EQ(ab.getRestrictionText(), "valid entries are {'a', 'b'}");

  for (const char* text : {"(1)", "(2 2)", "(3 3 3)"})
    EXPECT_EQ(errorOfAnother("hydrograph", text), "");
  // Removes the middle of three occurrences, which forces the third one to move up.
  l_->deleteTag(tag("hydrograph", 1));
  EXPECT_EQ(l_->hydrographs, (std::vector<std::vector<double>>{{1}, {3, 3, 3}}));
  using RealLists = InputTagMultiple<InputTagList<double>, std::vector<double>>;
  // The tag that was third must now carry index 1, the place of its list "(3 3 3)" in the member;
  // with the old index 2 it would point past the end.
  EXPECT_EQ(static_cast<RealLists*>(tag("hydrograph", 1))->getMyIndex(), 1u);
}

TEST_F(ListTags, RepeatableListsKeepOneListPerOccurrenceOrTheLastOne) {
  using RealLists = InputTagMultiple<InputTagList<double>, std::vector<double>>;
  EXPECT_EQ(errorOfAnother("hydrograph", "(1 2)"), "");
  EXPECT_EQ(errorOfAnother("hydrograph", "(3 4 5)"), "");
  EXPECT_EQ(l_->hydrographs, (std::vector<std::vector<double>>{{1, 2}, {3, 4, 5}}));
  EXPECT_EQ(static_cast<RealLists*>(tag("hydrograph", 0))->getMyIndex(), 0u);
  EXPECT_EQ(static_cast<RealLists*>(tag("hydrograph", 1))->getMyIndex(), 1u);
  // Removing the first occurrence shifts both the stored lists and the index of the remaining tag
  // from 1 to 0.
  l_->deleteTag(tag("hydrograph", 0));
  EXPECT_EQ(l_->hydrographs, (std::vector<std::vector<double>>{{3, 4, 5}}));
  EXPECT_EQ(static_cast<RealLists*>(tag("hydrograph", 0))->getMyIndex(), 0u);
  // Setting a value again overwrites the tag's own list instead of appending a second one.
  tag("hydrograph", 0)->setValue("(6)");
  EXPECT_EQ(l_->hydrographs, (std::vector<std::vector<double>>{{6}}));
  EXPECT_EQ(errorOfAnother("steps", "(1 2)"), "");
  EXPECT_EQ(l_->steps, (std::vector<std::vector<int>>{{1, 2}}));

  // This tag may also be repeated, but its member is a single vector, so the second occurrence
  // replaces the first.
  EXPECT_EQ(errorOfAnother("plain", "(1 2)"), "");
  EXPECT_EQ(errorOfAnother("plain", "(3)"), "");
  EXPECT_EQ(l_->plain, (std::vector<int>{3}));
  // Deleting the last occurrence empties the vector; it does not bring back "(1 2)" of the first
  // one.
  l_->deleteTag(tag("plain", 1));
  EXPECT_TRUE(l_->plain.empty());
}

TEST_F(ListTags, EnumsAcceptTheirKeywordsInKeyOrder) {
  EXPECT_EQ(errorOf("kind", "Q"), "");
  EXPECT_EQ(l_->kind, MonitorVarType::Q);
  EXPECT_EQ(tag("kind")->getTypeName(), "enum");
  ASSERT_EQ(tag("kind")->getNumRestrictedValues(), 2u);
  EXPECT_EQ(tag("kind")->getRestrictedValue(0), "Q");
  EXPECT_EQ(tag("kind")->getRestrictedValue(1), "wse");
  // Keywords are compared with their case: "WSE" is refused although "wse" is allowed.
  EXPECT_EQ(errorOf("kind", "WSE"),
            "Expression 'WSE' is not a valid value for tag 'kind'. Allowed values are 'Q', 'wse'");
  EXPECT_EQ(l_->kind, MonitorVarType::Q);  // deleting and refusing leave the member as it was
  EXPECT_EQ(errorOf("root_value_type", "time_series"), "");
  EXPECT_EQ(l_->rootValue, RootValueType::time_series);
  // Joins the keywords with a blank after each to compare their order in one step. They come out
  // sorted by keyword.
  std::string order;
  for (std::size_t i = 0; i < tag("root_value_type")->getNumRestrictedValues(); ++i)
    order += tag("root_value_type")->getRestrictedValue(i) + " ";
  EXPECT_EQ(order, "discharge_series discharge_time_table fixed_value time_series ");
}

TEST_F(ListTags, TaggedListsFileOneEntryPerOccurrence) {
  using Map = std::map<std::string, std::vector<double>>;
  EXPECT_EQ(errorOfAnother("coefficients", "gate1:(1 2 3)"), "");
  EXPECT_EQ(l_->coefficients, (Map{{"gate1", {1, 2, 3}}}));
  // A new value under another name moves the entry: "gate1" disappears from the map, as one
  // occurrence owns one entry.
  tag("coefficients")->setValue("gate2:( 4 5 6 )");
  EXPECT_EQ(l_->coefficients, (Map{{"gate2", {4, 5, 6}}}));
  tag("coefficients")->setValue("gate2:(7)");  // its own name again
  // A name held by another occurrence is refused, while the line before may repeat it because the
  // occurrence there is its owner.
  EXPECT_EQ(errorOfAnother("coefficients", "gate2:(8)"), "The tag 'gate2' is already defined");
  EXPECT_EQ(errorOf("coefficients", "weir:(1)"), "");
  EXPECT_EQ(errorOfAnother("coefficients", "gate :(2)"), "");  // a blank belongs to the name
  EXPECT_EQ(l_->coefficients, (Map{{"weir", {1}}, {"gate ", {2}}}));
  // Deletes the occurrence of "weir" and its entry; the entry of the other occurrence stays.
  l_->deleteTag(tag("coefficients", 0));
  EXPECT_EQ(l_->coefficients, (Map{{"gate ", {2}}}));
  EXPECT_EQ(tag("coefficients")->getTypeName(), "tagged list");

  const std::string invalid = "Tag 'coefficients' has an invalid list: ";
  struct Case {
    const char* text;
    std::string error;
  };
  // Without an opening brace the text counts as no tagged list at all, so "gate1" and "gate1:"
  // give the same message. With a brace, the name before the colon is required, and the brace must
  // follow the colon directly: the blank in "gate1: (1)" is refused. The list inside is separated
  // by whitespace, so "1,2" is read as one item and fails as a double.
  const Case cases[] = {
      {"", "The string which should contain a list is empty"},
      {"gate1", "The string does not contain a tagged list"},
      {"gate1 (1 2)", "The tag of tagged list is missing"},
      {":(1)", "The tag of tagged list is missing"},
      {"gate1:", "The string does not contain a tagged list"},
      {"gate1: (1)", "The tagged list expects an opening brace after the double point"},
      {"gate1:(1 2", "List does end with '2' instead of the expected closing brace ')'"},
      {"gate1:(", "List does end with '(' instead of the expected closing brace ')'"},
      {"gate1:(1,2)",
       invalid + "List item nr. 1 is invalid: Value '1,2' is not a double (last_stage: 3)"},
      {"gate1:( )", invalid + "Empty list found: '( )'"},
  };
  for (const Case& c : cases) EXPECT_EQ(errorOf("coefficients", c.text), c.error) << c.text;
}

TEST_F(ListTags, OutputValuesKeepTheirAccumulators) {
  const std::string entries = "Valid entries are 'depth', 'wse', 'velocity'";
  struct Case {
    const char* text;
    std::string error;
  };
  // An entry is a quantity with an optional accumulator before brackets, and both parts are
  // checked. "avg[wse]" fails on the accumulator, "max[speed]" on the quantity and "max[]" on the
  // missing quantity; the message lists the quantities in each case. Empty accumulators as in
  // "[depth]" are accepted.
  const Case cases[] = {
      {"(avg[wse])", "List item nr. 1 'avg[wse]' is not a valid list entry. " + entries},
      {"(depth max[speed])", "List item nr. 2 'max[speed]' is not a valid list entry. " + entries},
      {"(max[])", "List item nr. 1 'max[]' is not a valid list entry. " + entries},
      {"(max[wse]x)", "List item nr. 1 'max[wse]x' opens '[' without a closing ']' at its end"},
      {"([depth] min[wse])", ""},
      {"( depth max[wse] integrate[velocity] )", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(errorOf("output", c.text), c.error) << c.text;
  EXPECT_EQ(l_->output, (std::vector<std::string>{"depth", "max[wse]", "integrate[velocity]"}));

  std::vector<std::string> any;
  // An empty list of valid entries lifts the restriction on names and accumulators, so "avg[y]" is
  // accepted here. The brackets still have to be closed at the end of the entry.
  InputTagSpecialOutputValueList open("values", "", "", "", l_, false, false, &any, "", {});
  // Catches the error by hand because its message is compared; the ADD_FAILURE line reports a
  // value that was wrongly accepted.
  try {
    open.setValue("(x avg[y] max[z)");
    ADD_FAILURE() << "an unclosed accumulator was accepted";
  } catch (const InputParseError& error) {
    EXPECT_EQ(error.message, "List item nr. 3 'max[z' opens '[' without a closing ']' at its end");
  }
  open.setValue("(x avg[y] [a])");
  EXPECT_EQ(any, (std::vector<std::string>{"x", "avg[y]", "[a]"}));

  // A well-formed name gives two parts, accumulator and quantity, with an empty accumulator if
  // there is none. An unclosed bracket gives an empty vector, so callers can tell it from a plain
  // name by the size.
  EXPECT_EQ(splitOutputValueName("wse"), (std::vector<std::string>{"", "wse"}));
  EXPECT_EQ(splitOutputValueName("max[wse]"), (std::vector<std::string>{"max", "wse"}));
  EXPECT_EQ(splitOutputValueName("max[wse"), std::vector<std::string>{});
  EXPECT_EQ(splitOutputValueName("[depth]"), (std::vector<std::string>{"", "depth"}));
}

TEST_F(ListTags, VisitorsSeeTheListTypes) {
  test::KindCounter counter;
  // Visits the logical tags in the order of their definition, so a tag that is added or moved in
  // the block changes the expected string.
  for (std::size_t i = 0; i < l_->getLogicalNumTags(); ++i) l_->getLogicalTag(i)->accept(counter);
  // type width height crest crest_file opening opening_file | names values counts pairs
  // int_pairs nodes hydrograph steps plain | kind root_value_type coefficients | output
  EXPECT_EQ(counter.kinds, "TTTTTTTsRIrirRIITTTs");
}

}  // namespace
}  // namespace KORVparse
