// ParaView opens an exported document: pvbatch runs check_xdmf.py, which reads every output
// time with the XDMF reader and compares arrays, tuple counts and values with the values the
// results file was written from. The export's folder is moved first: its references resolve
// from the document's own folder. Skipped when ParaView's pvbatch is not installed.
#include "ResultsFile.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace {

using namespace results::test;
namespace fs = std::filesystem;

std::string pvbatch() {
  for (const char* candidate : {"/usr/bin/pvbatch", "/usr/bin/pvbatch3.11", "/usr/bin/pvpython"})
    if (fs::exists(candidate)) return candidate;
  return "";
}

// The cell values of every mesh attribute at output k, as ParaView should read them.
nlohmann::json expectedArrays(double time, int k) {
  nlohmann::json arrays = nlohmann::json::array();
  auto add = [&](const char* name, const std::vector<std::vector<double>>& values) {
    arrays.push_back({{"time", time}, {"name", name}, {"values", values}});
  };
  std::vector<std::vector<double>> surface, depths, discharge, change, velocity, speed;
  for (int c = 0; c < 2; ++c) {
    const double h = depth(c, k);
    const double u = h < minWaterDepth ? 0.0 : qx(c, k) / h;
    const double v = h < minWaterDepth ? 0.0 : qy(c, k) / h;
    surface.push_back({bed(c) + h});
    depths.push_back({(bed(c) + h) - bed(c)});
    discharge.push_back({qx(c, k), qy(c, k), 0.0});
    change.push_back({0.0});
    velocity.push_back({u, v, 0.0});
    speed.push_back({std::sqrt(u * u + v * v)});
  }
  add("water_surface", surface);
  add("water_depth", depths);
  add("spec_discharge", discharge);
  add("delta_z", change);
  add("flow_velocity", velocity);
  add("flow_velocity_abs", speed);
  return arrays;
}

TEST(ResultsParaView, MovedExportOpensWithTheStoredValues) {
  const std::string batch = pvbatch();
  if (batch.empty()) GTEST_SKIP() << "ParaView's pvbatch is not installed";

  const fs::path folder = freshFolder();
  const fs::path exported = folder / "export";
  fs::create_directories(exported / "xdmf");
  RunSetup run;
  run.outputs = {"water_surface", "water_depth", "spec_discharge", "delta_z", "flow_velocity",
                 "flow_velocity_abs"};
  run.times = {0.0, 1800.0, 3600.0};
  writeResultsFile((exported / "res.h5").string(), run);
  writeText(exported / "config.json", R"({"RESULTS":{"EXPORT":[{"format":"xdmf"}]}})");
  const Outcome outcome = runIn(exported, std::string(KORV_BIN_DIR) + "/KRv4_KORVHPC_results",
                                {"-f", "config.json", "-r", "res.h5", "-o", "xdmf/run.xdmf"});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;

  const fs::path moved = folder / "moved";
  fs::rename(exported, moved);

  nlohmann::json expected = {{"times", run.times}, {"cells", 2}, {"arrays", nlohmann::json::array()}};
  for (const auto& node : nodes) expected["points"].push_back({node[0], node[1], node[2]});
  for (int k = 0; k < static_cast<int>(run.times.size()); ++k)
    for (const auto& array : expectedArrays(run.times[k], k)) expected["arrays"].push_back(array);
  writeText(folder / "expected.json", expected.dump());

  const Outcome check =
      runIn(folder, batch, {std::string(KORV_SOURCE_DIR) + "/src/results/tests/check_xdmf.py",
                            (moved / "xdmf/run.xdmf").string(), "expected.json"});
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  EXPECT_NE(check.out.find("checked"), std::string::npos) << check.out << check.err;
}

}  // namespace
