// The command-file schema: a minimal and a rich hydraulic command file pass; typical mistakes
// give the validator's located messages.
#include "SetupSchema.h"

#include "jsv.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>

namespace {

using nlohmann::json;

// Two JSON documents, one with few keys and one with many branches, are run through the JSON
// schema validator against the schema built into the setup. Each test is a table of cases:
// withChange makes one change in a copy of a base document, validate returns the validator's
// result code and its report, and the loop compares both with the row. The base documents are
// shared by the rows and stay unchanged, so no case depends on another or on their order. A row
// expects 0 for a document that passes, 1 for an unknown key and 2 for an error.
const json minimal = json::parse(R"({"SETUP": {"simulation_name": "test", "KORVHPC": {
  "PHYSICAL_PROPERTIES": {"gravity": 9.81},
  "KORVPLANE_2D": {
    "GEOMETRY": {"mesh_file": "mesh.2dm"},
    "HYDRAULICS": {"INITIAL": {"type": "dry"},
                   "PARAMETER": {"CFL": 0.9, "minimum_water_depth": 0.01, "fluid_density": 1000,
                                 "max_time_step": 100}}}}}})");

// Many branches at once: alternatives, nested alternatives, references between lists.
const json rich = json::parse(R"({"SETUP": {"simulation_name": "rich", "KORVHPC": {
  "PHYSICAL_PROPERTIES": {"gravity": 9.81},
  "KORVPLANE_2D": {
    "GEOMETRY": {"mesh_file": "mesh.2dm",
                 "REGIONDEF": [{"name": "field", "index": [1, 2]}],
                 "STRINGDEF": [{"name": "in", "upstream_direction": "left"},
                               {"name": "out", "upstream_direction": "right"}],
                 "INTERPOLATION": {"method": "mean", "regions": [{"region_name": "field", "method": "median"}]}},
    "HYDRAULICS": {
      "INITIAL": {"type": "region_defined", "regions": [{"region_name": "field", "u": 0, "v": 0, "wse": 1.5}]},
      "PARAMETER": {"CFL": 0.9, "minimum_water_depth": 0.01, "fluid_density": 1000, "max_time_step": 100,
                    "safe_mode": "off"},
      "FRICTION": {"type": "strickler", "default_friction": 30, "regions": [{"region_name": "field", "friction": 25}]},
      "BOUNDARY": {
        "STANDARD": [{"name": "b1", "string_name": "in", "type": "uniform_in", "slope": 0.001, "discharge": 10},
                     {"name": "b2", "string_name": "out", "type": "zqhydrograph", "wse_file": "wse.txt",
                      "spec_discharge": 1.0}],
        "INTERNAL": [{"name": "i1", "string_name": "in", "type": "hqrelation_internal", "hqrelation_file": "hq.txt",
                      "type_downstream": "froude", "froude_number": 0.5}],
        "LINKED": [{"name": "l1", "string_name": "in", "string_name_downstream": "out", "type": "weir_linked_constant",
                    "poleni_factor": 0.7, "weir_elevation": 2.0, "type_downstream": "uniform", "slope": 0.01}]},
      "SOURCE": [{"name": "s1", "type": "total", "region_name": "field", "data": 1.0}],
      "FLOOD": {"tracking_timestep": 10}},
    "TRACERS": {"PARAMETER": {"tracers_start": 0, "num_tracers": 2},
                "INITIAL": {"type": "uniform", "tracers": [0.1, 0.2]},
                "SOURCE": [{"name": "t1", "type": "total", "region_name": "field", "sink": "exact", "data1": 1}]},
    "TEMPERATURE": {"INITIAL": {"type": "zero"},
                    "SOURCE": [{"name": "m", "type": "meteo", "region_name": "field", "air_temp": 10,
                                "wind_speed": 1, "total_incoming_rad": 100, "relative_humidity": 50,
                                "bed_temp": 8, "shade_factor_file": "shade.txt"}]},
    "MORPHOLOGY": {
      "PARAMETER": {"morphodynamic_start": 0, "sediment_porosity": 0.4, "sediment_density": 2650,
                    "ACTIVE_LAYER": {"active_layer_type": "d90", "active_layer_factor": 2}},
      "INITIAL": {"type": "mesh"},
      "BEDMATERIAL": {"GRAIN_CLASS": {"diameters": [0.01]},
                      "MIXTURE": [{"name": "gravel", "volume_fraction": [100]}],
                      "SOILDEF": [{"name": "s", "LAYER": [{"mixture_name": "gravel", "z_rel": -1}]}],
                      "SOIL_ASSIGNMENT": {"default_soil": "s"},
                      "FIXED_BED": {"type": "mesh", "mesh_file": "fixed.2dm"}},
      "BEDLOAD": {"FORMULA": {"type": "MPM_like", "factor": 1, "theta_critical_approach": "constant",
                              "coefficient": 8, "exponent": 1.5}}},
    "LAGRANGIAN": {"PARAMETER": {"max_active_particles": 100}, "INITIAL": {"type": "empty"},
                   "QTREE_CONFIG": {"base_res": 10},
                   "BOUNDARY": {"STANDARD": [{"name": "p", "string_name": "in", "type": "particle_in", "data": 1}]}}}}}})");

// One row of a test table. A null value means removal, so a row cannot put a JSON null into the
// document.
struct Case {
  const char* what;
  // A JSON pointer from the document's root; a number in it is an array index, as in
  // regions/0/region_name.
  std::string pointer;  // where the mistake is made; empty for none
  json value;           // the value put there; null removes the member
  int expected;
  // A part of the report, not the whole of it. An empty text is found in every report, so the rows
  // that pass are judged by their result alone.
  const char* message;
};

