// Mesh import: a `.2dm` file becomes a counter-clockwise triangle mesh with its geometry and
// node strings; every malformed file is refused with a message naming the file and the line.
#include "TestSupport.h"

#include "FailureReport.h"
#include "KorvException.h"
#include "mesh/MeshBuild.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using setup::MeshKP;

// Checks the mesh import from file text to finished mesh. Each test writes small meshes into one
// shared folder and loads them through load, or through refusal when the report of a failure is
// wanted. Expected geometry is worked out by hand on the unit square and on single triangles, and
// messages are compared by fragments. As the folder is shared, file names must differ between
// tests, and absent.2dm must not be written at all.
const setuptest::fs::path dir = setuptest::tmpDir("mesh");

// Writes the text and loads it from disk, so the whole path through the file reader is tested. The
// raw pointer from loadMesh is owned by the caller, hence the unique_ptr.
std::unique_ptr<MeshKP> load(const std::string& name, const std::string& text) {
  setuptest::writeFile(dir / name, text);
  return std::unique_ptr<MeshKP>(setup::loadMesh((dir / name).string()));
}

// The report of loading the file; empty when it loads.
std::string refusal(const std::string& name, const std::string& text) {
  // Only KorvException counts as a refusal. Any other exception passes through and fails the test
  // that called.
  try {
    load(name, text);
  } catch (const KorvException& failure) {
    return korv::reportLines(failure);
  }
  return "";
}

// Two triangles over the unit square, with the nodes 1 to 4 counter-clockwise from the origin:
// small enough to check every stored quantity by hand.
TEST(MeshImport, UnitSquareGeometryNeighboursAndNodeStrings) {
  testing::internal::CaptureStdout();
  const auto mesh = load("square.2dm", setuptest::unitSquareMesh);
  testing::internal::GetCapturedStdout();

  ASSERT_EQ(mesh->n_vertices(), 4u);
  ASSERT_EQ(mesh->n_faces(), 2u);
  // Two triangles have six sides; the shared diagonal counts once, which leaves five edges.
  ASSERT_EQ(mesh->n_edges(), 5u);
  EXPECT_EQ(mesh->materials, (std::vector<std::int32_t>{1, 2}));
  EXPECT_DOUBLE_EQ(mesh->minElevation, 0.25);

  const auto& first = mesh->data(MeshKP::FaceHandle(0));
  const auto& second = mesh->data(MeshKP::FaceHandle(1));
  EXPECT_DOUBLE_EQ(first.area, 0.5);
  EXPECT_DOUBLE_EQ(second.area, 0.5);
  // The diameter d of a circle of area A is sqrt(4 A / pi). With A = 0.5 this is sqrt(2 / pi),
  // about 0.798.
  EXPECT_DOUBLE_EQ(first.equivalentDiameter, std::sqrt(2.0 / M_PI));
  // The mean of the corners (0,0), (1,0) and (1,1) is (2/3, 1/3). The second cell mirrors it
  // across the diagonal.
  EXPECT_NEAR(first.centroidX, 2.0 / 3.0, 1e-15);
  EXPECT_NEAR(first.centroidY, 1.0 / 3.0, 1e-15);
  EXPECT_NEAR(second.centroidX, 1.0 / 3.0, 1e-15);
  EXPECT_NEAR(second.centroidY, 2.0 / 3.0, 1e-15);
  EXPECT_EQ(first.materialIndex, 1);
  EXPECT_DOUBLE_EQ(second.elevation, 0.25);

  // The diagonal 1-3 joins both cells; every other edge lies on the boundary.
  int inner = 0;
  for (const auto edge : mesh->edges()) {
    const auto& record = mesh->data(edge);
    // An edge is an inner one when both of its half-edges have a face; on the boundary one of them
    // has none.
    const bool joins = mesh->face_handle(mesh->halfedge_handle(edge, 0)).is_valid() &&
                       mesh->face_handle(mesh->halfedge_handle(edge, 1)).is_valid();
    if (joins) {
      ++inner;
      EXPECT_NEAR(record.length, std::sqrt(2.0), 1e-15);
      // The centroid (2/3, 1/3) lies (1/3) / sqrt(2), about 0.236, from the line y = x. The mesh
      // stores twice that, about 0.471, and by symmetry the same on the other side.
      EXPECT_NEAR(record.distanceLeft, 2.0 / (3.0 * std::sqrt(2.0)), 1e-15);
      EXPECT_NEAR(record.distanceRight, 2.0 / (3.0 * std::sqrt(2.0)), 1e-15);
      // The normal points from the first cell (below the diagonal) into the second.
      EXPECT_NEAR(record.normalX, -std::sqrt(0.5), 1e-15);
      EXPECT_NEAR(record.normalY, std::sqrt(0.5), 1e-15);
    } else {
      // A boundary edge keeps its only face on the first half-edge, so the missing one is always
      // the right side and its distance stays exactly 0.
      EXPECT_EQ(record.distanceRight, 0.0);
      EXPECT_DOUBLE_EQ(record.length, 1.0);
    }
  }
  // Without this count the checks of the diagonal could be skipped unnoticed if no edge had two
  // faces.
  EXPECT_EQ(inner, 1);

  // The node string runs along the right side (2 -> 3) with the first cell: normal out of the mesh.
  ASSERT_EQ(mesh->getNodeStrings().size(), 1u);
  const std::vector<std::int32_t> edges = mesh->nodeStringEdges.at("right");
  ASSERT_EQ(edges.size(), 1u);
  // The string runs from node 2 to node 3 as the first cell does, so its direction is +1. Walking
  // up the side x = 1, the right-hand normal is (1, 0).
  EXPECT_EQ(mesh->nodeStringDirections.at("right"), std::vector<std::int32_t>{1});
  const auto& side = mesh->data(MeshKP::EdgeHandle(edges[0]));
  EXPECT_EQ(side.nodeString, "right");
  EXPECT_DOUBLE_EQ(side.normalX, 1.0);
  EXPECT_DOUBLE_EQ(side.normalY, 0.0);
}

