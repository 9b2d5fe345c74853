// Restart times of a CGNS restart file: the solution names of the layout, the times the
// INITIAL blocks settle against (the latest for a negative time, within 1 ms otherwise, the
// valid times listed to the millisecond), and files that offer none.
#include "KORVcore/CgnsRestart.h"
#include "KORVcore/ResultTimes.h"
#include "ReporterTestSupport.h"
#include "TestFolder.h"

#include <cgnslib.h>

#include <gtest/gtest.h>

namespace {

using Korvella::getSettings;
using Korvella::test::consoleOf;
namespace cgns = Korvella::cgns;

class CgnsRestart : public Korvella::test::SettingsGuard {
protected:
  // A file of the layout's base and zone (a mesh of 4 nodes and 2 cells) with these solutions.
  void writeFile(const std::string& name, const std::vector<std::string>& solutions) {
    // The tests hand settleRestartTime a bare file name while cg_open gets the full path, so both
    // meet only if the working directory is this folder.
    getSettings().workingDirectory = korv::testing::testFolder();
    const std::string path = korv::testing::testFolder() + "/" + name;
    int file = 0, base = 0, zone = 0, solution = 0;
    ASSERT_EQ(cg_open(path.c_str(), CG_MODE_WRITE, &file), CG_OK) << cg_get_error();
    // Cell dimension 2 in a physical dimension of 3: surface cells placed in space.
    ASSERT_EQ(cg_base_write(file, cgns::baseName, 2, 3, &base), CG_OK);
    // For an unstructured zone these are the vertices, the cells and the boundary vertices, 0
    // meaning the nodes are not sorted.
    cgsize_t sizes[3] = {4, 2, 0};
    ASSERT_EQ(cg_zone_write(file, base, cgns::zoneName, sizes, CGNS_ENUMV(Unstructured), &zone),
              CG_OK);
    for (const std::string& s : solutions) {
      // The name alone decides the grid location; rfind from position 0 can match only at the
      // start, so it tests for the prefix.
      const bool cells = s.rfind(cgns::cellSolutionPrefix, 0) == 0;
      ASSERT_EQ(cg_sol_write(file, base, zone, s.c_str(),
                             cells ? CGNS_ENUMV(CellCenter) : CGNS_ENUMV(Vertex), &solution),
                CG_OK);
    }
    ASSERT_EQ(cg_close(file), CG_OK);
  }
};

TEST(CgnsSolutionNames, CellSolutionsAreCutToMillisecondsVertexSolutionsAreNot) {
  EXPECT_EQ(cgns::cellSolutionName(60.0), "FlowEle                60.000000");
  // The padding fills the name to 32 characters, the longest a CGNS node name may be: 7 of prefix,
  // 16 blanks, 9 of number.
  EXPECT_EQ(cgns::cellSolutionName(60.0).size(), 32u);
  // Cut, not rounded: rounding to the millisecond would give 12.346.
  EXPECT_EQ(cgns::cellSolutionName(12.3456), "FlowEle                12.345000");
  EXPECT_EQ(cgns::vertexSolutionName(12.3456), "FlowNod                12.345600");
  EXPECT_TRUE(cgns::isCgnsFile("run_restart.cgns"));
  EXPECT_FALSE(cgns::isCgnsFile("results.h5"));
}

TEST_F(CgnsRestart, RestartTimesAreSettledAgainstTheCellSolutions) {
  // The vertex solution at 60 must not add a second 60 to the times read back.
  writeFile("run_restart.cgns",
            {cgns::cellSolutionName(0), cgns::cellSolutionName(60), cgns::vertexSolutionName(60),
             cgns::cellSolutionName(120), cgns::cellSolutionName(150)});
  EXPECT_EQ(cgns::cellSolutionTimes(korv::testing::testFolder() + "/run_restart.cgns"),
            (std::vector<double>{0, 60, 120, 150}));
  const struct {
    double requested;
    // An accepted time stays as requested: 60.0009 lies 0.9 ms from 60 and is not moved onto it,
    // while 60.002 is 2 ms off and is refused, also unchanged.
    double settled;
    const char* error;
  } cases[] = {
      {-1.0, 150.0, ""},  // the latest
      {60.0, 60.0, ""},
      {60.0009, 60.0009, ""},
      {60.002, 60.002,
       "Restart solution time '60.002' does not exist within the file. Please choose a valid "
       "restart solution time. Valid times are: 0.000 60.000 120.000 150.000 "},
  };
  for (const auto& c : cases) {
    double time = c.requested;
    std::string error;
    const auto console =
        consoleOf([&] { error = Korvella::settleRestartTime("run_restart.cgns", time); });
    EXPECT_EQ(error, c.error) << c.requested;
    EXPECT_EQ(time, c.settled);
    // A refusal comes back as the returned text only; nothing goes to the error stream.
    EXPECT_EQ(console.err, "");
  }
}

TEST_F(CgnsRestart, FilesWithoutSolutionsOfferNoTime) {
  // One solution is stored, but at the vertices, so even the request for the latest time finds
  // none.
  writeFile("empty.cgns", {cgns::vertexSolutionName(10)});
  double time = -1.0;
  EXPECT_NE(Korvella::settleRestartTime("empty.cgns", time).find("holds no stored solution"),
            std::string::npos);

  const auto console =
      consoleOf([&] { EXPECT_TRUE(Korvella::readResultTimes("missing.cgns").empty()); });
  const std::string path = korv::testing::testFolder() + "/missing.cgns";
  // Only the beginning of the warning is fixed here, its leading line break included.
  EXPECT_EQ(Korvella::test::unwrapped(console.err).rfind("\nWARNING -> Failed to open file " + path, 0),
            0u)
      << console.err;
}

}  // namespace
