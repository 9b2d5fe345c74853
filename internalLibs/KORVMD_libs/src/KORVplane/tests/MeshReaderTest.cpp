// The `.2dm` reader of the plane model: cards, numbers, materials and nodestrings become the
// grid's nodes, cells and nodestring table; every damaged file is refused with its name and line.
#include "FailureReport.h"
#include "KORVplane/grid/KPInputSMS.h"
#include "PlaneTestSupport.h"

#include <gtest/gtest.h>

namespace {

using KorvPlane::Grid;

// The table compares the number of nodes and, cell by cell, the shape, so a card that wrongly
// became a cell would show in the count.
TEST(PlaneMeshReader, CardsBecomeNodesCellsAndNodestrings) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t nodes;
    std::vector<bool> triangles;  // per cell in file order
  };
  const std::string square = "ND 1 0 0 0\nND 2 1 0 0\nND 3 1 1 0\nND 4 0 1 0\n";
  // In "mixed" only the E4Q and the E3 card become cells; the E2L, E6T and E8Q cards are passed
  // over without an error. In the last case the elements stand before the nodes they name, so
  // corners can be resolved only once the nodes are known.
  const Case cases[] = {
      {"triangles", square + "E3T 1 1 2 3 1\nE3T 2 1 3 4 1\n", 4, {true, true}},
      {"quadrilateral", square + "E4Q 7 1 2 3 4 1\n", 4, {false}},
      {"mixed", square + "ND 5 2 0 0\nE2L 9 1 2 1\nE4Q 1 1 2 3 4 1\nE6T 3 1 2 3 4 5 1 1\nE3 2 2 5 3 1\n"
                         "E8Q 4 1 2 3 4 5 1 2 3 1\n", 5, {false, true}},
      {"header_cards", "MESH2D\nMESHNAME \"a mesh\"\nNUM_MATERIALS_PER_ELEM 1\n" + square + "E3T 1 1 2 3 1\n"
                         "E3T 2 1 3 4 1\nBEGPARAMDEF\n", 4, {true, true}},
      {"other_cards_of_the_format", "MESH2D\n# a comment\nNUM_MATERIALS_PER_ELEM 1\nE3T 1 1 2 3 1\nE3T 2 1 3 4 1\n" +
                         square + "\nBEGPARAMDEF\nGM \"Mesh\"\nENDPARAMDEF\nBEG2DMBC\nMAT 1 \"sand\"\nEND2DMBC\n", 4,
       {true, true}},
  };
  for (const Case& c : cases) {
    const auto grid = planetest::readMesh(std::string(c.name) + ".2dm", c.text);
    EXPECT_EQ(grid->getNumNodes(), c.nodes) << c.name;
    // Has to stop the test on a mismatch, as the loop below indexes the grid's cells by the
    // expected count.
    ASSERT_EQ(grid->getNumElements(), c.triangles.size()) << c.name;
    for (std::size_t i = 0; i < c.triangles.size(); ++i)
      EXPECT_EQ(grid->getElement(i).isTriangle(), c.triangles[i]) << c.name << " cell " << i;
  }
}

