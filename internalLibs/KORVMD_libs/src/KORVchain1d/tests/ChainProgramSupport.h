// Test support of river chains through the multi-domain program: a fixture that writes the
// runfile of some regions into the test's folder, runs the program on it and reads the text
// files the run leaves there.
#pragma once

#include "ChainRunSupport.h"
#include "ProcessRun.h"
#include "ReporterTestSupport.h"

#include "h5io/File.h"
#include "h5io/Strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace KorvChain::test {

using korv::testing::ProcessResult;

inline const std::string worker = std::string(KORV_BIN_DIR) + "/KRv4_KORVMD_omp";

class ChainProgram : public ::testing::Test {
protected:
  void SetUp() override {
    folder = korv::testing::testFolder();
    std::ofstream(folder + "/sim.json") << R"({"SIMULATION": {}})";
  }

  ProcessResult run(const json& regions, int threads = 1) const {
    const std::string path = folder + "/run.h5";
    h5io::writeString(h5io::openFile(path, h5io::Truncate), ".config/model",
                      Korvella::test::runfileModel(regions).dump());
    korv::testing::ProcessOptions options;
    options.workingFolder = folder;
    return korv::testing::runProcess(
        worker, {"-f", folder + "/sim.json", "-r", path, "-n", std::to_string(threads)}, folder,
        options);
  }

