// Damaged and implausible inputs through the real programs (fronts and workers of the build):
// a 400 m reach cut from the river-reach example (1000 triangles, an inflow hydrograph, a
// rating curve downstream), with one fault put into the command file, the mesh, a series file,
// the model-definition file, the simulation configuration or the results file, or with a full
// disk. Every row must end with a message that names what is wrong, exit code 1 (no signal)
// and no output that looks complete.
#include "ProcessRun.h"
#include "TestFolder.h"

#include "h5io/Attributes.h"
#include "h5io/Dataset.h"
#include "h5io/File.h"

#include <gtest/gtest.h>
#include <hdf5.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using korv::testing::ProcessResult;
using korv::testing::readTextFile;
using korv::testing::replaceInFile;

const std::string bin = KORV_BIN_DIR;
const std::string example = std::string(KORV_SOURCE_DIR) + "/examples/river_reach";
const double nan = std::numeric_limits<double>::quiet_NaN();

ProcessResult run(const std::string& folder, const std::string& program, const std::vector<std::string>& arguments) {
  korv::testing::ProcessOptions options;
  options.workingFolder = folder;
  return korv::testing::runProcess(bin + "/" + program, arguments, folder, options);
}

// The program with the file size limited to `kilobytes`, as on a disk that fills up.
ProcessResult runOnFullDisk(const std::string& folder, int kilobytes, const std::string& program,
                            std::vector<std::string> arguments) {
  korv::testing::ProcessOptions options;
  options.workingFolder = folder;
  arguments.insert(arguments.begin(), {"-c", "trap '' XFSZ; ulimit -f " + std::to_string(kilobytes) +
                                                 "; exec \"$0\" \"$@\"",
                                       bin + "/" + program});
  return korv::testing::runProcess("/bin/bash", arguments, folder, options);
}

// Value `index` of the dataset at `path` becomes `value` (converted to the dataset's type).
void patchValue(const std::string& file, const std::string& path, std::uint64_t index, double value) {
  const h5io::File h5 = h5io::openFile(file, h5io::ReadWrite);
  h5io::openDataset(h5, path).visit([&](auto&& table) {
    using Element = std::remove_pointer_t<decltype(table.data())>;
    table.data()[index] = static_cast<Element>(value);
    h5io::write(h5, path, table.data(), {table.dims()[0], table.dims()[1]});
  });
}

// The reach: mesh, command file, series files and configurations in a fresh folder.
std::string reach(const std::string& name) {
  const std::string folder = korv::testing::testFolder() + "/" + name;
  fs::create_directories(folder);
  for (const char* file : {"river_reach.json", "inflow_hydrograph.txt", "rating_curve.txt", "results.json"}) {
    fs::copy_file(example + "/" + file, folder + "/" + file);
  }
  std::ofstream(folder + "/simulation.json")
      << R"({"SIMULATION":{"TIME":{"start":0,"end":600,"out":60},"TIMESTEP":{"init":0.1,"minimum":0.0001},)"
         R"("OUTPUT":["water_depth","water_surface","flow_velocity"]}})";
  const ProcessResult mesh =
      korv::testing::runProcess("/usr/bin/python3",
                                {std::string(KORV_SOURCE_DIR) + "/examples/tools/make_mesh.py", "--nx", "20", "--ny",
                                 "25", "--length", "400", "--width", "100", "--slope", "0.001", "--z0", "402",
                                 "--floodplain-width", "30", "--floodplain-height", "1.5",
                                 "--floodplain-cross-slope", "0.02", "--strings", folder + "/reach.2dm"},
                                folder);
  EXPECT_EQ(mesh.exitCode, 0) << mesh.err;
  return folder;
}

ProcessResult setup(const std::string& folder) { return run(folder, "KRv4_setup", {"river_reach.json"}); }

// The change of a text of a file of the reach's folder.
std::function<void(const std::string& folder)> replacing(const std::string& file, const std::string& from,
                                                         const std::string& to) {
  return [=](const std::string& folder) { replaceInFile(folder + "/" + file, from, to); };
}

// The example's hydrograph (20 to 180 m3/s) written in l/s.
void hydrographInLitresPerSecond(const std::string& folder) {
  std::ofstream(folder + "/inflow_hydrograph.txt") << "0 20000\n300 20000\n1500 180000\n3000 20000\n7200 20000\n";
}

ProcessResult simulate(const std::string& folder) {
  return run(folder, "KRv4_simulation", {"simulation.json", "setup.h5", "-b", "omp", "-n", "2"});
}

struct Row {
  const char* name;
  std::function<void(const std::string& folder)> damage;
  std::function<ProcessResult(const std::string& folder)> program;
  const char* message;     // part of the error stream
  const char* noOutput;    // a file that must not exist afterwards, or "" when partial outputs remain
  bool earlierOutputsReadable = false;  // the results file holds the outputs before the stop
};

void expectRefused(const Row& row, const std::string& folder, const ProcessResult& result) {
  EXPECT_EQ(result.exitCode, 1) << row.name << "\n" << result.out.substr(0, 3000) << result.err;
  EXPECT_NE(result.err.find(row.message), std::string::npos) << row.name << ": " << result.err;
  EXPECT_EQ(result.out.find("KORVELLA successfully processed"), std::string::npos) << row.name;
  if (std::string(row.noOutput).empty()) return;
  EXPECT_FALSE(fs::exists(folder + "/" + row.noOutput)) << row.name;
}

