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
#include "PlaneProgramSupport.h"
#include "PlaneRunSupport.h"
#include "PlaneTestSupport.h"

#include "KORVplane/grid/KPGrid.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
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

}  // namespace
