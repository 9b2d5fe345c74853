// KRv4_converter on plane models: the document of the whole plane model and of its minimal
// morphology with the defaults the converter fills in, and faulty plane models, each ending with
// its message under the block and line that hold the fault and no JSON.
#include "ConverterRun.h"
#include "PlaneMorphologySupport.h"
#include "ReporterTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

using korv::testing::ProcessResult;
using korv::testing::testFolder;
using KORVparse::test::edited;
using nlohmann::json;

// The plane model with its plants, every block of a plane.
const std::string& planeModel = KORVparse::test::plantedPlaneModel;

// The line the parser gives the block that holds the first line of text containing marker: the
// line of its opening brace (the marker), or the line before its first tag (the marker).
int blockLine(const std::string& text, const std::string& marker) {
  // The first occurrence counts, also inside a longer word: "name = outlet" is part of
  // "string_name = outlet" too, so it leads to the STRINGDEF block as long as that stands earlier
  // in the text. For the same reason "BOUNDARY {" would also be found in "INNER_BOUNDARY {", and
  // boundaries are looked up by their first tag instead.
  const std::size_t at = text.find(marker);
  EXPECT_NE(at, std::string::npos) << marker;
  const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
  return marker.back() == '{' ? line : line - 1;
}

// A faulty model and where and what the converter reports.
struct Case {
  // Names the case in the output of a failed check; it has no effect on the run.
  const char* what;
  // The whole KRC text, not only the edited part, because blockLine counts its lines from the top.
  std::string text;
  std::string block;   // the block that holds the fault
  std::string marker;  // its opening line, or its first tag
  // Each of these has to occur somewhere in the error stream. The first one is also counted, so
  // the list must not be empty, and where a fault draws several messages the one whose number
  // matters goes first.
  std::vector<std::string> messages;
  // Cases that leave it out expect the first message exactly once, which also catches a check that
  // reports the same fault twice.
  int count = 1;  // occurrences of the first message
};

// The fixture for good and faulty plane models. A test writes its special meshes and result files
// beside the common ones, converts a text in that folder, and then either reads the JSON from the
// standard output or hands a Case to expectRefused, which checks the exit code, the place, the
// messages, their number and the absence of a JSON file.
class PlaneConverter : public converter::test::ConverterRun {
protected:
  // The models name their mesh and inflow files without a folder and the converter runs in the
  // test's folder, so these files have to be there before the first conversion.
  void SetUp() override { KORVparse::test::writePlaneFiles(testFolder()); }

  // The converter ends with exit code 1, the case's messages under its block and line, and no
  // JSON.
  void expectRefused(const Case& c) {
    // The output goes to a named file so that its absence can be checked at the end. broken.krc is
    // written anew for each case, so one folder serves a whole table of them.
    const ProcessResult run = convert({write("broken.krc", c.text), "-o", "broken.json"});
    EXPECT_EQ(run.exitCode, 1) << c.what;
    const std::string err = Korvella::test::unwrapped(run.err);
    const std::string place = "Block " + c.block + " (on line " +
                              std::to_string(blockLine(c.text, c.marker)) + " in file '";
    EXPECT_NE(err.find(place), std::string::npos) << c.what << "\n" << place << "\n" << err;
    for (const std::string& message : c.messages)
      EXPECT_NE(err.find(message), std::string::npos) << c.what << "\n" << message << "\n" << err;
    // The summary's block sections, after the parser's own messages.
    const std::string summary = err.substr(std::min(err.find("-Error"), err.size()));
    // Without "-Error" in the output, find gives npos, and the minimum with the size makes summary
    // an empty text where substr would otherwise throw. The count then stays 0 and the check below
    // fails with the name of the case.
    std::size_t count = 0;
    // The search goes on one character behind the start of the last match. Without that step it
    // would find the same place again and not end.
    for (std::size_t at = 0; (at = summary.find(c.messages.front(), at)) != std::string::npos; ++at)
      ++count;
    // The number is checked in the summary alone, since the same message may already have been
    // shown while the file was read and would then be counted twice.
    EXPECT_EQ(count, static_cast<std::size_t>(c.count)) << c.what;
    EXPECT_FALSE(exists(testFolder() + "/broken.json")) << c.what;
  }
};