TEST(MutatedInputs, SetupRefusesDamagedCommandMeshAndSeriesFiles) {
  const std::string command = "river_reach.json", mesh = "reach.2dm";
  const Row rows[] = {
      {"node_at_1e308", [&](const std::string& f) { replaceInFile(f + "/" + mesh, "ND 1 0", "ND 1 1e308"); }, setup,
       "number '1e308' out of range", "setup.h5"},
      {"node_nan", [&](const std::string& f) { replaceInFile(f + "/" + mesh, "ND 1 0", "ND 1 nan"); }, setup,
       "number 'nan' out of range", "setup.h5"},
      {"corrupted_element_card", [&](const std::string& f) { replaceInFile(f + "/" + mesh, "E3T 1 ", "E3X 1 "); },
       setup, "unknown card 'E3X' (mesh file <reach.2dm>, line", "setup.h5"},
      // A mesh without cells is said as such, not as the first content that misses them.
      {"empty_mesh", [&](const std::string& f) { std::ofstream(f + "/" + mesh, std::ios::trunc); }, setup,
       "The mesh is empty: it holds no nodes and no elements (no ND, E3T or E4Q card after a MESH2D line, before "
       "which every line is ignored), so no plane can be built on it (mesh file <reach.2dm>)",
       "setup.h5"},
      {"mesh_without_elements",
       [&](const std::string& f) {
         std::istringstream lines(readTextFile(f + "/" + mesh));
         std::ofstream nodesOnly(f + "/" + mesh, std::ios::trunc);
         for (std::string line; std::getline(lines, line);)
           if (line.compare(0, 3, "E3T") != 0) nodesOnly << line << "\n";
       },
       setup, "The mesh holds 546 nodes but no elements (no E3T or E4Q card after a MESH2D line", "setup.h5"},
      // Values that would stall the run: a node far beyond the cells, gravity and an initial
      // depth far outside anything a model can step through.
      {"node_at_9e9", [&](const std::string& f) { replaceInFile(f + "/" + mesh, "ND 546 400 100", "ND 546 9e9 100"); }, setup,
       "The mesh spans 9e+09 m, ", "setup.h5"},
      {"gravity_1e20",
       [&](const std::string& f) { replaceInFile(f + "/" + command, R"("gravity": 9.81)", R"("gravity": 1e20)"); },
       setup, "SETUP/KORVHPC/PHYSICAL_PROPERTIES/gravity = 1e+20 m/s2: the gravity lies far outside", "setup.h5"},
      {"initial_depth_1e20",
       [&](const std::string& f) { replaceInFile(f + "/" + command, R"("h": 0.68)", R"("h": 99999999999999999999)"); },
       setup, "INITIAL/regions/0/h = 1e+20: the initial depth 1e+20 m lies deeper than any water on Earth",
       "setup.h5"},
      {"initial_u_1e300",
       [&](const std::string& f) { replaceInFile(f + "/" + command, R"("u": 0.8)", R"("u": 1e300)"); }, setup,
       "The model value 'CellsAll/HydState', row", "setup.h5"},
      {"series_row_with_extra_number",
       [&](const std::string& f) { replaceInFile(f + "/inflow_hydrograph.txt", "1500  180", "1500  180 5"); },
       setup, "inflow_hydrograph.txt>, line 7: 3 numbers, but the rows of the file hold 2", "setup.h5"},
      {"disk_full", [](const std::string&) {},
       [](const std::string& f) { return runOnFullDisk(f, 40, "KRv4_setup", {"river_reach.json"}); },
       "Writing the model-definition file <setup.h5.partial> failed", "setup.h5"},
  };
  for (const Row& row : rows) {
    const std::string folder = reach(row.name);
    row.damage(folder);
    expectRefused(row, folder, row.program(folder));
    EXPECT_FALSE(fs::exists(folder + "/setup.h5.partial")) << row.name;
  }
}

