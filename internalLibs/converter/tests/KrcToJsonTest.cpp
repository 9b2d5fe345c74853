// The walk and the values of every tag kind, on the parser tests' toy vocabulary: each small
// text is parsed (defaults filled in) and its whole JSON document compared with the golden one.
#include "KrcToJson.h"

#include "KORVparse/grammar/InputParseError.h"
#include "ParserTestSupport.h"
#include "ToyVocabulary.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

json converted(const std::string& text) {
  KORVparse::toy::ToyRoot root;
  KORVparse::test::parseThrowing(root, text, "toy.krc");
  root.addDefaultTags();
  return converter::commandTreeToJson(root);
}

// The golden document of the toy's members: KORVMD and simulation_name as a toy without
// PROJECT and DOMAIN gets them.
json toyDocument(json members) {
  members["KORVMD"] = json::object();
  members["simulation_name"] = "unnamed_project";
  return json{{"SETUP", members}};
}

TEST(KrcToJson, GoldenDocumentsOfSmallTexts) {
  struct Case {
    const char* what;
    const char* text;
    const char* golden;  // the members of SETUP besides KORVMD and simulation_name
  };
  const Case cases[] = {
      {"an empty block is an object with its defaults", "P {\n}\n", R"({"P": {"mode": "depth"}})"},
      {"integer, text, yes as text, slope times 1000",
       "P {\n a = 3\n name = river\n flag = yes\n slope = 2\n}\n",
       R"({"P": {"a": 3, "name": "river", "flag": "yes", "slope": 2.0, "mode": "depth"}})"},
      {"a repeatable block is an array even when it occurs once; a single one an object",
       "P {\n B {\n  id = 4\n  C {\n   depth = 1.5\n  }\n }\n}\n",
       R"({"P": {"mode": "depth", "B": [{"id": 4, "value": 0.5, "C": {"depth": 1.5}}]}})"},
      {"repeated blocks keep file order", "P {\n B {\n  id = 2\n }\n B {\n  id = 1\n }\n}\n",
       R"({"P": {"mode": "depth", "B": [{"id": 2, "value": 0.5}, {"id": 1, "value": 0.5}]}})"},
      {"lists: integers, comma reals, strings; enums as their text",
       "L {\n type = pump\n crest = 1\n counts = ( 1 2 )\n values = ( 0.5, 2 )\n"
       " names = ( max time )\n kind = Q\n}\n",
       R"({"L": {"type": "pump", "crest": 1.0, "counts": [1, 2], "values": [0.5, 2.0],
                 "names": ["max", "time"], "kind": "Q"}})"},
      {"output values with and without accumulator, a tagged list, repeated list tags",
       "L {\n type = pump\n crest = 1\n output = ( depth max[wse] )\n"
       " coefficients = kp:( 1 2 )\n coefficients = ki:( 0.5 )\n plain = ( 1 2 3 )\n"
       " plain = ( 4 )\n}\n",
       R"({"L": {"type": "pump", "crest": 1.0,
                 "output": [{"accumulator": "none", "value": "depth"},
                            {"accumulator": "max", "value": "wse"}],
                 "coefficients": [{"tag": "kp", "list": [1.0, 2.0]}, {"tag": "ki", "list": [0.5]}],
                 "plain": [[1, 2, 3], [4]]}})"},
      {"a condition wrapper gives the value of the tag it wraps",
       "L {\n type = weir\n height = 2\n crest_file = c.txt\n}\n",
       R"({"L": {"type": "weir", "height": 2.0, "crest_file": "c.txt", "width": 2.0,
                 "opening": 1.0}})"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(converted(c.text), toyDocument(json::parse(c.golden))) << c.what;
}

// The tag holds the slope as a ratio (2 per mille is 0.002); the JSON gets it back in per mille.
TEST(KrcToJson, SlopeIsTheProductToTheLastBit) {
  const json document = converted("P {\n slope = 2\n}\n");
  EXPECT_EQ(document["SETUP"]["P"]["slope"].get<double>(), 0.002 * 1000.0);
}

TEST(KrcToJson, PrintedWithSortedKeysAndAFinalLineEnd) {
  const std::string text = converter::printDocument(converted("P {\n name = x\n a = 1\n}\n"));
  EXPECT_EQ(text, R"({
  "SETUP": {
    "KORVMD": {},
    "P": {
      "a": 1,
      "mode": "depth",
      "name": "x"
    },
    "simulation_name": "unnamed_project"
  }
}
)");
}

TEST(KrcToJson, WrapSetupTakesTitleAndDomainAndDropsParallel) {
  const json document = json::parse(R"({"PROJECT": {"title": "flood", "author": "me"},
      "DOMAIN": {"PARALLEL": {"number_threads": 4}, "PHYSICAL_PROPERTIES": {}}})");
  EXPECT_EQ(converter::wrapSetup(document), json::parse(R"({"SETUP": {"simulation_name": "flood",
      "KORVMD": {"PHYSICAL_PROPERTIES": {}}}})"));
}

TEST(KrcToJson, TakeAtPointer) {
  json document = json::parse(R"({"a": {"b": 1}, "c": [1]})");
  const json fallback = "none";
  EXPECT_EQ(converter::takeAtPointer("/x", document, fallback), fallback);
  EXPECT_EQ(converter::takeAtPointer("/a/b", document, fallback), 1);
  EXPECT_EQ(document, json::parse(R"({"a": {}, "c": [1]})"));
  EXPECT_THROW(converter::takeAtPointer("/c/0", document, fallback), json::exception);
  EXPECT_EQ(converter::takeAtPointer("", document, fallback), json::parse(R"({"a": {}, "c": [1]})"));
  EXPECT_TRUE(document.is_null());
}

}  // namespace

namespace {

// An output value that opens "[" without closing it never reaches the JSON: the parser refuses
// the tag, naming the entry and its line.
TEST(KrcToJson, UnclosedOutputValueIsRefusedWithItsLine) {
  KORVparse::toy::ToyRoot root;
  const std::string refused = KORVparse::test::parseThrowing(
      root, "L {\n type = pump\n crest = 1\n output = ( depth max[wse )\n}\n", "toy.krc");
  EXPECT_NE(refused.find("near line 4"), std::string::npos) << refused;
  EXPECT_NE(refused.find("'max[wse' opens '[' without a closing ']'"), std::string::npos)
      << refused;
  EXPECT_EQ(converted("L {\n type = pump\n crest = 1\n}\n")["SETUP"]["L"].count("output"), 0u);
}

}  // namespace
