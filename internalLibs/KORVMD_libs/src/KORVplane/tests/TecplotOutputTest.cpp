// The plane's Tecplot files on the mixed mesh: the text layout of the first and a later zone,
// split files, the track file, a repeated name, the binary files read back equal to the text
// ones, and a file that cannot be written warning once.
#include "PlaneTestSupport.h"
#include "ReporterTestSupport.h"
#include "WholeDomainTestSupport.h"

#include "KORVplane/output/KPOutputAllBaseFile.h"
#include "TecplotFileReader.h"
#include "ProcessRun.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

using namespace KorvPlane;
using korv::testing::readTextFile;
using planetest::runOutput;

// Runs plane outputs over a small mixed mesh in a test folder and compares the Tecplot files they
// leave there with expected text. Each test gets its outputs from output(), hands them to
// runOutput with a list of times and then reads the files back by name from prefix. The file names
// in use are state shared between outputs, so they are released before and after each test.
class PlaneTecplot : public Korvella::test::SettingsGuard {
protected:
  void SetUp() override {
    // A name still held from an earlier test would give this test's file a suffix such as ".1",
    // and the reads by plain name would miss it.
    Output2::releaseFileNames();
    Korvella::getSettings().workingDirectory = korv::testing::testFolder();
    // These values return in the expected zones: this cell is written first (depth 1, velocity 2
    // along x), the other second (depth 0.25, at rest).
    planetest::setCell(*grid, 4, 1.0, 2.0, 0.0);
    planetest::setCell(*grid, 2, 0.25, 0.0, 0.0);
  }
  void TearDown() override {
    Output2::releaseFileNames();
    // The override hides the guard's own TearDown, so it has to be called here.
    Korvella::test::SettingsGuard::TearDown();
  }
  // nodeCentered decides the part of the file name after the prefix: "_nds" when true, "_els" when
  // false.
  std::unique_ptr<OutputAllBaseFile> output(bool nodeCentered, std::vector<std::string> values, bool binary = false,
                                            bool split = false) {
    OutputAllFormat format;
    format.name = "tecplot";
    format.binary = binary;
    format.splitFile = split;
    return OutputAllBaseFile::create(format, planetest::wholeDomain(*grid, nodeCentered, std::move(values)));
  }

  std::unique_ptr<Grid> grid = planetest::readMesh("mixed.2dm", planetest::mixedMesh);
  std::string prefix = korv::testing::testFolder() + "/P";
};

TEST_F(PlaneTecplot, TextZonesOfElementValuesOverTheNodesBed) {
  auto written = output(false, {"depth", "velocity", "max[depth]"});
  runOutput(*written, {0.0, 10.0});
  // X, Y and Z are variables 1 to 3 and stay on the nodes; depth and the two velocity components
  // are 4 to 6. max[depth] is not among them, as it goes to the track file.
  const std::string zone = "ZONETYPE=FEQUADRILATERAL, VARLOCATION=([4-6] = CELLCENTERED)";
  // The triangle is written as a quadrilateral with its last node repeated (2 3 5 5). The second
  // zone takes X, Y and the connectivity from zone 1 but writes Z again.
  EXPECT_EQ(readTextFile(prefix + "_els_tecplot.dat"),
            "TITLE = \"KORVELLA_OUTPUT\" \n"
            "VARIABLES = \"X\", \"Y\", \"Z\", \"depth\", \"velocity_x\", \"velocity_y\"\n"
            "ZONE T=\"0\" , DATAPACKING = BLOCK, N = 5, E = 2, " + zone + "\n"
            " 0 1 2 0 1\n 0 0 0 1 1\n 0 0 0.5 0 0\n1 0.25 \n2 0 \n0 0 \n"
            "1 \t2 \t5 \t4\n2 \t3 \t5\t 5\n"
            "ZONE T=\"10\" , DATAPACKING = BLOCK, N = 5, E = 2, " + zone +
            ", VARSHARELIST = ([1, 2]=1), CONNECTIVITYSHAREZONE = 1\n"
            " 0 0 0.5 0 0\n1 0.25 \n2 0 \n0 0 \n");
  const std::string track = readTextFile(prefix + "_els_track_tecplot.dat");
  EXPECT_NE(track.find("\"Z\", \"max_depth\", \"t_max_depth\"\n"), std::string::npos) << track;
  EXPECT_NE(track.find("VARLOCATION=([4-5] = CELLCENTERED)\n"), std::string::npos) << track;

  // Both outputs ask for the same file names, so the second one's files get the suffix ".1" and
  // the first one's stay intact.
  auto split = output(true, {"depth", "velocity"}, false, true);
  auto again = output(true, {"depth", "velocity"}, false, true);
  runOutput(*split, {0.0});
  runOutput(*again, {0.0});
  const std::string velocityY = readTextFile(prefix + "_nds_velocity_y_tecplot.dat");
  EXPECT_NE(velocityY.find("VARIABLES = \"X\", \"Y\", \"Z\", \"velocity_y\"\n"), std::string::npos);
  EXPECT_NE(velocityY.find("VARLOCATION=([4] = NODAL)\n"), std::string::npos);
  EXPECT_EQ(readTextFile(prefix + "_nds_velocity_y_tecplot.dat.1"), velocityY);
}

