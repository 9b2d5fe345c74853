// Test support of the river-chain sub-domain: rivers of rectangular cross sections written as
// runfile JSON with their KRG file in the test's folder, and Domains that run them with the
// program's chain maker.
#pragma once

#include "DomainTestSupport.h"
#include "KORVchain1d/KORVchain1d.h"
#include "KORVcoupling/CouplingKinds.h"
#include "TestFolder.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

namespace KorvChain::test {

using nlohmann::json;

// N rectangular cross sections "C0".."C<N-1>" (prefix and digits can be set) of the width at the centres of N cells of
// length dx, bed level bed(x), walls `top` above the bed.
struct RiverSpec {
  std::string name = "river";
  std::string sectionPrefix = "C";
  std::string geometryName;  // of the KRG file; the region's name when empty
  int cells = 10;
  double dx = 1.0;
  double width = 1.0;
  double top = 3.0;
  using Bed = std::function<double(double)>;
  Bed bed = [](double) { return 0.0; };
  std::string solver = "hll";
  std::string sections = "table";  // SECTION_COMPUTATION type: "table" or "iteration"
  double friction = 1e9;  // Strickler
  double runTime = 10.0;
  double outputTimeStep = 0.0;  // 0: the run time
  json upstream = {{"name", "up"}, {"type", "wall"}, {"string", "upstream"}};
  json downstream = {{"name", "down"}, {"type", "wall"}, {"string", "downstream"}};
  json initial = {{"type", "dry"}};
  // Further KRG tags of every cross section (soils, bottom slices) and a MORPHOLOGY block.
  std::string sectionTags;
  // Further KRG tags of cross section i (its place in the plan); none when not set.
  std::function<std::string(int)> sectionTagsOf;
  int bottomSlices = 1;  // the bottom split into equal slices
  json morphology;
  int sectionDigits = 1;  // the number is zero-padded to this width
  json hydraulics = json::object();  // further HYDRAULICS blocks (INNER_BOUNDARY, SOURCE)

  double x(int i) const { return (i + 0.5) * dx; }
  std::string section(int i) const {
    std::string number = std::to_string(i);
    if (static_cast<int>(number.size()) < sectionDigits)
      number.insert(0, static_cast<std::size_t>(sectionDigits) - number.size(), '0');
    return sectionPrefix + number;
  }

  // Writes the KRG file into the folder; the KORVCHAIN_1D region.
  json region(const std::string& folder) const {
    std::ostringstream krg;
    krg << std::setprecision(12);
    for (int i = 0; i < cells; ++i) {
      const double z = bed(x(i));
      krg << "CROSS_SECTION {\n name = " << section(i) << "\n distance_coord = " << x(i) / 1000.0
          << "\n node_coords = ((0," << z + top << "),(0," << z << ")";
      for (int k = 1; k < bottomSlices; ++k) krg << ",(" << width * k / bottomSlices << "," << z << ")";
      krg << ",(" << width << "," << z << "),(" << width << "," << z + top << "))\n"
          << sectionTags << (sectionTagsOf ? sectionTagsOf(i) : std::string()) << "}\n";
    }
    const std::string geometry =
        folder + "/" + (geometryName.empty() ? name : geometryName) + ".krg";
    std::ofstream(geometry) << krg.str();
    json order = json::array();
    for (int i = 0; i < cells; ++i) order.push_back(section(i));
    json region{
        {"region_name", name},
        {"GEOMETRY", {{"file", geometry}, {"cross_section_order", order}}},
        {"HYDRAULICS",
         {{"PARAMETER",
           {{"minimum_water_depth", 0.001},
            {"riemann_solver", solver},
            {"SECTION_COMPUTATION",
             sections == "table"
                 ? json{{"type", sections}, {"min_interval", 0.001}, {"max_interval", 0.011}}
                 : json{{"type", sections}, {"precision", 1e-7}}}}},
          {"FRICTION", {{"type", "strickler"}, {"default_friction", friction}}},
          {"BOUNDARY", json::array({upstream, downstream})},
          {"INITIAL", initial}}},
        {"TIMESTEP", {{"CFL", 0.9}, {"total_run_time", runTime}, {"initial_time_step", 0.1}}},
        {"OUTPUT",
         {{"output_time_step", outputTimeStep > 0.0 ? outputTimeStep : runTime},
          {"console_time_step", 1e9}}}};
    if (!morphology.is_null()) region["MORPHOLOGY"] = morphology;
    region["HYDRAULICS"].update(hydraulics);
    return region;
  }

  // An initial file of levels z(x) with a discharge (at rest by default); the INITIAL block
  // that reads it.
  json restingState(const std::string& folder, const std::function<double(double)>& level,
                    double discharge = 0.0) {
    const std::string path = folder + "/" + name + "_initial.txt";
    std::ofstream file(path);
    file << std::setprecision(15) << "#time: 0\nname A Q\n";
    for (int i = 0; i < cells; ++i)
      file << section(i) << " " << std::max(level(x(i)) - bed(x(i)), 0.0) * width << " "
           << discharge << "\n";
    file << "#end\n";
    return json{{"type", "continue"}, {"file", path}};
  }

