// The plane keeps its water on steep reaches. A chute of 400 m x 40 m (examples/tools/make_mesh.py,
// 40 x 10 squares, 800 triangles), its floodplains 12 m wide on both banks 1 m above the channel,
// Strickler 30, HLLC, h_min 1 cm, a hydrograph rising from 5 to 30 m3/s between 300 and 600 s across
// the channel, an h-Q outflow at the reach's slope, started 0.2 m deep at 4 m/s in the channel,
// 1200 s, at 10 % and 20 % of slope and at 20 % over a moving bed of sand and gravel with bed load
// and the sand in suspension:
//   - through the programs: no warning that the mass conservation is not guaranteed, and the
//     balance file's column of the water that the repair of negative depths made reads 0 in
//     every row;
//   - the region of the same command file run step by step in the process: the water the cells
//     hold at the end less that at the start less what came in and went out (the boundary edges'
//     mass fluxes of every step times its length) is below 1e-6 of the inflow (1e-16 as run), and
//     1 and 15 threads end with every cell's state alike to the bit. Before the cells' outflows
//     were limited to the water they hold, the repair made 6.4e-5 of the inflow at 10 %, 0.52 %
//     at 20 % and 2.9 % with the sediment, all of it in the balance file's column.
// The balance a user writes from the outputs closes as the model's own: at 5, 10 and 20 %, with
// and without the sediment, with the boundary history every 0.5 s and every 30 s (whose times
// cut the steps short, so that the outflow jumps from step to step), the water the balance
// file's volume gains less what integrate[Q] says came in and went out is below 1e-6 of the
// inflow. A run killed while it writes and continued from its last restart ends with the
// uninterrupted run's integrals, to the bit.
#include "PlaneProgramSupport.h"
#include "PlaneRunSupport.h"
#include "PlaneTestSupport.h"

#include "KORVplane/grid/KPGrid.h"

#include "h5io/PlaneResultsLayout.h"
#include "h5io/h5io.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using planetest::ProgramRun;

const double inflowVolume = 5.0 * 300.0 + 17.5 * 300.0 + 30.0 * 600.0;  // of the hydrograph over 1200 s [m3]

// The sand (30 %) and gravel (70 %) bed, 1 m deep on both material indices, moved by Smart and
// Jaeggi's steep-slope formula and let out over the outlet; the sand in suspension leaves there.
const char* const movingBed = R"(BEDMATERIAL {
   GRAIN_CLASS {
      diameters = ( 0.25 20 )
   }
   MIXTURE {
      name = bed
      volume_fraction = ( 30 70 )
   }
   SOIL_DEF {
      name = alluvium
      LAYER {
         mixture = bed
         bottom_elevation = -1.0
      }
   }
   SOIL_ASSIGNMENT {
      index = ( 1 2 )
      soil = ( alluvium alluvium )
   }
}
INITIAL {
   type = initial_mesh
}
BEDLOAD {
   FORMULA {
      bedload_formula = smartjaeggi_multi
   }
   PARAMETER {
   }
   BOUNDARY {
      type = IODown
      string_name = downstream
      fraction_boundary = 1.0
   }
}
SUSPENDED_LOAD {
   PARAMETER {
      number_susp_fractions = 1
      scheme = upwind
      diffusion = off
      sediment_exchange = on
   }
   INITIAL {
      type = clear_water
   }
   BOUNDARY {
      type = out_down
      string_name = downstream
   }
}
)";

struct Chute {
  double slope;  // [m/m]
  bool sediment;
  const char* name;
};

planetest::PlaneRegion chuteRegion(const Chute& chute) {
  planetest::PlaneRegion plane;
  plane.name = "chute";
  plane.mesh = "chute.2dm";
  plane.strings = {"upstream", "downstream"};
  const std::string permille = std::to_string(1000.0 * chute.slope);
  plane.boundaries = {"type = hydrograph\nstring_name = upstream\nfile = inflow.txt\nslope = " + permille + "\n",
                      "type = hqrelation\nstring_name = downstream\nslope = " + permille + "\n"};
  plane.initial = "type = index_table\nindex = ( 1 2 )\nh = ( 0.2 0 )\nu = ( 4 0 )\nv = ( 0 0 )\n";
  plane.timestep = "total_run_time = 1200\n";
  plane.output = "console_time_step = 1e6\nrestart_time_step = 1200\n"
                 "SPECIAL_OUTPUT {\n   type = balance\n   balance_values = ( water_volume )\n   output_time_step = 60\n}\n";
  if (chute.sediment) plane.morphology = std::string("PARAMETER {\n}\n") + movingBed;
  return plane;
}

