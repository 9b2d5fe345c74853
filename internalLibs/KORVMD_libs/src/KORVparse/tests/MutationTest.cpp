// Seeded random byte mutations of a valid command file: in both modes every one ends in a tree
// or in a parse error, never in a crash or a hang.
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
