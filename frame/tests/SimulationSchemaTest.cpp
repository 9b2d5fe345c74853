// The embedded simulation schemas, checked through the validator with typical configurations.
#include "SimulationSchema.h"
#include "jsv.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// One configuration and the outcome it must have. The text members are bare pointers, so what they
// point to must outlive the tests: literals do, and so does a namespace-scope string that is not
// changed.
struct Case {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  // Goes to embeddedSchema as it is, so it must be a kind that has a schema: for others a null
  // pointer comes back, and no stream can be built from that.
  int kind;
  const char* json;
  // The validator's result: 0 with an empty report, 1 when there are only warnings, 2 as soon as
  // one error is among the lines. ShortSchemaMissingSimulation has one of each and expects 2.
  int expected;
  const char* report;  // the validator's report, without its final line end
};

// The enum error lists the allowed names sorted bytewise.
const std::string outputEnumError =
    "/SIMULATION/OUTPUT/0: Error: This value must be equal to one of the following: "
    "'aboveground_biomass', 'active_layer_fractions', 'active_layer_thickness', 'bed_gradient', "
    "'belowground_biomass', 'bottom_elevation', 'd_16', 'd_50', 'd_84', 'd_90', 'delta_z', "
    "'dm_arithmetic', 'dm_geometric', 'flow_curvature', 'flow_radius', 'flow_velocity', "
    "'flow_velocity_abs', 'friction_chezy', 'lag_age', 'lag_cellid', 'lag_id', 'lag_position', "
    "'lag_test', 'lag_velocity', 'ns_hyd_discharge', 'ns_mor_discharge', 'rooting_depth', "
    "'spec_discharge', 'sublayer_elevations', 'sublayer_fractions0', 'sublayer_fractions1', "
    "'sublayer_id', 'suspended_conc', 'suspended_theta', 'temperature', 'temperature_q', "
    "'theta', 'theta_critical', 'tracer1', 'tracer1_drv', 'tracer2', 'tracer3', 'tracer4', "
    "'tracer5', 'tracer5_drv', 'trsp_capacity', 'trsp_capacity_abs', 'turb_k', "
    "'turb_reynolds', 'water_depth', 'water_surface', 'water_table'.";

// This table must stay below outputEnumError, whose c_str() it takes while it is initialised.
// Report lines are expected sorted by path, not in the order of the configuration: start, end, out
// in the JSON come back as end, out, start.
const Case cases[] = {
    {"Valid", fullSimulationSchema,
     R"({"SIMULATION": {"TIME": {"start": 0, "end": 3600, "out": 60}, "OUTPUT": ["water_depth"]}})",
     0, ""},
    {"ValidWithTimestepAndAllKinds", fullSimulationSchema,
     R"({"SIMULATION": {"TIME": {"start": 10.5, "end": 20, "out": 0},
         "TIMESTEP": {"init": 1e-9, "minimum": 0.0001},
         "OUTPUT": ["lag_test", "water_surface", "d_50"]}})",
     0, ""},
    {"EmptyOutputList", fullSimulationSchema,
     R"({"SIMULATION": {"TIME": {"start": 0, "end": 1, "out": 1}, "OUTPUT": []}})", 0, ""},
    {"MissingEnd", fullSimulationSchema,
     R"({"SIMULATION": {"TIME": {"start": 0, "out": 60}, "OUTPUT": []}})", 2,
     "/SIMULATION/TIME/end: Error: This item is required but missing."},
    {"MissingStartDespiteDefault", fullSimulationSchema,
     R"({"SIMULATION": {"TIME": {"end": 10, "out": 60}, "OUTPUT": []}})", 2,
     "/SIMULATION/TIME/start: Error: This item is required but missing."},
    {"MissingTimeAndOutput", fullSimulationSchema, R"({"SIMULATION": {}})", 2,
     "/SIMULATION/OUTPUT: Error: This item is required but missing.\n"
     "/SIMULATION/TIME: Error: This item is required but missing."},
    {"NegativeOutputInterval", fullSimulationSchema,
     R"({"SIMULATION": {"TIME": {"start": 0, "end": 3600, "out": -1}, "OUTPUT": []}})", 2,
     "/SIMULATION/TIME/out: Error: This value must be greater than or equal to 0.000000."},
    // A run begins at 0 s (a start after it continues a stored run): before it is refused.
    {"NegativeStart", fullSimulationSchema,
     R"({"SIMULATION": {"TIME": {"start": -10, "end": 6, "out": 0.5}, "OUTPUT": []}})", 2,
     "/SIMULATION/TIME/start: Error: This value must be greater than or equal to 0.000000."},
    {"ZeroInitialStepIsExcluded", fullSimulationSchema,
     R"({"SIMULATION": {"TIME": {"start": 0, "end": 1, "out": 1},
         "TIMESTEP": {"init": 0, "minimum": 0.0001}, "OUTPUT": []}})",
     2, "/SIMULATION/TIMESTEP/init: Error: This value must be greater than 0.000000."},
    {"StartAsText", fullSimulationSchema,
     R"({"SIMULATION": {"TIME": {"start": "0", "end": 1, "out": 1}, "OUTPUT": []}})", 2,
     "/SIMULATION/TIME/start: Error: This value must be a number."},
    {"OutputOutsideTheOffer", fullSimulationSchema,
     R"({"SIMULATION": {"TIME": {"start": 0, "end": 1, "out": 1}, "OUTPUT": ["flood_tracking"]}})",
     2, outputEnumError.c_str()},
    {"TimestepWithoutMinimum", fullSimulationSchema,
     R"({"SIMULATION": {"TIME": {"start": 0, "end": 1, "out": 1}, "TIMESTEP": {"init": 0.1},
         "OUTPUT": []}})",
     2, "/SIMULATION/TIMESTEP/minimum: Error: This item is required but missing."},
    {"UnknownKeyWarnsOnly", fullSimulationSchema,
     R"({"SIMULATION": {"comment": "x", "TIME": {"start": 0, "end": 1, "out": 1}, "OUTPUT": []}})",
     1, "/SIMULATION/comment: Warning: The value of this item will not be used."},
    {"ShortSchemaMissingSimulation", shortSimulationSchema, R"({"TIME": {}})", 2,
     "/SIMULATION: Error: This item is required but missing.\n"
     "/TIME: Warning: The value of this item will not be used."},
    {"ShortSchemaWarnsForEveryMember", shortSimulationSchema,
     R"({"SIMULATION": {"TIME": {"start": 0, "end": 1, "out": 1},
         "TIMESTEP": {"init": 0.1, "minimum": 0.001}, "OUTPUT": ["water_depth"]}})",
     1,
     "/SIMULATION/OUTPUT: Warning: The value of this item will not be used.\n"
     "/SIMULATION/TIME: Warning: The value of this item will not be used.\n"
     "/SIMULATION/TIME/end: Warning: The value of this item will not be used.\n"
     "/SIMULATION/TIME/out: Warning: The value of this item will not be used.\n"
     "/SIMULATION/TIME/start: Warning: The value of this item will not be used.\n"
     "/SIMULATION/TIMESTEP: Warning: The value of this item will not be used.\n"
     "/SIMULATION/TIMESTEP/init: Warning: The value of this item will not be used.\n"
     "/SIMULATION/TIMESTEP/minimum: Warning: The value of this item will not be used."},
};

