// The setup program from outside: the test worker (the setup program with stand-in contents for
// the components that have no table yet) is started as a real process.
#include "TestSupport.h"

#include "h5io/Dataset.h"
#include "h5io/File.h"
#include "h5io/ModelDefinition.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

namespace fs = setuptest::fs;

// Each test starts the setup worker as a process of its own and judges it from outside: by exit
// code, by the texts on its output and error streams, and by the files it leaves or must not
// leave. prepare lays out a folder with a mesh and a command file, setupRun starts the worker for
// that folder, and the test then looks at the result. The runs cover validation alone, writing the
// model file, the graph mode, refused inputs and paths with dots. The tests share this parent
// folder, but each run works in a subfolder of its own.
const fs::path dir = setuptest::tmpDir("setup_program");

std::string commandFile(const std::string& name, const std::string& mesh = "mesh.2dm",
                        const std::string& plane = "KORVPLANE_2D") {
  return R"({"SETUP": {"simulation_name": ")" + name + R"(", "KORVHPC": {
    "PHYSICAL_PROPERTIES": {"gravity": 9.81},
    ")" + plane + R"(": {
      "GEOMETRY": {"mesh_file": ")" + mesh + R"("},
      "HYDRAULICS": {"INITIAL": {"type": "dry"},
                     "PARAMETER": {"CFL": 0.9, "minimum_water_depth": 0.01, "fluid_density": 1000,
                                   "max_time_step": 100}}}}}})";
}

// A fresh folder holding the mesh and the command file model.json.
fs::path prepare(const std::string& name, const std::string& command) {
  // The name must differ between runs: create_directories accepts an existing folder together with
  // its files, and a setup.h5 left there would break the checks that none was written.
  const fs::path folder = dir / name;
  fs::create_directories(folder);
  setuptest::writeFile(folder / "mesh.2dm", setuptest::unitSquareMesh);
  setuptest::writeFile(folder / "model.json", command);
  return folder;
}

