// Test support of river chains through the multi-domain program: a fixture that writes the
// runfile of some regions into the test's folder, runs the program on it and reads the text
// files the run leaves there.
#pragma once

#include "ChainRunSupport.h"
#include "ProcessRun.h"

#include "h5io/File.h"
#include "h5io/Strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace KorvChain::test {

inline const std::string worker = std::string(KORV_BIN_DIR) + "/KRv4_KORVMD_omp";

class ChainProgram : public ::testing::Test {
protected:
  void SetUp() override {
    folder = korv::testing::testFolder();
    std::ofstream(folder + "/sim.json") << R"({"SIMULATION": {}})";
  }

  korv::testing::ProcessResult run(const json& regions, int threads = 1) const {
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
  std::vector<double> lastElementBlock(const std::string& column) const {
    const std::string flo = text("river_out.dat");
    std::istringstream block(flo.substr(flo.rfind("cross_section")));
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

  // The "Total_Bedload_Flux_[m3/s]" column of the edge lines of the last block.
  std::vector<double> lastEdgeBedload() const {
    const std::string flo = text("river_out.dat");
    std::istringstream block(flo.substr(flo.rfind("Edge_number")));
    std::string line;
    std::getline(block, line);
    std::vector<double> values;
    while (std::getline(block, line) && !line.empty()) {
      std::istringstream fields(line);
      double index = 0.0, mass = 0.0, momentum = 0.0, bedload = 0.0;
      fields >> index >> mass >> momentum >> bedload;
      values.push_back(bedload);
    }
    return values;
  }

  std::string folder;
};

}  // namespace KorvChain::test