// A clockwise quadrilateral is turned (corner 0 kept) in the grid's corner array, which the cell's
// accessors read: one list, a triangle's fourth entry empty; the centres lie in the cells.
TEST(PlaneMeshReader, CellsOfBothShapesReadTheirCornersFromTheGridsList) {
  // The corners 1 4 3 2 run clockwise; turned with corner 0 kept they read 1 2 3 4, which swaps
  // the second and the fourth. The triangle 2 5 3 is already counterclockwise and keeps its order.
  const auto grid = planetest::readMesh(
      "shapes.2dm", "ND 1 0 0 0\nND 2 1 0 0\nND 3 1 1 0\nND 4 0 1 0\nND 5 2 0 0\n"
                    "E4Q 1 1 4 3 2 1\nE3T 2 2 5 3 1\n");
  ASSERT_EQ(grid->getNumElements(), 2u);
  // Node numbers in cell order; 0, which no node here bears, marks the entry that must be null.
  const int expected[2][4] = {{1, 2, 3, 4}, {2, 5, 3, 0}};
  for (std::size_t c = 0; c < 2; ++c) {
    const KorvPlane::Element& cell = grid->getElement(c);
    EXPECT_EQ(cell.getInternIdx(), static_cast<int>(c));
    const KorvPlane::CellCorners& corners = grid->getCellCorners(c);
    for (std::size_t k = 0; k < 4; ++k) {
      if (expected[c][k] == 0) {
        EXPECT_EQ(corners[k], nullptr) << c;
        continue;
      }
      EXPECT_EQ(corners[k]->number, expected[c][k]) << c << " corner " << k;
      // Compares addresses, not coordinates: the cell's accessor has to return the very node the
      // grid's list points to.
      EXPECT_EQ(&cell.getNode(k), corners[k]) << c << " corner " << k;
    }
    EXPECT_EQ(cell.corners().size(), c == 0 ? 4u : 3u);
    EXPECT_TRUE(cell.containsPoint(cell.getCenter().x, cell.getCenter().y)) << c;
  }
  EXPECT_EQ(grid->getElement(0).getCenter().x, 0.5);
  EXPECT_EQ(grid->getElement(0).getCenter().y, 0.5);
}

