// Test support of the river-chain bed load: a uniform rectangular channel with a movable bed
// of one soil, its MORPHOLOGY block, and the Meyer-Peter and Mueller capacity by hand.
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

}  // namespace KorvChain::test
