// Tracers and temperature through every program: a Manning channel at normal depth carrying a
// tracer pulse fed by a source on its marked columns and, from a "passive_in" inflow at 15
// degrees, warm water into a channel at 5 degrees (diffusing, to a "passive_out" outflow). The
// double-precision run on 2 threads fills the channel with the inflow's temperature; runs on 1
// and 15 threads agree with it to round-off, the emulated device within 1e-9, the
// single-precision program within a stated tolerance; the results program exports the
// concentrations and temperatures as the states give them; a model that continues the run
// starts from its stored states, a model of another mesh of as many cells is refused them.
#include "BoundaryTestSupport.h"
#include "TransportRunSupport.h"

#include "ProcessRun.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace boundarytest;
using namespace transporttest;

nlohmann::json transportChannel(const fs::path& folder, const Channel& channel) {
  nlohmann::json command = channel.command(folder, [](int i) { return i >= 5 && i < 10; });
  nlohmann::json& plane = at(command, "/SETUP/KORVHPC/KORVPLANE_2D");
  plane["TRACERS"] = nlohmann::json::parse(R"({
    "PARAMETER": {"tracers_start": 0, "num_tracers": 1, "tracer_diffusivity_l": [0.05], "tracer_diffusivity_t": [0.01]},
    "INITIAL": {"type": "region_defined", "regions": [{"region_name": "marked", "tracers": [1.0]}]},
    "BOUNDARY": {"STANDARD": [{"name": "tracer_out", "string_name": "downstream", "type": "zero_gradient_out"}]},
    "SOURCE": [{"name": "dye", "type": "total", "region_name": "marked", "sink": "exact", "data1": 1e-3, "data": [1.0]}]
  })");
  plane["TEMPERATURE"] = nlohmann::json::parse(R"({
    "PARAMETER": {"fluid_specific_heat": 4186},
    "DIFFUSION": {"diffusion_type": "constant",
                  "longitudinal_diffusion_coeff": 0.5, "transversal_diffusion_coeff": 0.1},
    "INITIAL": {"type": "region_defined", "regions": [{"region_name": "all", "value": 5.0}]},
    "BOUNDARY": {"STANDARD": [
      {"name": "warm_in", "string_name": "upstream", "type": "passive_in", "value": 15.0},
      {"name": "warm_out", "string_name": "downstream", "type": "passive_out"}
    ]}
  })");
  return command;
}

// States at output index `index` of two runs: the largest difference of the tracer amounts and
// of h T.
struct Difference {
  double tracer = 0.0, heat = 0.0;
};
Difference differenceOf(const fs::path& a, const fs::path& b, int index) {
  Difference d;
  const auto trcA = stored(a, "CellsAll/TrcState", index), trcB = stored(b, "CellsAll/TrcState", index);
  const auto tmpA = stored(a, "CellsAll/TmpState", index), tmpB = stored(b, "CellsAll/TmpState", index);
  for (std::size_t i = 0; i < trcA.size(); ++i) {
    d.tracer = std::max(d.tracer, std::fabs(trcA[i][0] - trcB[i][0]));
    d.heat = std::max(d.heat, std::fabs(tmpA[i][0] - tmpB[i][0]));
  }
  return d;
}

