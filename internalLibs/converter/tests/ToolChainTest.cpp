// The road of a KRC model through the programs: converter, the multi-domain setup (directly and
// through the front 'setup'), the front 'simulation' starting the multi-domain program, and the
// command tree that program rebuilds from the runfile; a subsurface region on the same road up
// to the program's refusal to run it, and broken copies of it that the converter stops.
#include "ChainModelSupport.h"
#include "PlaneMorphologySupport.h"
#include "KORVcore/StaticDefaults.h"
#include "KORVparse/top/KorvellaInputRoot.h"
#include "KORVroot/SedParameters.h"
#include "KORVrun/ModelBridge.h"
#include "KrcToJson.h"
#include "ProcessRun.h"
#include "ReporterTestSupport.h"
#include "TestFolder.h"
#include "h5io/File.h"
#include "h5io/ModelDefinition.h"
#include "SubsurfaceRegionSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace {

using korv::testing::ProcessResult;
using nlohmann::json;

// The river model written as the converter's JSON reads back: blocks and tags in key order,
// every default given, numbers as the JSON library prints them. Its tree prints the same after
// the whole road.
const char* const canonicalModel = R"(DOMAIN {
   KORVCHAIN_1D {
      GEOMETRY {
         cross_section_order = ( CS1 CS2 CS3 CS4 )
         dump_crosssections = no
         file = river.krg
         type = korvella
      }
      HYDRAULICS {
         BOUNDARY {
            file = inflow.txt
            name = inflow
            number_of_iterations = 250
            precision = 0.0001
            slope = 1.5
            string = upstream
            type = hydrograph
         }
         BOUNDARY {
            c_abutments = 0.0
            c_pier = 0.0
            calculation_type = critical
            embankement_slope = 999.0
            name = outlet
            num_piers = 0.0
            string = downstream
            type = weir
            weir_level = 409.5
            weir_my = 0.65
            width = 12.0
            zweir_fac_a = 0.0
            zweir_fac_b = 0.0
         }
         FRICTION {
            default_friction = 30.0
            grain_size_friction = no
            type = strickler
         }
         INITIAL {
            type = dry
         }
         PARAMETER {
            SECTION_COMPUTATION {
               internal_levees = off
               max_interval = 0.2
               min_interval = 0.05
               type = table
            }
            minimum_water_depth = 0.001
            riemann_solver = roe
            simulation_scheme = explicit
            stretch_boundary_elem = yes
         }
      }
      OUTPUT {
         SPECIAL_OUTPUT {
            Q = ( time max )
            cross_sections = ( CS2 CS3 )
            output_single_file = no
            output_time_step = 10.0
            type = monitor
         }
         output_time_step = 60.0
         restart_time_step = 1e+32
      }
      TIMESTEP {
         CFL = 0.9
         initial_time_step = 0.1
         maximum_time_step = 100.0
         start_time = -1.0
         total_run_time = 3600.0
      }
      region_name = river
   }
   PARALLEL {
      number_threads = 1
   }
   PHYSICAL_PROPERTIES {
      gravity = 9.81
      rho_fluid = 1000.0
      viscosity = 1e-06
   }
   multiregion = unnamed_multiregion
}
PROJECT {
   title = flood
}
)";

// A small subsurface region (the parser tests' one) with a title.
const std::string subsurfaceRegion = "PROJECT {\n   title = embankment\n}\nDOMAIN {\n" +
                                     KORVparse::test::subsurfaceRegion("dam") + "}\n";

