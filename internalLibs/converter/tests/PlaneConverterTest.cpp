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

  const json& turbulence = hydraulics.at("TURBULENCE_MODEL");
  EXPECT_EQ(turbulence.at("kinematic_viscosity"), 0.000001307);
  EXPECT_EQ(turbulence.at("eddy_viscosity_type"), "dynamic");
  EXPECT_EQ(turbulence.at("turbulence_factor"), 1.0);
  EXPECT_EQ(turbulence.at("boundary_gradient"), "zerogradient");
  const json& outputs = region.at("OUTPUT").at("SPECIAL_OUTPUT");
  EXPECT_EQ(outputs.at(0).at("values"), json::parse(R"([{"accumulator": "none", "value": "depth"},
                            {"accumulator": "none", "value": "velocity"},
                            {"accumulator": "max", "value": "wse"}])"));
  EXPECT_FALSE(outputs.at(0).contains("flush_all_num_steps"));
  EXPECT_EQ(outputs.at(1).at("flush_all_num_steps"), 0);
  const json& vegetation = region.at("VEGETATION");
  EXPECT_EQ(vegetation.at("FEEDBACK").at("theta_critic_veg"), 0.047);
  EXPECT_EQ(vegetation.at("FEEDBACK").at("theta_critic_grain"), 0.047);
  const json& groundwater = vegetation.at("GROUNDWATER");
  EXPECT_EQ(groundwater.at("offset"), 0.0);
  EXPECT_EQ(groundwater.at("maximum_distance"), 100.0);
  EXPECT_EQ(groundwater.at("maximum_distance_increase"), 10.0);
  EXPECT_EQ(groundwater.at("power_distance"), 1.0);
  EXPECT_EQ(groundwater.at("minimum_points_within"), 3);
  EXPECT_EQ(vegetation.at("PARAMETER").at("only_hydro"), 0);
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
  const std::string vegetationStart = "      VEGETATION {";
  const std::string emptyVegetation =
      planeModel.substr(0, planeModel.find(vegetationStart)) + vegetationStart + "\n      }\n" +
      planeModel.substr(planeModel.find("   }\n}\n", planeModel.find(vegetationStart)));
  const std::string continued = "type = continue\n            indexGrow = ( 1 )\n";
  const Case vegetationAndOutputs[] = {
      {"constant eddy viscosity without eddy_viscosity",
       edited(planeModel, "type = algebraic", "type = algebraic\neddy_viscosity_type = constant"),
       "TURBULENCE_MODEL",
       "type = algebraic",
       {"Tag 'eddy_viscosity' is mandatory but missing."}},
      {"concentration without MORPHOLOGY",
       edited(planeModel, "( depth velocity max[wse] )", "( concentration )"),
       "SPECIAL_OUTPUT",
       "type = element_centered",
       {"Output of type 'concentration' defined in 'values' can not be generated without "
        "morphological simulation."}},
      {"concentration with only BEDLOAD",
       edited(edited(planeModel, "( depth velocity max[wse] )", "( concentration )"),
              "      TIMESTEP {",
              "      MORPHOLOGY {\n         BEDLOAD {\n         }\n      }\n"
              "      TIMESTEP {"),
       "SPECIAL_OUTPUT",
       "type = element_centered",
       {"Output of type 'concentration' defined in 'values' can not be generated without "
        "suspended solid simulation."}},
      {"saturation on nodes",
       edited(edited(planeModel, "( depth velocity max[wse] )", "( saturation )"),
              "type = element_centered", "type = node_centered"),
       "SPECIAL_OUTPUT",
       "type = node_centered",
       {"Output 'saturation' in 'values' can not be generated for type 'node_centered'."}},
      {"saturation on cells without KORVSUB",
       edited(planeModel, "( depth velocity max[wse] )", "( saturation )"),
       "SPECIAL_OUTPUT",
       "type = element_centered",
       {"Output 'saturation' in 'values' can not be generated without subsurface simulation."}},
      {"value_range min > max",
       edited(planeModel, "format = vtk", "format = vtk\nvalue_range = ( 5 1 )"),
       "SPECIAL_OUTPUT",
       "type = element_centered",
       {"Tag 'value_range' is invalid (min > max)"}},
      {"an unknown accumulator",
       edited(planeModel, "( depth velocity max[wse] )", "( avg[depth] )"),
       "SPECIAL_OUTPUT",
       "type = element_centered",
       {"List item nr. 1 'avg[depth]' is not a valid list entry."}},
      {"an unclosed accumulator",
       edited(planeModel, "( depth velocity max[wse] )", "( max[deltaz]x )"),
       "SPECIAL_OUTPUT",
       "type = element_centered",
       {"List item nr. 1 'max[deltaz]x' opens '[' without a closing ']' at its end"}},
      {"the format hdf5",
       edited(planeModel, "format = vtk", "format = hdf5"),
       "SPECIAL_OUTPUT",
       "type = element_centered",
       {"The format 'hdf5' of tag 'format' has no writer"}},
      {"an empty VEGETATION",
       emptyVegetation,
       "VEGETATION",
       "VEGETATION {",
       {"Block 'GROUNDWATER' is mandatory but missing.",
        "Block 'INITIAL' is mandatory but missing."}},
      {"BIOMASS with only its times",
       edited(planeModel,
              "growth_rate = 0.0001\n            lambda_1 = 1\n            "
              "lambda_2 = 2\n            z_0 = 0.5\n",
              ""),
       "BIOMASS",
       "time_veg_growth",
       {"Tag 'growth_rate' is mandatory but missing.", "Tag 'z_0' is mandatory but missing."}},
      {"an odd number of growth times",
       edited(planeModel, "( 0 1800 2400 3600 )", "( 0 1800 2400 )"),
       "BIOMASS",
       "growth_rate = 0.0001",
       {"The tag 'time_veg_growth' holds 3 times"}},
      {"a search radius that does not grow",
       edited(planeModel, "time_Zw = ( 0 3600 )",
              "time_Zw = ( 0 3600 )\nmaximum_distance_increase = 0"),
       "GROUNDWATER",
       "time_Zw",
       {"Value '0' is not in range x &gt; 0"}},
      {"a grain Strickler coefficient of 0",
       edited(planeModel, "ks_grain = 40", "ks_grain = 0"),
       "FEEDBACK",
       "ks_grain",
       {"Value '0' is not in range x &gt; 0"}},
      {"a grain Shields parameter of 0",
       edited(planeModel, "ks_grain = 40", "ks_grain = 40\ntheta_critic_grain = 0"),
       "FEEDBACK",
       "ks_grain",
       {"Value '0' is not in range x &gt; 0"}},
      {"a carrying capacity of 0",
       edited(planeModel, "z_0 = 0.5", "z_0 = 0.5\nmaximum_carrying_capacity = 0"),
       "BIOMASS",
       "growth_rate = 0.0001",
       {"Value '0' is not in range x &gt; 0"}},
      {"vegetation continued without file",
       edited(planeModel, "type = index_table\n            index = ( 1 )\n            B = 0.5",
              continued),
       "INITIAL",
       "type = continue",
       {"No restart file was specified. To 'continue' a simulation a restart file must be "
        "given!"}},
      {"vegetation continued at a time not stored",
       edited(planeModel, "type = index_table\n            index = ( 1 )\n            B = 0.5",
              continued + "file = old.h5\nrestart_solution_time = 30"),
       "INITIAL",
       "type = continue",
       {"Restart solution time '30' does not exist within the file. Please choose a valid "
        "restart solution time. Valid times are:<br>0.000000 10.000000 20.000000"}},
  };
  write("one.2dm", edited(KORVparse::test::planeMesh, "NS 4 -8 outlet\n", "NS 4 outlet\n"));
  std::vector<Case> all(std::begin(cases), std::end(cases));
  all.insert(all.end(), std::begin(vegetationAndOutputs), std::end(vegetationAndOutputs));
  for (const Case& c : all) {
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
