// Re-runs of the 2D model with transported scalars: the dam break of examples/dam_break (its
// command file, its mesh as its run.sh makes it) carrying, one model at a time, two tracers
// without and with diffusion, a suspended sand over a movable bed, k and epsilon with a tracer
// that their eddy viscosity diffuses, a diffusing water temperature (its diffusion tensors
// computed at the end of a step for the next), plants on a movable bed (their references
// fixed from the bed of the start), and a source filling the reservoir over a movable bed with
// Manning friction (the friction's factors computed before the source, read by the next step's
// bed load), and bed load turned by the flow's curvature, computed every 0.3 s. The walls give every family's gradient variables
// values near the rim cells, which a step carries on to the next. Each model is run to 6 s with
// an output every 0.5 s; then, at two output times drawn with a fixed seed, run to that time and
// re-run from its results file there: every state the re-run writes equals the uninterrupted
// run's to the bit, the gradient variables and the amounts in dry cells included. The flood
// envelope of the dam break goes on so as well, also after a run killed while it writes.
#include "BoundaryTestSupport.h"
#include "TransportRunSupport.h"

#include "dataio/ResultReader.h"
#include "h5io/File.h"

#include <gtest/gtest.h>
#include <hdf5.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace boundarytest;
using namespace transporttest;

const std::string example = std::string(KORV_SOURCE_DIR) + "/examples/dam_break";
const std::string plane = "/SETUP/KORVHPC/KORVPLANE_2D";

// A tracer out of the reservoir, one out of the tailwater.
nlohmann::json damBreakTracers(const nlohmann::json& parameter) {
  return {{"PARAMETER", parameter},
          {"INITIAL",
           {{"type", "region_defined"},
            {"regions",
             {{{"region_name", "reservoir"}, {"tracers", {1.0, 0.0}}},
              {{"region_name", "tailwater"}, {"tracers", {0.0, 0.5}}}}}}}};
}

// Fine sand of 0.05 mm in suspension at 2.65 kg/m3 over a bed of it.
const char* const suspendedSand = R"({
  "PARAMETER": {"morphodynamic_start": 0, "sediment_porosity": 0.4, "sediment_density": 2650,
                "morphodynamic_solver": "Upwind",
                "ACTIVE_LAYER": {"active_layer_type": "constant", "active_layer_thickness": 0.1}},
  "INITIAL": {"type": "mesh"},
  "BEDLOAD": {"FORMULA": {"type": "MPM", "factor": 1}},
  "BEDMATERIAL": {
    "GRAIN_CLASS": {"diameters": [5e-5]},
    "MIXTURE": [{"name": "sand", "volume_fraction": [100.0]}],
    "SOILDEF": [{"name": "alluvium", "LAYER": [{"z_rel": -999, "mixture_name": "sand"}]}],
    "SOIL_ASSIGNMENT": {"default_soil": "alluvium"}
  },
  "SUSLOAD": {"PARAMETER": {}, "SETTLING_VELOCITY": {"closure_model": "van_rijn"},
              "DEPOSITION_RATE": {"closure_model": "xu"},
              "INITIAL": {"type": "uniform", "concentration": [2.65]}}
})";

// A water temperature of 15 degrees in the reservoir and 5 in the tailwater that diffuses at
// constant coefficients.
nlohmann::json diffusingTemperature() {
  return {{"PARAMETER", {{"fluid_specific_heat", 4186}}},
          {"DIFFUSION",
           {{"diffusion_type", "constant"},
            {"maximum_relaxation_parameter", 0.5},
            {"longitudinal_diffusion_coeff", 0.2},
            {"transversal_diffusion_coeff", 0.05}}},
          {"INITIAL",
           {{"type", "region_defined"},
            {"regions",
             {{{"region_name", "reservoir"}, {"value", 15.0}}, {{"region_name", "tailwater"}, {"value", 5.0}}}}}}};
}

// The dam break's command file with the mesh its run.sh makes written into folder.
nlohmann::json damBreakCommand(const fs::path& folder) {
  fs::create_directories(folder);
  const korv::testing::ProcessResult meshed = korv::testing::runProcess(
      "/usr/bin/python3",
      {example + "/../tools/make_mesh.py", "--nx", "400", "--ny", "4", "--length", "100", "--width", "1", "--split-x",
       "50", (folder / "channel.2dm").string()},
      folder.string());
  EXPECT_EQ(meshed.exitCode, 0) << meshed.out << meshed.err;
  return nlohmann::json::parse(std::ifstream(example + "/dam_break.json"));
}