// The subsurface region as the converter's JSON reads back: blocks and tags in key order, every
// default given, numbers as the JSON library prints them. Its tree prints as the rebuilt one.
const char* const canonicalSubsurfaceRegion = R"(DOMAIN {
   KORVSUB {
      BOUNDARY {
         face = east
         from_to1 = ( 0.0 0.5 )
         from_to2 = ( 0.0 1.0 )
         type = seepage
      }
      GEOMETRY {
         ZONE {
            name = all
            type = default
         }
         base_vector_i = ( 1.0 0.0 0.0 )
         base_vector_j = ( 0.0 1.0 0.0 )
         cell_size = 0.25
         no_cells_i = 4
         no_cells_j = 4
         no_cells_k = 4
         ref_coordinates = ( 0.0 0.0 0.0 )
      }
      INITIAL {
         type = theta
         value = 0.5
      }
      MATERIAL {
         SOIL_DEF {
            RETENTION_MODEL {
               alpha = 3.6
               hs = -0.001
               n = 1.56
               type = van_genuchten
            }
            kf = 0.0001
            zone = all
         }
      }
      OUTPUT {
         SPECIAL_OUTPUT {
            cut_plane = xz
            cut_plane_position = 0.5
            format = ascii
            output_time_step = 5.0
            type = cut_plane
            values = ( hlb theta )
         }
         console_time_step = 1.0
         output_time_step = 10.0
         restart_time_step = 1e+32
      }
      PARAMETER {
         activate_cells = yes
         theta_r = 0.0
         theta_s = 1.0
         type = theta
      }
      TIMESTEP {
         start_time = -1.0
         time_step = 1.0
         total_run_time = 10.0
      }
      region_name = dam
   }
   PARALLEL {
      number_threads = 1
   }
   PHYSICAL_PROPERTIES {
      gravity = 9.81
      rho_fluid = 1000.0
      viscosity = 1e-06
   }
   multiregion = unnamed_multiregion
}
PROJECT {
   title = embankment
}
)";

// Fixture for the program road: each test works in the folder that SetUp() chooses, where write()
// places input files, run() starts the built programs as separate processes, and exists() and
// storedModel() look at what they left. File names are given relative to that folder, so a test
// can hand the same short name to a program and to the helpers.
class ToolChain : public Korvella::test::SettingsGuard {
protected:
  // Runs before each test of the fixture and lays down the files that the river models and the
  // simulation calls refer to: geometry, inflow series and an empty simulation command file. A
  // test that needs another geometry or inflow writes the same name again, which replaces the
  // content. This is the framework's hook, not to be confused with setUp() below, which runs
  // programs.
  void SetUp() override {
    folder = korv::testing::testFolder();
    write("river.krg", KORVparse::test::geometryWith({"CS1", "CS2", "CS3", "CS4"}));
    write("inflow.txt", "0 10\n3600 25\n");
    write("sim.json", R"({"SIMULATION": {}})");
    // These settings belong to the test process, where trees are parsed and rebuilt directly; the
    // programs started by run() are processes of their own and do not see them. The folder is
    // given with its closing slash here, while the helpers add the slash themselves.
    Korvella::getSettings().workingDirectory = folder + "/";
    Korvella::getSettings().continueOnError = true;
  }

  // Replaces a file of that name if there is one. The stream is a temporary that closes at the end
  // of its statement, so the content is complete on disk before the returned path reaches a
  // program; that lets callers put write() straight into an argument list.
  std::string write(const std::string& name, const std::string& text) const {
    const std::string path = folder + "/" + name;
    std::ofstream(path) << text;
    return path;
  }

  // Runs a built program to its end and hands back exit code and output without judging them,
  // since several tests expect a failure. Callers check the result themselves.
  ProcessResult run(const std::string& program, const std::vector<std::string>& arguments) const {
    korv::testing::ProcessOptions options;
    // With the test folder as working folder, bare arguments such as "model.json" or "run.h5" are
    // found there, and output files land there too.
    options.workingFolder = folder;
    // Tells the OpenMP runtime that waiting threads should rather sleep than spin, so that
    // programs of several tests running side by side do not take the processor from each other.
    options.extraEnvironment = {"OMP_WAIT_POLICY=passive"};
    return korv::testing::runProcess(std::string(KORV_BIN_DIR) + "/" + program, arguments, folder,
                                     options);
  }

  // True for anything of that name, a folder or an empty file included; a name that stat cannot
  // reach counts as absent.
  bool exists(const std::string& name) const {
    struct stat info {};
    return stat((folder + "/" + name).c_str(), &info) == 0;
  }

  // The model definition kept in a runfile, as text. It is what the setup stored, so tests can
  // compare it literally or feed it to rebuiltTree().
  std::string storedModel(const std::string& runfile) const {
    return h5io::readModelDefinition(h5io::openFile(folder + "/" + runfile, h5io::ReadOnly));
  }

  // KRC -> converter -> multi-domain setup; the runfile's name.
  // The river model as the converter writes it (model.json): the setup checks what it stores.
  json convertedRiver() const {
    // An EXPECT and not an ASSERT, because an ASSERT can only be used in a function returning
    // void. If the converter writes nothing, the parse below throws and the test fails there.
    EXPECT_EQ(run("KRv4_converter", {write("model.krc", KORVparse::test::model), "-o", "model.json"})
                  .exitCode,
              0);
    return json::parse(std::ifstream(folder + "/model.json"));
  }

