// Fuzz target: the model-definition loader and the kernels on what it admits.
//
// A small hydraulic model with boundaries (an inflow hydrograph, a rating curve), a source and
// node strings is written once as a model-definition file. The input patches a copy of it:
// records of 13 bytes, each choosing one stored dataset (set size, map, data, parameter or
// kernel plan; byte 0), one of its values (bytes 1 to 4) and the new value's bits (bytes 5 to
// 12: a 32-bit integer for integer datasets, a double for real ones). The patched file is
// loaded (with every load check) and, when admitted, stepped three times through every active
// kernel in identifier order. Any input ends in a refusal (KorvException) or in those steps;
// nothing else may happen.
#include "FuzzInput.h"

#include "HydraulicModel.h"
#include "KORVdomain.h"
#include "KorvException.h"
#include "LaunchRegistry.h"
#include "ModelDefinitionFile.h"
#include "catalogue/Catalogue.h"
#include "h5io/Dataset.h"
#include "model/Factory.h"
#include "parloop/Runtime.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

using model::DataID;
using model::KernelID;
using model::ParameterID;
using simulation::testing::HydraulicModel;
using simulation::testing::RunfileSpec;
using simulation::testing::Side;

const char* const command =
    R"({"SETUP":{"KORVHPC":{"KORVPLANE_2D":{"HYDRAULICS":{"PARAMETER":{"minimum_depth":0.001},)"
    R"("FRICTION":{"type":"manning"},"BOUNDARY":{"STANDARD":[{"string":"a"}]},)"
    R"("SOURCE":{"REGIONS":[{"region":"b"}]}},)"
    R"("GEOMETRY":{"STRINGDEF":[{"name":"a"}],"REGIONDEF":[{"name":"b"}]}}}}})";

RunfileSpec baseModel() {
  HydraulicModel model(4, 2, 1.0);
  model.setBed([](double x, double) { return -0.01 * x; });
  model.setSurface([](double x, double) { return x < 2.0 ? 0.5 : 0.0; });
  model.setParameter(ParameterID::FrictionOn, {1});
  model.setParameter(ParameterID::FrictionType, {1});
  model.setCellArray(DataID::Friction, std::vector<double>(16, 0.03));
  const int upstream = model.addNodeStringOnSide(Side::West);
  const int downstream = model.addNodeStringOnSide(Side::East);
  const int inflow = model.addBoundary(Side::West, 100, -1, 0, {0.0, 0.001});
  model.interpolateEdge(model.addSeries({{0.0, 0.5}, {100.0, 1.0}}), 0, upstream, inflow, 2);
  model.modifyEdge({1, 2, 2, 0, 0, 0, 0}, upstream, upstream, inflow);
  const int outflow = model.addBoundary(Side::East, 110, 1, 0);
  model.interpolateEdge(model.addSeries({{-1.0, 0.0}, {1.0, 2.0}}), 2, downstream, outflow, 0);
  model.modifyEdge({4, 1, 0, 0, 0, 0, 0}, downstream, downstream, outflow);
  const int rain = model.addSource({0, 1, 2}, 11);
  model.interpolateCell(model.addSeries({{0.0, 10.0}, {100.0, -10.0}}), rain, 0);
  model.modifyCell({7, 1, 0, 0, 0, 0, 0}, rain);
  model.planShallowWaterCore();
  model.planOnce(KernelID::InitFrictionFeatures);
  for (KernelID id : {KernelID::NodeStringHydStateCalc, KernelID::EdgeDataInterpolation, KernelID::EdgeDataModification,
                      KernelID::CellDataInterpolation, KernelID::CellDataModification, KernelID::HydBoundaryFluxes,
                      KernelID::HydFriction, KernelID::HydSource}) {
    model.plan(id);
  }
  return model.spec(command);
}

// The paths of every dataset the model-definition file holds.
std::vector<std::string> storedPaths(const std::string& runfile, const std::string& commandText) {
  std::unique_ptr<model::Model> composed = model::Factory::createModelFromCommandFile(commandText);
  composed->assemble();
  std::vector<std::string> paths{model::KernelIdsPath, model::KernelExecutionPath};
  for (model::SetID id : composed->getSetIds()) paths.push_back(composed->getSet(id)->getPath());
  for (model::MapID id : composed->getMapIds()) paths.push_back(composed->getMap(id)->getPath());
  for (DataID id : composed->getDataIds()) {
    if (composed->getData(id)->getDataType() != "string") paths.push_back(composed->getData(id)->getPath());
  }
  for (ParameterID id : composed->getPars()) paths.push_back(composed->getParameter(id)->getPath());
  const h5io::File file = h5io::openFile(runfile, h5io::ReadOnly);
  std::vector<std::string> stored;
  for (const std::string& path : paths) {
    if (h5io::exists(file, path)) stored.push_back(path);
  }
  return stored;
}

template <typename T>
T bitsOf(const std::uint8_t* bytes) {
  T value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// Applies one 13-byte record to the file.
void patch(const h5io::File& file, const std::vector<std::string>& paths, const std::uint8_t* record) {
  const std::string& path = paths[record[0] % paths.size()];
  const std::uint32_t position = bitsOf<std::uint32_t>(record + 1);
  h5io::openDataset(file, path).visit([&](auto&& table) {
    using Element = std::remove_pointer_t<decltype(table.data())>;
    if (table.count() == 0) return;
    Element* values = table.data();
    values[position % table.count()] = std::is_floating_point_v<Element>
                                           ? static_cast<Element>(bitsOf<double>(record + 5))
                                           : static_cast<Element>(bitsOf<std::int32_t>(record + 5));
    h5io::write(file, path, values, {table.dims()[0], table.dims()[1]});
  });
}

std::vector<char> bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every active kernel once per step, in identifier order, as the time loop runs them.
void stepKernels(simulation::KORVdomain& domain, int steps) {
  for (int step = 0; step < steps; ++step) {
    domain.timeStep = 1e12;
    for (KernelID id : domain.activeKernelIds()) simulation::registeredLaunches().at(id)(domain);
    if (!(std::isfinite(domain.timeStep) && domain.timeStep > 0.0)) return;
    domain.currentTime += domain.timeStep;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string runfile = korv::fuzz::writeInputFile("run.h5", nullptr, 0);
  static const std::vector<std::string> paths = [&] {
    parloop::setBackend(parloop::Backend::Sequential);
    const RunfileSpec base = baseModel();
    simulation::testing::writeRunfile(runfile, base);
    return storedPaths(runfile, base.commandText);
  }();
  static const std::vector<char> base = bytesOf(runfile);

  const std::string configuration = korv::fuzz::writeInputFile("simulation.json", nullptr, 0);
  const std::string results = korv::fuzz::writeInputFile("results.h5", nullptr, 0);
  std::ofstream(configuration) << R"({"SIMULATION":{"TIME":{"start":0,"end":10,"out":10},"OUTPUT":[]}})";
  korv::fuzz::writeInputFile("run.h5", reinterpret_cast<const std::uint8_t*>(base.data()), base.size());
  {
    const h5io::File file = h5io::openFile(runfile, h5io::ReadWrite);
    for (std::size_t offset = 0; offset + 13 <= size; offset += 13) patch(file, paths, data + offset);
  }

  const korv::fuzz::QuietStreams quiet;
  try {
    simulation::KORVdomain& domain = simulation::KORVdomain::getInstance(configuration, runfile);
    domain.initialize(-1, false, false, results);
    stepKernels(domain, 3);
  } catch (const KorvException&) {
  }
  simulation::KORVdomain::releaseInstance();
  return 0;
}