// The chute's mesh and series in the run's folder.
void writeChute(const ProgramRun& run, const Chute& chute) {
  korv::testing::ProcessOptions inFolder;
  inFolder.workingFolder = run.folder();
  const korv::testing::ProcessResult meshed = korv::testing::runProcess(
      "/usr/bin/python3",
      {std::string(KORV_SOURCE_DIR) + "/examples/tools/make_mesh.py", "--nx", "40", "--ny", "10", "--length", "400",
       "--width", "40", "--slope", std::to_string(chute.slope), "--floodplain-width", "12", "--floodplain-height",
       "1", "--strings", "chute.2dm"},
      run.folder(), inFolder);
  ASSERT_EQ(meshed.exitCode, 0) << meshed.out << meshed.err;
  run.write("inflow.txt", "0 5\n300 5\n600 30\n1e6 30\n");
}

// What a run of the chute in the process gives: the water made [m3] over the run (held at the end
// - held at the start - (in - out)), the inflow, and every cell's h, u, v at the end.
struct Balance {
  double made = 0.0, inflow = 0.0;
  std::vector<double> state;
};

// The region as the converter made it (the command file's run) in a folder of its own.
Balance runInProcess(const Chute& chute, const nlohmann::json& region, int threads) {
  const ProgramRun run("threads" + std::to_string(threads));
  writeChute(run, chute);
  const planetest::OnThreads team(threads);
  planetest::PlaneRun plane(region, threads, run.folder());
  const KorvPlane::Grid& grid = plane.plane->getGrid();
  const KorvPlane::EdgeString& upstream = *grid.getEdgeString("upstream");
  Balance balance;
  const double start = plane.volume();
  double net = 0.0;  // what left over the boundary edges [m3]
  plane.plane->computeFirstTimeStep(0);
  while (plane.plane->getCurrentRunTime() < plane.plane->getEndTime()) {
    const double before = plane.plane->getCurrentRunTime();
    plane.plane->runSteps(1);
    const double dt = plane.plane->getCurrentRunTime() - before;
    for (std::size_t e = 0; e < grid.getNumEdges(); ++e)
      if (grid.getRightCell(e) == KorvPlane::Grid::noCell) net += dt * grid.getEdgeFlux(e).fluxH_;
    for (std::size_t e = 0; e < upstream.getNumEdges(); ++e) balance.inflow -= dt * upstream.getEdge(e).getFluxValues().fluxH_;
  }
  balance.made = plane.volume() - start + net;
  balance.state = plane.state();
  return balance;
}

class SteepReach : public ::testing::TestWithParam<Chute> {};

TEST_P(SteepReach, KeepsItsWaterOnOneAndFifteenThreadsAlike) {
  const Chute& chute = GetParam();
  const ProgramRun run("programs");
  ASSERT_NO_FATAL_FAILURE(writeChute(run, chute));
  const korv::testing::ProcessResult result = run.run(planetest::commandFile({chuteRegion(chute)}, 1));
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_EQ(planetest::occurrences(result.out + result.err, "Mass conservation is not guaranteed!"), 0) << result.out;
  const std::vector<std::vector<double>> rows = planetest::textRows(run, "chute_balance.dat");
  ASSERT_EQ(rows.size(), 21u);
  double repaired = 0.0;  // the largest water the repair made by an output
  for (const std::vector<double>& row : rows) {
    ASSERT_EQ(row.size(), 3u);
    repaired = std::max(repaired, std::fabs(row[2]));
  }
  EXPECT_EQ(repaired, 0.0) << "the balance file's water_made_by_repair[m3]";

  const nlohmann::json document = nlohmann::json::parse(std::ifstream(run.folder() + "/model.json"));
  const nlohmann::json& region = document.at("SETUP").at("KORVMD").at("KORVPLANE_2D").at(0);
  const Balance one = runInProcess(chute, region, 1);
  EXPECT_NEAR(one.inflow, inflowVolume, 1e-3 * inflowVolume);
  EXPECT_LT(std::fabs(one.made), 1e-6 * one.inflow) << "made " << one.made << " m3";
  const Balance fifteen = runInProcess(chute, region, 15);
  EXPECT_EQ(fifteen.made, one.made);
  EXPECT_EQ(fifteen.state, one.state);
}

INSTANTIATE_TEST_SUITE_P(PlaneSteepReachProgram, SteepReach,
                         ::testing::Values(Chute{0.1, false, "TenPercent"}, Chute{0.2, false, "TwentyPercent"},
                                           Chute{0.2, true, "TwentyPercentWithSediment"}),
                         [](const ::testing::TestParamInfo<Chute>& info) { return std::string(info.param.name); });


