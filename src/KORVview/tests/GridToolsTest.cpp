// The grid editor's computations on KRG reaches: interpolated cross sections, the friction of a
// span, and the .2dm export.
#include "CrossSectionInterpolation.h"
#include "FrictionAssignment.h"
#include "MeshExport.h"

#include "KORVparse/chain/IRGeo1DInputRoot.h"
#include "KORVparse/grammar/InputParser.h"
#include "ProcessRun.h"
#include "TestFolder.h"
#include "mesh/MeshBuild.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <sstream>

namespace Korvella {
namespace {

using KORVparse::IRGeo1DCrossSection;
using KORVparse::IRGeo1DInputRoot;

// A CROSS_SECTION block; tags given as "name = value" lines.
std::string section(const std::string& name, double km, const std::string& nodes,
                    const std::string& tags = "") {
  // The tags text goes in unchanged just before the closing brace, so each line in it brings its
  // own line break. The stream's default six digits also turn a distance such as 0.1 * 3 into
  // plain 0.3.
  std::ostringstream text;
  text << "CROSS_SECTION {\n name = " << name << "\n distance_coord = " << km
       << "\n node_coords = " << nodes << "\n"
       << tags << "}\n";
  return text.str();
}

// Parses the text and checks it with validate() before a test uses it. The check is an EXPECT, so
// a grid with errors is reported along with its text but still returned. The caller owns the root
// and must keep it while using its section pointers.
std::unique_ptr<IRGeo1DInputRoot> reach(const std::string& text) {
  auto root = std::make_unique<IRGeo1DInputRoot>();
  std::istringstream in(text);
  KORVparse::InputParser(root.get()).parse(in, true, "reach.krg");
  EXPECT_EQ(root->validate(), 0) << text;
  return root;
}

std::string raw(const IRGeo1DCrossSection& cut, const std::string& tag) {
  return cut.getNumTagsNamed(tag) > 0 ? cut.getTagNamed(tag, 0)->getRawValue() : "-";
}

// Two sections 1 km apart whose lines (pointing to -y) are normal to the chord along +x.
std::string parallelPair(const std::string& nodes) {
  return section("A", 0, nodes,
                 " left_point_global_coords = (0,10,0)\n orientation_angle = 270\n") +
         section("B", 1, nodes,
                 " left_point_global_coords = (1000,10,0)\n orientation_angle = 270\n");
}

TEST(Interpolation, ParallelSectionsGetEquallySpacedSectionsOnTheChord) {
  auto root = reach(parallelPair("((0,5),(10,0),(20,5))"));
  InterpolationSettings settings;
  settings.first = 0;
  settings.last = 1;
  // The chord is 1000 m long and 1000 / 300 = 3.33, so it takes four steps of 250 m to stay within
  // the limit. That makes three new sections, at shares 0.25, 0.5 and 0.75.
  settings.maxDistance = 300;
  interpolateCrossSections(*root, settings);
  ASSERT_EQ(root->cross_sections.size(), 5u);
  EXPECT_EQ(root->validate(), 0);
  const double shares[] = {0.25, 0.5, 0.75};
  for (int k = 0; k < 3; ++k) {
    // A stays at index 0 and the new sections follow it in order, so share k is at index k + 1 and
    // B moves from 1 to 4.
    const IRGeo1DCrossSection& made = *root->cross_sections[static_cast<std::size_t>(k + 1)];
    // A stream prints 0.5 without trailing zeros, as the section names have it; std::to_string
    // would give 0.500000.
    std::ostringstream name;
    name << "IP_A_B_" << shares[k];
    EXPECT_EQ(made.cs_name, name.str());
    // distance_coord runs from 0 to 1 in kilometres, so it equals the share itself, while the
    // global coordinates below are in metres.
    EXPECT_NEAR(made.distance_coord, shares[k], 1e-6);
    EXPECT_TRUE(made.interpolated);
    // The left point on the chord of the parents' left points, the section as wide as theirs.
    EXPECT_NEAR(made.left_point_global_coords[0], 1000 * shares[k], 1e-4);
    EXPECT_NEAR(made.left_point_global_coords[1], 10, 1e-4);
    EXPECT_NEAR(made.node_coords.back()[0], 20, 1e-4);
    EXPECT_NEAR(made.orientation_angle, 270, 1e-4);
  }
  EXPECT_EQ(root->cross_sections[4]->cs_name, "B");
}

// One fix segment 10 m wide: spacing 3 gives nodes at a quarter, half and three quarters.
TEST(Interpolation, TransversalSpacingSplitsTheFixSegments) {
  // Spacing 3 needs four parts, as 10 / 3 = 3.33, each 2.5 m wide; the node at 2.5 gets elevation
  // 2.5 from the line between (0,5) and (5,0). Spacing 10 fits in one part, so no inner node is
  // made and the low point at 5 drops out. The strings are compared as raw text, including the
  // space after the first bracket.
  const std::pair<double, const char*> cases[] = {
      {3, "( (0,5),(0,5),(2.5,2.5),(5,0),(7.5,2.5),(10,5),(10,5))"},
      {10, "( (0,5),(0,5),(10,5),(10,5))"},
  };
  for (const auto& c : cases) {
    auto root = reach(parallelPair("((0,5),(5,0),(10,5))"));
    InterpolationSettings settings;
    // The first index is left at its default, which has to select section A.
    settings.last = 1;
    // 1000 / 600 rounds up to two steps, so a single section is made, halfway between A and B.
    settings.maxDistance = 600;
    settings.useLocalSpacing = false;
    settings.transversalSpacing = c.first;
    interpolateCrossSections(*root, settings);
    ASSERT_EQ(root->cross_sections.size(), 3u);
    EXPECT_EQ(raw(*root->cross_sections[1], "node_coords"), c.second) << c.first;
  }
  // Angles are blended along the shorter way round and brought back below 360. From 350 to 10 is
  // +20 degrees, and half of it gives 360, returned as 0, where a plain mean would give 180. From
  // 10 to 350 is -20, and a quarter of it gives 5.
  EXPECT_NEAR(blendAngles(350, 10, 0.5), 0.0, 1e-12);
  EXPECT_NEAR(blendAngles(10, 350, 0.25), 5.0, 1e-12);
  EXPECT_NEAR(blendAngles(90, 180, 0.5), 135.0, 1e-12);
}

TEST(Interpolation, PairsThatCannotBeJoinedAreSkippedWithTheirReason) {
  // A names three fix points and B none, so their fix segments cannot be matched one to one.
  auto root = reach(section("A", 0, "((0,5),(5,0),(10,5))",
                            " left_point_global_coords = (0,10,0)\n orientation_angle = 270\n"
                            " interpolation_fixpoints = (1,2,3)\n") +
                    section("B", 1, "((0,5),(5,0),(10,5))",
                            " left_point_global_coords = (1000,10,0)\n orientation_angle = 270\n"));
  InterpolationSettings settings;
  settings.last = 1;
  settings.maxDistance = 300;
  // A pair that cannot be joined is reported in the result's messages, not by an exception, and
  // leaves the section list as it was.
  const std::vector<std::string> messages = interpolateCrossSections(*root, settings).messages;
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages[0], "cross section A and B don't have the same number of fixpoints");
  EXPECT_EQ(root->cross_sections.size(), 2u);
  // The grid has two sections, indexes 0 and 1, so 2 lies just past the end.
  settings.last = 2;
  EXPECT_EQ(interpolationProblem(*root, settings),
            "Please choose a valid range of cross sections.");
}

TEST(Friction, SlicesTakeTheValueOfTheirZoneInMergedRuns) {
  struct Case {
    const char* tags;
    FrictionValues values;
    const char* ranges;
    const char* coefficients;
  };
  // Seven nodes make six slices. 12.50 keeps its trailing zero to show that the ranges reuse the
  // node's own text; a number printed afresh would read 12.5.
  const char* const nodes = "((0,9),(12.50,5),(20,2),(25,0),(30,2),(40,5),(50,9))";
  // The values are in the order main channel, bottom, floodplain. In the second case the six
  // slices get 20, 30, 40, 40, 30, 20, and the two bottom slices merge into (20,30). In the third
  // the main channel is 20 as well, giving 20, 20, 40, 40, 20, 20 and so three runs.
  const Case cases[] = {
      // No bottom range: every slice is bottom.
      {"", {30, 40, 20}, "((0,50))", "(40)"},
      // Floodplain, main, bottom, main, floodplain; positions in their own texts.
      {"main_channel_range = (12.50,40)\n bottom_range = (20,30)\n",
       {30, 40, 20},
       "((0,12.50),(12.50,20),(20,30),(30,40),(40,50))",
       "(20,30,40,30,20)"},
      // Main channel and floodplain typed alike merge.
      {"main_channel_range = (12.50,40)\n bottom_range = (20,30)\n",
       {20, 40, 20},
       "((0,20),(20,30),(30,50))",
       "(20,40,20)"},
      // Slice indexes give way to ranges.
      {"friction_slice_indexes = ((1,6))\n friction_coefficients = (25)\n",
       {30, 40, 20},
       "((0,50))",
       "(40)"},
  };
  for (const Case& c : cases) {
    auto root = reach(section("A", 0, nodes, c.tags) + section("B", 1, nodes, c.tags));
    // Both indexes are inclusive: 0 and 1 cover the two sections, and the loop below checks each
    // of them.
    assignFriction(*root, 0, 1, c.values);
    for (const IRGeo1DCrossSection* cut : root->cross_sections) {
      EXPECT_EQ(raw(*cut, "friction_ranges"), c.ranges) << c.tags;
      EXPECT_EQ(raw(*cut, "friction_coefficients"), c.coefficients) << c.tags;
      EXPECT_EQ(raw(*cut, "friction_slice_indexes"), "-") << c.tags;
    }
    EXPECT_EQ(root->validate(), 0) << c.tags;
  }
}

// Only B has floodplain slices, whose value its tag refuses: A is written first and undone.
TEST(Friction, ARefusedValueChangesNoSection) {
  // Two slices, 0-25 and 25-50. In A they are bottom and main channel, so the floodplain value is
  // not needed there. In B the second slice lies outside the main channel and takes it.
  const char* const nodes = "((0,9),(25,0),(50,9))";
  auto root =
      reach(section("A", 0, nodes, " main_channel_range = (0,50)\n bottom_range = (0,25)\n") +
            section("B", 1, nodes,
                    " main_channel_range = (0,25)\n bottom_range = (0,25)\n"
                    " friction_slice_indexes = ((1,2))\n friction_coefficients = (25)\n"));
  try {
    assignFriction(*root, 0, 1, {30, 40, std::numeric_limits<double>::infinity()});
    // FAIL records the failure and returns from the test, so the checks after the catch run only
    // when the error was thrown.
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("Cross section 'B', tag 'friction_coefficients'"),
              std::string::npos)
        << error.what();
  }
  // A had no friction tags at the start, so "-" means that what was written to it has been taken
  // back. B must still have its old coefficient together with the slice indexes it belongs to.
  EXPECT_EQ(raw(*root->cross_sections[0], "friction_coefficients"), "-");
  EXPECT_EQ(raw(*root->cross_sections[0], "friction_ranges"), "-");
  EXPECT_EQ(raw(*root->cross_sections[1], "friction_coefficients"), "(25)");
  EXPECT_EQ(raw(*root->cross_sections[1], "friction_slice_indexes"), "((1,2))");
  EXPECT_EQ(root->validate(), 0);
}

