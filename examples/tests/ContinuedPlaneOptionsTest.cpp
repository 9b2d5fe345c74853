// The plane_morphodynamics example with one more of the options that keep a state from one step
// to the next, run to 2400 s on one thread and continued from its restart at 1200 and at 1800 s
// (and with grain_size_friction from its start state too) on 15 threads
// (examples/tools/continue_krc.py, as users continue): the last output of every cell and node
// quantity equals the uninterrupted run's to the bit (a state a continue loses shows as little
// as 1e-10 m: the grain roughness taken anew from a d90 that the step's bed update had already
// moved differed by 8e-10 m at the end), and every text file of the region the continued run
// writes (the balance, the histories, their tables of extremes and integrals) holds the rows of
// the uninterrupted run's file from its first row on, character for character: the sums go on
// from the restart, the records follow on the uninterrupted run's.
//
//   limit_pickup_to_bedload  the suspension's pickup limited by the cells' last bed-load capacity
//   apparent_cohesion        a subsurface region under a bank (its pore pressures over an external
//                            coupling) raising the bank's failure angles and critical stresses where
//                            its cells have not been buried since their lowest level; the region
//                            writes its restarts at its start and its end only (no
//                            restart_time_step), so the run is also stopped at each restart time
//                            and continued from there
//   local_slope              the critical Shields value of bed load and suspension by the local slope
//   dynamic_slope            the hydrograph's and the outflow's slope following the bed
//   mdpm                     the suspension's flow tubes with their edges' upper concentrations
//                            and parcels
//   grain_size_friction      the friction of the grains of the active layers (without the plants,
//                            whose friction it does not combine with), taken at each step's end
//                            before its bed update moves their d90
//   turbulence               the dynamic eddy viscosity and the velocity gradients of each step's end
//   curvature                the bed load turned in the bends of a radius from the velocities,
//                            recomputed every 50 s
//   morph_cycle              the hydraulics every fifth step, going on from the water that the
//                            depth-only steps moved in between
//   distortion               the bed perturbed at random every 300 s
//   strong_coupling          every other step computed four times, its hydraulics on the bed
//                            halfway, going on in its cycle where the restart stood
//   histories                the histories of the boundaries (with the bed load's booked rates and
//                            the discharges, which a step computes: a continue meets its restart
//                            time before its first step), of cells and nodes, every 70 s (the
//                            restart times fall between their rows), and a whole-domain table every
//                            600 s, with maxima, minima and integrals over the run
//
// The desktop program's runs (KRv4_desktop -b, which also writes the CGNS restart file) of each
// option but the one with a subsurface region, continued at 1200 s from the CGNS restart file on
// 15 threads, end as the uninterrupted run to the bit too: the CGNS file keeps every state the
// results file keeps for a continue.
#include "ProcessRun.h"
#include "TestFolder.h"
#include "ToolChainRun.h"
#include "h5io/h5io.h"
#include "h5io/PlaneResultsLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using korv::testing::ProcessResult;
using korv::testing::replaceOnce;
namespace layout = h5io::plane;

const std::string example = std::string(KORV_SOURCE_DIR) + "/examples/plane_morphodynamics";
const std::string tools = std::string(KORV_SOURCE_DIR) + "/examples/tools";
const double endTime = 2400.0;

// A soil of 10 m x 4 m x 2.5 m (0.5 m cells) under the bank at 100 m <= x <= 110 m,
// 12 m <= y <= 16 m, whose cells (material 2) hand it their depths and take its pore pressures.
const char* const soilRegion = R"(   KORVSUB {
      region_name = soil
      GEOMETRY {
         ref_coordinates = ( 100 12 98.75 )
         base_vector_i = ( 1 0 0 )
         base_vector_j = ( 0 1 0 )
         cell_size = 0.5
         no_cells_i = 20
         no_cells_j = 8
         no_cells_k = 5
         ZONE {
            name = all
            type = default
         }
      }
      TIMESTEP {
         time_step = 4
         total_run_time = 2400
      }
      PARAMETER {
         type = mixed
      }
      INITIAL {
         type = theta
         value = 0.4
      }
      BOUNDARY {
         name = depths
         type = coupling_korvplane
         material_index = ( 2 )
      }
      BOUNDARY {
         type = seepage
         face = south
         from_to1 = ( 100 110 )
         from_to2 = ( 12 16 )
      }
      MATERIAL {
         SOIL_DEF {
            zone = all
            kf = 1e-4
            RETENTION_MODEL {
               type = van_genuchten
               alpha = 3.6
               n = 1.56
               hs = -0.01
            }
         }
      }
      OUTPUT {
         output_time_step = 1e9
         console_time_step = 1e9
      }
   }
   COUPLINGS {
      COUPLING {
         type = external
         korvella_subdomain = reach
         external_subdomain = soil
         iter_exchange = 10
         SUBSURFACE {
            external_interface = depths
            korvella_interface = pores
         }
      }
   }
)";

