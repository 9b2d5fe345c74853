// Tracers and temperature where cells wet and drain, at the Courant number 0.9. A cell whose
// outflows are limited to the water it holds must move its tracer and heat with the same limited
// water fluxes, so that every drop keeps the concentration and temperature it came with:
// - a dry Manning channel is wetted by an inflow that carries a tracer at 0.7 and water at 15
//   degrees, then drained through its "uniform_out" outflow once the inflow stops;
// - water 2 cm deep holding the tracer at 0.7 at 15 degrees runs down a slope of 1 % and out
//   through the outflow, leaving films behind: with the tracer and the heat moved by the water
//   fluxes before their limitation, the run stops on a negative temperature.
#include "BoundaryTestSupport.h"
#include "TransportRunSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace boundarytest;
using namespace transporttest;

// 200 m by 20 m of slope S. Tracer and temperature enter with the water of the inflow
// ("concentration_in" at 0.7, "passive_in" at 15 degrees) and leave with it ("zero_gradient_out",
// "passive_out"); neither diffuses. initial: the water's initial condition; tracer, temperature:
// the initial values everywhere.
nlohmann::json drainingChannel(const fs::path& folder, double S, const nlohmann::json& initial, double tracer,
                               double temperature) {
  Channel channel;
  channel.nx = 20;
  channel.slope = S;
  nlohmann::json command = channel.command(folder, [](int i) { return i == 0; });
  nlohmann::json& plane = at(command, "/SETUP/KORVHPC/KORVPLANE_2D");
  plane["HYDRAULICS"]["INITIAL"] = initial;
  plane["HYDRAULICS"]["BOUNDARY"]["STANDARD"][0].erase("discharge");
  plane["HYDRAULICS"]["BOUNDARY"]["STANDARD"][0]["discharge_file"] = "inflow.txt";
  plane["TRACERS"] = nlohmann::json::parse(R"({
    "PARAMETER": {"tracers_start": 0, "num_tracers": 1},
    "BOUNDARY": {"STANDARD": [
      {"name": "tracer_in", "string_name": "upstream", "type": "concentration_in", "tracer1": 0.7},
      {"name": "tracer_out", "string_name": "downstream", "type": "zero_gradient_out"}
    ]}
  })");
  plane["TRACERS"]["INITIAL"] = {{"type", "uniform"}, {"tracers", {tracer}}};
  plane["TEMPERATURE"] = nlohmann::json::parse(R"({
    "PARAMETER": {"fluid_specific_heat": 4186},
    "BOUNDARY": {"STANDARD": [
      {"name": "warm_in", "string_name": "upstream", "type": "passive_in", "value": 15.0},
      {"name": "warm_out", "string_name": "downstream", "type": "passive_out"}
    ]}
  })");
  plane["TEMPERATURE"]["INITIAL"] = {
      {"type", "region_defined"}, {"regions", {{{"region_name", "all"}, {"value", temperature}}}}};
  return command;
}

// At every output (each 150 s to 900 s) of each case: the run never stops on a negative amount;
// every cell holds 0.7 and 15 degrees times its depth to 1e-11 times these values (films
// included), and the whole channel 0.7 and 15 per unit of water to 1e-9.
TEST(WettingTransport, DrainingCellsMoveTracerAndHeatWithTheirLimitedWater) {
  struct Case {
    const char* name;
    double slope;
    const char* initial;  // the water's initial condition
    double tracer, temperature;
    const char* inflow;  // the hydrograph
  };
  const Case cases[] = {
      {"dry_channel_wetted", 0.001, R"({"type": "dry"})", 0.0, 5.0, "0 2\n300 2\n310 0\n100000 0\n"},
      {"films_on_a_slope", 0.01,
       R"({"type": "region_defined", "regions": [{"region_name": "all", "h": 0.02, "u": 0, "v": 0}]})", 0.7, 15.0,
       "0 0\n100000 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = testFolder() / c.name;
    fs::create_directories(folder);
    writeText(folder / "inflow.txt", std::string("# time [s]  discharge [m3/s]\n") + c.inflow);
    SimulationRun run;
    run.end = 900.0;
    run.out = 150.0;
    run.outputs = {"water_depth", "tracer1", "temperature"};
    const nlohmann::json command =
        drainingChannel(folder, c.slope, nlohmann::json::parse(c.initial), c.tracer, c.temperature);
    const ModelRun model = runModel(folder, command, run);
    ASSERT_TRUE(model.succeeded()) << model.printed();

    const fs::path results = folder / "results.h5";
    const auto bed = table(results, "CellsAll/BottomEl");
    for (int index = 1; index <= 6; ++index) {
      SCOPED_TRACE("output " + std::to_string(index));
      const auto water = stored(results, "CellsAll/HydState", index);
      const auto tracer = stored(results, "CellsAll/TrcState", index);
      const auto heat = stored(results, "CellsAll/TmpState", index);
      double volume = 0.0, amount = 0.0, energy = 0.0;
      for (std::size_t cell = 0; cell < water.size(); ++cell) {
        const double h = water[cell][0] - bed[cell][0];
        volume += h;
        amount += tracer[cell][0];
        energy += heat[cell][0];
        EXPECT_NEAR(tracer[cell][0], 0.7 * h, 0.7e-11) << "cell " << cell << ", depth " << h;
        EXPECT_NEAR(heat[cell][0], 15.0 * h, 15e-11) << "cell " << cell << ", depth " << h;
      }
      ASSERT_GT(volume, 0.0);
      EXPECT_NEAR(amount / volume, 0.7, 1e-9);
      EXPECT_NEAR(energy / volume, 15.0, 1e-9);
    }
  }
}

}  // namespace