// Checks the values the converter adds to the model beside some that the model itself gives. Most
// are compared through at(), which throws on a missing member, so a default that is no longer
// written fails the test instead of being passed over.
TEST_F(PlaneConverter, TheWholePlaneModelConvertsWithItsDefaults) {
  const ProcessResult run = convert({write("model.krc", planeModel)});
  // A failed run leaves the standard output without a document, so the test has to stop here
  // before the parsing below.
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The region is copied on purpose: the parsed document is a temporary that ends with this
  // statement, and a reference into it would dangle. The references taken further down point into
  // this copy and stay valid for the whole test.
  const json region = json::parse(run.out).at("/SETUP/KORVMD/KORVPLANE_2D/0"_json_pointer);
  const json& hydraulics = region.at("HYDRAULICS");
  const json& parameter = hydraulics.at("PARAMETER");
  EXPECT_EQ(parameter.at("riemann_solver"), "exact");
  EXPECT_EQ(parameter.at("minimum_water_depth"), 0.05);
  EXPECT_EQ(parameter.at("dynamic_depth_solver"), "on");
  EXPECT_EQ(parameter.at("velocity_update_partial"), "volume_area");
  // The comparison goes by numeric value, so an integer 1 in the JSON would pass here as well; the
  // kind of number is not tested.
  EXPECT_EQ(region.at("TIMESTEP").at("CFL"), 1.0);
  EXPECT_EQ(region.at("TIMESTEP").at("start_time"), -1.0);
  EXPECT_EQ(region.at("OUTPUT").at("restart_time_step"), 1e32);
  const json& hydrograph = hydraulics.at("BOUNDARY").at(0);
  EXPECT_EQ(hydrograph.at("max_interval"), 20.0);
  EXPECT_EQ(hydrograph.at("number_of_iterations"), 5000);
  EXPECT_EQ(hydrograph.at("weighting_type"), "conveyance");
  // This value comes from the model. A slope tag holds 1.5 per mille as the ratio 0.0015, and the
  // converter multiplies it by 1000 again, so the JSON shows the number as it was written.
  EXPECT_EQ(hydrograph.at("slope"), 1.5);
  EXPECT_EQ(hydraulics.at("INNER_BOUNDARY").at(0).at("momentum_factor"), 1.0);
  // STRINGDEF is a repeatable block and so becomes an array, whose size is the number of such
  // blocks in the model.
  EXPECT_EQ(region.at("GEOMETRY").at("STRINGDEF").size(), 4u);
  EXPECT_EQ(hydraulics.at("SOURCE").at("EXTERNAL_SOURCE").at(0).at("element_ids"),
            json::parse("[2]"));

  const json& turbulence = hydraulics.at("TURBULENCE_MODEL");
  EXPECT_EQ(turbulence.at("kinematic_viscosity"), 0.000001307);
  // The model does not set this tag; the faulty case on constant eddy viscosity adds it after
  // "type = algebraic". What is checked here is therefore the default.
  EXPECT_EQ(turbulence.at("eddy_viscosity_type"), "dynamic");
  EXPECT_EQ(turbulence.at("turbulence_factor"), 1.0);
  EXPECT_EQ(turbulence.at("boundary_gradient"), "zerogradient");
  const json& outputs = region.at("OUTPUT").at("SPECIAL_OUTPUT");
  // The model writes ( depth velocity max[wse] ). An entry without brackets gets the accumulator
  // "none", and max[wse] is split into its two parts; the order of the list is kept.
  EXPECT_EQ(outputs.at(0).at("values"), json::parse(R"([{"accumulator": "none", "value": "depth"},
                            {"accumulator": "none", "value": "velocity"},
                            {"accumulator": "max", "value": "wse"}])"));
  // The same tag is missing from the first output and 0 in the second. Both are pinned, so neither
  // a default added everywhere nor one dropped everywhere goes unnoticed.
  EXPECT_FALSE(outputs.at(0).contains("flush_all_num_steps"));
  EXPECT_EQ(outputs.at(1).at("flush_all_num_steps"), 0);
  const json& vegetation = region.at("VEGETATION");
  // Neither critical value of the plants is what the faulty cases start from: there
  // theta_critic_grain is added to the text after ks_grain, so the number seen here for the grain
  // is filled in by the converter.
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

// Each case changes the good plane model in one or two places and names the block and line the
// message has to stand under. The files the changed texts refer to are written first or, for
// one.2dm, just before the loop, because the cases themselves are no more than texts until
// expectRefused runs them.
TEST_F(PlaneConverter, FaultyPlaneModelsEndWithTheirMessageUnderTheirBlock) {
  // Stored times for the two cases that continue from old.h5: 15 lies between two of them and 30
  // behind the last, and both are refused with the list of valid times.
  KORVparse::test::writeResultTimes(testFolder() + "/old.h5", {0, 10, 20});
  // On this mesh the two strings of the gate have 3 and 2 nodes, which the inner boundary does not
  // accept.
  write("three.2dm", KORVparse::test::unevenPlaneMesh);
  // The node id -8 becomes x8, which is no integer. The message has to name the mesh file and its
  // line as well, while the place in the KRC file is the GEOMETRY block that names the mesh.
  write("bad_id.2dm", edited(KORVparse::test::planeMesh, "NS 4 -8 outlet\n", "NS 4 x8 outlet\n"));
  // Here the gate's strings run along sides between two cells, so the model text stays the same
  // except for the mesh it names.
  write("uncut.2dm", KORVparse::test::uncutPlaneMeshWithStrings);
  // Copied from the model to the letter, spaces included, because the cases hand it to edited as
  // the text to look for. A change to the outlet boundary of the plane model has to be made here
  // too.
  const std::string outlet =
      "            type = hqrelation\n            string_name = outlet\n"
      "            slope = 1.0\n";
  const std::string hydrograph =
      "            type = hydrograph\n            string_name = inflow\n"
      "            file = inflow.txt\n            slope = 1.5\n";
  // The tags of a further boundary on the string that the outlet already uses. The cases close the
  // outlet's block, open a new BOUNDARY and append these tags without a closing brace: the brace
  // that ended the outlet in the model now ends the last block inserted.
  const std::string onOutlet =
      "            type = zero_gradient\n            string_name = outlet\n";
  // Expected once for two boundaries on the outlet and three times for three of them, which is the
  // number of pairs: first and second, first and third, second and third.
  const std::string sameString =
      "Two hydraulic boundaries share the same boundary_string_name "
      "'outlet' Every BOUNDARY needs a unique boundary_string_name "
      "assigned.";
  const std::string nodeCounts =
      "The two cross_strings for an inner boundary of type 'gate' do "
      "not have the same number of nodes!";
  // Only the mesh name differs from the good model. The text is used as it is and with HYDRAULICS
  // moved before GEOMETRY, so the node counts must be compared whichever of the two blocks is read
  // first.
  const std::string uneven = edited(planeModel, "file = delta.2dm", "file = three.2dm");
  // Where a block name occurs more than once in the model, the marker is its first tag rather than
  // its opening line. Tags are added behind an existing one, which leaves the brace above them on
  // its line. A faulty mesh is reported under the KRC block that uses it: GEOMETRY for a file that
  // cannot be read, STRINGDEF for a string with too few nodes and INNER_BOUNDARY for strings that
  // do not fit each other.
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
       {"Value '2.01' is not in range 0 < x <= 2"}},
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
       "GEOMETRY",
       "GEOMETRY {",
       {"Gridfile (.2dm) './gone.2dm' cannot be opened"}},
      {"a node id that is no integer",
       edited(planeModel, "file = delta.2dm", "file = bad_id.2dm"),
       "GEOMETRY",
       "GEOMETRY {",
       {"malformed integer 'x8' (mesh file <./bad_id.2dm>, line 18)"}},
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
      {"a gate on a mesh not cut at it",
       edited(planeModel, "file = delta.2dm", "file = uncut.2dm"),
       "INNER_BOUNDARY",
       "INNER_BOUNDARY {",
       {"The inner boundary on the strings 'gate_up' and 'gate_down' (gate) lies on the nodestring 'gate_up' of the "
        "mesh file './uncut.2dm', which runs inside the mesh from node 2 to node 6, a side between two cells",
        "Cut the mesh along the structure", "lies on the nodestring 'gate_down'"}},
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
        "restart solution time. Valid times are: 0.000000 10.000000 20.000000"}},
      {"saturations outside 0 and 1",
       edited(planeModel, "type = dry",
              "type = dry\nsaturations_lower_upper = ( -0.1 1 )\n"
              "saturations_z_lower_upper = ( 1 2 )"),
       "INITIAL",
       "INITIAL {",
       {"The effective saturations of 'saturations_lower_upper' must lie between 0 and 1."}},
  };
  // The six spaces belong to the search text: they are the indentation of a block directly inside
  // the region, and the same text is put back as the opening line of the emptied block.
  const std::string vegetationStart = "      VEGETATION {";
  // The model up to VEGETATION, an empty block of that name, and the rest from the first "
  // }\n}\n" behind it. A six-space brace followed by the three-space one does not match, so the
  // rest begins with the brace that closes the region. Whatever stood between VEGETATION and that
  // brace is gone, so the block has to be the region's last for this to empty nothing else.
  const std::string emptyVegetation =
      planeModel.substr(0, planeModel.find(vegetationStart)) + vegetationStart + "\n      }\n" +
      planeModel.substr(planeModel.find("   }\n}\n", planeModel.find(vegetationStart)));
  // Replaces the index_table tags of the plants' INITIAL block. On its own it lacks a file, which
  // is the first of the two cases; the second adds old.h5 and a time that is not in it. Its "type
  // = continue" is also the marker, as "INITIAL {" would lead to an earlier block of that name.
  const std::string continued = "type = continue\n            indexGrow = ( 1 )\n";
  // The same kind of table for turbulence, outputs and plants. The two concentration cases belong
  // together: without MORPHOLOGY the message asks for a morphological simulation, and with a
  // MORPHOLOGY holding just BEDLOAD it asks for suspended solids. The two saturation cases differ
  // likewise, one failing on the node-centred type and the other on the missing subsurface. For an
  // empty VEGETATION and a BIOMASS with nothing but its times, two missing members are expected
  // together, so the check must not stop at the first.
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
      {"a search radius that does not grow",
       edited(planeModel, "time_Zw = ( 0 3600 )",
              "time_Zw = ( 0 3600 )\nmaximum_distance_increase = 0"),
       "GROUNDWATER",
       "time_Zw",
       {"Value '0' is not in range x > 0"}},
      {"a grain Strickler coefficient of 0",
       edited(planeModel, "ks_grain = 40", "ks_grain = 0"),
       "FEEDBACK",
       "ks_grain",
       {"Value '0' is not in range x > 0"}},
      {"a grain Shields parameter of 0",
       edited(planeModel, "ks_grain = 40", "ks_grain = 40\ntheta_critic_grain = 0"),
       "FEEDBACK",
       "ks_grain",
       {"Value '0' is not in range x > 0"}},
      {"a carrying capacity of 0",
       edited(planeModel, "z_0 = 0.5", "z_0 = 0.5\nmaximum_carrying_capacity = 0"),
       "BIOMASS",
       "growth_rate = 0.0001",
       {"Value '0' is not in range x > 0"}},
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
        "restart solution time. Valid times are: 0.000000 10.000000 20.000000"}},
  };
  // The outlet string keeps a single node, for the case that expects too few node ids. The case
  // listing this mesh is already built, but the file is not read until the loop below.
  write("one.2dm", edited(KORVparse::test::planeMesh, "NS 4 -8 outlet\n", "NS 4 outlet\n"));
  // Both tables are joined so that one loop runs them. A refusal that does not fit is an EXPECT
  // failure, so the remaining cases still run.
  std::vector<Case> all(std::begin(cases), std::end(cases));
  all.insert(all.end(), std::begin(vegetationAndOutputs), std::end(vegetationAndOutputs));
  for (const Case& c : all) expectRefused(c);
}

}  // namespace

