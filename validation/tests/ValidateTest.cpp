// jsv::validate end to end: the result code and the printed report for a schema shaped
// like a simulation configuration, faulty documents and faulty schemas.
#include "ReadDocument.h"
#include "jsv.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace jsv {
namespace {

const char* simulationSchema = R"({
  "$schema": "./metaschema.json",
  "type": "object",
  "required": ["SIMULATION"],
  "properties": {
    "SIMULATION": {
      "type": "object",
      "required": ["TIME", "OUTPUT"],
      "optional": ["TIMESTEP"],
      "properties": {
        "TIME": {
          "type": "object",
          "required": ["end", "out"],
          "optional": ["start"],
          "properties": {
            "start": {"type": "number", "default": 0, "units": "s"},
            "end": {"type": "number", "minimum": 0, "exclusiveMinimum": true, "units": "s"},
            "out": {"type": "number", "minimum": 0.1, "description": "output interval"}
          }
        },
        "TIMESTEP": {
          "type": "object",
          "optional": ["initial", "minimum"],
          "properties": {
            "initial": {"type": "number", "maximum": 100, "exclusiveMaximum": true, "default": 1},
            "minimum": {"type": "number", "minimum": 1e-4, "autoexpand": false}
          }
        },
        "OUTPUT": {"type": "array", "items": {"type": "string", "enum": ["depth", "velocity"]}}
      }
    }
  }
})";

struct Outcome {
  int result;
  std::string report;
};

Outcome run(const std::string& data, const std::string& schema = simulationSchema)
{
  std::istringstream dataStream(data);
  std::istringstream schemaStream(schema);
  std::ostringstream report;
  const int result = validate(&report, dataStream, schemaStream);
  return {result, report.str()};
}

struct Case {
  const char* data;
  int result;
  const char* report;
};

TEST(Validate, SimulationConfiguration)
{
  const Case cases[] = {
      {R"({"SIMULATION": {"TIME": {"end": 10, "out": 1}, "OUTPUT": []}})", 0, ""},
      {R"({"SIMULATION": {"TIME": {"start": 0.5, "end": 10.0, "out": 1}, "TIMESTEP": {"initial": 99.9, "minimum": 0.001},
          "OUTPUT": ["depth", "velocity"]}})", 0, ""},
      {R"({"SIMULATION": {"TIME": {"out": 1}, "OUTPUT": []}})", 2,
       "/SIMULATION/TIME/end: Error: This item is required but missing.\n"},
      {R"({"SIMULATION": {"TIME": {"end": 0, "out": 0.05}, "OUTPUT": []}})", 2,
       "/SIMULATION/TIME/end: Error: This value must be greater than 0.000000.\n"
       "/SIMULATION/TIME/out: Error: This value must be greater than or equal to 0.100000.\n"},
      {R"({"SIMULATION": {"TIME": {"end": 1, "out": 1}, "TIMESTEP": {"initial": 100, "minimum": 0.00001}, "OUTPUT": []}})", 2,
       "/SIMULATION/TIMESTEP/initial: Error: This value must be less than 100.000000.\n"
       "/SIMULATION/TIMESTEP/minimum: Error: This value must be greater than or equal to 0.000100.\n"},
      {R"({"SIMULATION": {"TIME": {"end": 10, "out": 1, "until": 5}, "OUTPUT": []}})", 1,
       "/SIMULATION/TIME/until: Warning: The value of this item will not be used.\n"},
      {R"({"SIMULATION": {"TIME": {"end": 10, "out": 1}, "OUTPUT": ["depth", "speed"]}})", 2,
       "/SIMULATION/OUTPUT/1: Error: This value must be equal to one of the following: 'depth', 'velocity'.\n"},
      {R"({"SIMULATION": {"TIME": {"end": "10", "out": 1}, "OUTPUT": []}})", 2,
       "/SIMULATION/TIME/end: Error: This value must be a number.\n"},
      // Several issues: printed in location order, then kind order, whatever the order of discovery.
      {R"({"SIMULATION": {"OUTPUT": [3], "TIME": {"out": 1}}, "RESULTS": {"x": 1}})", 2,
       "/RESULTS: Warning: The value of this item will not be used.\n"
       "/RESULTS/x: Warning: The value of this item will not be used.\n"
       "/SIMULATION/OUTPUT/0: Error: This value must be equal to one of the following: 'depth', 'velocity'.\n"
       "/SIMULATION/OUTPUT/0: Error: This value must be a string.\n"
       "/SIMULATION/TIME/end: Error: This item is required but missing.\n"},
      {"[]", 2, "/: Error: This value must be an object.\n"},
      {"{}", 2, "/SIMULATION: Error: This item is required but missing.\n"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = run(c.data);
    EXPECT_EQ(outcome.result, c.result) << c.data;
    EXPECT_EQ(outcome.report, c.report) << c.data;
  }
}

