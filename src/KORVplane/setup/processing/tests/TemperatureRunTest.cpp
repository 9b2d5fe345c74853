// Water temperature end to end through the setup and simulation programs on generated meshes:
// - water at rest under constant "meteo" sources follows h rho cp dT/dt = Q(T) to where Q = 0,
//   for warm sunny air and for the saturated still air at the water's temperature that cools it;
// - a temperature file of the wrong length is refused.
// The inflow of a "passive_in" boundary is shown with the other programs in
// TransportProgramsTest.cpp.
#include "BoundaryTestSupport.h"
#include "TransportRunSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace boundarytest;
using namespace transporttest;

// The weather of a "meteo" source.
struct Weather {
  double air, wind, radiation, shade, humidity, bed;
};

constexpr double rho = 1000.0, cp = 4186.0, bedConductivity = 1.5, bedThickness = 1.0;

// The net heat flux into still water at T (deg C) under the weather, W/m2.
double heatFlux(const Weather& w, double T) {
  const double es = 0.61078 * std::exp(17.27 * w.air / (w.air + 237.3));
  const double ea = 0.01 * w.humidity * es;
  const double f = 9.2 + 0.46 * w.wind * w.wind;
  const double Ta = w.air + 273.15, Tw = T + 273.15;
  return 0.97 * (0.6 + 0.084900481 * std::sqrt(ea)) * 5.67e-8 * std::pow(Ta, 4) + 0.97 * w.radiation * (1 - w.shade) -
         5.4999e-8 * std::pow(Tw, 4) - f * (es - ea) - 0.47 * f * (T - w.air) +
         bedConductivity / bedThickness * (w.bed - T);
}

// T at time t of h rho cp dT/dt = Q(T) from T0 (classical Runge-Kutta, 10 s steps).
double referenceTemperature(const Weather& w, double h, double T0, double t) {
  const double step = 10.0;
  auto rate = [&](double T) { return heatFlux(w, T) / (h * rho * cp); };
  double T = T0;
  for (double time = 0.0; time < t - 1e-9; time += step) {
    const double k1 = rate(T), k2 = rate(T + 0.5 * step * k1), k3 = rate(T + 0.5 * step * k2), k4 = rate(T + step * k3);
    T += step / 6.0 * (k1 + 2 * k2 + 2 * k3 + k4);
  }
  return T;
}

nlohmann::json meteoSource(const char* name, const char* region, const Weather& w) {
  return {{"name", name},        {"type", "meteo"},          {"region_name", region},
          {"air_temp", w.air},   {"wind_speed", w.wind},     {"total_incoming_rad", w.radiation},
          {"shade_factor", w.shade}, {"relative_humidity", w.humidity}, {"bed_temp", w.bed}};
}