  // Takes a KRC text through both programs and returns the runfile's name. The names are fixed:
  // model.krc, model.json and run.h5 stay in the folder, and callers read model.json afterwards as
  // the document the converter wrote. A second call in one test overwrites all three.
  std::string setUp(const std::string& krc) const {
    const ProcessResult converted =
        run("KRv4_converter", {write("model.krc", krc), "-o", "model.json"});
    EXPECT_EQ(converted.exitCode, 0) << converted.err;
    const ProcessResult stored = run("KRv4_KORVMD_setup", {"-f", "model.json", "-o", "run.h5"});
    EXPECT_EQ(stored.exitCode, 0) << stored.out << stored.err;
    return "run.h5";
  }

  std::string folder;
};

// A tree as text. Comparing two trees by their prints covers names, values and order in one step,
// and a mismatch shows both texts in the failure message.
std::string printed(const KORVparse::InputBlock& root) {
  std::ostringstream out;
  root.print(out, 0);
  return out.str();
}

// The tree the multi-domain program builds from the runfile text, with one thread.
std::string rebuiltTree(const std::string& modelText, KORVparse::KorvellaInputRoot& root) {
  // The caller passes an empty root, which is filled in place and must outlive any later use of
  // the tree. The thread count of 1 agrees with number_threads = 1 in the canonical models; with
  // another count the prints might differ in that tag.
  std::istringstream in(modelText);
  const KORVparse::InputReadResult result = Korvella::readJsonInput(in, "", 1, root);
  EXPECT_TRUE(result.success) << result.text;
  return printed(root);
}

// The left side goes the whole way through converter, setup and runfile, the right side only
// through the KRC parser. The prints can be equal because the canonical text already has the
// sorted order that the JSON imposes and states the defaults; a text in free order would need the
// comparison by document used in the next test.
TEST_F(ToolChain, TheMultiDomainProgramRebuildsTheTreeOfTheKrcFile) {
  KORVparse::KorvellaInputRoot parsed;
  KORVparse::test::parseWithDefaults(parsed, canonicalModel);
  KORVparse::KorvellaInputRoot rebuilt;
  EXPECT_EQ(rebuiltTree(storedModel(setUp(canonicalModel)), rebuilt), printed(parsed));
}

// Any KRC text: the rebuilt tree converts to the document the converter wrote.
TEST_F(ToolChain, ConvertingTheRebuiltTreeGivesTheSameDocument) {
  // setUp() has to come first: it writes both the runfile and the model.json that is read back
  // below.
  const std::string runfile = setUp(KORVparse::test::model);
  KORVparse::KorvellaInputRoot rebuilt;
  rebuiltTree(storedModel(runfile), rebuilt);
  std::ifstream written(folder + "/model.json");
  // JSON values are compared, not text, so key order and spacing play no part. This is why the
  // model here need not be in canonical form.
  EXPECT_EQ(converter::commandTreeToJson(rebuilt), json::parse(written));
}

// Two command files with equal content but different layout must give the same stored text, and a
// second setup into an existing runfile must replace the old text entirely.
TEST_F(ToolChain, SetupStoresTheWholeCommandFileAsOneSortedLine) {
  const json river = convertedRiver();
  // Printed without indentation and with sorted keys, this part already has the form expected in
  // the runfile, so it can be pasted into the input and into the expected text alike.
  const std::string domain = river.at("/SETUP/KORVMD"_json_pointer).dump();
  write("a.json", R"({"SETUP": {"simulation_name": "reach", "KORVMD": )" + domain +
                      R"(, "extra": "ü"}})");
  // The same content as a.json, but with the members in another order, line breaks and an
  // indentation of 3. The non-ASCII letter checks that text passes through as it is and not as an
  // escape sequence.
  write("b.json", "{ \"SETUP\" : { \"extra\" : \"ü\", \"KORVMD\" : " +
                      river.at("/SETUP/KORVMD"_json_pointer).dump(3) +
                      ",\n\"simulation_name\" : \"reach\" } }");
  ASSERT_EQ(run("KRv4_KORVMD_setup", {"-f", "a.json", "-o", "a.h5"}).exitCode, 0);
  const ProcessResult b = run("KRv4_KORVMD_setup", {"-f", "b.json", "-o", "b.runfile"});
  ASSERT_EQ(b.exitCode, 0) << b.err;
  EXPECT_NE(b.out.find(" -> Command file for KORVMD domain provided.\n"), std::string::npos);
  // Upper case sorts before lower case by character code, hence KORVMD, extra, simulation_name.
  // The unknown member "extra" is expected to be kept, not dropped.
  const std::string expected =
      R"({"SETUP":{"KORVMD":)" + domain + R"(,"extra":"ü","simulation_name":"reach"}})";
  EXPECT_EQ(storedModel("a.h5"), expected);
  EXPECT_EQ(storedModel("b.runfile"), expected);

  // This file has no "extra" and another name. Written to a.h5 once more, it shows that nothing of
  // the first model remains: a merge would leave "extra" behind.
  write("c.json", R"({"SETUP": {"simulation_name": "second", "KORVMD": )" + domain + "}}");
  ASSERT_EQ(run("KRv4_KORVMD_setup", {"-f", "c.json", "-o", "a.h5"}).exitCode, 0);
  EXPECT_EQ(storedModel("a.h5"), R"({"SETUP":{"KORVMD":)" + domain + R"(,"simulation_name":"second"}})");
}

