// setup::MeshKP: the setup program's triangle mesh, read from a `.2dm` file.
//
// A half-edge triangle mesh (OpenMesh) whose faces carry the element's elevation, material
// index and geometry (area, equivalent diameter, centroid) and whose edges carry their length,
// unit normal, the doubled distances to the centroids of their two faces and the name of the
// node string that runs along them. Vertex i is the i-th node and face i the i-th element in
// ascending file number. Faces are counter-clockwise: the edge normal points from an edge's
// first face to its second, and out of the mesh on the boundary.
//
// Built once by the mesh content (content 0) through readMeshFile, buildMesh and
// computeGeometry (MeshFile.h, MeshBuild.h) and read by every cell, edge, region, boundary and
// source process function.
#pragma once

#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace setup {

struct MyTraits : public OpenMesh::DefaultTraits {
  typedef OpenMesh::Vec3d Point;

  VertexAttributes(OpenMesh::Attributes::None);
  HalfedgeAttributes(OpenMesh::Attributes::PrevHalfedge);
  EdgeAttributes(OpenMesh::Attributes::None);
  FaceAttributes(OpenMesh::Attributes::None);

  FaceTraits {
  public:
    double elevation = 0.0;
    std::int32_t materialIndex = 0;
    double area = 0.0;               // positive: the nodes run counter-clockwise
    double equivalentDiameter = 0.0; // diameter of the circle of the same area
    double centroidX = 0.0;
    double centroidY = 0.0;
  };

  EdgeTraits {
  public:
    double length = 0.0;
    double normalX = 0.0;  // unit normal to the right of the first half-edge
    double normalY = 0.0;
    double distanceLeft = 0.0;   // 2 x distance from the first face's centroid; 0 without face
    double distanceRight = 0.0;  // the same for the second face
    std::string nodeString;      // the node string along the edge; empty when none
  };
};

class MeshKP : public OpenMesh::TriMesh_ArrayKernelT<MyTraits> {
public:
  // Parsed `.2dm` content, keyed by the file's numbers (ascending iteration).
  struct Element {
    std::int32_t nodes[3];
    std::int32_t materialIndex;
    double elevation;
    std::uint32_t line;  // line of the file that defines the element, for messages
  };
  using NodeTable = std::map<std::uint32_t, OpenMesh::Vec3d>;
  using ElementTable = std::map<std::uint32_t, Element>;
  using NodeStringTable = std::map<std::string, std::vector<std::int32_t>>;

  // Parses the `.2dm` file (MeshFile.cpp). Every malformed line is refused with a message that
  // names the file and the line; see MeshBuild.h for the rules.
  static void readMeshFile(const std::string& fileName, NodeTable& nodes, ElementTable& elements,
                           NodeStringTable& nodeStrings);

  // (name, edge indices) of every node string, in name order.
  std::vector<std::pair<std::string, std::vector<std::int32_t>>> getNodeStrings() const;

  std::map<std::string, std::vector<std::int32_t>> nodeStringEdges;
  // Per edge of nodeStringEdges: +1 when the string runs along the edge's first half-edge.
  std::map<std::string, std::vector<std::int32_t>> nodeStringDirections;
  // Distinct material indices in order of first appearance over the faces.
  std::vector<std::int32_t> materials;
  double minElevation = std::numeric_limits<double>::max();
};

}  // namespace setup