  std::string text(const std::string& name) const {
    std::ifstream in(folder + "/" + name);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  // The (time, change) rows of "<region>_WaterVolume.dat".
  std::vector<std::pair<double, double>> volumeChanges() const {
    std::istringstream volume(text("river_WaterVolume.dat"));
    std::string header;
    std::getline(volume, header);
    EXPECT_EQ(header, "// Time_[s]   \tWaterVolume_[m3]");
    std::vector<std::pair<double, double>> rows;
    double time = 0.0;
    double change = 0.0;
    while (volume >> time >> change) rows.emplace_back(time, change);
    return rows;
  }

  // A column of the element lines of the last block of "<region>_out.dat".
  std::vector<double> lastElementBlock(const std::string& column,
                                       const std::string& region = "river") const {
    const std::string flo = text(region + "_out.dat");
    return tableColumn(flo.substr(flo.rfind("cross_section")), column);
  }
  // The same of the first block, the start state.
  std::vector<double> firstElementBlock(const std::string& column,
                                        const std::string& region = "river") const {
    const std::string flo = text(region + "_out.dat");
    return tableColumn(flo.substr(flo.find("cross_section")), column);
  }

  // A column of the edge lines of the last block ("Mass_Flux_[m3/s]", ...).
  std::vector<double> lastEdgeBlock(const std::string& column,
                                    const std::string& region = "river") const {
    const std::string flo = text(region + "_out.dat");
    return tableColumn(flo.substr(flo.rfind("Edge_number")), column);
  }
  std::vector<double> lastEdgeBedload(const std::string& region = "river") const {
    return lastEdgeBlock("Total_Bedload_Flux_[m3/s]", region);
  }
  // A value of the heading of the last block: "time_[s]:" or "time_step_[s]:".
  double lastBlockHeading(const std::string& label, const std::string& region = "river") const {
    const std::string flo = text(region + "_out.dat");
    const std::size_t at = flo.find(label + "\t", flo.rfind("time_[s]:"));
    return std::stod(flo.substr(at + label.size() + 1));
  }
  // The water volume of the region's elements (wetted area by element length) at the start or
  // at the last block; the areas carry 8 significant digits.
  double waterVolume(const std::string& region, bool atEnd) const {
    const std::vector<double> lengths = firstElementBlock("element_length_[m]", region);
    const std::vector<double> areas = atEnd ? lastElementBlock("total_wetted_area_[m2]", region)
                                            : firstElementBlock("total_wetted_area_[m2]", region);
    double sum = 0.0;
    for (std::size_t i = 0; i < areas.size() && i < lengths.size(); ++i)
      sum += areas[i] * lengths[i];
    return sum;
  }

  std::string folder;

private:
  static std::vector<double> tableColumn(const std::string& text, const std::string& column) {
    std::istringstream block(text);
    std::string line;
    std::getline(block, line);
    std::istringstream names(line);
    std::vector<std::string> header;
    for (std::string name; names >> name;) header.push_back(name);
    const auto at = std::find(header.begin(), header.end(), column) - header.begin();
    std::vector<double> values;
    while (std::getline(block, line) && !line.empty()) {
      std::istringstream fields(line);
      std::vector<std::string> row;
      for (std::string field; fields >> field;) row.push_back(field);
      values.push_back(std::stod(row.at(static_cast<std::size_t>(at))));
    }
    return values;
  }
};

// A rectangular channel 200 m long and 10 m wide on a slope of 1 per mille at its normal depth
// for 5 m3/s: a hydrograph of 5 m3/s upstream, the normal-flow relation downstream.
inline RiverSpec steadyChannel(const std::string& folder) {
  RiverSpec river;
  river.cells = 20;
  river.dx = 10.0;
  river.width = 10.0;
  river.solver = "roe";
  river.friction = 30.0;
  river.runTime = 400.0;
  river.sectionPrefix = "CS";
  river.sectionDigits = 2;
  river.geometryName = "chain";
  river.bed = [](double x) { return 1.0 - 0.001 * x; };
  std::ofstream(folder + "/inflow.txt") << "0 5\n100000 5\n";
  river.upstream = {{"name", "up"}, {"type", "hydrograph"}, {"string", "upstream"},
                    {"file", folder + "/inflow.txt"}, {"slope", 1.0}};
  river.downstream = {{"name", "down"}, {"type", "hqrelation"}, {"string", "downstream"},
                      {"slope", 1.0}};
  const double depth = test::normalDepth(5.0, 10.0, 0.001, 30.0);
  river.initial = river.restingState(
      folder, [&river, depth](double x) { return river.bed(x) + depth; }, 5.0);
  return river;
}

// 2 m3/s from upstream into a 200 m channel 10 m wide that starts at rest at the level, over
// a standard weir 10 m wide (mu 0.65) downstream; the Poleni head of that discharge.
inline RiverSpec weirRiver(const std::string& folder, double level, const json& weirTags) {
  RiverSpec river;
  river.cells = 20;
  river.dx = 10.0;
  river.width = 10.0;
  river.runTime = 1500.0;
  river.initial = river.restingState(folder, [level](double) { return level; });
  std::ofstream(folder + "/inflow.txt") << "0 2\n10000 2\n";
  river.upstream = {{"name", "up"}, {"type", "hydrograph"}, {"string", "upstream"},
                    {"file", folder + "/inflow.txt"}, {"slope", 1.0}};
  river.downstream = {{"name", "crest"},  {"type", "weir"},    {"string", "downstream"},
                      {"width", 10.0},    {"weir_my", 0.65},   {"calculation_type", "standard"}};
  river.downstream.update(weirTags);
  return river;
}
// A PID controller that holds the manipulated object (region.name) at its start value, its
// monitor at a cross section (region.name).
inline json holdingController(const std::string& monitor, const std::string& object,
                              double startValue) {
  const json level = {{"name", "wl"},
                      {"type", "wse"},
                      {"position", monitor},
                      {"coefficients", {{{"tag", "crest"}, {"list", {0.0, 0.0, 0.0}}}}}};
  const json manipulated = {{"name", "crest"}, {"position", object}, {"start_value", startValue}};
  return {{"name", "c"},
          {"type", "PID"},
          {"output", "no"},
          {"MONITORED_VARIABLE", {level}},
          {"MANIPULATED_VARIABLE", {manipulated}}};
}

inline const double poleniHead =
    std::pow(2.0 / (2.0 / 3.0 * 0.65 * 10.0 * std::sqrt(2.0 * 9.81)), 2.0 / 3.0);

}  // namespace KorvChain::test