// Four refusals at different stages: no domain, a document outside the schema, a model without
// regions and an output path that cannot be written. The first three aim at run.h5, so the checks
// at the end hold for all of them together.
TEST_F(ToolChain, SetupFailuresLeaveNoRunfile) {
  // The command-file reader takes an empty object for an absent member.
  write("empty.json", R"({"SETUP": {"simulation_name": "x", "KORVMD": {}}})");
  const ProcessResult noDomain = run("KRv4_KORVMD_setup", {"-f", "empty.json", "-o", "run.h5"});
  EXPECT_EQ(noDomain.exitCode, 1);
  EXPECT_NE(noDomain.err.find(" -> The command file does not define a KORVMD domain model., in "
                              "file: main_setup_md on line "),
            std::string::npos)
      << noDomain.err;
  // KORVHPC in place of KORVMD is stopped by the schema validation, before the content of a model
  // is looked at.
  write("hpc.json", R"({"SETUP": {"simulation_name": "x", "KORVHPC": {}}})");
  const ProcessResult schema = run("KRv4_KORVMD_setup", {"-f", "hpc.json", "-o", "run.h5"});
  EXPECT_EQ(schema.exitCode, 1);
  EXPECT_NE(schema.err.find("JSON validation errors"), std::string::npos) << schema.err;
  // A model the engine's input checks refuse: no region to compute.
  write("regionless.json", R"({"SETUP": {"simulation_name": "x", "KORVMD": {"KORVSUB": []}}})");
  const ProcessResult regionless =
      run("KRv4_KORVMD_setup", {"-f", "regionless.json", "-o", "run.h5"});
  EXPECT_EQ(regionless.exitCode, 1);
  EXPECT_NE(regionless.err.find("There is no KORVCHAIN_1D, KORVPLANE_2D or KORVSUB block defined."),
            std::string::npos)
      << regionless.err;
  // Called for the model.json it writes; the returned document is not needed. The model has to be
  // a valid one, so that the missing output folder is the reason for the refusal and not the
  // model.
  convertedRiver();
  const ProcessResult unwritable = run("KRv4_KORVMD_setup", {"-f", "model.json", "-o", "no/run.h5"});
  EXPECT_EQ(unwritable.exitCode, 1);
  EXPECT_NE(unwritable.err.find("The model-definition file 'no/run.h5' (-o) cannot be written: its folder 'no' does "
                                "not exist"),
            std::string::npos)
      << unwritable.err;
  // Neither the final name nor the .partial name may remain, so a failed setup leaves nothing that
  // a later step could take for a runfile.
  EXPECT_FALSE(exists("run.h5"));
  EXPECT_FALSE(exists("run.h5.partial"));
}