// The chute with the boundary history of Q and integrate[Q] every `historyStep` s and its
// results and restart file every `restartStep` s.
planetest::PlaneRegion chuteWithHistory(const Chute& chute, double historyStep, double restartStep) {
  planetest::PlaneRegion plane = chuteRegion(chute);
  korv::testing::replaceOnce(plane.output, "restart_time_step = 1200", "restart_time_step = " + std::to_string(restartStep));
  plane.output += "SPECIAL_OUTPUT {\n   type = boundary_history\n   boundary_values = ( Q integrate[Q] )\n"
                  "   history_one_file = yes\n   output_time_step = " + std::to_string(historyStep) + "\n}\n";
  return plane;
}

// What the outputs of a run say of its water [m3]: the volume in the first and the last row of
// the balance file, and integrate[Q] of the inflow and of the outflow.
struct OutputBalance {
  double start = 0.0, end = 0.0, in = 0.0, out = 0.0;
  double made() const { return end - start - (in - out); }
};

OutputBalance balanceFromOutputs(const ProgramRun& run) {
  OutputBalance balance;
  const std::vector<std::vector<double>> rows = planetest::textRows(run, "chute_balance.dat");
  EXPECT_EQ(rows.size(), 21u);
  if (rows.empty()) return balance;
  EXPECT_EQ(rows.front().at(0), 0.0);
  EXPECT_EQ(rows.back().at(0), 1200.0);
  balance.start = rows.front().at(1);
  balance.end = rows.back().at(1);
  std::map<std::string, std::vector<double>> integrals =
      planetest::accumulatedValues(run.folder() + "/chute_min_max_int_values.dat");
  EXPECT_EQ(integrals.size(), 2u);
  EXPECT_EQ(integrals["bnd_upstream"].size(), 1u);
  EXPECT_EQ(integrals["bnd_downstream"].size(), 1u);
  balance.in = integrals["bnd_upstream"].at(0);
  balance.out = integrals["bnd_downstream"].at(0);
  return balance;
}

struct HistoryCase {
  Chute chute;
  double historyStep;  // [s]
  const char* name;
};

void PrintTo(const HistoryCase& c, std::ostream* out) { *out << c.name; }

class SteepReachOutputs : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(SteepReachOutputs, CloseTheWaterBalance) {
  const HistoryCase& c = GetParam();
  const ProgramRun run("balance");
  ASSERT_NO_FATAL_FAILURE(writeChute(run, c.chute));
  const korv::testing::ProcessResult result =
      run.run(planetest::commandFile({chuteWithHistory(c.chute, c.historyStep, 1200.0)}, 1));
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  const OutputBalance balance = balanceFromOutputs(run);
  EXPECT_NEAR(balance.in, inflowVolume, 1e-3 * inflowVolume) << "the hydrograph's inflow";
  EXPECT_GT(balance.out, 0.5 * inflowVolume);
  EXPECT_LT(std::fabs(balance.made()), 1e-6 * balance.in)
      << "made " << balance.made() << " m3: " << balance.end << " - " << balance.start << " - (" << balance.in << " - "
      << balance.out << ")";
}

INSTANTIATE_TEST_SUITE_P(
    PlaneSteepReachProgram, SteepReachOutputs,
    ::testing::Values(HistoryCase{{0.05, false, ""}, 0.5, "FivePercentEveryHalfSecond"},
                      HistoryCase{{0.05, false, ""}, 30.0, "FivePercentEvery30s"},
                      HistoryCase{{0.05, true, ""}, 0.5, "FivePercentWithSedimentEveryHalfSecond"},
                      HistoryCase{{0.05, true, ""}, 30.0, "FivePercentWithSedimentEvery30s"},
                      HistoryCase{{0.1, false, ""}, 0.5, "TenPercentEveryHalfSecond"},
                      HistoryCase{{0.1, false, ""}, 30.0, "TenPercentEvery30s"},
                      HistoryCase{{0.1, true, ""}, 0.5, "TenPercentWithSedimentEveryHalfSecond"},
                      HistoryCase{{0.1, true, ""}, 30.0, "TenPercentWithSedimentEvery30s"},
                      HistoryCase{{0.2, false, ""}, 0.5, "TwentyPercentEveryHalfSecond"},
                      HistoryCase{{0.2, false, ""}, 30.0, "TwentyPercentEvery30s"},
                      HistoryCase{{0.2, true, ""}, 0.5, "TwentyPercentWithSedimentEveryHalfSecond"},
                      HistoryCase{{0.2, true, ""}, 30.0, "TwentyPercentWithSedimentEvery30s"}),
    [](const ::testing::TestParamInfo<HistoryCase>& info) { return std::string(info.param.name); });


