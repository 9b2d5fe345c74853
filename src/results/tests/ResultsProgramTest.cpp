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

// All but the last test run this program as a separate process, so they judge it by its exit code,
// its two output streams and the files it leaves in the folder.
const std::string program = std::string(KORV_BIN_DIR) + "/KRv4_KORVHPC_results";
const char* const meshExport = R"({"RESULTS":{"EXPORT":[{"format":"xdmf"}]}})";
const char* const bothExports =
    R"({"RESULTS":{"EXPORT":[{"format":"xdmf"},{"format":"particle_xdmf"}]}})";

// Writes the configuration and the results file into the folder and runs the program there.
Outcome exportRun(const fs::path& folder, const RunSetup& run, const std::string& configuration,
                  const std::vector<std::string>& options, const std::string& resultsFile = "res.h5") {
  writeText(folder / "config.json", configuration);
  // The file is written as res.h5 whatever resultsFile says; that argument only changes what -r
  // names. Passing none.h5 therefore gives the program a name for which no file was written, while
  // res.h5 lies beside it.
  writeResultsFile((folder / "res.h5").string(), run);
  std::vector<std::string> arguments{"-f", "config.json", "-r", resultsFile};
  arguments.insert(arguments.end(), options.begin(), options.end());
  return runIn(folder, program, arguments);
}

// Gives one inner vector per table row, so rows[c][j] is column j of cell c. Scalars are read the
// same way and sit in column 0.
Rows readAux(const fs::path& file, const std::string& path) {
  Rows rows;
  h5io::openDataset(h5io::openFile(file.string(), h5io::ReadOnly), path).readInto(rows);
  return rows;
}

// The text of the HDF item(s) of an attribute, in document order.
std::vector<std::string> referencesOf(const pugi::xml_node& attribute) {
  // The search goes down through nested items, so a reference inside a column selection or a
  // computed item is found too, while items holding plain numbers are passed over. An attribute
  // that is missing arrives as a null node and gives an empty list, which then fails the
  // comparison.
  std::vector<std::string> references;
  for (const pugi::xpath_node& item : attribute.select_nodes(".//DataItem[@Format='HDF']"))
    references.push_back(item.node().text().get());
  return references;
}

// What the tests compare for one output time. The time stays the text of the document, so its
// number format is checked as well.
struct Grid {
  std::string time;
  std::vector<std::string> attributes;
};

// Only grids directly inside a temporal collection are found, so a document without that
// collection gives an empty list. Tests that index the result check its size first where a wrong
// count should stop them.
std::vector<Grid> gridsOf(const pugi::xml_document& document) {
  std::vector<Grid> grids;
  for (const pugi::xpath_node& grid :
       document.select_nodes("/Xdmf/Domain/Grid[@CollectionType='Temporal']/Grid")) {
    Grid entry{grid.node().child("Time").attribute("Value").value(), {}};
    // Name and type are joined into one string, such as "water_depth:Scalar", so that a single
    // vector comparison covers names, types, number and order of the attributes.
    for (const pugi::xml_node& attribute : grid.node().children("Attribute"))
      entry.attributes.push_back(std::string(attribute.attribute("Name").value()) + ":" +
                                 attribute.attribute("AttributeType").value());
    grids.push_back(entry);
  }
  return grids;
}

