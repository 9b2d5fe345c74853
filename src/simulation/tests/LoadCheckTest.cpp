// The kernels' load checks on a loaded domain: a model the simulation cannot run (an unknown
// friction closure, more tracers than the data hold, a module whose data it lacks) and index
// data that would send a body outside its arrays (a series length, a record position, a
// node-string size) are refused with a message that names the datum, the element and what was
// expected; sound models pass. (The bed-load checks: MorphologyModelTest.)
#include "HydraulicModel.h"
#include "KORVdomain.h"
#include "ProgramRunner.h"

#include "KorvException.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

namespace {

using model::DataID;
using model::KernelID;
using model::ParameterID;
using simulation::testing::HydraulicModel;
using simulation::testing::RunfileSpec;
using simulation::testing::Side;

const std::string hydraulics = R"("HYDRAULICS":{"PARAMETER":{"minimum_depth":0.001},"FRICTION":{"type":"manning"},)"
                               R"("BOUNDARY":{"STANDARD":[{"string":"a"}]}},"GEOMETRY":{"STRINGDEF":[{"name":"a"}]})";

std::string command(const std::string& extra = "") {
  return R"({"SETUP":{"KORVHPC":{"KORVPLANE_2D":{)" + hydraulics + extra + "}}}}";
}

// A channel with an inflow whose discharge comes from a series over the upstream node string.
HydraulicModel boundaryModel() {
  HydraulicModel model(4, 2, 1.0);
  model.setSurface([](double, double) { return 1.0; });
  model.setParameter(ParameterID::FrictionOn, {1});
  model.setParameter(ParameterID::FrictionType, {1});
  const int upstream = model.addNodeStringOnSide(Side::West);
  const int inflow = model.addBoundary(Side::West, 100, -1, 0, {0.0, 0.001});
  model.interpolateEdge(model.addSeries({{0.0, 1.0}, {1e6, 1.0}}), 0, upstream, inflow, 0);
  model.modifyEdge({1, 2, 0, 0, 0, 0, 0}, upstream, upstream, inflow);
  // The checks run for the kernels that will run.
  model.planOnce(KernelID::InitFrictionFeatures);
  for (KernelID id : {KernelID::NodeStringHydStateCalc, KernelID::EdgeDataInterpolation,
                      KernelID::EdgeDataModification, KernelID::HydFriction, KernelID::Update}) {
    model.plan(id);
  }
  return model;
}

// Loads the runfile into the domain, which runs the load checks; returns the report lines, empty
// when every check passed.
std::string loadChecksOf(const std::string& name, const RunfileSpec& spec) {
  const std::string folder = simulation::testing::freshFolder(name + "_" + std::to_string(getpid()));
  simulation::testing::writeRunfile(folder + "/run.h5", spec);
  std::ofstream(folder + "/simulation.json") << R"({"SIMULATION":{"TIME":{"start":0,"end":1,"out":1},"OUTPUT":[]}})";
  simulation::KORVdomain& domain = simulation::KORVdomain::getInstance(folder + "/simulation.json", folder + "/run.h5");
  std::string errors;
  try {
    domain.initialize(-1, false, false, folder + "/results.h5");
  } catch (const KorvException& failure) {
    errors = failure.report().empty() ? "KorvException without a message" : korv::reportLines(failure);
  }
  simulation::KORVdomain::releaseInstance();
  return errors;
}

// The scalar update of n tracers from t = 0, the suspended load starting at susloadStart (1e12:
// never; a runfile of an earlier setup holds 0) and the turbulence never.
const std::string tracers = R"(,"TRACERS":{"PARAMETER":{"num_tracers":1}})";
void transport(RunfileSpec& spec, int n, double susloadStart) {
  spec.parameters[ParameterID::NumTracers] = {static_cast<double>(n)};
  spec.parameters[ParameterID::TracerStart] = {0.0};
  spec.parameters[ParameterID::SusloadStart] = {susloadStart};
  spec.parameters[ParameterID::TurbulStart] = {1e12};
  spec.plans.push_back({KernelID::ScalarUpdate, 0.0, 0.0, 1e12});
}

TEST(LoadChecks, RefuseWhatTheKernelsCannotRunAndPassSoundModels) {
  struct Case {
    const char* name;
    std::string extraCommand;
    std::function<void(RunfileSpec&)> change;
    const char* expected;  // part of the error line; empty: the checks pass
  };
  const Case cases[] = {
      {"sound", "", [](RunfileSpec&) {}, ""},
      {"morphology_never_starts", R"(,"MORPHOLOGY":{"PARAMETER":{"start":1}})", [](RunfileSpec&) {}, ""},
      {"friction_type", "", [](RunfileSpec& spec) { spec.parameters[ParameterID::FrictionType] = {7}; },
       "The model's friction type (parameter FrictionType) is 7, expected 1 (manning), 2 (strickler), 3 (chezy) "
       "or 4 (bezzola)."},
      {"series_length", "", [](RunfileSpec& spec) { spec.arrays[DataID::ListSize_InSeries] = {5}; },
       "Inconsistent model-definition data 'InSeries/ListSize', element 0: "},
      {"record_position", "", [](RunfileSpec& spec) { spec.arrays[DataID::KeyPostn_EdInterp] = {0, 17}; },
       "Inconsistent model-definition data 'EdInterp/KeyPostn', element 0: "},
      {"modification_position", "",
       [](RunfileSpec& spec) { spec.arrays[DataID::ModfInfo_EdModDat] = {1, 2, 40, 0, 0, 0, 0}; },
       "Inconsistent model-definition data 'EdModDat/ModfInfo', element 0: "},
      {"node_string_size", "", [](RunfileSpec& spec) { spec.arrays[DataID::ListSize_NodeStrg] = {201}; },
       "Inconsistent model-definition data 'NodeStrg/ListSize', element 0: "},
      {"tracers", tracers, [](RunfileSpec& spec) { transport(spec, 1, 1e12); }, ""},
      {"tracers_with_suspended_load", tracers, [](RunfileSpec& spec) { transport(spec, 1, 0.0); },
       "The model starts its suspended load at t = 0 s (SusloadStart), but holds no data 'CellsAll/SusState' for "
       "it."},
      {"tracer_count", tracers, [](RunfileSpec& spec) { transport(spec, 7, 1e12); },
       "The model transports 7 scalars of its tracers (parameter NumTracers), expected 0 to 5."},
  };
  for (const Case& c : cases) {
    RunfileSpec spec = boundaryModel().spec(command(c.extraCommand));
    c.change(spec);
    const std::string errors = loadChecksOf(c.name, spec);
    if (std::string(c.expected).empty()) {
      EXPECT_EQ(errors, "") << c.name;
    } else {
      EXPECT_NE(errors.find(std::string(" -> ") + c.expected), std::string::npos) << c.name << ": " << errors;
    }
  }
}

}  // namespace