TEST(Validate, OwnKeywordsInAConfiguration)
{
  const char* schema = R"({
    "type": "object", "required": ["REGIONS", "BOUNDARY"],
    "properties": {
      "REGIONS": {"type": "array", "autoexpand": true, "items": {"type": "object", "required": ["name"]}},
      "BOUNDARY": {"type": "object", "required": ["region"],
        "properties": {"region": {"type": "string", "requiredIn": {"$array_ref": "/REGIONS", "itemProperty": "name"}}},
        "oneOf": [{"properties": {"type": {"const": "inflow"}}, "oneOf": [{"required": ["q"]}, {"required": ["q_file"]}]},
                  {"properties": {"type": {"const": "wall"}}}]}
    }
  })";
  const Case cases[] = {
      {R"({"REGIONS": [{"name": "in"}], "BOUNDARY": {"region": "in", "type": "inflow", "q": 5}})", 0, ""},
      {R"({"REGIONS": [{"name": "in"}], "BOUNDARY": {"region": "out", "type": "wall"}})", 2,
       "/BOUNDARY/region: Error: This value must match a 'name' in '/REGIONS'.\n"},
      {R"({"REGIONS": [{"name": "in"}], "BOUNDARY": {"region": "in", "type": "inflow", "q": 5, "q_file": "f"}})", 2,
       "/BOUNDARY: Error: Only one of the following two items is allowed: 'q', 'q_file'.\n"},
      {R"({"REGIONS": [{"name": "in"}], "BOUNDARY": {"region": "in", "type": "inflow"}})", 2,
       "/BOUNDARY: Error: One of the following items must be provided: 'q', 'q_file'.\n"},
      {R"({"REGIONS": [{"name": "in"}], "BOUNDARY": {"region": "in", "type": "outflow", "q": 1}})", 2,
       "/BOUNDARY/q: Warning: The value of this item will not be used.\n"
       "/BOUNDARY/type: Error: This value must be equal to one of the following: 'inflow', 'wall'.\n"},
      {R"({"REGIONS": [{"name": "in"}], "BOUNDARY": {"region": "in"}})", 2,
       "/BOUNDARY/type: Error: This item is required but missing.\n"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = run(c.data, schema);
    EXPECT_EQ(outcome.result, c.result) << c.data;
    EXPECT_EQ(outcome.report, c.report) << c.data;
  }
}

TEST(Validate, FaultySchemaIsReportedInsteadOfTheIssues)
{
  const char* schema = R"({"required": ["a", "b"], "properties": {"a": {"type": "string", "pattern": "x"}}})";
  EXPECT_EQ(run(R"({"a": "s"})", schema).report,
            "An error occurred while validating the JSON file using the provided schema:\n"
            "/: The keyword 'pattern' is not supported.\n");
  EXPECT_EQ(run(R"({"a": "s"})", schema).result, 2);
  // Unreached, the fault goes unnoticed.
  EXPECT_EQ(run(R"({"b": 1})", schema).report, "/a: Error: This item is required but missing.\n");

  const Outcome unknownType = run("{}", R"({"properties": {}, "type": "null"})");
  EXPECT_EQ(unknownType.result, 2);
  EXPECT_EQ(unknownType.report,
            "An error occurred while validating the JSON file using the provided schema:\n"
            "/type: The provided type is invalid.\n");
}