// The grid index counts from zero like the output index k, but XPath positions count from one:
// grid 1 becomes Grid[2], the second output. When nothing matches, pugixml returns a null node
// whose texts are empty, so a missing attribute shows up as a failed comparison in the caller.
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
    // The names are deliberately out of the order expected further down, so the test can tell the
    // document's own order from the order of the request.
    run.outputs = {"flow_velocity_abs", "delta_z", "water_surface", "flow_velocity",
                   "spec_discharge", "water_depth"};
    // A dot in a folder name does not cut the output name; the document lies below the results.
    fs::create_directories(folder / "out.v2");
    // The file name is cut at its first dot, so run.1.xdmf leads to run.xdmf and run_aux.h5, both
    // in out.v2.
    const Outcome outcome = exportRun(folder, run, meshExport, {"-o", "out.v2/run.1.xdmf"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "") << "a run without grain classes is no failure";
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
    // Outputs are numbered from zero, so 0000001 is the second one, at 3600 s. It belongs to grid
    // 1, which the checks below look at.
    const std::string state = "../res.h5:/RESULTS/CellsAll/HydState/0000001";
    EXPECT_EQ(referencesOf(attributeAt(document, 1, "water_surface")), (std::vector<std::string>{state}));
    // The x and y discharges are two columns of the same state table, so its path appears once for
    // each component.
    EXPECT_EQ(referencesOf(attributeAt(document, 1, "spec_discharge")),
              (std::vector<std::string>{state, state}));
    // Depth is not stored. It has to come from the water surface in the state table minus the bed
    // elevation, hence two different datasets in this order.
    EXPECT_EQ(referencesOf(attributeAt(document, 1, "water_depth")),
              (std::vector<std::string>{state, "../res.h5:CellsAll/BottomEl"}));
    // Precision is the size of a number in bytes. It has to follow the type the file was written
    // with: 4 for float, 8 for double.
    EXPECT_EQ(std::string(attributeAt(document, 1, "water_depth")
                              .select_node(".//DataItem[@Format='HDF']")
                              .node()
                              .attribute("Precision")
                              .value()),
              single ? "4" : "8");
    // Velocity is computed, so its references go to the auxiliary file, which lies beside the
    // document and needs no "../". Its tables are named by the plain output index, without the
    // leading zeros of the results file.
    EXPECT_EQ(referencesOf(attributeAt(document, 1, "flow_velocity")),
              (std::vector<std::string>{"run_aux.h5:flow_velocity/1", "run_aux.h5:flow_velocity/1"}));

    // Computed outputs: velocities from discharge and depth, zero below the minimum depth.
    const double tolerance = single ? 1e-5 : 1e-12;
    // The single-precision tolerance has to allow for the depth being a difference of two levels.
    // Floats near 100 are about 7.6e-6 apart, so a depth of 0.5 can already be off by several
    // 1e-6, far more than the rounding of the discharges.
    for (int k = 0; k < 2; ++k) {
      const Rows velocity = readAux(folder / "out.v2/run_aux.h5", "flow_velocity/" + std::to_string(k));
      const Rows speed = readAux(folder / "out.v2/run_aux.h5", "flow_velocity_abs/" + std::to_string(k));
      ASSERT_EQ(velocity.size(), 2u);
      for (int c = 0; c < 2; ++c) {
        // The expected values repeat the rule in double precision from the source functions. Cell
        // 0 at output 0 has depth 0.5 and qx 0.1, so u is 0.2. Cell 1 has depth 0.005 there, below
        // 0.01, and must give exactly zero instead of a large quotient; at output 1 its depth is
        // 0.755 and it flows again.
        const double h = depth(c, k);
        const double u = h < minWaterDepth ? 0.0 : qx(c, k) / h;
        const double v = h < minWaterDepth ? 0.0 : qy(c, k) / h;
        // The factor 1 + |u| makes the bound absolute for small velocities, including the zeros of
        // the dry cell, and relative for large ones.
        EXPECT_NEAR(velocity[c][0], u, tolerance * (1 + std::abs(u)));
        EXPECT_NEAR(velocity[c][1], v, tolerance * (1 + std::abs(v)));
        EXPECT_NEAR(speed[c][0], std::hypot(u, v), tolerance * (1 + std::hypot(u, v)));
      }
    }
  }
}

// Eight grain classes are stored in the groups of 1, 3 and 4 classes.
const char* const grainModel =
    R"({"SETUP":{"KORVHPC":{"KORVPLANE_2D":{"HYDRAULICS":{"a":1},"MORPHOLOGY":{"BEDMATERIAL":)"
    R"({"GRAIN_CLASS":{"diameters":[0.001,0.002,0.004,0.008,0.016,0.032,0.064,0.128]}}}}}}})";