  // A steady uniform flow: the depth everywhere, the discharge entering by a hydrograph and
  // leaving over a fixed level downstream.
  void steadyUniformFlow(const std::string& folder, double depth, double discharge) {
    const std::string inflow = folder + "/" + name + "_inflow.txt";
    const std::string level = folder + "/" + name + "_level.txt";
    std::ofstream(inflow) << std::setprecision(15) << "0 " << discharge << "\n1e9 " << discharge
                          << "\n";
    std::ofstream(level) << std::setprecision(15) << "0 " << depth << "\n1e9 " << depth << "\n";
    upstream = {{"name", "up"}, {"type", "hydrograph"}, {"string", "upstream"}, {"file", inflow},
                {"slope", 1.0}};
    downstream = {{"name", "down"}, {"type", "zhydrograph"}, {"string", "downstream"},
                  {"file", level}};
    const std::string path = folder + "/" + name + "_initial.txt";
    std::ofstream file(path);
    file << std::setprecision(15) << "#time: 0\nname A Q\n";
    for (int i = 0; i < cells; ++i) file << section(i) << " " << depth * width << " " << discharge
                                         << "\n";
    file << "#end\n";
    initial = json{{"type", "continue"}, {"file", path}};
  }
};

// Poleni's discharge over a free crest: 2/3 mu b sqrt(2g) H^1.5.
inline double poleni(double mu, double width, double head) {
  return 2.0 / 3.0 * mu * width * std::sqrt(2.0 * 9.81) * std::pow(head, 1.5);
}

// Manning-Strickler normal depth of Q in a rectangular channel of width b, slope I, k.
inline double normalDepth(double q, double b, double slope, double k) {
  double low = 0.0;
  double high = 10.0;
  for (int i = 0; i < 200; ++i) {
    const double h = 0.5 * (low + high);
    const double area = b * h;
    const double radius = area / (b + 2.0 * h);
    (k * area * std::pow(radius, 2.0 / 3.0) * std::sqrt(slope) < q ? low : high) = h;
  }
  return 0.5 * (low + high);
}

// Ritter's depth of a dam break of depth h0 on a dry bed, x from the dam, g = 9.81.
inline double ritter(double x, double t, double h0) {
  const double g = 9.81;
  const double c0 = std::sqrt(g * h0);
  if (x <= -c0 * t) return h0;
  if (x >= 2.0 * c0 * t) return 0.0;
  const double c = (2.0 * c0 - x / t) / 3.0;
  return c * c / g;
}

// A frictionless channel of 200 cells of 1 m, walls at both ends, 1 m of water at rest
// upstream of a dam at 100 m and a dry bed below it, for 8 s.
inline RiverSpec damBreak(const std::string& folder, const std::string& solver) {
  RiverSpec river;
  river.cells = 200;
  river.solver = solver;
  river.runTime = 8.0;
  river.initial = river.restingState(folder, [](double x) { return x < 100.0 ? 1.0 : 0.0; });
  return river;
}

// The L1 error of the depths of the dam break at time t, relative to Ritter's.
inline double ritterError(const RiverSpec& river, const std::function<double(int)>& depth,
                          double t) {
  double error = 0.0;
  double norm = 0.0;
  for (int i = 0; i < river.cells; ++i) {
    const double exact = ritter(river.x(i) - 100.0, t, 1.0);
    error += std::fabs(depth(i) - exact);
    norm += exact;
  }
  return error / norm;
}

// The water volume of a river's elements.
inline double volumeOf(Grid& grid) {
  double sum = 0.0;
  for (std::size_t i = 0; i < grid.getNumElements(); ++i)
    sum += grid.getElement(i).consVar_.area_ * grid.getElement(i).length_;
  return sum;
}

// The MORPHOLOGY of a pollutant (SUSPENDED_LOAD without exchange with the bed) of two grain
// classes carried as the mixture "silt" (25 % and 75 %), with its initial concentrations C(x);
// with exchange tags, suspended sediment exchanging with a bed of "silt".
struct Pollutant {
  std::string scheme = "quickest";
  double diffusion = 0.0;  // diffusion_factor
  double inflowC = 0.0;
  std::function<double(double)> initial = [](double) { return 0.0; };
  std::string initialText;  // the initial-concentration file as it stands, when not empty
  json upstream;    // a BOUNDARY; the inflow series of inflowC when empty
  json downstream = {{"type", "out_down"}, {"string", "downstream"}};
  json sources = json::array();  // EXTERNAL_SOURCE blocks of SUSPENDED_LOAD > SOURCE
  std::vector<double> diameters = {0.1, 0.2};  // [mm]
  std::vector<double> fractions = {25, 75};    // of "silt" [%]
  double soilDepth = 1.0;                      // of the bed of "silt" [m]
  // Further PARAMETER tags of the exchange with the bed; with them sediment_exchange is "on".
  json exchange;
  json bedload;  // a BEDLOAD block beside the suspended load