TEST(Validate, FaultyDocuments)
{
  struct ParseCase {
    const char* data;
    const char* schema;
    const char* reportStart;
  };
  const ParseCase cases[] = {
      {"", "{}", "Parsing the JSON data file failed: [json.exception.parse_error.101]"},
      {R"({"a": 1,})", "{}", "Parsing the JSON data file failed: "},
      {"// comment\n{}", "{}", "Parsing the JSON data file failed: "},
      {"{} {}", "{}", "Parsing the JSON data file failed: "},
      {"{}", "{", "Parsing the JSON schema file failed: "},
  };
  for (const auto& c : cases) {
    const Outcome outcome = run(c.data, c.schema);
    EXPECT_EQ(outcome.result, 2) << c.data;
    EXPECT_EQ(outcome.report.rfind(c.reportStart, 0), 0u) << outcome.report;
    EXPECT_EQ(outcome.report.back(), '\n');
    EXPECT_EQ(outcome.report.find('\n'), outcome.report.size() - 1) << "one line";
  }
}

// A key given twice in one object would keep one of its values without a word: refused, naming
// the key and the object, wherever the object stands; the same key in two objects is no fault.
TEST(Validate, AKeyGivenTwiceInOneObjectIsRefused)
{
  struct Case {
    const char* data;
    const char* report;  // empty: no repeated key
  };
  const Case cases[] = {
      {R"({"FRICTION": {"default_friction": 0.03, "type": "manning", "default_friction": 0.3}})",
       "the key \"default_friction\" is given twice in the object /FRICTION"},
      {R"({"a": 1, "a": 1})", "the key \"a\" is given twice in the object at the top"},
      {R"({"S": [{"name": "in"}, {"name": "out", "x": [1, {"k": 1}], "name": "up"}]})",
       "the key \"name\" is given twice in the object /S/1"},
      {R"({"L": [[1, 2], {"p/q": {"b": 1, "b": 2}}]})", "the key \"b\" is given twice in the object /L/1/p~1q"},
      {R"({"a": {"a": 1}, "b": {"a": 1}, "c": [{"a": 1}, {"a": 2}]})", ""},
  };
  for (const Case& c : cases) {
    const Outcome outcome = run(c.data, "{}");
    if (std::string(c.report).empty()) {
      EXPECT_EQ(outcome.report.find("Parsing"), std::string::npos) << c.data << ": " << outcome.report;
      continue;
    }
    EXPECT_EQ(outcome.result, 2) << c.data;
    EXPECT_EQ(outcome.report.rfind(std::string("Parsing the JSON data file failed: ") + c.report + "; ", 0), 0u)
        << outcome.report;
  }
}

TEST(Validate, NullReportStreamPrintsNothingButKeepsTheResult)
{
  const char* inputs[][2] = {
      {R"({"SIMULATION": {"TIME": {"end": 10, "out": 1}, "OUTPUT": []}})", simulationSchema},
      {R"({"SIMULATION": {"TIME": {"end": 10, "out": 1}, "OUTPUT": []}, "x": 1})", simulationSchema},
      {R"({"SIMULATION": {}})", simulationSchema},
      {"{", simulationSchema},
      {"{}", R"({"pattern": "x"})"},
  };
  const int expected[] = {0, 1, 2, 2, 2};
  for (std::size_t i = 0; i < std::size(inputs); ++i) {
    std::istringstream data(inputs[i][0]);
    std::istringstream schema(inputs[i][1]);
    EXPECT_EQ(validate(nullptr, data, schema), expected[i]) << inputs[i][0];
  }
}

std::string nestedArrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

std::string nestedObjects(int depth)
{
  std::string text;
  for (int i = 0; i < depth; ++i) text += R"({"a": )";
  return text + "1" + std::string(depth, '}');
}

TEST(Validate, DeepNestingIsRefusedNotOverflowed)
{
  const Outcome tooDeep = run(nestedArrays(100000), "{}");
  EXPECT_EQ(tooDeep.result, 2);
  EXPECT_EQ(tooDeep.report, "Parsing the JSON data file failed: the document is nested deeper than " +
                                std::to_string(maxNestingDepth) + " levels.\n");
  EXPECT_EQ(run("{}", nestedObjects(maxNestingDepth + 1)).report.rfind("Parsing the JSON schema file failed: ", 0), 0u);

  // At the limit every level is still walked and warned about.
  const Outcome deepest = run(nestedObjects(maxNestingDepth), "{}");
  EXPECT_EQ(deepest.result, 1);
  EXPECT_EQ(std::count(deepest.report.begin(), deepest.report.end(), '\n'), maxNestingDepth);
}

} // namespace
} // namespace jsv
