// The setup of the Lagrangian particles and their search grid: the single-triangle grid and its
// lists, the leaf-size rules and their refusals, the seeding of the particle rows, the particle
// parameters and the kernel plans of the particle module.
#include "BoundaryTestSupport.h"
#include "QuadTree.h"

#include "KorvException.h"
#include "FailureReport.h"
#include "model/ModelContracts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <sstream>

namespace {

using namespace boundarytest;
namespace particle = model::particles;
using setup::LeafSizeRule;

// JSON pointer to the particle block. The tests append keys such as
// "/PARAMETER/injection_interval" to it, so it has no trailing slash.
const std::string lagrangian = "/SETUP/KORVHPC/KORVPLANE_2D/LAGRANGIAN";

// A hydraulic command on a mesh of the given triangles (material 1), with a particle block.
nlohmann::json triangleCommand(const std::vector<std::array<double, 6>>& triangles) {
  // Each triangle gets three nodes of its own, numbered from 1 through the whole mesh: triangle 0
  // has nodes 1 to 3, triangle 1 has 4 to 6. Triangles that share an edge therefore share
  // coordinates but no node numbers.
  std::ostringstream mesh;
  mesh << "MESH2D\n";
  int node = 1;
  for (std::size_t t = 0; t < triangles.size(); ++t)
    for (int k = 0; k < 3; ++k) mesh << "ND " << node++ << " " << triangles[t][2 * k] << " " << triangles[t][2 * k + 1] << " 0\n";
  for (std::size_t t = 0; t < triangles.size(); ++t)
    mesh << "E3T " << t + 1 << " " << 3 * t + 1 << " " << 3 * t + 2 << " " << 3 * t + 3 << " 1 0\n";
  // The command refers to the mesh by its path, so the file has to be written before the command
  // is processed. A second call within the same test folder replaces the mesh of the first.
  writeText(testFolder() / "triangles.2dm", mesh.str());
  nlohmann::json command = gridCommand();
  at(command, "/SETUP/KORVHPC/KORVPLANE_2D/GEOMETRY") = {{"mesh_file", (testFolder() / "triangles.2dm").string()}};
  // The capacity of 10 rows and the empty start replace whatever particle block was there. Tests
  // that need more add keys below this block afterwards.
  at(command, lagrangian) = nlohmann::json::parse(R"({"PARAMETER": {"max_active_particles": 10}, "INITIAL": {"type": "empty"}})");
  return command;
}

std::vector<std::int32_t> integers(api::IContent* content, std::uint32_t column) { return content->getIntegerComponent(column); }

// ---- search grid -----------------------------------------------------------------------------

TEST(ParticleSearchGrid, TheSingleTriangle) {
  // Legs of 10 m give an area of 50 m2 and a perimeter of 34.14 m, hence the inradius 2 * 50 /
  // 34.14 = 2.9289 and a leaf size of 3.
  const nlohmann::json command = triangleCommand({{0, 0, 10, 0, 0, 10}});
  const ProcessedGraph graph = processGraph(command);
  ASSERT_TRUE(graph.valid);
  api::IContent* definition = graph.content(model::QuadTreeDefinition);
  EXPECT_EQ(definition->getRealComponent(0), std::vector<double>{3.0});  // inradius 2.9289 rounded up to 0.5
  // Slots 1 and 2 hold the lower left corner, slots 3 and 4 the width and height. The box is the
  // mesh extent with a margin of 0.5 m on each side, so 10 + 2 * 0.5 = 11.
  for (const auto& [slot, value] : std::vector<std::pair<int, double>>{{1, -0.5}, {2, -0.5}, {3, 11.0}, {4, 11.0}})
    EXPECT_EQ(definition->getReal(0, slot), value) << "slot " << slot;
  // 11 m at 3 m per leaf is 3.67, rounded up to 4, so the last row and column reach past the box.
  EXPECT_EQ(graph.content(model::QuadTreeDimensions)->getIntegerItem(0)[particle::quadTreeDimensions::rows], 4);
  EXPECT_EQ(graph.content(model::QuadTreeDimensions)->getIntegerItem(0)[particle::quadTreeDimensions::columns], 4);
  EXPECT_EQ(graph.content(model::QuadTreeLeafSet)->getInteger(), 16);
  // An entry is one pair of leaf and cell, so this is the sum of the sixteen counts checked below:
  // 4 + 3 + 2 + 1 over the four rows.
  EXPECT_EQ(graph.content(model::QuadTreeEntrySet)->getInteger(), 10);
  api::IContent* index = graph.content(model::QuadTreeListIndex);
  // Leaves are numbered row by row from the lower left corner. Leaf 7 (row 1, column 3) starts at
  // (8.5, 2.5), where x + y = 11 lies beyond the hypotenuse x + y = 10, so its count is 0.
  EXPECT_EQ(integers(index, 1), (std::vector<std::int32_t>{1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 0, 0, 1, 0, 0, 0}));
  // The first entry of a leaf is the sum of the counts before it. An empty leaf takes no entry and
  // passes its start on: leaves 7 and 8 both start at 7.
  EXPECT_EQ(integers(index, 0), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 7, 8, 9, 9, 9, 10, 10, 10}));
  EXPECT_EQ(integers(graph.content(model::QuadTreeCellList), 0), std::vector<std::int32_t>(10, 0));
  EXPECT_EQ(integers(graph.content(model::ParticleLeafMap), 0), std::vector<std::int32_t>(10, 0));
  EXPECT_EQ(integers(graph.content(model::ParticleEntryMap), 0), std::vector<std::int32_t>(10, 0));

  const SetupRun run = runSetup(command, 1);  // log level 1 lists dependency relicts
  ASSERT_FALSE(run.failed) << run.errors;
  EXPECT_NE(run.output.find(" -> Number of Quad-Tree leaves: 16\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(" -> Number of Quad-Tree leaves: 10\n"), std::string::npos) << run.output;
  // Every particle and grid content reads all the parents it declares.
  for (const char* name : {"Particle", "QTree", "Qtree", "LagP", "NdCoords"}) {
    // Walks through each occurrence of the message, resuming one character after the last hit.
    // Inside the loop the variable at hides the helper function of that name.
    for (std::size_t at = run.output.find("has dependency relicts"); at != std::string::npos;
         at = run.output.find("has dependency relicts", at + 1)) {
      // Cuts out the text between the preceding line break and the message, which is where the
      // content is named. This relies on a line break standing before the message; without one,
      // substr would throw.
      const std::size_t line = run.output.rfind('\n', at);
      EXPECT_EQ(run.output.substr(line, at - line).find(name), std::string::npos) << run.output.substr(line, at - line);
    }
  }
}

TEST(ParticleSearchGrid, TwoTrianglesOfASquareListTheLowerCellFirst) {
  // The two triangles meet along the diagonal x + y = 10 and together fill the square, so the box
  // and its 4 x 4 leaves are those of the single triangle.
  const ProcessedGraph graph = processGraph(triangleCommand({{0, 0, 10, 0, 0, 10}, {10, 0, 10, 10, 0, 10}}));
  ASSERT_TRUE(graph.valid);
  EXPECT_EQ(graph.content(model::QuadTreeLeafSet)->getInteger(), 16);
  // All 16 leaves hold at least one cell and the 7 on the diagonal hold both: 16 + 7 = 23.
  EXPECT_EQ(graph.content(model::QuadTreeEntrySet)->getInteger(), 23);
  api::IContent* index = graph.content(model::QuadTreeListIndex);
  const std::vector<std::int32_t> list = integers(graph.content(model::QuadTreeCellList), 0);
  int shared = 0;
  for (std::uint32_t leaf = 0; leaf < 16; ++leaf) {
    const std::int32_t first = index->getInteger(leaf, 0), count = index->getInteger(leaf, 1);
    ASSERT_GE(count, 1) << "leaf " << leaf;
    // The strict comparison checks the ascending order and also rules out a cell listed twice in
    // one leaf.
    for (std::int32_t k = 1; k < count; ++k) EXPECT_LT(list[first + k - 1], list[first + k]) << "leaf " << leaf;
    shared += count == 2;
  }
  // With 3 m leaves from (-0.5, -0.5), x + y spans 3(r + c) - 1 to 3(r + c) + 5 in the leaf at row
  // r and column c. The diagonal value 10 falls within this for r + c = 2 (3 leaves) and r + c = 3
  // (4 leaves).
  EXPECT_EQ(shared, 7);
}

// The node coordinates of cells as NdCoords holds them.
std::vector<double> cells(std::initializer_list<std::array<double, 6>> triangles) {
  // Six numbers per cell, x and y of each node in turn, with no separators; the number of cells is
  // the size divided by 6.
  std::vector<double> nodes;
  for (const auto& t : triangles) nodes.insert(nodes.end(), t.begin(), t.end());
  return nodes;
}

TEST(ParticleSearchGrid, LeafSizeRules) {
  // Right isosceles triangles with legs of 10, 20 and 40 m: inradii 2.93, 5.86 and 11.72.
  const std::vector<double> nodes = cells({{0, 0, 10, 0, 0, 10}, {20, 0, 40, 0, 20, 20}, {50, 0, 90, 0, 50, 40}});
  // Inradius of a right isosceles triangle: twice the area, leg^2, over the perimeter, leg * (2 +
  // sqrt(2)), which simplifies to this form.
  auto inradius = [](double leg) { return leg * (2.0 - std::sqrt(2.0)) / 2.0; };
  using Kind = LeafSizeRule::Kind;
  struct Case {
    const char* what;
    LeafSizeRule rule;
    double resolution;
  };
  // An empty rule stands for the default, the smallest inradius. Only that result is rounded to
  // 0.5: the quantile rules keep the exact product, 5 * 5.858 = 29.29 and 5 * 11.716 = 58.58.
  const Case cases[] = {
      {"the smallest inradius, rounded up to 0.5", {}, 3.0},
      {"a given size", {Kind::Given, 2.0}, 2.0},
      {"quantile 50: the inradius at position 1 of 3, times five", {Kind::InradiusQuantile, 50.0}, 5.0 * inradius(20)},
      {"quantile 100: the largest inradius times five", {Kind::InradiusQuantile, 100.0}, 5.0 * inradius(40)},
  };
  for (const Case& c : cases) {
    const setup::SearchGrid grid = setup::searchGridDefinition(nodes.data(), 3, c.rule);
    EXPECT_NEAR(grid.resolution, c.resolution, 1e-12) << c.what;
    // The rule affects the leaf size alone. The box comes from the extent of all three cells, 0 to
    // 90 by 0 to 40 plus the margins, and must be the same in every case.
    EXPECT_EQ(grid.x0, -0.5) << c.what;
    EXPECT_EQ(grid.width, 91.0) << c.what;
    EXPECT_EQ(grid.height, 41.0) << c.what;
  }
  // Both keys given: "base_res" decides.
  nlohmann::json command = triangleCommand({{0, 0, 10, 0, 0, 10}});
  // On this triangle the quantile would give 5 * 2.93 = 14.6 and the default rule 3.0, so a result
  // of 4.0 can only come from "base_res".
  at(command, lagrangian + "/QTREE_CONFIG") = {{"quantile_res", 100.0}, {"base_res", 4.0}};
  EXPECT_EQ(processGraph(command).content(model::QuadTreeDefinition)->getReal(0, 0), 4.0);
}

TEST(ParticleSearchGrid, TheBoxFollowsTheMeshAtNegativeCoordinates) {
  // With all coordinates below zero, a box that started its minimum or maximum search at 0 would
  // reach the origin. The upper edges checked below, -10 + 0.5 and -5 + 0.5, would then be wrong.
  const std::vector<double> nodes = cells({{-30, -20, -10, -20, -30, -5}});
  const setup::SearchGrid grid = setup::searchGridDefinition(nodes.data(), 1, {});
  EXPECT_EQ(grid.x0, -30.5);
  EXPECT_EQ(grid.y0, -20.5);
  EXPECT_EQ(grid.x0 + grid.width, -9.5);
  EXPECT_EQ(grid.y0 + grid.height, -4.5);
}

TEST(ParticleSearchGrid, ACellTouchingALeafAtOnePointIsListedThere) {
  // The leaf [2, 3] x [0, 1] of a grid of 1 m from (0, 0) touches the triangle at its node (2, 1).
  setup::SearchGrid grid;
  // Only the leaf size and the counts are set by hand; the origin keeps its default. The overlap
  // test is called directly, without the sizing rules.
  grid.resolution = 1.0, grid.rows = 4, grid.columns = 4;
  const double touching[6] = {1.5, 1.0, 2.0, 1.0, 1.5, 2.0};
  const setup::CellBox cell = setup::cellBox(touching);
  // The arguments are row, then column: row 0, column 2 is the leaf [2, 3] x [0, 1]. A single
  // common point counts as overlap, so a particle exactly on a leaf edge still finds the cell.
  EXPECT_TRUE(setup::leafOverlapsTriangle(grid, 0, 2, cell));
  // The leaf [1, 2] x [1, 2] holds the whole triangle, the plain case beside the touching one.
  EXPECT_TRUE(setup::leafOverlapsTriangle(grid, 1, 1, cell));
  // The leaf [3, 4] x [0, 1] begins 1 m to the right of the triangle's rightmost node and shares
  // no point with it.
  EXPECT_FALSE(setup::leafOverlapsTriangle(grid, 0, 3, cell));
}

TEST(ParticleSearchGrid, GridsThatCannotBeBuiltAreRefused) {
  struct Case {
    const char* what;
    std::vector<double> nodes;
    LeafSizeRule rule;
    const char* message;
  };
  // The message counts cells from 0, so the second cell is reported as cell 1. The last case asks
  // for leaves of 0.1 m on a box of about 100 km by 100 km, some 10^12 leaves, far beyond a 32-bit
  // count.
  const Case cases[] = {
      {"a cell whose nodes coincide", cells({{0, 0, 10, 0, 0, 10}, {5, 5, 5, 5, 5, 5}}), {},
       "cell 1 is degenerate"},
      {"a leaf size of zero", cells({{0, 0, 10, 0, 0, 10}}), {LeafSizeRule::Kind::Given, 0.0},
       "the leaf size must be a positive number, found 0"},
      {"a negative leaf size", cells({{0, 0, 10, 0, 0, 10}}), {LeafSizeRule::Kind::Given, -2.0},
       "the leaf size must be a positive number, found -2"},
      {"too many leaves", cells({{0, 0, 1e5, 0, 0, 1e5}}), {LeafSizeRule::Kind::Given, 0.1},
       "are too many for the particle search grid"},
  };
  for (const Case& c : cases) {
    const std::string report = korv::testing::failureReport([&] {
      // Definition and dimensions are both computed inside the lambda, so a refusal from either
      // step ends up in the report.
      setup::searchGridDimensions(setup::searchGridDefinition(c.nodes.data(), static_cast<std::int32_t>(c.nodes.size() / 6), c.rule));
    });
    EXPECT_NE(report.find(c.message), std::string::npos) << c.what << ": " << report;
    EXPECT_NE(report.find("KORVplane/setup/processing/QTree"), std::string::npos) << c.what;
  }
}

// ---- particles -------------------------------------------------------------------------------

// The grid mesh (12 cells of 0.5 m2, regions "west": cells 0, 1, 6, 7 and "east"), water 1 m deep
// in the regions given.
nlohmann::json particleCommand(const std::string& initial, int particles, std::vector<std::string> wetRegions = {"west", "east"}) {
  // The initial argument is the JSON text of the INITIAL block, and particles is the capacity,
  // which fixes the number of rows whether or not they are filled.
  nlohmann::json command = gridCommand();
  nlohmann::json regions = nlohmann::json::array();
  for (const std::string& region : wetRegions) regions.push_back({{"region_name", region}, {"h", 1.0}, {"u", 0.0}, {"v", 0.0}});
  at(command, "/SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/INITIAL") = {{"type", "region_defined"}, {"regions", regions}};
  at(command, lagrangian) = {{"PARAMETER", {{"max_active_particles", particles}}}, {"INITIAL", nlohmann::json::parse(initial)}};
  return command;
}

// Copies the particle rows and cell nodes out of a processed graph into plain vectors. Nothing
// refers back to the graph afterwards, so a Seeded may be built from a temporary one.
struct Seeded {
  std::vector<std::array<double, 3>> positions;
  std::vector<double> ages;
  std::vector<std::array<std::int32_t, 3>> ids;
  std::vector<double> nodes;  // NdCoords

  explicit Seeded(const ProcessedGraph& graph) {
    api::IContent* p = graph.content(model::ParticlePositions);
    api::IContent* a = graph.content(model::ParticleAge);
    api::IContent* i = graph.content(model::ParticleIds);
    // The length of the positions sets the row count; ages and ids are read at the same row, since
    // one row across the three contents is one particle.
    for (std::uint32_t row = 0; row < p->getLength(); ++row) {
      positions.push_back({p->getReal(row, 0), p->getReal(row, 1), p->getReal(row, 2)});
      ages.push_back(a->getReal(row));
      ids.push_back({i->getInteger(row, 0), i->getInteger(row, 1), i->getInteger(row, 2)});
    }
    api::IContent* n = graph.content(model::CellNodeCoordinates);
    for (std::uint32_t c = 0; c < n->getLength(); ++c) nodes.insert(nodes.end(), n->getRealItem(c), n->getRealItem(c) + 6);
  }
  bool parked(std::size_t row) const {
    // The parking place is 1 m below and left of the grid origin (-0.5, -0.5), outside the search
    // grid. The literal holds for this mesh only. The comparison is exact because these are
    // assigned values, not computed ones with rounding.
    return positions[row] == std::array<double, 3>{-1.5, -1.5, 0.0} && ages[row] == particle::parkedAge &&
           ids[row] == std::array<std::int32_t, 3>{particle::parkedId, particle::Parked, -1};
  }
  bool active(std::size_t row) const {
    // An active particle carries its own row number as id and starts at age 0. The position is not
    // looked at here; the tests check it through cellOf.
    return ages[row] == 0.0 && ids[row] == std::array<std::int32_t, 3>{static_cast<std::int32_t>(row), particle::Active, -1};
  }
  // The cell whose triangle holds the particle, or -1.
  int cellOf(std::size_t row) const {
    // Tries the cells in ascending order and returns the first hit, so a point accepted by two
    // neighbours counts for the lower cell.
    for (std::size_t c = 0; c < nodes.size() / 6; ++c)
      if (kernels::polygonContainsPoint(nodes.data() + 6 * c, 3, positions[row][0], positions[row][1])) return static_cast<int>(c);
    return -1;
  }
};

TEST(ParticleSeeding, EmptyParksEveryRowAndStillDrawsTheRandomStates) {
  const ProcessedGraph graph = processGraph(particleCommand(R"({"type": "empty"})", 6));
  ASSERT_TRUE(graph.valid);
  EXPECT_EQ(graph.content(model::ParticleSet)->getInteger(), 6);
  const Seeded seeded(graph);
  ASSERT_EQ(seeded.positions.size(), 6u);
  for (std::size_t row = 0; row < 6; ++row) EXPECT_TRUE(seeded.parked(row)) << row;  // grid origin (-0.5, -0.5)
  api::IContent* states = graph.content(model::ParticleAttributes);
  // A set drops equal values, so a size of 6 proves that no two rows drew the same state.
  std::set<double> distinct;
  for (std::uint32_t row = 0; row < 6; ++row) {
    EXPECT_GE(states->getReal(row), 0.0);
    EXPECT_LE(states->getReal(row), 1e7);
    distinct.insert(states->getReal(row));
  }
  EXPECT_EQ(distinct.size(), 6u);
  for (const std::int32_t id : {model::ParticleTest, model::ParticleVelocities, model::ParticleCellMap}) {
    api::IContent* zeros = graph.content(id);
    EXPECT_EQ(zeros->getLength(), 6u) << id;
    // These contents differ in type and number of components, so each value is read through the
    // getter that matches its type before it is compared with zero.
    for (std::uint32_t row = 0; row < 6; ++row)
      for (std::uint32_t k = 0; k < zeros->getSize(); ++k)
        EXPECT_EQ(zeros->getType() == KR_INTEGER ? zeros->getInteger(row, k) : zeros->getReal(row, k), 0.0) << id;
  }
}

TEST(ParticleSeeding, UniformDrawsPointsInsideTheWetCells) {
  // 2.5 particles per m2 on cells of 0.5 m2: one particle per wet cell, a second one for about
  // one cell in four; the east cells (2 to 5, 8 to 11) are dry.
  const ProcessedGraph graph =
      processGraph(particleCommand(R"({"type": "uniform", "density": 2.5, "water_depth_threshold": 0.5})", 30, {"west"}));
  ASSERT_TRUE(graph.valid);
  const Seeded seeded(graph);
  // Counts the rows before the first parked one. The loop below requires all later rows to be
  // parked too, so the seeded particles fill the table from the top without gaps.
  std::size_t placed = 0;
  while (placed < 30 && !seeded.parked(placed)) ++placed;
  // 2.5 * 0.5 = 1.25 particles per cell means one for certain and a second by chance. Four wet
  // cells therefore give 4 to 8, and the range holds for any random draw.
  EXPECT_GE(placed, 4u);
  EXPECT_LE(placed, 8u);
  int previousCell = -1;
  for (std::size_t row = 0; row < 30; ++row) {
    if (row >= placed) {
      EXPECT_TRUE(seeded.parked(row)) << row;
      continue;
    }
    EXPECT_TRUE(seeded.active(row)) << row;
    const int cell = seeded.cellOf(row);
    EXPECT_TRUE(cell == 0 || cell == 1 || cell == 6 || cell == 7) << "row " << row << " in cell " << cell;
    EXPECT_GE(cell, previousCell) << "the cells are seeded in order";
    previousCell = cell;
    // The depth of 1 m exceeds the threshold of 0.5 m, so these cells count as wet; the height is
    // 10 + 1 / 2.
    EXPECT_EQ(seeded.positions[row][2], 10.5) << "mid-depth between the bed 10 and the surface 11";
  }
}

TEST(ParticleSeeding, UniformStopsAtTheCapacityWithOneWarning) {
  // 4.0 * 0.5 gives exactly two particles per cell with no remainder left to chance. The 12 wet
  // cells ask for 24 particles against a capacity of 5.
  nlohmann::json command = particleCommand(R"({"type": "uniform", "density": 4.0})", 5);
  const SetupRun run = runSetup(command);
  ASSERT_FALSE(run.failed) << run.errors;
  const std::string warning = " -> Prescribed initial particle 'density' is too high for target 'max_active_particles'\n";
  const std::size_t first = run.output.find(warning);
  EXPECT_NE(first, std::string::npos) << run.output;
  // Searching on from one character after the first hit finds a second copy, as a warning repeated
  // for each remaining cell would leave.
  EXPECT_EQ(run.output.find(warning, first + 1), std::string::npos) << "printed once";

  const Seeded seeded(processGraph(command));
  for (std::size_t row = 0; row < 5; ++row) {
    EXPECT_TRUE(seeded.active(row)) << row;
    // Two particles per cell in cell order: rows 0 and 1 lie in cell 0, rows 2 and 3 in cell 1,
    // and row 4 takes the last place in cell 2.
    EXPECT_EQ(seeded.cellOf(row), row < 2 ? 0 : row < 4 ? 1 : 2) << row;
  }
}

TEST(ParticleSeeding, OnePerCellPutsParticleCAtTheCentroidOfCellC) {
  // Four rows for 12 cells bring up the notice, yet the setup goes on and serves the first four
  // cells. Of these only 0 and 1 are in the wet west region.
  nlohmann::json command = particleCommand(R"({"type": "one_per_cell"})", 4, {"west"});
  const SetupRun run = runSetup(command);
  ASSERT_FALSE(run.failed) << run.errors;
  EXPECT_NE(run.output.find(" -> Number of particles is less than number of cells, IC type 'one_per_cell' cannot be ensured\n"),
            std::string::npos)
      << run.output;
  const ProcessedGraph graph = processGraph(command);
  const Seeded seeded(graph);
  api::IContent* centroids = graph.content(model::CellCentroids);
  for (std::size_t row : {0u, 1u}) {
    EXPECT_TRUE(seeded.active(row)) << row;
    EXPECT_EQ(seeded.positions[row][0], centroids->getReal(static_cast<std::uint32_t>(row), 0));
    EXPECT_EQ(seeded.positions[row][1], centroids->getReal(static_cast<std::uint32_t>(row), 1));
    EXPECT_EQ(seeded.positions[row][2], 11.0) << "the water surface";
  }
  // Row and cell number stay tied, so a dry cell leaves its row parked. The row is not passed on
  // to the next wet cell, which would be cell 6.
  EXPECT_TRUE(seeded.parked(2)) << "cell 2 is dry";
  EXPECT_TRUE(seeded.parked(3)) << "cell 3 is dry";
}

TEST(ParticleParameters, DefaultsOfTheParticleModel) {
  nlohmann::json command = particleCommand(R"({"type": "empty"})", 6);
  at(command, lagrangian + "/INERTIAL") = nlohmann::json::object({{"enable_2DH", true}});
  const ProcessedGraph graph = processGraph(command);
  ASSERT_TRUE(graph.valid);
  EXPECT_EQ(graph.content(model::LagrangianParameters)->getIntegerComponent(0).size(), 1u);
  const std::int32_t* parameters = graph.content(model::LagrangianParameters)->getIntegerItem(0);
  EXPECT_EQ(std::vector<std::int32_t>(parameters, parameters + 5), (std::vector<std::int32_t>{6, 1, 0, 0, 0}));
  // Every one of the 29 entries is compared, so a default that lands in the wrong slot fails
  // twice: where it is missing and where it turns up.
  std::vector<double> expected(29, 0.0);
  expected[21] = 0.001, expected[24] = 1.0, expected[25] = 0.025, expected[26] = 1000.0, expected[27] = 0.47;
  const double* pars = graph.content(model::ParticleParameters)->getRealItem(0);
  EXPECT_EQ(std::vector<double>(pars, pars + 29), expected);
}

// ---- refusals of the command file --------------------------------------------------------------

TEST(ParticleParameters, IntegersGivenAsFractionsAreRefused) {
  struct Case {
    const char* key;
    double value;
    const char* message;
  };
  const Case cases[] = {
      {"injection_interval", 2.5, "injection_interval: 2.5 is not a whole number of seconds (the model stores it as an integer)."},
      {"max_active_particles", 10.5, "max_active_particles: 10.5 is not a whole number (the model stores it as an integer)."},
  };
  for (const Case& c : cases) {
    nlohmann::json command = particleCommand(R"({"type": "empty"})", 6);
    // The value is a double and stays a fraction in the command. Rounding it silently would change
    // the interval or capacity the user asked for, so the setup must stop instead.
    at(command, lagrangian + "/PARAMETER/" + c.key) = c.value;
    const SetupRun run = runSetup(command);
    EXPECT_TRUE(run.failed) << c.key;
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    // The refusal has to come before any output is written, so that no setup file is left behind
    // that a later run could pick up.
    EXPECT_FALSE(fs::exists(testFolder() / "setup.h5")) << c.key;
  }
}

// ---- kernel plans ----------------------------------------------------

TEST(ParticlePlans, TheDriverAndTheTransportEveryStepTheInjectionEveryIntervalTheRestNever) {
  nlohmann::json command = particleCommand(R"({"type": "empty"})", 6);
  at(command, lagrangian + "/PARAMETER/lagrangian_start") = 30.0;
  at(command, lagrangian + "/PARAMETER/injection_interval") = 3;
  // The injection plan needs a boundary that releases particles; this one sits on the string
  // "upstream".
  at(command, lagrangian + "/BOUNDARY/STANDARD") =
      nlohmann::json::parse(R"([{"name": "seed", "string_name": "upstream", "type": "particle_in", "data": 2}])");
  const ProcessedGraph graph = processGraph(command);
  ASSERT_TRUE(graph.valid);
  // The largest double serves as a time that is not reached, so a plan that starts at this value
  // does not run.
  const double never = std::numeric_limits<double>::max();
  // The first number is the start, here 30 from "lagrangian_start", and the second the interval: 0
  // means every step, 3 comes from "injection_interval". Contents 376, 378 and 381 are the ones
  // that run.
  const struct {
    std::int32_t content;
    std::array<double, 3> plan;
  } cases[] = {
      {375, {never, 0.0, never}}, {376, {30.0, 0.0, never}}, {377, {never, 0.0, never}}, {378, {30.0, 0.0, never}},
      {379, {never, 0.0, never}}, {380, {never, 0.0, never}}, {381, {30.0, 3.0, never}},
  };
  for (const auto& c : cases) {
    api::IContent* plan = graph.content(c.content);
    EXPECT_EQ((std::array<double, 3>{plan->getReal(0, 0), plan->getReal(0, 1), plan->getReal(0, 2)}), c.plan) << c.content;
  }
  // The type given as the text "particle_in" must arrive in the boundary table as its integer
  // code.
  EXPECT_EQ(graph.content(model::LagrangianBoundaryTypes)->getInteger(0, particle::boundaryTypeEntry::type),
            particle::ParticleIn);
}

}  // namespace
