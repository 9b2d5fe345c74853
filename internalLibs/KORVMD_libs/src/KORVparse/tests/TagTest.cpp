// The tags of text, number, slope and boolean values: allowed values, validators, positions,
// files, ranges and their texts, resets, and what actual tags take from their definitions.
#include "FailureReport.h"
#include "ParserTestSupport.h"
#include "ToyVocabulary.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace KORVparse {
namespace {

using Korvella::test::anyWrap;
using test::parseThrowing;
using toy::ToyP;
using toy::ToyRoot;

// An actual P to set tag values in.
class Tags : public Korvella::test::SettingsGuard {
protected:
  // p_ points into the tree held by root_ and is valid only as long as that tree keeps the block.
  // The cast relies on P being the first and only block of the parsed text.
  Tags() {
    parseThrowing(root_, "P {\n}\n");
    p_ = static_cast<ToyP*>(root_.getBlock(0));
  }

  // Sets the text on the tag of p_ and returns its error, or an empty string when the value is
  // accepted. The tag need not exist before: P starts out empty. The value stays in p_ afterwards,
  // so some tests call this only to set a value, and the order of calls matters.
  std::string errorOf(const std::string& name, const std::string& text) {
    return test::onlyValueError(*p_, name, text);
  }

  // Returns the first actual tag of that name, so a value must have been set before and the tag
  // not deleted since.
  InputTag* tag(const std::string& name) { return p_->getTagNamed(name, 0); }