// Plants on a bed of 0.5 mm sand that the dam break moves: in the reservoir denser, with deeper
// roots, than in the tailwater. Their friction is Strickler's.
const char* const vegetatedSand = R"({
  "MORPHOLOGY": {
    "PARAMETER": {"morphodynamic_start": 0, "sediment_porosity": 0.4, "sediment_density": 2650,
                  "morphodynamic_solver": "Upwind",
                  "ACTIVE_LAYER": {"active_layer_type": "constant", "active_layer_thickness": 0.1}},
    "INITIAL": {"type": "mesh"},
    "BEDLOAD": {"FORMULA": {"type": "MPM", "factor": 1}},
    "BEDMATERIAL": {
      "GRAIN_CLASS": {"diameters": [5e-4]},
      "MIXTURE": [{"name": "sand", "volume_fraction": [100.0]}],
      "SOILDEF": [{"name": "alluvium", "LAYER": [{"z_rel": -999, "mixture_name": "sand"}]}],
      "SOIL_ASSIGNMENT": {"default_soil": "alluvium"}
    }},
  "VEGETATION": {
    "PARAMETER": {"veg_strickler_fact": 0.5, "veg_theta_critical_fact": 1.5, "plant_height_fact": 1.0,
                  "plant_height_exp": 0.5},
    "INITIAL": {"type": "region_defined", "regions": [
      {"region_name": "reservoir", "aboveground_biomass": 0.5, "belowground_biomass": 0.3, "rooting_depth": 0.05},
      {"region_name": "tailwater", "aboveground_biomass": 0.8, "belowground_biomass": 0.6, "rooting_depth": 0.02}]}},
  "FRICTION": {"type": "strickler", "default_friction": 30}
})";

// Blocks below the plane: pointer -> block.
using Blocks = std::vector<std::pair<std::string, nlohmann::json>>;

Blocks vegetationBlocks() {
  const nlohmann::json blocks = nlohmann::json::parse(vegetatedSand);
  return {{"/MORPHOLOGY", blocks["MORPHOLOGY"]},
          {"/VEGETATION", blocks["VEGETATION"]},
          {"/HYDRAULICS/FRICTION", blocks["FRICTION"]}};
}

const nlohmann::json manning = {{"type", "manning"}, {"default_friction", 0.03}};

Blocks frictionAndSourceBlocks() {
  return {{"/MORPHOLOGY", nlohmann::json::parse(vegetatedSand)["MORPHOLOGY"]},
          {"/HYDRAULICS/FRICTION", manning},
          {"/HYDRAULICS/SOURCE",
           {{{"name", "pipe"}, {"type", "total"}, {"data", 0.1}, {"region_name", "reservoir"}, {"sink", "exact"}}}}};
}

// Flood tracking in every step.
Blocks floodBlocks() { return {{"/HYDRAULICS/FLOOD", {{"tracking_timestep", 0}}}}; }

Blocks curvatureBlocks() {
  return {{"/MORPHOLOGY", nlohmann::json::parse(vegetatedSand)["MORPHOLOGY"]},
          {"/MORPHOLOGY/BEDLOAD/DIRECTION",
           {{"LATERAL_SLOPE", {{"factor", 1.0}}}, {"CURVATURE", {{"factor", 7}, {"update_time", 0.3}}}}},
          {"/HYDRAULICS/FRICTION", manning}};
}

// The cells whose rows differ and the largest difference.
std::pair<std::size_t, double> differences(const std::vector<std::vector<double>>& found,
                                           const std::vector<std::vector<double>>& expected) {
  std::size_t rows = 0;
  double most = 0.0;
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (found[i] == expected[i]) continue;
    ++rows;
    for (std::size_t k = 0; k < found[i].size(); ++k) most = std::max(most, std::fabs(found[i][k] - expected[i][k]));
  }
  return {rows, most};
}