// The file names in args are relative to the folder.
setuptest::ProcessResult setupRun(const fs::path& folder, std::vector<std::string> args) {
  return setuptest::run(KORV_SETUP_TEST_WORKER, args, folder);
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(SetupProgram, ValidationOnly) {
  const fs::path folder = prepare("validate", commandFile("test"));
  const auto result = setupRun(folder, {"-f", "model.json", "-p", "0"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(contains(result.out, " -> composing the model from the input file\n")) << result.out;
  EXPECT_TRUE(contains(result.out, " -> running on 1 threads\n"));
  // The text spans two lines, so it also demands that they follow each other directly.
  EXPECT_TRUE(contains(result.out, " -> check consistency of generated content...\n -> go through the tree!\n"));
  EXPECT_TRUE(contains(result.out, " -> succesfully validated the input file <model.json>\n"));
  EXPECT_TRUE(contains(result.out, "> is internal -> no content defined!\n"));
  EXPECT_TRUE(contains(result.out, " KORVELLA successfully processed all necessary jobs!"));
  EXPECT_FALSE(contains(result.out, "creating the hdf5 file"));
  // setup.h5 is the name used when no -o is given.
  EXPECT_FALSE(fs::exists(folder / "setup.h5"));
}

TEST(SetupProgram, WriteTheModelDefinition) {
  const fs::path folder = prepare("write", commandFile("test"));
  const auto result = setupRun(folder, {"-f", "model.json", "-o", "model.h5", "-l", "1"});
  // ASSERT, because everything below reads the file that this run has to write.
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(contains(result.out, " -> creating the hdf5 file <model.h5>...\n"));
  EXPECT_TRUE(contains(result.out, " -> processing content <0> with name 'mesh' ...\n -> reading the mesh file <mesh.2dm> ...\n"));
  EXPECT_TRUE(contains(result.out, " -> Number of Nodes: 4\n"));
  EXPECT_TRUE(contains(result.out, " -> writing the kernel execution information...\n"));
  // Only the finished file may remain after a success.
  EXPECT_FALSE(fs::exists(folder / "model.h5.partial"));

  const h5io::File file = h5io::openFile((folder / "model.h5").string(), h5io::ReadOnly);
  std::vector<std::vector<double>> coordinates;
  h5io::openDataset(file, "NodesAll/Coordnts").readInto(coordinates);
  // The comparison is exact; 0, 1 and 1.5 have exact binary values, so no tolerance is needed.
  EXPECT_EQ(coordinates, (std::vector<std::vector<double>>{{0, 0, 1.5}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1.5}}));
  std::vector<std::vector<std::int32_t>> topology;
  h5io::openDataset(file, "CellsAll/Topology").readInto(topology);
  // The node numbers count from 0 and are rows of the coordinates above: two triangles that share
  // the diagonal from node 0 to node 2.
  EXPECT_EQ(topology, (std::vector<std::vector<std::int32_t>>{{0, 1, 2}, {0, 2, 3}}));
  EXPECT_EQ(h5io::openDataset(file, "NodesAll/set").readScalar<std::int32_t>(), 4);

  std::vector<std::vector<std::int32_t>> ids;
  h5io::openDataset(file, "kernels/ID").readInto(ids);
  // An empty list counts as sorted, so without this line the next check could pass on no kernels
  // at all.
  ASSERT_FALSE(ids.empty());
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
  EXPECT_EQ(h5io::openDataset(file, "kernels/execution").readDimensions(), (h5io::Dimensions{ids.size(), 3}));
  // Both sides are parsed first, so spacing and the order of keys do not matter, only the content.
  EXPECT_EQ(nlohmann::json::parse(h5io::readModelDefinition(file)),
            nlohmann::json::parse(setuptest::readFile(folder / "model.json")));
}

TEST(SetupProgram, GraphModeWritesPicturesAndJsonButNoModelFile) {
  const fs::path folder = prepare("graph", commandFile("test"));
  const auto result = setupRun(folder, {"-f", "model.json", "-g"});
  const bool haveDot = setuptest::run("/usr/bin/env", {"dot", "-V"}, folder).exitCode == 0;
  // Without Graphviz the run has to fail with a message that names dot. That is checked before the
  // skip, which leaves the test at once.
  if (!haveDot) {
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(contains(result.err, "'dot' is not installed")) << result.err;
    GTEST_SKIP() << "Graphviz dot is not installed";
  }
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(contains(result.out, " -> plotting the content graph ...\n -> write nodes\n -> write edges\n"));
  EXPECT_TRUE(fs::file_size(folder / "SetupContents.pdf") > 0);
  EXPECT_TRUE(fs::file_size(folder / "ModelComponents.pdf") > 0);
  // The graph's text file must not stay behind beside the pictures.
  EXPECT_FALSE(fs::exists(folder / "graph.dot"));
  EXPECT_FALSE(fs::exists(folder / "setup.h5"));

  const std::string text = setuptest::readFile(folder / "KRv4Data.json");
  EXPECT_EQ(text.back(), '\n');
  const auto document = nlohmann::json::parse(text);
  const auto& mesh = document.at("mesh");
  // The mesh is a content without a model component, so its component is null and its path in the
  // model file is empty. The coordinates below have both, and name the mesh as their parent.
  EXPECT_TRUE(mesh.at("component").is_null());
  EXPECT_EQ(mesh.at("content").at("label"), "temp-content");
  EXPECT_EQ(mesh.at("properties").at("h5path"), "");
  const auto& coordinates = document.at("NodesAll/Coordnts");
  EXPECT_EQ(coordinates.at("component").at("label"), "data");
  EXPECT_EQ(coordinates.at("content").at("label"), "content");
  EXPECT_EQ(coordinates.at("content").at("parents"), nlohmann::json::array({"mesh"}));
  EXPECT_EQ(coordinates.at("properties"), (nlohmann::json{{"datatype", "double"}, {"dimension", 3}, {"h5path", "NodesAll/Coordnts"}}));
  EXPECT_EQ(document.at("hydraulics_aggr").at("properties").at("dimension"), 0);
}

TEST(SetupProgram, RefusedInputs) {
  struct Case {
    // Also the name of the case's folder.
    const char* name;
    std::string command;
    std::vector<std::string> args;
    // A part of the error output. The first row's text stops before the line number, so moving
    // code in the program does not break it.
    const char* message;
  };
  // A file name with two dots is not validated in graph mode, so the domain check speaks.
  const Case cases[] = {
      {"no_plane", commandFile("test", "mesh.2dm", "OTHER_PLANE"), {"-f", "model.run.json", "-g"},
       " -> The command file does not define a KORVHPC domain model., in file: main_setup on line "},
      {"schema", R"({"SETUP": {"simulation_name": "x", "KORVHPC": {}}})", {"-f", "model.json", "-p", "0"},
       " -> Terminating KORVELLA due to JSON validation errors."},
      {"bad_mesh", commandFile("test", "quad.2dm"), {"-f", "model.json"}, "quadrilateral elements are not suported!"},
      {"interpolation",
       R"({"SETUP": {"simulation_name": "x", "KORVHPC": {"PHYSICAL_PROPERTIES": {"gravity": 9.81},
          "KORVPLANE_2D": {"GEOMETRY": {"mesh_file": "mesh.2dm", "INTERPOLATION": {"method": "mean"}},
          "HYDRAULICS": {"INITIAL": {"type": "dry"}, "PARAMETER": {"CFL": 0.9,
          "minimum_water_depth": 0.01, "fluid_density": 1000, "max_time_step": 100}}}}}})",
       {"-f", "model.json", "-p", "0"},
       "the input file <model.json> contains errors:\n -> SETUP/KORVHPC/KORVPLANE_2D/GEOMETRY/INTERPOLATION: "
       "the 2D model takes the bed of its cells"},
      {"writing_refused", commandFile("refuse_when_writing"), {"-f", "model.json"},
       " -> the input file <model.json> could not be processed; the model definition <setup.h5> was not written."},
  };
  for (const Case& c : cases) {
    const fs::path folder = prepare(c.name, c.command);
    // Written for every case, though only bad_mesh names it in its command file. The one element
    // is a quadrilateral, which the expected message is about.
    setuptest::writeFile(folder / "quad.2dm", "MESH2D\nND 1 0 0 0\nE4Q 1 1 2 3 4 1 0\n");
    // The copy with two dots in its name is there for the no_plane case, the only one that passes
    // it with -f.
    fs::copy_file(folder / "model.json", folder / "model.run.json", fs::copy_options::overwrite_existing);
    const auto result = setupRun(folder, c.args);
    EXPECT_EQ(result.exitCode, 1) << c.name;
    EXPECT_TRUE(contains(result.err, c.message)) << c.name << ": " << result.err;
    EXPECT_FALSE(contains(result.out, "successfully processed all necessary jobs")) << c.name;
    EXPECT_FALSE(fs::exists(folder / "setup.h5")) << c.name;
    EXPECT_FALSE(fs::exists(folder / "setup.h5.partial")) << c.name;
  }
}

// Dots stand in the folder part of all three paths: the mesh, the command file and the output. The
// mesh path leads to the file only from the folder the worker is started for, not from runs.v2,
// where the command file lies.
TEST(SetupProgram, DotsInFolderNames) {
  const fs::path folder = prepare("dotted", commandFile("test", "../dotted/mesh.2dm"));
  fs::create_directories(folder / "runs.v2");
  fs::copy_file(folder / "model.json", folder / "runs.v2" / "model.json", fs::copy_options::overwrite_existing);
  const auto result = setupRun(folder, {"-f", "runs.v2/model.json", "-o", "runs.v2/out.h5"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(fs::exists(folder / "runs.v2" / "out.h5"));
}

}  // namespace