// These must stay equal to the diameters in grainModel: they are stored in the results file and
// the expected mean diameter is computed from them.
const double diameters[8] = {0.001, 0.002, 0.004, 0.008, 0.016, 0.032, 0.064, 0.128};

// Value of grain class g (0 to 7) in cell c at output k: a fraction, or a component of a pair.
double fraction(int c, int g, int k) { return (1.0 + g + 2 * c + k) / (36.0 + 16 * c + 8 * k); }
// Component j = 0 grows with the cell, j = 1 is negative and grows in size with the output. Class
// 0 in cell 0 at output 1 has the pair (0.01, -0.03) and so the magnitude 0.0316, which neither
// component nor their sum would give.
double component(int c, int g, int k, int j) { return 0.01 * (g + 1) * (j == 0 ? 1 + c : -2 - k); }

// The grain datasets of a run with eight classes at both output times.
void writeGrainClasses(const h5io::File& file, std::int32_t classes) {
  // Only this number depends on the classes argument. The tables below are written for eight
  // classes in any case, so passing 0 gives a file that declares no classes although grain tables
  // exist.
  writeTable(file, "Parameters/NGrains", std::vector<std::int32_t>{classes}, 1);
  std::vector<double> sizes(diameters, diameters + 8);
  // The sizes are stored as one row of ten columns, so the two places after the eight classes are
  // filled with zeros.
  sizes.resize(10, 0.0);
  writeTable(file, "Parameters/MeanGrainSize", sizes, 10);
  const int firstClass[] = {0, 0, 1, 4};  // of groups 1, 2, 3, 4
  for (int k = 0; k < 2; ++k)
    for (int group : {1, 3, 4}) {
      // Each table has one row per cell and one column per class of the group. The capacity puts
      // both components of a class side by side, so it is twice as wide: group 3 holds classes 1
      // to 3 counted from zero, with 3 fractions and 6 capacity values per row.
      std::vector<double> fractions, theta, capacity;
      for (int c = 0; c < 2; ++c)
        for (int g = firstClass[group - 1]; g < firstClass[group - 1] + group; ++g) {
          fractions.push_back(fraction(c, g, k));
          theta.push_back(fraction(c, g, k) * 2.0);
          for (int j = 0; j < 2; ++j) capacity.push_back(component(c, g, k, j));
        }
      // The function sees only the file, not the run, so these times repeat the default
      // RunSetup::times of 0 and 3600 and have to change together with them.
      const double time = k * 3600.0;
      const std::string n = std::to_string(group);
      writeTable(file, dataio::resultDatasetPath("CellsAll/GrFrAcL" + n, k), fractions, group, time);
      writeTable(file, dataio::resultDatasetPath("CellsAll/ThetaSd" + n, k), theta, group, time);
      writeTable(file, dataio::resultDatasetPath("CellsAll/BedTCap" + n, k), capacity, 2 * group, time);
    }
}