// Failure messages name the case, not its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Holds no state of its own, so cases depend neither on each other nor on their order.
class SimulationSchemaCase : public testing::TestWithParam<Case> {};

TEST_P(SimulationSchemaCase, GivesResultAndReport) {
  const Case& c = GetParam();
  // The validator reads both texts from streams, and reading uses a stream up, so each case builds
  // its own pair.
  std::istringstream data(c.json);
  std::istringstream schema(embeddedSchema(c.kind));
  std::ostringstream report;
  // The configuration goes before the schema. Both are input streams, so the compiler would not
  // notice an exchange.
  const int result = jsv::validate(&report, data, schema);
  // EXPECT rather than ASSERT, so that the report is still compared, and shown, when the result
  // differs.
  EXPECT_EQ(result, c.expected);
  // The table leaves out the final line end, which is put back here. An empty report must stay
  // empty: "" expects no bytes at all, not a lone "\n".
  const std::string expectedReport = *c.report ? std::string(c.report) + "\n" : "";
  // The whole text is compared, so an extra, missing or reordered line fails the case.
  EXPECT_EQ(report.str(), expectedReport);
}

// The lambda names each test after its case, as in
// Configurations/SimulationSchemaCase.GivesResultAndReport/MissingEnd; without it the tests would
// carry only their index.
INSTANTIATE_TEST_SUITE_P(Configurations, SimulationSchemaCase, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(EmbeddedSchema, OffersTwoKindsWithCrlfLineEnds) {
  for (int kind : {fullSimulationSchema, shortSimulationSchema}) {
    const std::string text = embeddedSchema(kind);
    // Makes sure there is a line end to check. In a schema without any, the loop below would have
    // nothing to test and would pass.
    ASSERT_NE(text.find("\r\n"), std::string::npos);
    // Visits every line feed and looks at the byte before it: in "{\r\n" the feed is at 2 and the
    // byte at 1 must be '\r'. Searching on from i + 1 keeps the loop from finding the same feed
    // again.
    for (std::size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1))
      EXPECT_EQ(text[i - 1], '\r') << "bare line end at " << i << " of schema " << kind;
  }
  // A kind beyond either end gives a null pointer, not an empty text, so a caller with an
  // unchecked kind has to test for null before making a string of it.
  EXPECT_EQ(embeddedSchema(2), nullptr);
  EXPECT_EQ(embeddedSchema(-1), nullptr);
}

}  // namespace