struct Option {
  const char* name;
  std::vector<std::pair<std::string, std::string>> edits;  // of the example's command file
  bool soil = false;  // with the subsurface region (its INITIAL continues too)
  const char* without = nullptr;  // the opening line of a block taken out
  bool fromStart = false;  // also continued from the start state
};

const Option options[] = {
    {"limit_pickup_to_bedload",
     {{"               sediment_exchange = on\n",
       "               sediment_exchange = on\n               limit_pickup_to_bedload = on\n"}}},
    {"apparent_cohesion",
     {{"            slope = 2.0\n         }\n",
       "            slope = 2.0\n         }\n         BOUNDARY {\n            name = pores\n"
       "            type = pore_pressures_coupling\n         }\n"},
      {"         BEDLOAD {\n", "         APPARENT_COHESION {\n         }\n         BEDLOAD {\n"},
      {"      }\n   }\n}\n", std::string("      }\n   }\n") + soilRegion + "}\n"}},
     true},
    {"local_slope",
     {{"local_slope_correction = no_local_slope", "local_slope_correction = local_slope_vanrijn"},
      {"local_slope_correction = no_local_slope", "local_slope_correction = local_slope_vanrijn"}}},
    {"dynamic_slope",
     {{"            slope = 2.0        // per mille\n",
       "            slope = 2.0        // per mille\n            dynamic_slope = yes\n            dynamic_slope_xref = 100\n"},
      {"            type = hqrelation\n", "            type = hqrelation\n            dynamic_slope = yes\n"}}},
    {"mdpm", {{"scheme = upwind", "scheme = mdpm"}}},
    {"grain_size_friction",
     {{"            wall_friction = off\n", "            wall_friction = off\n            grain_size_friction = yes\n"}},
     false,
     "      VEGETATION {\n",
     true},
    {"turbulence",
     {{"         INITIAL {\n            type = index_table\n",
       "         TURBULENCE_MODEL {\n            type = algebraic\n            eddy_viscosity_type = dynamic\n"
       "         }\n         INITIAL {\n            type = index_table\n"}}},
    {"curvature",
     {{"               lateral_index = ( 1 2 )\n            }\n",
       "               lateral_index = ( 1 2 )\n            }\n            DIRECTION {\n"
       "               lateral_transport_type = curvature_effect_dynamic\n               lateral_index = ( 1 2 )\n"
       "               radius_calculation_type = velocity_vectors\n               update_timestep_radius = 50\n"
       "               curvature_transport_factor_type = dynamic\n            }\n"}}},
    {"morph_cycle",
     {{"         maximum_time_step = 2\n",
       "         maximum_time_step = 2\n         morph_cycle = constant\n         cycle_step = 5\n"}}},
    {"distortion",
     {{"            control_volume_thickness_index = ( 1 )\n",
       "            control_volume_thickness_index = ( 1 )\n            distortion_offset = 0.01\n"
       "            distortion_time_interval = 300\n            distortion_index = ( 1 )\n"
       "            distortion_seed = 7\n"}}},
    {"strong_coupling",
     {{"            control_volume_thickness_index = ( 1 )\n",
       "            control_volume_thickness_index = ( 1 )\n            strong_coupling = on\n"
       "            strong_coupling_iter = 3\n"}}},
    {"histories",
     {{"            balance_values = ( sediment )\n            output_time_step = 300\n         }\n",
       "            balance_values = ( sediment )\n            output_time_step = 300\n         }\n"
       "         SPECIAL_OUTPUT {\n            type = boundary_history\n"
       "            boundary_values = ( Q Qsed max[Qsed] integrate[Qsed] integrate[Q] )\n"
       "            history_one_file = yes\n"
       "            output_time_step = 70\n         }\n"
       "         SPECIAL_OUTPUT {\n            type = element_history\n            element_ids = ( 5 150 )\n"
       "            element_values = ( depth tau max[tau] min[depth] integrate[depth] )\n"
       "            output_time_step = 70\n         }\n"
       "         SPECIAL_OUTPUT {\n            type = node_history\n            node_ids = ( 30 100 )\n"
       "            node_values = ( z_node deltaz max[z_node] integrate[deltaz] )\n"
       "            output_time_step = 70\n         }\n"
       "         SPECIAL_OUTPUT {\n            type = element_centered\n            format = ascii\n"
       "            values = ( depth max[depth] integrate[depth] )\n            output_time_step = 600\n"
       "         }\n"}}},
};

