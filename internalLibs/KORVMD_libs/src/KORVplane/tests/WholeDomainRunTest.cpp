// Whole-domain outputs beside the steps: every format due at every step of a dam break on 20,000
// cells writes the same files on 15 threads as on one, and the ascii records hold the results
// file's fields of their times to 8 digits; writers still at work while the next step moves the
// bed write the values of their own time (also the test for ThreadSanitizer, which cannot see
// through the OpenMP barriers of the step loop).
#include "PlaneRunSupport.h"
#include "PlaneTestSupport.h"
#include "WholeDomainTestSupport.h"

#include "KORVparse/plane/IRoutput2d.h"
#include "KORVparse/plane/IRspecout2d.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/output/KPPlaneOutputs.h"
#include "ProcessRun.h"
#include "TestFolder.h"
#include "h5io/PlaneResultsLayout.h"
#include "h5io/h5io.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <shapefil.h>

namespace {

using korv::testing::readTextFile;

using Korvella::test::json;
namespace fs = std::filesystem;

// Every format at every step (output_time_step 0).
json everyFormat() {
  // The block is taken by value, so each entry gets its own copy with the interval added.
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
  // The results file is left out because its fields are compared separately. Keying by name makes
  // the comparison independent of the order in which the folder is listed.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() != ".h5") files[entry.path().filename().string()] = readTextFile(entry.path());
  return files;
}

// The depth column (the fourth) of every record of an element table: time -> values.
std::map<double, std::vector<double>> depthRecords(const std::string& table) {
  std::map<double, std::vector<double>> records;
  std::istringstream lines(table);
  // Null until the first time stamp, so the header lines before it are skipped. The pointer stays
  // valid as further times are added, since a std::map does not move its entries.
  std::vector<double>* record = nullptr;
  for (std::string line; std::getline(lines, line);) {
    const std::string stamp = "# Output at t = ";
    if (line.rfind(stamp, 0) == 0) {
      // The key is the time as printed, rounded to 8 digits; a lookup with an exact time needs a
      // tolerance.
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
      // The run is destroyed at the end of this block, before the folder is read, so no output
      // object is still alive when the files are compared.
      run.domain->runTimeLoop();
    }
    files[threads == 1 ? 0 : 1] = writtenFiles(folder);
  }
  // Equal counts, together with finding each name of the first run in the second, prove that both
  // runs wrote the same set of files.
  ASSERT_EQ(files[0].size(), files[1].size());
  EXPECT_GT(files[0].size(), 20u) << "a file per step for the vtk outputs";
  for (const auto& [name, text] : files[0]) {
    ASSERT_EQ(files[1].count(name), 1u) << name;
    // Comparing inside EXPECT_TRUE keeps a failure from printing two whole files, as EXPECT_EQ
    // would.
    EXPECT_TRUE(text == files[1].at(name)) << name << " differs";
  }

  // Checking the 15-thread folder is enough for both runs, since the loop above compares their
  // texts.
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
    // Eight digits are off by at most 5e-8 of the time, which lies within this tolerance. The 1
    // added to t keeps the tolerance above zero at t = 0. lower_bound gives the first record not
    // below the window, so the distance still has to be checked.
    ASSERT_TRUE(record != records.end() && std::fabs(record->first - t) <= 1e-7 * (1.0 + t)) << t;
    // Rows and field values are matched by position, so both must hold one value per cell in the
    // same order.
    ASSERT_EQ(record->second.size(), field.size());
    for (std::size_t c = 0; c < field.size(); ++c)
      ASSERT_NEAR(record->second[c], field[c], 1e-7 * std::fabs(field[c]) + 1e-300) << "t = " << t << " cell " << c;
  }
  // After a failure the folders stay, so that the differing files can be looked at.
  if (!HasFailure())
    for (const char* folder : {"/threads1", "/threads15"}) fs::remove_all(root + folder);
}

// The state of step k: the bed at 0.01 k everywhere, 1 + 0.1 k of water at rest.
void setStep(KorvPlane::Grid& grid, int k) {
  // Nodes and cell centres are stored separately and both have to move. Step 3 gives a bed of
  // 0.03, a depth of 1.3 and so a wse of 1.33, values that belong to no other step.
  for (std::size_t n = 0; n < grid.getNumNodes(); ++n) grid.getNode(n).z = 0.01 * k;
  for (std::size_t e = 0; e < grid.getNumElements(); ++e) {
    KorvPlane::Element& cell = grid.getElement(e);
    cell.setCenterElevation(0.01 * k);
    cell.consVar_.h_ = 1.0 + 0.1 * k;
  }
}

