/*
 * Builds the triangulated rectangle with the setup's own mesh functions and writes a complete
 * runfile for it. makeRectangleMesh numbers nodes and cells from 1 for the setup, then flattens
 * the result into zero-based arrays. writeRunfile composes the model from the command text and
 * walks its sets, maps, data and parameters in that order, because the dimensions of maps and data
 * are read once the sets are sized. For maps and arrays, entries in the spec win over mesh values
 * from meshMap and meshArray, and an empty result from those helpers means the mesh has nothing to
 * offer.
 */
#include "ModelGenerator.h"

#include "Factory.h"
#include "catalogue/Catalogue.h"
#include "h5io/Dataset.h"
#include "h5io/File.h"
#include "mesh/EdgeRules.h"
#include "mesh/MeshBuild.h"

#include <array>
#include <cmath>
#include <map>
#include <stdexcept>
#include <utility>

namespace simulation::testing {

namespace {

using model::DataID;
using model::MapID;
using model::SetID;

// An empty result tells writeRunfile that the array is not a mesh quantity, and it then writes
// zeros.
std::vector<double> meshArray(const RectangleMesh& mesh, DataID id) {
  std::vector<double> values;
  switch (id) {
    case DataID::Coordnts_NodesAll:
      return mesh.nodeXYZ;
    case DataID::GeomArea_CellsAll:
      return mesh.cellAreas;
    case DataID::GeomLeng:
      return mesh.edgeLengths;
    case DataID::NormVect:
      return mesh.normals;
    case DataID::CharSize:
      return mesh.charSizes;
    // The boundary needs no branch: its right cell repeats the left one, so both differences
    // vanish and hypot gives 0.
    case DataID::DistCent:  // 0 on the boundary
      for (int e = 0; e < mesh.edgeCount; ++e) {
        const int left = mesh.edgeCells[2 * e], right = mesh.edgeCells[2 * e + 1];
        values.push_back(std::hypot(mesh.centroids[2 * right] - mesh.centroids[2 * left],
                                    mesh.centroids[2 * right + 1] - mesh.centroids[2 * left + 1]));
      }
      return values;
    case DataID::EdgeSign_CellsAll:
      for (int c = 0; c < mesh.cellCount; ++c) {
        // A cell sees +1 on edges where it is the left cell, so sign times normal points out of
        // the cell. Boundary edges have their only cell on the left and therefore give +1.
        for (int k = 0; k < 3; ++k) values.push_back(mesh.edgeCells[2 * mesh.cellEdges[3 * c + k]] == c ? 1 : -1);
      }
      return values;
    case DataID::Topology:
      return std::vector<double>(mesh.cellNodes.begin(), mesh.cellNodes.end());
    case DataID::NrTrueNb:
      for (int c = 0; c < mesh.cellCount; ++c) {
        int count = 0;
        for (int k = 0; k < 3; ++k) {
          const int e = mesh.cellEdges[3 * c + k];
          // The comparison adds 1 for an edge with two different cells and 0 for a boundary edge.
          // In a 1 x 1 mesh each triangle has only the diagonal as an inner edge, so both cells
          // get 1.
          count += mesh.edgeCells[2 * e] != mesh.edgeCells[2 * e + 1];
        }
        values.push_back(count);
      }
      return values;
    default:
      return {};
  }
}

// Maps unknown to the mesh come back empty, which writeRunfile accepts only when the map has no
// rows.
std::vector<int> meshMap(const RectangleMesh& mesh, MapID id) {
  switch (id) {
    case MapID::CellsAll_EdgesAll:
      return mesh.cellEdges;
    case MapID::EdgesAll_CellsAll:
      return mesh.edgeCells;
    case MapID::CellsAll_NbrCells: {
      std::vector<int> neighbours;
      for (int c = 0; c < mesh.cellCount; ++c) {
        for (int k = 0; k < 3; ++k) {
          const int e = mesh.cellEdges[3 * c + k];
          // Takes the cell on the other side of edge k. On a boundary edge both entries are c, so
          // the cell becomes its own neighbour and the index stays valid.
          neighbours.push_back(mesh.edgeCells[2 * e] == c ? mesh.edgeCells[2 * e + 1] : mesh.edgeCells[2 * e]);
        }
      }
      return neighbours;
    }
    default:
      return {};
  }
}

// Parameters without an entry here get 0, so a kernel that needs another value must have it set in
// the spec.
double defaultParameter(model::ParameterID id) {
  using P = model::ParameterID;
  static const std::map<P, double> defaults = {
      {P::Gravity, 9.81}, {P::FluidDensity, 1000.0}, {P::SedimentDensity, 2650.0},
      {P::FluidViscosity, 1e-6}, {P::MinWaterDepth, 0.001}, {P::DTmax, 100.0}};
  const auto found = defaults.find(id);
  return found == defaults.end() ? 0.0 : found->second;
}

// Conversion to an integer type cuts the fraction towards zero, so integer data should be given as
// whole numbers.
template <typename T>
std::vector<T> converted(const std::vector<double>& values) {
  return std::vector<T>(values.begin(), values.end());
}

}  // namespace

// Nodes run row by row from the corner at the origin, and each square contributes two consecutive
// cells, 2 (j nx + i) and the one after it.
RectangleMesh makeRectangleMesh(int nx, int ny, double dx) {
  setup::MeshKP::NodeTable nodes;
  for (int j = 0; j <= ny; ++j) {
    // The node in column i and row j gets number j (nx + 1) + i + 1; with nx = 2, i = 1 and j = 1
    // that is 5.
    for (int i = 0; i <= nx; ++i) nodes[static_cast<std::uint32_t>(nodes.size() + 1)] = {i * dx, j * dx, 0.0};
  }
  setup::MeshKP::ElementTable elements;
  // Takes zero-based node indices and shifts them to the setup's numbering from 1.
  auto addCell = [&](int a, int b, int c) {
    const auto number = static_cast<std::uint32_t>(elements.size() + 1);
    elements[number] = {{a + 1, b + 1, c + 1}, 1, 0.0, number};
  };
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      // For nx = 2, i = 1, j = 0 the corners are 1, 2, 5 and 4, counter-clockwise from the lower
      // left. The two triangles run along the diagonal n0-n2 in opposite directions, as neighbours
      // in a half-edge mesh must.
      const int n0 = j * (nx + 1) + i, n1 = n0 + 1, n2 = n0 + nx + 2, n3 = n0 + nx + 1;
      addCell(n0, n1, n2);
      addCell(n0, n2, n3);
    }
  }
  setup::MeshKP built;
  setup::buildMesh(built, nodes, elements, {}, "generated rectangle");
  setup::computeGeometry(built);

  RectangleMesh mesh;
  mesh.nodeCount = static_cast<int>(built.n_vertices());
  mesh.cellCount = static_cast<int>(built.n_faces());
  mesh.edgeCount = static_cast<int>(built.n_edges());
  // Node number minus 1 must equal the position in nodeXYZ, so this relies on the table being
  // visited in ascending order.
  for (const auto& [number, point] : nodes) mesh.nodeXYZ.insert(mesh.nodeXYZ.end(), {point[0], point[1], point[2]});
  for (const auto& [number, element] : elements) {
    for (int k = 0; k < 3; ++k) {
      mesh.cellNodes.push_back(element.nodes[k] - 1);
      const auto from = setup::MeshKP::VertexHandle(element.nodes[k] - 1);
      const auto to = setup::MeshKP::VertexHandle(element.nodes[(k + 1) % 3] - 1);
      // The half-edge from node k to node k + 1 exists because the cell was entered in this
      // orientation; its edge index ties the cell to the per-edge arrays below.
      mesh.cellEdges.push_back(built.edge_handle(built.find_halfedge(from, to)).idx());
    }
    const auto& face = built.data(setup::MeshKP::FaceHandle(static_cast<int>(number) - 1));
    mesh.cellAreas.push_back(face.area);
    mesh.centroids.insert(mesh.centroids.end(), {face.centroidX, face.centroidY});
  }
  for (const auto edge : built.edges()) {
    const auto first = built.halfedge_handle(edge, 0);
    const std::array<int, 2> cells = setup::edgeCells(built, edge);
    const std::array<double, 2> sizes = setup::characteristicSizes(built, edge);
    const auto& record = built.data(edge);
    mesh.edgeCells.insert(mesh.edgeCells.end(), cells.begin(), cells.end());
    mesh.edgeNodes.insert(mesh.edgeNodes.end(),
                          {built.from_vertex_handle(first).idx(), built.to_vertex_handle(first).idx()});
    mesh.edgeClasses.push_back(setup::topologyClass(built, edge));
    mesh.edgeLengths.push_back(record.length);
    mesh.normals.insert(mesh.normals.end(), {record.normalX, record.normalY});
    mesh.charSizes.insert(mesh.charSizes.end(), sizes.begin(), sizes.end());
  }
  return mesh;
}