TEST(MutatedInputs, SimulationRefusesDamagedModelsAndStopsOnANonFiniteState) {
  const std::string base = reach("base");
  ASSERT_EQ(setup(base).exitCode, 0);
  auto model = [](const char* path, std::uint64_t index, double value) {
    return [=](const std::string& f) { patchValue(f + "/setup.h5", path, index, value); };
  };
  const Row rows[] = {
      {"cell_edge_sign", model("CellsAll/EdgeSign", 4, 2147483647.0), simulate,
       "'CellsAll/EdgeSign', element 1: value 1 is 2147483647, expected 1 or -1.", "results.h5"},
      {"node_string_sign", model("NodeStrg/EdgeSign", 3, 2.0), simulate, "'NodeStrg/EdgeSign', element 0: ",
       "results.h5"},
      {"boundary_type_999", model("EdgHydBC/HydBType", 0, 999.0), simulate,
       "'EdgHydBC/HydBType', element 0: value 0 is 999, expected 100 to 116", "results.h5"},
      {"bed_nan", model("CellsAll/BottomEl", 3, nan), simulate,
       "'CellsAll/BottomEl', element 3: value 0 is nan, expected a finite number.", "results.h5"},
      {"node_coordinate_nan", model("NodesAll/Coordnts", 2, nan), simulate,
       "'NodesAll/Coordnts', element 0: value 2 is nan, expected a finite number.", "results.h5"},
      {"area_negative", model("CellsAll/GeomArea", 7, -2.0), simulate,
       "'CellsAll/GeomArea', element 7: value 0 is -2, expected a value above 0.", "results.h5"},
      {"normal_not_unit", model("EdgesAll/NormVect", 0, 3.0), simulate, "'EdgesAll/NormVect', element 0: ",
       "results.h5"},
      {"friction_inf", model("CellsAll/Friction", 0, HUGE_VAL), simulate, "'CellsAll/Friction', element 0: ",
       "results.h5"},
      {"series_nan", model("InSeries/NumValue", 1, nan), simulate, "'InSeries/NumValue', element 0: value 1 is nan",
       "results.h5"},
      {"gravity_nan", model("Parameters/Gravity", 0, nan), simulate,
       "The parameter 'Gravity' in 'setup.h5' must be a finite number, but is nan.", "results.h5"},
      {"dtmax_zero", model("Parameters/DTmax", 0, 0.0), simulate,
       "The parameter 'DTmax' in 'setup.h5' must be greater than 0, but is 0.", "results.h5"},
      {"start_after_end",
       [](const std::string& f) { replaceInFile(f + "/simulation.json", R"("start":0)", R"("start":900)"); },
       simulate, "The simulation has no time to run: SIMULATION/TIME/start is 900 s, SIMULATION/TIME/end 600 s.",
       "results.h5"},
      {"no_run_time",
       [](const std::string& f) { replaceInFile(f + "/simulation.json", R"("start":0)", R"("start":600)"); },
       simulate, "The simulation has no time to run: SIMULATION/TIME/start is 600 s, SIMULATION/TIME/end 600 s.",
       "results.h5"},
      // A start after 0 continues a stored run: without its results file there is nothing to go on from.
      {"continued_without_results", replacing("simulation.json", R"("start":0)", R"("start":300)"), simulate,
       "SIMULATION/TIME/start is 300 s: a run that starts after 0 s continues a stored run from its output at that "
       "time in the results file <results.h5>, which does not exist (looked for at <",
       "results.h5"},
      {"state_overflows", model("InSeries/NumValue", 1, 1e300), simulate, "no longer a finite number at t = ", "",
       true},
      {"step_stays_below_minimum",
       [](const std::string& f) { replaceInFile(f + "/simulation.json", R"("minimum":0.0001)", R"("minimum":50)"); },
       simulate, "the time step stays below the minimum of 50 s (SIMULATION/TIMESTEP/minimum): 1001 steps", "", true},
      {"disk_full", [](const std::string&) {},
       [](const std::string& f) {
         return runOnFullDisk(f, 200, "KRv4_simulation", {"simulation.json", "setup.h5", "-n", "2"});
       },
       "Writing the ", ""},
  };
  for (const Row& row : rows) {
    const std::string folder = reach(row.name);
    fs::copy_file(base + "/setup.h5", folder + "/setup.h5");
    row.damage(folder);
    const ProcessResult result = row.program(folder);
    expectRefused(row, folder, result);
    if (row.earlierOutputsReadable) {
      EXPECT_TRUE(h5io::exists(h5io::openFile(folder + "/results.h5", h5io::ReadOnly),
                               "/RESULTS/CellsAll/HydState/0000000"))
          << row.name;
    }
  }
}

// The stop of a run that cannot advance says where: the element whose edges limit the step.
TEST(MutatedInputs, AStepBelowTheMinimumNamesTheElementThatLimitsIt) {
  const std::string folder = reach("limiting_element");
  ASSERT_EQ(setup(folder).exitCode, 0);
  replaceInFile(folder + "/simulation.json", R"("minimum":0.0001)", R"("minimum":50)");
  const ProcessResult result = simulate(folder);
  EXPECT_EQ(result.exitCode, 1) << result.err;
  const std::regex place("the run cannot advance\\. There element [0-9]+ at \\([-0-9.e+]+, [-0-9.e+]+\\) limits the "
                         "step to [0-9.e+-]+ s at CFL 1 \\(depth [0-9.e+-]+ m, speed [0-9.e+-]+ m/s\\)\\.");
  EXPECT_TRUE(std::regex_search(result.err, place)) << result.err;
}

TEST(MutatedInputs, ResultsRefuseAResultsFileWithoutTimesAndAFullDisk) {
  const std::string base = reach("base");
  ASSERT_EQ(setup(base).exitCode, 0);
  ASSERT_EQ(simulate(base).exitCode, 0);
  const Row rows[] = {
      {"missing_time",
       [](const std::string& f) {
         const h5io::File h5 = h5io::openFile(f + "/results.h5", h5io::ReadWrite);
         ASSERT_GE(H5Adelete_by_name(h5.id(), "/RESULTS/CellsAll/HydState/0000002", "t", H5P_DEFAULT), 0);
       },
       [](const std::string& f) { return run(f, "KRv4_results", {"results.json", "results.h5"}); },
       "the output '/RESULTS/CellsAll/HydState/0000002' in 'results.h5' has no readable time attribute 't'.", ""},
      {"disk_full", [](const std::string&) {},
       [](const std::string& f) { return runOnFullDisk(f, 20, "KRv4_results", {"results.json", "results.h5"}); },
       "Writing data to file failed: Writing the HDF5 file 'results_aux.h5' to the disk failed", ""},
  };
  for (const Row& row : rows) {
    const std::string folder = reach(row.name);
    fs::copy_file(base + "/results.h5", folder + "/results.h5");
    row.damage(folder);
    expectRefused(row, folder, row.program(folder));
  }
}