TEST(PlaneWholeDomainRun, WritersKeepTheValuesOfTheirTimeWhileTheNextStepMovesTheBed) {
  const std::string folder = korv::testing::testFolder();
  auto grid = planetest::readMesh("box.2dm", planetest::rectangleMesh(100, 100, 1.0, 1.0, true));
  const struct {
    const char* type;
    const char* format;
  } kinds[] = {{"node_centered", "ascii"}, {"element_centered", "vtk"}, {"node_centered", "sms"},
               {"element_centered", "shape"}};
  // Owns the output blocks; the enclosing block gets plain pointers to them, so they have to live
  // as long as the outputs may use it.
  std::vector<std::unique_ptr<KORVparse::IRspecout2d>> blocks;
  KORVparse::IRoutput2d block(nullptr);
  for (const auto& kind : kinds) {
    blocks.push_back(std::make_unique<KORVparse::IRspecout2d>(nullptr));
    blocks.back()->type = kind.type;
    blocks.back()->format = kind.format;
    blocks.back()->values = {"depth", "wse", "max[depth]"};
    // As long as the step itself, so each of the steps 0 to 4 is due in every format.
    blocks.back()->output_time_step = 1.0;
    block.specout_ptrV.push_back(blocks.back().get());
  }
  block.console_time_step_ = 100.0;
  KorvPlane::PlaneOutputSetup setup;
  setup.grid = grid.get();
  setup.regionName = "box";
  setup.prefix = folder + "/box";
  {
    KorvPlane::PlaneOutputs outputs(block, setup);
    ::testing::internal::CaptureStdout();
    outputs.initialize({0.0, 1.0, 4.0, 0.0});
    for (int k = 0; k <= 4; ++k) {
      // This overwrites the grid while writers of the step before may still be at work, so what
      // they write must no longer depend on the grid once writeAll has returned.
      setStep(*grid, k);
      outputs.writeAll({static_cast<double>(k), 1.0, 4.0, 0.0});  // hands over and goes on
    }
    // Step 5 is never output. A last writer that read the grid too late would show a bed of 0.05
    // or a depth of 1.5 in the record of step 4.
    setStep(*grid, 5);
    outputs.finalize({4.0, 1.0, 4.0, 0.0});
    ::testing::internal::GetCapturedStdout();
  }
  for (int k = 0; k <= 4; ++k) {
    const std::string vtk = readTextFile(folder + "/box_els_vtk_all-" + std::to_string(k) + ".vtk");
    std::ostringstream bed, depth;
    // The bed is looked up at the point x = 1, y = 0, for step 3 as "1 0 0.03"; the depth is the
    // first value after the lookup table line, "1.3".
    bed << "\r\n1 0 " << 0.01 * k << " \r\n";
    depth << "SCALARS depth FLOAT 1\r\nLOOKUP_TABLE default\r\n" << 1.0 + 0.1 * k << "\r\n";
    EXPECT_NE(vtk.find(bed.str()), std::string::npos) << "the bed of step " << k;
    EXPECT_NE(vtk.find(depth.str()), std::string::npos) << "the depth of step " << k;
  }
  std::istringstream table(readTextFile(folder + "/box_nds.dat"));
  // Starts at -1 so that lines before the first stamp are skipped and the first record gets number
  // 0, which is also its step and its time.
  int record = -1;
  for (std::string line; std::getline(table, line);) {
    if (line.rfind("# Output at t = ", 0) == 0) {
      ++record;
      continue;
    }
    if (record < 0 || line[0] == '#') continue;
    std::istringstream fields(line);
    double x, y, z, h, wse;
    fields >> x >> y >> z >> h >> wse;
    ASSERT_NEAR(z, 0.01 * record, 1e-12) << "record " << record;
    ASSERT_NEAR(h, 1.0 + 0.1 * record, 1e-9) << "record " << record;
    ASSERT_NEAR(wse, z + h, 1e-9) << "record " << record;
  }
  // Five stamps were counted from 0, so no step is missing and none is written twice.
  EXPECT_EQ(record, 4);
  DBFHandle shapes = DBFOpen((folder + "/box_els_depth.dbf").c_str(), "rb");
  ASSERT_NE(shapes, nullptr);
  // The mesh numbers and one column for each of the five times.
  ASSERT_EQ(DBFGetFieldCount(shapes), 6);
  // Row 123 stands for any cell, as the depth is the same everywhere; k + 1 steps over the column
  // of mesh numbers.
  for (int k = 0; k <= 4; ++k) EXPECT_NEAR(DBFReadDoubleAttribute(shapes, 123, k + 1), 1.0 + 0.1 * k, 1e-8) << k;
  DBFClose(shapes);
}

}  // namespace
