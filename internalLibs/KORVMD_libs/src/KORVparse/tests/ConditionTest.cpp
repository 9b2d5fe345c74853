// Conditions as a truth table: used-if, required-if, exclusive, and exclusive around used-if,
// against the condition tag absent, matching and with another value.
#include "FailureReport.h"
#include "ParserTestSupport.h"
#include "ToyVocabulary.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace KORVparse {
namespace {

using Korvella::test::anyWrap;
using test::ContinuingAfterErrors;
using test::parseReporting;
using toy::ToyL;
using toy::ToyRoot;

// Every test goes through read(), which wraps the tags in an L block, parses it into root_ and
// validates it; the tests then look at the members, at the errors of L and at the errors and
// warnings of single tags. root_ must be empty before a read, as block 0 is taken for the one just
// read, so the loops clear it first. The returned reference points into root_ and must not be used
// after the next clear().
class Conditions : public ContinuingAfterErrors {
protected:
  // L read in reporting mode (so defaults are filled in) and validated.
  ToyL& read(const std::string& content) {
    // A failure here means that the text itself could not be read. What the conditions complain
    // about is found elsewhere: read("") passes this check although 'crest' is missing, and that
    // message then stands in the errors of L.
    const std::string err = parseReporting(root_, "L {\n" + content + "}\n").err;
    EXPECT_EQ(err, "") << content;
    // The cast is unchecked. It holds because the text above consists of exactly one L block.
    auto& l = static_cast<ToyL&>(*root_.getBlock(0));
    l.validate();
    return l;
  }

  // Looks for one exact message among possibly several, for checks that do not care what else L
  // reports.
  static bool has(const std::vector<std::string>& messages, const std::string& message) {
    return std::find(messages.begin(), messages.end(), message) != messages.end();
  }

  // Keeps three outcomes apart: "(absent)" when L has no such tag, an empty string when the tag is
  // there without a warning, and otherwise the text of its first warning. A tag filled in by
  // default counts as present.
  static std::string firstWarning(const ToyL& l, const char* tag) {
    if (l.getNumTagsNamed(tag) == 0) return "(absent)";
    const auto& warnings = l.getTagNamed(tag, 0)->getWarnings();
    return warnings.empty() ? "" : warnings[0];
  }

