// The bed-load grid: control volumes around the mesh nodes bounded by the median-dual edges,
// with their areas, links and normals, built alike by any number of threads; the boundary
// half-edge strings; the edge length.
#include "FailureReport.h"
#include "KORVplane/bedload/KPGridV.h"
#include "PlaneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace {

using Korvella::Node;
using KorvPlane::EdgeV;
using KorvPlane::ElementV;
using KorvPlane::GridV;

constexpr double tolerance = 1e-12;

// The grid in numbers: per control volume its area, edges and points by position, per edge its
// ends, elements and normal.
std::vector<double> fingerprint(const GridV& grid) {
  std::vector<double> values;
  std::map<const void*, double> position;
  for (std::size_t i = 0; i < grid.getNumNodes(); ++i) position[&grid.getNode(i)] = static_cast<double>(i);
  for (std::size_t i = 0; i < grid.getNumEdges(); ++i) position[&grid.getEdge(i)] = static_cast<double>(i);
  for (std::size_t i = 0; i < grid.getNumElements(); ++i) position[&grid.getElement(i)] = static_cast<double>(i);
  position[nullptr] = -1.0;
  for (std::size_t i = 0; i < grid.getNumElements(); ++i) {
    const ElementV& element = grid.getElement(i);
    values.push_back(element.area_);
    for (std::size_t k = 0; k < element.getNumEdges(); ++k) values.push_back(position[&element.getEdge(k)]);
    for (const Node* point : element.getPoints()) values.push_back(position[point]);
  }
  for (std::size_t i = 0; i < grid.getNumEdges(); ++i) {
    const EdgeV& edge = grid.getEdge(i);
    for (const void* p : {static_cast<const void*>(edge.firstNode_), static_cast<const void*>(edge.secondNode_),
                          static_cast<const void*>(edge.elemLft_), static_cast<const void*>(edge.elemRgt_)})
      values.push_back(position[p]);
    values.push_back(edge.normal_.x);
    values.push_back(edge.normal_.y);
    values.push_back(edge.length_);
  }
  return values;
}

// Control volumes tile the mesh; a boundary half-edge's normal points out of the domain and an
// inner edge's from its left control volume's node to its right one's.
void expectConsistent(const KorvPlane::Grid& mesh, const GridV& grid) {
  double area = 0.0;
  for (std::size_t i = 0; i < grid.getNumElements(); ++i) area += grid.getElement(i).area_;
  EXPECT_NEAR(area, mesh.computeTotalArea(), 1e-9);
  for (std::size_t i = 0; i < grid.getNumEdges(); ++i) {
    const EdgeV& edge = grid.getEdge(i);
    ASSERT_NE(edge.elemLft_, nullptr);
    EXPECT_NEAR(std::hypot(edge.normal_.x, edge.normal_.y), 1.0, tolerance);
    const Node& left = edge.elemLft_->getCenter();
    if (edge.elemRgt_ == nullptr) {
      // Outward: away from the hydraulic cell the half-edge lies in.
      const Node& inside = edge.cell_->getCenter();
      EXPECT_GT(edge.normal_.dot({edge.firstNode_->x - inside.x, edge.firstNode_->y - inside.y}), 0.0) << i;
    } else {
      const Node& right = edge.elemRgt_->getCenter();
      EXPECT_GT(edge.normal_.dot({right.x - left.x, right.y - left.y}), 0.0) << i;
    }
  }
}

TEST(PlaneBedloadGrid, OneTriangle) {
  auto mesh = planetest::readMesh("one.2dm", "ND 1 0 0 1\nND 2 3 0 2\nND 3 0 3 3\nE3T 1 1 2 3 1\n");
  const GridV grid(*mesh);
  EXPECT_EQ(grid.getNumNodes(), 7u);
  EXPECT_EQ(grid.getNumEdges(), 9u);
  ASSERT_EQ(grid.getNumElements(), 3u);
  for (std::size_t j = 0; j < 3; ++j) {
    const ElementV& element = grid.getElement(j);
    EXPECT_EQ(&element.getCenter(), &mesh->getNode(j));
    EXPECT_EQ(mesh->getNode(j).getSedimentElement(), &element);
    EXPECT_NEAR(element.area_, 4.5 / 3.0, tolerance);
    int inner = 0, boundary = 0;
    for (std::size_t k = 0; k < element.getNumEdges(); ++k) (element.getEdge(k).elemRgt_ ? inner : boundary)++;
    EXPECT_EQ(inner, 2);
    EXPECT_EQ(boundary, 2);
    EXPECT_EQ(element.consVar_.lowestBedElevation_, mesh->getNode(j).z);
    EXPECT_EQ(element.getInitZ(), mesh->getNode(j).z);
  }
  EXPECT_EQ(grid.getNode(0).centreOf, &mesh->getElement(0));
  // The centre node follows the cell's centre bed elevation.
  mesh->getElement(0).setCenterElevation(7.0);
  EXPECT_EQ(grid.getNode(0).z, 7.0);
  EXPECT_EQ(mesh->getEdge(0).getMidpoint()->z, 1.5);
  expectConsistent(*mesh, grid);
}