void writeRunfile(const std::string& path, const RunfileSpec& spec) {
  const RectangleMesh mesh = makeRectangleMesh(spec.nx, spec.ny, spec.dx);
  std::unique_ptr<model::Model> model = model::Factory::createModelFromCommandFile(spec.commandText);
  model->assemble();
  const h5io::File file = h5io::openFile(path, h5io::Truncate);
  model::writeModelDefinition(file, spec.commandText);

  for (SetID id : model->getSetIds()) {
    api::ISet& set = *model->getSet(id);
    const auto given = spec.setSizes.find(id);
    int size = given != spec.setSizes.end() ? given->second : 0;
    // The mesh sizes replace whatever the spec gives for these three sets, so they cannot disagree
    // with the mesh arrays.
    if (id == SetID::NodesAll) size = mesh.nodeCount;
    if (id == SetID::CellsAll) size = mesh.cellCount;
    if (id == SetID::EdgesAll) size = mesh.edgeCount;
    set.setSize(size);
    model::writeSetSize(file, set);
  }
  for (MapID id : model->getMapIds()) {
    const api::IMap& map = *model->getMap(id);
    const auto given = spec.maps.find(id);
    std::vector<int> entries = given != spec.maps.end() ? given->second : meshMap(mesh, id);
    // A map of an empty set may stay empty. With rows to fill, stopping here is better than a
    // runfile with invented indices.
    if (entries.empty() && map.getDimensions()[0] > 0) {
      throw std::invalid_argument("the test runfile needs the entries of map " + map.getPath());
    }
    model::writeTable(file, map, converted<std::int32_t>(std::vector<double>(entries.begin(), entries.end())));
  }
  for (DataID id : model->getDataIds()) {
    const api::IData& data = *model->getData(id);
    if (data.isDerived()) continue;
    if (data.getDataType() == "string") {
      std::vector<std::string> names;
      for (int i = 0; i < data.getDimensions()[0]; ++i) names.push_back("string" + std::to_string(i));
      model::writeTexts(file, data, names);
      continue;
    }
    const auto given = spec.arrays.find(id);
    std::vector<double> values = given != spec.arrays.end() ? given->second : meshArray(mesh, id);
    const std::vector<int> dims = data.getDimensions();
    // Covers arrays that neither the spec nor the mesh supplies, and also arrays given as empty.
    // For 8 rows of 2 values it writes 16 zeros, and for an empty set nothing.
    if (values.empty()) values.assign(static_cast<std::size_t>(dims[0]) * dims[1], 0.0);
    if (data.getDataType() == "int") {
      model::writeTable(file, data, converted<std::int32_t>(values));
    } else {
      model::writeTable(file, data, values);
    }
  }
  for (model::ParameterID id : model->getPars()) {
    const api::IParameter& parameter = *model->getParameter(id);
    if (parameter.isDerived()) continue;
    const auto given = spec.parameters.find(id);
    // A given vector is passed on whole, whereas a default is repeated for every component of the
    // parameter.
    const std::vector<double> values = given != spec.parameters.end()
                                           ? given->second
                                           : std::vector<double>(parameter.getSize(), defaultParameter(id));
    if (parameter.getDataType() == "int") {
      model::writeParameter(file, parameter, converted<std::int32_t>(values));
    } else {
      model::writeParameter(file, parameter, values);
    }
  }
  // Every run copies the minimum depth into its results, whatever the model.
  if (!h5io::exists(file, "Parameters/MinWaterDepth")) {
    const double minimumDepth = defaultParameter(model::ParameterID::MinWaterDepth);
    h5io::write(file, "Parameters/MinWaterDepth", &minimumDepth, {1, 1});
  }
  model::writeKernelPlans(file, spec.plans);
}

}  // namespace simulation::testing
