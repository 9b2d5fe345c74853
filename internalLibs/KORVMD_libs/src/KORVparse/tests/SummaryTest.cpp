// The validation summary in its console and desktop forms.
#include "ParserTestSupport.h"
#include "ToyVocabulary.h"

#include "KORVcore/MessageReporter.h"
#include "SubsurfaceRegionSupport.h"

#include <gtest/gtest.h>

namespace KORVparse {
namespace {

using Korvella::MessageReporter;
using test::consoleOf;
using test::parseThrowing;
using toy::ToyRoot;

// A fixture without members of its own; each test builds its own root and reads it back through
// summaryOf.
class Summary : public Korvella::test::SettingsGuard {};

struct SummaryResult {
  bool passed;
  std::string out;  // the stream
  std::string err;  // what the message reporter showed
};

// Validates the tree and catches both outlets of validateSummary at once: the text written into
// the stream, and what the message reporter shows meanwhile. passed is set inside the lambda, so
// it holds the verdict only after consoleOf has run it. A test can thus tell a message that is
// only counted from one that is shown.
SummaryResult summaryOf(InputBlock& root, SummaryForm form = SummaryForm::Console) {
  SummaryResult result{};
  std::ostringstream out;
  result.err = consoleOf([&] { result.passed = root.validateSummary(out, form); }).err;
  result.out = out.str();
  return result;
}

// Builds the expected console text of a warning. The body goes through the reporter's own
// wrapText, so tests can write messages unwrapped and need no change when the wrapping does. The
// heading is added after the wrapping and does not count towards the line length.
std::string reported(const std::string& body) {
  return "\nWARNING -> " + MessageReporter::wrapText(body) + "\n";
}

// The counterpart of reported() for errors; only the heading differs.
std::string shownError(const std::string& body) {
  return "\nERROR -> " + MessageReporter::wrapText(body) + "\n";
}

// A DOMAIN that validates: one small subsurface region.
const std::string validDomain = "DOMAIN {\n" + test::subsurfaceRegion("soil") + "}\n";

// The deep error: a refused value kept in C, three blocks down.
const char* const deepError = "P {\nB {\nid = 1\nC {\ndepth = -1\n}\n}\n}\n";

TEST_F(Summary, ATreeWithoutMessagesPasses) {
  KorvellaInputRoot root;
  parseThrowing(root, "PROJECT {\n}\n" + validDomain, "model.krc");
  const SummaryResult result = summaryOf(root);
  EXPECT_TRUE(result.passed);
  // An exact comparison: the success text ends without a full stop or line break.
  EXPECT_EQ(result.out,
            "Input file has been successfully parsed and passed preliminary validation");
  EXPECT_EQ(result.err, "");
}

TEST_F(Summary, OneWarningPassesAndIsShownUnderItsBlock) {
  ToyRoot root;
  // 500 fulfils the hard range x >= 0 of a but exceeds its reasonable range, which ends at 100. So
  // it counts as a warning and the summary still passes.
  parseThrowing(root, "P {\na = 500\n}\n", "toy.krc");
  const SummaryResult result = summaryOf(root);
  EXPECT_TRUE(result.passed);
  EXPECT_EQ(result.out, "Input file has 1 warning and 0 errors");
  EXPECT_EQ(result.err,
            reported("Tag-Warning in a from Block P (on line 1 in file 'toy.krc'):\n"
                     "* Value '500' is not in the reasonable range 0 <= x <= 100"));
}

// Cross sections whose main channel reaches beyond their nodes warn alike: one warning names
// them all, and the warnings of the first validation are shown, not only counted.
TEST_F(Summary, BlocksOfOneNameWithTheSameWarningsAreShownOnce) {
  IRGeo1DInputRoot root;
  // Everything of a section after its name, closing brace included. The nodes run from 0 to 2, so
  // the left end -1 of the channel range lies outside while the right end 2 does not.
  const std::string section =
      " distance_coord = 0.0\n node_coords = ((0,2),(1,0),(2,2))\n main_channel_range = (-1, 2)\n}\n";
  parseThrowing(root, "CROSS_SECTION {\n name = A\n" + section + "CROSS_SECTION {\n name = B\n" + section,
                "g.krg");
  const SummaryResult result = summaryOf(root);
  EXPECT_TRUE(result.passed);
  // A search instead of a comparison, because the message goes on after this part. reported() ends
  // with a line break, so the match also needs the shown text to break right after 'section '.
  EXPECT_NE(result.err.find(reported(
                "Block-Warning in Block CROSS_SECTION (2 blocks, on lines 1, 7 in file 'g.krg'):\n"
                "* The left boundary of the range (-1,2) of tag 'main_channel_range' is not within the cross "
                "section ")),
            std::string::npos)
      << result.err;
  // Sections without fix points are valid and not warned of.
  EXPECT_EQ(result.err.find("interpolation_fixpoints"), std::string::npos) << result.err;
}

// id is given in B, so the missing key tag adds no error of its own and the refused depth is the
// only one. Neither B nor P may repeat it for their subtree.
TEST_F(Summary, ADeepTagErrorIsReportedOnlyUnderItsOwnBlock) {
  ToyRoot root;
  parseThrowing(root, deepError, "toy.krc");
  const SummaryResult result = summaryOf(root);
  EXPECT_FALSE(result.passed);
  EXPECT_EQ(result.out, "Input file has 0 warnings and 1 error");
  EXPECT_EQ(result.err, shownError("Tag-Error in depth from Block C (on line 4 in file 'toy.krc'):\n"
                                 "* Value '-1' is not in range x >= 0"));
  // A second run must start from fresh messages; if it added to those of the first, the count and
  // the text would grow.
  EXPECT_EQ(summaryOf(root).err, result.err);  // validation repeats
}

// Expected order: P itself, then the second B followed by its C, then the first B. The three
// errors are the id missing in both B blocks and the refused depth. The two B messages read alike
// but stay separate here, with C shown between them. No file name is passed to the parser, so the
// headings carry no place.
TEST_F(Summary, TheLastSiblingWithItsSubtreeComesBeforeTheOneInFrontOfIt) {
  ToyRoot root;
  parseThrowing(root, "P {\nB {\n}\nB {\nC {\ndepth = -1\n}\n}\na = 500\n}\n");
  const SummaryResult result = summaryOf(root);
  EXPECT_EQ(result.out, "Input file has 1 warning and 3 errors");
  EXPECT_EQ(
      result.err,
      reported("Tag-Warning in a from Block P:\n"
               "* Value '500' is not in the reasonable range 0 <= x <= 100") +
          shownError("Block-Error in Block B:\n* Tag 'id' is mandatory but missing.") +
          shownError("Tag-Error in depth from Block C:\n* Value '-1' is not in range x >= 0") +
          shownError("Block-Error in Block B:\n* Tag 'id' is mandatory but missing."));
}

TEST_F(Summary, ARootWithoutProjectReportsItUnderTheRoot) {
  KorvellaInputRoot root;
  parseThrowing(root, validDomain, "model.krc");
  const SummaryResult result = summaryOf(root);
  EXPECT_FALSE(result.passed);
  EXPECT_EQ(result.out, "Input file has 0 warnings and 1 error");
  // The heading gives no line although the input has a file name.
  EXPECT_EQ(
      result.err,
      shownError("Block-Error in Block KORVELLA:\n* Block 'PROJECT' is mandatory but missing."));
}

// Nothing is parsed, so both mandatory blocks are missing. They share one heading, which then
// takes the plural 'Block-Errors'. The call leaves out the form and gets the console one: the
// stream holds the counts, the reporter the details.
TEST_F(Summary, TheParserForwardsToTheRoot) {
  KorvellaInputRoot root;
  InputParser parser(&root);
  std::ostringstream out;
  std::string console = consoleOf([&] { EXPECT_FALSE(parser.validateSummary(out)); }).err;
  EXPECT_EQ(out.str(), "Input file has 0 warnings and 2 errors");
  EXPECT_EQ(console, shownError("Block-Errors in Block KORVELLA:\n"
                              "* Block 'PROJECT' is mandatory but missing.\n"
                              "* Block 'DOMAIN' is mandatory but missing."));
}

TEST_F(Summary, DesktopFormWritesEverythingIntoTheStream) {
  ToyRoot root;
  parseThrowing(root, "P {\na = 500\nB {\nC {\ndepth = -1\n}\n}\n}\n", "toy.krc");
  // The added B has no id and no line. As the last sibling it is listed before the parsed B, and
  // its heading leaves out the place. With the parsed B, which lacks its id too, and the refused
  // depth this makes three errors.
  root.getBlock(0)->createBlock("B", "", 0);  // built without a file, as from JSON
  const SummaryResult result = summaryOf(root, SummaryForm::Desktop);
  EXPECT_FALSE(result.passed);
  // In this form nothing may reach the message reporter.
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out,
            "Input file has 1 warning and 3 errors:\n"
            "*WARNING:  Tag a from Block P (on line 1 in file 'toy.krc') has 1 warnings:\n"
            "Value '500' is not in the reasonable range 0 <= x <= 100\n"
            "*ERROR: Block B has 1 error:\n"
            "Tag 'id' is mandatory but missing.\n"
            "*ERROR: Block B (on line 3 in file 'toy.krc') has 1 error:\n"
            "Tag 'id' is mandatory but missing.\n"
            "*ERROR:  Tag depth in Block C (on line 4 in file 'toy.krc') has 1 errors:\n"
            "Value '-1' is not in range x >= 0\n");

  ToyRoot single;
  parseThrowing(single, deepError);
  // The first 38 characters are exactly the header up to its colon, so 'errors' in place of
  // 'error' would fail.
  EXPECT_EQ(summaryOf(single, SummaryForm::Desktop).out.substr(0, 38),
            "Input file has 0 warnings and 1 error:");
}

}  // namespace
}  // namespace KORVparse