// Document and schema go in as text streams. Both are built anew at each call, because reading
// uses a stream up and a second validation would find it at its end.
std::pair<int, std::string> validate(const json& document) {
  std::istringstream data(document.dump());
  std::istringstream schema(setup::embeddedSchema());
  std::ostringstream report;
  // The document comes before the schema. Both are streams of the same type, so the compiler would
  // not notice if they were swapped.
  const int result = jsv::validate(&report, data, schema);
  return {result, report.str()};
}

// Takes the document by value, so the caller's base document keeps its content. Assigning through
// a pointer creates a member that is not there yet, which is how the rows add mesh_fille and
// KORVMD.
json withChange(json document, const Case& c) {
  // This must come first: the rows without a mistake also carry a null value, and an empty pointer
  // has no last part to erase, so back() would throw.
  if (c.pointer.empty()) return document;
  const json::json_pointer pointer(c.pointer);
  // Erasing goes through the parent: for .../GEOMETRY/mesh_file the object GEOMETRY loses its
  // member mesh_file. Erasing a name that is not there changes nothing, so a misspelt pointer
  // would validate the unchanged document. The parent must be an object, since an array does not
  // erase by name.
  if (c.value.is_null()) document[pointer.parent_pointer()].erase(pointer.back());
  else document[pointer] = c.value;
  return document;
}

// Shortens the pointers only. The messages spell the path out, because they are plain character
// pointers and need text that outlives the row.
const std::string plane = "/SETUP/KORVHPC/KORVPLANE_2D";

// The message may be located elsewhere than the change: setting the initial type to "continue"
// makes file required, so the error stands at INITIAL/file, and a second model kind is reported at
// their parent /SETUP.
TEST(SetupSchema, MinimalCommandFileAndTypicalMistakes) {
  const Case cases[] = {
      {"minimal", "", nullptr, 0, ""},
      {"missing mesh_file", plane + "/GEOMETRY/mesh_file", nullptr, 2,
       "/SETUP/KORVHPC/KORVPLANE_2D/GEOMETRY/mesh_file: Error: This item is required but missing."},
      {"mesh_file not a string", plane + "/GEOMETRY/mesh_file", 5, 2, "/SETUP/KORVHPC/KORVPLANE_2D/GEOMETRY/mesh_file: Error:"},
      {"CFL as text", plane + "/HYDRAULICS/PARAMETER/CFL", "fast", 2,
       "/SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/PARAMETER/CFL: Error:"},
      {"gravity 0 (exclusive minimum)", "/SETUP/KORVHPC/PHYSICAL_PROPERTIES/gravity", 0, 2,
       "/SETUP/KORVHPC/PHYSICAL_PROPERTIES/gravity: Error:"},
      {"unknown key", plane + "/GEOMETRY/mesh_fille", "x.2dm", 1, "/SETUP/KORVHPC/KORVPLANE_2D/GEOMETRY/mesh_fille:"},
      {"no HYDRAULICS", plane + "/HYDRAULICS", nullptr, 2,
       "/SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS: Error: This item is required but missing."},
      {"both model kinds", "/SETUP/KORVMD", json::object({{"x", 1}}), 2, "/SETUP: Error:"},
      {"continue without file and time", plane + "/HYDRAULICS/INITIAL/type", "continue", 2,
       "/SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/INITIAL/file: Error: This item is required but missing."},
      {"unknown initial type", plane + "/HYDRAULICS/INITIAL/type", "wet", 2,
       "/SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/INITIAL/type: Error:"},
  };
  for (const Case& c : cases) {
    // Each row starts again from the minimal document, so it holds exactly one mistake.
    const auto [result, report] = validate(withChange(minimal, c));
    // EXPECT lets the remaining rows run after a failure; the row's name and the full report show
    // which one failed and why.
    EXPECT_EQ(result, c.expected) << c.what << "\n" << report;
    EXPECT_NE(report.find(c.message), std::string::npos) << c.what << "\n" << report;
  }
}

// The references are checked against the lists in the same document: only the region "field" and
// the strings "in" and "out" are defined, so "meadow" and "side" fail. The region's initial state
// already has wse 1.5, so adding h gives two water levels. Six tracers is one above the maximum of
// 5, and type_downstream "uniform" needs the slope that the last row removes.
TEST(SetupSchema, RichCommandFileAndReferences) {
  const Case cases[] = {
      {"rich", "", nullptr, 0, ""},
      {"region not defined", plane + "/HYDRAULICS/FRICTION/regions/0/region_name", "meadow", 2,
       "/SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/FRICTION/regions/0/region_name: Error:"},
      {"node string not defined", plane + "/HYDRAULICS/BOUNDARY/STANDARD/0/string_name", "side", 2,
       "/SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/BOUNDARY/STANDARD/0/string_name: Error:"},
      {"h and wse", plane + "/HYDRAULICS/INITIAL/regions/0/h", 1.0, 2,
       "/SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/INITIAL/regions/0: Error:"},
      {"six tracers", plane + "/TRACERS/PARAMETER/num_tracers", 6, 2,
       "/SETUP/KORVHPC/KORVPLANE_2D/TRACERS/PARAMETER/num_tracers: Error:"},
      {"downstream alternative", plane + "/HYDRAULICS/BOUNDARY/LINKED/0/slope", nullptr, 2,
       "/SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/BOUNDARY/LINKED/0/slope: Error: This item is required but missing."},
  };
  for (const Case& c : cases) {
    // The changes are made in the rich document because the regions, boundaries and tracers they
    // address do not exist in the minimal one.
    const auto [result, report] = validate(withChange(rich, c));
    EXPECT_EQ(result, c.expected) << c.what << "\n" << report;
    EXPECT_NE(report.find(c.message), std::string::npos) << c.what << "\n" << report;
  }
}

}  // namespace
