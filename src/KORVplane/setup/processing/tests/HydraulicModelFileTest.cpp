// From command file to simulation: a walled basin of 240 triangles, 40 m by 12 m on a bed
// falling 1 %, two materials (west and east half) with their own roughness, water standing
// higher in the west than in the east. The setup program writes the model-definition file;
//  - the file holds what the catalogue says the model's kernels read (ModelFileCheck.h);
//  - the sequential simulation runs the water sloshing between the walls for 20 s: the volume
//    (sum of depth x area) is that of the start at every output within 1e-10 relative, and the
//    squared Chezy factor of every cell is its material's law at the cell's depth within 1e-12;
//  - a friction type that is no law is refused with exit code 1 and no model-definition file;
//  - a viscosity that no formula of this model uses is judged as a used one.
#include "BoundaryTestSupport.h"
#include "ModelFileCheck.h"

#include "h5io/Dataset.h"
#include "h5io/File.h"
#include "ProcessRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace boundarytest;

constexpr int Columns = 20, Rows = 6, EastFrom = 10;
constexpr double Gravity = 9.81, MinDepth = 0.01;

// A roughness law of the command file with the coefficients of the west and east regions, and
// the squared Chezy factor it gives for a depth and a coefficient.
struct Law {
  const char* type;
  double west, east;
  double (*chezySquared)(double depth, double coefficient);
};

void PrintTo(const Law& law, std::ostream* out) { *out << law.type; }

const Law laws[] = {
    {"manning", 0.02, 0.05, [](double h, double n) { return std::cbrt(std::max(h, MinDepth)) / (n * n * Gravity); }},
    {"strickler", 40.0, 20.0, [](double h, double k) { return k * k * std::cbrt(std::max(h, MinDepth)) / Gravity; }},
};

nlohmann::json basinCommand(const std::string& frictionType, double west, double east) {
  nlohmann::json command = nlohmann::json::parse(R"({
    "SETUP": {
      "simulation_name": "basin",
      "KORVHPC": {
        "PHYSICAL_PROPERTIES": {"gravity": 9.81},
        "KORVPLANE_2D": {
          "GEOMETRY": {
            "mesh_file": "basin.2dm",
            "REGIONDEF": [{"name": "west", "index": [1]}, {"name": "east", "index": [2]}]
          },
          "HYDRAULICS": {
            "PARAMETER": {"CFL": 0.9, "minimum_water_depth": 0.01, "fluid_density": 1000, "max_time_step": 100},
            "INITIAL": {"type": "region_defined", "regions": [
              {"region_name": "west", "wse": 10.6, "u": 0, "v": 0},
              {"region_name": "east", "wse": 10.2, "u": 0, "v": 0}
            ]}
          }
        }
      }
    }
  })");
  at(command, "/SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/FRICTION") = {
      {"type", frictionType},
      {"default_friction", west},
      {"regions", {{{"region_name", "east"}, {"friction", east}}}}};
  return command;
}

const char* const simulation = R"({
  "SIMULATION": {
    "TIME": {"start": 0, "end": 20, "out": 5},
    "OUTPUT": ["water_depth", "friction_chezy"]
  }
})";

// Writes the mesh into the test folder and runs the setup program there.
korv::testing::ProcessResult runBasinSetup(const fs::path& folder, const nlohmann::json& command) {
  writeText(folder / "basin.2dm", channelMesh(Columns, Rows, 2.0, 2.0, 0.01, 10.0, EastFrom));
  return runSetupProgram(folder, command);
}

std::vector<double> column(const h5io::File& file, const std::string& path, std::uint64_t index) {
  std::vector<double> values;
  h5io::openDataset(file, path).selectColumn(index).readInto(values);
  return values;
}

TEST(HydraulicModelFile, HoldsWhatTheCatalogueSaysItsKernelsRead) {
  const fs::path folder = testFolder();
  const auto setupRun = runBasinSetup(folder, basinCommand("manning", 0.02, 0.05));
  ASSERT_EQ(setupRun.exitCode, 0) << setupRun.err;
  std::map<model::SetID, std::uint64_t> sizes;
  ASSERT_NO_FATAL_FAILURE(expectKernelInputs((folder / "setup.h5").string(), sizes));
  EXPECT_EQ(sizes.at(model::SetID::CellsAll), 2u * Columns * Rows);
}

class HydraulicModelRun : public ::testing::TestWithParam<Law> {};