TEST(PlaneMeshReader, NumbersNeedNotBeContiguousAndMaterialsAreCut) {
  // The numbers of the file have gaps, while the grid's indices run 0, 1, 2 in file order. The
  // material 2.9 becomes 2, so it is cut and not rounded to 3.
  const auto grid = planetest::readMesh("numbers.2dm",
                                        "ND 10 0 0 1\nND 20 1 0 2\nND 30 0 1 3\nE3T 42 10 20 30 2.9\n");
  ASSERT_EQ(grid->getNumNodes(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(grid->getNode(i).index, i);
  const KorvPlane::Element& cell = grid->getElement(0);
  EXPECT_EQ(cell.getExternIdx(), 42);
  EXPECT_EQ(cell.materialIndex_, 2);
  EXPECT_EQ(cell.getNode(1).x, 1.0);
  // Looking a cell up by its number in the file leads to the same object as its position in the
  // grid.
  EXPECT_EQ(&grid->getElementByExternIdx(42), &cell);
}

TEST(PlaneMeshReader, NodestringsTakeTheirNameFromTheLastWordAndTheLaterLineWins) {
  // The negative number ends a nodestring and is stored without its sign. "inflow" is first 1 2 3
  // 4 and then replaced, not extended, by 3 4. The line with blanks in front is accepted, and the
  // one without a name leaves no entry. "south" comes from the shared unit square text.
  const auto grid = planetest::readMesh(
      "strings.2dm", std::string(planetest::unitSquareTriangles) +
                         "NS 1 2 3 -4 inflow\n  NS 4 -1 west\nNS 2 -3\nNS 3 -4 inflow\n");
  const std::map<std::string, std::vector<int>> expected = {
      {"inflow", {3, 4}}, {"south", {1, 2}}, {"west", {4, 1}}};
  // The whole table is compared, so an additional entry, for instance from the nameless line,
  // would fail the test.
  EXPECT_EQ(grid->nodestrings_, expected);
}

TEST(PlaneMeshReader, TheUnitSquareReportsItsCountsAndArea) {
  // The capture has to begin before the mesh is read, because the counts are printed during the
  // reading.
  testing::internal::CaptureStdout();
  const auto grid = planetest::readMesh("square.2dm", planetest::unitSquareTriangles);
  const std::string out = testing::internal::GetCapturedStdout();
  // Two triangles have six sides; the diagonal is shared, which leaves five edges.
  for (const char* line : {"InputSMS: Number of Nodes = 4", "InputSMS: Number of Elements = 2",
                           "InputSMS: Number of Nodestrings = 1", "InputSMS: Number of Edges = 5",
                           "InputSMS: Total mesh area = 1 m2"})
    EXPECT_NE(out.find(line), std::string::npos) << line << " in\n" << out;
}

TEST(PlaneMeshReader, DamagedFilesAreRefusedWithFileAndLine) {
  struct Case {
    const char* name;
    std::string text;
    const char* report;
    const char* line = nullptr;  // of the report, where the case names it
  };
  const std::string nodes = "ND 1 0 0 0\nND 2 1 0 0\nND 3 1 1 0\n";
  // The unit square of four triangles around its centre node 5.
  const std::string fan = "ND 1 0 0 0\nND 2 1 0 0\nND 3 1 1 0\nND 4 0 1 0\nND 5 0.5 0.5 0\n";
  const std::string fanCells = "E3T 1 1 2 5 1\nE3T 2 2 3 5 1\nE3T 3 3 4 5 1\nE3T 4 4 1 5 1\n";
  const Case cases[] = {
      // A spoilt card would leave a hole, overlapping elements count their area twice.
      {"spoilt_card", fan + "E3T 1 1 2 5 1\nXE3T 2 2 3 5 1\nE3T 3 3 4 5 1\n", "unknown card 'XE3T' (mesh file <",
       "7"},
      {"card_after_blanks", fan + fanCells + "  E3T 5 1 2 3 1\n",
       "the card 'E3T' stands after blanks: node and element cards begin in the first column of their line, and a "
       "reader passes this one by (mesh file <",
       "10"},
      // Element 4 moved from 4 1 5 onto 5 2 3, over element 2.
      {"element_moved", fan + "E3T 1 1 2 5 1\nE3T 2 2 3 5 1\nE3T 3 3 4 5 1\nE3T 4 5 2 3 1\n",
       "the elements 2 and 4 overlap: both lie on the same side of their common side from node 2 to node 3, so the "
       "mesh holds the area they share twice"},
      {"element_twice_under_two_numbers", fan + fanCells + "E3T 9 3 5 4 1\n",
       "the elements 3 and 9 overlap: both lie on the same side of their common side from node 3 to node 4"},
      {"three_on_a_side", fan + "ND 6 0.5 -0.5 0\n" + fanCells + "E3T 5 1 6 2 1\nE3T 6 2 1 3 1\n",
       "the elements 1, 5 and 6 overlap: they share the side from node 1 to node 2, which joins at most two elements"},
      {"missing_corner", nodes + "E3T 1 1 2 9 1\n",
       "Error occured reading the elements from the grid file! The node 9 does not exist: the nodes of the file are "
       "numbered from 1 to 3 (mesh file <"},
      {"counted_from_0", nodes + "E3T 1 0 1 2 1\n",
       "The node 0 does not exist: the nodes of the file are numbered from 1 to 3; are the elements' node numbers "
       "counted from 0? (mesh file <"},
      {"node_word", "ND 1 0 0 0\nND 2 x 0 0\n", "malformed number 'x'"},
      {"node_number", "ND 1.5 0 0 0\n", "malformed integer '1.5'"},
      {"element_word", nodes + "E3T 1 1 2 three 1\n", "malformed integer 'three'"},
      {"material_word", nodes + "E3T 1 1 2 3 sand\n", "malformed number 'sand'"},
      {"nodestring_word", nodes + "E3T 1 1 2 3 1\nNS 1 two -3 a\n", "malformed integer 'two'"},
      {"node_cut_short", "ND 1 0 0\n", "the card is cut short: expected a node number and x, y, z"},
      {"element_cut_short", nodes + "E3T 1 1 2 3\n", "the card is cut short: expected an element number, 3 node"},
      {"quad_cut_short", nodes + "ND 4 0 1 0\nE4Q 1 1 2 3\n", "expected an element number, 4 node numbers"},
      {"no_area", nodes + "ND 4 2 0 0\nE3T 5 1 2 4 1\n", "Negative value for area of element # 5 !\n"},
      {"empty", "", "The mesh is empty: it holds no nodes and no elements (no ND, E3T or E4Q card)"},
      {"nodes_only", nodes + "NS 1 -3 edge\n", "The mesh holds 3 nodes but no elements (no E3T or E4Q card)"},
      // A repeated node would leave one of the two an orphan, a repeated element hide a cell.
      {"node_twice", nodes + "ND 2 5 5 5\n", "node 2 is defined twice (first on line 2) (mesh file <"},
      {"element_twice", nodes + "ND 4 0 1 0\nE3T 1 1 2 3 1\nE3T 1 1 3 4 1\n",
       "element 1 is defined twice (first on line 5) (mesh file <"},
      // Of several repeats the one that comes first in the file is reported, at its line.
      {"two_repeats", nodes + "ND 3 0 5 0\nND 1 5 0 0\n",
       "node 3 is defined twice (first on line 3) (mesh file <", "4"},
      {"thrice", nodes + "ND 2 5 5 5\nND 9 0 0 0\nND 2 6 6 6\n",
       "node 2 is defined twice (first on line 2) (mesh file <", "4"},
      {"elements_repeated", nodes + "ND 4 0 1 0\nE3T 7 1 2 3 1\nE3T 2 1 3 4 1\nE3T 2 1 2 4 1\nE3T 7 2 3 4 1\n",
       "element 2 is defined twice (first on line 6) (mesh file <", "7"},
  };
  // Each case goes into a file of its own name, so the file name found in a report can only stem
  // from that case.
  for (const Case& c : cases) {
    const std::string file = std::string(c.name) + ".2dm";
    const std::string report = korv::testing::failureReport([&] { planetest::readMesh(file, c.text); });
    EXPECT_NE(report.find(c.report), std::string::npos) << c.name << ":\n" << report;
    // Holds for every case, including the empty mesh and the overlaps, whose expected text does
    // not mention the file.
    EXPECT_NE(report.find(file + ">"), std::string::npos) << c.name << ":\n" << report;
    // The line is checked only where a case gives it; the others leave the pointer null.
    if (c.line != nullptr) {
      EXPECT_NE(report.find(file + ">, line " + c.line + ")"), std::string::npos) << c.name << ":\n" << report;
    }
  }
  // Three node lines precede the repeat, so the line reported is that of the second definition, 4,
  // and not that of the first, 2.
  EXPECT_NE(korv::testing::failureReport([&] { planetest::readMesh("again.2dm", nodes + "ND 2 5 5 5\n"); })
                .find("again.2dm>, line 4)"),
            std::string::npos);
  // Compared in full, unlike the table: a path that cannot be opened is quoted as it was passed
  // in, with no line number.
  const std::string missing = korv::testing::failureReport([] {
    Grid grid;
    KorvPlane::InputSMS().read("no/such/mesh.2dm", grid);
  });
  EXPECT_EQ(missing, " -> Cannot open the grid file 'no/such/mesh.2dm'.\n");
  // This device opens without trouble but never reaches an end, so the refusal has to come from
  // the kind of path, before the content is read.
  const std::string device = korv::testing::failureReport([] {
    Grid grid;
    KorvPlane::InputSMS().read("/dev/zero", grid);
  });
  EXPECT_NE(device.find("the path is no regular file but a folder, a device or a pipe"), std::string::npos) << device;
}

TEST(PlaneMeshReader, ALineNumberCountsEveryLine) {
  const std::string report = korv::testing::failureReport(
      [] { planetest::readMesh("lines.2dm", "MESH2D\n\n# note\nND 1 0 0 0\n   \nND 2 0 y 0\n"); });
  EXPECT_NE(report.find("malformed number 'y' (mesh file <"), std::string::npos) << report;
  EXPECT_NE(report.find("lines.2dm>, line 6)"), std::string::npos) << report;
}

}  // namespace
