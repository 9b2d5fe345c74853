// Cell regions of the grid mesh (materials 1 west of x = 1, 2 east of it): the rows of cells in
// one or two regions, region areas, and refused region definitions.
#include "BoundaryTestSupport.h"

#include "mesh/MeshKP.h"

#include <gtest/gtest.h>

namespace {

using namespace boundarytest;

// Checks how region definitions, given as lists of material indices, arrive in the setup's
// contents. One test processes an allowed overlap and reads the warning, names, cell rows and
// areas that result; the other runs the setup on refused definitions and searches its errors for
// the message. Both start from gridCommand() and replace the JSON at this path.
const std::string regions = "/SETUP/KORVHPC/KORVPLANE_2D/GEOMETRY/REGIONDEF";

TEST(Regions, CellsInTwoRegionsListBothAndCountForBothAreas) {
  nlohmann::json command = gridCommand();
  at(command, regions) =
      nlohmann::json::parse(R"([{"name": "main", "index": [1, 2]}, {"name": "bank", "index": [2]}])");
  // A source brings the region set and areas into the model.
  at(command, "/SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/SOURCE") =
      nlohmann::json::parse(R"([{"name": "rain", "region_name": "main", "type": "distributed", "data": 1}])");
  ::testing::internal::CaptureStdout();
  const ProcessedGraph graph = processGraph(command);
  // The capture ends before the first ASSERT, which would otherwise leave the test with stdout
  // still redirected.
  const std::string output = ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(graph.valid);
  EXPECT_NE(output.find(" -> WARNING: MatID 2 has already been assigned to a region: region 'main' holds it, and "
                        "SETUP/KORVHPC/KORVPLANE_2D/GEOMETRY/REGIONDEF[1]/index puts it into region 'bank' too."),
            std::string::npos)
      << output;
  EXPECT_EQ(graph.content(166)->getStrings(), (std::vector<std::string>{"main", "bank"}));
  EXPECT_EQ(graph.content(165)->getInteger(), 2);
  // A row holds the cell, its number of regions and two zero-based region indices. An unused
  // second slot is 0, which is also the index of 'main', so the count decides: an east cell gives
  // (i, 2, 0, 1), a west cell (i, 1, 0, 0).
  api::IContent* rows = graph.content(49);
  ASSERT_EQ(rows->getLength(), 12u);
  const setup::MeshKP& mesh = *graph.content(0)->getMesh();
  for (std::uint32_t i = 0; i < 12; ++i) {
    const bool east = mesh.data(setup::MeshKP::FaceHandle(rows->getInteger(i, 0))).materialIndex == 2;
    EXPECT_EQ(rows->getInteger(i, 0), static_cast<std::int32_t>(i));
    EXPECT_EQ(rows->getInteger(i, 1), east ? 2 : 1);
    EXPECT_EQ(rows->getInteger(i, 2), 0);
    EXPECT_EQ(rows->getInteger(i, 3), east ? 1 : 0);
  }
  // 'main' takes both materials and 'bank' only the eastern one. Shared cells count in full for
  // both, so the areas add up to 10 although 'main' alone covers 6.
  EXPECT_DOUBLE_EQ(graph.content(167)->getReal(0), 6.0);
  EXPECT_DOUBLE_EQ(graph.content(167)->getReal(1), 4.0);
}

TEST(Regions, RefusedDefinitionsAreNamed) {
  struct Case {
    const char* definition;
    const char* message;
  };
  // Two regions on one material only draw a warning, as in the test above; a third is an error.
  const Case cases[] = {
      {R"([{"name": "a", "index": [2]}, {"name": "b", "index": [2]}, {"name": "c", "index": [1, 2]}])",
       " -> MatID 2 lies in 3 regions (SETUP/KORVHPC/KORVPLANE_2D/GEOMETRY/REGIONDEF[0]/index, "
       "SETUP/KORVHPC/KORVPLANE_2D/GEOMETRY/REGIONDEF[1]/index, SETUP/KORVHPC/KORVPLANE_2D/GEOMETRY/REGIONDEF[2]/index), "
       "but a cell may lie in at most 2 regions"},
      {R"([{"name": "a", "index": [1]}, {"name": "a", "index": [2]}])",
       " -> SETUP/KORVHPC/KORVPLANE_2D/GEOMETRY/REGIONDEF[1]/name: Region name <a> is defined multiple times.\n"},
      {R"([{"name": "a", "index": [2.5]}])",
       " -> SETUP/KORVHPC/KORVPLANE_2D/GEOMETRY/REGIONDEF[0]/index: MatID <2.5> in region 'a' is not a material index "
       "of the mesh's cells\n"},
  };
  for (const Case& c : cases) {
    nlohmann::json command = gridCommand();
    at(command, regions) = nlohmann::json::parse(c.definition);
    const SetupRun run = runSetup(command);
    EXPECT_TRUE(run.failed) << c.definition;
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
  }
}

}  // namespace
