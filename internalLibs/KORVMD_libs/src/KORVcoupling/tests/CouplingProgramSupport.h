// Test support of coupled models through the tool chain: a model given in its JSON form (river
// chains of KORVchain1d's test support and COUPLING blocks) is printed as a KRC command file,
// which goes through the converter and the front programs 'setup' and 'simulation'; the
// fixture then reads the files the run leaves in the test's folder (ChainProgram).
#pragma once

#include "ChainProgramSupport.h"
#include "ToolChainRun.h"

#include "KORVparse/top/KorvellaInputRoot.h"
#include "KORVrun/ModelBridge.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Korvella::test {

// The KRC text of the DOMAIN content: the command tree of its JSON form, printed.
inline std::string krcOf(const json& domainContent) {
  KORVparse::KorvellaInputRoot root;
  std::istringstream in(runfileModel(domainContent).dump());
  readJsonInput(in, "", 1, root);
  std::ostringstream krc;
  root.print(krc, 0);
  return krc.str();
}

class CoupledProgram : public KorvChain::test::ChainProgram {
protected:
  // Moves the runs into a folder of that name below the test's own.
  void useFolder(const std::string& name) {
    folder = base_ + "/" + name;
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/sim.json") << R"({"SIMULATION": {}})";
  }

  // The model through converter, setup and simulation (-n threads) in the folder; the result of
  // the first program that failed, else of the simulation.
  korv::testing::ProcessResult runKrc(const json& domainContent, int threads = 1) const {
    return runKrcText(krcOf(domainContent), threads);
  }
  // The same from the KRC text.
  korv::testing::ProcessResult runKrcText(const std::string& krc, int threads = 1) const {
    std::ofstream(folder + "/model.krc") << krc;
    return korv::testing::runKrcToolChain(folder, "model.krc", threads);
  }

  // Depths (water level over the talweg) of the last block of the region's result file.
  std::vector<double> depths(const std::string& region) const {
    const std::vector<double> levels = lastElementBlock("wse_[m_asl]", region);
    const std::vector<double> beds = lastElementBlock("z_talweg_[m_asl]", region);
    std::vector<double> result;
    for (std::size_t i = 0; i < levels.size() && i < beds.size(); ++i)
      result.push_back(levels[i] - beds[i]);
    return result;
  }
  std::vector<double> discharges(const std::string& region) const {
    return lastElementBlock("edge_avg'd_discharge_[m3/s]", region);
  }
  // The test's own folder, which holds those of useFolder.
  const std::string& base() const { return base_; }

private:
  void SetUp() override {
    ChainProgram::SetUp();
    base_ = folder;
  }

  std::string base_;
};

}  // namespace Korvella::test