namespace {

using KORVparse::test::planeMorphology;
using KORVparse::test::planeWithMorphology;
using KORVparse::test::withInMorphology;

// The minimal morphology with the tags of a block replaced: the text between the first line
// holding opening and the next line closing it.
std::string withMorphologyTags(const std::string& opening, const std::string& tags) {
  // The search takes the first place that contains opening, and an opening indented by nine spaces
  // is also contained in a line indented by twelve. The line meant therefore has to come before
  // deeper ones of the same name.
  const std::size_t begin = planeMorphology.find(opening);
  EXPECT_NE(begin, std::string::npos) << opening;
  // The position behind the opening line, where the old tags begin and the new ones are put.
  const std::size_t body = planeMorphology.find('\n', begin) + 1;
  // The leading spaces of opening, nine for "         INITIAL {". They tell the block's own
  // closing brace from those of blocks nested in it, which are indented further.
  const std::string indent = opening.substr(0, opening.find_first_not_of(' '));
  // The search starts at the line end before the body, so a block without any tags is closed
  // correctly too. Adding one skips the matched line end and leaves the indentation of the closing
  // brace in the text that is kept.
  const std::size_t end = planeMorphology.find("\n" + indent + "}\n", body - 1) + 1;
  // The closing line follows the new tags directly, so tags has to end with a line end, or the
  // brace would stand on the line of the last tag.
  return planeWithMorphology(planeMorphology.substr(0, body) + tags + planeMorphology.substr(end));
}

// The minimal morphology with a block added before its INITIAL block.
std::string withMorphologyBlock(const std::string& block) {
  // The block comes first and the INITIAL line is written again behind it, so nothing of the
  // morphology is lost. The block has to bring its own opening and closing lines and a final line
  // end.
  return planeWithMorphology(
      edited(planeMorphology, "         INITIAL {\n", block + "         INITIAL {\n"));
}

// Two grain classes, to be used with two fractions that add up to 100, such as ( 50 50 ), so that
// the number of classes fits the mixture.
const std::string twoClasses = "diameters = ( 2 4 )";

// The minimal morphology with other grain classes, fractions and formula.
std::string morphologyWith(const std::string& diameters, const std::string& fractions,
                           const std::string& formula) {
  // Each argument replaces a whole tag and must therefore contain its name as well:
  // "bedload_formula = parker", not just "parker". The result is the MORPHOLOGY text alone, which
  // lets a case edit it further before it goes into the plane model.
  return edited(edited(edited(planeMorphology, "diameters = ( 2 )", diameters),
                       "volume_fraction = ( 100 )", fractions),
                "bedload_formula = mpm", formula);
}

// For cases that need no further edit: the changed morphology is put straight into the plane
// model.
std::string withDiameters(const std::string& diameters, const std::string& fractions,
                          const std::string& formula) {
  return planeWithMorphology(morphologyWith(diameters, fractions, formula));
}

// Covers the defaults of a morphology that gives as little as possible, and also that warnings do
// not stop a conversion: two of them are reported and the exit code is still 0.
TEST_F(PlaneConverter, TheMinimalMorphologyConvertsWithItsDefaults) {
  const ProcessResult run = convert({write("model.krc", planeWithMorphology())});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string err = Korvella::test::unwrapped(run.err);
  EXPECT_NE(err.find("Input file has 2 warnings and 0 errors"), std::string::npos) << err;
  // The total above fixes how many warnings there are, and this loop fixes which ones. A new
  // warning for the minimal morphology needs both to be changed.
  for (const std::string& warning : KORVparse::test::bedloadWarnings)
    EXPECT_NE(err.find(warning), std::string::npos) << err;
  // Copied out of the temporary document, as references are taken into it below.
  const json morphology =
      json::parse(run.out).at("/SETUP/KORVMD/KORVPLANE_2D/0/MORPHOLOGY"_json_pointer);
  const json& parameter = morphology.at("PARAMETER");
  EXPECT_EQ(parameter.at("porosity"), 37.0);
  EXPECT_EQ(parameter.at("density"), 2650.0);
  EXPECT_EQ(parameter.at("control_volume_type"), "constant");
  EXPECT_EQ(parameter.at("control_volume_initial"), "soildef");
  EXPECT_EQ(parameter.at("create_new_layers"), "off");
  EXPECT_EQ(parameter.at("min_theta_critic"), 0.02);
  EXPECT_EQ(parameter.at("distortion_time_interval"), -1.0);
  // A tag without a default stays out of the JSON altogether; it is not written as null or 0. The
  // same holds for hiding_exponent further down.
  EXPECT_FALSE(parameter.contains("max_layer_thickness"));
  const json& formula = morphology.at("BEDLOAD").at("FORMULA");
  EXPECT_EQ(formula.at("bedload_exponent"), 1.5);
  EXPECT_EQ(formula.at("bedload_factor"), 1.0);
  EXPECT_EQ(formula.at("theta_critical_approach"), "theta_critical_vanrijn");
  EXPECT_EQ(formula.at("local_slope_correction"), "local_slope_vanrijn");
  EXPECT_FALSE(formula.contains("hiding_exponent"));
  EXPECT_EQ(morphology.at("BEDLOAD").at("PARAMETER").at("limit_bedload_wetted"), "on");
  EXPECT_EQ(morphology.at("BEDMATERIAL").at("SOIL_ASSIGNMENT").at("type"), "index_table");
  EXPECT_EQ(morphology.at("BEDMATERIAL").at("MIXTURE").at(0).at("name"), "gravel");
  // The whole object is compared, so any further default that appeared in INITIAL would fail here,
  // unlike the checks of single members above.
  EXPECT_EQ(morphology.at("INITIAL"), json::parse(R"({"type": "initial_mesh"})"));
}

// The counterpart of the faulty morphologies: inputs close to a refused one that have to be
// accepted. A range check made too strict shows up here and not in the tables of refusals.
TEST_F(PlaneConverter, ValidMorphologiesPassTheConverter) {
  // Two stored times, 0 and 3600. The cases continue from this file once without naming a time and
  // once at 3600.0005, which is 0.0005 s beside the stored 3600 and still has to be taken as that
  // time; the faulty case at 1800 has no such neighbour.
  KORVparse::test::writeResultTimes(testFolder() + "/two.h5", {0, 3600});
  // Eleven stored times, 0 to 1000 in steps of 100, so that one number of outputs has two digits.
  KORVparse::test::writeResultTimes(testFolder() + "/eleven.h5",
                                    {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000});
  // The absolute level is negative, which has to pass as an ordinary elevation and not be taken
  // for a level that was left out. No relative height is given, since both together are refused.
  const std::string dredge =
      "         SOURCE {\n            EXTERNAL_SOURCE {\n               type = dredge\n"
      "               node_ids = ( 1 5 )\n               dredge_level_absolute = -1.0\n"
      "               dredge_trigger_height = 0.2\n            }\n         }\n";
  // Two index entries and two angles in each of the three lists, as their lengths have to agree.
  // It also carries a value of two words and a cycle step of 0, which the end of this test looks
  // up in the JSON.
  const std::string gravity =
      "         GRAVITATIONAL_TRANSPORT {\n            index = ( 1 2 )\n"
      "            angle_failure_dry = ( 60 60 )\n            angle_failure_wetted = ( 35 35 )\n"
      "            angle_failure_deposited = ( 20 20 )\n"
      "            gravity_transport_on_cells = fully wetted\n            cycle_step = 0\n"
      "         }\n";
  // Sets neither a number of fractions nor pick-up factors, and starts from clear water, so it has
  // to pass with the single grain class of the minimal morphology.
  const std::string suspension =
      "         SUSPENDED_LOAD {\n            PARAMETER {\n               scheme = upwind\n"
      "               diffusion = off\n               sediment_exchange = on\n"
      "            }\n            INITIAL {\n               type = clear_water\n"
      "            }\n         }\n";
  // Place and messages are not needed here, since each text is expected to end with exit code 0.
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"a dredge level of -1.0 m", withMorphologyBlock(dredge)},
      {"slope failures on fully wetted cells at every step", withMorphologyBlock(gravity)},
      {"parker with one grain class",
       withDiameters("diameters = ( 2 )", "volume_fraction = ( 100 )", "bedload_formula = parker")},
      {"suspension exchanging with the bed", withMorphologyBlock(suspension)},
      {"continued from two outputs",
       withMorphologyTags("         INITIAL {", "type = continue\nfile = two.h5\n")},
      {"continued from eleven outputs",
       withMorphologyTags("         INITIAL {", "type = continue\nfile = eleven.h5\n")},
      {"continued at 3600.0005 s",
       withMorphologyTags("         INITIAL {",
                          "type = continue\nfile = two.h5\nrestart_solution_time = 3600.0005\n")},
  };
  // A failed case does not stop the loop; the converter's error text is shown with the name of the
  // case.
  for (const auto& c : cases) {
    const ProcessResult run = convert({write("model.krc", c.text), "-o", "model.json"});
    EXPECT_EQ(run.exitCode, 0) << c.what << "\n" << run.err;
  }
  // The gravity text is converted once more without -o, so that its JSON can be read from the
  // standard output; the loop above looked at the exit code alone.
  const ProcessResult run = convert({write("model.krc", withMorphologyBlock(gravity))});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const json converted = json::parse(run.out).at(
      "/SETUP/KORVMD/KORVPLANE_2D/0/MORPHOLOGY/GRAVITATIONAL_TRANSPORT"_json_pointer);
  // The value has to arrive whole, with the space between its two words.
  EXPECT_EQ(converted.at("gravity_transport_on_cells"), "fully wetted");
  // A step of 0 is a value the file gives, so it must be neither refused nor replaced by a
  // default.
  EXPECT_EQ(converted.at("cycle_step"), 0);
}