  // The MORPHOLOGY block; writes the initial-concentration and inflow files.
  json morphology(const RiverSpec& river, const std::string& folder) const {
    const std::string initialFile = folder + "/" + river.name + "_concentrations.txt";
    std::ofstream file(initialFile);
    file << std::setprecision(17) << "#time: 0.\nname C mixture\n";
    for (int i = 0; i < river.cells && initialText.empty(); ++i)
      file << river.section(i) << " " << initial(river.x(i)) << " silt\n";
    file << (initialText.empty() ? "end\n" : initialText);
    json inlet = upstream;
    if (inlet.is_null()) {
      const std::string inflowFile = folder + "/" + river.name + "_inflowC.txt";
      std::ofstream(inflowFile) << std::setprecision(17) << "0 " << inflowC << "\n1e9 "
                                << inflowC << "\n";
      inlet = {{"type", "suspension_discharge"}, {"string", "upstream"}, {"file", inflowFile},
               {"mixture", "silt"}};
    }
    json parameter = {{"scheme", scheme}, {"sediment_exchange", "off"}};
    if (diffusion != -1.0) parameter["diffusion_factor"] = diffusion;  // -1: computed
    if (!exchange.is_null()) {
      parameter.update(exchange);
      parameter["sediment_exchange"] = "on";
    }
    json suspended = {{"PARAMETER", parameter},
                      {"BOUNDARY", {inlet, downstream}},
                      {"INITIAL", {{"type", "file"}, {"file", initialFile}}}};
    if (!sources.empty()) suspended["SOURCE"] = {{"EXTERNAL_SOURCE", sources}};
    json blocks = {
        {"PARAMETER", {{"porosity", 40}, {"density", 2650}}},
        {"BEDMATERIAL",
         {{"GRAIN_CLASS", {{"diameters", diameters}}},
          {"MIXTURE", {{{"name", "silt"}, {"volume_fraction", fractions}}}},
          {"SOIL_DEF",
           {{{"name", "bed"},
             {"LAYER", {{{"mixture", "silt"}, {"bottom_elevation", -soilDepth}}}}}}},
          {"SOIL_ASSIGNMENT", {{"index", {1}}, {"soil", {"bed"}}}}}},
        {"INITIAL", {{"type", "initial_mesh"}}},
        {"SUSPENDED_LOAD", suspended}};
    if (!bedload.is_null()) blocks["BEDLOAD"] = bedload;
    return blocks;
  }
};

// A channel 1 m wide, 1 m deep, carrying u = 0.5 m/s without friction; length and dx in m.
inline constexpr double velocity = 0.5;

inline RiverSpec uniformChannel(const std::string& folder, double length, double dx,
                                double runTime) {
  RiverSpec river;
  river.dx = dx;
  river.cells = static_cast<int>(std::lround(length / dx));
  river.runTime = runTime;
  river.top = 5.0;
  river.steadyUniformFlow(folder, 1.0, velocity);
  return river;
}

// The steady depths of the discharge q in the river's rectangular channel (walls counted in
// the wetted perimeter, Strickler k) by the standard step: from the depth at the last cross
// section upstream, the energy level rising by the mean friction slope of the two sections
// over their distance; the subcritical root at every section.
inline std::vector<double> standardStepDepths(const RiverSpec& river, double q,
                                              double lastDepth) {
  const double g = 9.81;
  const double b = river.width;
  const auto frictionSlope = [&](double h) {
    const double area = b * h;
    const double k = river.friction * area * std::pow(area / (b + 2.0 * h), 2.0 / 3.0);
    return q * q / (k * k);
  };
  const auto energy = [&](int i, double h) {
    const double v = q / (b * h);
    return river.bed(river.x(i)) + h + v * v / (2.0 * g);
  };
  const double critical = std::cbrt(q * q / (g * b * b));
  std::vector<double> depths(static_cast<std::size_t>(river.cells));
  depths.back() = lastDepth;
  for (int i = river.cells - 2; i >= 0; --i) {
    const double below = depths[static_cast<std::size_t>(i + 1)];
    const auto residual = [&](double h) {
      return energy(i, h) - energy(i + 1, below) -
             river.dx * 0.5 * (frictionSlope(h) + frictionSlope(below));
    };
    double low = critical;
    double high = below + river.dx + 10.0;
    for (int step = 0; step < 200; ++step) {
      const double h = 0.5 * (low + high);
      (residual(h) < 0.0 ? low : high) = h;
    }
    depths[static_cast<std::size_t>(i)] = 0.5 * (low + high);
  }
  return depths;
}

// The program's river-chain maker and the kinds of couplings between regions.
inline Korvella::DomainKinds chainKinds() {
  Korvella::DomainKinds kinds;
  registerChainKind(kinds);
  Korvella::registerCouplingKinds(kinds);
  return kinds;
}

}  // namespace KorvChain::test
