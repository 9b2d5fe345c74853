// Edge classes and node-string tables of the 3 x 2 grid mesh (BoundaryTestSupport.h): which
// edges each boundary definition marks, the counters and edge sets that follow, and the
// orientation and upstream cells of the node strings.
#include "BoundaryTestSupport.h"

#include "mesh/MeshKP.h"
#include "model/ModelContracts.h"

#include <gtest/gtest.h>


namespace {

using namespace boundarytest;

// The boundary on the node string along x = position (both ends on that line), if any.
bool onLine(const EdgeEnds& e, double x) { return e.x0 == x && e.x1 == x; }

// Gives each of the three node strings one boundary. Indices run through the standard list first
// and then the internal one: "in" is 0, "out" is 1 and "wall" is 2.
nlohmann::json standardBoundaries() {
  nlohmann::json command = gridCommand();
  at(command, "/SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/BOUNDARY") = nlohmann::json::parse(R"({
    "STANDARD": [
      {"name": "in", "string_name": "upstream", "type": "uniform_in", "discharge": 1.0, "slope": 0.001},
      {"name": "out", "string_name": "downstream", "type": "uniform_out", "slope": 0.001}
    ],
    "INTERNAL": [{"name": "wall", "string_name": "weir", "type": "wall_internal"}]
  })");
  return command;
}

// Derives the expected class of every edge from its coordinates alone, then checks that the
// counters, the edge sets and the compact boundary tables agree with those classes.
TEST(EdgeClassification, BoundaryEdgesCarryTypeIndexAndSignAndLeaveInteriorAndWallSets) {
  const ProcessedGraph graph = processGraph(standardBoundaries());
  ASSERT_TRUE(graph.valid);
  api::IContent* classes = graph.content(model::HydraulicClasses);
  // The grid has 9 horizontal edges, 8 vertical ones and 6 diagonals.
  ASSERT_EQ(classes->getLength(), 23u);
  std::int32_t boundaryEdges = 0;
  for (std::uint32_t e = 0; e < classes->getLength(); ++e) {
    const EdgeEnds ends = edgeEnds(graph, static_cast<std::int32_t>(e));
    const bool interiorLine = onLine(ends, 1.0);
    // The outline consists of the lines x = 0 and x = 3 and the horizontal edges at y = 0 and y =
    // 2; a horizontal edge at y = 1 lies inside. That makes 2 + 2 + 6 = 10 edges.
    const bool domainBoundary = onLine(ends, 0.0) || onLine(ends, 3.0) || (ends.y0 == ends.y1 && ends.y0 != 1.0);
    // Starts from the class without a boundary definition, 1 for a wall and 0 for an interior
    // edge, both with index -1. The lines below override it, so they have to come after it.
    std::int32_t type = domainBoundary ? 1 : 0, index = -1;
    if (onLine(ends, 0.0)) type = 100, index = 0;
    if (onLine(ends, 3.0)) type = 104, index = 1;
    if (interiorLine) type = 222, index = 2;
    SCOPED_TRACE("edge " + std::to_string(e));
    EXPECT_EQ(classes->getInteger(e, 0), type);
    EXPECT_EQ(classes->getInteger(e, 1), index);
    // Column 2 is the sign, which is 1 on edges without a boundary. On boundary edges it depends
    // on the edge's orientation and is compared with the compact table further down.
    if (index < 0) { EXPECT_EQ(classes->getInteger(e, 2), 1); }
    // Neither the standard nor the internal boundaries here put anything but -1 in this column;
    // the linked boundary in a later test gives 3.
    if (index >= 0) { EXPECT_EQ(classes->getInteger(e, 3), -1); }
    boundaryEdges += index >= 0 ? 1 : 0;
  }
  // Three strings of two edges each.
  EXPECT_EQ(boundaryEdges, 6);

  // 13 interior edges less the 2 of the internal wall; 10 domain-boundary edges less 4.
  api::IContent* counter = graph.content(model::HydraulicEdgeCounter);
  EXPECT_EQ(counter->getInteger(0, 0), 11);
  EXPECT_EQ(counter->getInteger(0, 1), 6);
  // Edges with a boundary: two on each of the three strings. With the 11 interior edges and 6
  // walls they add up to all 23.
  EXPECT_EQ(counter->getInteger(0, 2), 6);
  EXPECT_EQ(graph.content(model::HydraulicBoundarySet)->getInteger(), 6);
  for (std::uint32_t i = 0; i < graph.content(model::InteriorEdges)->getLength(); ++i) {
    // The two edges on x = 1 lie inside the mesh but have class 222, so this fails if they are
    // left in the interior set.
    EXPECT_EQ(classes->getInteger(static_cast<std::uint32_t>(graph.content(model::InteriorEdges)->getInteger(i)), 0), 0);
  }

  api::IContent* bcEdges = graph.content(model::HydraulicBoundaryEdges);
  api::IContent* types = graph.content(model::HydraulicBoundaryTypes);
  api::IContent* data = graph.content(model::HydraulicBoundaryDataMap);
  ASSERT_EQ(bcEdges->getLength(), 6u);
  // Row i of the types and of the data map belongs to the edge in row i of the edge list. The
  // class table's columns 0, 2 and 3 become the types' columns 0 to 2, and its column 1, the
  // index, becomes the data map.
  for (std::uint32_t i = 0; i < 6; ++i) {
    const auto e = static_cast<std::uint32_t>(bcEdges->getInteger(i));
    // Strictly rising, so no edge is listed twice.
    if (i > 0) { EXPECT_GT(bcEdges->getInteger(i), bcEdges->getInteger(i - 1)); }
    EXPECT_EQ(types->getInteger(i, 0), classes->getInteger(e, 0));
    EXPECT_EQ(types->getInteger(i, 1), classes->getInteger(e, 2));
    EXPECT_EQ(types->getInteger(i, 2), classes->getInteger(e, 3));
    EXPECT_EQ(data->getInteger(i), classes->getInteger(e, 1));
  }
}

