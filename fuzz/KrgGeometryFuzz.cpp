// Fuzz target: a KRG geometry file as a river chain reads it: a one-region model of the
// multi-domain engine (its runfile JSON read through the model-file bridge) names the input as
// its geometry with the cross sections CS1 to CS4, and the Domain is set up without running:
// cross sections, soils, hydraulic tables, grid, initial state and boundaries. Any input ends
// in a set-up Domain or in KorvException; an input that reaches one of the engine's assertions
// is a finding.
#include "FuzzInput.h"

#include "EngineKinds.h"
#include "KORVcore/Settings.h"
#include "KORVrun/Domain.h"
#include "KORVrun/DomainKinds.h"
#include "KORVrun/ModelBridge.h"

#include <nlohmann/json.hpp>

#include <sstream>

namespace {

std::string model(const std::string& geometry, const std::string& inflow) {
  using nlohmann::json;
  const json sectionComputation = {{"type", "table"}, {"min_interval", 0.05}, {"max_interval", 0.2}};
  const json boundaries = json::array({{{"name", "inflow"}, {"type", "hydrograph"}, {"string", "upstream"},
                                        {"file", inflow}, {"slope", 1.0}},
                                       {{"type", "zero_gradient"}, {"string", "downstream"}}});
  const json region = {{"region_name", "river"},
                       {"GEOMETRY", {{"file", geometry}, {"cross_section_order", {"CS1", "CS2", "CS3", "CS4"}}}},
                       {"HYDRAULICS",
                        {{"PARAMETER", {{"minimum_water_depth", 0.001}, {"SECTION_COMPUTATION", sectionComputation}}},
                         {"FRICTION", {{"default_friction", 30}}},
                         {"BOUNDARY", boundaries},
                         {"INITIAL", {{"type", "backwater"}, {"q_out", 10.0}, {"WSE_out", 101.0}}}}},
                       {"TIMESTEP", {{"CFL", 0.9}, {"total_run_time", 60}}},
                       {"OUTPUT", {{"output_time_step", 60}}}};
  return json{{"SETUP", {{"simulation_name", "fuzz"}, {"KORVMD", {{"KORVCHAIN_1D", {region}}}}}}}.dump();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Korvella::DomainKinds kinds = [] {
    Korvella::DomainKinds made;
    korv::registerEngineKinds(made);
    return made;
  }();
  static const std::string inflow = [] {
    const std::string series = "0 10\n3600 10\n";
    return korv::fuzz::writeInputFile("inflow.txt", reinterpret_cast<const std::uint8_t*>(series.data()),
                                      series.size());
  }();
  const std::string path = korv::fuzz::writeInputFile("geometry.krg", data, size);
  const korv::fuzz::QuietStreams quiet;
  Korvella::Settings& settings = Korvella::getSettings();
  settings.workingDirectory = korv::fuzz::scratchFolder();
  settings.continueOnError = false;
  korv::fuzz::refusedAsInputFault([&] {
    const auto reader = [](std::istream& in, const std::string& name, KORVparse::InputBlock& root) {
      return Korvella::readJsonInput(in, name, 1, root);
    };
    Korvella::Domain domain(reader, {}, kinds);
    std::istringstream in(model(path, inflow));
    domain.readInput(in, "", false);
    domain.startSimulation();
  });
  return 0;
}
