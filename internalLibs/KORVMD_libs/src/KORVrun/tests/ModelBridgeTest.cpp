// The model-file bridge: JSON values as command-file text, the tree walk with its repeated
// blocks and tags, the run's thread count and title, and the errors with their places.
#include "KORVrun/ModelBridge.h"

#include "DomainTestSupport.h"

#include "KORVparse/KORVparse.h"
#include "ReporterTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

namespace Korvella {
namespace {

using json = nlohmann::json;
using KORVparse::InputBlock;
using KORVparse::InputParseError;

// A small vocabulary for the walk: BOUNDARY is a repeated-block name of the bridge,
// coefficients a repeated-tag name.
class Boundary : public InputBlock {
public:
  explicit Boundary(InputBlock* parent) : InputBlock("BOUNDARY", parent, false, true) {
    // Each object has to run defineTags itself, in both constructors, because the tags are given
    // the addresses of this object's own fields. During construction the call resolves to
    // Boundary's version, and the fields below are already initialised when the constructor body
    // runs.
    defineTags();
  }
  Boundary(InputBlock* master, InputBlock* parent) : InputBlock(master, parent) { defineTags(); }
  std::string getShortDescription() const override { return "boundary"; }
  std::unique_ptr<InputBlock> createActual(InputBlock* parent) override {
    return makeActual<Boundary>(parent);
  }
  void defineTags() override {
    // The tag may occur repeatedly and each occurrence has its own inner list, so two occurrences
    // with 1 2 and 3 4 stay apart, whereas values below takes a single list.
    addLogicalTag(
        std::make_unique<
            KORVparse::InputTagMultiple<KORVparse::InputTagList<double>, std::vector<double>>>(
            "coefficients", "", "", "", this, false, &coefficients,
            std::make_unique<KORVparse::WhiteSpaceListParser<double>>(0), "",
            std::vector<std::string>{}, ""));
    addLogicalTag(KORVparse::realListTag("values", "", this, &values));
    addLogicalTag(KORVparse::wordListTag("words", "", this, &words));
    addLogicalTag(KORVparse::textTag("output", "", "", "", this, &output));
    // The range must refuse -1, which the code 10 case of the refusal test needs, and let 1, 2 and
    // 3 through for the walk test.
    addLogicalTag(KORVparse::realTag("depth", "", "", "0", this, &depth, "",
                                     KORVparse::makeRealRange(true, true, 0.0, false, false, 0)));
  }