// The nodes 1, 3, 2 run (0,0), (1,1), (1,0), which gives the signed area -0.5. The import must
// turn the element, store +0.5 and name it by its file number 5, not by its face index 0.
TEST(MeshImport, ClockwiseTrianglesAreTurnedCounterClockwise) {
  testing::internal::CaptureStdout();
  const auto mesh = load("clockwise.2dm", "MESH2D\nND 1 0 0 0\nND 2 1 0 0\nND 3 1 1 0\nE3T 5 1 3 2 1 0\n");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("1 clockwise element(s)"), std::string::npos) << out;
  EXPECT_NE(out.find("element #5"), std::string::npos) << out;
  EXPECT_DOUBLE_EQ(mesh->data(MeshKP::FaceHandle(0)).area, 0.5);
}

// Meshes edited by hand keep gaps in their node numbers: vertices follow the ascending numbers.
TEST(MeshImport, NodeNumbersWithGapsBecomeConsecutiveVertices) {
  // The ND cards stand in the order 30, 10, 20. Sorted by number, node 10 becomes vertex 0, node
  // 20 vertex 1 and node 30 vertex 2, and the element's node numbers must be translated in the
  // same way.
  const auto mesh = load("gaps.2dm", "MESH2D\nND 30 0 1 0\nND 10 0 0 0\nND 20 1 0 0\nE3T 1 30 10 20 1 0\n");
  ASSERT_EQ(mesh->n_vertices(), 3u);
  EXPECT_EQ(mesh->point(MeshKP::VertexHandle(0)), OpenMesh::Vec3d(0, 0, 0));
  EXPECT_EQ(mesh->point(MeshKP::VertexHandle(2)), OpenMesh::Vec3d(0, 1, 0));
  EXPECT_DOUBLE_EQ(mesh->data(MeshKP::FaceHandle(0)).area, 0.5);
}

// Covers one and three values per element; the default of two is used by the other tests.
TEST(MeshImport, MaterialValuesPerElement) {
  testing::internal::CaptureStdout();
  // The element stands above its nodes, so its elevation, (3 + 4 + 8) / 3 = 5, can be found only
  // after the whole file is read.
  const auto one = load("one.2dm", "MESH2D\nNUM_MATERIALS_PER_ELEM 1\nE3T 1 1 2 3 4\nND 1 0 0 3\nND 2 1 0 4\nND 3 1 1 8\n");
  // The third value, 9, has to be present for the word count but ends up in no field; 4 and 12.5
  // are the material and the elevation.
  const auto three = load("three.2dm",
                          "MESH2D\nNUM_MATERIALS_PER_ELEM 3\nND 1 0 0 0\nND 2 1 0 0\nND 3 1 1 0\nE3T 7 1 2 3 4 12.5 9\n");
  // The element names the nodes 2 and 3, which have no ND card. If the lines were read at all, the
  // reader would refuse the file instead of returning.
  setuptest::writeFile(dir / "none.2dm", "ND 1 0 0 0\nE3T 1 1 2 3 1 0\n");
  MeshKP::NodeTable nodes;
  MeshKP::ElementTable elements;
  MeshKP::NodeStringTable strings;
  MeshKP::readMeshFile((dir / "none.2dm").string(), nodes, elements, strings);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(one->data(MeshKP::FaceHandle(0)).materialIndex, 4);
  // Without an elevation column an element lies at the mean height of its nodes.
  EXPECT_DOUBLE_EQ(one->data(MeshKP::FaceHandle(0)).elevation, 5.0);
  EXPECT_DOUBLE_EQ(one->minElevation, 5.0);
  EXPECT_EQ(three->data(MeshKP::FaceHandle(0)).materialIndex, 4);
  EXPECT_EQ(three->data(MeshKP::FaceHandle(0)).elevation, 12.5);
  // Lines before MESH2D are ignored: an empty mesh, which loadMesh refuses.
  EXPECT_TRUE(nodes.empty() && elements.empty() && strings.empty());
}

