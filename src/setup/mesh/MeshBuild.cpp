/*
 * Turns the node, element and node-string tables of a mesh file into a half-edge mesh with its
 * measures. loadMesh runs the steps in the order they depend on each other: vertices come before
 * faces, faces create the edges that node strings must follow, and the finished faces give areas,
 * centroids and edge distances. The areas are then used to judge how far out the nodes lie. While
 * building, vertexOf translates the file's node numbers, which may have gaps, into vertex handles.
 * Faults are reported with the file name.
 */
#include "mesh/MeshBuild.h"

#include "KorvException.h"
#include "text/MeshCards.h"
#include "text/PlausibleValues.h"
#include "text/TextReading.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <vector>

namespace setup {

namespace {

// Twice the signed area of the triangle (a, b, c) in the x-y plane.
double doubleSignedArea(const OpenMesh::Vec3d& a, const OpenMesh::Vec3d& b, const OpenMesh::Vec3d& c) {
  // Positive for counter-clockwise corners: (0,0), (1,0), (0,1) give 1, and with the last two
  // exchanged -1.
  return (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
}

// OpenMesh reports a refused face on its own error stream; the caller reports it instead.
MeshKP::FaceHandle addFaceQuietly(MeshKP& mesh, MeshKP::VertexHandle a, MeshKP::VertexHandle b,
                                  MeshKP::VertexHandle c) {
  // omerr is shared by everything that uses OpenMesh, so it is silenced for this one call only.
  omerr().disable();
  const MeshKP::FaceHandle face = mesh.add_face(a, b, c);
  omerr().enable();
  return face;
}

// Every face must end up counter-clockwise, because computeGeometry takes the signed area as it
// comes: a clockwise face would get a negative area and no valid diameter.
void addFaces(MeshKP& mesh, const std::map<std::uint32_t, MeshKP::VertexHandle>& vertexOf,
              const MeshKP::ElementTable& elements, const std::string& fileName) {
  std::size_t reoriented = 0;
  std::uint32_t firstReoriented = 0;
  for (const auto& [number, element] : elements) {
    const std::string where = " (mesh file <" + fileName + ">, line " + std::to_string(element.line) + ")";
    MeshKP::VertexHandle v[3];
    for (int k = 0; k < 3; ++k) v[k] = vertexOf.at(static_cast<std::uint32_t>(element.nodes[k]));
    const double area2 = doubleSignedArea(mesh.point(v[0]), mesh.point(v[1]), mesh.point(v[2]));
    if (!(area2 != 0.0)) korv::fail("element #" + std::to_string(number) + " has no area" + where);
    if (area2 < 0.0) {
      // Exchanging two corners reverses the turn and keeps the first corner: nodes 4, 7, 9 are
      // added as 4, 9, 7.
      std::swap(v[1], v[2]);
      if (reoriented++ == 0) firstReoriented = number;
    }
    const MeshKP::FaceHandle face = addFaceQuietly(mesh, v[0], v[1], v[2]);
    if (!face.is_valid())
      korv::fail("element #" + std::to_string(number) +
                 " cannot be joined to the mesh (it repeats an element or makes an edge "
                 "shared by more than two elements)" + where);
    auto& record = mesh.data(face);
    record.elevation = element.elevation;
    record.materialIndex = element.materialIndex;
    // Keeps each material once, in the order of first use: indices 3, 1, 3 are listed as 3, 1.
    if (std::find(mesh.materials.begin(), mesh.materials.end(), element.materialIndex) == mesh.materials.end())
      mesh.materials.push_back(element.materialIndex);
    // Taken from the elements, not from the nodes; storeMinimumBottomElevation stores this value.
    mesh.minElevation = std::min(mesh.minElevation, element.elevation);
  }
  if (reoriented > 0)
    std::cout << " -> WARNING: " << reoriented << " clockwise element(s) of mesh file <" << fileName
              << "> turned counter-clockwise, the first is element #" << firstReoriented << std::endl;
}

void addNodeStrings(MeshKP& mesh, const std::map<std::uint32_t, MeshKP::VertexHandle>& vertexOf,
                    const MeshKP::NodeStringTable& nodeStrings, const std::string& fileName) {
  for (const auto& [name, nodes] : nodeStrings) {
    // Written as k + 1 < size so that an empty list does not wrap below zero. Nodes 5, 8, 9 give
    // the pairs 5-8 and 8-9.
    for (std::size_t k = 0; k + 1 < nodes.size(); ++k) {
      const MeshKP::HalfedgeHandle half = mesh.find_halfedge(
          vertexOf.at(static_cast<std::uint32_t>(nodes[k])), vertexOf.at(static_cast<std::uint32_t>(nodes[k + 1])));
      if (!half.is_valid())
        korv::fail("no edges found for node string <" + name + "> between the nodes #" +
                   std::to_string(nodes[k]) + " and #" + std::to_string(nodes[k + 1]) +
                   " (mesh file <" + fileName + ">)");
      const MeshKP::EdgeHandle edge = mesh.edge_handle(half);
      mesh.data(edge).nodeString = name;
      mesh.nodeStringEdges[name].push_back(edge.idx());
      // Entry for entry parallel to nodeStringEdges: 1 where the string runs along the edge's
      // first half-edge, -1 where it runs against it.
      mesh.nodeStringDirections[name].push_back(half == mesh.halfedge_handle(edge, 0) ? 1 : -1);
    }
  }
}

// Elements that overlap along a side, which the half-edge structure could refuse only one at a
// time and without their partner, are refused naming both.
void refuseOverlaps(const MeshKP::NodeTable& nodes, const MeshKP::ElementTable& elements,
                    const std::string& fileName) {
  // Works on the tables alone, since no face exists yet when buildMesh calls it; each triangle
  // adds three sides.
  std::vector<korv::text::CellSide> sides;
  sides.reserve(3 * elements.size());
  for (const auto& [number, element] : elements) {
    double x[3], y[3];
    for (int k = 0; k < 3; ++k) {
      const OpenMesh::Vec3d& point = nodes.at(static_cast<std::uint32_t>(element.nodes[k]));
      x[k] = point[0];
      y[k] = point[1];
    }
    korv::text::addCellSides(sides, static_cast<std::int32_t>(number), 3, element.nodes, x, y);
  }
  if (const auto fault = korv::text::overlappingCells(sides)) korv::text::TextPlace{"mesh file", fileName}.fail(*fault);
}

}  // namespace

void buildMesh(MeshKP& mesh, const MeshKP::NodeTable& nodes, const MeshKP::ElementTable& elements,
               const MeshKP::NodeStringTable& nodeStrings, const std::string& fileName) {
  std::map<std::uint32_t, MeshKP::VertexHandle> vertexOf;
  // Handles are given in the order of adding, so in an empty mesh the nodes 10, 20, 40 become the
  // vertices 0, 1, 2.
  for (const auto& [number, point] : nodes) vertexOf[number] = mesh.add_vertex(point);
  refuseOverlaps(nodes, elements, fileName);
  addFaces(mesh, vertexOf, elements, fileName);
  addNodeStrings(mesh, vertexOf, nodeStrings, fileName);
}

// The edge loop reads the centroids that the face loop writes, so the two cannot be merged or
// exchanged. Within a loop each pass writes only its own record, which lets the passes run in
// parallel.
void computeGeometry(MeshKP& mesh) {
  const int faceCount = static_cast<int>(mesh.n_faces());
#pragma omp parallel for schedule(static)
  for (int f = 0; f < faceCount; ++f) {
    const MeshKP::FaceHandle face(f);
    const MeshKP::HalfedgeHandle first = mesh.halfedge_handle(face);
    // Corners are taken relative to the first one, because products of large map coordinates would
    // lose the digits that a small cell's area depends on.
    const OpenMesh::Vec3d origin = mesh.point(mesh.from_vertex_handle(first));
    double s = 0.0, sx = 0.0, sy = 0.0;
    MeshKP::HalfedgeHandle half = first;
    do {
      const OpenMesh::Vec3d a = mesh.point(mesh.from_vertex_handle(half)) - origin;
      const OpenMesh::Vec3d b = mesh.point(mesh.to_vertex_handle(half)) - origin;
      const double c = a[0] * b[1] - b[0] * a[1];
      // Sums over the sides. For (0,0), (2,0), (0,2) only the second side counts: s = 2 * 2 = 4
      // and sx = 2 * 4 = 8, so the area is 2 and the centroid x is 8 / 12 = 0.67.
      s += (b[1] - a[1]) * (b[0] + a[0]);
      sx += (a[0] + b[0]) * c;
      sy += (a[1] + b[1]) * c;
      half = mesh.next_halfedge_handle(half);
    } while (half != first);
    auto& record = mesh.data(face);
    record.area = s / 2.0;  // s is twice the signed area
    // The diameter of the circle that has the cell's area.
    record.equivalentDiameter = std::sqrt(record.area * 4.0 / M_PI);
    record.centroidX = sx / (3.0 * s) + origin[0];
    record.centroidY = sy / (3.0 * s) + origin[1];
  }

  const int edgeCount = static_cast<int>(mesh.n_edges());
#pragma omp parallel for schedule(static)
  for (int e = 0; e < edgeCount; ++e) {
    const MeshKP::EdgeHandle edge(e);
    const MeshKP::HalfedgeHandle first = mesh.halfedge_handle(edge, 0);
    const OpenMesh::Vec3d a = mesh.point(mesh.from_vertex_handle(first));
    const OpenMesh::Vec3d b = mesh.point(mesh.to_vertex_handle(first));
    auto& record = mesh.data(edge);
    record.length = std::sqrt((b[1] - a[1]) * (b[1] - a[1]) + (b[0] - a[0]) * (b[0] - a[0]));
    // The edge direction turned clockwise by a right angle: an edge from (0,0) to (0,2) has the
    // normal (1,0). With counter-clockwise faces it points from the left cell to the right one.
    record.normalX = (b[1] - a[1]) / record.length;
    record.normalY = -(b[0] - a[0]) / record.length;
    // The fabs term is twice the area of the triangle formed by the edge and the centroid; divided
    // by the length it is the height, then doubled. For (0,0), (2,0) and centroid (1,0.5) that is
    // 2 * 1 / 2 = 1. A side without a face gives 0.
    const auto doubledDistance = [&](MeshKP::FaceHandle face) {
      if (!face.is_valid()) return 0.0;
      const auto& g = mesh.data(face);
      return 2.0 *
             std::fabs(g.centroidX * (a[1] - b[1]) + a[0] * (b[1] - g.centroidY) + b[0] * (g.centroidY - a[1])) /
             record.length;
    };
    record.distanceLeft = doubledDistance(mesh.face_handle(first));
    record.distanceRight = doubledDistance(mesh.face_handle(mesh.halfedge_handle(edge, 1)));
  }
}

bool meshesMatch(const MeshKP& a, const MeshKP& b) {
  // b may have more vertices than a, so the order of the arguments matters. Equal face counts and
  // enough vertices in b also keep the lookups below within b.
  if (a.n_faces() != b.n_faces() || a.n_edges() != b.n_edges() || a.n_vertices() > b.n_vertices())
    return false;
  for (const auto face : a.faces()) {
    const auto& fa = a.data(face);
    const auto& fb = b.data(face);
    if (fa.materialIndex != fb.materialIndex || fa.area != fb.area || fa.centroidX != fb.centroidX ||
        fa.centroidY != fb.centroidY)
      return false;
  }
  for (const auto vertex : a.vertices()) {
    const OpenMesh::Vec3d& pa = a.point(vertex);
    const OpenMesh::Vec3d& pb = b.point(vertex);
    if (pa[0] != pb[0] || pa[1] != pb[1]) return false;
  }
  return true;
}

// Needs the areas from computeGeometry, so it cannot run on a mesh that has only been built.
void refuseMeshBeyondItsCells(const MeshKP& mesh, const MeshKP::NodeTable& nodes, const std::string& fileName) {
  std::vector<korv::text::PlanNode> plan;
  plan.reserve(nodes.size());
  for (const auto& [number, point] : nodes) plan.push_back({static_cast<std::int32_t>(number), point[0], point[1]});
  std::vector<double> areas;
  areas.reserve(mesh.n_faces());
  for (const auto face : mesh.faces()) areas.push_back(mesh.data(face).area);
  if (const auto fault = korv::text::meshBeyondItsCells(plan, areas))
    korv::text::TextPlace{"mesh file", fileName}.fail(*fault);
}

MeshKP* loadMesh(const std::string& fileName) {
  MeshKP::NodeTable nodes;
  MeshKP::ElementTable elements;
  MeshKP::NodeStringTable nodeStrings;
  MeshKP::readMeshFile(fileName, nodes, elements, nodeStrings);
  // Said before the node strings find no edges and the contents no cells.
  if (elements.empty())
    korv::text::refuseMeshWithoutCells({"mesh file", fileName}, nodes.size(),
                                       " after a MESH2D line, before which every line is ignored");
  // Held by a unique_ptr so that a refusal in a later step frees the half-built mesh; release
  // hands it to the caller only at the end.
  auto mesh = std::make_unique<MeshKP>();
  buildMesh(*mesh, nodes, elements, nodeStrings, fileName);
  computeGeometry(*mesh);
  refuseMeshBeyondItsCells(*mesh, nodes, fileName);
  return mesh.release();
}

}  // namespace setup