TEST_F(PlaneTecplot, BinaryFilesHoldTheValuesOfTheTextFiles) {
  auto text = output(true, {"depth", "velocity", "min[depth]"});
  auto binary = output(true, {"depth", "velocity", "min[depth]"}, true);
  for (Output2* written : {static_cast<Output2*>(text.get()), static_cast<Output2*>(binary.get())})
    runOutput(*written, {0.0, 10.0, 20.0});
  const tecio::ReadFile file = tecio::readTecplotFile(prefix + "_nds_tecplot.plt");
  EXPECT_EQ(file.variables, (std::vector<std::string>{"X", "Y", "Z", "depth", "velocity_x", "velocity_y"}));
  ASSERT_EQ(file.zones.size(), 3u);
  const tecio::ReadZone& first = file.zones[0];
  EXPECT_EQ(first.type, 3);
  EXPECT_EQ(first.iMax, 5);
  EXPECT_EQ(first.jMax, 2);
  // The binary file counts nodes from 0: the text's 1 2 5 4 and 2 3 5 5 become 0 1 4 3 and 1 2 4
  // 4.
  EXPECT_EQ(first.connectivity, (std::vector<std::int32_t>{0, 1, 4, 3, 1, 2, 4, 4}));
  // Zones count from 0 here too, so 0 is the text's zone 1, and -1 marks a variable the zone holds
  // itself.
  EXPECT_EQ(file.zones[2].sharedFrom, (std::vector<std::int32_t>{0, 0, -1, -1, -1, -1}));
  EXPECT_EQ(file.zones[2].connectivitySharedFrom, 0);
  EXPECT_EQ(file.zones[2].solutionTime, 20.0);
  // The text file's values of the last zone, in variable order after X and Y.
  std::istringstream lastZone(readTextFile(prefix + "_nds_tecplot.dat").substr(
      readTextFile(prefix + "_nds_tecplot.dat").rfind("CONNECTIVITYSHAREZONE = 1\n") + 26));
  // The text is read as one stream, so the loops must keep its order: Z, depth, velocity_x,
  // velocity_y, five nodes each.
  for (std::size_t v = 2; v < 6; ++v)
    for (std::size_t n = 0; n < 5; ++n) {
      double value;
      lastZone >> value;
      // The tolerance is relative, so a zero in the text must be exactly zero in the binary file.
      EXPECT_NEAR(file.zones[2].values[v][n], value, 1e-7 * std::fabs(value)) << "variable " << v << " node " << n;
    }
  const tecio::ReadFile track = tecio::readTecplotFile(prefix + "_nds_track_tecplot.plt");
  EXPECT_EQ(track.variables, (std::vector<std::string>{"X", "Y", "Z", "min_depth", "t_min_depth"}));
  EXPECT_EQ(track.zones.size(), 2u);
}

TEST_F(PlaneTecplot, AFileThatCannotBeCreatedIsOneWarningAndTheRunGoesOn) {
  OutputAllSetup setup = planetest::wholeDomain(*grid, false, {"depth"});
  setup.prefix = korv::testing::testFolder() + "/absent/P";
  for (const bool binary : {false, true}) {
    OutputAllFormat format;
    format.name = "tecplot";
    format.binary = binary;
    auto written = OutputAllBaseFile::create(format, setup);
    const std::string printed =
        Korvella::test::unwrapped(Korvella::test::consoleOf([&] { runOutput(*written, {0.0, 10.0, 20.0}); }).err);
    // Cut off before the extension, so that it matches the text and the binary file alike.
    const std::string warning = "The Tecplot file '" + setup.prefix + "_els_tecplot";
    EXPECT_NE(printed.find(warning), std::string::npos) << printed;
    // Equal first and last positions mean one occurrence, but also hold when there is none, which
    // the check before excludes.
    EXPECT_EQ(printed.find(warning), printed.rfind(warning)) << "once";
  }
}

}  // namespace