// Two cells of water 5 cm deep at rest under each weather, for 48 hours (ten relaxation times)
// with steps of 54 s (CFL 0.9 times DTmax 60 s): every hour the temperature is the reference's
// within 0.05 degrees, and at the end the equilibrium's, where Q = 0. Sunny: 5 degrees under
// warm, sunny, windy air; saturated: 15 degrees under still saturated air at 15 degrees, without
// radiation, over a bed at 15 degrees, where the water's own radiation cools it. The emulated
// device gives the same temperatures to 1e-9.
TEST(TemperatureRun, StillWaterFollowsItsHeatBalanceUnderConstantWeather) {
  const fs::path folder = testFolder();
  Channel basin;
  basin.nx = 2, basin.ny = 1, basin.dx = 1000.0, basin.slope = 0.0, basin.depth = 0.05;
  nlohmann::json command = basin.command(folder, [](int i) { return i == 1; });
  at(command, "/SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS").erase("BOUNDARY");
  at(command, "/SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/PARAMETER/max_time_step") = 60.0;
  at(command, "/SETUP/KORVHPC/KORVPLANE_2D/GEOMETRY/REGIONDEF").push_back({{"name", "unmarked"}, {"index", {1}}});
  const Weather sunny{20.0, 2.0, 300.0, 0.2, 70.0, 10.0};
  const Weather saturated{15.0, 0.0, 0.0, 0.0, 100.0, 15.0};
  at(command, "/SETUP/KORVHPC/KORVPLANE_2D/TEMPERATURE") = {
      {"PARAMETER",
       {{"fluid_specific_heat", cp}, {"bed_thermal_thickness", bedThickness},
        {"bed_thermal_conductivity", bedConductivity}}},
      {"INITIAL",
       {{"type", "region_defined"},
        {"regions", {{{"region_name", "unmarked"}, {"value", 5.0}}, {{"region_name", "marked"}, {"value", 15.0}}}}}},
      {"SOURCE", {meteoSource("sunny", "unmarked", sunny), meteoSource("saturated", "marked", saturated)}}};
  SimulationRun run;
  run.end = 48 * 3600.0;
  run.out = 3600.0;
  run.outputs = {"temperature"};
  run.threads = 1;
  const ModelRun model = runModel(folder, command, run);
  ASSERT_TRUE(model.succeeded()) << model.printed();

  const fs::path results = folder / "results.h5";
  const auto centroids = cellCentroids(results);
  for (int hour = 0; hour <= 48; ++hour) {
    const std::vector<double> T = perDepth(results, hour, "CellsAll/TmpState", 0);
    for (std::size_t cell = 0; cell < T.size(); ++cell) {
      const bool marked = centroids[cell][0] > 1000.0;
      const double expected =
          referenceTemperature(marked ? saturated : sunny, 0.05, marked ? 15.0 : 5.0, 3600.0 * hour);
      ASSERT_NEAR(T[cell], expected, 0.05) << "hour " << hour << ", cell " << cell;
    }
  }
  const std::vector<double> T = perDepth(results, 48, "CellsAll/TmpState", 0);
  for (std::size_t cell = 0; cell < T.size(); ++cell) {
    const Weather& w = centroids[cell][0] > 1000.0 ? saturated : sunny;
    double cold = -20.0, warm = 40.0;  // the equilibrium: Q falls with T
    for (int i = 0; i < 60; ++i) (heatFlux(w, 0.5 * (cold + warm)) > 0 ? cold : warm) = 0.5 * (cold + warm);
    EXPECT_NEAR(T[cell], cold, 0.05) << "cell " << cell;
    if (&w == &saturated) {
      EXPECT_LT(T[cell], 10.0) << "the saturated air has cooled the water from 15 degrees";
    }
  }
  expectEmulatedDeviceAgrees(folder, run, {"CellsAll/TmpState"}, 48);
}

// A temperature file with one value per cell less than the mesh has: the setup names the file,
// the count and what is expected, and ends with exit code 1.
TEST(TemperatureRun, TemperatureFileOfTheWrongLengthIsRefused) {
  const fs::path folder = testFolder();
  Channel channel;
  channel.nx = 2, channel.ny = 2;
  nlohmann::json command = channel.command(folder, [](int i) { return i == 1; });
  at(command, "/SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS").erase("BOUNDARY");
  writeText(folder / "temperatures.txt", "# one per cell\n4 5 6\n7 8 9 10\n");
  at(command, "/SETUP/KORVHPC/KORVPLANE_2D/TEMPERATURE") = {
      {"PARAMETER", {{"fluid_specific_heat", cp}}},
      {"INITIAL", {{"type", "assigned_from_file"}, {"file", "temperatures.txt"}}}};
  const auto setup = runSetup(folder, command);
  EXPECT_EQ(setup.exitCode, 1);
  const std::string expected =
      "TEMPERATURE/INITIAL/file <temperatures.txt> holds 7 temperatures, expected 8 (one per cell";
  EXPECT_NE(setup.err.find(expected), std::string::npos)
      << setup.err;
}

}  // namespace