// Mistakes of a new user: refused with the message naming the file or the command file's path
// and what to do, standing in the last lines of the program's error stream; or, where the model
// can still run, said once as a warning.
TEST(MutatedInputs, NewUsersMistakesAreSaidWhereTheyAreSeen) {
  const std::string command = "river_reach.json";
  const struct {
    const char* name;
    std::function<void(const std::string& folder)> change;
    int exitCode;
    const char* message;  // in the last lines of the error stream (exit 1) or in the output (exit 0)
  } rows[] = {
      {"missing_mesh", [&](const std::string& f) { replaceInFile(f + "/" + command, "reach.2dm", "bump.2dm"); }, 1,
       "The mesh file <bump.2dm> does not exist: it was looked for at <"},
      {"missing_node_string", [](const std::string& f) { replaceInFile(f + "/reach.2dm", " downstream", " outlet"); },
       1, "node string <downstream> of "},
      {"inflow_pointing_out",
       [&](const std::string& f) {
         replaceInFile(f + "/" + command, R"({ "name": "upstream", "upstream_direction": "left" })",
                       R"({ "name": "upstream", "upstream_direction": "right" })");
       },
       1, "its inflow through node string <upstream> points out of the mesh, so no water would enter."},
      {"outflow_string_inside_the_mesh",
       [](const std::string& f) {
         // The cross section half-way down (nodes 261 to 286 of the 21 x 26 grid) takes the name.
         replaceInFile(f + "/reach.2dm", " downstream", " old_outlet");
         std::string middle = "NS";
         for (int node = 261; node <= 286; ++node) middle += " " + std::to_string(node == 286 ? -node : node);
         std::ofstream(f + "/reach.2dm", std::ios::app) << middle << " downstream\n";
       },
       1, "its node string <downstream> does not lie on the outline of the mesh"},
      {"manning_n_of_30",
       [&](const std::string& f) { replaceInFile(f + "/" + command, R"("default_friction": 0.03)", R"("default_friction": 30)"); },
       1, "the manning roughness 30 is impossible: Manning's n of rivers lies between about 0.01 and 0.2"},
      {"rating_curve_falling",
       [](const std::string& f) { replaceInFile(f + "/rating_curve.txt", "403.9  495.61", "403.9  95.61"); }, 1,
       "rating curve <rating_curve.txt> of "},
      {"rating_curve_below_the_bed",
       [](const std::string& f) {
         // Depths where levels belong: 0 m to 2 m against beds of 401.6 m and more at the outlet.
         std::ofstream(f + "/rating_curve.txt") << "0.0 0.0\n1.0 38.97\n2.0 129.36\n";
       },
       1,
       "rating curve <rating_curve.txt> of SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/BOUNDARY/STANDARD[1]/hqrelation_file: "
       "its highest level, 2 m, lies below the lowest bed along the boundary, 401.607 m, so the curve never meets the "
       "water there. A rating curve lists water-surface elevations above the bed"},
      // Gravity in mm/s2: within what the setup took before, far beyond any planet a river runs on.
      {"gravity_in_millimetres",
       [&](const std::string& f) { replaceInFile(f + "/" + command, R"("gravity": 9.81)", R"("gravity": 9810)"); }, 1,
       "SETUP/KORVHPC/PHYSICAL_PROPERTIES/gravity = 9810 m/s2: the gravity lies far outside the values a model can be "
       "run with (0.1 to 1000 m/s2"},
      // A node string's upstream side turned: the rating curve lets nothing out, the reach fills.
      {"outflow_turned_the_wrong_way",
       replacing(command, R"({ "name": "downstream", "upstream_direction": "left" })",
                 R"({ "name": "downstream", "upstream_direction": "right" })"),
       1,
       "its outflow through node string <downstream> points into the mesh, so no water would leave: the boundary "
       "would act as a wall, the water rising behind it. SETUP/KORVHPC/KORVPLANE_2D/GEOMETRY/STRINGDEF[1]/"
       "upstream_direction is \"right\": please set it to \"left\", the side of the mesh."},
      // The multi-domain model's rule: a viscosity no model can be run with is refused.
      {"viscosity_of_honey",
       replacing(command, R"("fluid_density": 1000,)", R"("fluid_density": 1000, "fluid_viscosity": 0.5,)"), 1,
       "SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/PARAMETER/fluid_viscosity = 0.5 m2/s: the kinematic viscosity lies far "
       "outside the values a model can be run with"},
      // Sound models, only unusual or most likely meant otherwise: warned once, not refused.
      {"courant_above_the_stable_one", replacing(command, R"("CFL": 0.5)", R"("CFL": 0.9)"), 0,
       " -> WARNING: SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/PARAMETER/CFL is 0.9: the time step is taken at the "
       "Courant number 0.5"},
      {"viscosity_uncommon",
       replacing(command, R"("fluid_density": 1000,)", R"("fluid_density": 1000, "fluid_viscosity": 0.005,)"), 0,
       " -> WARNING: SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/PARAMETER/fluid_viscosity = 0.005 m2/s: the kinematic "
       "viscosity lies outside its common values (1e-08 to 0.001 m2/s"},
      {"two_regions_on_one_material",
       replacing(command, R"({ "name": "floodplain", "index": [2] })", R"({ "name": "floodplain", "index": [1, 2] })"),
       0,
       " -> WARNING: MatID 1 has already been assigned to a region: region 'channel' holds it, and "
       "SETUP/KORVHPC/KORVPLANE_2D/GEOMETRY/REGIONDEF[1]/index puts it into region 'floodplain' too."},
      // The hydrograph in l/s: far beyond what the rating curve passes (its run, below).
      {"inflow_in_litres_per_second", [](const std::string& f) { hydrographInLitresPerSecond(f); }, 0,
       " -> WARNING: the inflows reach 180000 m3/s (SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/BOUNDARY/STANDARD[0]/"
       "discharge_file <inflow_hydrograph.txt>: 180000 m3/s), 345 times the 521.06 m3/s that the rating curves of "
       "the outflows pass at their highest levels"},
      // A spring of 6 m3/s given as a source in l/s: an inflow as the boundaries' are.
      {"source_in_litres_per_second",
       replacing(command, R"("BOUNDARY": {)",
                 R"("SOURCE": [{ "name": "spring", "type": "total", "region_name": "channel", "data": 6000 }],
          "BOUNDARY": {)"),
       0,
       " -> WARNING: the inflows reach 6180 m3/s (SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/BOUNDARY/STANDARD[0]/"
       "discharge_file <inflow_hydrograph.txt>: 180 m3/s, SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/SOURCE[0]/data: "
       "6000 m3/s), 12 times the 521.06 m3/s that the rating curves of the outflows pass at their highest levels"},
      // Meshes: an element card spoilt, which the multi-domain plane dropped (a hole), and an element
      // moved onto the nodes of its neighbour (an overlap), refused naming the line resp. both elements.
      {"mesh_card_spoilt", [](const std::string& f) { replaceInFile(f + "/reach.2dm", "E3T 2 ", "XE3T 2 "); }, 1,
       "unknown card 'XE3T' (mesh file <reach.2dm>, line 4)"},
      {"mesh_element_moved_onto_other_nodes",
       [](const std::string& f) { replaceInFile(f + "/reach.2dm", "E3T 2 1 28 2 ", "E3T 2 1 27 2 "); }, 1,
       "the elements 1 and 2 overlap: both lie on the same side of their common side from node 1 to node 27, so the "
       "mesh holds the area they share twice. Please check their node numbers (an element moved onto other nodes, "
       "or one given twice?). (mesh file <reach.2dm>)"},
      {"sound_example", [](const std::string&) {}, 0, ""},
      {"reservoir_150_m_deep",
       [&](const std::string& f) { replaceInFile(f + "/" + command, R"("h": 0.68)", R"("h": 150)"); }, 0,
       " -> WARNING: SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/INITIAL/regions/0/h = 150: the initial depth 150 m lies more "
       "than 100 m above the relief of the mesh"},
  };
  for (const auto& row : rows) {
    const std::string folder = reach(row.name);
    row.change(folder);
    const ProcessResult result = setup(folder);
    EXPECT_EQ(result.exitCode, row.exitCode) << row.name << "\n" << result.err;
    // Internal diagnostics are not a user's business.
    EXPECT_EQ(result.out.find("dependency relicts"), std::string::npos) << row.name;
    const std::string& stream = row.exitCode == 0 ? result.out : result.err;
    const std::string last = stream.substr(stream.size() > 600 ? stream.size() - 600 : 0);
    EXPECT_NE((row.exitCode == 0 ? stream : last).find(row.message), std::string::npos) << row.name << ": " << stream;
    if (row.exitCode != 0) continue;
    // A sound model is silent, a warning said once.
    if (*row.message == '\0') {
      EXPECT_EQ(stream.find("WARNING"), std::string::npos) << row.name << ": " << stream;
    } else {
      EXPECT_EQ(stream.find(row.message), stream.rfind(row.message)) << row.name << ": said twice";
    }
  }
}

// The bed-load example's sediment in the units of another road: a density in g/m3, the formula's
// coefficient or its factor a thousand times the published one; refused by the setup naming the
// path and the value, as the multi-domain command file's checks refuse them.
TEST(MutatedInputs, SedimentValuesBeyondWhatRiversHaveAreRefusedBeforeTheRun) {
  const std::string source = std::string(KORV_SOURCE_DIR) + "/examples/bedload_feed";
  const struct {
    const char* name;
    const char* from;
    const char* to;
    const char* message;
  } rows[] = {
      {"sediment_density_in_grams", R"("sediment_density": 2650)", R"("sediment_density": 2.65e6)",
       "The 'SETUP/KORVHPC/KORVPLANE_2D/MORPHOLOGY/PARAMETER/sediment_density' of the sediment is 2.65e+06 kg/m3, "
       "above the heaviest minerals"},
      {"mpm_coefficient_of_8000", R"("coefficient": 8,)", R"("coefficient": 8000,)",
       "SETUP/KORVHPC/KORVPLANE_2D/MORPHOLOGY/BEDLOAD/FORMULA/coefficient = 8000: the coefficient of the Meyer-Peter "
       "and Mueller formula is 8 as published"},
      {"bedload_factor_of_8000", R"("factor": 1, "coefficient")", R"("factor": 8000, "coefficient")",
       "SETUP/KORVHPC/KORVPLANE_2D/MORPHOLOGY/BEDLOAD/FORMULA/factor = 8000: the factor multiplies the transport"},
      {"sound", "", "", ""},
  };
  for (const auto& row : rows) {
    const std::string folder = korv::testing::testFolder() + "/" + row.name;
    fs::create_directories(folder);
    fs::copy_file(source + "/bedload_feed.json", folder + "/bedload_feed.json");
    const ProcessResult mesh = korv::testing::runProcess(
        "/usr/bin/python3",
        {std::string(KORV_SOURCE_DIR) + "/examples/tools/make_mesh.py", "--nx", "40", "--ny", "4", "--length", "200",
         "--width", "20", "--slope", "0.001", "--z0", "10", "--strings", folder + "/channel.2dm"},
        folder);
    ASSERT_EQ(mesh.exitCode, 0) << mesh.err;
    if (*row.from != '\0') replaceInFile(folder + "/bedload_feed.json", row.from, row.to);
    const ProcessResult result = run(folder, "KRv4_setup", {"bedload_feed.json"});
    const bool refused = *row.message != '\0';
    EXPECT_EQ(result.exitCode, refused ? 1 : 0) << row.name << "\n" << result.err;
    EXPECT_EQ(fs::exists(folder + "/setup.h5"), !refused) << row.name;
    if (refused) {
      EXPECT_NE(result.err.find(row.message), std::string::npos) << row.name << ": " << result.err;
    }
  }
}

// The final state is a result whatever the output interval: an interval longer than the run
// writes the start and the end.
TEST(MutatedInputs, AnOutputIntervalLongerThanTheRunStillWritesTheEnd) {
  const std::string folder = reach("long_interval");
  ASSERT_EQ(setup(folder).exitCode, 0);
  replaceInFile(folder + "/simulation.json", R"("out":60)", R"("out":6000)");
  const ProcessResult result = simulate(folder);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // Most often out and end swapped: said before the run.
  EXPECT_NE(result.out.find(" -> WARNING: SIMULATION/TIME/out is 6000 s, longer than the run from "
                            "SIMULATION/TIME/start 0 s to end 600 s: the results hold only its start and its end. Are "
                            "out and end swapped (out 600 s, end 6000 s)?"),
            std::string::npos)
      << result.out;
  const h5io::File h5 = h5io::openFile(folder + "/results.h5", h5io::ReadOnly);
  EXPECT_EQ(h5io::readAttribute(h5, "/RESULTS/CellsAll/HydState/0000001", "t"), 600.0);
  EXPECT_FALSE(h5io::exists(h5, "/RESULTS/CellsAll/HydState/0000002"));
}

// A rating curve that starts below the reach's bed and rises above it (the curve of the whole
// example, from 400 m, against beds of 401.6 m to 402 m at the outlet) is sound: the run ends
// normally, its balance closed.
TEST(MutatedInputs, ARatingCurveStartingBelowTheBedRuns) {
  const std::string folder = reach("below_and_above");
  ASSERT_EQ(setup(folder).exitCode, 0);
  const ProcessResult result = simulate(folder);
  ASSERT_EQ(result.exitCode, 0) << result.out.substr(result.out.size() > 3000 ? result.out.size() - 3000 : 0)
                                << result.err;
  EXPECT_EQ(result.out.find("MASS BALANCE PROBLEM"), std::string::npos);
}

// The hydrograph in l/s runs (the setup warned): the reach fills far above its banks until the
// water stands more than 100 m above its highest bed, where the run ends as broken down, naming
// the cell, with the outputs before it readable.
TEST(MutatedInputs, AnInflowInLitresPerSecondEndsItsRunAsBrokenDown) {
  const std::string folder = reach("litres_per_second");
  hydrographInLitresPerSecond(folder);
  ASSERT_EQ(setup(folder).exitCode, 0);
  const ProcessResult result = simulate(folder);
  EXPECT_EQ(result.exitCode, 1) << result.err;
  const std::regex place("The water stands at [0-9.e+]+ m in element [0-9]+ at \\([-0-9.e+]+, [-0-9.e+]+\\) at t = "
                         "[0-9.e+]+ s after [0-9]+ steps, [0-9.e+]+ m above the highest bed of the mesh \\(404\\.067 m\\) "
                         "and more than 100 m above the highest water of the start \\(404\\.067 m\\): the flow broke "
                         "down");
  EXPECT_TRUE(std::regex_search(result.err, place)) << result.err;
  EXPECT_NE(result.err.find("a discharge in l/s instead of m3/s?"), std::string::npos);
  EXPECT_NE(result.err.find("the results file 'results.h5' holds the outputs before this time."), std::string::npos)
      << result.err;
  EXPECT_TRUE(h5io::exists(h5io::openFile(folder + "/results.h5", h5io::ReadOnly), "/RESULTS/CellsAll/HydState/0000001"));
}

// A spill into the reach: a 10-minute release of tracer 1 at 0.001 m3/m3 through the inflow's
// node string, carried out downstream. Refused where the release would be lost or the
// concentrations are no volume fractions; warned, and run, where the tracers start within the
// release; silent and run when sound.
TEST(MutatedInputs, TracerMistakesAreSaidBeforeTheRun) {
  const std::string command = "river_reach.json", spill = "spill.txt";
  const auto withSpill = [&](const std::string& folder) {
    replaceInFile(folder + "/" + command, R"("LAGRANGIAN": {)", R"("TRACERS": {
          "PARAMETER": { "tracers_start": 0, "num_tracers": 1 },
          "INITIAL": { "type": "region_defined", "regions": [ { "region_name": "channel", "tracers": [0] } ] },
          "BOUNDARY": { "STANDARD": [
            { "name": "spill", "string_name": "upstream", "type": "concentration_in", "tracer1_file": "spill.txt" },
            { "name": "tracer_out", "string_name": "downstream", "type": "zero_gradient_out" } ] }
        },
        "LAGRANGIAN": {)");
    std::ofstream(folder + "/" + spill) << "0 0\n60 0\n61 0.001\n660 0.001\n661 0\n";
  };
  const struct {
    const char* name;
    const char* file;  // changed from, to
    const char* from;
    const char* to;
    int exitCode;
    const char* message;  // in the error stream (exit 1) or in the output (exit 0); "": no warning
  } rows[] = {
      {"sound_spill", "", "", "", 0, ""},
      {"start_after_the_release", command.c_str(), R"("tracers_start": 0)", R"("tracers_start": 900)", 1,
       "SETUP/KORVHPC/KORVPLANE_2D/TRACERS/PARAMETER/tracers_start = 900 s lies after the whole release "
       "(SETUP/KORVHPC/KORVPLANE_2D/TRACERS/BOUNDARY/STANDARD[0]/tracer1_file <spill.txt> releases tracer 1 from 60 s "
       "to 661 s): the tracers are computed from their start on, so none of it would enter the model."},
      {"start_within_the_release", command.c_str(), R"("tracers_start": 0)", R"("tracers_start": 300)", 0,
       " -> WARNING: SETUP/KORVHPC/KORVPLANE_2D/TRACERS/PARAMETER/tracers_start = 300 s lies within a release: "
       "SETUP/KORVHPC/KORVPLANE_2D/TRACERS/BOUNDARY/STANDARD[0]/tracer1_file <spill.txt> releases tracer 1 from 60 s "
       "to 661 s, and what enters before 300 s carries no tracer"},
      {"release_in_milligrams_per_litre", spill.c_str(), "0.001\n660 0.001", "1000\n660 1000", 1,
       "SETUP/KORVHPC/KORVPLANE_2D/TRACERS/BOUNDARY/STANDARD[0]/tracer1_file <spill.txt> at 61 s = 1000: a tracer "
       "concentration is a volume fraction [m3/m3], from 0 to 1. Is it given in mg/l (1000 mg/l are 0.001 m3/m3"},
      {"negative_initial_concentration", command.c_str(), R"("tracers": [0])", R"("tracers": [-0.01])", 1,
       "SETUP/KORVHPC/KORVPLANE_2D/TRACERS/INITIAL/regions[0]/tracers, tracer 1 = -0.01: a tracer concentration "
       "cannot be negative. The model clips it to 0 in its first step"},
  };
  for (const auto& row : rows) {
    const std::string folder = reach(row.name);
    withSpill(folder);
    if (*row.file != '\0') replaceInFile(folder + "/" + row.file, row.from, row.to);
    const ProcessResult result = setup(folder);
    EXPECT_EQ(result.exitCode, row.exitCode) << row.name << "\n" << result.err;
    if (row.exitCode != 0) {
      EXPECT_NE(result.err.find(row.message), std::string::npos) << row.name << ": " << result.err;
      EXPECT_FALSE(fs::exists(folder + "/setup.h5")) << row.name;
      continue;
    }
    if (*row.message == '\0') {
      EXPECT_EQ(result.out.find("WARNING"), std::string::npos) << row.name << ": " << result.out;
    } else {
      EXPECT_NE(result.out.find(row.message), std::string::npos) << row.name << ": " << result.out;
      EXPECT_EQ(result.out.find(row.message), result.out.rfind(row.message)) << row.name << ": said twice";
    }
    // The run goes on.
    const ProcessResult run = simulate(folder);
    EXPECT_EQ(run.exitCode, 0) << row.name << "\n" << run.err;
  }
}

// A warm release into the reach: water at 10 degrees C, warmed to 25 degrees C for five minutes
// through the inflow's node string, under air at 15 degrees C. Temperatures in Kelvin and a start
// after every change of the series are warned by the setup, a start after the run's end by the
// simulation; each run goes on. The sound release is silent.
TEST(MutatedInputs, TemperatureMistakesAreSaidBeforeTheRun) {
  const std::string command = "river_reach.json";
  const auto withRelease = [&](const std::string& folder) {
    replaceInFile(folder + "/" + command, R"("LAGRANGIAN": {)", R"("TEMPERATURE": {
          "PARAMETER": { "fluid_specific_heat": 4186, "temperature_start": 0 },
          "INITIAL": { "type": "region_defined", "regions": [
            { "region_name": "channel", "value": 10 }, { "region_name": "floodplain", "value": 10 } ] },
          "BOUNDARY": { "STANDARD": [
            { "name": "warm_in", "string_name": "upstream", "type": "passive_in", "value_file": "release.txt" },
            { "name": "warm_out", "string_name": "downstream", "type": "passive_out" } ] },
          "SOURCE": [ { "name": "weather", "type": "meteo", "region_name": "channel", "air_temp_file": "air.txt",
            "wind_speed": 2, "total_incoming_rad": 200, "relative_humidity": 0.6, "bed_temp": 10,
            "shade_factor": 0 } ]
        },
        "LAGRANGIAN": {)");
    std::ofstream(folder + "/release.txt") << "0 10\n60 10\n120 25\n420 25\n900 10\n";
    std::ofstream(folder + "/air.txt") << "0 15\n3600 15\n";
  };
  const std::string temperature = "SETUP/KORVHPC/KORVPLANE_2D/TEMPERATURE/";
  const struct {
    const char* name;
    std::string file;  // changed from, to
    const char* from;
    const char* to;
    std::string setupWarning, simulationWarning;  // "": none
    bool runs = true;  // to its end (air in Kelvin heats the water until its heat turns negative)
  } rows[] = {
      {"sound_release", "", "", "", "", ""},
      {"release_in_kelvin", "release.txt", "0 10\n60 10\n120 25\n420 25\n900 10\n",
       "0 283.15\n60 283.15\n120 298.15\n420 298.15\n900 283.15\n",
       " -> WARNING: " + temperature + "BOUNDARY/STANDARD[0]/value_file <release.txt> at 0 s = 283.15: temperatures "
       "are given in degrees C, and above 60 degrees C hardly any river, and no weather, is. Is it written in Kelvin "
       "(283.15 K = 10 degrees C)?",
       ""},
      {"air_in_kelvin", "air.txt", "0 15\n3600 15\n", "0 288.15\n3600 288.15\n",
       " -> WARNING: " + temperature + "SOURCE[0]/air_temp_file <air.txt> at 0 s = 288.15: temperatures are given in "
       "degrees C",
       "", false},
      {"start_after_every_change", command, R"("temperature_start": 0)", R"("temperature_start": 3600)",
       " -> WARNING: " + temperature + "PARAMETER/temperature_start = 3600 s lies after the last change of every "
       "series of the temperature (the latest: " + temperature + "BOUNDARY/STANDARD[0]/value_file <release.txt> "
       "changes up to 900 s)",
       " -> WARNING: " + temperature + "PARAMETER/temperature_start = 3600 s (the model-definition file <setup.h5>) "
       "lies at or after SIMULATION/TIME/end = 600 s"},
      {"start_after_the_end", command, R"("temperature_start": 0)", R"("temperature_start": 700)", "",
       " -> WARNING: " + temperature + "PARAMETER/temperature_start = 700 s (the model-definition file <setup.h5>) "
       "lies at or after SIMULATION/TIME/end = 600 s: the temperature is computed from its start on, so the run "
       "never computes it"},
  };
  for (const auto& row : rows) {
    const std::string folder = reach(row.name);
    withRelease(folder);
    if (!row.file.empty()) replaceInFile(folder + "/" + row.file, row.from, row.to);
    const ProcessResult result = setup(folder);
    ASSERT_EQ(result.exitCode, 0) << row.name << "\n" << result.err;
    const ProcessResult run = simulate(folder);
    EXPECT_EQ(run.exitCode, row.runs ? 0 : 1) << row.name << "\n" << run.err;
    for (const auto& [stream, warning] : {std::pair(&result.out, &row.setupWarning),
                                          std::pair(&run.out, &row.simulationWarning)}) {
      if (!row.runs && stream == &run.out) continue;
      if (warning->empty()) {
        EXPECT_EQ(stream->find("WARNING"), std::string::npos) << row.name << ": " << *stream;
        continue;
      }
      EXPECT_NE(stream->find(*warning), std::string::npos) << row.name << ": " << *stream;
      EXPECT_EQ(stream->find(*warning), stream->rfind(*warning)) << row.name << ": said twice";
    }
  }
}

// Flood tracking of the reach every 10 s, and every 7200 s, longer than the run of 600 s: the
// setup cannot know the run, so the simulation warns at its start, naming the key, the value and
// the run. The map of the long interval is that of the water at the start: its velocities are
// those of the first step, where the sound interval tracks the flow of the whole run.
TEST(MutatedInputs, AFloodTrackingIntervalLongerThanTheRunIsWarnedAtTheRunsStart) {
  const std::string warning = " -> WARNING: SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/FLOOD/tracking_timestep = 7200 s (the "
                              "model-definition file <setup.h5>) is longer than the run from SIMULATION/TIME/start 0 s "
                              "to end 600 s: the flood map is taken at the first step only";
  std::map<std::string, double> fastest;  // the highest tracked velocity of each row
  for (const auto& [name, interval] : {std::pair("sound_flood_tracking", "10"), std::pair("flood_tracking_in_hours", "7200")}) {
    const std::string folder = reach(name);
    replaceInFile(folder + "/river_reach.json", R"("BOUNDARY": {)",
                  std::string(R"("FLOOD": { "tracking_timestep": )") + interval + R"( }, "BOUNDARY": {)");
    const ProcessResult setUp = setup(folder);
    ASSERT_EQ(setUp.exitCode, 0) << name << "\n" << setUp.err;
    EXPECT_EQ(setUp.out.find("WARNING"), std::string::npos) << name << ": " << setUp.out;
    const ProcessResult ran = simulate(folder);
    ASSERT_EQ(ran.exitCode, 0) << name << "\n" << ran.err;
    const bool warned = std::string(interval) == "7200";
    EXPECT_EQ(ran.out.find(warning) != std::string::npos, warned) << name << ": " << ran.out;
    EXPECT_EQ(ran.out.find(warning), ran.out.rfind(warning)) << name << ": said twice";
    std::vector<std::vector<double>> map;  // per cell: arrival, depth, velocity, ...
    h5io::openDataset(h5io::openFile(folder + "/results.h5", h5io::ReadOnly), "/RESULTS/CellsAll/FloodVar/0000010")
        .readInto(map);
    for (const std::vector<double>& cell : map) fastest[name] = std::max(fastest[name], cell.at(2));
  }
  EXPECT_GT(fastest["sound_flood_tracking"], 2.0 * fastest["flood_tracking_in_hours"]);
}

// -o into a folder that does not exist: the setup and the simulation stop at their start, naming
// the folder.
TEST(MutatedInputs, AnOutputIntoAFolderThatDoesNotExistIsRefusedAtTheStart) {
  const std::string folder = reach("no_folder");
  ASSERT_EQ(setup(folder).exitCode, 0);
  const struct {
    std::string program;
    std::vector<std::string> arguments;
    std::string message;
  } rows[] = {
      {"KRv4_setup", {"river_reach.json", "-o", "nowhere/setup.h5"},
       " -> The model-definition file 'nowhere/setup.h5' (-o) cannot be written: its folder 'nowhere' does not exist "
       "(looked for at '" + folder + "/nowhere'). Please create the folder first, or give -o a path in a folder that "
       "exists."},
      {"KRv4_simulation", {"simulation.json", "setup.h5", "-o", "nowhere/results.h5"},
       " -> The results file 'nowhere/results.h5' (-o) cannot be written: its folder 'nowhere' does not exist"},
      {"KRv4_simulation", {"simulation.json", "setup.h5", "-o", "river_reach.json/results.h5"},
       " -> The results file 'river_reach.json/results.h5' (-o) cannot be written: its folder 'river_reach.json' is "
       "no folder but a file"},
  };
  for (const auto& row : rows) {
    const ProcessResult result = run(folder, row.program, row.arguments);
    EXPECT_EQ(result.exitCode, 1) << row.program << "\n" << result.err;
    EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
  }
  EXPECT_FALSE(fs::exists(folder + "/results.h5"));
}

}  // namespace
