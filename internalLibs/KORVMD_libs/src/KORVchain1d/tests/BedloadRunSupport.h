// Test support of the river-chain bed load: a uniform rectangular channel with a movable bed
// of one soil, its MORPHOLOGY block, and the Meyer-Peter and Mueller capacity by hand; the
// same channel carrying suspended sand, with its exchange rates by hand.
#pragma once

#include "ChainRunSupport.h"

#include "KORVcore/Settings.h"

#include <cmath>
#include <string>
#include <vector>

namespace KorvChain::test {

// A channel 10 m wide of slope I, Strickler k, with normal flow Q entering upstream and a
// normal-flow outlet, cells of 10 m; gravel of 5 mm, theta_cr 0.047, porosity 40 %.
struct UniformChannel {
  double discharge = 5.0;
  double slope = 0.002;
  double strickler = 30.0;
  double width = 10.0;
  double diameter = 0.005;  // [m]
  double porosity = 0.4;
  int cells = 40;  // of 10 m

  double normalDepth() const {
    return test::normalDepth(discharge, width, slope, strickler);
  }

  // MPM of the rectangular section with wetted area A and discharge Q [m3/s].
  double mpmCapacity(double area, double q) const {
    const double g = Korvella::getSettings().gravity;
    const double h = area / width;
    const double radius = area / (width + 2.0 * h);
    const double u = q / area;
    const double c = strickler * std::pow(radius, 1.0 / 6.0) / std::sqrt(g);
    const double tau = 1000.0 * u * u / (c * c);
    const double theta = tau / (1650.0 * g * diameter);
    if (theta <= 0.047) return 0.0;
    return 8.0 * std::sqrt(1.65 * g * diameter * diameter * diameter) *
           std::pow(theta - 0.047, 1.5) * width;
  }

  // The grain classes [mm], the soil's mixture [%] and the formula; one class of 5 mm by
  // default, theta_cr 0.047.
  std::vector<double> diametersMm = {5.0};
  std::vector<double> fractions = {100.0};
  std::string formula = "mpm";
  // Sand, gravel and cobbles of 2, 5 and 10 mm (30, 40, 30 %) under the multi-class formula.
  void useThreeClasses() {
    diametersMm = {2.0, 5.0, 10.0};
    fractions = {30.0, 40.0, 30.0};
    formula = "mpm_multi";
  }
  // The SOIL_DEF "bed" over the bottom slice: one layer 2 m deep.
  json soil = {{"name", "bed"},
               {"LAYER", json::array({{{"mixture", "gravel"}, {"bottom_elevation", -2.0}}})}};

  json morphology(const json& upstream, const json& downstream) const {
    json formulaBlock = {{"bedload_formula", formula}, {"theta_critical", 0.047}};
    if (diametersMm.size() > 1) formulaBlock["theta_critical_hiding"] = "median";
    return {{"PARAMETER",
             {{"porosity", porosity * 100.0},
              {"density", 2650},
              {"control_volume_thickness", 0.1},
              {"max_dz_table", 0.005}}},
            {"BEDMATERIAL",
             {{"GRAIN_CLASS", {{"diameters", diametersMm}}},
              {"MIXTURE", json::array({{{"name", "gravel"}, {"volume_fraction", fractions}}})},
              {"SOIL_DEF", json::array({soil})},
              {"SOIL_ASSIGNMENT", {{"index", {1}}, {"soil", {"bed"}}}}}},
            {"BEDLOAD",
             {{"PARAMETER", {{"upwind", 1.0}}},
              {"FORMULA", formulaBlock},
              {"BOUNDARY", json::array({upstream, downstream})}}},
            {"INITIAL", {{"type", "initial_mesh"}}}};
  }

  // A constant feed of the mixture [m3/s] upstream, written into the folder.
  json feed(const std::string& folder, double rate) const {
    std::ofstream(folder + "/feed.txt") << "0 " << rate << "\n1e7 " << rate << "\n";
    return {{"type", "sediment_discharge"}, {"string", "upstream"},
            {"file", folder + "/feed.txt"}, {"mixture", "gravel"}};
  }

