// The plane grid's edge build: every cell side once as an edge, the left cell's centre left of
// first -> second node, edges in corner order with their neighbours, the boundary flags, the
// edge file and the lookups by mesh number.
#include "FailureReport.h"
#include "PlaneTestSupport.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

using KorvPlane::Edge;
using KorvPlane::Element;
using KorvPlane::Grid;

// The left cell's centre lies strictly left of first -> second, the normal points away from it,
// the edge's cells are the grid's edge -> cell indices and the cell lists the edge at the
// position of its corners.
void expectOriented(const Grid& grid) {
  for (std::size_t e = 0; e < grid.getNumEdges(); ++e) {
    const Edge& edge = grid.getEdge(e);
    EXPECT_EQ(edge.leftCell(), &grid.getElement(grid.getLeftCell(e))) << "edge " << e;
    EXPECT_EQ(edge.isBoundaryEdge(), grid.getRightCell(e) == Grid::noCell) << "edge " << e;
    EXPECT_EQ(edge.rightCell(), edge.isBoundaryEdge() ? nullptr : &grid.getElement(grid.getRightCell(e))) << "edge " << e;
    const auto& p1 = edge.getFirstNode();
    const auto& p2 = edge.getSecondNode();
    const auto& c = edge.leftCell()->getCenter();
    EXPECT_GT((p1.x - c.x) * (p2.y - c.y) - (p1.y - c.y) * (p2.x - c.x), 0.0) << "edge " << e;
    EXPECT_LT(edge.getNormal().dot({c.x - p1.x, c.y - p1.y}), 0.0) << "edge " << e;
  }
  for (std::size_t i = 0; i < grid.getNumElements(); ++i) {
    const Element& cell = grid.getElement(i);
    ASSERT_EQ(cell.getNumEdges(), cell.getNumNodes());
    for (std::size_t k = 0; k < cell.getNumEdges(); ++k) {
      const Edge& edge = cell.getEdge(k);
      const auto* a = &cell.getNode(k);
      const auto* b = &cell.getNode((k + 1) % cell.getNumNodes());
      EXPECT_TRUE((&edge.getFirstNode() == a && &edge.getSecondNode() == b) ||
                  (&edge.getFirstNode() == b && &edge.getSecondNode() == a));
      EXPECT_EQ(cell.getNeighbour(k), edge.leftCell() == &cell ? edge.rightCell() : edge.leftCell());
    }
  }
}

TEST(PlaneGrid, OneTriangleHasThreeBoundaryEdgesInCornerOrder) {
  const auto grid = planetest::readMesh("one.2dm", "ND 1 0 0 0\nND 2 1 0 0\nND 3 0 1 0\nE3T 1 1 2 3 1\n");
  ASSERT_EQ(grid->getNumEdges(), 3u);
  const int corners[3][2] = {{1, 2}, {2, 3}, {3, 1}};
  for (int e = 0; e < 3; ++e) {
    const Edge& edge = grid->getEdge(e);
    EXPECT_EQ(edge.getIndex(), e);
    EXPECT_EQ(edge.getFirstNode().number, corners[e][0]);
    EXPECT_EQ(edge.getSecondNode().number, corners[e][1]);
    EXPECT_EQ(edge.leftCell(), &grid->getElement(0));
    EXPECT_TRUE(edge.isBoundaryEdge());
  }
  EXPECT_TRUE(grid->getElement(0).isBoundary_);
  expectOriented(*grid);
}

TEST(PlaneGrid, TwoTrianglesShareOneEdgeAndSeeEachOther) {
  const auto grid = planetest::readMesh("two.2dm", planetest::unitSquareTriangles);
  ASSERT_EQ(grid->getNumEdges(), 5u);
  // The diagonal 1-3 is made at the first cell, which walks it 3 -> 1.
  const Edge& shared = grid->getEdge(2);
  EXPECT_EQ(shared.getFirstNode().number, 3);
  EXPECT_EQ(shared.getSecondNode().number, 1);
  EXPECT_EQ(shared.leftCell(), &grid->getElement(0));
  EXPECT_EQ(shared.rightCell(), &grid->getElement(1));
  EXPECT_EQ(grid->getElement(0).getNeighbour(2), &grid->getElement(1));
  EXPECT_EQ(grid->getElement(1).getNeighbour(0), &grid->getElement(0));
  expectOriented(*grid);
}

TEST(PlaneGrid, ClockwiseAndFlippedCellsAreTurned) {
  // Cell 2 is clockwise; cell 3, a quadrilateral, walks the side 2-5 in the same direction as
  // cell 2 does.
  const auto grid = planetest::readMesh("turned.2dm",
                                        "ND 1 0 0 0\nND 2 1 0 1\nND 3 0 1 2\nND 4 1 1 3\nND 5 2 0 1\nND 6 2 1 2\n"
                                        "E3T 1 1 2 3 1\nE3T 2 2 3 4 1\nE4Q 3 2 5 6 4 1\n");
  expectOriented(*grid);
  // Turned corners give the clockwise cell the bed slope of its plane z = x + 2 y.
  EXPECT_NEAR(grid->getElement(1).getBedSlopeX(), 1.0, 1e-12);
  EXPECT_NEAR(grid->getElement(1).getBedSlopeY(), 2.0, 1e-12);
  EXPECT_EQ(grid->getNumEdges(), 8u);
}

