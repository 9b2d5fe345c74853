// Strings of the plane grid: edge strings follow their nodestring and know the cell upstream of
// each edge; element and node strings resolve mesh numbers; faulty strings are refused by name.
#include "FailureReport.h"
#include "KORVroot/ControllerMonitors.h"
#include "PlaneTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using KorvPlane::EdgeString;
using KorvPlane::Element;

// Returns mesh numbers, not grid indices, so a walk can be compared with the nodestring it was
// built from. No pointer may be null.
std::vector<int> numbers(const std::vector<Korvella::Node*>& nodes) {
  std::vector<int> result;
  for (const Korvella::Node* node : nodes) result.push_back(node->number);
  return result;
}

TEST(PlaneStrings, EdgeStringsWalkInTheOrderOfTheirNodestring) {
  const auto grid = planetest::readMesh("walk.2dm", planetest::unitSquareTriangles);
  // The diagonal is stored 3 -> 1, the side 4-1 as 4 -> 1.
  const EdgeString diagonal("d", *grid, {1, 3}, "left");
  ASSERT_EQ(diagonal.size(), 1u);
  // The nodestring's order wins over the edge's own stored direction, 3 -> 1.
  EXPECT_EQ(numbers(diagonal.collectNodes()), (std::vector<int>{1, 3}));
  const EdgeString around("a", *grid, {2, 1, 4, 3}, "right");
  EXPECT_EQ(numbers(around.collectNodes()), (std::vector<int>{2, 1, 4, 3}));
  EXPECT_DOUBLE_EQ(around.getLength(), 3.0);
  EXPECT_TRUE(around.isBoundaryString());
  EXPECT_FALSE(diagonal.isBoundaryString());
  // The string's second pair, 1-4, is the grid's edge at index 4; the addresses match because the
  // string refers to the grid's own edge and holds no copy.
  EXPECT_EQ(&around.getEdge(1), &grid->getEdge(4));
}

TEST(PlaneStrings, UpstreamCellsBySideOfTheWalk) {
  const auto grid = planetest::readMesh("upstream.2dm", planetest::unitSquareTriangles);
  Element* lower = &grid->getElement(0);  // cell 1 (1 2 3), right of the walk 1 -> 3
  Element* upper = &grid->getElement(1);  // cell 2 (1 3 4)
  // In upstream, a null entry stands for an edge with no cell on that side, while an empty list
  // means the direction was not recognised.
  struct Case {
    std::vector<int> nodes;
    const char* direction;
    std::vector<Element*> upstream;
  };
  // Reversing the walk swaps the sides: left of 1 -> 3 is the upper cell, left of 3 -> 1 the
  // lower. Directions match by exact case.
  const Case cases[] = {
      {{1, 3}, "left", {upper}},
      {{1, 3}, "right", {lower}},
      {{3, 1}, "left", {lower}},
      {{1, 2, 3}, "left", {lower, lower}},
      {{1, 2, 3}, "right", {nullptr, nullptr}},  // nothing outside the mesh
      {{1, 3}, "Left", {}},
      {{1, 3}, "RIGHT", {}},
  };
  for (const Case& c : cases) {
    // The constructor itself prints the notice about a missing direction, so the capture has to
    // start before the string is built.
    testing::internal::CaptureStdout();
    const EdgeString string("s", *grid, c.nodes, c.direction);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(string.upstreamElements_, c.upstream) << c.direction << " " << c.nodes.front();
    const bool recognised = std::string(c.direction) == "left" || std::string(c.direction) == "right";
    EXPECT_EQ(out.find("no direction defined") != std::string::npos, !recognised) << out;
  }
}

TEST(PlaneStrings, FaultyStringsAreRefusedByName) {
  const auto grid = planetest::readMesh("faults.2dm", planetest::unitSquareTriangles);
  struct Case {
    const char* name;
    // Deferred, so that the constructor throws inside the loop's try block and not while the table
    // is filled.
    std::function<void()> build;
    const char* report;
  };
  // Nodes 2 and 4 exist but are opposite corners with no edge between them; 1, 2, 1 walks the same
  // edge there and back. The reports are compared in full, so rewording a message means changing
  // it here too.
  const Case cases[] = {
      {"missing node", [&] { EdgeString("in", *grid, {1, 9}, "left"); },
       "The string_def 'in' is not correct!\nThe node number '9' could not be found in the mesh.\nPlease correct the "
       "string_def in the command file."},
      {"no edge", [&] { EdgeString("in", *grid, {2, 4}, "left"); },
       "The edge string 'in' is not correct!\nNo edge found for these node number '2', '4'.\nPlease correct the edge "
       "string in the command file."},
      {"edge twice", [&] { EdgeString("in", *grid, {1, 2, 1}, "left"); },
       "The edge string 'in' is not correct!\nDuplicate edges are found.\nPlease correct the edge string in the "
       "command file."},
      {"missing element", [&] { KorvPlane::ElementString("cells", *grid, {1, 5}); },
       "Error in the defintion of the element string 'cells'.\n The element #5 can not be found in the mesh!\nPlease "
       "check the command file."},
      {"element twice", [&] { KorvPlane::ElementString("cells", *grid, {2, 1, 2}); },
       "Error in the definition of the element string 'cells.\nDuplicate elemnts are found.\nPlease correct the "
       "element string in the command file."},
      {"missing node of a node string", [&] { KorvPlane::NodeString("n", *grid, {4, 0}); },
       "The string_def 'n' is not correct!\nThe node number #0 could not be found in the mesh.\nPlease correct the "
       "string_def in the command file."},
  };
  for (const Case& c : cases) {
    // Stays empty when nothing is thrown, so a faulty string that is accepted fails the
    // comparison.
    std::string report;
    try {
      c.build();
    } catch (const KorvException& failure) {
      report = failure.report();
    }
    EXPECT_EQ(report, c.report) << c.name;
  }
  const KorvPlane::ElementString cells("cells", *grid, {2, 1});
  EXPECT_EQ(cells.front(), &grid->getElement(1));
  // Unlike edge and element strings, a node string takes a repeated node and keeps both entries.
  const KorvPlane::NodeString twice("", *grid, {3, 3});
  EXPECT_EQ(twice.size(), 2u);
}

TEST(PlaneStrings, ControllersReadTheDischargeOfAnEdgeString) {
  // Does nothing in computeFlux, so the value set by hand below stays. Declared before the grid,
  // which is given its address, it outlives the grid.
  struct FixedFlux : KorvPlane::Flux {
    void computeFlux(KorvPlane::Edge&, KorvPlane::Reconstruction&, double) override {}
  } flux;
  const auto grid = planetest::readMesh("monitor.2dm", planetest::unitSquareTriangles);
  grid->getEdge(2).setFlux(&flux);
  grid->getEdge(2).getFluxValues().fluxH_ = 3.0;
  Element& lower = grid->getElement(0);
  lower.consVar_.h_ = 2.0;
  lower.consVar_.u_ = 1.0;
  const EdgeString diagonal("d", *grid, {1, 3}, "left");
  KorvPlane::ControllerValueMonitorQ monitor(&diagonal, 0.0, 0.0, 0.0);
  // The diagonal is sqrt 2 long, yet 3.0 comes back unscaled: fluxH_ already counts for the whole
  // edge.
  EXPECT_EQ(monitor.getCurrentValue(0.0, 1.0), 3.0);
  EXPECT_EQ(grid->getEdge(0).getDischarge(), 0.0);  // no flux object yet
}

}  // namespace
