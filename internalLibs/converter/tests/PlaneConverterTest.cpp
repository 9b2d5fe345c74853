// KRv4_converter on plane models: the document of the whole plane model with the defaults the
// converter fills in, and faulty plane models, each ending with its message under the block
// and line that hold the fault and no JSON.
#include "ConverterRun.h"
#include "PlaneModelSupport.h"
#include "ReporterTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

using korv::testing::ProcessResult;
using korv::testing::testFolder;
using KORVparse::test::edited;
using KORVparse::test::planeModel;
using nlohmann::json;

class PlaneConverter : public converter::test::ConverterRun {
protected:
  void SetUp() override { KORVparse::test::writePlaneFiles(testFolder()); }
};

// The line the parser gives the block that holds the first line of text containing marker:
// the line after its opening brace, which is the line of its first tag.
int blockLine(const std::string& text, const std::string& marker) {
  const std::size_t at = text.find(marker);
  EXPECT_NE(at, std::string::npos) << marker;
  const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
  return marker.back() == '{' ? line + 1 : line;
}

TEST_F(PlaneConverter, TheWholePlaneModelConvertsWithItsDefaults) {
  const ProcessResult run = convert({write("model.krc", planeModel)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const json region = json::parse(run.out).at("/SETUP/KORVMD/KORVPLANE_2D/0"_json_pointer);
  const json& hydraulics = region.at("HYDRAULICS");
  const json& parameter = hydraulics.at("PARAMETER");
  EXPECT_EQ(parameter.at("riemann_solver"), "exact");
  EXPECT_EQ(parameter.at("minimum_water_depth"), 0.05);
  EXPECT_EQ(parameter.at("dynamic_depth_solver"), "on");
  EXPECT_EQ(parameter.at("velocity_update_partial"), "volume_area");
  EXPECT_EQ(region.at("TIMESTEP").at("CFL"), 1.0);
  EXPECT_EQ(region.at("TIMESTEP").at("start_time"), -1.0);
  EXPECT_EQ(region.at("OUTPUT").at("restart_time_step"), 1e32);
  const json& hydrograph = hydraulics.at("BOUNDARY").at(0);
  EXPECT_EQ(hydrograph.at("max_interval"), 20.0);
  EXPECT_EQ(hydrograph.at("number_of_iterations"), 5000);
  EXPECT_EQ(hydrograph.at("weighting_type"), "conveyance");
  EXPECT_EQ(hydrograph.at("slope"), 1.5);
  EXPECT_EQ(hydraulics.at("INNER_BOUNDARY").at(0).at("momentum_factor"), 1.0);
  EXPECT_EQ(region.at("GEOMETRY").at("STRINGDEF").size(), 4u);
  EXPECT_EQ(hydraulics.at("SOURCE").at("EXTERNAL_SOURCE").at(0).at("element_ids"),
            json::parse("[2]"));
}

TEST_F(PlaneConverter, FaultyPlaneModelsEndWithTheirMessageUnderTheirBlock) {
  KORVparse::test::writeResultTimes(testFolder() + "/old.h5", {0, 10, 20});
  write("three.2dm",
        edited(KORVparse::test::planeMesh, "NS 2 -6 gate_up\n", "NS 2 6 -3 gate_up\n"));
  write("bad_id.2dm", edited(KORVparse::test::planeMesh, "NS 4 -8 outlet\n", "NS 4 x8 outlet\n"));
  const std::string outlet =
      "            type = hqrelation\n            string_name = outlet\n"
      "            slope = 1.0\n";
  const std::string hydrograph =
      "            type = hydrograph\n            string_name = inflow\n"
      "            file = inflow.txt\n            slope = 1.5\n";
  const std::string onOutlet =
      "            type = zero_gradient\n            string_name = outlet\n";
  const std::string sameString =
      "Two hydraulic boundaries share the same boundary_string_name "
      "'outlet' Every BOUNDARY needs a unique boundary_string_name "
      "assigned.";
  const std::string nodeCounts =
      "The two cross_strings for an inner boundary of type 'gate' do "
      "not have the same number of nodes!";
  const std::string uneven = edited(planeModel, "file = delta.2dm", "file = three.2dm");
  struct Case {
    const char* what;
    std::string text;
    std::string block;   // the block that holds the fault
    std::string marker;  // its opening line, or its first tag
    std::vector<std::string> messages;
    int count = 1;  // occurrences of the first message
  };
  const Case cases[] = {
      {"missing total_run_time",
       edited(planeModel, "total_run_time = 3600", "CFL = 0.9"),
       "TIMESTEP",
       "TIMESTEP {",
       {"Tag 'total_run_time' is mandatory but missing."}},
      {"CFL 2.01",
       edited(planeModel, "total_run_time = 3600", "total_run_time = 3600\nCFL = 2.01"),
       "TIMESTEP",
       "TIMESTEP {",
       {"Value '2.01' is not in range 0 &lt; x &lt;= 2"}},
      {"dynamic morph cycle without file",
       edited(planeModel, "total_run_time = 3600", "total_run_time = 3600\nmorph_cycle = dynamic"),
       "TIMESTEP",
       "TIMESTEP {",
       {"A 'filename' must be defined for a morph cycle with dynamic cycle steps in time."}},
      {"two boundaries on one string",
       edited(planeModel, outlet, outlet + "         }\n         BOUNDARY {\n" + onOutlet),
       "HYDRAULICS",
       "HYDRAULICS {",
       {sameString}},
      {"three boundaries on one string",
       edited(planeModel, outlet,
              outlet + "         }\n         BOUNDARY {\n" + onOutlet +
                  "         }\n         BOUNDARY {\n" + onOutlet),
       "HYDRAULICS",
       "HYDRAULICS {",
       {sameString},
       3},
      {"hydrograph without slope",
       edited(planeModel, "slope = 1.5\n", ""),
       "BOUNDARY",
       "type = hydrograph",
       {"A 'slope' must be defined for the hydrograph inflow boundary"}},
      {"hydrograph with slope 0",
       edited(planeModel, "slope = 1.5\n", "slope = 0\n"),
       "BOUNDARY",
       "type = hydrograph",
       {"A 'slope' must be defined for the hydrograph inflow boundary"}},
      {"hydrograph without file",
       edited(planeModel, "file = inflow.txt\n", ""),
       "BOUNDARY",
       "type = hydrograph",
       {"A 'file' must be defined for the hydrograph inflow boundary"}},
      {"hqrelation without slope and file",
       edited(planeModel, "slope = 1.0\n", ""),
       "BOUNDARY",
       "type = hqrelation",
       {"Either a 'slope' or a 'file' must be defined for the hqrelation"}},
      {"coupling weir without my",
       edited(planeModel, outlet,
              "            type = coupling_weir\n            name = lake\n"
              "            string_name = outlet\n"),
       "BOUNDARY",
       "type = coupling_weir",
       {"When using boundary type 'coupling_weir' or 'coupling_gate', a Poleni factor 'my' is "
        "needed (>0)."}},
      {"dynamic h-Q without dynamic hydrograph",
       edited(planeModel, "slope = 1.0\n", "slope = 1.0\ndynamic_slope = yes\n"),
       "BOUNDARY",
       "type = hqrelation",
       {"Dynamic slope for downstream 'hqrrelation' can be used only in combination with dynamic "
        "slope for upstream 'hydrograph' boundary."}},
      {"STRINGDEF not in the mesh",
       edited(planeModel, "name = outlet", "name = outflow"),
       "STRINGDEF",
       "name = outflow",
       {"A nodestring (NS) with the name 'outflow' was not found in the mesh file"}},
      {"STRINGDEF of one node",
       edited(planeModel, "file = delta.2dm", "file = one.2dm"),
       "STRINGDEF",
       "name = outlet",
       {"The STRINGDEF with name 'outlet' has too few node id's assigned."}},
      {"a mesh that cannot be opened",
       edited(planeModel, "file = delta.2dm", "file = gone.2dm"),
       "STRINGDEF",
       "name = inflow",
       {"Cannot open the grid file './gone.2dm'."}},
      {"a node id that is no integer",
       edited(planeModel, "file = delta.2dm", "file = bad_id.2dm"),
       "STRINGDEF",
       "name = inflow",
       {"malformed integer 'x8' (mesh file <./bad_id.2dm>, line 16)"}},
      {"inner strings of 3 and 2 nodes",
       uneven,
       "INNER_BOUNDARY",
       "INNER_BOUNDARY {",
       {nodeCounts}},
      {"inner strings of 3 and 2 nodes, hydraulics first",
       KORVparse::test::hydraulicsBeforeGeometry(uneven),
       "INNER_BOUNDARY",
       "INNER_BOUNDARY {",
       {nodeCounts}},
      {"a source with both lists",
       edited(planeModel, "element_ids = ( 2 )", "element_ids = ( 2 )\nindex = ( 1 )"),
       "EXTERNAL_SOURCE",
       "EXTERNAL_SOURCE {",
       {"'element_ids' and 'index' are defined for external water source."}},
      {"a source with neither list",
       edited(planeModel, "element_ids = ( 2 )\n", ""),
       "EXTERNAL_SOURCE",
       "EXTERNAL_SOURCE {",
       {"Define 'element_ids' or 'index' for external water source."}},
      {"a coupled source by index",
       edited(edited(planeModel, "element_ids = ( 2 )", "index = ( 1 )"), "type = source_discharge",
              "type = coupling_source_discharge"),
       "EXTERNAL_SOURCE",
       "EXTERNAL_SOURCE {",
       {"An EXTERNAL_SOURCE of type 'coupling_source_discharge' acts only on the cells of "
        "'element_ids'"}},
      {"friction counts",
       edited(planeModel, "index = ( 2 )", "index = ( 2 3 )"),
       "FRICTION",
       "FRICTION {",
       {"For each index defined in the tag 'index' a friction value has to be defined"}},
      {"grain-size friction without bed material",
       edited(planeModel, "wall_friction = off", "wall_friction = off\ngrain_size_friction = yes"),
       "FRICTION",
       "FRICTION {",
       {"It is not allowed to set grain_size_friction to \"on\" if no bed material is defined."}},
      {"index table without h and wse",
       edited(planeModel, "type = dry", "type = index_table\nindex = ( 1 )\nu = ( 0 )\nv = ( 0 )"),
       "INITIAL",
       "INITIAL {",
       {"Neither 'h' nor 'wse' has been defined. You have to define at least one of these."}},
      {"continue at a time not stored",
       edited(planeModel, "type = dry",
              "type = continue\nfile = old.h5\nrestart_solution_time = 15"),
       "INITIAL",
       "INITIAL {",
       {"Restart solution time '15' does not exist within the file. Please choose a valid "
        "restart solution time. Valid times are:<br>0.000000 10.000000 20.000000"}},
      {"saturations outside 0 and 1",
       edited(planeModel, "type = dry",
              "type = dry\nsaturations_lower_upper = ( -0.1 1 )\n"
              "saturations_z_lower_upper = ( 1 2 )"),
       "INITIAL",
       "INITIAL {",
       {"The effective saturations of 'saturations_lower_upper' must lie between 0 and 1."}},
  };
  write("one.2dm", edited(KORVparse::test::planeMesh, "NS 4 -8 outlet\n", "NS 4 outlet\n"));
  for (const Case& c : cases) {
    const ProcessResult run = convert({write("broken.krc", c.text), "-o", "broken.json"});
    EXPECT_EQ(run.exitCode, 1) << c.what;
    const std::string err = Korvella::test::unwrapped(run.err);
    const std::string place = "Block " + c.block + " (on line " +
                              std::to_string(blockLine(c.text, c.marker)) + " in file '";
    EXPECT_NE(err.find(place), std::string::npos) << c.what << "\n" << place << "\n" << err;
    for (const std::string& message : c.messages)
      EXPECT_NE(err.find(message), std::string::npos) << c.what << "\n" << message << "\n" << err;
    const std::string summary = err.substr(std::min(err.find("Input file has"), err.size()));
    std::size_t count = 0;
    for (std::size_t at = 0; (at = summary.find(c.messages.front(), at)) != std::string::npos; ++at)
      ++count;
    EXPECT_EQ(count, static_cast<std::size_t>(c.count)) << c.what;
    EXPECT_FALSE(exists(testFolder() + "/broken.json")) << c.what;
  }
}

}  // namespace