TEST(PlaneBedloadGrid, TheSharedSideSeparatesTheControlVolumesOfItsEnds) {
  auto mesh = planetest::readMesh("two.2dm", planetest::unitSquareTriangles);
  const GridV grid(*mesh);
  EXPECT_EQ(grid.getNumNodes(), 2u + 5u + 4u);
  const KorvPlane::Edge& shared = mesh->getEdge(2);
  for (std::size_t i = 0; i < grid.getNumEdges(); ++i) {
    const EdgeV& edge = grid.getEdge(i);
    if (edge.secondNode_ != shared.getMidpoint()) continue;
    const std::set<const ElementV*> sides = {edge.elemLft_, edge.elemRgt_};
    EXPECT_EQ(sides, (std::set<const ElementV*>{shared.getFirstNode().getSedimentElement(),
                                                 shared.getSecondNode().getSedimentElement()}));
  }
  expectConsistent(*mesh, grid);
}

TEST(PlaneBedloadGrid, OneAndFifteenThreadsBuildTheSameGrid) {
  // A rectangle with a quadrilateral beside its lower right cell (a re-entrant corner at node
  // 16) and a triangle that touches the rectangle only at its upper right corner (node 48).
  const std::string text = planetest::rectangleMesh(7, 5, 2.0, 1.5, true) +
                           "ND 100 16 0 0\nND 101 16 1.5 0\nE4Q 200 8 100 101 16 1\n"
                           "ND 102 16 7.5 0\nND 103 14 9 0\nE3T 201 48 102 103 1\n";
  std::vector<double> built[2];
  for (int run = 0; run < 2; ++run) {
    const planetest::OnThreads team(run == 0 ? 1 : 15);
    auto mesh = planetest::readMesh("rect.2dm", text);
    const GridV grid(*mesh);
    built[run] = fingerprint(grid);
    expectConsistent(*mesh, grid);
    EXPECT_EQ(grid.getElement(47).getNumEdges(), 4u + 3u * 2u);  // four boundary halves, two per cell
  }
  EXPECT_EQ(built[0], built[1]);
}

TEST(PlaneBedloadGrid, BoundaryHalfEdgeStrings) {
  // Nodes 2, 3, 4 run along the lower boundary of a strip of 8 triangles.
  auto mesh = planetest::readMesh("strip.2dm", planetest::rectangleMesh(4, 1, 1.0, 1.0, true));
  GridV grid(*mesh);
  const KorvPlane::EdgeVString string("bank", grid, {2, 3, 4});
  ASSERT_EQ(string.size(), 4u);
  for (const EdgeV* edge : string) {
    EXPECT_EQ(edge->elemRgt_, nullptr);
    EXPECT_EQ(edge->firstNode_->number, -1);
    EXPECT_GE(edge->firstNode_->x, 1.5);
    EXPECT_LE(edge->firstNode_->x, 2.5);
    EXPECT_EQ(edge->firstNode_->y, 0.0);
  }
  EXPECT_EQ(korv::testing::failureReport([&] { KorvPlane::EdgeVString("twice", grid, {2, 3, 3, 4}); }),
            " -> The edge string 'twice' is not correct!\n -> Duplicate edges are found.\n -> Please correct the edge "
            "string in the command file.\n");
}

TEST(PlaneBedloadGrid, EdgeLengthsAndEdgesAddedOnce) {
  Node a{0, 0, 1}, b{3, 4, 1}, c{3, 4, 13};
  EdgeV edge;
  edge.firstNode_ = &a;
  edge.secondNode_ = &b;
  EXPECT_EQ(edge.computeLength(), 5.0);
  edge.secondNode_ = &c;
  EXPECT_EQ(edge.computeLength(), 5.0);
  EXPECT_EQ(edge.getLength3D(), 13.0);

  EdgeV east, north;
  ElementV element;
  element.addEdgeOnce(&east);
  element.addEdgeOnce(&north);
  element.addEdgeOnce(&east);
  EXPECT_EQ(element.getNumEdges(), 2u);
}

}  // namespace