TEST_P(HydraulicModelRun, WallsKeepTheVolumeAndEachMaterialItsFrictionLaw) {
  const Law& law = GetParam();
  const fs::path folder = testFolder();
  const auto setupRun = runBasinSetup(folder, basinCommand(law.type, law.west, law.east));
  ASSERT_EQ(setupRun.exitCode, 0) << setupRun.err;
  writeText(folder / "simulation.json", simulation);
  korv::testing::ProcessOptions options;
  options.workingFolder = folder.string();
  const auto simulationRun = korv::testing::runProcess(std::string(KORV_BIN_DIR) + "/KRv4_KORVHPC_seq",
                                                       {"-f", "simulation.json", "-r", "setup.h5"}, folder.string(),
                                                       options);
  ASSERT_EQ(simulationRun.exitCode, 0) << simulationRun.err;

  const h5io::File setupFile = h5io::openFile((folder / "setup.h5").string(), h5io::ReadOnly);
  const std::vector<double> bed = column(setupFile, "CellsAll/BottomEl", 0);
  const std::vector<double> area = column(setupFile, "CellsAll/GeomArea", 0);
  const h5io::File results = h5io::openFile((folder / "results.h5").string(), h5io::ReadOnly);
  const std::vector<std::string> outputs = h5io::listDatasets(results, "/RESULTS/CellsAll/HydState");
  ASSERT_EQ(outputs.size(), 5u);  // t = 0, 5, 10, 15, 20

  double startVolume = 0.0, largestChange = 0.0;
  for (const std::string& output : outputs) {
    SCOPED_TRACE("output " + output);
    const std::vector<double> level = column(results, "/RESULTS/CellsAll/HydState/" + output, 0);
    const std::vector<double> chezy = column(results, "/RESULTS/CellsAll/ChezyCoe/" + output, 0);
    ASSERT_EQ(level.size(), bed.size());
    ASSERT_EQ(chezy.size(), bed.size());
    // The output at the start is written before any kernel ran: no Chezy factors yet.
    const bool first = output == outputs.front();
    double volume = 0.0;
    for (std::size_t c = 0; c < bed.size(); ++c) {
      const double depth = level[c] - bed[c];
      volume += depth * area[c];
      const bool east = static_cast<int>(c) / (2 * Rows) >= EastFrom;
      const double expected = law.chezySquared(depth, east ? law.east : law.west);
      if (!first) {
        ASSERT_NEAR(chezy[c], expected, 1e-12 * expected) << "cell " << c << (east ? " (east)" : " (west)");
      }
    }
    if (first) startVolume = volume;
    EXPECT_NEAR(volume, startVolume, 1e-10 * startVolume);
    largestChange = std::max(largestChange, std::abs(level[0] - 10.6));
  }
  EXPECT_GT(largestChange, 0.01) << "the water did not move";
}

INSTANTIATE_TEST_SUITE_P(Laws, HydraulicModelRun, ::testing::ValuesIn(laws),
                         [](const ::testing::TestParamInfo<Law>& info) { return std::string(info.param.type); });

// The program's schema check refuses the type first (its issues go to standard output); the
// setup's own reading of the command file refuses it as well, for a caller that skips the schema.
TEST(HydraulicModelFile, UnknownFrictionTypeIsRefused) {
  const fs::path folder = testFolder();
  const nlohmann::json command = basinCommand("colebrook", 0.02, 0.05);
  const auto setupRun = runBasinSetup(folder, command);
  EXPECT_EQ(setupRun.exitCode, 1);
  EXPECT_NE(setupRun.out.find("/SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/FRICTION/type: Error: This value must be equal "
                              "to one of the following: 'bezzola', 'chezy', 'manning', 'strickler'."),
            std::string::npos)
      << setupRun.out << setupRun.err;
  EXPECT_FALSE(fs::exists(folder / "setup.h5"));

  const SetupRun inProcess = runSetup(command);
  EXPECT_TRUE(inProcess.failed);
  EXPECT_NE(inProcess.errors.find("SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/FRICTION/type: 'colebrook' is not one of "
                                  "manning, strickler, chezy, bezzola."),
            std::string::npos)
      << inProcess.errors;
  EXPECT_FALSE(fs::exists(folder / "setup.h5"));
}

// The physical constants are judged whether or not a formula uses them: the basin computes no
// sediment, particles or turbulence, so nothing reads its viscosity, which a value no model can be
// run with still refuses (as the multi-domain command file's viscosity) and an unusual one warns
// of, once.
TEST(HydraulicModelFile, AnUnusedViscosityIsJudgedAsAUsedOne) {
  writeText(testFolder() / "basin.2dm", channelMesh(Columns, Rows, 2.0, 2.0, 0.01, 10.0, EastFrom));
  const std::string path = "SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/PARAMETER/fluid_viscosity";
  const struct {
    double viscosity;
    bool refused;
    std::string message;  // on the error stream (refused) or the output; empty: no word of it
  } cases[] = {
      {0.5, true, path + " = 0.5 m2/s: the kinematic viscosity lies far outside the values a model can be run with"},
      {0.005, false, " -> WARNING: " + path + " = 0.005 m2/s: the kinematic viscosity lies outside its common values"},
      {1e-6, false, ""},
  };
  for (const auto& c : cases) {
    nlohmann::json command = basinCommand("manning", 0.02, 0.05);
    at(command, "/" + path) = c.viscosity;
    at(command, "/SETUP/KORVHPC/KORVPLANE_2D/GEOMETRY/mesh_file") = (testFolder() / "basin.2dm").string();
    const SetupRun run = runSetup(command);
    EXPECT_EQ(run.failed, c.refused) << c.viscosity << "\n" << run.errors;
    const std::string& stream = c.refused ? run.errors : run.output;
    if (c.message.empty()) {
      EXPECT_EQ(run.output.find("viscosity"), std::string::npos) << run.output;
      continue;
    }
    EXPECT_NE(stream.find(c.message), std::string::npos) << stream;
    if (!c.refused) {
      EXPECT_EQ(stream.find(c.message), stream.rfind(c.message)) << "said once: " << stream;
    }
  }
}

}  // namespace