  ToyRoot root_;
  ToyP* p_ = nullptr;
};

TEST_F(Tags, RestrictedValuesAreComparedExactlyAfterTrimming) {
  const std::string allowed = "'. Allowed values are 'no', 'yes'";
  struct Case {
    const char* text;
    std::string error;
  };
  // Outer blanks and tabs are cut before the comparison, so ' yes\t' passes and ' \t ' counts as
  // empty. Case matters, and '1' is refused as input although it works as an initial value of a
  // boolean tag.
  const Case cases[] = {
      {"yes", ""},
      {" yes\t", ""},
      {"Yes", "Expression 'Yes' is not a valid value for tag 'flag" + allowed},
      {"1", "Expression '1' is not a valid value for tag 'flag" + allowed},
      {"", "Empty value is not allowed for tag 'flag" + allowed},
      {" \t ", "Empty value is not allowed for tag 'flag" + allowed},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(errorOf("flag", c.text), c.error) << c.text;
    // The checks below hold only for accepted texts.
    if (!c.error.empty()) continue;
    EXPECT_EQ(tag("flag")->getRawValue(), "yes");
    EXPECT_TRUE(p_->flag);
  }

  // An actual tag answers definition questions from its definition.
  EXPECT_EQ(errorOf("mode", "volume_area"), "");
  const InputTag* actual = tag("mode");
  EXPECT_NE(actual->getLogicalMaster(), nullptr);
  EXPECT_EQ(actual->getName(), "mode");
  EXPECT_EQ(actual->getDefaultValue(), "depth");
  EXPECT_EQ(actual->getDescription(), "velocity option");
  ASSERT_EQ(actual->getNumRestrictedValues(), 2u);
  // The allowed values keep the order of the definition: volume_area, then depth.
  EXPECT_EQ(actual->getRestrictedValue(1), "depth");
  EXPECT_EQ(actual->getTypeName(), "string");
}

TEST_F(Tags, RecordsWithoutValuesOrWithoutRestriction) {
  std::string value;
  // Restricted with an empty list: no value can be valid, so the message ends with nothing after
  // 'Allowed values are '.
  InputTagString none("t", "", "", "", p_, false, false, initRestrictedValues(true), &value,
                      nullptr);
  EXPECT_FALSE(none.validate());
  EXPECT_EQ(none.getErrors().at(0), "Empty value is not allowed for tag 't'. Allowed values are ");
  RestrictedValues ignored = makeRestrictedValues(1, "only");
  // The flag decides, not the list: with restricted off the tag takes any text and reports no
  // allowed values, although 'only' was passed in.
  ignored.restricted = false;
  InputTagString any("u", "", "", "", p_, false, false, ignored, &value, nullptr);
  any.setValue(" anything at all ");
  EXPECT_EQ(value, "anything at all");
  EXPECT_EQ(any.getNumRestrictedValues(), 0u);
  EXPECT_EQ(makeStringVector(2, "a", "b"), (std::vector<std::string>{"a", "b"}));
  RestrictedValues copy = copyRestrictedValues(makeRestrictedValues(2, "a", "b"));
  EXPECT_TRUE(copy.restricted);
  // Clears both the flag and the list of the record it is given, so the copy then stands for 'no
  // restriction'.
  destroyRestrictedValues(copy);
  EXPECT_FALSE(copy.restricted);
  EXPECT_TRUE(copy.values.empty());
  EXPECT_TRUE(korv::testing::failsWith([&] { makeRestrictedValues(0); }, "num > 0"));
  EXPECT_TRUE(korv::testing::failsWith([&] { makeStringVector(0); }, "num > 0"));
  // The tag dropped its list, so even index 0 is out of bounds.
  EXPECT_TRUE(korv::testing::failsWith([&] { any.getRestrictedValue(0); },
                                       "index < this->restrictedValues_.size\\(\\)"));
  errorOf("mode", "depth");
  // Allowed values belong to the definition; an actual tag refuses to be given one of its own.
  EXPECT_TRUE(korv::testing::failsWith([&] { tag("mode")->addRestrictedValue("x"); },
                                       anyWrap("option can only be added to the logical tree")));
}

TEST_F(Tags, OneWordAndPositionValues) {
  const std::string oneWord =
      "The string does not meet the restriction: Chars [a-zA-Z0-9_-] are allowed";
  const std::string noRegion =
      "Position starts with a '.' which means that no region name is defined";
  struct Case {
    const char* name;
    const char* text;
    std::string error;
  };
  // A position is split at its only dot into region and place. The region must not be empty, but
  // the place may be: 'river.' is accepted. An empty text gives the same error as a leading dot.
  const Case cases[] = {
      {"name", "River_2-b", ""},
      {"name", "", oneWord},
      {"name", "a b", oneWord},
      {"name", "x.y", oneWord},
      {"position", "river.CS12", ""},
      {"position", ".CS12", noRegion},
      {"position", "", noRegion},
      {"position", "river", "There is no region name in string 'river'"},
      {"position", "a.b.c", "Found a second dot in 'a.b.c' which is unexpected"},
      {"position", "river.", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(errorOf(c.name, c.text), c.error) << c.name << c.text;
  // These two checks read the result of the last row, 'river.', so that row must stay last.
  EXPECT_EQ(p_->region, "river");
  EXPECT_EQ(p_->position, "");
  errorOf("position", "river.CS12");
  EXPECT_EQ(p_->position, "CS12");
  EXPECT_EQ(tag("name")->getRestrictionText(), "Chars [a-zA-Z0-9_-] are allowed");
  // One position tag fills two members, so deleting it must reset both.
  p_->deleteTag(tag("position"));
  EXPECT_EQ(p_->region, "");
  EXPECT_EQ(p_->position, "");

  // Each actual copy validates with its own validator; the definition's outlives it.
  errorOf("name", "first");
  p_->deleteTag(tag("name"));
  EXPECT_EQ(p_->name, "");
  EXPECT_EQ(errorOf("name", "a b"), oneWord);
}

TEST_F(Tags, SeriesFilesOpenUnderTheWorkingDirectoryAndFilesAreNotOpened) {
  namespace fs = std::filesystem;
  const fs::path folder = korv::testing::testFolder();
  fs::create_directories(folder / "series");
  // The temporary stream is closed at the end of the statement, so the file is complete before a
  // tag reads it.
  std::ofstream(folder / "series" / "q.txt") << "// time discharge\n0 1.5\n10 2.5\n";
  const std::string absolute = (folder / "series" / "q.txt").string();

  // With no working directory a relative name is used as it stands, and the error shows it without
  // a folder in front.
  Korvella::getSettings().workingDirectory = "";
  EXPECT_EQ(errorOf("series", absolute), "");
  EXPECT_EQ(p_->series, (Korvella::SerieTable{{0, 1.5}, {10, 2.5}}));
  EXPECT_EQ(p_->seriesName, absolute);
  EXPECT_EQ(errorOf("series", "series/q.txt"), "Can not open file 'series/q.txt'");

  Korvella::getSettings().workingDirectory = folder.string();
  EXPECT_EQ(errorOf("series", "series/q.txt"), "");
  // The name is kept as the user wrote it, while the error texts below show the path that was
  // tried.
  EXPECT_EQ(p_->seriesName, "series/q.txt");
  EXPECT_EQ(p_->series.size(), 2u);
  EXPECT_EQ(errorOf("series", absolute), "");
  EXPECT_EQ(errorOf("series", "missing.txt"),
            "Can not open file '" + (folder / "missing.txt").string() + "'");
  // A folder exists under that name but can not be read as a series, so it is refused like a
  // missing file.
  EXPECT_EQ(errorOf("series", "series"),
            "Can not open file '" + (folder / "series").string() + "'");
  EXPECT_EQ(errorOf("series", ""), "Empty filename received");
  // Fewer than two rows make no series: refused where the file is read, and again by the
  // block's validation.
  std::ofstream(folder / "series" / "one.txt") << "0 1.5\n";
  // Lines starting with '//' or '#' are not rows, so this file counts as empty.
  std::ofstream(folder / "series" / "comments.txt") << "// time discharge\n# none yet\n";
  for (const auto& [file, count] : {std::pair{"one.txt", "a single row"}, {"comments.txt", "no row"}}) {
    const std::string path = (folder / "series" / file).string();
    const std::string error = errorOf("series", std::string("series/") + file);
    // rfind with position 0 tests for a prefix: only the start of the message is fixed, and the
    // rest may change.
    EXPECT_EQ(error.rfind("The series file '" + path + "' holds " + count +
                              " of numbers, but a series needs at least two rows", 0),
              0u)
        << error;
    EXPECT_GT(p_->validate(), 0);
    // Validation must leave the same error once, not add a second copy to the one from setting the
    // value.
    EXPECT_EQ(tag("series")->getErrors(), std::vector<std::string>{error});
  }
  // A good file must replace the refused one before P can validate without errors.
  errorOf("series", "series/q.txt");
  EXPECT_EQ(p_->validate(), 0);
  p_->deleteTag(tag("series"));
  EXPECT_TRUE(p_->series.empty());
  EXPECT_EQ(p_->seriesName, "");

  // The file does not exist, yet the name is accepted: a plain file tag only stores it.
  EXPECT_EQ(errorOf("file", "missing.dat"), "");
  EXPECT_EQ(p_->file, "missing.dat");
  EXPECT_EQ(static_cast<InputTagFile*>(tag("file"))->getFilter(), "Data files (*.dat *.txt)");
}

TEST(ValueRanges, TextsUseHtmlComparisonSigns) {
  struct Case {
    ValueRange<double> range;
    const char* text;
  };
  // The arguments are three for the lower bound (present, inclusive, value) and three for the
  // upper one. The flag and value of an absent bound are ignored, as the 9 in the third row shows.
  // Numbers are printed with six significant digits, so 123456789 appears as 1.23457e+08 and a
  // printed bound can be rounded.
  const Case cases[] = {
      {makeUnboundedRealRange(), ""},
      {makeRealRange(true, true, 0, false, false, 0), "x >= 0"},
      {makeRealRange(true, false, 0, false, true, 9), "x > 0"},
      {makeRealRange(false, true, 0, true, true, 5), "x <= 5"},
      {makeRealRange(false, true, 0, true, false, 5), "x < 5"},
      {makeRealRange(true, true, 0, true, false, 1), "0 <= x < 1"},
      {makeRealRange(true, false, 0.1, true, true, 0.9), "0.1 < x <= 0.9"},
      {makeRealRange(true, true, 1e-7, true, true, 123456789), "1e-07 <= x <= 1.23457e+08"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.range.text(), c.text);
  EXPECT_EQ(makeIntRange(true, false, -3, true, true, 12).text(), "-3 < x <= 12");
  EXPECT_EQ(makeUnboundedIntRange().text(), "");
  EXPECT_TRUE(makeIntRange(true, true, 0, false, false, 0).contains(0));
  EXPECT_FALSE(makeIntRange(true, false, 0, false, false, 0).contains(0));
}

TEST_F(Tags, NumbersCheckSyntaxRangeAndReasonableRange) {
  struct Case {
    const char* name;
    const char* text;
    std::string error;
    std::string warning;
  };
  // Three outcomes: inside both ranges gives no message, outside the reasonable range only a
  // warning, outside the hard range only an error. For a, 101 is still valid but warned of, while
  // -1 is refused and gets no warning on top. 99999999999 consists of digits only but exceeds an
  // int.
  const Case cases[] = {
      {"a", "0", "", ""},
      {"a", "100", "", ""},
      {"a", "101", "", "Value '101' is not in the reasonable range 0 <= x <= 100"},
      {"a", "-1", "Value '-1' is not in range x >= 0", ""},
      {"a", "1.5", "Value '1.5' is not an integer: the tag 'a' takes a whole number", ""},
      {"a", "1x", "Non numeric character 'x' found", ""},
      {"a", "-", "Value '-' can not be read as an integer", ""},
      {"a", "99999999999", "Value '99999999999' is out of the range of an integer", ""},
      {"real", "0.5", "", ""},
      {"real", "0.95", "", "Value '0.95' is not in the reasonable range 0.1 <= x <= 0.9"},
      {"real", "1.5", "Value '1.5' is not in range 0 <= x <= 1", ""},
      {"real", "1e+", "Value '1e+' can not be read as a double", ""},
      {"real", "abc", "Value 'abc' is not a double (last_stage: 1)", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(errorOf(c.name, c.text), c.error) << c.text;
    // Each new value replaces the messages of the one before, so a warning of an earlier row must
    // not show up here.
    const auto& warnings = tag(c.name)->getWarnings();
    EXPECT_EQ(warnings.empty() ? "" : warnings[0], c.warning) << c.text;
  }
  errorOf("real", "0.95");
  EXPECT_EQ(p_->real, 0.95);
  EXPECT_THROW(tag("real")->setValue("1.5"), InputParseError);
  EXPECT_EQ(p_->real, 0.95);  // a refused value is not applied
  // The raw text does change on a refusal, so raw text and member differ until a valid value is
  // set.
  EXPECT_EQ(tag("real")->getRawValue(), "1.5");
  errorOf("a", "42");
  EXPECT_EQ(tag("a")->getInt(), 42);
  // getDouble answers with the last accepted number, not with the refused 1.5.
  EXPECT_EQ(tag("real")->getDouble(), 0.95);
  EXPECT_EQ(tag("a")->getTypeName(), "integer");
  EXPECT_EQ(tag("real")->getTypeName(), "real");
  EXPECT_EQ(tag("real")->getUnit(), "-");
  EXPECT_EQ(tag("real")->getRestrictionText(), "0 <= x <= 1");
  errorOf("name", "x");
  errorOf("flag", "no");
  // The getters do not convert: asking a number tag for the other number type, or a text or
  // boolean tag for a number, fails.
  EXPECT_TRUE(
      korv::testing::failsWith([&] { tag("a")->getDouble(); },
                               anyWrap("You must not call this function on an integer object.")));
  EXPECT_TRUE(
      korv::testing::failsWith([&] { tag("real")->getInt(); },
                               anyWrap("You must not call this function on a double object.")));
  EXPECT_TRUE(korv::testing::failsWith([&] { tag("name")->getInt(); },
                                       anyWrap("This Tag is not an integer value tag!")));
  EXPECT_TRUE(korv::testing::failsWith([&] { tag("flag")->getDouble(); },
                                       anyWrap("This Tag is not a double value tag!")));
  p_->deleteTag(tag("a"));
  // Deleting a tag resets its member to the initial value of the definition, here '7'.
  EXPECT_EQ(p_->a, 7);
  p_->deleteTag(tag("real"));
  EXPECT_EQ(p_->real, 0.0);  // no initial value
}

// Input is divided by 1000, so 2.5 is stored as 0.0025. The initial value is not: '-100.0' comes
// back as -100.0 and not as -0.1.
TEST_F(Tags, SlopesArePerMilleAndResetToTheNoSlopeMark) {
  EXPECT_EQ(errorOf("slope", "2.5"), "");
  EXPECT_DOUBLE_EQ(p_->slope, 0.0025);
  EXPECT_DOUBLE_EQ(tag("slope")->getDouble(), 0.0025);
  EXPECT_EQ(tag("slope")->getTypeName(), "real");
  EXPECT_EQ(tag("slope")->getUnit(), "per mill");
  p_->deleteTag(tag("slope"));
  EXPECT_EQ(p_->slope, -100.0);
}

TEST_F(Tags, BooleansAcceptYesAndNoAndResetFromTheirInitialValue) {
  EXPECT_EQ(errorOf("flag", "no"), "");
  EXPECT_FALSE(p_->flag);
  EXPECT_EQ(tag("flag")->getTypeName(), "boolean");
  for (const auto& [initial, expected] : std::vector<std::pair<const char*, bool>>{
           {"true", true}, {"yes", true}, {"on", true}, {"1", true}, {"no", false}, {"", false}}) {
    // The member starts with the opposite value, so a reset that does nothing fails the test.
    bool member = !expected;
    InputTagBoolean definition("b", "", "", initial, p_, false, false, &member);
    definition.resetValue();
    EXPECT_EQ(member, expected) << initial;
  }
}

TEST_F(Tags, VisitorsTellFilesAndSeriesFilesApart) {
  test::KindCounter counter;
  // Definitions are visited in the order of ToyP::defineTags, so a tag added or moved there
  // changes the expected letters. A position counts as an ordinary tag.
  for (std::size_t i = 0; i < p_->getLogicalNumTags(); ++i) p_->getLogicalTag(i)->accept(counter);
  EXPECT_EQ(counter.kinds, "TTTTTTTFS");  // a name mode flag real slope position file series
}

}  // namespace
}  // namespace KORVparse