// The strip between neighbouring sections: the shoelace area of its outline.
double stripArea(const std::vector<std::pair<double, double>>& outline) {
  // The modulo joins the last point to the first, and the absolute value makes the direction of
  // the outline irrelevant. For (0,0), (100,0), (100,10), (0,10) the sum is 2000 and the area
  // 1000.
  double area = 0.0;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const auto& a = outline[i];
    const auto& b = outline[(i + 1) % outline.size()];
    area += a.first * b.second - b.first * a.second;
  }
  return std::fabs(area) / 2.0;
}

TEST(MeshExport, TrianglesBeforeNodesInTheFileLayout) {
  auto root = reach(section("A", 0, "((0,5),(5,0),(10,5))",
                            " left_point_global_coords = (0,0,0)\n orientation_angle = 90\n") +
                    section("B", 0.1, "((0,5),(4,0),(6,0),(10,5))",
                            " left_point_global_coords = (100,0,0)\n orientation_angle = 90\n"
                            " reference_height = 1\n"));
  ASSERT_EQ(meshExportProblem(*root), "");
  std::ostringstream out;
  const MeshCounts counts = writeMesh(*root, out);
  // Joining a line of 3 nodes to one of 4 takes (3 - 1) + (4 - 1) = 5 triangles. Nodes are not
  // shared between sections, so there are 3 + 4 = 7.
  EXPECT_EQ(counts.triangles, 5u);
  EXPECT_EQ(counts.nodes, 7u);
  std::istringstream lines(out.str());
  std::vector<std::string> records;
  for (std::string line; std::getline(lines, line);) records.push_back(line);
  // Two header lines, five triangles and seven nodes. Triangle i, counted from 1, is therefore at
  // index i + 1, and the first node at index 7.
  ASSERT_EQ(records.size(), 14u);
  EXPECT_EQ(records[0], "MESH2D");
  EXPECT_EQ(records[1], "NUM_MATERIALS_PER_ELEM 1");
  for (std::size_t i = 1; i <= 5; ++i)
    EXPECT_EQ(records[i + 1].rfind("E3T \t" + std::to_string(i) + " \t", 0), 0u) << records[i + 1];
  EXPECT_EQ(records[7], "ND \t1 \t0 \t0 \t5");
  // The last node is B's right end: 10 m from (100,0) in direction 90 degrees, which is +y. x and
  // y are compared with a tolerance because they come out of sine and cosine.
  std::istringstream last(records[13]);
  std::string card;
  int number = 0;
  double x = 0, y = 0, z = 0;
  last >> card >> number >> x >> y >> z;
  EXPECT_EQ(number, 7);
  EXPECT_NEAR(x, 100, 1e-8);
  EXPECT_NEAR(y, 10, 1e-8);
  EXPECT_EQ(z, 6);  // elevation + reference_height
  // Only a .krg ending is replaced. Another ending is kept and .2dm added, and so is a name that
  // consists of .krg alone.
  EXPECT_EQ(meshFileName("/data/reach.krg"), "/data/reach.2dm");
  EXPECT_EQ(meshFileName("/data/reach.geo"), "/data/reach.geo.2dm");
  EXPECT_EQ(meshFileName(".krg"), ".krg.2dm");
}