std::string readText(const std::string& path) { return korv::testing::readTextFile(path); }

// Takes out the block that opens with the line, up to its closing brace's line.
void removeBlock(std::string& text, const std::string& opening) {
  const std::size_t at = text.find(opening);
  ASSERT_NE(at, std::string::npos) << opening;
  int depth = 0;
  std::size_t end = at;
  for (; end < text.size(); ++end) {
    if (text[end] == '{') ++depth;
    if (text[end] == '}' && --depth == 0) break;
  }
  ASSERT_LT(end, text.size()) << opening;
  text.erase(at, text.find('\n', end) + 1 - at);
}

// A folder with the example's mesh and series and the command file.
void prepare(const std::string& folder, const std::string& krc) {
  fs::create_directories(folder);
  for (const char* file : {"inflow.txt", "feed.txt", "suspension.txt"})
    fs::copy_file(example + "/" + file, folder + "/" + file, fs::copy_options::overwrite_existing);
  std::ofstream(folder + "/plane_morphodynamics.krc") << krc;
  korv::testing::ProcessOptions inFolder;
  inFolder.workingFolder = folder;
  const ProcessResult meshed = korv::testing::runProcess(
      "/usr/bin/python3",
      {tools + "/make_mesh.py", "--nx", "20", "--ny", "10", "--length", "200", "--width", "40", "--slope", "0.002",
       "--z0", "100", "--floodplain-width", "12", "--floodplain-height", "1.0", "--floodplain-cross-slope", "0.02",
       "--strings", "reach.2dm"},
      folder, inFolder);
  ASSERT_EQ(meshed.exitCode, 0) << meshed.out << meshed.err;
}

void run(const std::string& folder, int threads) {
  const ProcessResult ran = korv::testing::runKrcToolChain(folder, "plane_morphodynamics.krc", threads);
  ASSERT_EQ(ran.exitCode, 0) << folder << "\n" << ran.out.substr(ran.out.size() > 3000 ? ran.out.size() - 3000 : 0)
                             << ran.err;
}

// The command file of a run that continues from the results (and the soil's restart file) in
// `from` at time t.
std::string continued(const std::string& krcFile, const std::string& from, double t) {
  const std::string target = krcFile + ".continued";
  const ProcessResult written = korv::testing::runProcess(
      "/usr/bin/python3", {tools + "/continue_krc.py", krcFile, from, std::to_string(t), target},
      fs::path(krcFile).parent_path().string());
  EXPECT_EQ(written.exitCode, 0) << written.err;
  return readText(target);
}

// Every cell and node quantity of the latest output of the region's results file, by group.
std::map<std::string, std::vector<double>> latestOutput(const std::string& file, double& time) {
  std::map<std::string, std::vector<double>> latest;
  const h5io::File results = h5io::openFile(file, h5io::ReadOnly);
  time = -1.0;
  for (const char* kind : {layout::CellResultsPath, layout::NodeResultsPath})
    for (const std::string& quantity : h5io::listGroups(results, kind)) {
      const std::string group = layout::quantityPath(kind, quantity);
      std::string last;
      double t = -1.0;
      for (const std::string& index : h5io::listDatasets(results, group)) {
        const double at = h5io::readAttribute(results, group + "/" + index, layout::TimeAttribute);
        if (at > t) t = at, last = index;
      }
      h5io::openDataset(results, group + "/" + last).readInto(latest[group]);
      time = std::max(time, t);
    }
  return latest;
}