  ToyRoot root_;
};

// The blank at the end belongs to the message: it follows the list of several values and is
// missing where a single value is named, as in the next two texts. The comparisons are exact, so
// it must stay.
const std::string widthUnused =
    "The value for tag 'width' will not be used as tag 'type' != 'weir' or 'gate' ";
const std::string heightUnused =
    "The value for tag 'height' will not be used as tag 'type' != 'weir'";
const std::string openingUnused =
    "The value for tag 'opening' will not be used as tag 'type' != 'weir'";
const std::string heightMissing = "Tag 'height' is mandatory but missing.";

// One row serves two tests: the flags tell what happens when the dependent tags are left out, the
// warnings what happens when they are given.
struct TypeCase {
  const char* type;  // the line of the condition tag, empty when absent
  bool widthDefault;
  bool heightMissing;
  bool openingDefault;
  // An empty text means that the tag is given and draws no warning.
  std::string widthWarning;
  std::string heightWarning;
  std::string openingWarning;
};

// 'width' depends on weir or gate, 'height' and 'opening' on weir alone, so the gate row splits
// them. An absent condition tag acts like pump when values are left out (no defaults, nothing
// missing) but unlike pump when they are given: it draws no warning.
const TypeCase typeCases[] = {
    {"", false, false, false, "", "", ""},
    {"type = weir\n", true, true, true, "", "", ""},
    {"type = gate\n", true, false, false, "", heightUnused, openingUnused},
    {"type = pump\n", false, false, false, widthUnused, heightUnused, openingUnused},
};

TEST_F(Conditions, DefaultsAndMissingTagsFollowTheConditionTag) {
  for (const TypeCase& c : typeCases) {
    root_.clear();
    // 'crest' is given so that its own mandatory check stays out of the picture; the three
    // dependent tags are left out.
    const ToyL& l = read(std::string(c.type) + "crest = 1\n");
    EXPECT_EQ(l.getNumTagsNamed("width"), c.widthDefault ? 1u : 0u) << c.type;
    EXPECT_EQ(l.getNumTagsNamed("opening"), c.openingDefault ? 1u : 0u) << c.type;
    EXPECT_EQ(has(l.getErrors(), heightMissing), c.heightMissing) << c.type;
    // A default must reach the member and not just the tag list: 2 for 'width', 1 for 'opening'.
    // Without the default the members keep their start value 0.
    EXPECT_EQ(l.width, c.widthDefault ? 2.0 : 0.0) << c.type;
    EXPECT_EQ(l.opening, c.openingDefault ? 1.0 : 0.0) << c.type;
  }
}

TEST_F(Conditions, AGivenValueDrawsAWarningOnlyWhileTheConditionTagHasAnotherValue) {
  for (const TypeCase& c : typeCases) {
    root_.clear();
    const ToyL& l = read(std::string(c.type) + "crest = 1\nwidth = 3\nheight = 4\nopening = 5\n");
    EXPECT_EQ(firstWarning(l, "width"), c.widthWarning) << c.type;
    EXPECT_EQ(firstWarning(l, "height"), c.heightWarning) << c.type;
    EXPECT_EQ(firstWarning(l, "opening"), c.openingWarning) << c.type;
    // An unused value is a matter for a warning only. 'height' is given in each row, so the weir
    // row has nothing missing either.
    EXPECT_TRUE(l.getErrors().empty()) << c.type;
    EXPECT_EQ(l.width, 3.0);  // the value stays applied
  }
}

// 'crest' is a mandatory tag with an exclusive partner, 'opening' a conditional one with a
// default. The rows show how exclusiveness acts on both.
TEST_F(Conditions, ExclusiveTagsMustNotBothBeGiven) {
  const std::string crestBoth = "Tag 'crest' and tag 'crest_file' are exclusive.";
  const std::string openingBoth = "Tag 'opening' and tag 'opening_file' are exclusive.";
  struct Case {
    const char* content;
    // The complaint about both tags sits on the tag 'crest', while a missing 'crest' has no tag to
    // carry it and is reported by L, hence the two fields.
    std::string crestError;
    std::string lError;
    bool openingDefault;
    std::string openingError;
    std::string openingWarning;
  };
  // With only crest_file given, 'crest' no longer counts as missing. With only opening_file given,
  // 'opening' gets no default even though the type is weir. The last row shows that exclusiveness
  // does not wait for the condition: under pump, 'opening' draws the error and the unused warning
  // together. 'height' stands in the weir rows because L would otherwise report it missing.
  const Case cases[] = {
      {"", "(absent)", "Tag 'crest' is mandatory but missing.", false, "(absent)", "(absent)"},
      {"crest_file = c.txt\n", "(absent)", "", false, "(absent)", "(absent)"},
      {"crest = 1\ncrest_file = c.txt\n", crestBoth, "", false, "(absent)", "(absent)"},
      {"crest = 1\nheight = 1\ntype = weir\nopening_file = o.txt\n", "", "", false, "(absent)",
       "(absent)"},
      {"crest = 1\nheight = 1\ntype = weir\nopening = 2\nopening_file = o.txt\n", "", "", false,
       openingBoth, ""},
      {"crest = 1\ntype = pump\nopening = 2\nopening_file = o.txt\n", "", "", false, openingBoth,
       openingUnused},
  };
  for (const Case& c : cases) {
    root_.clear();
    const ToyL& l = read(c.content);
    // The return type is spelled out because the branches yield a literal and a string, from which
    // no common type could be deduced.
    auto firstError = [&](const char* tag) -> std::string {
      if (l.getNumTagsNamed(tag) == 0) return "(absent)";
      const auto& errors = l.getTagNamed(tag, 0)->getErrors();
      return errors.empty() ? "" : errors[0];
    };
    EXPECT_EQ(firstError("crest"), c.crestError) << c.content;
    EXPECT_EQ(l.getErrors().empty() ? "" : l.getErrors()[0], c.lError) << c.content;
    EXPECT_EQ(firstError("opening"), c.openingError) << c.content;
    EXPECT_EQ(firstWarning(l, "opening"), c.openingWarning) << c.content;
  }
}

TEST_F(Conditions, DocumentationShowsTheConditionsOfEveryLayer) {
  const ToyL& l = read("");
  // Searches the tags that L knows, not those given in the text, so it works on the empty block.
  // An unknown name throws and fails the test with that name.
  auto definition = [&](const char* name) -> const InputTag& {
    for (std::size_t i = 0; i < l.getLogicalNumTags(); ++i)
      if (l.getLogicalTag(i)->getName() == name) return *l.getLogicalTag(i);
    throw std::runtime_error(name);
  };
  EXPECT_EQ(definition("width").getConditionText(), "used if 'type' = 'weir' or 'gate' ");
  EXPECT_EQ(definition("height").getConditionText(), "required if 'type' = 'weir'");
  EXPECT_EQ(definition("crest").getConditionText(), "exclusive: 'crest_file'");
  // Two layers around one tag each contribute their text, joined by a semicolon.
  EXPECT_EQ(definition("opening").getConditionText(),
            "used if 'type' = 'weir'; exclusive: 'opening_file'");
  // Without a block there is no condition tag to look at, and the answer is the one for the
  // documentation: a required-if tag is shown as mandatory, a used-if tag is not.
  EXPECT_TRUE(definition("height").mandatory(nullptr));
  EXPECT_FALSE(definition("width").mandatory(nullptr));
  // Default, type and unit belong to the wrapped tag and must come through both layers.
  EXPECT_EQ(definition("opening").getDefaultValue(), "1");
  EXPECT_EQ(definition("opening").getTypeName(), "real");
  EXPECT_EQ(definition("opening").getUnit(), "m");
  EXPECT_EQ(definition("type").getConditionText(), "");

  // A visitor meets the innermost member; a required-if around an optional member is shown as
  // mandatory but never missing.
  test::KindCounter counter;
  // The cast is needed because accept() takes a non-const tag while definition() hands out const
  // ones.
  const_cast<InputTag&>(definition("opening")).accept(counter);
  EXPECT_EQ(counter.kinds, "T");
  std::string text;
  InputTagCondRequiredIf optional(
      std::make_unique<InputTagString>("crest_file", "", "", "", nullptr, false, false,
                                       initRestrictedValues(false), &text, nullptr),
      "type", "weir", true);
  EXPECT_TRUE(optional.mandatory(nullptr));
  // This ends the life of the block that l refers to, and definition() searches through l, so
  // neither may be used below this line.
  root_.clear();
  read("type = weir\n");
  // The condition holds in this block and crest_file is absent, yet the answer is no, because the
  // wrapped tag is optional itself.
  EXPECT_FALSE(optional.mandatory(root_.getBlock(0)));

  // A condition refuses to wrap a repeatable tag already when it is constructed. The parentheses
  // in the expected text are escaped because it is matched as a pattern.
  EXPECT_TRUE(korv::testing::failsWith(
      [&] {
        InputTagCondUsedIf(
            std::make_unique<InputTagList<int>>("plain", "", "", "", nullptr, false, true, nullptr,
                                                "", std::vector<std::string>{}, "",
                                                std::make_unique<WhiteSpaceListParser<int>>(0)),
            "type", "weir", true);
      },
      anyWrap("!composite->repeatable\\(\\)")));
}

}  // namespace
}  // namespace KORVparse