TEST(ResultsProgram, GrainClassesOfStoredAndComputedOutputs) {
  const fs::path folder = freshFolder();
  RunSetup run;
  run.model = grainModel;
  // Again not in the expected order: theta, a stored quantity, is asked for last but comes first
  // in the document.
  run.outputs = {"trsp_capacity_abs", "dm_arithmetic", "theta"};
  run.extra = [](const h5io::File& file) { writeGrainClasses(file, 8); };
  const Outcome outcome = exportRun(folder, run, meshExport, {});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;

  pugi::xml_document document;
  ASSERT_TRUE(document.load_file((folder / "results.xdmf").c_str()));
  std::vector<std::string> expected;
  // A quantity per grain class becomes one scalar attribute for each class, numbered from 1. The
  // mean diameter combines the classes and stays a single attribute.
  for (int g = 1; g <= 8; ++g) expected.push_back("theta_" + std::to_string(g) + ":Scalar");
  for (int g = 1; g <= 8; ++g) expected.push_back("trsp_capacity_abs_" + std::to_string(g) + ":Scalar");
  expected.push_back("dm_arithmetic:Scalar");
  const std::vector<Grid> grids = gridsOf(document);
  ASSERT_EQ(grids.size(), 2u);
  EXPECT_EQ(grids[1].attributes, expected);

  // Stored classes: class 1 in group 1, classes 2 to 4 in group 3, 5 to 8 in group 4.
  const std::pair<const char*, const char*> theta[] = {
      {"theta_1", "0 0 1 1 2 1|res.h5:/RESULTS/CellsAll/ThetaSd1/0000001"},
      {"theta_3", "0 1 1 1 2 1|res.h5:/RESULTS/CellsAll/ThetaSd3/0000001"},
      {"theta_8", "0 3 1 1 2 1|res.h5:/RESULTS/CellsAll/ThetaSd4/0000001"}};
  // The six numbers select a column: start row and column, then the strides, then the counts, here
  // two cells and one column. Theta_8 is class 7 counted from zero; its group starts at class 4,
  // so its column is 3. Theta_3 is class 2 in the group starting at 1, so its column is 1.
  for (const auto& [name, reference] : theta) {
    const pugi::xml_node slab = attributeAt(document, 1, name).child("DataItem");
    EXPECT_EQ(std::string(slab.first_child().text().get()) + "|" + slab.last_child().text().get(),
              reference);
  }

  // Computed classes: the mean diameter over all fractions, the magnitude per class.
  const fs::path aux = folder / "results_aux.h5";
  for (int k = 0; k < 2; ++k) {
    const Rows mean = readAux(aux, "dm_arithmetic/" + std::to_string(k));
    for (int c = 0; c < 2; ++c) {
      double expectedMean = 0.0;
      // The weighted sum is the mean without a division, because the fractions of a cell add up to
      // one: for cell 0 at output 0 they are 1/36 to 8/36. The mean there is about 0.0498.
      for (int g = 0; g < 8; ++g) expectedMean += diameters[g] * fraction(c, g, k);
      EXPECT_NEAR(mean[c][0], expectedMean, 1e-15);
    }
    for (int g = 0; g < 8; ++g) {
      // The two numbers in the path count differently: the class from 1, the output from 0. The
      // first table is trsp_capacity_abs_1/0.
      const Rows magnitude = readAux(aux, "trsp_capacity_abs_" + std::to_string(g + 1) + "/" + std::to_string(k));
      for (int c = 0; c < 2; ++c)
        EXPECT_NEAR(magnitude[c][0], std::hypot(component(c, g, k, 0), component(c, g, k, 1)), 1e-15);
    }
  }

  // Without grain classes the grain outputs cannot be written.
  run.extra = [](const h5io::File& file) { writeGrainClasses(file, 0); };
  // Model and requested outputs stay as they were; only the stored number of classes differs from
  // the run that succeeded.
  const Outcome none = exportRun(freshFolder(), run, meshExport, {});
  EXPECT_EQ(none.exitCode, 1);
  // The message is checked in two pieces around the output's name, so the test does not depend on
  // which of the requested outputs is reported.
  EXPECT_NE(none.err.find("Cannot write output <"), std::string::npos) << none.err;
  EXPECT_NE(none.err.find("> when number of grains classes is 0"), std::string::npos);
}

// The bottoms of the two sublayers are two levels: two scalars a viewer shows as elevations, not
// a vector whose magnitude means nothing.
TEST(ResultsProgram, SublayerElevationsAreOneScalarPerLayer) {
  const fs::path folder = freshFolder();
  RunSetup run;
  run.model = grainModel;
  run.outputs = {"sublayer_elevations"};
  run.extra = [](const h5io::File& file) {
    // The four values are two rows of two layers: cell 0 has its layers at 9.5 and 9.0, cell 1 at
    // 8.5 and 8.0.
    for (int k = 0; k < 2; ++k)
      writeTable(file, dataio::resultDatasetPath("CellsAll/SubLayEl", k), std::vector<double>{9.5, 9.0, 8.5, 8.0}, 2,
                 k * 3600.0);
  };
  const Outcome outcome = exportRun(folder, run, meshExport, {});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  pugi::xml_document document;
  ASSERT_TRUE(document.load_file((folder / "results.xdmf").c_str()));
  const std::vector<Grid> grids = gridsOf(document);
  ASSERT_EQ(grids.size(), 2u);
  // Layers are numbered from 0 and the number follows the name directly, unlike the grain classes,
  // which count from 1 after an underscore.
  EXPECT_EQ(grids[1].attributes, (std::vector<std::string>{"sublayer_elevations0:Scalar", "sublayer_elevations1:Scalar"}));
  // The start "0 1" picks the second column, which is layer 1, for both cells.
  const pugi::xml_node slab = attributeAt(document, 1, "sublayer_elevations1").child("DataItem");
  EXPECT_EQ(std::string(slab.first_child().text().get()) + "|" + slab.last_child().text().get(),
            "0 1 1 1 2 1|res.h5:/RESULTS/CellsAll/SubLayEl/0000001");
}

