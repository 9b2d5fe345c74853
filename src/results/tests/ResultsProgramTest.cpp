// The results program on small results files: the XDMF documents it writes, the values of the
// quantities it computes, the auxiliary file, the archive restore and its failures.
#include "ResultsFile.h"

#include "Results.h"

#include <pugixml.hpp>

#include <cmath>

namespace {

using namespace results::test;
namespace fs = std::filesystem;
using Rows = std::vector<std::vector<double>>;

const std::string program = std::string(KORV_BIN_DIR) + "/KRv4_KORVHPC_results";
const char* const meshExport = R"({"RESULTS":{"EXPORT":[{"format":"xdmf"}]}})";
const char* const bothExports =
    R"({"RESULTS":{"EXPORT":[{"format":"xdmf"},{"format":"particle_xdmf"}]}})";

// Writes the configuration and the results file into the folder and runs the program there.
Outcome exportRun(const fs::path& folder, const RunSetup& run, const std::string& configuration,
                  const std::string& options, const std::string& resultsFile = "res.h5") {
  writeText(folder / "config.json", configuration);
  writeResultsFile((folder / "res.h5").string(), run);
  return runIn(folder, program + " -f config.json -r " + resultsFile + " " + options);
}

Rows readAux(const fs::path& file, const std::string& path) {
  Rows rows;
  h5io::openDataset(h5io::openFile(file.string(), h5io::ReadOnly), path).readInto(rows);
  return rows;
}

// The text of the HDF item(s) of an attribute, in document order.
std::vector<std::string> referencesOf(const pugi::xml_node& attribute) {
  std::vector<std::string> references;
  for (const pugi::xpath_node& item : attribute.select_nodes(".//DataItem[@Format='HDF']"))
    references.push_back(item.node().text().get());
  return references;
}

struct Grid {
  std::string time;
  std::vector<std::string> attributes;
};

std::vector<Grid> gridsOf(const pugi::xml_document& document) {
  std::vector<Grid> grids;
  for (const pugi::xpath_node& grid :
       document.select_nodes("/Xdmf/Domain/Grid[@CollectionType='Temporal']/Grid")) {
    Grid entry{grid.node().child("Time").attribute("Value").value(), {}};
    for (const pugi::xml_node& attribute : grid.node().children("Attribute"))
      entry.attributes.push_back(std::string(attribute.attribute("Name").value()) + ":" +
                                 attribute.attribute("AttributeType").value());
    grids.push_back(entry);
  }
  return grids;
}

pugi::xml_node attributeAt(const pugi::xml_document& document, int grid, const std::string& name) {
  return document
      .select_node(("/Xdmf/Domain/Grid/Grid[" + std::to_string(grid + 1) + "]/Attribute[@Name='" +
                    name + "']")
                       .c_str())
      .node();
}

TEST(ResultsProgram, MeshExportReferencesStoredAndComputedOutputs) {
  for (bool single : {false, true}) {
    SCOPED_TRACE(single ? "single precision" : "double precision");
    const fs::path folder = freshFolder();
    RunSetup run;
    run.singlePrecision = single;
    run.outputs = {"flow_velocity_abs", "delta_z", "water_surface", "flow_velocity",
                   "spec_discharge", "water_depth"};
    // A dot in a folder name does not cut the output name; the document lies below the results.
    fs::create_directories(folder / "out.v2");
    const Outcome outcome = exportRun(folder, run, meshExport, "-o out.v2/run.1.xdmf");
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_NE(outcome.out.find(" -> composing the model from archive"), std::string::npos);
    EXPECT_TRUE(fs::exists(folder / "out.v2/run_aux.h5"));

    pugi::xml_document document;
    ASSERT_TRUE(document.load_file((folder / "out.v2/run.xdmf").c_str()));
    // One grid per stored output, the outputs in identifier order.
    const std::vector<std::string> attributes = {
        "water_surface:Scalar", "water_depth:Scalar", "spec_discharge:Vector",
        "delta_z:Scalar",       "flow_velocity:Vector", "flow_velocity_abs:Scalar"};
    const std::vector<Grid> grids = gridsOf(document);
    ASSERT_EQ(grids.size(), 2u);
    EXPECT_EQ(grids[0].time, "0.000000");
    EXPECT_EQ(grids[1].time, "3600.000000");
    for (const Grid& grid : grids) EXPECT_EQ(grid.attributes, attributes);

    // The mesh and stored columns point into the results file, relative to the document.
    EXPECT_EQ(std::string(document.select_node("/Xdmf/Domain/Topology/DataItem").node().text().get()),
              "../res.h5:CellsAll/Topology");
    const std::string state = "../res.h5:/RESULTS/CellsAll/HydState/0000001";
    EXPECT_EQ(referencesOf(attributeAt(document, 1, "water_surface")), (std::vector<std::string>{state}));
    EXPECT_EQ(referencesOf(attributeAt(document, 1, "spec_discharge")),
              (std::vector<std::string>{state, state}));
    EXPECT_EQ(referencesOf(attributeAt(document, 1, "water_depth")),
              (std::vector<std::string>{state, "../res.h5:CellsAll/BottomEl"}));
    EXPECT_EQ(std::string(attributeAt(document, 1, "water_depth")
                              .select_node(".//DataItem[@Format='HDF']")
                              .node()
                              .attribute("Precision")
                              .value()),
              single ? "4" : "8");
    EXPECT_EQ(referencesOf(attributeAt(document, 1, "flow_velocity")),
              (std::vector<std::string>{"run_aux.h5:flow_velocity/1", "run_aux.h5:flow_velocity/1"}));

    // Computed outputs: velocities from discharge and depth, zero below the minimum depth.
    const double tolerance = single ? 1e-5 : 1e-12;
    for (int k = 0; k < 2; ++k) {
      const Rows velocity = readAux(folder / "out.v2/run_aux.h5", "flow_velocity/" + std::to_string(k));
      const Rows speed = readAux(folder / "out.v2/run_aux.h5", "flow_velocity_abs/" + std::to_string(k));
      ASSERT_EQ(velocity.size(), 2u);
      for (int c = 0; c < 2; ++c) {
        const double h = depth(c, k);
        const double u = h < minWaterDepth ? 0.0 : qx(c, k) / h;
        const double v = h < minWaterDepth ? 0.0 : qy(c, k) / h;
        EXPECT_NEAR(velocity[c][0], u, tolerance * (1 + std::abs(u)));
        EXPECT_NEAR(velocity[c][1], v, tolerance * (1 + std::abs(v)));
        EXPECT_NEAR(speed[c][0], std::hypot(u, v), tolerance * (1 + std::hypot(u, v)));
      }
    }
  }
}

TEST(ResultsProgram, OutputsTheModelCannotProvideAreNamedWithTheValidOnes) {
  const fs::path folder = freshFolder();
  RunSetup run;
  run.outputs = {"water_surface", "lag_age"};
  const Outcome outcome = exportRun(folder, run, meshExport, "");
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_NE(outcome.err.find(" -> output <lag_age> cannot be defined within this model setup, "
                             "valid are:\n"),
            std::string::npos)
      << outcome.err;
  for (const char* valid : {" -> water_surface\n", " -> water_depth\n", " -> flow_velocity\n"})
    EXPECT_NE(outcome.err.find(valid), std::string::npos) << valid;
  EXPECT_EQ(outcome.err.find(" -> lag_age\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(folder / "results.xdmf"));
}

TEST(ResultsProgram, ParticleExportKeepsTheMeshExportsAuxiliaryFile) {
  const fs::path folder = freshFolder();
  RunSetup run;
  run.model = particleModel;
  run.particles = true;
  run.outputs = {"lag_velocity", "water_surface", "lag_age", "flow_velocity", "lag_id",
                 "lag_position"};
  const Outcome outcome = exportRun(folder, run, bothExports, "");
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;

  // The mesh export's computed table survives the particle export of the same run.
  EXPECT_EQ(readAux(folder / "results_aux.h5", "flow_velocity/1").size(), 2u);
  pugi::xml_document mesh;
  ASSERT_TRUE(mesh.load_file((folder / "results.xdmf").c_str()));
  EXPECT_EQ(gridsOf(mesh)[0].attributes,
            (std::vector<std::string>{"water_surface:Scalar", "flow_velocity:Vector"}));

  pugi::xml_document particles;
  ASSERT_TRUE(particles.load_file((folder / "results.particles.xdmf").c_str()));
  const std::vector<Grid> grids = gridsOf(particles);
  ASSERT_EQ(grids.size(), 2u);
  // lag_position is defined by functions and has no attribute of its own: it is the geometry.
  for (const Grid& grid : grids)
    EXPECT_EQ(grid.attributes, (std::vector<std::string>{"lag_age:Scalar", "lag_id:Scalar",
                                                         "lag_velocity:Vector"}));
  const pugi::xml_node second = particles.select_node("/Xdmf/Domain/Grid/Grid[2]").node();
  EXPECT_EQ(std::string(second.child("Topology").attribute("NumberOfElements").value()), "3");
  EXPECT_EQ(std::string(second.child("Geometry").child("DataItem").text().get()),
            "res.h5:/RESULTS/Particle/LagPosi/0000001");
  const pugi::xml_node ids = attributeAt(particles, 1, "lag_id").select_node(".//DataItem[@Format='HDF']").node();
  EXPECT_EQ(std::string(ids.attribute("NumberType").value()), "Int");
  EXPECT_EQ(std::string(ids.attribute("Dimensions").value()), "3 3");
}

TEST(ResultsProgram, ArchiveRestoreWritesOnlyTheModelDefinition) {
  const fs::path folder = freshFolder();
  RunSetup run;
  run.outputs = {"water_surface"};
  const Outcome outcome = exportRun(folder, run, meshExport, "-a restored.json");
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_NE(outcome.out.find(" -> restoring the model and simulation configuration to file "
                             "<restored.json>"),
            std::string::npos);
  EXPECT_EQ(contentOf(folder / "restored.json"), hydraulicModel);
  EXPECT_FALSE(fs::exists(folder / "results.xdmf"));

  const Outcome unwritable = runIn(folder, program + " -f config.json -r res.h5 -a no/such/file.json");
  EXPECT_EQ(unwritable.exitCode, 1);
  EXPECT_NE(unwritable.err.find(" -> Restoring the model definition failed"), std::string::npos);
}

TEST(ResultsProgram, FailuresStopWithAMessageAndNoDocument) {
  struct Case {
    const char* name;
    RunSetup run;
    const char* configuration;
    const char* resultsFile;
    const char* message;
  };
  RunSetup noResults;
  noResults.outputs = {"water_surface"};
  noResults.withResults = false;
  RunSetup noOutputs;
  RunSetup noParticles;
  noParticles.outputs = {"water_surface"};
  const Case cases[] = {
      {"no stored outputs", noResults, meshExport, "res.h5",
       "no time varying data, therefore no output written, in file: results/XdmfFormat"},
      {"no outputs requested", noOutputs, meshExport, "res.h5",
       "no time varying data, therefore no output written, in file: results/XdmfFormat"},
      {"no particle parameters", noParticles, R"({"RESULTS":{"EXPORT":[{"format":"particle_xdmf"}]}})",
       "res.h5", " -> Reading results from file failed: "},
      {"missing results file", noResults, meshExport, "none.h5",
       " -> Opening the results file failed: "},
      {"configuration without exports", noResults, R"({"RESULTS":{}})", "res.h5",
       " -> Terminating KORVELLA due to JSON validation errors."},
      {"unknown format", noResults, R"({"RESULTS":{"EXPORT":[{"format":"vtk"}]}})", "res.h5",
       " -> Terminating KORVELLA due to JSON validation errors."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = freshFolder();
    const Outcome outcome = exportRun(folder, c.run, c.configuration, "", c.resultsFile);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    EXPECT_FALSE(fs::exists(folder / "results.xdmf"));
    EXPECT_FALSE(fs::exists(folder / "results.particles.xdmf"));
  }
}

TEST(ResultsBaseName, CutAtTheFirstDotOfTheFileName) {
  const std::pair<const char*, const char*> cases[] = {
      {"results.xdmf", "results"},         {"out/run.1.xdmf", "out/run"},
      {"dir.v2/run.xdmf", "dir.v2/run"},   {"a.b/c.d/name", "a.b/c.d/name"},
      {"plain", "plain"},                  {".xdmf", ""},
      {"/abs.x/y.z", "/abs.x/y"},
  };
  for (const auto& [output, base] : cases) EXPECT_EQ(results::baseNameOf(output), base) << output;
}

}  // namespace
