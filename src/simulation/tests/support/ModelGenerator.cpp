#include "ModelGenerator.h"

#include "Factory.h"
#include "catalogue/Catalogue.h"
#include "h5io/Dataset.h"
#include "h5io/File.h"

#include <cmath>
#include <map>
#include <stdexcept>
#include <utility>

namespace simulation::testing {

namespace {

using model::DataID;
using model::MapID;
using model::SetID;

std::vector<double> meshArray(const RectangleMesh& mesh, double dx, DataID id) {
  std::vector<double> values;
  switch (id) {
    case DataID::Coordnts_NodesAll:
      return mesh.nodeXYZ;
    case DataID::GeomArea_CellsAll:
      return std::vector<double>(mesh.cellCount, 0.5 * dx * dx);
    case DataID::GeomLeng:
      for (int e = 0; e < mesh.edgeCount; ++e) {
        const int a = mesh.edgeNodes[2 * e], b = mesh.edgeNodes[2 * e + 1];
        values.push_back(std::hypot(mesh.nodeXYZ[3 * b] - mesh.nodeXYZ[3 * a], mesh.nodeXYZ[3 * b + 1] - mesh.nodeXYZ[3 * a + 1]));
      }
      return values;
    case DataID::NormVect:
      for (int e = 0; e < mesh.edgeCount; ++e) {
        // The left cell is counter-clockwise, so its outward normal is (dy, -dx) of its edge
        // walked in the cell's node order; edgeNodes keep that order.
        const int a = mesh.edgeNodes[2 * e], b = mesh.edgeNodes[2 * e + 1];
        const double ex = mesh.nodeXYZ[3 * b] - mesh.nodeXYZ[3 * a];
        const double ey = mesh.nodeXYZ[3 * b + 1] - mesh.nodeXYZ[3 * a + 1];
        const double length = std::hypot(ex, ey);
        values.push_back(ey / length);
        values.push_back(-ex / length);
      }
      return values;
    case DataID::EdgeSign_CellsAll:
      for (int c = 0; c < mesh.cellCount; ++c) {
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
          count += mesh.edgeCells[2 * e] != mesh.edgeCells[2 * e + 1];
        }
        values.push_back(count);
      }
      return values;
    default:
      return {};
  }
}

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
          neighbours.push_back(mesh.edgeCells[2 * e] == c ? mesh.edgeCells[2 * e + 1] : mesh.edgeCells[2 * e]);
        }
      }
      return neighbours;
    }
    default:
      return {};
  }
}

double defaultParameter(model::ParameterID id) {
  using P = model::ParameterID;
  static const std::map<P, double> defaults = {
      {P::Gravity, 9.81}, {P::FluidDensity, 1000.0}, {P::SedimentDensity, 2650.0},
      {P::FluidViscosity, 1e-6}, {P::MinWaterDepth, 0.001}};
  const auto found = defaults.find(id);
  return found == defaults.end() ? 0.0 : found->second;
}

template <typename T>
std::vector<T> converted(const std::vector<double>& values) {
  return std::vector<T>(values.begin(), values.end());
}

}  // namespace

RectangleMesh makeRectangleMesh(int nx, int ny, double dx) {
  RectangleMesh mesh;
  mesh.nodeCount = (nx + 1) * (ny + 1);
  for (int j = 0; j <= ny; ++j) {
    for (int i = 0; i <= nx; ++i) mesh.nodeXYZ.insert(mesh.nodeXYZ.end(), {i * dx, j * dx, 0.0});
  }
  std::map<std::pair<int, int>, int> edgeOfNodes;
  auto addCell = [&](int a, int b, int c) {
    const int cell = mesh.cellCount++;
    mesh.cellNodes.insert(mesh.cellNodes.end(), {a, b, c});
    const int corners[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
      const int from = corners[k], to = corners[(k + 1) % 3];
      const auto key = std::minmax(from, to);
      auto found = edgeOfNodes.find(key);
      if (found == edgeOfNodes.end()) {
        found = edgeOfNodes.emplace(key, mesh.edgeCount++).first;
        mesh.edgeCells.insert(mesh.edgeCells.end(), {cell, cell});
        mesh.edgeNodes.insert(mesh.edgeNodes.end(), {from, to});
      } else {
        mesh.edgeCells[2 * found->second + 1] = cell;
      }
      mesh.cellEdges.push_back(found->second);
    }
  };
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      const int n0 = j * (nx + 1) + i, n1 = n0 + 1, n2 = n0 + nx + 2, n3 = n0 + nx + 1;
      addCell(n0, n1, n2);
      addCell(n0, n2, n3);
    }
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
    std::vector<double> values = given != spec.arrays.end() ? given->second : meshArray(mesh, spec.dx, id);
    const std::vector<int> dims = data.getDimensions();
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
