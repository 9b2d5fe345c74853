// The grid editor's tools on KRG cross sections: node removal, guessed active range and fix
// points, and the queries of the root.
#include "KORVparse/chain/IRGeo1DInputRoot.h"
#include "KORVparse/grammar/InputParser.h"

#include <gtest/gtest.h>

#include <sstream>

namespace KORVparse {
namespace {

class GeometryTools : public ::testing::Test {
protected:
  // One cross section "A" with the nodes and further tags, parsed and validated.
  IRGeo1DCrossSection& section(const std::string& nodes, const std::string& tags = "") {
    root_.clear();
    std::istringstream in("CROSS_SECTION {\n name = A\n distance_coord = 0\n node_coords = " +
                          nodes + "\n" + tags + "}\n");
    InputParser(&root_).parse(in, true, "");
    root_.validate();
    return root_.getCrossSectionDef(0);
  }
  std::string raw(IRGeo1DCrossSection& section, const std::string& tag) {
    return section.getNumTagsNamed(tag) > 0 ? section.getTagNamed(tag, 0)->getRawValue() : "-";
  }

  IRGeo1DInputRoot root_;
};

TEST_F(GeometryTools, RemovesNodesNearTheirChord) {
  struct Case {
    const char* nodes;
    const char* tags;
    double tolerance;
    std::vector<int> removedPerRun;
    const char* nodesAfter;
    const char* fixpointsAfter;
  };
  const Case cases[] = {
      // Five nodes on a line: the second and fourth go, then the third.
      {"((0,0),(1,1),(2,2),(3,3),(4,4))", "", 0.05, {2, 1}, "((0,0),(4,4))", "(1,2)"},
      // A node on its left neighbour goes with any tolerance.
      {"((0,5),(0,5),(4,0),(8,5))", "", 1e-9, {1, 0}, "((0,5),(4,0),(8,5))", "(1,3)"},
      // 0.3 m from a 10 m chord: kept at 0.2, removed at -0.1 (10 % of the chord).
      {"((0,0),(5,0.3),(10,0))", "", 0.2, {0}, "((0,0),(5,0.3),(10,0))", "-"},
      {"((0,0),(5,0.3),(10,0))", "", -0.1, {1}, "((0,0),(10,0))", "(1,2)"},
      // A fix point stays; the one after a removed node moves down; texts stay as written.
      {"((0,0),(1.50,0),(2,0),(3,5),(4,6.0))", "interpolation_fixpoints = (3,5)\n", 0.01,
       {1, 0}, "((0,0),(2,0),(3,5),(4,6.0))", "(2,4)"},
      // Slices counted by number: nothing moves.
      {"((0,0),(1,1),(2,2))", "active_slice_indexes = (1,2)\n", 0.05, {0},
       "((0,0),(1,1),(2,2))", "-"},
      {"((0,0),(1,1),(2,2),(3,0))", "SOIL_DEF {\n index = 1\n slice_indexes = (1,2)\n}\n", 0.05,
       {0}, "((0,0),(1,1),(2,2),(3,0))", "-"},
  };
  for (const Case& c : cases) {
    IRGeo1DCrossSection& cut = section(c.nodes, c.tags);
    ASSERT_EQ(root_.getNumErrors(), 0) << c.nodes;
    for (const int expected : c.removedPerRun)
      EXPECT_EQ(cut.removeRedundantNodes(c.tolerance), expected) << c.nodes;
    EXPECT_EQ(raw(cut, "node_coords"), c.nodesAfter) << c.nodes;
    EXPECT_EQ(raw(cut, "interpolation_fixpoints"), c.fixpointsAfter) << c.nodes;
    EXPECT_EQ(root_.validate(), 0) << c.nodes;
  }
}

TEST_F(GeometryTools, GuessesTheActiveRangeBetweenTheCrestsBesideTheLowestNode) {
  // Nodes 1 and 2 (from 0) share the highest elevation left of the lowest node 4.
  IRGeo1DCrossSection& cut =
      section("((0,3),(1.0,8),(2.50,8),(3,4),(4,1),(5,6),(6,7.5),(7,7))");
  cut.guessActiveRange();
  EXPECT_EQ(raw(cut, "active_range"), "(2.50,6)");
  EXPECT_EQ(cut.active_range, (std::vector<double>{2.5, 6}));
}

TEST_F(GeometryTools, GuessesFixpointsFromRangesOrTheEnds) {
  struct Case {
    const char* tags;
    const char* fixpoints;
  };
  const char* const nodes = "((0,5),(2,3),(5,1),(8,3),(10,5))";
  const Case cases[] = {
      // Neither ranges nor soils: the ends twice and the node nearest to the middle.
      {"", "(1,1,3,5,5)"},
      // Main channel over slices 1 and 2 (2 to 8), active over slices 0 to 2 (0 to 8).
      {"main_channel_range = (2,8)\nactive_range = (0,8)\n", "(1,2,3,4,4)"},
  };
  for (const Case& c : cases) {
    IRGeo1DCrossSection& cut = section(nodes, c.tags);
    cut.guessFixpoints();
    EXPECT_EQ(raw(cut, "interpolation_fixpoints"), c.fixpoints) << c.tags;
  }
}

TEST_F(GeometryTools, RootQueriesAndDefaultPlacement) {
  std::istringstream in(
      "CROSS_SECTION {\n name = A\n distance_coord = 0.5\n node_coords = ((2,4),(6,1),(12,4))\n}\n"
      "CROSS_SECTION {\n name = B\n distance_coord = 0.5\n node_coords = ((0,4),(4,1))\n"
      " left_point_global_coords = (7,8,9)\n orientation_angle = 30\n}\n");
  InputParser(&root_).parse(in, true, "");
  root_.validate();
  EXPECT_FALSE(root_.isOrderedByDistance());
  EXPECT_FALSE(root_.hasGlobalCoords());
  root_.setDefaultPlacement();
  EXPECT_EQ(root_.getCrossSectionDef(0).left_point_global_coords,
            (std::vector<double>{0.5, -5, 4}));
  EXPECT_EQ(root_.getCrossSectionDef(1).left_point_global_coords, (std::vector<double>{7, 8, 9}));
  EXPECT_EQ(root_.getCrossSectionDef(1).orientation_angle, 30);
  EXPECT_EQ(root_.getCrossSectionDef(0).getFixPointNodes(), (std::vector<unsigned>{0, 0, 2, 2}));
}

}  // namespace
}  // namespace KORVparse