TEST(EdgeClassification, WithoutBoundaryDefinitionsEveryDomainEdgeIsAWall) {
  const ProcessedGraph graph = processGraph(gridCommand());
  ASSERT_TRUE(graph.valid);
  // With no boundary defined, the class table is absent from the graph. content() would throw
  // here, so the map is asked directly.
  EXPECT_EQ(graph.contents.count(model::HydraulicClasses), 0u);
  api::IContent* counter = graph.content(model::HydraulicEdgeCounter);
  // All 23 edges split into 13 interior ones and 10 walls.
  EXPECT_EQ(counter->getInteger(0, 0), 13);
  EXPECT_EQ(counter->getInteger(0, 1), 10);
  EXPECT_EQ(counter->getInteger(0, 2), 0);
}

// One definition marks two strings. Its edges at x = 1 and x = 3 share index 0 but differ in type,
// the upstream code being the downstream code plus one.
TEST(EdgeClassification, LinkedBoundaryTypesItsUpstreamStringOddAndItsDownstreamStringEven) {
  nlohmann::json command = gridCommand();
  at(command, "/SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/BOUNDARY/LINKED") = nlohmann::json::parse(R"([
    {"name": "gate", "string_name": "weir", "string_name_downstream": "downstream",
     "type": "weir_linked_constant", "type_downstream": "no_momentum", "weir_elevation": 10.5,
     "poleni_factor": 0.7}
  ])");
  const ProcessedGraph graph = processGraph(command);
  ASSERT_TRUE(graph.valid);
  api::IContent* classes = graph.content(model::HydraulicClasses);
  for (std::uint32_t e = 0; e < classes->getLength(); ++e) {
    const EdgeEnds ends = edgeEnds(graph, static_cast<std::int32_t>(e));
    // Leaves the four edges of the two linked strings; the classes of the others are not checked
    // here.
    if (!onLine(ends, 1.0) && !onLine(ends, 3.0)) continue;
    SCOPED_TRACE("edge " + std::to_string(e));
    EXPECT_EQ(classes->getInteger(e, 0), onLine(ends, 1.0) ? 327 : 326);
    EXPECT_EQ(classes->getInteger(e, 1), 0);
    EXPECT_EQ(classes->getInteger(e, 3), 3);
  }
}