// The chute continued from the latest output of the restart file of the name it writes.
planetest::PlaneRegion continuedChute(const Chute& chute, double historyStep, double restartStep) {
  planetest::PlaneRegion plane = chuteWithHistory(chute, historyStep, restartStep);
  const std::string from = "type = continue\nfile = chute_restart.h5\nrestart_solution_time = -1\n";
  plane.initial = from;
  plane.timestep += "start_time = -1\n";
  if (chute.sediment) {
    korv::testing::replaceOnce(plane.morphology, "type = initial_mesh\n", from);
    korv::testing::replaceOnce(plane.morphology, "type = clear_water\n", from);
  }
  return plane;
}

// What the results and restart file keeps of the boundary history at its last output (its
// schedule and sums), and how many outputs it holds.
std::vector<double> keptHistoryState(const ProgramRun& run, unsigned& outputs) {
  const h5io::File file = h5io::openFile(run.folder() + "/chute_restart.h5", h5io::ReadOnly);
  outputs = static_cast<unsigned>(
      h5io::listDatasets(file, h5io::plane::quantityPath(h5io::plane::CellResultsPath, "Depth")).size());
  std::vector<double> state;
  const std::string last = h5io::plane::resultPath(h5io::plane::StateRestartPath, "boundary_history output 1", outputs - 1);
  if (outputs > 0 && h5io::exists(file, last)) h5io::openDataset(file, last).readInto(state);
  return state;
}

TEST(PlaneSteepReachProgram, AKilledAndContinuedRunEndsWithTheUninterruptedRunsIntegrals) {
  ASSERT_TRUE(korv::testing::straceInstalled()) << "strace is needed (scripts/install-deps.sh)";
  const Chute chute{0.2, true, "TwentyPercentWithSediment"};
  const std::string program = std::string(KORV_BIN_DIR) + "/KRv4_KORVMD_omp";
  const std::vector<std::string> simulation = {"-f", "sim.json", "-r", "run.h5", "-o", "results.h5", "-n", "1"};
  // The uninterrupted run, by the simulation program alone under strace: where it flushes its
  // results and restart file.
  const ProgramRun whole("whole");
  ASSERT_NO_FATAL_FAILURE(writeChute(whole, chute));
  whole.write("sim.json", R"({"SIMULATION": {}})");
  whole.write("model.krc", planetest::commandFile({chuteWithHistory(chute, 0.5, 300.0)}, 1));
  ASSERT_EQ(whole.program("KRv4_converter", {"model.krc", "-o", "model.json"}).exitCode, 0);
  ASSERT_EQ(whole.program("KRv4_KORVMD_setup", {"-f", "model.json", "-o", "run.h5"}).exitCode, 0);
  const std::vector<korv::testing::TracedFlush> flushes = korv::testing::flushesOf(
      korv::testing::traceCalls("pwrite64,unlink", program, simulation, whole.folder()), "chute_restart.h5");
  // One for each output after the first (300, 600, 900 and 1200 s).
  ASSERT_EQ(flushes.size(), 4u);
  ASSERT_FALSE(flushes[1].writesIntoFile.empty());
  unsigned outputs = 0;
  const std::vector<double> kept = keptHistoryState(whole, outputs);
  ASSERT_EQ(outputs, 5u);
  ASSERT_FALSE(kept.empty());

  // Killed as it writes its output of 600 s into the file, the output whole in the file's journal
  // (which the next reader of the file completes), then continued from it.
  const ProgramRun killed("killed");
  for (const char* file : {"chute.2dm", "inflow.txt", "sim.json", "run.h5"})
    std::filesystem::copy_file(whole.folder() + "/" + file, killed.folder() + "/" + file);
  const korv::testing::ProcessResult stopped =
      korv::testing::killAtWrite(flushes[1].writesIntoFile.front(), program, simulation, killed.folder());
  ASSERT_EQ(stopped.exitCode, 128 + SIGKILL) << stopped.err;
  unsigned held = 0;
  EXPECT_FALSE(keptHistoryState(killed, held).empty());
  ASSERT_EQ(held, 3u);
  const korv::testing::ProcessResult continued =
      killed.run(planetest::commandFile({continuedChute(chute, 0.5, 300.0)}, 1), {"-n", "1"});
  ASSERT_EQ(continued.exitCode, 0) << continued.out << continued.err;
  EXPECT_EQ(keptHistoryState(killed, held), kept) << "the sums of the boundary history at the end";
  EXPECT_EQ(held, 5u);
  EXPECT_EQ(korv::testing::readTextFile(killed.folder() + "/chute_min_max_int_values.dat"),
            korv::testing::readTextFile(whole.folder() + "/chute_min_max_int_values.dat"));
  EXPECT_LT(std::fabs(balanceFromOutputs(killed).made()), 1e-6 * inflowVolume);
}

}  // namespace