// Six sections on a quarter circle of radius 500 about the origin: the triangles fill the
// strips exactly (1e-9 relative), all of one orientation, and the setup's reader takes the file.
TEST(MeshExport, ACurvedReachIsCoveredByTrianglesOfOneOrientation) {
  std::string text;
  const double pi = 3.141592654;
  for (int k = 0; k < 6; ++k) {
    // The angle is also the section's orientation, so each line points outwards from the origin,
    // from radius 490 to 510. Six steps of 18 degrees run from 0 to 90.
    const double angle = k * 18.0;  // degrees along the bend
    const double x = 490 * std::cos(angle * pi / 180);
    const double y = 490 * std::sin(angle * pi / 180);
    std::ostringstream tags;
    // The default six digits would round the coordinates and move the sections off the circle.
    tags.precision(15);
    tags << " left_point_global_coords = (" << x << "," << y
         << ",0)\n orientation_angle = " << angle << "\n interpolation_fixpoints = ("
         << (k % 2 == 0 ? 2 : 3) << ")\n";
    // Three and four nodes alternate, so each strip joins lines of unequal node counts, in both
    // orders. The fix points, nodes 2 and 3 counted from 1, are the lowest nodes, at 8 and 10 m.
    const std::string nodes = k % 2 == 0 ? "((0,5),(8,0),(20,5))" : "((0,5),(4,1),(10,0),(20,5))";
    text += section("S" + std::to_string(k), 0.1 * k, nodes, tags.str());
  }
  auto root = reach(text);
  ASSERT_EQ(meshExportProblem(*root), "");
  const std::string path = korv::testing::testFolder() + "/reach.2dm";
  const MeshCounts counts = writeMeshFile(*root, path);

  std::vector<std::pair<double, double>> nodes;
  std::vector<std::array<std::size_t, 3>> triangles;
  std::istringstream file(korv::testing::readTextFile(path));
  // Reads word by word; the header words match no card and are passed over. The triangles come
  // before the nodes they refer to, so corners can be looked up only after this loop.
  for (std::string card; file >> card;) {
    if (card == "E3T") {
      std::size_t number, a, b, c, material;
      file >> number >> a >> b >> c >> material;
      triangles.push_back({a, b, c});
    } else if (card == "ND") {
      std::size_t number;
      double x, y, z;
      file >> number >> x >> y >> z;
      nodes.emplace_back(x, y);
    }
  }
  ASSERT_EQ(triangles.size(), counts.triangles);
  double sum = 0.0;
  int positive = 0;
  for (const auto& t : triangles) {
    // Node numbers in the file start at 1. The number read from each ND card is not used, so this
    // relies on the nodes being written in ascending order.
    const auto& a = nodes[t[0] - 1];
    const auto& b = nodes[t[1] - 1];
    const auto& c = nodes[t[2] - 1];
    // Positive when a, b, c run counterclockwise, negative when clockwise.
    const double signedArea = ((b.first - a.first) * (c.second - a.second) -
                               (c.first - a.first) * (b.second - a.second)) /
                              2.0;
    positive += signedArea > 0.0 ? 1 : 0;
    sum += std::fabs(signedArea);
  }
  // Either direction is accepted as long as all triangles share it. A triangle without area counts
  // as not positive, so it fails the check when the others are positive.
  EXPECT_TRUE(positive == 0 || positive == static_cast<int>(triangles.size())) << positive;
  double strips = 0.0;
  std::size_t first = 0;
  for (std::size_t g = 0; g + 1 < root->cross_sections.size(); ++g) {
    const std::size_t nL = root->cross_sections[g]->node_coords.size();
    const std::size_t nR = root->cross_sections[g + 1]->node_coords.size();
    std::vector<std::pair<double, double>> outline;
    for (std::size_t i = 0; i < nL; ++i) outline.push_back(nodes[first + i]);
    // The right section is walked backwards so that the outline forms a ring and does not cross
    // itself. The test j-- > 0 ends the unsigned countdown after index 0 without wrapping.
    for (std::size_t j = nR; j-- > 0;) outline.push_back(nodes[first + nL + j]);
    strips += stripArea(outline);
    // Moves on by the left section only, since the right one is the left side of the next strip.
    first += nL;
  }
  // Overlapping triangles would make the sum larger than the strips, and gaps would make it
  // smaller.
  EXPECT_NEAR(sum, strips, 1e-9 * strips);

  std::unique_ptr<setup::MeshKP> mesh(setup::loadMesh(path));
  EXPECT_EQ(mesh->n_faces(), counts.triangles);
  EXPECT_EQ(mesh->n_vertices(), counts.nodes);
  // The folder does not exist and is not created by the writer, so the export has to end in an
  // exception.
  EXPECT_THROW(writeMeshFile(*root, korv::testing::testFolder() + "/missing/reach.2dm"),
               std::runtime_error);
}

}  // namespace
}  // namespace Korvella
