// Whether a plane's restart fits the mesh its region read: judged by the mesh the restart
// stores, cells and nodes in number and place; a bed of other elevations and nodes numbered
// otherwise fit (said so), everything else is another mesh (said what differs).
#include "KORVcore/RestartGeometry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using Korvella::MeshFit;
using Korvella::PlaneMeshPlan;

// Two squares side by side, nodes numbered 1 to 6 row by row, every bed at 1 m.
PlaneMeshPlan twoSquares() {
  PlaneMeshPlan plan;
  plan.nodes = {0, 0, 1, 1, 0, 1, 2, 0, 1, 0, 1, 1, 1, 1, 1, 2, 1, 1};
  plan.cells = {4, 0, 1, 4, 3, 4, 1, 2, 5, 4};
  plan.numbers = {1, 2, 3, 4, 5, 6};
  return plan;
}

// The same mesh with its node list reversed (node k of the region is node 5 - k of the
// restart), the cells in the same order.
PlaneMeshPlan reversed() {
  const PlaneMeshPlan stored = twoSquares();
  PlaneMeshPlan plan = stored;
  for (std::size_t k = 0; k < 6; ++k)
    for (std::size_t c = 0; c < 3; ++c) plan.nodes[3 * k + c] = stored.nodes[3 * (5 - k) + c];
  for (std::size_t k = 0; k < plan.cells.size(); ++k)
    if (k % 5 != 0) plan.cells[k] = 5 - stored.cells[k];
  plan.numbers = {60, 50, 40, 30, 20, 10};
  return plan;
}

TEST(RestartGeometry, ARestartFitsWhereItsCellsAndNodesAreTheMeshsInNumberAndPlace) {
  const std::string start = "The region 'plane' continues from the restart file 'r.h5', written for the mesh 'm.2dm'";
  const std::string refused =
      "The region 'plane' would continue from the restart file 'r.h5', which was written for another mesh than the "
      "mesh 'm.2dm': ";
  const struct Case {
    const char* name;
    std::function<void(PlaneMeshPlan&)> mesh;  // the region's, from the restart's
    MeshFit::Kind kind;
    std::string text;
  } cases[] = {
      {"same", [](PlaneMeshPlan&) {}, MeshFit::Kind::same, ""},
      {"dredged",
       [](PlaneMeshPlan& m) {
         m.nodes[2] -= 0.3;
         m.nodes[11] -= 0.3;
         m.nodes[5] += 0.1;
       },
       MeshFit::Kind::otherBed,
       start + " with another bed: 3 of its 6 nodes lie at other elevations, the mesh's lower by up to 0.3 m and "
               "higher by up to 0.1 m; a hot start takes the cells' water depths onto the mesh's bed, a continued "
               "bed takes the restart's."},
      {"renumbered", [](PlaneMeshPlan& m) { m = reversed(); }, MeshFit::Kind::renumbered,
       start + " with its nodes numbered otherwise: the same nodes and cells, its cells in the same order, so its "
               "state is taken cell by cell and node by node."},
      {"renumbered and dredged",
       [](PlaneMeshPlan& m) {
         m = reversed();
         m.nodes[2] -= 0.25;
       },
       MeshFit::Kind::renumbered, "; 1 of its 6 nodes lie at other elevations, the mesh's lower by up to 0.25 m;"},
      {"node moved", [](PlaneMeshPlan& m) { m.nodes[12] += 0.5; }, MeshFit::Kind::other,
       refused + "1 of the mesh's 6 nodes lie where it has no node (or several), the first the node 5 at x = 1.5, "
                 "y = 1. A run continues only from the state of its own mesh, its cells and nodes in number and place "
                 "(a bed that differs in elevation only is taken)."},
      {"within a millimetre", [](PlaneMeshPlan& m) { m.nodes[12] += 4e-4; }, MeshFit::Kind::same, ""},
      {"cells exchanged",
       [](PlaneMeshPlan& m) { m.cells = {4, 1, 2, 5, 4, 4, 0, 1, 4, 3}; }, MeshFit::Kind::other,
       refused + "its nodes lie at the places of the mesh's, but its cell 1 joins other nodes: its cells are others or "
                 "lie in another order."},
      {"renumbered, corners turned",
       [](PlaneMeshPlan& m) {
         m = reversed();
         m.cells = {4, 4, 1, 2, 5, 4, 4, 3, 0, 1};
       },
       MeshFit::Kind::other, "numbered otherwise, but its cell 1 joins other nodes"},
      {"a node more",
       [](PlaneMeshPlan& m) {
         m.nodes.insert(m.nodes.end(), {3, 0, 1});
         m.numbers.push_back(7);
       },
       MeshFit::Kind::other, refused + "it holds 6 nodes, the mesh 7."},
      {"a cell more", [](PlaneMeshPlan& m) { m.cells.insert(m.cells.end(), {3, 2, 5, 1}); }, MeshFit::Kind::other,
       refused + "it holds 2 cells, the mesh 3."},
      {"a triangle for a square", [](PlaneMeshPlan& m) { m.cells = {3, 0, 1, 4, 4, 1, 2, 5, 4}; }, MeshFit::Kind::other,
       refused + "its cell 1 has 4 corners, that of the mesh 3."},
  };
  for (const Case& c : cases) {
    PlaneMeshPlan mesh = twoSquares();
    c.mesh(mesh);
    const MeshFit fit = Korvella::judgeMeshFit("plane", "the restart file 'r.h5'", twoSquares(), "the mesh 'm.2dm'", mesh);
    EXPECT_EQ(fit.kind, c.kind) << c.name << ": " << fit.text;
    if (c.text.empty()) EXPECT_EQ(fit.text, "") << c.name;
    else EXPECT_NE(fit.text.find(c.text), std::string::npos) << c.name << ": " << fit.text;
    if (fit.kind == MeshFit::Kind::renumbered) {
      EXPECT_EQ(fit.storedNode, (std::vector<std::size_t>{5, 4, 3, 2, 1, 0})) << c.name;
    }
  }
}

}  // namespace