// Runs the model of folder up to the output `start` of the whole run into "parts<start>.h5", then
// re-runs it from there to the whole run's end: both end with exit 0, the re-run without a
// warning. The name of the results file, none when a run failed.
std::optional<std::string> runThenReRun(const fs::path& folder, const SimulationRun& whole, int start) {
  SimulationRun parts = whole;
  parts.results = "parts" + std::to_string(start) + ".h5";
  parts.end = start * whole.out;
  const korv::testing::ProcessResult first = runSimulation(folder, parts);
  EXPECT_EQ(first.exitCode, 0) << first.out << first.err;
  parts.start = parts.end;
  parts.end = whole.end;
  const korv::testing::ProcessResult second = runSimulation(folder, parts);
  EXPECT_EQ(second.exitCode, 0) << second.out << second.err;
  EXPECT_EQ(second.out.find("warning"), std::string::npos) << second.out;
  if (first.exitCode != 0 || second.exitCode != 0) return std::nullopt;
  return parts.results;
}

TEST(TransportRerun, TheDamBreakReRunAtSeededTimesEndsWithTheUninterruptedRunsStates) {
  struct Case {
    const char* name;
    Blocks blocks;
    std::vector<std::string> states;  // the first: its gradient variable (column 1) near the walls
  };
  const Case cases[] = {
      {"tracers", {{"/TRACERS", damBreakTracers({{"tracers_start", 0}, {"num_tracers", 2}})}}, {"CellsAll/TrcState"}},
      {"diffusing_tracers",
       {{"/TRACERS", damBreakTracers({{"tracers_start", 0},
                                      {"num_tracers", 2},
                                      {"tracer_relax_par", 0.5},
                                      {"tracer_diffusivity_l", {0.2, 0.1}},
                                      {"tracer_diffusivity_t", {0.05, 0.1}}})}},
       {"CellsAll/TrcState"}},
      {"suspended_load", {{"/MORPHOLOGY", nlohmann::json::parse(suspendedSand)}},
       {"CellsAll/SusState", "CellsAll/BottomEl"}},
      {"k_epsilon",
       {{"/HYDRAULICS/TURBULENCE",
         {{"PARAMETER", {{"turbulence_start", 0}}},
          {"REYNOLDS_STRESS", {{"closure_model", "k_epsilon"}}},
          {"INITIAL", {{"type", "uniform"}, {"k_eps", {0.01, 1e-4}}}}}},
        {"/TRACERS",
         damBreakTracers({{"tracers_start", 0}, {"num_tracers", 2}, {"tracer_turb_coef_l", {1.0, 1.0}},
                          {"tracer_turb_coef_t", {1.0, 1.0}}})}},
       {"CellsAll/TrbState", "CellsAll/ReyState", "CellsAll/TrcState"}},
      {"diffusing_temperature", {{"/TEMPERATURE", diffusingTemperature()}},
       {"CellsAll/TmpDeriv", "CellsAll/TmpState", "CellsAll/TempDiff"}},
      {"vegetation", vegetationBlocks(), {"CellsAll/VegState", "CellsAll/BottomEl", "CellsAll/HydState"}},
      {"friction_and_a_source", frictionAndSourceBlocks(),
       {"CellsAll/HydState", "CellsAll/BottomEl", "CellsAll/ChezyCoe"}},
      {"curvature", curvatureBlocks(), {"CellsAll/HydState", "CellsAll/BottomEl", "CellsAll/FlowCurv"}},
  };
  const int outputs = 12;  // every 0.5 s up to 6 s
  std::mt19937 draw(109);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = testFolder() / c.name;
    nlohmann::json command = damBreakCommand(folder);
    for (const auto& [pointer, block] : c.blocks) at(command, plane + pointer) = block;
    SimulationRun whole;
    whole.end = 6.0;
    whole.out = whole.end / outputs;
    whole.outputs = {"water_depth"};
    whole.results = "whole.h5";
    const ModelRun model = runModel(folder, command, whole);
    ASSERT_TRUE(model.succeeded()) << model.printed();

    std::set<int> starts;
    while (starts.size() < 2) starts.insert(std::uniform_int_distribution<int>(1, outputs - 1)(draw));
    for (const int start : starts) {
      const double t = start * whole.out;
      SCOPED_TRACE("re-run at " + std::to_string(t) + " s");
      const auto there = stored(folder / "whole.h5", c.states.front(), start);
      EXPECT_TRUE(std::any_of(there.begin(), there.end(), [](const std::vector<double>& cell) { return cell[1] != 0.0; }))
          << "the walls gave gradient variables to carry on";
      const std::optional<std::string> parts = runThenReRun(folder, whole, start);
      if (!parts) continue;
      for (const std::string& state : c.states)
        for (int index = start + 1; index <= outputs; ++index) {
          const auto expected = stored(folder / "whole.h5", state, index);
          const auto found = stored(folder / *parts, state, index);
          ASSERT_EQ(found.size(), expected.size()) << state;
          const auto [rows, most] = differences(found, expected);
          EXPECT_EQ(rows, 0u) << state << " at " << index * whole.out << " s: " << rows << " cells differ, by up to "
                              << most;
        }
    }
  }
}