TEST_F(ToolChain, TheMultiDomainProgramRebuildsASubsurfaceRegionsTree) {
  // Has to precede the next line, which reads the model.json written on the way to the runfile.
  const std::string runfile = setUp(subsurfaceRegion);
  const json document = json::parse(std::ifstream(folder + "/model.json"));
  const json& sub = document.at("/SETUP/KORVMD/KORVSUB"_json_pointer);
  // Repeatable blocks are arrays even when the model has just one of them, as here. The two
  // ASSERTs stop the test before sub[0], since indexing a constant array beyond its end is
  // undefined.
  ASSERT_TRUE(sub.is_array());
  ASSERT_EQ(sub.size(), 1u);
  EXPECT_EQ(sub[0].at("GEOMETRY").at("base_vector_i"), json::parse("[1.0, 0.0, 0.0]"));
  EXPECT_EQ(sub[0].at("GEOMETRY").at("no_cells_k"), 4);
  EXPECT_TRUE(sub[0].at("GEOMETRY").at("ZONE").is_array());
  EXPECT_EQ(sub[0].at("BOUNDARY")[0].at("from_to2"), json::parse("[0.0, 1.0]"));
  // A soil has one retention model, so this block is a plain object, while the SOIL_DEF around it
  // is an array.
  EXPECT_TRUE(sub[0].at("MATERIAL").at("SOIL_DEF")[0].at("RETENTION_MODEL").is_object());
  const json& cut = sub[0].at("OUTPUT").at("SPECIAL_OUTPUT");
  ASSERT_TRUE(cut.is_array());
  EXPECT_EQ(cut[0].at("values"), json::parse(R"(["hlb", "theta"])"));
  EXPECT_EQ(sub[0].at("PARAMETER").at("theta_s"), 1.0);
  // Without a default, cs_factor is left to the model.
  EXPECT_FALSE(sub[0].at("PARAMETER").contains("cs_factor"));
  // The source text is in its own order, so it is not compared directly: the canonical text is
  // parsed instead, and its print has the order that the rebuilt tree gets from the sorted JSON.
  KORVparse::KorvellaInputRoot canonical;
  KORVparse::test::parseWithDefaults(canonical, canonicalSubsurfaceRegion);
  KORVparse::KorvellaInputRoot rebuilt;
  EXPECT_EQ(rebuiltTree(storedModel(runfile), rebuilt), printed(canonical));

  // The program reads the same tree, validates it and runs the region to its end.
  const ProcessResult simulation =
      run("KRv4_KORVMD_omp", {"-f", "sim.json", "-r", runfile, "-o", "res.h5"});
  EXPECT_EQ(simulation.exitCode, 0) << simulation.out << simulation.err;
  EXPECT_NE(simulation.out.find("Input file has been successfully parsed"), std::string::npos)
      << simulation.out;
  EXPECT_NE(simulation.out.find("End of program (korvsub) ..."), std::string::npos)
      << simulation.out;
}

// Each case changes one place of the valid region, so the message can only come from that change.
// The reported line is that of the block's opening or of the parse position, and it must match
// along with the text.
TEST_F(ToolChain, BrokenSubsurfaceRegionsStopTheConverterWithTheirLocatedMessages) {
  using KORVparse::test::edited;
  const std::string file = " in file '" + folder + "/broken.krc'):* ";
  // The line numbers depend on the layout of the region's text and must be adapted when that
  // changes. Limits are tested too: theta_r = 1 against theta_s = 1 is refused because equal
  // values are not enough. In the last case the inserted line has nine blanks and the six
  // characters of "dt = 1", so column 15 is its end.
  const struct {
    std::string text;
    std::string located;  // where, and the message
  } cases[] = {
      {edited(subsurfaceRegion, "cell_size = 0.25", "cell_size = 0"),
       "Block GEOMETRY (on line 7" + file +
           "The value of 'cell_size' must be larger than 0, but it is '0'."},
      {edited(subsurfaceRegion, "n = 1.56", "n = 0.5"),
       "Block RETENTION_MODEL (on line 40" + file +
           "The van Genuchten retention model needs 'n' larger than 1, but it is '0.5'."},
      {edited(subsurfaceRegion, "from_to1 = ( 0.0 0.5 )", "from_to1 = ( 0.5 0.0 )"),
       "Block BOUNDARY (on line 30" + file +
           "The boundary range 'from_to1' runs backwards (from 0.5 to 0)"},
      {edited(subsurfaceRegion, "PARAMETER {\n", "PARAMETER {\n theta_r = 1.0\n"),
       "Block PARAMETER (on line 24" + file +
           "The maximum water content 'theta_s' (1) must be larger than the residual water "
           "content 'theta_r' (1)."},
      {edited(subsurfaceRegion, "type = default",
              "type = block\n ymin = 1\n ymax = 0\n"
              " x_values = ( 0 1 2 )\n z_values = ( 0 1 0 )"),
       "Block ZONE (on line 15" + file + "The zone 'all' has 'ymin' (1) larger than 'ymax' (0)."},
      {edited(subsurfaceRegion, "values = ( hlb theta )", "values = ( hlb wse )"),
       "List item nr. 2 'wse' is not a valid list entry."},
      {edited(subsurfaceRegion, "      TIMESTEP {", "      TIMESTEP {\n         dt = 1\n"),
       "Parse error near line 21, col 15 of the file '" + folder + "/broken.krc': Tag named 'dt' is not defined"},
  };
  // All cases share the names broken.krc and broken.json. The output must be absent after each
  // one, so a file written by one case would make the following ones fail as well.
  for (const auto& c : cases) {
    const ProcessResult converted =
        run("KRv4_converter", {write("broken.krc", c.text), "-o", "broken.json"});
    EXPECT_EQ(converted.exitCode, 1) << c.located;
    const std::string err = Korvella::test::unwrapped(converted.err);
    EXPECT_NE(err.find("Parsing the input file failed."), std::string::npos) << err;
    EXPECT_NE(err.find(c.located), std::string::npos) << c.located << "\n" << err;
    EXPECT_FALSE(exists("broken.json")) << c.located;
  }
}