// Node-string outputs have no place on the mesh: the document keeps the cell outputs only and
// says which outputs stay in the results file.
TEST(ResultsProgram, NodeStringOutputsAreNotMeshAttributes) {
  const fs::path folder = freshFolder();
  RunSetup run;
  run.model = R"({"SETUP":{"KORVHPC":{"KORVPLANE_2D":{"HYDRAULICS":{"PARAMETER":)"
              R"({"minimum_water_depth":0.01}},"GEOMETRY":{"STRINGDEF":[{"name":"out"}]}}}}})";
  run.outputs = {"water_surface", "ns_hyd_discharge"};
  run.extra = [&run](const h5io::File& file) {
    // Each output gets a single row of seven values, matching the one node string the model
    // defines.
    for (int k = 0; k < static_cast<int>(run.times.size()); ++k)
      writeTable(file, dataio::resultDatasetPath("NodeStrg/HydState", k), std::vector<double>(7, 1.0), 7,
                 run.times[k]);
  };
  const Outcome outcome = exportRun(folder, run, meshExport, {});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.out << outcome.err;
  // The notice goes to the standard output and the exit code stays 0: leaving out such an output
  // is not treated as a failure.
  EXPECT_NE(outcome.out.find(" -> output <ns_hyd_discharge> is not defined on the mesh cells; it stays in "
                             "the results file only\n"),
            std::string::npos)
      << outcome.out;
  pugi::xml_document document;
  ASSERT_TRUE(document.load_file((folder / "results.xdmf").c_str()));
  for (const Grid& grid : gridsOf(document))
    EXPECT_EQ(grid.attributes, std::vector<std::string>{"water_surface:Scalar"}) << grid.time;
}

TEST(ResultsProgram, OutputsTheModelCannotProvideAreNamedWithTheValidOnes) {
  const fs::path folder = freshFolder();
  RunSetup run;
  run.outputs = {"water_surface", "lag_age"};
  const Outcome outcome = exportRun(folder, run, meshExport, {});
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_NE(outcome.err.find(" -> output <lag_age> cannot be defined within this model setup, "
                             "valid are:\n"),
            std::string::npos)
      << outcome.err;
  for (const char* valid : {" -> water_surface\n", " -> water_depth\n", " -> flow_velocity\n"})
    EXPECT_NE(outcome.err.find(valid), std::string::npos) << valid;
  // The headline names the output as <lag_age>, so this pattern can only match an entry in the
  // list of valid names.
  EXPECT_EQ(outcome.err.find(" -> lag_age\n"), std::string::npos);
  // One unknown name stops the whole export, even though water_surface alone could have been
  // written.
  EXPECT_FALSE(fs::exists(folder / "results.xdmf"));
}