// The flood envelope of the dam break onto a dry tailwater, tracked in every step: run to 6 s
// with an output every 0.5 s, then, at two output times drawn with a fixed seed, run to that
// time and re-run from its results file there. The re-run goes on with the record the file holds
// at its start: the arrival times, maximum depths and the other extremes equal the uninterrupted
// run's to the bit, at every output after the start and in the tracked output at the end (index
// 0, which the results program shows), the front crossing the re-run's start on the way.
TEST(FloodTrackingRerun, TheDamBreakReRunAtSeededTimesKeepsTheUninterruptedRunsEnvelope) {
  const fs::path folder = testFolder() / "flood";
  nlohmann::json command = damBreakCommand(folder);
  for (const auto& [pointer, block] : floodBlocks()) at(command, plane + pointer) = block;
  at(command, plane + "/HYDRAULICS/INITIAL/regions/1/h") = 0.0;
  SimulationRun whole;
  whole.end = 6.0;
  whole.out = 0.5;
  whole.outputs = {"water_depth"};
  whole.results = "whole.h5";
  const ModelRun model = runModel(folder, command, whole);
  ASSERT_TRUE(model.succeeded()) << model.printed();
  const std::string record = "CellsAll/FloodVar";
  const auto envelope = stored(folder / "whole.h5", record, 0);
  ASSERT_EQ(envelope, stored(folder / "whole.h5", record, 12)) << "the tracked output: the record at the end";

  std::set<int> starts;
  std::mt19937 draw(118);
  while (starts.size() < 2) starts.insert(std::uniform_int_distribution<int>(1, 11)(draw));
  for (const int start : starts) {
    const double t = start * whole.out;
    SCOPED_TRACE("re-run at " + std::to_string(t) + " s");
    const auto arrivedBefore = [&](double time) {
      return std::count_if(envelope.begin(), envelope.end(), [&](const std::vector<double>& cell) {
        return cell[0] > 0.0 && cell[0] < time;
      });
    };
    EXPECT_GT(arrivedBefore(t), 0) << "cells flooded before the re-run's start";
    EXPECT_GT(arrivedBefore(whole.end) - arrivedBefore(t), 0) << "cells flooded after it";
    const std::optional<std::string> parts = runThenReRun(folder, whole, start);
    if (!parts) continue;
    std::vector<int> indexes = {0};
    for (int index = start + 1; index <= 12; ++index) indexes.push_back(index);
    for (const int index : indexes) {
      const auto [rows, most] = differences(stored(folder / *parts, record, index),
                                            stored(folder / "whole.h5", record, index));
      EXPECT_EQ(rows, 0u) << "output " << index << ": " << rows << " cells differ, by up to " << most;
    }
  }

  // Killed while it writes (at writes drawn with the seed, in the middle of the run): the tracked
  // output is the record of the last output the file holds, written in the same flush, and a
  // re-run from that output ends with the uninterrupted run's envelope.
  ASSERT_TRUE(korv::testing::straceInstalled()) << "strace is needed (scripts/install-deps.sh)";
  const std::string program = std::string(KORV_BIN_DIR) + "/" + whole.program;
  const auto arguments = [](const std::string& results) {
    return std::vector<std::string>{"-f", "simulation_whole.h5.json", "-r", "setup.h5", "-o", results, "-n", "2"};
  };
  const int writes = korv::testing::countWrites(program, arguments("traced.h5"), folder.string());
  ASSERT_GT(writes, 30);
  for (int kill = 0; kill < 2; ++kill) {
    const int write = std::uniform_int_distribution<int>(writes / 3, 2 * writes / 3)(draw);
    SCOPED_TRACE("killed at write " + std::to_string(write) + " of " + std::to_string(writes));
    fs::remove(folder / "killed.h5");
    const korv::testing::ProcessResult killed = korv::testing::killAtWrite(write, program, arguments("killed.h5"), folder.string());
    ASSERT_EQ(killed.exitCode, 128 + 9) << killed.err;
    const auto times = dataio::ResultReader((folder / "killed.h5").string()).getOutputTimes({"CellsAll/HydState"}, true);
    ASSERT_FALSE(times.empty());
    const auto [last, index] = *times.rbegin();
    ASSERT_GT(index, 0);
    EXPECT_EQ(stored(folder / "killed.h5", record, 0), stored(folder / "whole.h5", record, index));
    SimulationRun rest = whole;
    rest.results = "killed.h5";
    rest.start = last;
    const korv::testing::ProcessResult second = runSimulation(folder, rest);
    ASSERT_EQ(second.exitCode, 0) << second.out << second.err;
    EXPECT_EQ(stored(folder / "killed.h5", record, 0), envelope);
  }
}