// The geometry of the river model: four 12 m wide sections 100 m apart, below the outlet weir;
// the second with one fix point more than the others, which the geometry file warns of.
std::string riverGeometry() {
  std::ostringstream krg;
  for (int i = 0; i < 4; ++i) {
    // The bed drops 0.1 m per section: 408.0, 407.9, 407.8 and 407.7.
    const double bed = 408.0 - 0.001 * 100.0 * i;
    // The walls are vertical: CS1 gets the points (0,411), (0,408), (12,408) and (12,411). Only
    // CS2 (i == 1) lists fix points, three of them; the sections without a list count as having 2,
    // which gives the warning "has 3 ... while the first cross section has 2" that the test below
    // looks for.
    krg << "CROSS_SECTION {\n name = CS" << i + 1 << "\n distance_coord = " << 0.1 * i
        << "\n node_coords = ((0," << bed + 3.0 << "),(0," << bed << "),(12," << bed << "),(12,"
        << bed + 3.0 << "))\n" << (i == 1 ? " interpolation_fixpoints = (1,2,4)\n" : "") << "}\n";
  }
  return krg.str();
}

TEST_F(ToolChain, FrontsRunARiverModelThroughTheMultiDomainWorkers) {
  // Replaces the geometry from SetUp() by one on which the flow is really computed; the other
  // river tests stop after the setup.
  write("river.krg", riverGeometry());
  write("inflow.txt", "0 10\n3600 25\n");
  const ProcessResult converted =
      run("KRv4_converter", {write("model.krc", KORVparse::test::model), "-o", "model.json"});
  ASSERT_EQ(converted.exitCode, 0) << converted.err;
  // The front programs take their input files by position, without the -f and -r of the
  // multi-domain programs. The line about the setup binary in the output shows that the front
  // passed the work on to the right one.
  const ProcessResult setup = run("KRv4_setup", {"model.json", "-o", "run.h5"});
  EXPECT_EQ(setup.exitCode, 0) << setup.err;
  EXPECT_NE(setup.out.find("KORVMD setup binary"), std::string::npos) << setup.out;
  EXPECT_TRUE(exists("run.h5"));

  // Uses the run.h5 of the step before. The option -o is given on purpose although the model is a
  // pure river chain, to provoke the warning checked below.
  const ProcessResult simulation = run("KRv4_simulation", {"sim.json", "run.h5", "-o", "res.h5"});
  EXPECT_NE(simulation.out.find("KORVMD omp binary"), std::string::npos) << simulation.out;
  EXPECT_NE(simulation.out.find("Domain: Input file has been successfully parsed"),
            std::string::npos)
      << simulation.out;
  EXPECT_EQ(simulation.exitCode, 0) << simulation.err;
  EXPECT_TRUE(exists("river_out.dat"));
  EXPECT_TRUE(exists("MPCS2QHistory.dat"));
  // A river chain writes no results file, and says so when one is asked for.
  const std::string err = Korvella::test::unwrapped(simulation.err);
  EXPECT_NE(err.find("WARNING -> The results file 'res.h5' (-o) is not written: the model has no KORVPLANE_2D "
                     "region"),
            std::string::npos)
      << simulation.err;
  EXPECT_FALSE(exists("res.h5"));
  // The geometry file's warnings are shown, not only counted.
  EXPECT_NE(err.find("named 'CS2' has 3 interpolation_fixpoints, while the first cross section has 2"),
            std::string::npos)
      << simulation.err;
}