  std::vector<std::vector<double>> coefficients;
  std::vector<double> values;
  std::vector<std::string> words;
  std::string output;
  double depth = 0.0;
};

class WalkRoot : public InputBlock {
public:
  WalkRoot() : InputBlock("ROOT", nullptr, true, false) {
    // BOUNDARY is the one name this root knows, so an object under another name, such as FOO, is
    // refused with code 1.
    addLogicalBlock(std::make_unique<Boundary>(this));
  }
  WalkRoot(InputBlock* master, InputBlock* parent) : InputBlock(master, parent) {}
  std::string getShortDescription() const override { return "root"; }
  std::unique_ptr<InputBlock> createActual(InputBlock* parent) override {
    return makeActual<WalkRoot>(parent);
  }
  void defineTags() override {}
};

// Each call walks into a fresh root, so one case cannot leave blocks behind for the next. The
// members go through addJsonItem one at a time in the order json holds them, and the result is
// what the finished tree prints, so it shows structure and order together.
std::string printedWalk(const json& members) {
  WalkRoot root;
  for (const auto& member : members.items()) addJsonItem(member.key(), member.value(), root);
  std::ostringstream out;
  root.print(out, 0);
  return out.str();
}

InputParseError walkError(const json& members) {
  try {
    printedWalk(members);
  } catch (const InputParseError& error) {
    return error;
  }
  // Reached only if the walk threw nothing. The code -1 matches none of the cases, so the caller's
  // comparison fails as well and its loop goes on to the next case.
  ADD_FAILURE() << "no error for " << members.dump();
  return InputParseError(-1, "");
}

TEST(ModelBridge, ValuesBecomeCommandText) {
  // nlohmann::json turns a braced list into an object only when every element is a pair that
  // starts with a string, and into an array otherwise. So {{1, 2}, {3}} is a list of lists, while
  // {{"value", "wse"}, {"accumulator", "none"}} is an object with two members.
  const struct {
    json value;
    const char* text;
  } cases[] = {
      {"two words", "two words"},
      {42, "42"},
      {1.5, "1.5"},
      {2.0, "2.0"},
      {true, "true"},
      {nullptr, "null"},
      {json::array(), "( )"},
      {{1.5, 2.0}, "( 1.5 2.0 )"},
      {{"a b", "c"}, "( a b c )"},
      {{{1, 2}, {3}}, "( ( 1 2 ) ( 3 ) )"},
      {{{"value", "wse"}, {"accumulator", "none"}}, "wse"},
      {{{"value", "wse"}, {"accumulator", "max"}}, "max[wse]"},
      {{{"value", "wse"}, {"accumulator", nullptr}}, "null[wse]"},
      {{{"tag", "P"}, {"list", {0.5, 1}}}, "P:( 0.5 1 )"},
      {{{"value", "wse"}}, R"({"value":"wse"})"},
      {{{"value", 1}, {"accumulator", "max"}, {"extra", 0}},
       R"({"accumulator":"max","extra":0,"value":1})"},
  };
  // An object with just value and accumulator becomes accumulator[value], and the accumulator none
  // leaves the bare value. With value alone, or with a further member, the object is dumped as
  // JSON with sorted keys, which puts extra between the other two.
  for (const auto& c : cases) EXPECT_EQ(jsonValueToCommandText(c.value), c.text) << c.value;
}

TEST(ModelBridge, WalkMakesBlocksAndTagsInKeyOrder) {
  // The name decides what an array means: under BOUNDARY each object gives a block, under
  // coefficients each inner list gives a tag, and under values the whole array is one list. List
  // elements are joined by blanks, so "wse depth" and "q" print just like three separate words.
  const struct {
    json members;
    const char* printed;
  } cases[] = {
      {{{"BOUNDARY", {{{"depth", 1}}, {{"depth", 2}}}}},
       "BOUNDARY {\n\tdepth = 1\n}\nBOUNDARY {\n\tdepth = 2\n}\n"},
      {{{"BOUNDARY", {{"coefficients", {{1, 2}, {3, 4}}}}}},
       "BOUNDARY {\n\tcoefficients = ( 1 2 )\n\tcoefficients = ( 3 4 )\n}\n"},
      {{{"BOUNDARY", {{"values", {1.5, 2.0}}}}}, "BOUNDARY {\n\tvalues = ( 1.5 2.0 )\n}\n"},
      {{{"BOUNDARY", {{"words", {"wse depth", "q"}}}}},
       "BOUNDARY {\n\twords = ( wse depth q )\n}\n"},
      {{{"BOUNDARY", {{"words", {{{"value", "wse"}, {"accumulator", "max"}}, "depth"}}}}},
       "BOUNDARY {\n\twords = ( max[wse] depth )\n}\n"},
      {{{"BOUNDARY", {{"output", {{"tag", "P"}, {"list", {1}}}}}}},
       "BOUNDARY {\n\toutput = P:( 1 )\n}\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(printedWalk(c.members), c.printed) << c.members;
  // Keys in byte order, whatever order the text had.
  EXPECT_EQ(printedWalk(json::parse(R"({"BOUNDARY": {"words": ["a"], "depth": 3}})")),
            "BOUNDARY {\n\tdepth = 3\n\twords = ( a )\n}\n");
}

TEST(ModelBridge, RefusedNamesAndValuesCarryCodeAndPlace) {
  // Places count array elements from 0: in the second case the first block is accepted, and the
  // unknown typo in the second gives /BOUNDARY/1/typo. In {1, 2} neither element is an object, and
  // the walk stops at the first, index 0.
  const struct {
    json members;
    int code;
    const char* place;
  } cases[] = {
      {{{"FOO", json::object()}}, 1, "/FOO"},
      {{{"BOUNDARY", {{{"depth", 1}}, {{"depth", 1}, {"typo", 1}}}}}, 2, "/BOUNDARY/1/typo"},
      {{{"BOUNDARY", {{"depth", -1}}}}, 10, "/BOUNDARY/depth"},
      {{{"BOUNDARY", {1, 2}}}, 0, "/BOUNDARY/0"},
      // Only {tag, list} objects are tags; any other object is a block.
      {{{"BOUNDARY", {{"output", {{"value", "wse"}, {"accumulator", "max"}}}}}},
       1,
       "/BOUNDARY/output"},
  };
  for (const auto& c : cases) {
    const InputParseError error = walkError(c.members);
    EXPECT_EQ(error.code, c.code) << c.members;
    EXPECT_EQ(error.place, c.place) << c.members;
  }
}

class ModelRead : public Korvella::test::SettingsGuard {};

KORVparse::InputReadResult readModel(const std::string& text, KORVparse::KorvellaInputRoot& root,
                                     int threads = 1) {
  std::istringstream in(text);
  KORVparse::InputReadResult result;
  std::optional<InputParseError> error;
  // The error is caught inside the lambda and thrown again only after consoleOf has returned, so
  // no InputParseError has to pass through consoleOf while it handles the console.
  Korvella::test::consoleOf([&] {
    try {
      result = readJsonInput(in, "", threads, root);
    } catch (const InputParseError& raised) {
      error = raised;
    }
  });
  if (error) throw *error;
  return result;
}

std::string modelWithParallel() {
  // The model asks for 8 threads so that a run started with another count shows which of the two
  // wins. json::array keeps the single region a list of one.
  const json domain = {{"PARALLEL", {{"number_threads", 8}}},
                       {"KORVSUB", json::array({test::subsurfaceRegion("soil")})}};
  return json{{"SETUP", {{"simulation_name", "reach"}, {"KORVMD", domain}}}}.dump();
}

TEST_F(ModelRead, TheRunSetsThreadsAndTitle) {
  KORVparse::KorvellaInputRoot root;
  const KORVparse::InputReadResult result = readModel(modelWithParallel(), root, 4);
  EXPECT_TRUE(result.success) << result.text;
  EXPECT_EQ(result.text,
            "Input file has been successfully parsed and passed preliminary validation");
  // This is an assertion because the next line dereferences the pointer; the test has to end here
  // if it is null.
  ASSERT_NE(root.dom_ptr->parallel_ptr, nullptr);
  EXPECT_EQ(root.dom_ptr->parallel_ptr->numberThreads, 4);
  EXPECT_EQ(root.proj_ptr->title, "reach");
  // The model's KORVMD member is stored in the tree as the block named DOMAIN.
  EXPECT_EQ(root.getBlock(0)->getName(), "DOMAIN");
}

// JSON errors are code 0; names and values the blocks refuse keep the parser's codes. Places
// are JSON pointers in the stored model.
TEST_F(ModelRead, ModelErrorsCarryCodeAndPlace) {
  const struct {
    const char* text;
    int code;
    const char* place;
    const char* inMessage;
  } cases[] = {
      {R"({"SETUP": {"KORVMD": {}}})", 0, "/SETUP/simulation_name", "simulation_name"},
      {R"({"SETUP": {"simulation_name": "x"}})", 0, "/SETUP/KORVMD", "KORVMD"},
      {R"({"SETUP": {"simulation_name": "x", "KORVMD": "text"}})", 0, "/SETUP/KORVMD", "string"},
      {"{\"SETUP\": ", 0, "", "parse error"},
      {"// comment\n{}", 0, "", "parse error"},
      {R"({"SETUP": {"simulation_name": "two words", "KORVMD": {}}})", 10,
       "/SETUP/simulation_name", "Chars [a-zA-Z0-9_-] are allowed"},
      {R"({"SETUP": {"simulation_name": "x", "KORVMD": {"KORVCHAIN_1D": [{"region_name": "a"},
          {"region_name": "b", "FOO": {}}]}}})",
       1, "/SETUP/KORVMD/KORVCHAIN_1D/1/FOO", "Block named 'FOO'"},
      {R"({"SETUP": {"simulation_name": "x",
          "KORVMD": {"PHYSICAL_PROPERTIES": {"viscosity": 0}}}})",
       10, "/SETUP/KORVMD/PHYSICAL_PROPERTIES/viscosity", "is not in range"},
  };
  for (const auto& c : cases) {
    // A new root for each case keeps blocks from a read that stopped halfway out of the next one.
    KORVparse::KorvellaInputRoot root;
    try {
      readModel(c.text, root);
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const InputParseError& error) {
      EXPECT_EQ(error.code, c.code) << c.text;
      EXPECT_EQ(error.place, c.place) << c.text;
      EXPECT_NE(error.message.find(c.inMessage), std::string::npos) << error.message;
    }
  }
}

}  // namespace
}  // namespace Korvella