TEST(PlaneGrid, ManyUnconnectedCellsBuild) {
  std::ostringstream mesh;
  const int cells = 300;
  for (int i = 0; i < cells; ++i) {
    mesh << "ND " << 3 * i + 1 << ' ' << 10 * i << " 0 0\nND " << 3 * i + 2 << ' ' << 10 * i + 1 << " 0 0\nND "
         << 3 * i + 3 << ' ' << 10 * i << " 1 0\n";
    mesh << "E3T " << i + 1 << ' ' << 3 * i + 1 << ' ' << 3 * i + 2 << ' ' << 3 * i + 3 << " 1\n";
  }
  const auto grid = planetest::readMesh("islands.2dm", mesh.str());
  EXPECT_EQ(grid->getNumEdges(), 3u * cells);
  expectOriented(*grid);
}

TEST(PlaneGrid, TheEdgeFileMarksExactlyTheBoundaryEdges) {
  const auto grid = planetest::readMesh("edges.2dm", planetest::unitSquareTriangles);
  const std::string name = korv::testing::testFolder() + "/edges";
  grid->writeEdgeFile(name);
  std::ifstream file(name + ".edg");
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_EQ(text.str(),
            " Total Number of Edges in Domain = 5\n"
            "\t\t\t Edge Computation \n"
            "\t\t\t ----------------  \n"
            "\tEdge\tNode1\tNode2\tElem_L\tElem_R\t Type\n"
            "\t----\t-----\t-----\t------\t------\t------\n"
            "\t0\t1\t2\t1\tNULL\n"
            "\t1\t2\t3\t1\tNULL\n"
            "\t2\t3\t1\t1\t2\n"
            "\t3\t3\t4\t2\tNULL\n"
            "\t4\t4\t1\t2\tNULL\n");
}

// Mesh numbers that run on by one from any first keep no list; gaps, another order or repeats
// use the sorted one: either way every number finds its position (of repeats the first) and no
// other number finds one.
TEST(PlaneGrid, NumberingFindsEveryPositionWithOrWithoutItsList) {
  struct Case {
    const char* what;
    std::vector<int> numbers;
    std::vector<int> absent;
  };
  const Case cases[] = {
      {"one to four", {1, 2, 3, 4}, {0, 5, -1}},
      {"from a hundred and one", {101, 102, 103}, {100, 104, 1}},
      {"from a negative number", {-2, -1, 0, 1}, {-3, 2}},
      {"up to the largest int", {2147483646, 2147483647}, {2147483645, -2147483647 - 1}},
      {"a single number", {7}, {6, 8}},
      {"with a gap", {1, 2, 4, 5}, {0, 3, 6}},
      {"in another order", {3, 1, 2}, {0, 4}},
      {"with a repeat", {5, 6, 6, 7}, {4, 8}},
      {"none", {}, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KorvPlane::Numbering numbering;
    numbering.build(c.numbers.size(), [&](std::size_t i) { return c.numbers[i]; });
    for (std::size_t i = 0; i < c.numbers.size(); ++i) {
      const std::size_t first = std::find(c.numbers.begin(), c.numbers.end(), c.numbers[i]) - c.numbers.begin();
      EXPECT_EQ(numbering.find(c.numbers[i]), static_cast<int>(first)) << c.numbers[i];
    }
    for (const int number : c.absent) EXPECT_EQ(numbering.find(number), -1) << number;
  }
}

TEST(PlaneGrid, LookupsByMeshNumber) {
  const auto grid = planetest::readMesh("lookups.2dm", planetest::unitSquareTriangles);
  EXPECT_EQ(grid->getElementByExternIdx(2).getInternIdx(), 1);
  EXPECT_EQ(grid->findNode(9), nullptr);
  EXPECT_EQ(grid->getHighestNodeNumber(), 4);
  EXPECT_EQ(grid->getHighestElementNumber(), 2);
  EXPECT_EQ(korv::testing::failureReport([&] { grid->getElementByExternIdx(7); }),
            " -> Element 7 does not exist! Check your input file! There are currently 2 elements.\n");
  grid->addEdgeString("s", std::make_unique<KorvPlane::EdgeString>("s", *grid, std::vector<int>{1, 2}, "left"));
  KorvPlane::EdgeString* first = grid->getEdgeString("s");
  grid->addEdgeString("s", std::make_unique<KorvPlane::EdgeString>("s", *grid, std::vector<int>{2, 3}, "left"));
  EXPECT_EQ(grid->getEdgeString("s"), first);
  EXPECT_EQ(grid->getEdgeString("t"), nullptr);
}

}  // namespace
