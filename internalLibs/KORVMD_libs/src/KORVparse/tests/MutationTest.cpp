// A toy command file with every tag kind: it survives printing and parsing again, and seeded
// random byte mutations of it end, in both modes, in a tree or in a parse error, never in a
// crash or a hang.
#include "ParserTestSupport.h"
#include "ToyVocabulary.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace KORVparse {
namespace {

using test::ContinuingAfterErrors;

const char* const validText =
    "// a toy command file\n"
    "P {\n"
    "  a = 3 /* count */\n"
    "  name = River_2-b\n"
    "  mode = volume_area\n"
    "  flag = yes\n"
    "  real = 0.5\n"
    "  slope = 2.5\n"
    "  position = river.CS12\n"
    "  file = (connections\n  .dat)\n"
    "  series = series/q.txt\n"
    "  B {\n"
    "    id = 1\n"
    "    C {\n"
    "      depth = 0.5\n"
    "    }\n"
    "  }\n"
    "  B {\n"
    "    id = 2\n"
    "  }\n"
    "}\n"
    "L {\n"
    "  type = weir\n"
    "  width = 3\n"
    "  height = 1.5\n"
    "  crest_file = crest.txt\n"
    "  opening = 2\n"
    "  names = ( max time )\n"
    "  values = (1.5, 2,\n"
    "            3)\n"
    "  counts = (1 2)\n"
    "  pairs = ((0, 1), (2, 3))\n"
    "  int_pairs = ((1, 2))\n"
    "  nodes = ((0, 5), (1, 2), (3, 5))\n"
    "  hydrograph = (1 2 3)\n"
    "  hydrograph = (4 5)\n"
    "  steps = (1)\n"
    "  plain = (1 2)\n"
    "  plain = (3)\n"
    "  kind = Q\n"
    "  root_value_type = discharge_series\n"
    "  coefficients = gate1:( 0.5 0.1 0.0 )\n"
    "  coefficients = gate2:( 1 2 3 )\n"
    "  output = ( depth max[wse] integrate[velocity] )\n"
    "}\n";

// One to three replaced, inserted or deleted bytes, any value.
std::string mutated(std::string text, std::mt19937& random) {
  std::uniform_int_distribution<int> count(1, 3);
  std::uniform_int_distribution<int> kind(0, 2);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int n = count(random); n > 0 && !text.empty(); --n) {
    const std::size_t at = std::uniform_int_distribution<std::size_t>(0, text.size() - 1)(random);
    const char c = static_cast<char>(byte(random));
    switch (kind(random)) {
      case 0:
        text[at] = c;
        break;
      case 1:
        text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c);
        break;
      default:
        text.erase(at, 1);
    }
  }
  return text;
}

class Mutations : public ContinuingAfterErrors {
protected:
  void SetUp() override {
    ContinuingAfterErrors::SetUp();
    const std::filesystem::path folder = korv::testing::testFolder();
    std::filesystem::create_directories(folder / "series");
    std::ofstream(folder / "series" / "q.txt") << "0 1.5\n10 2.5\n";
    Korvella::getSettings().workingDirectory = folder.string();
  }
};

// The printed tree and the desktop summary of a text read in throwing mode.
std::pair<std::string, std::string> treeAndSummary(const std::string& text) {
  toy::ToyRoot root;
  test::parseThrowing(root, text);
  std::ostringstream summary;
  root.validateSummary(summary, SummaryForm::Desktop);
  return {test::printed(root), summary.str()};
}

TEST_F(Mutations, EveryTagKindSurvivesPrintingAndParsingAgain) {
  std::string withMessages = validText;
  withMessages.replace(withMessages.find("type = weir"), 11, "type = pump");
  withMessages.replace(withMessages.find("crest_file"), 10, "crest = 1\ncrest_file");
  for (const std::string& text : {std::string(validText), withMessages}) {
    const auto [tree, summary] = treeAndSummary(text);
    EXPECT_EQ(treeAndSummary(tree), std::make_pair(tree, summary));
    toy::ToyRoot root;
    test::parseThrowing(root, tree);
    const auto& l = static_cast<const toy::ToyL&>(*root.getBlock(1));
    EXPECT_EQ(l.hydrographs, (std::vector<std::vector<double>>{{1, 2, 3}, {4, 5}}));
    EXPECT_EQ(l.coefficients.size(), 2u);
    EXPECT_EQ(l.values, (std::vector<double>{1.5, 2, 3}));
  }
  EXPECT_EQ(treeAndSummary(withMessages).second,
            "Input file has 3 warnings and 1 error:\n"
            "*ERROR:  Tag crest in Block L has 1 errors:\n"
            "Tag 'crest' and tag 'crest_file' are exclusive.\n"
            "*WARNING:  Tag width from Block L has 1 warnings:\n"
            "The value for tag 'width' will not be used as tag 'type' != 'weir' or 'gate' \n"
            "*WARNING:  Tag height from Block L has 1 warnings:\n"
            "The value for tag 'height' will not be used as tag 'type' != 'weir'\n"
            "*WARNING:  Tag opening from Block L has 1 warnings:\n"
            "The value for tag 'opening' will not be used as tag 'type' != 'weir'\n");
}

TEST_F(Mutations, OfAValidFileEndInATreeOrAParseError) {
  {
    toy::ToyRoot root;
    test::parseThrowing(root, validText);
    std::ostringstream summary;
    ASSERT_TRUE(test::consoleOf([&] { EXPECT_TRUE(root.validateSummary(summary)); }).err.empty())
        << summary.str();
  }
  std::mt19937 random(20240527);
  int thrown = 0;
  int trees = 0;
  test::consoleOf([&] {
    for (int i = 0; i < 2500; ++i) {
      const std::string text = mutated(validText, random);
      for (const bool throwing : {true, false}) {
        toy::ToyRoot root;
        InputParser parser(&root);
        std::istringstream in(text);
        try {
          parser.parse(in, throwing, "mutated.krc");
          ++trees;
        } catch (const InputParseError& error) {
          EXPECT_TRUE(throwing) << text;
          EXPECT_TRUE(error.code >= 0 && error.code <= 10) << text;
          ++thrown;
        }
        std::ostringstream summary;
        parser.validateSummary(summary);
        test::printed(root);
      }
    }
  });
  EXPECT_GT(thrown, 0);
  EXPECT_GT(trees, 2500);
}

}  // namespace
}  // namespace KORVparse
