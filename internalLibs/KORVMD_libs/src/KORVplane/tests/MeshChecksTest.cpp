// The mesh checks between reading and edge building: a table of faulty meshes, each with the
// listing it leaves in "<mesh stem>_Grid.err" and its report; errors stop the reading, warnings
// do not; a clean mesh leaves no report file behind.
#include "FailureReport.h"
#include "KORVplane/grid/KPInputSMS.h"
#include "PlaneTestSupport.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// A file that cannot be opened yields an empty string rather than an exception, so a report that
// was not written shows up as a mismatch with the expected listing.
std::string contents(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The argument counts only the dashes: a blank precedes them, and a blank and the line end follow,
// so `dashes(43)` is 46 characters long.
std::string dashes(int n) { return " " + std::string(n, '-') + " \n"; }

// Nodes only, counterclockwise; each mesh adds its own elements. The triangles 1 2 3 and 1 3 4
// fill the square with 0.5 each.
const std::string square = "ND 1 0 0 0\nND 2 1 0 0\nND 3 1 1 0\nND 4 0 1 0\n";

TEST(PlaneMeshChecks, FaultyMeshesAreListedAndReported) {
  struct Case {
    const char* name;
    std::string mesh;
    double angle;  // the limits; -1 leaves them unset
    bool error;
    const char* report;   // error report or warning
    std::string listing;  // the whole report file
  };
  // The geometry puts each mesh clearly on one side of its limit. "small": the areas 0.5, 0.5 and
  // 0.005 average 0.335, 5 % of that is 0.01675, so only element 3 falls below. "concave": node 3
  // at (1, 0.5) lies inside the triangle of the other three corners. "folded": with node 4 raised
  // to z = 2 the normals of the two halves differ by about 71 or 78 degrees, depending on the
  // diagonal, so more than 45 either way. "unset_limits": the flat square's angle of 0 still
  // exceeds -1.
  const Case cases[] = {
      {"orphan", square + "ND 9 5 5 0\nE3T 1 1 2 3 1\nE3T 2 1 3 4 1\n", 45, true,
       "There are some nodes, which don't belong to any element!\nPlease check the mesh file!\nSee the file ",
       "\n" + dashes(43) + " Following nodes don't belong any element!!! \n" + dashes(43) + "9\t"},
      {"small", square + "ND 5 10 0 0\nND 6 10.1 0 0\nND 7 10 0.1 0\nE3T 1 1 2 3 1\nE3T 2 1 3 4 1\nE3T 3 5 6 7 1\n", 45,
       false, "Some elements in the mesh have very small area!",
       "\n" + dashes(86) + " Following elements have an area smaller than 5% of the average area of all elements! \n" +
           dashes(86) + "3\t\n Number of elements with too small area= 1\n"},
      {"sliver", "ND 1 0 0 0\nND 2 100 0 0\nND 3 0 1 0\nE3T 4 1 2 3 1\n", 45, false,
       "Some elements in the mesh are too thin!",
       "\n" + dashes(34) + " Following elements are too thin! (Aspect ratio < 0.06) \n" + dashes(34) +
           "4\t\n Number of thin elements = 1\n"},
      {"concave", "ND 1 0 0 0\nND 2 2 0 0\nND 3 1 0.5 0\nND 4 0 2 0\nE4Q 1 1 2 3 4 1\n", 45, true,
       "Some concave quadrilateral elements were found !\nThese elements are not allowed within the program!\nSee the "
       "file ",
       "\n" + dashes(34) + " Following concave quadrilateral elements have been found!\n" + dashes(34) +
           "1\t\n Number of concave quadrilateral elements = 1\n"},
      {"folded", "ND 1 0 0 0\nND 2 1 0 0\nND 3 1 1 0\nND 4 0 1 2\nE4Q 6 1 2 3 4 1\n", 45, false,
       "Some ambiguous quadrilateral elements were found !",
       "\n" + dashes(34) + " Following ambiguous quadrilateral elements have been found!\n" +
           " (The normal vectors of the two triangles,  \n  which result from splitting the quadrilateral, \n"
           "  have an angle of larger than 45)\n" + dashes(34) + "6\t\n Number of ambiguous quadrilateral elements = 1\n"},
      // Limits never set: no cell is small or thin, every quadrilateral ambiguous.
      {"unset_limits", square + "E4Q 1 1 2 3 4 1\n", -1, false, "Some ambiguous quadrilateral elements were found !",
       "\n" + dashes(34) + " Following ambiguous quadrilateral elements have been found!\n" +
           " (The normal vectors of the two triangles,  \n  which result from splitting the quadrilateral, \n"
           "  have an angle of larger than -1)\n" + dashes(34) + "1\t\n Number of ambiguous quadrilateral elements = 1\n"},
  };
  for (const Case& c : cases) {
    const std::string path = planetest::writeMesh(std::string(c.name) + ".2dm", c.mesh);
    const std::string report = korv::testing::testFolder() + "/" + c.name + "_Grid.err";
    KorvPlane::Grid grid;
    // A negative angle stands for all three limits being unset; otherwise 0.06 bounds the aspect
    // ratio and 0.05 the share of the average area, the figures quoted in the listings.
    grid.setGeometryLimits(c.angle, c.angle < 0 ? -1 : 0.06, c.angle < 0 ? -1 : 0.05);
    if (c.error) {
      // Stays empty if the reader does not throw, and the search below then fails, so the case
      // also proves that the reading stopped.
      std::string failure;
      try {
        KorvPlane::InputSMS().read(path, grid);
      } catch (const KorvException& stop) {
        failure = stop.report();
      }
      // The message must run straight on into the path of the report file, which is why the
      // expected texts of the error cases end in "See the file ".
      EXPECT_NE(failure.find(c.report + report), std::string::npos) << c.name << ":\n" << failure;
      // No edges means that the reading ended before they were built; the warning cases below
      // expect the opposite.
      EXPECT_EQ(grid.getNumEdges(), 0u) << c.name;
    } else {
      testing::internal::CaptureStderr();
      KorvPlane::InputSMS().read(path, grid);
      const std::string warnings = testing::internal::GetCapturedStderr();
      EXPECT_NE(warnings.find(c.report), std::string::npos) << c.name << ":\n" << warnings;
      EXPECT_GT(grid.getNumEdges(), 0u) << c.name;
    }
    // Compared as a whole and for errors and warnings alike, so a finding of a second check in the
    // same mesh would fail the case too.
    EXPECT_EQ(contents(report), c.listing) << c.name;
  }
}

TEST(PlaneMeshChecks, ElevenNumbersToALine) {
  std::ostringstream mesh;
  mesh << square << "E3T 1 1 2 3 1\nE3T 2 1 3 4 1\n";
  std::string numbers;
  // The 23 orphans 10 to 32 fill two lines and begin a third: the breaks come after 20 (20 - 9 =
  // 11) and 31 (31 - 9 = 22), and 32 stands alone with its tab and no line end.
  for (int n = 10; n < 33; ++n) {
    mesh << "ND " << n << " 9 9 0\n";
    numbers += std::to_string(n) + "\t" + ((n - 9) % 11 == 0 ? "\n" : "");
  }
  // Orphans are an error, so the reading fails here by design; its message is dropped, since only
  // the listing matters.
  korv::testing::failureReport([&] { planetest::readMesh("many.2dm", mesh.str()); });
  const std::string listing = contents(korv::testing::testFolder() + "/many_Grid.err");
  // Everything after the last dashed line has to be the numbers, which leaves the heading to the
  // table of cases above.
  EXPECT_EQ(listing.substr(listing.rfind(dashes(43)) + dashes(43).size()), numbers);
}

TEST(PlaneMeshChecks, TheReportLiesBesideTheMeshAndACleanMeshRemovesIt) {
  // The folder itself carries ".2dm" in its name, so the report's path comes out right only if the
  // ending is taken off the file name and not at its first occurrence in the path.
  const std::string folder = korv::testing::testFolder() + "/a.2dm.d";
  std::filesystem::create_directory(folder);
  const std::string stale = folder + "/m_Grid.err";
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // reader runs.
  std::ofstream(stale) << "old findings";
  std::ofstream(folder + "/m.2dm") << planetest::unitSquareTriangles;
  KorvPlane::Grid grid;
  grid.setGeometryLimits(45, 0.06, 0.05);
  KorvPlane::InputSMS().read(folder + "/m.2dm", grid);
  EXPECT_FALSE(std::filesystem::exists(stale));

  // The same path is overwritten with a faulty mesh: nodes 4 and 5 belong to no element. The
  // report is therefore created anew under the name that was just removed.
  std::ofstream(folder + "/m.2dm") << square << "ND 5 3 3 0\nE3T 1 1 2 3 1\n";
  KorvPlane::Grid again;
  const std::string failure = korv::testing::failureReport([&] { KorvPlane::InputSMS().read(folder + "/m.2dm", again); });
  EXPECT_NE(failure.find("See the file " + stale + " for the node numbers."), std::string::npos) << failure;
  EXPECT_TRUE(std::filesystem::exists(stale));
}

}  // namespace