// The whole plane model with plants passes the validation of the multi-domain program, whose
// plane set-up builds the gate across the cut of the model's mesh and the vegetation, and runs
// (for a minute); its tree prints as text that parses into the same tree, and the tree rebuilt
// from the runfile converts to the document the converter wrote.
TEST_F(ToolChain, ThePlaneModelPassesTheMultiDomainProgramsValidation) {
  KORVparse::test::writePlaneFiles(folder);
  // A constant inflow of 10 that ends with the shortened run, in place of the hour-long series
  // from SetUp().
  write("inflow.txt", "0 10\n60 10\n");
  const std::string model =
      KORVparse::test::edited(KORVparse::test::plantedPlaneModel, "total_run_time = 3600", "total_run_time = 60");
  const std::string runfile = setUp(model);
  const ProcessResult simulation =
      run("KRv4_KORVMD_omp", {"-f", "sim.json", "-r", runfile, "-o", "res.h5"});
  EXPECT_NE(Korvella::test::unwrapped(simulation.out)
                .find("Input file has been successfully parsed and passed preliminary validation"),
            std::string::npos)
      << simulation.out << simulation.err;
  EXPECT_EQ(simulation.exitCode, 0) << simulation.err;

  // This part needs no program: a print that is parsed and printed again must not change. Both
  // sides keep the order of the same text, so the model need not be canonical.
  KORVparse::KorvellaInputRoot parsed;
  KORVparse::test::parseWithDefaults(parsed, model);
  KORVparse::KorvellaInputRoot reparsed;
  KORVparse::test::parseWithDefaults(reparsed, printed(parsed));
  EXPECT_EQ(printed(reparsed), printed(parsed));
  KORVparse::KorvellaInputRoot rebuilt;
  rebuiltTree(storedModel(runfile), rebuilt);
  std::ifstream written(folder + "/model.json");
  EXPECT_EQ(converter::commandTreeToJson(rebuilt), json::parse(written));
}