// Walking the strings in +y, the upstream side "left" is -x and "right" is +x.
TEST(NodeStrings, TablesFollowTheStringsAndTheirUpstreamSide) {
  for (const std::string side : {"left", "right"}) {
    SCOPED_TRACE(side);
    nlohmann::json command = standardBoundaries();
    // All three strings have to turn together, since the loop below expects one flow direction for
    // all of them.
    for (int i = 0; i < 3; ++i) {
      at(command, "/SETUP/KORVHPC/KORVPLANE_2D/GEOMETRY/STRINGDEF/" + std::to_string(i) + "/upstream_direction") = side;
    }
    if (side == "right") {  // the flow runs in -x: the inflow enters through the string at x = 3
      at(command, "/SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/BOUNDARY/STANDARD/0/string_name") = "downstream";
      at(command, "/SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/BOUNDARY/STANDARD/1/string_name") = "upstream";
    }
    const ProcessedGraph graph = processGraph(command);
    ASSERT_TRUE(graph.valid);
    const setup::MeshKP& mesh = *graph.content(0)->getMesh();
    EXPECT_EQ(graph.content(model::NodeStringNames)->getStrings(), (std::vector<std::string>{"upstream", "downstream", "weir"}));
    // In the order of the names checked above: "upstream", "downstream", "weir".
    const double lineX[3] = {0.0, 3.0, 1.0};
    const double upstreamDirection = side == "left" ? 1.0 : -1.0;  // sign of x from upstream to downstream
    for (std::uint32_t s = 0; s < 3; ++s) {
      ASSERT_EQ(graph.content(model::NodeStringSizes)->getInteger(s), 2);
      // Two edges of length 1.
      EXPECT_DOUBLE_EQ(graph.content(model::NodeStringLengths)->getReal(s), 2.0);
      // The rows are 200 columns wide and padded with zeros. Zero is also a valid edge number, so
      // only the string's size tells where its edges end.
      for (std::uint32_t j = 0; j < 200; ++j) {
        const std::int32_t e = graph.content(model::NodeStringEdges)->getInteger(s, j);
        const std::int32_t sign = graph.content(model::NodeStringSigns)->getInteger(s, j);
        if (j >= 2) {
          EXPECT_EQ(e, 0);
          EXPECT_EQ(sign, 0);
          continue;
        }
        const EdgeEnds ends = edgeEnds(graph, e);
        EXPECT_TRUE(onLine(ends, lineX[s]));
        // Edge j of a string spans y = j to j + 1, so its lower end equals j if the edges are
        // stored in walking order.
        EXPECT_DOUBLE_EQ(std::min(ends.y0, ends.y1), static_cast<double>(j));  // walking order
        // The sign turns the edge normal into the direction from the upstream to the downstream side.
        const double nx = graph.content(model::EdgeNormals)->getReal(static_cast<std::uint32_t>(e), 0);
        // The normal of an edge on a line of constant x is 1 or -1 in x. If it is -1 and the
        // upstream side is "left", the sign has to be -1 to give the expected 1.
        EXPECT_DOUBLE_EQ(sign * nx, upstreamDirection);
        const std::int32_t cell = graph.content(model::NodeStringCells)->getInteger(s, j);
        const double cx = mesh.data(setup::MeshKP::FaceHandle(cell)).centroidX;
        if (s == 2) {
          // The weir has a cell on either side, so the choice matters: for "left" the centroid has
          // to lie at x < 1, for "right" beyond it. Comparing the two conditions covers both.
          EXPECT_EQ(cx < lineX[s], side == "left") << "cell " << cell;  // inside: the upstream cell
        } else {
          EXPECT_EQ(cell, graph.content(model::EdgeCells)->getInteger(static_cast<std::uint32_t>(e), 0));  // the one cell
        }
      }
    }
  }
}

}  // namespace