TEST(TransportPrograms, ChannelRunsAgreeOnThreadsAndPrecisionsExportAndContinue) {
  const fs::path folder = testFolder();
  const Channel channel;
  SimulationRun run;
  run.end = 1500.0;
  run.out = 100.0;
  run.outputs = {"water_depth", "tracer1", "temperature"};
  const ModelRun model = runModel(folder, transportChannel(folder, channel), run);
  ASSERT_TRUE(model.succeeded()) << model.printed();
  const fs::path results = folder / "results.h5";

  // The inflow's 15 degrees fill the channel, flushed 2.6 times by t = 1500 s, to 1e-6.
  for (const double T : perDepth(results, 15, "CellsAll/TmpState", 0)) EXPECT_NEAR(T, 15.0, 1e-6);
  // On the way the front has passed the middle at t = 300 s (x = 316 m) but not the end.
  const auto front = perDepth(results, 3, "CellsAll/TmpState", 0);
  EXPECT_NEAR(front.front(), 15.0, 1e-3);
  EXPECT_NEAR(front.back(), 5.0, 1e-3);

  // 1 and 15 threads: the same steps and the same states to round-off at t = 100 s; the emulated
  // device (korv_gpu_test_worker, host buffers as device copies) within 1e-9. The
  // single-precision program, whose water surfaces 100 m above the datum keep 6 digits of the
  // depth, within 2e-3 of the pulse's amount of 1 and 0.05 degrees metres of h T (half a per
  // cent of the 10 degrees across the warm front) in every cell.
  struct Variant {
    const char* program;
    int threads;
    double tracer, heat;
  };
  for (const Variant& v : {Variant{"KRv4_KORVHPC_omp", 1, 1e-13, 1e-12}, Variant{"KRv4_KORVHPC_omp", 15, 1e-13, 1e-12},
                           Variant{"korv_gpu_test_worker", 1, 1e-9, 1e-9}, Variant{"KRv4_KORVHPC_seq_single", 1, 2e-3, 0.05}}) {
    SCOPED_TRACE(std::string(v.program) + " on " + std::to_string(v.threads) + " threads");
    SimulationRun variant = run;
    variant.end = 100.0;
    variant.program = v.program;
    variant.threads = v.threads;
    variant.results = std::string(v.program) + "_" + std::to_string(v.threads) + ".h5";
    const auto other = runSimulation(folder, variant);
    ASSERT_EQ(other.exitCode, 0) << other.out << other.err;
    const Difference d = differenceOf(results, folder / variant.results, 1);
    EXPECT_LE(d.tracer, v.tracer);
    EXPECT_LE(d.heat, v.heat);
  }

  // The results program: an XDMF document with the two quantities, their values in the
  // auxiliary file those of the states.
  const auto exported = exportResults(folder, "results.h5", "channel.xdmf");
  ASSERT_EQ(exported.exitCode, 0) << exported.out << exported.err;
  const std::string document = korv::testing::readTextFile((folder / "channel.xdmf").string());
  EXPECT_NE(document.find("Name=\"tracer1\""), std::string::npos);
  EXPECT_NE(document.find("Name=\"temperature\""), std::string::npos);
  const auto exportedTemperature = table(folder / "channel_aux.h5", "temperature/3");
  const auto exportedTracer = table(folder / "channel_aux.h5", "tracer1/3");
  const auto T = perDepth(results, 3, "CellsAll/TmpState", 0);
  const auto c = perDepth(results, 3, "CellsAll/TrcState", 0);
  ASSERT_EQ(exportedTemperature.size(), T.size());
  for (std::size_t i = 0; i < T.size(); ++i) {
    EXPECT_NEAR(exportedTemperature[i][0], T[i], 1e-12) << "cell " << i;
    EXPECT_NEAR(exportedTracer[i][0], c[i], 1e-12) << "cell " << i;
  }

  // Continuing at t = 300 s: the setup takes both states from the results file.
  const fs::path continued = folder / "continued";
  fs::create_directories(continued);
  nlohmann::json command = transportChannel(continued, channel);
  const nlohmann::json start = {{"type", "continue"}, {"file", results.string()}, {"time", 300.0}};
  at(command, "/SETUP/KORVHPC/KORVPLANE_2D/TRACERS/INITIAL") = start;
  at(command, "/SETUP/KORVHPC/KORVPLANE_2D/TEMPERATURE/INITIAL") = start;
  const auto continuedSetup = runSetup(continued, command);
  ASSERT_EQ(continuedSetup.exitCode, 0) << continuedSetup.out << continuedSetup.err;
  EXPECT_EQ(table(continued / "setup.h5", "CellsAll/TrcState"), stored(results, "CellsAll/TrcState", 3));
  EXPECT_EQ(table(continued / "setup.h5", "CellsAll/TmpState"), stored(results, "CellsAll/TmpState", 3));

  // A channel of as many cells whose bed falls 10 % more is no start for those states: refused
  // naming the results file, as is its hydraulic start from them.
  Channel steeper = channel;
  steeper.slope = 1.1 * channel.slope;
  const fs::path other = folder / "other_mesh";
  fs::create_directories(other);
  for (const char* initial : {"TRACERS/INITIAL", "HYDRAULICS/INITIAL"}) {
    SCOPED_TRACE(initial);
    nlohmann::json otherCommand = transportChannel(other, steeper);
    at(otherCommand, std::string("/SETUP/KORVHPC/KORVPLANE_2D/") + initial) = start;
    const auto refused = runSetup(other, otherCommand);
    EXPECT_EQ(refused.exitCode, 1) << refused.out << refused.err;
    EXPECT_NE(refused.err.find("The results file <" + results.string() + "> was written by a run of another mesh"),
              std::string::npos)
        << refused.out << refused.err;
  }
}

}  // namespace