TEST_F(ToolChain, ThePlaneMorphologyReachesTheRunfileWithItsSedimentParameters) {
  KORVparse::test::writePlaneFiles(folder);
  using KORVparse::test::edited;
  // The edits run from the inside out. A second grain class of 8 joins the one of 2, the fractions
  // are split into 60 and 40 so that they still add up to 100, and the formula is exchanged for
  // one given together with a hiding exponent.
  std::string morphology = edited(
      edited(edited(KORVparse::test::planeMorphology, "diameters = ( 2 )", "diameters = ( 2 8 )"),
             "volume_fraction = ( 100 )", "volume_fraction = ( 60 40 )"),
      "bedload_formula = mpm", "bedload_formula = mpmh\nhiding_exponent = -0.5");
  // The inserted values are picked up again by the literal checks below, such as density 2600 and
  // repose angle 33. The searched text includes its indentation and must match the model's layout
  // exactly.
  morphology =
      edited(morphology, "         PARAMETER {\n",
             "         PARAMETER {\n            porosity = 40\n            density = 2600\n"
             "            create_new_layers = on\n            max_layer_thickness = 0.3\n"
             "            local_slope_angle_repose = 33\n");
  const std::string krc = KORVparse::test::planeWithMorphology(morphology);
  const std::string runfile = setUp(krc);

  KORVparse::KorvellaInputRoot parsed;
  KORVparse::test::parseWithDefaults(parsed, krc);
  // Zero means that the validation found no errors. Without this, equal parameters on both sides
  // could come from a model that the program would refuse.
  EXPECT_EQ(parsed.validate(), 0);
  KORVparse::KorvellaInputRoot reparsed;
  KORVparse::test::parseWithDefaults(reparsed, printed(parsed));
  EXPECT_EQ(printed(reparsed), printed(parsed));
  KORVparse::KorvellaInputRoot rebuilt;
  rebuiltTree(storedModel(runfile), rebuilt);
  // The same parameter class is built from the tree of the KRC text and from that of the runfile.
  // The fixed numbers show that the values arrive at all; the comparison of both objects then
  // covers those that the edits do not set.
  const Korvella::SedParameters fromKrc(*parsed.dom_ptr->cr2d_ptrV.at(0));
  const Korvella::SedParameters fromRunfile(*rebuilt.dom_ptr->cr2d_ptrV.at(0));
  EXPECT_EQ(fromRunfile.getSedimentDensity(), 2600.0);
  // The model gives the porosity in percent, the parameters hold a fraction: 40 becomes 0.4.
  EXPECT_EQ(fromRunfile.getPorosity(), 0.4);
  EXPECT_EQ(fromRunfile.getAngleOfRepose(), 33.0);
  EXPECT_EQ(fromRunfile.hidingExponent, -0.5);
  EXPECT_TRUE(fromRunfile.createNewLayers);
  // The count is asserted before the loop asks for the diameters of classes 0 and 1.
  ASSERT_EQ(fromRunfile.getNumGrainClasses(), 2u);
  for (std::size_t i = 0; i < 2; ++i)
    EXPECT_EQ(fromRunfile.getGrainDiameter(i), fromKrc.getGrainDiameter(i));
  // Exact equality is meant: both sides do the same arithmetic, so a difference would show that a
  // value was changed or lost on the way through the JSON.
  EXPECT_EQ(fromRunfile.getSedimentDensity(), fromKrc.getSedimentDensity());
  EXPECT_EQ(fromRunfile.getPorosity(), fromKrc.getPorosity());
  EXPECT_EQ(fromRunfile.getAngleOfRepose(), fromKrc.getAngleOfRepose());
  EXPECT_EQ(fromRunfile.getD90D30Ratio(), fromKrc.getD90D30Ratio());
  EXPECT_EQ(fromRunfile.getHidingReference(), fromKrc.getHidingReference());
  EXPECT_EQ(fromRunfile.minThetaCritic, fromKrc.minThetaCritic);
  EXPECT_EQ(fromRunfile.bedloadFactor, fromKrc.bedloadFactor);
  EXPECT_EQ(fromRunfile.bedloadExponent, fromKrc.bedloadExponent);
  EXPECT_EQ(fromRunfile.hidingExponent, fromKrc.hidingExponent);
  EXPECT_EQ(fromRunfile.alpha, fromKrc.alpha);
  EXPECT_EQ(fromRunfile.localSlope, fromKrc.localSlope);
  EXPECT_EQ(fromRunfile.createNewLayers, fromKrc.createNewLayers);
  EXPECT_EQ(fromRunfile.maxLayerThickness, fromKrc.maxLayerThickness);
  EXPECT_EQ(fromRunfile.newLayerFactor, fromKrc.newLayerFactor);
}

}  // namespace

namespace {

// Walks the definition of the input format, not the content of a model, and gathers the names of
// what may be repeated. The names go into sets, so one that occurs in several blocks is kept once;
// the block passed in at the start is not itself added.
void collectRepeatable(const KORVparse::InputBlock& block, std::set<std::string>& blocks,
                       std::set<std::string>& tags) {
  for (std::size_t i = 0; i < block.getLogicalNumTags(); ++i)
    if (block.getLogicalTag(i)->repeatable()) tags.insert(block.getLogicalTag(i)->getName());
  for (std::size_t i = 0; i < block.getLogicalNumBlocks(); ++i) {
    const KORVparse::InputBlock& child = *block.getLogicalBlock(i);
    if (child.repeatable()) blocks.insert(child.getName());
    // Goes into every child, repeatable or not, since a repeatable tag or block may lie below one
    // that is not.
    collectRepeatable(child, blocks, tags);
  }
}

// The converter writes every repeatable block and tag as an array; the bridge takes an array
// for repeated items only under the names it knows, so each must be known there.
TEST(ConverterAndBridge, AgreeOnRepeatedBlocksAndTags) {
  // Nothing is parsed into this root: the definitions alone are enough, so blocks that no test
  // model uses are covered too.
  const KORVparse::KorvellaInputRoot root;
  std::set<std::string> blocks, tags;
  collectRepeatable(root, blocks, tags);
  // Checked in one direction only: a name known to the bridge that is not repeatable in the input
  // format goes unnoticed here.
  for (const std::string& name : blocks)
    EXPECT_EQ(Korvella::defaults::jsonBlockNames.count(name), 1u) << "block " << name;
  for (const std::string& name : tags)
    EXPECT_EQ(Korvella::defaults::jsonListTagNames.count(name), 1u) << "tag " << name;
}

}  // namespace
