// Test support of coupled models through the tool chain: a model given in its JSON form (river
// chains of KORVchain1d's test support and COUPLING blocks) is printed as a KRC command file,
// which goes through the converter and the front programs 'setup' and 'simulation'; the
// fixture then reads the files the run leaves in the test's folder (ChainProgram). A floodplain
// region stands beside the chains where a coupling meets a plane.
#pragma once

#include "ChainProgramSupport.h"
#include "PlaneTestSupport.h"
#include "ToolChainRun.h"

#include "KORVparse/top/KorvellaInputRoot.h"
#include "KORVrun/ModelBridge.h"

#include <filesystem>
#include <fstream>
#include <functional>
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
  // The floodplain region "plain": 10 x 2 squares of 10 m on 0 <= x <= 100, 0 <= y <= 20, its
  // nodes on y = 0 at dyke(x), those behind at 9 m.
  json plain(const std::function<double(double)>& dyke, const json& initial, double runTime,
             const json& output = json::object()) const {
    planetest::writeMesh("plain.2dm",
                         planetest::rectangleMesh(10, 2, 10.0, 10.0, false, [&](double x, double y) {
                           return y < 1e-9 ? dyke(x) : 9.0;
                         }));
    if (folder != korv::testing::testFolder())
      std::filesystem::copy_file(korv::testing::testFolder() + "/plain.2dm", folder + "/plain.2dm",
                                 std::filesystem::copy_options::overwrite_existing);
    json out = {{"console_time_step", runTime}};
    out.update(output);
    return {{"region_name", "plain"},
            {"GEOMETRY", {{"type", "2dm"}, {"file", folder + "/plain.2dm"}}},
            {"HYDRAULICS",
             {{"PARAMETER", {{"minimum_water_depth", 0.01}, {"riemann_solver", "hllc"}}},
              {"FRICTION",
               {{"type", "strickler"}, {"default_friction", 30.0}, {"wall_friction", "off"}}},
              {"INITIAL", initial}}},
            {"TIMESTEP",
             {{"total_run_time", runTime}, {"initial_time_step", 0.1}, {"maximum_time_step", 0.5}}},
            {"OUTPUT", out}};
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
