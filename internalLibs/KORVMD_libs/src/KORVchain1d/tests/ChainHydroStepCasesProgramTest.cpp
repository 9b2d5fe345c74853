// A river chain that recomputes its water only every few passes (BEDLOAD PARAMETER hydro_step)
// where moving the water on the last hydraulic step's fluxes cannot be trusted on its own: inner
// weirs and gates, a wetting front, a steep reach, a lateral sink. A flood (5 -> 20 -> 5 m3/s
// after 20 minutes of base flow, 80 minutes) through a gravel channel fed at its transport
// capacity, 40 cross sections of 10 m, through the multi-domain program. Each model at hydro_step
// 4, 5, 20 and 40 (the inner weir also at 3) ends as the same model at hydro_step 1 within the
// acceleration's bounds, or stops naming hydro_step:
//
// - the water: what entered over the first cross section (and from the brook) less what left
//   over the last (the monitors' discharge integrals) is the change of the water the chain
//   holds, at every minute, within 1e-6 of the inflow; what the opening takes is in no output
//   (its sink file writes a rate at the output times), so there the water it took is that of
//   hydro_step 1 within 1 % (its balance pass by pass: ChainSourceTest);
// - no cross section's water surface below its bed at any output;
// - the outlet's peak within 3 % and 10 minutes of hydro_step 1's;
// - the bed within max(5 cm, 25 % of hydro_step 1's largest change) at every cross section.
//
// A plain channel at hydro_step 10 keeps the same bounds (PlainChannel). Measured (peak of 1,
// largest offs of 4 to 40): the weir 19.07 m3/s, peak +2.7 %, bed 6 mm of its 29 cm; the gate
// +2.4 %, 5 mm of 22 cm; weir, gate and brook +2.8 %, 4 mm of 25 cm; the dry reach +1.8 %, 4 mm;
// the steep reach 0.02 %, 19 mm of 14 mm (the bound's 5 cm); the opening +1.6 %, 3 mm of 18 cm,
// its water 0.1 %. Before a pass took a hydraulic step where its water had changed too much and
// the structures passed their laws' water between the steps, the weir's bed ended 26 cm off at 4
// and ran away at 5, as did the gate's and weir, gate and brook's at 4, and the opening's bed
// 1.6 cm off, its water 5 % short.
#include "BedloadRunSupport.h"
#include "ChainProgramSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace KorvChain {
namespace {

using korv::testing::ProcessResult;
using test::ChainProgram;
using test::json;
using test::RiverSpec;

constexpr double runTime = 4800.0;
constexpr double brook = 2.0;  // [m3/s]

struct Model {
  const char* name;
  double slope = 0.003;
  json innerBoundaries = json::array();
  json sources = json::array();
  bool dryBelowHalf = false;  // the lower half of the channel starts dry
  std::vector<int> hydroSteps = {4, 5, 20, 40};
};
void PrintTo(const Model& model, std::ostream* out) { *out << model.name; }

// The bed level at the centre of cross section i.
double bedAt(const Model& model, int i) { return 10.0 - model.slope * (i + 0.5) * 10.0; }

json weirBetween(const Model& model, int upstream, double height) {
  const std::string one = "C" + std::to_string(upstream), two = "C" + std::to_string(upstream + 1);
  return {{"type", "weir"},          {"cross_section_name_1", one},  {"cross_section_name_2", two},
          {"weir_level", bedAt(model, upstream) + height},  {"width", 10.0}, {"weir_my", 0.65},
          {"calculation_type", "standard"}, {"ehead_reference_location", one}};
}

// A gate 0.25 m above a sill 5 cm above the bed with a flap 0.5 m high on top: the water passes
// under the gate at every flow of the flood, over the flap too above 1.5 m3/s per metre.
json gateBetween(int upstream, const Model& model) {
  const std::string one = "C" + std::to_string(upstream), two = "C" + std::to_string(upstream + 1);
  const double sill = bedAt(model, upstream) + 0.05;
  return {{"type", "gate"},
          {"gate_type", "gate_with_flap"},
          {"cross_section_name_1", one},
          {"cross_section_name_2", two},
          {"gate_bottom_level", sill},
          {"gate_level", sill + 0.25},
          {"gate_size", 0.5},
          {"width", 10.0},
          {"contraction_factor", 0.62},
          {"weir_my", 0.65},
          {"gate_my", 0.65},
          {"calculation_type", "standard"},
          {"ehead_reference_location", one}};
}

Model innerWeir() {
  Model model{"InnerWeir"};
  model.innerBoundaries.push_back(weirBetween(model, 19, 0.6));
  model.hydroSteps = {3, 4, 5, 20, 40};
  return model;
}

Model innerGate() {
  Model model{"InnerGate"};
  model.innerBoundaries.push_back(gateBetween(19, model));
  return model;
}

Model weirGateAndBrook() {
  Model model{"WeirGateAndBrook"};
  model.innerBoundaries.push_back(weirBetween(model, 12, 0.5));
  model.innerBoundaries.push_back(gateBetween(26, model));
  model.sources.push_back({{"name", "brook"}, {"type", "qlateral"}, {"cross_section", "C20"}, {"file", "brook.txt"}});
  return model;
}

Model dryReachFilling() {
  Model model{"DryReachFilling"};
  model.dryBelowHalf = true;
  return model;
}

Model steepReach() {
  Model model{"SteepReach"};
  model.slope = 0.04;
  return model;
}

Model bottomOpening() {
  Model model{"BottomOpening"};
  model.sources.push_back({{"name", "hole"},
                           {"type", "bottom_opening"},
                           {"cross_section", "C20"},
                           {"opening_width", 0.3},
                           {"contraction_coeff", 0.6},
                           {"correction_coeff", 1.0}});
  return model;
}

Model plainChannel() {
  Model model{"PlainChannel"};
  model.hydroSteps = {10};
  return model;
}

// The model's region at hydro_step h; its files in the folder.
json regionOf(const Model& model, const std::string& folder, int hydroStep) {
  test::UniformChannel channel;
  channel.cells = 40;
  channel.slope = model.slope;
  channel.strickler = 32.0;
  RiverSpec river = channel.river(folder);
  river.sectionDigits = 2;
  river.top = 6.0;
  river.runTime = runTime;
  river.outputTimeStep = 600.0;
  std::ofstream(folder + "/inflow.txt") << "0 5\n1200 5\n2400 20\n4200 5\n1e6 5\n";
  std::ofstream(folder + "/brook.txt") << "0 " << brook << "\n1e6 " << brook << "\n";
  const double depth = channel.normalDepth();
  const bool dry = model.dryBelowHalf;
  river.initial = river.restingState(
      folder, [&](double x) { return dry && x > 200.0 ? 0.0 : 10.0 - model.slope * x + depth; }, dry ? 0.0 : 5.0);
  json feed = {{"type", "transport_capacity"}, {"string", "upstream"}, {"mixture", "gravel"}};
  river.morphology = channel.morphology(feed, {{"type", "IODown"}, {"string", "downstream"}});
  river.morphology["BEDLOAD"]["PARAMETER"]["hydro_step"] = hydroStep;
  if (!model.innerBoundaries.empty()) river.hydraulics["INNER_BOUNDARY"] = model.innerBoundaries;
  json sources = model.sources;
  for (json& source : sources)
    if (source.contains("file")) source["file"] = folder + "/" + source["file"].get<std::string>();
  if (!sources.empty()) river.hydraulics["SOURCE"] = {{"EXTERNAL_SOURCE", sources}};
  json region = river.region(folder);
  region["OUTPUT"]["SPECIAL_OUTPUT"] = {
      {{"type", "monitor"}, {"cross_sections", {"C00", "C39"}}, {"Q", {"time", "sum"}}, {"output_time_step", 60.0}},
      {{"type", "delta_v_water"}, {"output_time_step", 60.0}}};
  return region;
}

// The rows (time, first value) of a file of the run, its comment and header lines left out.
std::map<double, double> rowsOf(const std::string& path) {
  std::map<double, double> rows;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    double time = 0.0, value = 0.0;
    if (fields >> time >> value) rows[time] = value;
  }
  return rows;
}