// The morphology's table of refusals, built from the minimal morphology. Where a case needs
// several grain classes it also changes the formula and the fractions, so that the fault under
// test is not hidden behind a mismatch between them.
TEST_F(PlaneConverter, FaultyMorphologiesEndWithTheirMessageUnderTheirBlock) {
  KORVparse::test::writeResultTimes(testFolder() + "/two.h5", {0, 3600});
  // A result file without a stored time, which must be refused with a message of its own rather
  // than with an empty list of valid times.
  KORVparse::test::writeResultTimes(testFolder() + "/empty.h5", {});
  write("uneven.2dm", KORVparse::test::unevenPlaneMesh);
  // Matches the mixture in threeClasses, whose fractions have already been changed to 50, 30 and
  // 20; the mixture of the minimal morphology would not match. Put in three times it draws six
  // messages, which is one for each mixture and each other one of the same name, 3 times 2.
  const std::string threeClassMixture =
      "            MIXTURE {\n               name = gravel\n"
      "               volume_fraction = ( 50 30 20 )\n            }\n";
  const std::string threeClasses = morphologyWith(
      "diameters = ( 1 2 4 )", "volume_fraction = ( 50 30 20 )", "bedload_formula = mpm_multi");
  // Copied from the minimal morphology to the letter, so that it can be found and replaced by
  // three copies of itself. These draw three messages, one for each pair, where the three mixtures
  // draw six.
  const std::string soil =
      "            SOIL_DEF {\n               name = bed\n"
      "               LAYER {\n                  mixture = gravel\n"
      "                  bottom_elevation = -1.0\n               }\n"
      "            }\n";
  // Wraps tags in the two blocks of a sediment source. The closing brace follows directly, so tags
  // has to end with a line end.
  const auto source = [](const std::string& tags) {
    return "         SOURCE {\n            EXTERNAL_SOURCE {\n" + tags +
           "            }\n         }\n";
  };
  // The tags are written without indentation, with type first, so that "type = open" or "type =
  // weir" can serve as the marker of the block's line.
  const auto inner = [](const std::string& type, const std::string& first,
                        const std::string& second) {
    return "INNER_BOUNDARY {\ntype = " + type + "\nstring_name1 = " + first +
           "\nstring_name2 = " + second + "\n}\n";
  };
  // Inserted three times in a row into BEDLOAD, which gives three pairs on the string inflow and
  // so three messages.
  const std::string onInflow = "BOUNDARY {\ntype = IODown\nstring_name = inflow\n}\n";
  // Leaves out the dredge level. One case uses it like this and expects the missing level to be
  // named; another appends both an absolute level and a relative height, which are not allowed
  // together.
  const std::string dredge = "type = dredge\nnode_ids = ( 1 )\ndredge_trigger_height = 0.1\n";
  // First the inner boundary is put into BEDLOAD, then the mesh is exchanged for the one whose
  // strings have 3 and 2 nodes. The case also moves the morphology before GEOMETRY, so the counts
  // must still be compared although the strings are defined later in the file.
  const std::string uneven =
      edited(withInMorphology("         BEDLOAD {\n", inner("open", "gate_up", "gate_down")),
             "file = delta.2dm", "file = uneven.2dm");
  const std::string nodeCounts =
      "The two cross_strings for an inner boundary of type 'open' do not have the same number of "
      "nodes!";
  // Contains two faults, used by separate cases. As it stands, 3 fractions exceed the two grain
  // classes and have no pick-up factors. With 2 fractions and two factors put in, the
  // concentration of 1.5 remains as the fault to report. Messages beyond those listed do not
  // disturb a case, because expectRefused does not look for others.
  const std::string suspension =
      "         SUSPENDED_LOAD {\n            PARAMETER {\n               scheme = upwind\n"
      "               diffusion = off\n               sediment_exchange = on\n"
      "               number_susp_fractions = 3\n            }\n            INITIAL {\n"
      "               concentration = ( 0 1.5 )\n               type = index_table\n"
      "               index = ( 1 2 )\n               mixture = ( gravel gravel )\n"
      "            }\n         }\n";
  // Two classes with a formula for several grains, so that neither the formula nor the mixture
  // draws a message of its own in the suspension cases.
  const std::string twoClassMorphology =
      morphologyWith(twoClasses, "volume_fraction = ( 50 50 )", "bedload_formula = mpm_multi");
  const std::string noPlace =
      "No 'node_id', 'elem_id, or 'index' were defined to allocate the external sediment source.";
  // Some cases pin the exact limit of a check: a control volume of 0.1 is refused with layers of
  // 0.1, so equal thicknesses are not enough, and mpm_multi is refused with one class while
  // parker, in the test above, is not. The crosswise inner pairs name the same two strings in
  // swapped order and must still count as one conflict.
  const Case cases[] = {
      {"mpm with two grain classes",
       withDiameters(twoClasses, "volume_fraction = ( 50 50 )", "bedload_formula = mpm"),
       "MORPHOLOGY",
       "MORPHOLOGY {",
       {"'diameters' in GRAIN_CLASS block has more than one grain class defined, which is not "
        "compatible with the single grain bedload formula 'mpm'. Please change bedload formula "
        "or grain classes!"}},
      {"mpm_multi with one grain class",
       withDiameters("diameters = ( 2 )", "volume_fraction = ( 100 )",
                     "bedload_formula = mpm_multi"),
       "MORPHOLOGY",
       "MORPHOLOGY {",
       {"'diameters' in GRAIN_CLASS block has less than two grain classes defined, which is not "
        "compatible with the multi-grain bedload formula 'mpm_multi'."}},
      {"three mixtures of one name",
       planeWithMorphology(edited(threeClasses, threeClassMixture,
                                  threeClassMixture + threeClassMixture + threeClassMixture)),
       "BEDMATERIAL",
       "BEDMATERIAL {",
       {"Mixture 'gravel' has the same name as another mixture."},
       6},
      {"three soils of one name",
       planeWithMorphology(edited(planeMorphology, soil, soil + soil + soil)),
       "BEDMATERIAL",
       "BEDMATERIAL {",
       {"Two SOIL_DEF blocks share the same name 'bed'."},
       3},
      {"a control volume not thinner than the layers",
       withMorphologyTags("         PARAMETER {",
                          "create_new_layers = on\nmax_layer_thickness = 0.1\n"
                          "control_volume_thickness = ( 0.1 )\n"
                          "control_volume_thickness_index = ( 1 )\n"),
       "PARAMETER",
       "create_new_layers = on",
       {"The 'max_layer_thickness' is smaller than the thickness of the bed-load control volume "
        "'control_volume_thickness'. This is not permitted. Please correct the input."}},
      {"continued without file",
       withMorphologyTags("         INITIAL {", "type = continue\n"),
       "INITIAL",
       "type = continue",
       {"No restart file was specified. To 'continue' a simulation a restart file must be "
        "given!"}},
      {"continued at a time not stored",
       withMorphologyTags("         INITIAL {",
                          "type = continue\nfile = two.h5\nrestart_solution_time = 1800\n"),
       "INITIAL",
       "type = continue",
       {"Restart solution time '1800' does not exist within the file. Please choose a valid "
        "restart solution time. Valid times are: 0.000000 3600.000000 "}},
      {"continued from a file without solutions",
       withMorphologyTags("         INITIAL {", "type = continue\nfile = empty.h5\n"),
       "INITIAL",
       "type = continue",
       {"empty.h5' holds no stored solution to continue from."}},
      {"three boundaries on one string",
       withInMorphology("         BEDLOAD {\n", onInflow + onInflow + onInflow),
       "BEDLOAD",
       "BEDLOAD {",
       {"Two morphologic boundaries share the same boundary_string_name 'inflow' Every BOUNDARY "
        "needs a unique boundary_string_name assigned."},
       3},
      {"inner pairs crosswise",
       withInMorphology("         BEDLOAD {\n", inner("open", "gate_up", "gate_down") +
                                                    inner("open", "gate_down", "gate_up")),
       "BEDLOAD",
       "BEDLOAD {",
       {"Two inner boundaries share the same boundary_string_name... Every INNER BOUNDARY needs "
        "a unique boundary_string_name assigned."}},
      {"an inner boundary on an unknown string",
       withInMorphology("         BEDLOAD {\n", inner("open", "weir_up", "gate_down")),
       "INNER_BOUNDARY",
       "type = open",
       {"Inner Boundary string_name 'weir_up' not found in STRINGDEF block."}},
      {"inner strings of 3 and 2 nodes, morphology first",
       KORVparse::test::morphologyBeforeGeometry(uneven),
       "INNER_BOUNDARY",
       "type = open",
       {nodeCounts}},
      {"a weir without file",
       withInMorphology("         BEDLOAD {\n", inner("weir", "gate_up", "gate_down")),
       "INNER_BOUNDARY",
       "type = weir",
       {"Tag 'file' is mandatory but missing."}},
      {"upwind without upwind_index",
       withMorphologyTags("            PARAMETER {", "upwind = ( 0.5 )\n"),
       "PARAMETER",
       "upwind = ( 0.5 )",
       {"'upwind' has been specified in PARAMETER block for BEDLOAD but 'upwind_index' is "
        "missing. Please specify 'upwind_index'!"}},
      {"a static curvature without radii",
       withInMorphology("         BEDLOAD {\n",
                        "DIRECTION {\nlateral_transport_type = curvature_effect_static\n"
                        "lateral_index = ( 1 )\n}\n"),
       "DIRECTION",
       "lateral_transport_type = curvature_effect_static",
       {"'curvature_effect_static' has been specified in DIRECTION block but 'radius_static' is "
        "missing. Please specify 'radius_static'!"}},
      {"a dredge with both levels",
       withMorphologyBlock(source(dredge + "dredge_level_absolute = 400\n"
                                           "dredge_height_relative = 0.5\n")),
       "EXTERNAL_SOURCE",
       "type = dredge",
       {"For a 'dredge' source an absolute dredge level is given as well as an relative dredge "
        "height. This is not permitted. Please correct the input."}},
      {"a dredge without level",
       withMorphologyBlock(source(dredge)),
       "EXTERNAL_SOURCE",
       "type = dredge",
       {"For a 'dredge' source neither an absolute dredge level (dredge_level_absolute) nor a "
        "relative dredge height (dredge_height_relative) is specified."}},
      {"a source without place",
       withMorphologyBlock(source("type = coupling_sediment_discharge\n")),
       "EXTERNAL_SOURCE",
       "type = coupling_sediment_discharge",
       {noPlace}},
      {"failure angles of other counts",
       withMorphologyBlock("         GRAVITATIONAL_TRANSPORT {\nindex = ( 1 2 3 )\n"
                           "angle_failure_dry = ( 60 60 60 )\nangle_failure_wetted = ( 35 )\n"
                           "angle_failure_deposited = ( 20 20 20 )\n}\n"),
       "GRAVITATIONAL_TRANSPORT",
       "index = ( 1 2 3 )",
       {"Number of entries in 'index' and 'angle_failure_wetted' do not match in "
        "GRAVITATIONAL_TRANSPORT block for MORPHOLOGY."}},
      {"three suspended fractions over two classes without pick-up factors",
       planeWithMorphology(
           edited(twoClassMorphology, "         INITIAL {\n", suspension + "         INITIAL {\n")),
       "PARAMETER",
       "scheme = upwind",
       {"number of suspended fractions is higher than the amount of grain classes defined in the "
        "bed material block!",
        "The amount of pickup factors is different from the number of suspended fractions."}},
      {"a concentration above 1",
       planeWithMorphology(edited(twoClassMorphology, "         INITIAL {\n",
                                  edited(suspension, "number_susp_fractions = 3",
                                         "number_susp_fractions = 2\npickup_factors = ( 1 1 )") +
                                      "         INITIAL {\n")),
       "INITIAL",
       "concentration = ( 0 1.5 )",
       {"Concentrations above 1.0 in the concentration list for index_table is not allowed. "
        "Concentrations are between 0 and 1."}},
      {"fixed-bed lists of other lengths",
       withInMorphology("         BEDMATERIAL {\n",
                        "FIXED_BED {\ntype = nodes\nnode_ids = ( 1 2 )\nzb_fix = ( 9 )\n}\n"),
       "FIXED_BED",
       "type = nodes",
       {"'node_ids' and 'zb_fix' have not the same number of entries in FIXED_BED block."}},
      {"a fixed-bed mesh that does not exist",
       withInMorphology("         BEDMATERIAL {\n",
                        "FIXED_BED {\ntype = meshfile\nfile = rock.2dm\n}\n"),
       "FIXED_BED",
       "type = meshfile",
       {"rock.2dm' does not exist. Please give a valid file name for the meshfile file."}},
      {"a moving-bed file that does not exist",
       edited(planeWithMorphology(), "         STRINGDEF {\n",
              "         MOVABLE_BED {\n            file = moving.txt\n         }\n"
              "         STRINGDEF {\n"),
       "MOVABLE_BED",
       "file = moving.txt",
       {"Can not open file"}},
  };
  for (const Case& c : cases) expectRefused(c);
}

}  // namespace