// A results file begun by a version that did not keep what a step leaves for the next (here
// with those arrays taken out of its outputs up to 1.5 s; the flood-tracking record such a
// version kept only as its tracked output) and continued by this one: the re-run from 1.5 s says
// what starts anew, its outputs keep them again, and a re-run from one of those says nothing.
TEST(TransportRerun, AReRunFromAnOutputWrittenBeforeItKeptAStateSaysWhatStartsAnew) {
  struct Case {
    const char* name;
    Blocks blocks;
    std::vector<std::string> arrays;  // kept only by later files
    const char* said;                 // what starts anew
    int firstRemoved = 0;             // 1: such a version kept the array as its tracked output (0)
  };
  const Case cases[] = {
      {"temperature", {{"/TEMPERATURE", diffusingTemperature()}}, {"CellsAll/TmpDeriv", "CellsAll/TempDiff"},
       "the water temperature's gradient variables start anew at the re-run's start"},
      {"vegetation", vegetationBlocks(),
       {"CellsAll/BotRefEl", "CellsAll/UprootEl", "CellsAll/BurialEl", "CellsAll/RootDpEl", "CellsAll/BioADens",
        "CellsAll/BioBDens", "CellsAll/StrGrain"},
       "the vegetation's reference bed elevations start anew at the re-run's start"},
      {"friction", frictionAndSourceBlocks(), {"CellsAll/ChezyCoe", "CellsAll/ChezySus"},
       "the friction's Chezy factors of the first step start anew at the re-run's start"},
      {"curvature", curvatureBlocks(), {"CellsAll/FlowCurv"},
       "the flow curvatures up to their next update start anew at the re-run's start"},
      {"flood_tracking", floodBlocks(), {"CellsAll/FloodVar"},
       "warning: the re-run replaces the tracked output </RESULTS/CellsAll/FloodVar/0000000> of the earlier run; "
       "it will hold only what happens from t = 1.5 s on",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = testFolder() / c.name;
    nlohmann::json command = damBreakCommand(folder);
    for (const auto& [pointer, block] : c.blocks) at(command, plane + pointer) = block;
    SimulationRun whole;
    whole.end = 3.0;
    whole.out = 0.5;
    whole.outputs = {"water_depth"};
    const ModelRun model = runModel(folder, command, whole);
    ASSERT_TRUE(model.succeeded()) << model.printed();
    {
      const h5io::File results = h5io::openFile((folder / whole.results).string(), H5F_ACC_RDWR);
      for (const std::string& array : c.arrays)
        for (int index = c.firstRemoved; index <= 3; ++index) {
          const std::string path = dataio::resultDatasetPath(array, index);
          ASSERT_GE(H5Ldelete(results.id(), path.c_str(), H5P_DEFAULT), 0) << path;
        }
    }
    SimulationRun rerun = whole;
    rerun.start = 1.5;
    const korv::testing::ProcessResult second = runSimulation(folder, rerun);
    ASSERT_EQ(second.exitCode, 0) << second.out << second.err;
    for (const std::string& array : c.arrays)
      EXPECT_NE(second.out.find("keeps no '" + array + "'"), std::string::npos) << array << "\n" << second.out;
    EXPECT_NE(second.out.find(c.said), std::string::npos) << second.out;
    rerun.start = 2.5;
    const korv::testing::ProcessResult third = runSimulation(folder, rerun);
    ASSERT_EQ(third.exitCode, 0) << third.out << third.err;
    EXPECT_EQ(third.out.find("warning"), std::string::npos) << third.out;
  }
}

}  // namespace