double at(const std::map<double, double>& rows, double time) {
  const auto row = rows.lower_bound(time - 1e-3);
  return row != rows.end() && std::fabs(row->first - time) < 1e-3 ? row->second : NAN;
}

struct Outcome {
  ProcessResult result;
  double balance = 0.0;   // the largest |in - out - held| of a minute [m3]
  double taken = 0.0;     // in - out - held at the end: what the opening took [m3]
  double inflow = 0.0;    // [m3]
  double peak = 0.0;      // at the outlet [m3/s]
  double peakTime = 0.0;  // [s]
  std::vector<double> bedStart, bedEnd;
  double lowestDepth = 0.0;  // of a cross section at an output [m]
};

class ChainHydroStepCases : public ChainProgram, public ::testing::WithParamInterface<Model> {
protected:
  void SetUp() override {
    ChainProgram::SetUp();
    root = folder;
  }
  std::string root;

  Outcome runAt(int hydroStep) {
    const Model& model = GetParam();
    Outcome outcome;
    // Each run in a folder of its own, to be looked at.
    folder = root + "/hydro_step_" + std::to_string(hydroStep);
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/sim.json") << R"({"SIMULATION": {}})";
    outcome.result = run({{"KORVCHAIN_1D", {regionOf(model, folder, hydroStep)}}});
    if (outcome.result.exitCode != 0) return outcome;
    const std::map<double, double> in = rowsOf(folder + "/MPC00QInteg.dat");
    const std::map<double, double> out = rowsOf(folder + "/MPC39QInteg.dat");
    const std::map<double, double> held = rowsOf(folder + "/river_WaterVolume.dat");
    const bool brookFlows = model.sources.dump().find("qlateral") != std::string::npos;
    outcome.inflow = in.rbegin()->second + (brookFlows ? brook * runTime : 0.0);
    EXPECT_EQ(held.size(), 81u);
    for (const auto& [time, change] : held) {
      const double lateral = brookFlows ? brook * time : 0.0;
      outcome.balance = std::max(outcome.balance, std::fabs(at(in, time) + lateral - at(out, time) - change));
    }
    outcome.taken = outcome.inflow - out.rbegin()->second - held.rbegin()->second;
    const std::map<double, double> outlet = rowsOf(folder + "/MPC39QHistory.dat");
    for (const auto& [time, q] : outlet)
      if (q > outcome.peak) std::tie(outcome.peakTime, outcome.peak) = std::tie(time, q);
    outcome.bedStart = firstElementBlock("z_mean_bottom_[m_asl]");
    outcome.bedEnd = lastElementBlock("z_mean_bottom_[m_asl]");
    outcome.lowestDepth = lowestDepth();
    return outcome;
  }

