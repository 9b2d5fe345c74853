// Whole-domain outputs in a run of the Domain: every format due at every step of a dam break on
// 20,000 cells writes the same files on 15 threads as on one, and the ascii records hold the
// results file's fields of their times to 8 digits.
#include "PlaneRunSupport.h"
#include "WholeDomainTestSupport.h"

#include "KORVplane/grid/KPGrid.h"
#include "TestFolder.h"
#include "h5io/PlaneResultsLayout.h"
#include "h5io/h5io.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

namespace {

using Korvella::test::json;
namespace fs = std::filesystem;

// Every format at every step (output_time_step 0).
json everyFormat() {
  const auto every = [](json block) {
    block["output_time_step"] = 0.0;
    return block;
  };
  return {
      every({{"type", "element_centered"}, {"values", {"depth", "velocity", "max[depth]"}}, {"format", "ascii"}}),
      every({{"type", "node_centered"}, {"values", {"depth", "velocity"}}, {"format", "ascii"}}),
      every({{"type", "element_centered"}, {"values", {"depth", "velocity", "max[wse]"}}, {"format", "vtk"}}),
      every({{"type", "node_centered"}, {"values", {"depth", "velocity"}}, {"format", "vtk"}, {"split_file", "yes"}}),
      every({{"type", "node_centered"}, {"values", {"depth", "velocity"}}, {"format", "sms"}}),
      every({{"type", "element_centered"}, {"values", {"depth", "min[wse]"}}, {"format", "sms"}}),
      every({{"type", "element_centered"}, {"values", {"depth", "max[depth]"}}, {"format", "shape"}}),
      every({{"type", "avs_ucd"}}),
  };
}

// Every file of the folder but the results file, by name.
std::map<std::string, std::string> writtenFiles(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() != ".h5") files[entry.path().filename().string()] = planetest::fileText(entry.path());
  return files;
}

// The depth column (the fourth) of every record of an element table: time -> values.
std::map<double, std::vector<double>> depthRecords(const std::string& table) {
  std::map<double, std::vector<double>> records;
  std::istringstream lines(table);
  std::vector<double>* record = nullptr;
  for (std::string line; std::getline(lines, line);) {
    const std::string stamp = "# Output at t = ";
    if (line.rfind(stamp, 0) == 0) {
      record = &records[std::stod(line.substr(stamp.size()))];
    } else if (record != nullptr && line[0] != '#') {
      std::istringstream fields(line);
      double x, y, z, h;
      fields >> x >> y >> z >> h;
      record->push_back(h);
    }
  }
  return records;
}

TEST(PlaneWholeDomainRun, EveryFormatAtEveryStepWritesTheSameFilesOnFifteenThreadsAsOnOne) {
  const std::string root = korv::testing::testFolder();
  std::map<std::string, std::string> files[2];
  for (const int threads : {1, 15}) {
    const std::string folder = root + "/threads" + std::to_string(threads);
    fs::create_directories(folder);
    {
      // 100 by 100 m in 20,000 triangles, 1 m of water left of x = 50 and 0.5 m right of it.
      planetest::PlaneRun run(planetest::damBreakBox("box", 100, 100, 1.0, 1.0, 0.5, 0.3, everyFormat(), 0.0), threads,
                              folder + "/");
      run.domain->runTimeLoop();
    }
    files[threads == 1 ? 0 : 1] = writtenFiles(folder);
  }
  ASSERT_EQ(files[0].size(), files[1].size());
  EXPECT_GT(files[0].size(), 20u) << "a file per step for the vtk outputs";
  for (const auto& [name, text] : files[0]) {
    ASSERT_EQ(files[1].count(name), 1u) << name;
    EXPECT_TRUE(text == files[1].at(name)) << name << " differs";
  }

  const h5io::File results = h5io::openFile(root + "/threads15/box_restart.h5", h5io::ReadOnly);
  const std::map<double, std::vector<double>> records = depthRecords(files[1].at("box_els.dat"));
  const std::string depths = h5io::plane::quantityPath(h5io::plane::CellResultsPath, "Depth");
  const std::size_t outputs = h5io::listDatasets(results, depths).size();
  ASSERT_GT(outputs, 3u);
  EXPECT_LT(outputs, 20u) << "outputs at every step leave the steps their stable length";
  EXPECT_GE(records.size(), outputs) << "every time of the results file has its record";
  for (std::size_t k = 0; k < outputs; ++k) {
    const std::string path = h5io::plane::resultPath(h5io::plane::CellResultsPath, "Depth", k);
    std::vector<double> field;
    h5io::openDataset(results, path).readInto(field);
    const double t = h5io::readAttribute(results, path, h5io::plane::TimeAttribute);
    // The record whose time, written to 8 digits, is t.
    const auto record = records.lower_bound(t - 1e-7 * (1.0 + t));
    ASSERT_TRUE(record != records.end() && std::fabs(record->first - t) <= 1e-7 * (1.0 + t)) << t;
    ASSERT_EQ(record->second.size(), field.size());
    for (std::size_t c = 0; c < field.size(); ++c)
      ASSERT_NEAR(record->second[c], field[c], 1e-7 * std::fabs(field[c]) + 1e-300) << "t = " << t << " cell " << c;
  }
  if (!HasFailure())
    for (const char* folder : {"/threads1", "/threads15"}) fs::remove_all(root + folder);
}

}  // namespace