// The lines of a text file that are no comment ('#'), CR LF ends taken off.
std::vector<std::string> rowsOf(const std::string& path) {
  std::vector<std::string> rows;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] != '#') rows.push_back(line);
  }
  return rows;
}

// Every text file of the region in the uninterrupted run's folder ("reach_*.dat") is in the
// continued run's, whose rows are the last rows of the uninterrupted run's file.
void expectTheRowsGoOn(const std::string& whole, const std::string& continued) {
  int files = 0;
  for (const auto& entry : fs::directory_iterator(whole)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("reach_", 0) != 0 || entry.path().extension() != ".dat") continue;
    ++files;
    const std::vector<std::string> expected = rowsOf(entry.path().string());
    ASSERT_TRUE(fs::exists(continued + "/" + name)) << name;
    const std::vector<std::string> rows = rowsOf(continued + "/" + name);
    ASSERT_FALSE(rows.empty()) << name;
    ASSERT_LE(rows.size(), expected.size()) << name;
    const std::size_t skipped = expected.size() - rows.size();
    for (std::size_t i = 0; i < rows.size(); ++i)
      ASSERT_EQ(rows[i], expected[skipped + i]) << name << ", row " << i + 1 << " of the continued run's";
  }
  EXPECT_GT(files, 0) << "the balance file at least";
}

// The example's command file with the option, to 2400 s.
std::string commandFileWith(const Option& option) {
  std::string krc = readText(example + "/plane_morphodynamics.krc");
  replaceOnce(krc, "total_run_time = 3600", "total_run_time = 2400");
  for (const auto& [from, to] : option.edits) replaceOnce(krc, from, to);
  if (option.without != nullptr) removeBlock(krc, option.without);
  return krc;
}

// Every quantity of the outputs equal to the bit.
void expectSameOutputs(const std::map<std::string, std::vector<double>>& ended,
                       const std::map<std::string, std::vector<double>>& whole, const std::string& label) {
  ASSERT_EQ(ended.size(), whole.size()) << label;
  double worst = 0.0;
  std::string where;
  for (const auto& [quantity, values] : whole) {
    const std::vector<double>& other = ended.at(quantity);
    ASSERT_EQ(other.size(), values.size()) << quantity;
    for (std::size_t i = 0; i < values.size(); ++i)
      if (std::fabs(other[i] - values[i]) > worst) worst = std::fabs(other[i] - values[i]), where = quantity;
  }
  EXPECT_EQ(worst, 0.0) << label << ", most in " << where;
}

void PrintTo(const Option& option, std::ostream* out) { *out << option.name; }

class ContinuedPlaneOptions : public ::testing::TestWithParam<Option> {};

TEST_P(ContinuedPlaneOptions, ARunContinuedAt1200And1800SecondsEndsAsTheUninterruptedOne) {
  const Option& option = GetParam();
  const std::string folder = korv::testing::testFolder();
  std::string krc;
  ASSERT_NO_FATAL_FAILURE(krc = commandFileWith(option));
  ASSERT_NO_FATAL_FAILURE(prepare(folder + "/whole", krc));
  ASSERT_NO_FATAL_FAILURE(run(folder + "/whole", 1));
  double wholeTime = 0.0;
  const auto whole = latestOutput(folder + "/whole/reach_restart.h5", wholeTime);
  ASSERT_EQ(wholeTime, endTime);

  std::vector<double> times = {1200.0, 1800.0};
  if (option.fromStart) times.insert(times.begin(), 0.0);
  for (const double t : times) {
    const std::string name = std::to_string(static_cast<int>(t));
    // The soil writes its restart at its start and its end: the first part of the run stops at t.
    std::string from = folder + "/whole";
    if (option.soil) {
      std::string first = krc;
      replaceOnce(first, "total_run_time = 2400", "total_run_time = " + name);
      replaceOnce(first, "total_run_time = 2400", "total_run_time = " + name);
      from = folder + "/first" + name;
      ASSERT_NO_FATAL_FAILURE(prepare(from, first));
      ASSERT_NO_FATAL_FAILURE(run(from, 1));
    }
    const std::string again = folder + "/continued" + name;
    ASSERT_NO_FATAL_FAILURE(prepare(again, continued(folder + "/whole/plane_morphodynamics.krc", from, t)));
    ASSERT_NO_FATAL_FAILURE(run(again, 15));
    double time = 0.0;
    const auto ended = latestOutput(again + "/reach_restart.h5", time);
    EXPECT_EQ(time, endTime) << name;
    expectSameOutputs(ended, whole, "continued at " + name + " s");
    SCOPED_TRACE("continued at " + name + " s");
    expectTheRowsGoOn(folder + "/whole", again);
  }
}

