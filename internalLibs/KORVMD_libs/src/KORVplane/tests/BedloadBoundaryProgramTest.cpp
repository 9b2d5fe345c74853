// Bed-load boundaries of a plane region through the programs (KRC -> KRv4_converter ->
// KRv4_KORVMD_setup -> KRv4_KORVMD_omp) in the uniform channel of the bed-load tests (200 m x
// 10 m, 2 per mill, 20 m3/s, 5 mm sand): IOUp and IODown hold its bed; a feed above the
// capacity aggrades from upstream, and the balance output closes over the fed and the outflow
// volumes; one and fifteen threads leave the same bed.
#include "BedloadProgramSupport.h"

#include "ReporterTestSupport.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

namespace {

using planetest::Flume;
using planetest::ProgramRun;

// A bed-load BOUNDARY block of the tag lines.
std::string boundary(const std::string& tags) { return planetest::krcBlock("BOUNDARY", tags); }


std::vector<double> lastNodes(const ProgramRun& run, const std::string& region, const std::string& quantity) {
  return run.nodes(region, quantity, run.nodeOutputs(region, quantity) - 1);
}

// With walls the inlet scours down 5 cm within 5 min (PlaneBedloadProgram's fixed-bed case);
// IOUp refills it and IODown lets the deposits out, each a step later. The hydrograph inflow
// and the h-Q outflow take the cells' own depth at their edges, so the columns of cells beside
// them run at the uniform flow and the rating is read at the level of the end's edges: over
// 10 min every node stays within 1 mm of its initial bed on the channel's triangles, all split
// by the same diagonal (0.3 mm reached), and within 0.5 mm on rectangles (there the boundary
// nodes and those beside them within 1 mm); 1 and 15 threads leave the same bed. (Where the
// triangles' levels were taken flat to their sides and walls, the flow turned towards the south
// rim and the node beside the southern outflow corner rose by 8 mm.)
TEST(PlaneBedloadBoundaryProgram, IOUpAndIODownHoldTheBedOfTheUniformChannel) {
  struct Case {
    bool triangles;
    double atRims, nextToRims, inside;
  };
  for (const Case& c : {Case{true, 1e-3, 1e-3, 1e-3}, Case{false, 1e-3, 1e-3, 5e-4}}) {
    Flume model = planetest::uniformChannelFlume();
    model.triangles = c.triangles;
    model.runTime = 600.0;
    model.bedloadExtra = boundary("type = IOUp\nstring_name = west\nmixture = sand\n") +
                         boundary("type = IODown\nstring_name = east\nfraction_boundary = 1.0\n");
    std::vector<double> ends[2];
    for (int threads : {1, 15}) {
      const ProgramRun run(std::string(c.triangles ? "triangles" : "rectangles") + std::to_string(threads));
      planetest::writeChannelSeries(run);
      const korv::testing::ProcessResult result = planetest::runFlume(run, model, threads);
      ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
      ends[threads == 1 ? 0 : 1] = lastNodes(run, "channel", "z_bed");
      if (threads != 1) continue;
      const std::vector<double> start = run.nodes("channel", "z_bed", 0);
      const std::vector<double>& end = ends[0];
      for (int j = 0; j <= model.ny; ++j)
        for (int i = 0; i <= model.nx; ++i) {
          const std::size_t n = static_cast<std::size_t>(j * (model.nx + 1) + i);
          const double bound = i == 0 || i == model.nx ? c.atRims
                               : i < 3 || i > model.nx - 3 ? c.nextToRims
                                                            : c.inside;
          EXPECT_LT(std::fabs(end[n] - start[n]), bound) << "x = " << i * model.dx << ", y = " << j * model.dy;
        }
    }
    ASSERT_EQ(ends[0].size(), ends[1].size());
    for (std::size_t n = 0; n < ends[0].size(); ++n) EXPECT_NEAR(ends[0][n], ends[1][n], 1e-12) << n;
  }
}

// 0.02 m3/s fed over the west rim, about 1.5 times what the channel carries: the balance file's
// inflow total is the fed volume (1e-6), the solids the nodes gained (1 - p) sum A dz are the fed
// volume less the outflow and its mass error vanishes against it (1e-6), the front of the
// aggradation (the centre of the deposit within 150 m) moves downstream between 5 and 10 min;
// 1 and 15 threads leave the same bed.
TEST(PlaneBedloadBoundaryProgram, AFeedAboveTheCapacityAggradesFromUpstreamInBalance) {
  const double feed = 0.02;
  std::vector<double> beds[2];
  for (int threads : {1, 15}) {
    Flume model = planetest::uniformChannelFlume();
    model.runTime = 600.0;
    model.restartStep = 300.0;
    model.bedloadExtra = boundary("type = sediment_discharge\nstring_name = west\nfile = feed.txt\nmixture = sand\n") +
                         boundary("type = IODown\nstring_name = east\nfraction_boundary = 1.0\n");
    model.output += "SPECIAL_OUTPUT {\n   type = balance\n   balance_values = ( sediment )\n   output_time_step = 600\n}\n";
    // A second balance output beside the first writes its own file ("_balance.dat.1"), and the
    // totals count every step once all the same.
    model.output += "SPECIAL_OUTPUT {\n   type = balance\n   balance_values = ( sediment )\n   output_time_step = 300\n}\n";
    const ProgramRun run(std::to_string(threads));
    planetest::writeChannelSeries(run);
    run.write("feed.txt", "0 0.02\n1e6 0.02\n");
    const korv::testing::ProcessResult result = planetest::runFlume(run, model, threads);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;

    const std::vector<double> row = planetest::lastBalanceRow(run, "channel");
    ASSERT_EQ(row.size(), 13u) << "time and the twelve sediment columns";
    const double fed = feed * row[0];
    EXPECT_NEAR(row[3], -fed, 1e-6 * fed) << "the inflow total";
    EXPECT_GE(row[4], 0.0) << "the outflow total";
    EXPECT_NEAR(row[9] - row[1], fed - row[4], 1e-6 * fed) << "sediment gained = fed - outflow";
    EXPECT_NEAR(planetest::bedSolidsGained(run, model), fed - row[4], 1e-6 * fed) << "the solids in the bed";
    EXPECT_LT(std::fabs(row[11]), 1e-6 * fed) << "the mass error";
    const std::string second = korv::testing::readTextFile(run.folder() + "/channel_balance.dat.1");
    EXPECT_NE(second.find("\n300 \t"), std::string::npos) << second;
    // The inflow total is negative, and the file says so under its column names.
    EXPECT_NE(second.find("]\r\n# the boundary volumes count what leaves the region positive and what enters it "
                          "negative (an inflow is negative)"),
              std::string::npos)
        << second.substr(0, 600);

    const std::vector<double> start = run.nodes("channel", "z_bed", 0);
    const std::vector<double> areas = planetest::nodeAreas(model);
    const auto depositCentre = [&](const std::vector<double>& z) {
      double moment = 0.0, volume = 0.0;
      for (int j = 0; j <= model.ny; ++j)
        for (int i = 0; i <= 3 * model.nx / 4; ++i) {
          const std::size_t n = static_cast<std::size_t>(j * (model.nx + 1) + i);
          const double deposit = std::max(0.0, z.at(n) - start.at(n)) * areas[n];
          moment += deposit * i * model.dx;
          volume += deposit;
        }
      return moment / volume;
    };
    EXPECT_GT(depositCentre(run.nodes("channel", "z_bed", 2)), depositCentre(run.nodes("channel", "z_bed", 1)) + 0.5);
    beds[threads == 1 ? 0 : 1] = run.nodes("channel", "z_bed", 2);
  }
  for (std::size_t n = 0; n < beds[0].size(); ++n) EXPECT_NEAR(beds[0][n], beds[1][n], 1e-12) << n;
}

// A transport-capacity inflow with the hydrograph feeds what the channel carries: with an IODown
// outflow the inlet nodes, which walls let scour 5 cm in 5 min, stay within 2 cm (their control
// volumes' shapes and the slower first column of cells leave some millimetres), and the inflow
// total of the balance file is the mid-channel bed load times the time within 5 %; with a series
// the series' rate enters in full.
TEST(PlaneBedloadBoundaryProgram, ATransportCapacityInflowFeedsWhatTheChannelCarries) {
  for (bool series : {false, true}) {
    Flume model = planetest::uniformChannelFlume();
    model.bedloadExtra = boundary(std::string("type = transport_capacity\nstring_name = west\nmixture = sand\n") +
                                  (series ? "file = capacity.txt\n" : "")) +
                         boundary("type = IODown\nstring_name = east\nfraction_boundary = 1.0\n");
    model.output += "SPECIAL_OUTPUT {\n   type = balance\n   balance_values = ( sediment )\n   output_time_step = 300\n}\n";
    const ProgramRun run(series ? "series" : "capacity");
    planetest::writeChannelSeries(run);
    run.write("capacity.txt", "0 0.01\n1e6 0.01\n");
    const korv::testing::ProcessResult result = planetest::runFlume(run, model);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<double> row = planetest::lastBalanceRow(run, "channel");
    ASSERT_EQ(row.size(), 13u);
    if (series) {
      EXPECT_NEAR(row[3], -0.01 * row[0], 1e-6 * 0.01 * row[0]);
      continue;
    }
    const std::vector<double> start = run.nodes("channel", "z_bed", 0);
    const std::vector<double> end = lastNodes(run, "channel", "z_bed");
    for (int j = 0; j <= model.ny; ++j) {
      const std::size_t inlet = static_cast<std::size_t>(j * (model.nx + 1));
      EXPECT_LT(std::fabs(end[inlet] - start[inlet]), 2e-2) << "inlet node of row " << j;
    }
    std::istringstream history(korv::testing::readTextFile(run.folder() + "/channel_sd_mid_th.dat"));
    double sum = 0.0, count = 0.0;
    std::string line;
    while (std::getline(history, line)) {
      std::istringstream fields(line);
      double t = 0.0, q = 0.0;
      if (line.empty() || line[0] == '#' || !(fields >> t >> q) || t == 0.0) continue;
      sum += q;
      ++count;
    }
    ASSERT_GT(count, 0.0);
    EXPECT_NEAR(-row[3], sum / count * row[0], 0.05 * sum / count * row[0]);
  }
}

// A flume fed at capacity (2 and 8 mm half and half under mpm_multi, a transport_capacity inflow,
// an IODown outflow, 10 min): every output of a boundary's bed load gives what the balance books,
// within 0.1 %: each row of the boundary history the volume of the balance file's rows over the
// interval, integrate[Qsed] the balance's totals, the console's last block the totals over the
// run. The IODown lets out the last step's deposit within a step, and the outputs end their
// steps short: their rows gave that step's rate, 4.4 times the outflow (0.066 m3/s against
// 0.0151), and the trapezoidal integral over the steps was 0.8 % above the balance's. The same
// holds where the flow is two-dimensional (poolAndTiltChannel).
TEST(PlaneBedloadBoundaryProgram, EveryOutputOfABoundarysBedLoadGivesWhatTheBalanceBooks) {
  struct Case {
    bool triangles;
    bool pooled;
  };
  for (const Case& c : {Case{true, false}, Case{false, false}, Case{true, true}}) {
    const bool triangles = c.triangles;
    Flume model = planetest::uniformChannelFlume();
    model.triangles = triangles;
    if (c.pooled) planetest::poolAndTiltChannel(model);
    model.runTime = 600.0;
    model.diameters = "2 8";
    model.formula = "bedload_formula = mpm_multi\ntheta_critical = ( 0.047 )\ntheta_critical_index = ( 1 )\n"
                    "local_slope_correction = no_local_slope\n";
    model.bedMaterial = "MIXTURE {\n   name = sand\n   volume_fraction = ( 50 50 )\n}\n"
                        "SOIL_DEF {\n   name = bed\n   LAYER {\n      mixture = sand\n      bottom_elevation = -1\n   }\n}\n"
                        "SOIL_ASSIGNMENT {\n   index = ( 1 )\n   soil = ( bed )\n}\n";
    model.bedloadExtra = boundary("type = transport_capacity\nstring_name = west\nmixture = sand\n") +
                         boundary("type = IODown\nstring_name = east\nfraction_boundary = 1.0\n");
    model.output =
        "SPECIAL_OUTPUT {\n   type = balance\n   balance_values = ( sediment )\n   output_time_step = 60\n}\n"
        "SPECIAL_OUTPUT {\n   type = boundary_history\n   boundary_values = ( Qsed integrate[Qsed] )\n"
        "   output_time_step = 60\n}\n";
    const ProgramRun run(std::string(triangles ? "triangles" : "rectangles") + (c.pooled ? "_pooled" : ""));
    planetest::writeChannelSeries(run);
    const korv::testing::ProcessResult result = planetest::runFlume(run, model);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;

    const std::vector<std::vector<double>> balance = planetest::textRows(run, "channel_balance.dat");
    ASSERT_EQ(balance.size(), 11u);
    const double fed = -balance.back()[3], out = balance.back()[4];
    ASSERT_GT(out, 0.5 * fed);
    // West is the inflow (its Qsed negative, the balance's inflow column 3), east the outflow (4).
    for (const auto& [file, column] : {std::pair<std::string, std::size_t>{"channel_bnd_west_th.dat", 3},
                                       {"channel_bnd_east_th.dat", 4}}) {
      const std::vector<std::vector<double>> rows = planetest::textRows(run, file);
      ASSERT_EQ(rows.size(), balance.size()) << file;
      for (std::size_t r = 1; r < rows.size(); ++r) {
        ASSERT_EQ(rows[r][0], balance[r][0]);
        const double booked = (balance[r][column] - balance[r - 1][column]) / 60.0;
        EXPECT_NEAR(rows[r][1], booked, 1e-3 * std::fabs(booked)) << file << " at " << rows[r][0];
        EXPECT_NEAR(rows[r][2] + rows[r][3], rows[r][1], 1e-7 * std::fabs(booked)) << "the classes sum up";
      }
    }
    std::istringstream table(korv::testing::readTextFile(run.folder() + "/channel_min_max_int_values.dat"));
    std::map<std::string, double> integrals;
    for (std::string line; std::getline(table, line);) {
      std::istringstream fields(line);
      std::string item;
      double total = 0.0;
      if (fields >> item >> total) integrals[item] = total;
    }
    EXPECT_NEAR(integrals["bnd_west"], -fed, 1e-3 * fed);
    EXPECT_NEAR(integrals["bnd_east"], out, 1e-3 * out);
    EXPECT_NEAR(planetest::lastConsoleValue(result.out, " Qsed_in[1]"), fed / 600.0, 1e-3 * fed / 600.0);
    EXPECT_NEAR(planetest::lastConsoleValue(result.out, " Qsed_out[2]"), out / 600.0, 1e-3 * out / 600.0);
  }
}

std::string innerBoundary(const std::string& tags) { return planetest::krcBlock("INNER_BOUNDARY", tags); }

// A boundary block that cannot be made ends the run (or, a mixture the bed material does not
// have, the conversion) naming what is wrong, and so do two coupled ones of one name (here both
// without: "unspecified_name"), and a series whose times go back, named by its file. A boundary
// or inner boundary on the string "mid" across the middle of the channel, whose nodes do not
// follow a rim, the conversion refuses already, naming the block and the side.
TEST(PlaneBedloadBoundaryProgram, FaultyBoundaryBlocksEndTheRunNamingThem) {
  struct Case {
    std::string blocks, message;
  };
  const Case cases[] = {
      {boundary("type = sediment_discharge\nstring_name = mid\nfile = feed.txt\nmixture = sand\n"),
       "The bed-load boundary on the string 'mid' (sediment_discharge) lies on the nodestring 'mid' of the mesh file "
       "'./channel.2dm', which runs inside the mesh"},
      {boundary("type = IODown\nstring_name = mid\n"),
       "The bed-load boundary on the string 'mid' (IODown) lies on the nodestring 'mid' of the mesh file "
       "'./channel.2dm', which runs inside the mesh"},
      {boundary("type = transport_capacity\nstring_name = mid\nmixture = sand\n"),
       "The bed-load boundary on the string 'mid' (transport_capacity) lies on the nodestring 'mid' of the mesh "
       "file './channel.2dm', which runs inside the mesh"},
      {innerBoundary("type = open\nstring_name1 = mid\nstring_name2 = east\n"),
       "The bed-load inner boundary on the strings 'mid' and 'east' (open) lies on the nodestring 'mid' of the mesh "
       "file './channel.2dm', which runs inside the mesh"},
      {innerBoundary("type = weir\nstring_name1 = east\nstring_name2 = mid\nfile = crest.txt\n"),
       "The bed-load inner boundary on the strings 'east' and 'mid' (weir) lies on the nodestring 'mid' of the mesh "
       "file './channel.2dm', which runs inside the mesh"},
      {boundary("type = sediment_discharge\nstring_name = west\nfile = backwards.txt\nmixture = sand\n"),
       "Please check your series file!In the series file 'backwards.txt'."},
      {innerBoundary("type = weir\nstring_name1 = west\nstring_name2 = east\nfile = backwards.txt\n"),
       "In the series file 'backwards.txt'."},
      {boundary("type = IOUp\nstring_name = west\nmixture = gravel\n"),
       "The mixture 'gravel' (tag 'mixture') is not defined in the BEDMATERIAL block; its mixtures are: 'sand'."},
      {boundary("type = IODown\nstring_name = nowhere\n"), "The edge string 'nowhere' could not be found."},
      {boundary("type = coupling_sediment_discharge\nstring_name = west\n") +
           boundary("type = coupling_IODown\nstring_name = east\n"),
       "The coupling interface name 'unspecified_name' is not unique!"},
  };
  const ProgramRun run;
  planetest::writeChannelSeries(run);
  run.write("feed.txt", "0 0.01\n1e6 0.01\n");
  run.write("crest.txt", "0 0.5\n1e6 0.5\n");
  run.write("backwards.txt", "0 0.01\n20 0.01\n10 0.01\n");
  for (const Case& c : cases) {
    Flume model = planetest::uniformChannelFlume();
    model.runTime = 10.0;
    model.bedloadExtra = c.blocks;
    const korv::testing::ProcessResult result = planetest::runFlume(run, model);
    EXPECT_EQ(result.exitCode, 1) << c.blocks << result.err;
    EXPECT_NE(Korvella::test::unwrapped(result.err).find(c.message), std::string::npos) << result.err;
  }
}

}  // namespace