  // The smallest depth of water over a cross section's lowest bed in the output blocks.
  double lowestDepth() const {
    std::istringstream flo(text("river_out.dat"));
    double lowest = 1e9;
    std::vector<std::string> header;
    for (std::string line; std::getline(flo, line);) {
      std::istringstream fields(line);
      std::vector<std::string> row;
      for (std::string field; fields >> field;) row.push_back(field);
      if (!row.empty() && row[0] == "cross_section") {
        header = row;
        continue;
      }
      const auto column = [&](const char* name) { return std::find(header.begin(), header.end(), name) - header.begin(); };
      const auto level = column("wse_[m_asl]"), bed = column("z_talweg_[m_asl]");
      if (row.size() != header.size() || row[0].rfind("C", 0) != 0 || level == static_cast<long>(header.size())) continue;
      lowest = std::min(lowest, std::stod(row[static_cast<std::size_t>(level)]) - std::stod(row[static_cast<std::size_t>(bed)]));
    }
    return lowest;
  }
};

TEST_P(ChainHydroStepCases, EndsAsHydroStepOneWithinItsBoundsOrStopsNamingIt) {
  const Model& model = GetParam();
  const Outcome one = runAt(1);
  ASSERT_EQ(one.result.exitCode, 0) << one.result.err << one.result.out;
  ASSERT_EQ(one.bedStart.size(), 40u);
  double largest = 0.0;
  for (std::size_t i = 0; i < 40; ++i) largest = std::max(largest, std::fabs(one.bedEnd[i] - one.bedStart[i]));
  const double bedBound = std::max(0.05, 0.25 * largest);
  for (const int hydroStep : model.hydroSteps) {
    const Outcome run = runAt(hydroStep);
    if (run.result.exitCode != 0) {
      EXPECT_EQ(run.result.exitCode, 1) << hydroStep;
      EXPECT_NE(Korvella::test::unwrapped(run.result.err).find("hydro_step"), std::string::npos)
          << hydroStep << "\n" << run.result.err;
      continue;
    }
    double bedOff = 0.0;
    for (std::size_t i = 0; i < 40; ++i) bedOff = std::max(bedOff, std::fabs(run.bedEnd.at(i) - one.bedEnd.at(i)));
    if (model.sources.dump().find("bottom_opening") == std::string::npos)
      EXPECT_LT(run.balance, 1e-6 * run.inflow) << hydroStep;
    else
      EXPECT_NEAR(run.taken, one.taken, 0.01 * one.taken) << hydroStep;
    EXPECT_GE(run.lowestDepth, 0.0) << hydroStep;
    EXPECT_NEAR(run.peak, one.peak, 0.03 * one.peak) << hydroStep;
    EXPECT_NEAR(run.peakTime, one.peakTime, 600.0) << hydroStep;
    EXPECT_LT(bedOff, bedBound) << hydroStep;
  }
}

INSTANTIATE_TEST_SUITE_P(Models, ChainHydroStepCases,
                         ::testing::Values(innerWeir(), innerGate(), weirGateAndBrook(), dryReachFilling(),
                                           steepReach(), bottomOpening(), plainChannel()),
                         [](const ::testing::TestParamInfo<Model>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace KorvChain