// `raised` changes every node height and element elevation but no x or y, and still matches.
// `moved` shifts only node 2 from x = 1 to x = 1.5, which is enough to break the match.
TEST(MeshImport, MeshesMatchIgnoresElevationsOnly) {
  testing::internal::CaptureStdout();
  const auto base = load("base.2dm", setuptest::unitSquareMesh);
  const auto raised = load("raised.2dm", "MESH2D\nND 1 0 0 9\nND 2 1 0 9\nND 3 1 1 9\nND 4 0 1 9\n"
                                         "E3T 1 1 2 3 1 7\nE3T 2 1 3 4 2 7\n");
  const auto moved = load("moved.2dm", "MESH2D\nND 1 0 0 1\nND 2 1.5 0 1\nND 3 1 1 1\nND 4 0 1 1\n"
                                       "E3T 1 1 2 3 1 0.5\nE3T 2 1 3 4 2 0.25\n");
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(setup::meshesMatch(*base, *raised));
  EXPECT_FALSE(setup::meshesMatch(*base, *moved));
}

// One refused file: the name is also the file name, and the message is a fragment that the report
// must contain.
struct BadMesh {
  const char* name;
  std::string text;
  const char* message;
};

// Each row holds one fault. Rows for faults in elements or strings build on four good nodes, so
// that nothing else in the file is refused first.
TEST(MeshImport, MalformedFilesAreRefusedWithFileAndLine) {
  const char* const nodes = "MESH2D\nND 1 0 0 0\nND 2 1 0 0\nND 3 1 1 0\nND 4 0 1 0\n";
  // A std::string copy, because two C string literals or pointers can't be joined with +.
  const std::string n(nodes);
  const BadMesh cases[] = {
      {"quad", "MESH2D\nND 1 0 0 0\nE4Q 1 1 2 3 4 1 0\n", "quadrilateral elements are not suported! (mesh file <"},
      {"duplicate_node", "MESH2D\nND 1 0 0 0\nND 1 1 0 0\n", "node #1 is defined twice (first on line 2)"},
      {"duplicate_element", (n + "E3T 1 1 2 3 1 0\nE3T 1 1 3 4 1 0\n"), "element #1 is defined twice"},
      {"missing_node", (n + "E3T 1 1 2 9 1 0\n"), "element #1 refers to the missing node #9"},
      {"string_missing_node", (n + "E3T 1 1 2 3 1 0\nNS 2 -8 out\n"),
       "node string <out> refers to the missing node #8"},
      {"malformed_real", "MESH2D\nND 1 0,5 0 0\n", "malformed number '0,5'"},
      {"huge_real", "MESH2D\nND 1 1e308 0 0\n", "number '1e308' out of range"},
      {"unknown_card", (n + "E3X 1 1 2 3 1 0\n"), "unknown card 'E3X' (mesh file <"},
      {"six_node_triangle", (n + "E6T 1 1 2 3 4 5 6 1 0\n"), "elements of the card E6T are not supported"},
      {"malformed_integer", (n + "E3T 1 1 2 x 1 0\n"), "malformed integer 'x'"},
      {"huge_integer", "MESH2D\nND 99999999999 0 0 0\n", "integer '99999999999' out of range"},
      {"element_tokens", (n + "E3T 1 1 2 3 1\n"), "parsing non-valid element #1"},
      {"node_tokens", "MESH2D\nND 1 0 0\n", "parsing non-valid node #1"},
      {"string_tokens", (n + "NS 1 out\n"), "parsing non-valid nodestring"},
      {"material_count", "MESH2D\nNUM_MATERIALS_PER_ELEM\n", "NUM_MATERIALS_PER_ELEM without a value"},
      {"no_area", (n + "E3T 1 1 2 2 1 0\n"), "element #1 has no area"},
      // Overlapping elements (the plane's rule): named both.
      {"repeated_element", (n + "E3T 1 1 2 3 1 0\nE3T 2 1 2 3 1 0\n"),
       "the elements 1 and 2 overlap: both lie on the same side of their common side from node 1 to node 2, so the "
       "mesh holds the area they share twice"},
      {"element_over_two_others", (n + "E3T 1 1 2 3 1 0\nE3T 2 1 3 4 1 0\nE3T 3 2 4 1 1 0\n"),
       "the elements 1 and 3 overlap: both lie on the same side of their common side from node 1 to node 2"},
      {"string_off_edges", (n + "E3T 1 1 2 3 1 0\nNS 1 -4 diagonal\n"),
       "no edges found for node string <diagonal>"},
      // No cells: said so before the node strings find no edges.
      {"empty", "", "The mesh is empty: it holds no nodes and no elements (no ND, E3T or E4Q card after a MESH2D line"},
      {"nodes_only", n + "NS 1 2 -3 bank\n", "The mesh holds 4 nodes but no elements"},
  };
  for (const auto& c : cases) {
    // A file that loads by mistake gives an empty report, and the search for the message then
    // fails for that row.
    const std::string error = refusal(std::string(c.name) + ".2dm", c.text);
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    // Checked for every row, as some of the expected fragments don't contain the file name
    // themselves.
    EXPECT_NE(error.find(std::string(c.name) + ".2dm"), std::string::npos) << c.name << ": " << error;
  }
}