TEST(ResultsProgram, ParticleExportKeepsTheMeshExportsAuxiliaryFile) {
  const fs::path folder = freshFolder();
  RunSetup run;
  run.model = particleModel;
  run.particles = true;
  run.outputs = {"lag_velocity", "water_surface", "lag_age", "flow_velocity", "lag_id",
                 "lag_position"};
  const Outcome outcome = exportRun(folder, run, bothExports, {});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;

  // The mesh export's computed table survives the particle export of the same run.
  EXPECT_EQ(readAux(folder / "results_aux.h5", "flow_velocity/1").size(), 2u);
  pugi::xml_document mesh;
  ASSERT_TRUE(mesh.load_file((folder / "results.xdmf").c_str()));
  // The request mixes mesh and particle outputs. Each document keeps only those that belong to its
  // own geometry, so no lag_ name may appear here.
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
  // The item describes the whole id table, three slots by three columns, although lag_id is a
  // scalar that uses just part of it. Ids are written as 32-bit integers whatever the precision of
  // the run, hence Int.
  const pugi::xml_node ids = attributeAt(particles, 1, "lag_id").select_node(".//DataItem[@Format='HDF']").node();
  EXPECT_EQ(std::string(ids.attribute("NumberType").value()), "Int");
  EXPECT_EQ(std::string(ids.attribute("Dimensions").value()), "3 3");
}

TEST(ResultsProgram, ArchiveRestoreWritesOnlyTheModelDefinition) {
  const fs::path folder = freshFolder();
  RunSetup run;
  run.outputs = {"water_surface"};
  const Outcome outcome = exportRun(folder, run, meshExport, {"-a", "restored.json"});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_NE(outcome.out.find(" -> restoring the model and simulation configuration to file "
                             "<restored.json>"),
            std::string::npos);
  // The restored file must equal the stored model text character for character, so reading and
  // formatting the JSON anew would fail here.
  EXPECT_EQ(korv::testing::readTextFile((folder / "restored.json").string()), hydraulicModel);
  EXPECT_FALSE(fs::exists(folder / "results.xdmf"));

  // Uses the configuration and results file that exportRun left in the folder. The target lies in
  // folders that were not created, so the file cannot be opened for writing.
  const Outcome unwritable = runIn(folder, program, {"-f", "config.json", "-r", "res.h5", "-a", "no/such/file.json"});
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
  // The requested output is listed in the stored configuration, but writeRun returns after the
  // mesh tables, so the file has no state at any time.
  RunSetup noResults;
  noResults.outputs = {"water_surface"};
  noResults.withResults = false;
  // The opposite case: states are stored for both times, but the list of requested outputs is
  // empty. Both cases must end with the same message.
  RunSetup noOutputs;
  RunSetup noParticles;
  noParticles.outputs = {"water_surface"};
  // A missing export list and an unknown format are reported as validation errors, whereas an
  // empty list has a message of its own. The messages are fragments searched for in the error
  // stream.
  const Case cases[] = {
      {"no stored outputs", noResults, meshExport, "res.h5",
       "no time varying data, therefore no output written, in file: results/XdmfFormat"},
      {"no outputs requested", noOutputs, meshExport, "res.h5",
       "no time varying data, therefore no output written, in file: results/XdmfFormat"},
      {"no particle parameters", noParticles, R"({"RESULTS":{"EXPORT":[{"format":"particle_xdmf"}]}})",
       "res.h5", " -> Reading results from the file 'res.h5' failed: "},
      {"missing results file", noResults, meshExport, "none.h5",
       " -> Opening the results file failed: "},
      {"configuration without exports", noResults, R"({"RESULTS":{}})", "res.h5",
       " -> Terminating KORVELLA due to JSON validation errors."},
      {"empty export list", noResults, R"({"RESULTS":{"EXPORT":[]}})", "res.h5",
       " -> no outputs defined\n"},
      {"unknown format", noResults, R"({"RESULTS":{"EXPORT":[{"format":"vtk"}]}})", "res.h5",
       " -> Terminating KORVELLA due to JSON validation errors."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken for each case, since the checks that no document exists mean something only in a
    // folder without files from an earlier case.
    const fs::path folder = freshFolder();
    const Outcome outcome = exportRun(folder, c.run, c.configuration, {}, c.resultsFile);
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
  // Only dots after the last slash count: a.b/c.d/name stays whole, while out/run.1.xdmf loses
  // everything from the first dot of run.1.xdmf. A name that starts with its dot leaves an empty
  // base.
  for (const auto& [output, base] : cases) EXPECT_EQ(results::baseNameOf(output), base) << output;
}

}  // namespace