INSTANTIATE_TEST_SUITE_P(EachOption, ContinuedPlaneOptions, ::testing::ValuesIn(options),
                         [](const ::testing::TestParamInfo<Option>& info) { return std::string(info.param.name); });

// KRv4_desktop -b on the folder's command file, with XDG folders of its own.
void runDesktop(const std::string& folder) {
  korv::testing::ProcessOptions options;
  options.workingFolder = folder;
  options.extraEnvironment = {"XDG_CONFIG_HOME=" + folder + "/config", "XDG_CACHE_HOME=" + folder + "/cache",
                              "OMP_WAIT_POLICY=passive"};
  const ProcessResult ran = korv::testing::runProcess(std::string(KORV_BIN_DIR) + "/KRv4_desktop",
                                                      {"-b", "-f", "plane_morphodynamics.krc"}, folder, options);
  ASSERT_EQ(ran.exitCode, 0) << folder << "\n" << ran.out.substr(ran.out.size() > 3000 ? ran.out.size() - 3000 : 0)
                             << ran.err;
}

std::vector<Option> optionsWithoutSoil() {
  std::vector<Option> plain;
  for (const Option& option : options)
    if (!option.soil) plain.push_back(option);
  return plain;
}

class ContinuedFromCgns : public ::testing::TestWithParam<Option> {};

TEST_P(ContinuedFromCgns, ARunContinuedAt1200SecondsFromTheCgnsRestartEndsAsTheUninterruptedOne) {
  if (!fs::exists(std::string(KORV_BIN_DIR) + "/KRv4_desktop")) GTEST_SKIP() << "the desktop program is not built";
  const Option& option = GetParam();
  const std::string folder = korv::testing::testFolder();
  std::string krc;
  ASSERT_NO_FATAL_FAILURE(krc = commandFileWith(option));
  ASSERT_NO_FATAL_FAILURE(prepare(folder + "/whole", krc));
  ASSERT_NO_FATAL_FAILURE(runDesktop(folder + "/whole"));
  ASSERT_TRUE(fs::exists(folder + "/whole/reach_restart.cgns"));
  double wholeTime = 0.0;
  const auto whole = latestOutput(folder + "/whole/reach_restart.h5", wholeTime);
  ASSERT_EQ(wholeTime, endTime);

  // The continued command file names the CGNS file of the same run in place of its results file.
  std::string again = continued(folder + "/whole/plane_morphodynamics.krc", folder + "/whole", 1200.0);
  for (std::size_t at; (at = again.find("reach_restart.h5")) != std::string::npos;)
    again.replace(at, std::string("reach_restart.h5").size(), "reach_restart.cgns");
  replaceOnce(again, "number_threads = 1", "number_threads = 15");
  ASSERT_NO_FATAL_FAILURE(prepare(folder + "/continued", again));
  ASSERT_NO_FATAL_FAILURE(runDesktop(folder + "/continued"));
  double time = 0.0;
  const auto ended = latestOutput(folder + "/continued/reach_restart.h5", time);
  EXPECT_EQ(time, endTime);
  expectSameOutputs(ended, whole, "continued from the CGNS restart at 1200 s");
}

INSTANTIATE_TEST_SUITE_P(EachOption, ContinuedFromCgns, ::testing::ValuesIn(optionsWithoutSoil()),
                         [](const ::testing::TestParamInfo<Option>& info) { return std::string(info.param.name); });

}  // namespace
