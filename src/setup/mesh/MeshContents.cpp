/*
 * Fills the contents that derive from the computational mesh. Content 0 loads the mesh file, and
 * contents 1 to 5 reach that mesh through their parent 0, so it has to be filled before them. All
 * process functions share one signature: without write they store nothing and at most check the
 * command file, with write they allocate the content and then set its values. meshContents ties
 * the functions to their numbers, parents and component counts, and the static object at the end
 * registers it.
 */
#include "mesh/MeshContents.h"

#include "GeometryDigest.h"
#include "IContent.h"
#include "KorvException.h"
#include "mesh/MeshBuild.h"

#include "dataio/ICommandFileReader.h"

#include <array>
#include <cstdint>
#include <iostream>
#include <memory>
#include <vector>

namespace setup {

namespace {

const std::string meshPath = "SETUP/KORVHPC/KORVPLANE_2D/GEOMETRY/mesh_file";
const std::string fixedBedPath = "SETUP/KORVHPC/KORVPLANE_2D/MORPHOLOGY/BEDMATERIAL/FIXED_BED";

// Dereferences the parent's mesh, so it may be called only once content 0 is loaded, which is why
// its callers test write first.
MeshKP& meshOf(api::IContent* content) { return *content->getParent(0)->getMesh(); }

// The three nodes of a cell, in the order of its half-edges.
std::array<std::int32_t, 3> cellNodes(const MeshKP& mesh, int face) {
  std::array<std::int32_t, 3> nodes{};
  MeshKP::HalfedgeHandle half = mesh.halfedge_handle(MeshKP::FaceHandle(face));
  for (std::int32_t& node : nodes) {
    // Starts with the node at the end of the first half-edge, not at its beginning. Three steps
    // close the circle because every cell is a triangle.
    node = mesh.to_vertex_handle(half).idx();
    half = mesh.next_halfedge_handle(half);
  }
  return nodes;
}

// The text at path; a missing path is reported by the reader and clears valid.
std::string requiredText(api::ICommandFileReader* reader, const std::string& path, bool& valid) {
  bool found = false;
  std::string text = reader->getString(path, found);
  if (!found) valid = false;
  return text;
}

}  // namespace

void readMeshContent(api::IContent* const& content, api::ICommandFileReader* const& reader, bool& valid,
                     const bool& write) {
  // Read before the write test, so that a missing path is already reported when contents are only
  // being checked.
  const std::string fileName = requiredText(reader, meshPath, valid);
  if (!write) return;
  std::unique_ptr<MeshKP> mesh(loadMesh(fileName));
  // Gives the content its length of 1; setMesh then replaces the empty mesh that allocate made.
  content->allocate(1);
  content->setMesh(mesh.release());
}

void storeMinimumBottomElevation(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                 const bool& write) {
  if (!write) return;
  const double minimum = meshOf(content).minElevation;
  std::cout << " -> Minimum bottom elevation: " << minimum << std::endl;
  content->allocate(1);
  content->setReal(minimum);
}

void storeNodeCount(api::IContent* const& content, api::ICommandFileReader* const&, bool&, const bool& write) {
  if (!write) return;
  const auto count = static_cast<std::int32_t>(meshOf(content).n_vertices());
  std::cout << " -> Number of Nodes: " << count << std::endl;
  content->allocate(1);
  content->setInteger(count);
}

void storeNodeCoordinates(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                          const bool& write) {
  if (!write) return;
  const MeshKP& mesh = meshOf(content);
  const int count = static_cast<int>(mesh.n_vertices());
  content->allocate(static_cast<std::uint32_t>(count));
#pragma omp parallel for schedule(static)
  // Each pass fills only the row of its own node, so threads never write the same value. The row
  // number is the vertex index, which the cell nodes of content 4 refer to.
  for (int v = 0; v < count; ++v) {
    const OpenMesh::Vec3d& point = mesh.point(MeshKP::VertexHandle(v));
    for (std::uint32_t k = 0; k < 3; ++k) content->setReal(static_cast<std::uint32_t>(v), k, point[k]);
  }
}

void storeCellNodes(api::IContent* const& content, api::ICommandFileReader* const&, bool&, const bool& write) {
  if (!write) return;
  const MeshKP& mesh = meshOf(content);
  const int count = static_cast<int>(mesh.n_faces());
  content->allocate(static_cast<std::uint32_t>(count));
#pragma omp parallel for schedule(static)
  for (int f = 0; f < count; ++f) {
    const std::array<std::int32_t, 3> nodes = cellNodes(mesh, f);
    // Three columns, matching the component count that meshContents declares for DataID::Topology;
    // a larger k would fail the component check.
    for (std::uint32_t k = 0; k < 3; ++k) content->setInteger(static_cast<std::uint32_t>(f), k, nodes[k]);
  }
}

std::string meshGeometryDigest(const MeshKP& mesh) {
  const int cells = static_cast<int>(mesh.n_faces()), nodes = static_cast<int>(mesh.n_vertices());
  // Both tables are laid out row by row like contents 4 and 3. They are filled serially, since
  // push_back and insert have to keep the order of cells and nodes.
  std::vector<std::int32_t> topology;
  topology.reserve(3 * static_cast<std::size_t>(cells));
  for (int f = 0; f < cells; ++f)
    for (const std::int32_t node : cellNodes(mesh, f)) topology.push_back(node);
  std::vector<double> coordinates;
  coordinates.reserve(3 * static_cast<std::size_t>(nodes));
  for (int v = 0; v < nodes; ++v) {
    const OpenMesh::Vec3d& point = mesh.point(MeshKP::VertexHandle(v));
    coordinates.insert(coordinates.end(), {point[0], point[1], point[2]});
  }
  korv::GeometryDigest digest;
  digest.addTable(topology.data(), static_cast<std::uint64_t>(cells), 3);
  digest.addTable(coordinates.data(), static_cast<std::uint64_t>(nodes), 3);
  return digest.text();
}

void checkFixedBedMesh(api::IContent* const& content, api::ICommandFileReader* const& reader, bool& valid,
                       const bool& write) {
  // Only a pointer is taken here, because without write the parent's mesh may not be loaded yet;
  // it is first followed in meshesMatch.
  const MeshKP* mesh = content->getParent(0)->getMesh();
  // Any other type needs no second mesh: the content stays unallocated and valid is left as it
  // was.
  if (reader->getString(fixedBedPath + "/type", std::string()) != "mesh") return;
  const std::string fileName = requiredText(reader, fixedBedPath + "/mesh_file", valid);
  if (!write) return;
  std::unique_ptr<MeshKP> fixedBed(loadMesh(fileName));
  // The original mesh goes first, so the fixed-bed mesh may carry extra nodes but not lack any.
  // Elevations may differ, as they are what the second mesh is read for.
  const bool consistent = meshesMatch(*mesh, *fixedBed);
  KORV_ASSERT(consistent, "KORVplane/setup/processing/MeshKP", "Fixed bed mesh ist not consistent with original mesh.");
  content->allocate(1);
  content->setMesh(fixedBed.release());
}

// The numbers 0 to 5 mean the same content in every table below, so a new content needs its
// entries under one number throughout.
ContentCatalogue meshContents() {
  using model::DataID;
  ContentCatalogue part;
  part.descriptions = {
      {0, "the computational mesh read from the .2dm file"},
      {1, "reference bottom elevation: the smallest element elevation of the mesh"},
      {2, "number of mesh nodes"},
      {3, "coordinates (x, y, z) of the mesh nodes"},
      {4, "the three nodes of every cell"},
      {5, "mesh of the fixed-bed elevation"},
  };
  part.parents = {{1, {0}}, {2, {0}}, {3, {0}}, {4, {0}}, {5, {0}}};
  // Meshes have 0 components, the only size that setType accepts for KR_MESH.
  part.temporaryProperties = {
      {0, model::EntityProps{"mesh", 0, KR_MESH}},
      {5, model::EntityProps{"fixbed_mesh", 0, KR_MESH}},
  };
  part.components.parameters = {{model::ParameterID::RefBottomEl, 1}};
  part.components.sets = {{model::SetID::NodesAll, 2}};
  // These counts must agree with the loops over k in storeNodeCoordinates and storeCellNodes.
  part.components.data = {{DataID::Coordnts_NodesAll, 3}, {DataID::Topology, 4}};
  part.processFunctions = {
      {0, readMeshContent}, {1, storeMinimumBottomElevation}, {2, storeNodeCount},
      {3, storeNodeCoordinates}, {4, storeCellNodes}, {5, checkFixedBedMesh},
  };
  return part;
}

namespace {
// Constructed during static initialization, so no function has to be called to make these contents
// known.
const ContentRegistration registration("mesh", meshContents);
}

}  // namespace setup
