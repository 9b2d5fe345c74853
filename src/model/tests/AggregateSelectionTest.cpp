// Aggregate selection from a command file: which aggregates each rule picks, and in which
// order they are announced.
#include <gtest/gtest.h>

#include "AggregateSelection.h"
#include "dataio/JSONReader.h"

namespace model {
namespace {

// Feeds small command files to selectAggregates() and compares both the picked identifiers and the
// lines it prints. select() wraps a JSON fragment into a full command file, runs the selection
// under stdout capture and returns the two results in this struct, while lines() builds the
// expected text. The expectations compare whole strings, so an extra aggregate, a missing one or a
// changed order fails. Stdout capture belongs to select(); tests that expect messages on stderr
// capture that stream around the call.
struct Selected {
  std::vector<AggregateID> ids;
  std::string announced;
};

// Selection for the given content of "SETUP/KORVHPC/KORVPLANE_2D".
Selected select(const std::string& plane) {
  // The fragment must be one complete JSON value, since it is pasted in after the key and followed
  // by the three closing braces. The reader is built before the capture starts, so output from
  // parsing would not end up in the announcement.
  const dataio::JSONReader reader(R"({"SETUP":{"KORVHPC":{"KORVPLANE_2D":)" + plane + "}}}");
  testing::internal::CaptureStdout();
  // Runs while stdout is captured; the text can be fetched only afterwards, so the second member
  // starts empty and is filled on the next line.
  Selected selected{selectAggregates(reader), ""};
  selected.announced = testing::internal::GetCapturedStdout();
  return selected;
}

// Each name becomes one line with its own newline, and an empty list gives an empty string, which
// is how a case states that nothing is selected.
std::string lines(std::initializer_list<const char*> names) {
  std::string text;
  for (const char* name : names) text += std::string(" -> found aggregate <") + name + ">\n";
  return text;
}

// The expected order is not that of the file: GEOMETRY stands before MORPHOLOGY in the input, yet
// the node string lines come after the two basis aggregates. One STRINGDEF entry yields a node
// string aggregate for hydraulics and another for morphology.
TEST(AggregateSelection, WorkedCommandFileAnnouncesInRuleOrder) {
  const Selected s = select(R"({
      "HYDRAULICS": {"FRICTION": {"type": 1}, "BOUNDARY": {"STANDARD": [{"type": "wall"}]}},
      "GEOMETRY": {"STRINGDEF": [{"name": "in"}]},
      "MORPHOLOGY": {"BEDLOAD": {"type": 1},
                     "BEDMATERIAL": {"SOILDEF": [{"LAYER": [{"z_rel": -2.0}]}],
                                     "GRAIN_CLASS": {"diameters": [0.001, 0.002]}}}})");
  EXPECT_EQ(s.announced, lines({"hydraulics_aggr", "morphology_aggr", "hyd_boundary_aggr", "hyd_friction_aggr",
                                "hyd_nodestring_aggr", "mor_shields_aggr", "mor_nodestring_aggr",
                                "mor_fixedbed_aggr", "mor_mixed_sed_g2_aggr"}));
  // Ties the identifier list to the printed text: the last line announced is also the last
  // identifier returned.
  EXPECT_EQ(s.ids.back(), AggregateID::mor_mixed_sed_g2_aggr);
}

TEST(AggregateSelection, RulesCaseByCase) {
  struct Case {
    const char* name;
    const char* plane;
    std::string announced;
  };
  // The fixed-bed cases pin the limit at -999: a soil with a layer at -1000 or -999 reaches the
  // bed, one ending at -998 does not, and a single such soil selects mor_fixedbed_aggr. Grain
  // classes are chosen by count: seven select both g3 and g4, eleven select none.
  const Case cases[] = {
      {"empty block is absent", R"({"HYDRAULICS": {}})", ""},
      {"no plane branch", R"({})", ""},
      {"number counts as present", R"({"HYDRAULICS": {"PARAMETER": {"max_velocity": 2.0}}})",
       lines({"hydraulics_aggr", "hyd_limit_vel_aggr"})},
      {"fixed-bed block wins before soils",
       R"({"MORPHOLOGY": {"BEDMATERIAL": {"FIXED_BED": {"a": 1}, "SOILDEF": [{"LAYER": []}]}}})",
       lines({"morphology_aggr", "mor_fixedbed_aggr"})},
      {"every soil reaches the fixed bed",
       R"({"MORPHOLOGY": {"BEDMATERIAL": {"SOILDEF": [{"LAYER": [{"z_rel": -1000.0}, {"z_rel": -5.0}]},
                                                       {"LAYER": [{"z_rel": -999.0}]}]}}})",
       lines({"morphology_aggr"})},
      {"one soil above the fixed bed",
       R"({"MORPHOLOGY": {"BEDMATERIAL": {"SOILDEF": [{"LAYER": [{"z_rel": -1000.0}]},
                                                       {"LAYER": [{"z_rel": -998.0}]}]}}})",
       lines({"morphology_aggr", "mor_fixedbed_aggr"})},
      {"soil without layers", R"({"MORPHOLOGY": {"BEDMATERIAL": {"SOILDEF": [{"name": "s"}]}}})",
       lines({"morphology_aggr", "mor_fixedbed_aggr"})},
      {"tsunami boundary",
       R"({"HYDRAULICS": {"BOUNDARY": {"INTERNAL": [{"type": "x"}, {"type": "zqhydrograph_internal"}]}}})",
       lines({"hydraulics_aggr", "tsunami_boundary_aggr"})},
      {"boundary type is case-sensitive",
       R"({"HYDRAULICS": {"BOUNDARY": {"INTERNAL": [{"type": "ZQhydrograph_internal"}]}}})",
       lines({"hydraulics_aggr"})},
      {"seven grain classes",
       R"({"MORPHOLOGY": {"BEDMATERIAL": {"GRAIN_CLASS": {"diameters": [1, 2, 3, 4, 5, 6, 7]}}}})",
       lines({"morphology_aggr", "mor_mixed_sed_g3_aggr", "mor_mixed_sed_g4_aggr"})},
      {"eleven grain classes",
       R"({"MORPHOLOGY": {"BEDMATERIAL": {"GRAIN_CLASS": {"diameters": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11]}}}})",
       lines({"morphology_aggr"})},
      {"gravitational transport on a fixed bed is implied",
       R"({"MORPHOLOGY": {"GRAVITATIONAL_TRANSPORT": {"a": 1}, "BEDMATERIAL": {"SOILDEF": [{"LAYER": []}]}}})",
       lines({"morphology_aggr", "mor_gravtrsp_aggr", "mor_fixedbed_aggr", "mor_gravtrsp_fixbed_aggr"})},
  };
  for (const Case& c : cases) {
    // Some cases leave values out and cause messages on stderr; they are captured here and dropped
    // below to keep the test log readable. GoogleTest permits one capture per stream, so each must
    // end before the next iteration.
    testing::internal::CaptureStderr();
    EXPECT_EQ(select(c.plane).announced, c.announced) << c.name;
    testing::internal::GetCapturedStderr();
  }
}

// A layer lacking z_rel counts as not reaching the fixed bed, so the aggregate is selected, but
// the gap must also be reported.
TEST(AggregateSelection, LayerWithoutValueQualifiesAndIsReported) {
  testing::internal::CaptureStderr();
  const Selected s = select(R"({"MORPHOLOGY": {"BEDMATERIAL": {"SOILDEF": [{"LAYER": [{"name": "top"}]}]}}})");
  const std::string messages = testing::internal::GetCapturedStderr();
  EXPECT_EQ(s.announced, lines({"morphology_aggr", "mor_fixedbed_aggr"}));
  // Only the tail of the path is matched, naming the first soil and its first layer; the message
  // text before it may change freely.
  EXPECT_NE(messages.find("SOILDEF/[0]/LAYER[0]/z_rel> not found."), std::string::npos) << messages;
}

}  // namespace
}  // namespace model