// What loads but would surprise a user is said once: elevations of elements that the nodes do not
// give (an edit of the nodes does nothing), and elements out of ascending order (the results follow
// the numbers, QGIS the file).
TEST(MeshImport, SurprisingButLoadableFilesAreWarnedAbout) {
  // All nodes lie at height 1, so 1 is the mean that each element's elevation is compared with. An
  // elevation of 1.0004 is within the tolerance of 0.001, while 2.5 is not.
  const std::string nodes = "MESH2D\nND 1 0 0 1\nND 2 1 0 1\nND 3 1 1 1\nND 4 0 1 1\n";
  // In the row without an elevation column, substr(7) cuts off "MESH2D" and its line break, so
  // that the count card can go between that line and the nodes.
  const struct {
    const char* name;
    std::string text;
    const char* warning;  // empty: none
  } cases[] = {
      {"agreeing", nodes + "E3T 1 1 2 3 1 1.0\nE3T 2 1 3 4 1 1.0004\n", ""},
      {"no_elevation_column", "MESH2D\nNUM_MATERIALS_PER_ELEM 1\n" + nodes.substr(7) + "E3T 1 1 2 3 1\nE3T 2 1 3 4 1\n",
       ""},
      {"edited_nodes", nodes + "E3T 1 1 2 3 1 1.0\nE3T 2 1 3 4 1 2.5\n",
       ">: 1 of 2 elements have an elevation that differs from the mean of their nodes' elevations by more than "
       "0.001 m, first #2 (line 7: 2.5 against 1). The model takes the elements' elevations"},
      {"reversed_ids", nodes + "E3T 2 1 2 3 1 1\nE3T 1 1 3 4 1 1\n",
       ">: element #1 on line 7 follows element #2. The results are stored in ascending element number"},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    load(std::string(c.name) + ".2dm", c.text);
    const std::string output = testing::internal::GetCapturedStdout();
    if (*c.warning == '\0')
      EXPECT_EQ(output.find("WARNING"), std::string::npos) << c.name << ": " << output;
    else
      EXPECT_NE(output.find(std::string(c.name) + ".2dm" + c.warning), std::string::npos) << c.name << ": " << output;
  }
}

TEST(MeshImport, ErrorLineNumbersCountEveryLine) {
  const std::string error = refusal("lines.2dm", "MESH2D\n\n# comment\nND 1 0 0 0\nND 2 x 0 0\n");
  EXPECT_NE(error.find("line 5)"), std::string::npos) << error;
}

TEST(MeshImport, AMissingFileIsNamedWithWhereItWasLookedFor) {
  const std::string report = korv::testing::failureReport([&] { setup::loadMesh((dir / "absent.2dm").string()); });
  // The expected path is built with the same absolute and normalised form as in the reader, so the
  // comparison holds wherever the tests are run.
  EXPECT_NE(report.find("absent.2dm> does not exist: it was looked for at <" +
                        std::filesystem::absolute(dir / "absent.2dm").lexically_normal().string() + ">"),
            std::string::npos)
      << report;
  // A folder is no mesh: said as such, not as a missing file.
  EXPECT_NE(korv::testing::failureReport([&] { setup::loadMesh(dir.string()); })
                .find("the path is no regular file but a folder, a device or a pipe"),
            std::string::npos);
}

}  // namespace