  // The channel at normal flow, IOUp and IODown.
  RiverSpec river(const std::string& folder) const {
    RiverSpec river;
    river.cells = cells;
    river.dx = 10.0;
    river.width = width;
    river.solver = "roe";
    river.friction = strickler;
    const double i = slope;
    river.bed = [i](double x) { return 10.0 - i * x; };
    river.sectionTags = " bottom_slice_indexes = (2,2)\n SOIL_DEF {\n index = 1\n "
                        "slice_indexes = (2,2)\n }\n";
    std::ofstream(folder + "/inflow.txt") << "0 " << discharge << "\n100000 " << discharge << "\n";
    river.upstream = {{"name", "up"}, {"type", "hydrograph"}, {"string", "upstream"},
                      {"file", folder + "/inflow.txt"}, {"slope", slope * 1000.0}};
    river.downstream = {{"name", "down"}, {"type", "hqrelation"}, {"string", "downstream"},
                        {"slope", slope * 1000.0}};
    const double h = normalDepth();
    const RiverSpec::Bed bed = river.bed;
    river.initial = river.restingState(folder, [bed, h](double x) { return bed(x) + h; },
                                       discharge);
    river.morphology = morphology({{"type", "IOUp"}, {"string", "upstream"}},
                                  {{"type", "IODown"}, {"string", "downstream"}});
    return river;
  }
};

// Ten cells of the three classes fed upstream at 7.5 l/s and let out downstream, for 300 s
// with a result every 100 s.
inline RiverSpec fedThreeClassChannel(const std::string& folder) {
  UniformChannel channel;
  channel.cells = 10;
  channel.useThreeClasses();
  RiverSpec river = channel.river(folder);
  river.runTime = 300.0;
  river.outputTimeStep = 100.0;
  river.morphology = channel.morphology(channel.feed(folder, 0.0075),
                                        {{"type", "IODown"}, {"string", "downstream"}});
  return river;
}

// Fine sand (0.2 mm, w = 10 mm/s, pickup factor 0.05) over a bed of it, carried by the normal
// flow of a 10 m wide channel (slope 0.002, Strickler 30, Q = 5 m3/s) in cells of 2 m; ERNormal
// with van Rijn's reference concentration at a = 0.1 h and van Rijn's theta_c of the sand
// (0.14 D*^-0.64, 4 < D* <= 10). Steady, the class balance is
// u dC/dx = (w / h) (P C_a - alpha C), so C relaxes to C_eq = P C_a / alpha over
// L_a = Q / (b alpha w).
struct SandChannel {
  UniformChannel channel;
  double settling = 0.01;  // [m/s]
  double pickup = 0.05;
  double diameter = 0.0002;  // [m]

  RiverSpec river(const std::string& folder, double runTime) const {
    RiverSpec river = channel.river(folder);
    river.dx = 2.0;
    river.cells = 100;
    river.runTime = runTime;
    const RiverSpec::Bed bed = river.bed;
    const double h = channel.normalDepth();
    river.initial = river.restingState(folder, [bed, h](double x) { return bed(x) + h; },
                                       channel.discharge);
    return river;
  }
  Pollutant sand(double inflowC) const {
    Pollutant sand;
    sand.scheme = "quickest";
    sand.diffusion = 0.0;
    sand.diameters = {diameter * 1000.0};
    sand.fractions = {100.0};
    sand.inflowC = inflowC;
    sand.initial = [inflowC](double) { return inflowC; };
    sand.exchange = {{"exchange_type", "concentrations"},
                     {"concentration_type", "vanrijn"},
                     {"factor_depth_reference_height", 0.1},
                     {"sink_velocity_type", "user_defined_settling_velocities"},
                     {"settling_velocities", {settling * 1000.0}},
                     {"pickup_factor", pickup},
                     {"local_slope", "off"}};
    return sand;
  }

  // The rates of the state (A, Q) by hand.
  struct Rates {
    double alpha;
    double equilibrium;  // C_eq
    double length;       // L_a [m]
  };
  Rates rates(double area, double q) const {
    const Korvella::Settings& settings = Korvella::getSettings();
    const double g = settings.gravity;
    const double nu2 = settings.viscosity * settings.viscosity;
    const double thetaCritical = 0.14 * std::pow(std::cbrt(1.65 * g / nu2) * diameter, -0.64);
    const double b = channel.width;
    const double h = area / b;  // the bed's hydraulic radius: A over the bed's width
    const double shearVelocity =
        q / area / (channel.strickler * std::pow(h, 1.0 / 6.0) / std::sqrt(g));
    const double alpha = 0.55 * std::log(settling / (0.4 * shearVelocity)) + 3.25;
    const double tau = 1000.0 * shearVelocity * shearVelocity;
    const double tauCritical = thetaCritical * g * diameter * 1650.0;
    const double dStar = std::pow(1.65 * g / nu2, 0.3333) * diameter;
    const double reference = 0.015 * diameter * std::pow(tau / tauCritical - 1.0, 1.5) /
                             (std::pow(dStar, 0.3) * 0.1 * h);
    return {alpha, pickup * reference / alpha, q / (b * alpha * settling)};
  }
};

}  // namespace KorvChain::test
