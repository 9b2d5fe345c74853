// The outputs of a plane region run by the programs on a channel of 40 cells (two of them
// quadrilaterals, a gap in its node numbers), a hydrograph in and an h-Q outflow, started wet at
// its normal depth:
//   - the results file: the mesh's own nodes and cells, Depth, VelocityX and VelocityY "0".."2"
//     at 0, 100 and 200 s through the run's results file, the same with 1 and 15 threads (and
//     the histories byte for byte); its XDMF document opens in ParaView's XDMF reader with those
//     cells, times and values, also when written into another folder;
//   - a run continued from 100 s matches the uninterrupted one at 200 s to 1e-9; a restart time
//     of -1 takes the latest of outputs "0".."10";
//   - histories of cells, a cross string, one wall edge named both ways (the depth of its cell)
//     an inner edge and an edge of each boundary (from the initial state at 0 s) and the boundaries (the inflow first): their exact headers and rows equal to the results
//     file to 8 digits, the cross string's Q equal to the inflow within 1 %, a repeated output
//     under ".1", the table of accumulated values, no negated zero where nothing flows yet;
//   - the balance file keeps a closed basin's volume in all its digits and adds Q t within 1e-6
//     to a channel without outlet, and the water a point source gives a closed basin, which a
//     cell history's integrate[external_source_discharge] books to the balance file's digits;
//     the console prints time and inflow (0, not -0, at the start);
//   - faulty output blocks and restart files stop the run with exit 1 naming the block or file.
#include "PlaneProgramSupport.h"
#include "PlaneTestSupport.h"
#include "ReporterTestSupport.h"

#include "h5io/PlaneResultsLayout.h"
#include "h5io/h5io.h"

#include <gtest/gtest.h>
#include <hdf5.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

namespace {

using planetest::PlaneRegion;
using planetest::ProgramRun;
namespace fs = std::filesystem;
namespace layout = h5io::plane;

using planetest::channelMesh;
using planetest::channelRegion;
constexpr double inflow = planetest::channelInflow, slope = planetest::channelSlope;

std::string specialOutput(const std::string& tags) { return "SPECIAL_OUTPUT {\n" + tags + "}\n"; }


std::string fileText(const std::string& path) { return korv::testing::readTextFile(path); }

std::string w16(const std::string& text) { return planetest::historyColumn(text); }

std::string header(const std::vector<std::string>& labels) {
  std::string text = "#  Time[s]  \t";
  for (const std::string& label : labels) text += w16(label) + " \t";
  return text + "\r\n";
}

// The fields of the row that starts with the time, as written.
std::vector<std::string> rowAt(const std::string& file, const std::string& time) {
  std::istringstream lines(file);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(time + " \t", 0) != 0) continue;
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string word; words >> word;) fields.push_back(word);
    return fields;
  }
  ADD_FAILURE() << "no row at " << time << " in\n" << file;
  return {};
}

std::string eightDigits(double value) {
  std::ostringstream text;
  text << std::setprecision(8) << value;
  return text.str();
}

const std::string histories =
    specialOutput("type = element_history\nelement_ids = ( 1 23 )\nelement_values = ( depth velocity max[depth] )\n"
                  "output_time_step = 100\n") +
    specialOutput("type = stringdef_history\nstringdefs = ( middle )\nstringdef_values = ( Q u wse )\n"
                  "output_time_step = 100\n") +
    specialOutput("type = edge_history\nedge_ids = ( 3:4 4:3 10:11 1:9 8:116 )\nedge_values = ( gh2 depth )\nhistory_one_file = yes\n"
                  "output_time_step = 100\n") +
    specialOutput("type = boundary_history\nboundary_values = ( Q )\nhistory_one_file = yes\noutput_time_step = 100\n") +
    specialOutput("type = boundary_history\nboundary_values = ( Q )\nhistory_one_file = yes\noutput_time_step = 100\n");

const std::vector<std::string> historyFiles = {"channel_el_1_th.dat",          "channel_el_23_th.dat",
                                               "channel_sd_middle_th.dat",     "channel_edge_combined_th.dat",
                                               "channel_bnd_combined_th.dat",  "channel_bnd_combined_th.dat.1",
                                               "channel_min_max_int_values.dat"};

// One run of the channel to 200 s with every history, in its own folder.
struct ChannelRun {
  explicit ChannelRun(int threads) : run("threads" + std::to_string(threads)) {
    run.write("channel.2dm", channelMesh());
    run.write("inflow.txt", "0 1\n1e6 1\n");
    result = run.run(planetest::commandFile({channelRegion(200.0, histories)}, threads));
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  }
  ProgramRun run;
  korv::testing::ProcessResult result;
};

TEST(PlaneOutputProgram, TheResultsFileHoldsTheMeshAndEveryOutputAlikeWithOneAndFifteenThreads) {
  const ChannelRun one(1), fifteen(15);
  ASSERT_EQ(one.result.exitCode, 0);
  ASSERT_EQ(fifteen.result.exitCode, 0);
  const ProgramRun& run = one.run;

  // The mesh as the file gave it: its nodes in order, each cell's corners as node positions.
  std::vector<int> numbers;
  std::vector<std::vector<double>> nodes;
  std::vector<int> topology;
  std::istringstream mesh(channelMesh());
  for (std::string line; std::getline(mesh, line);) {
    std::istringstream words(line);
    std::string card;
    words >> card;
    if (card == "ND") {
      int n;
      double x, y, z;
      words >> n >> x >> y >> z;
      numbers.push_back(n);
      nodes.push_back({x, y, z});
    } else if (card == "E3T" || card == "E4Q") {
      const int corners = card == "E3T" ? 3 : 4;
      topology.push_back(corners == 3 ? layout::TriangleCode : layout::QuadrilateralCode);
      int cell, corner;
      words >> cell;
      for (int k = 0; k < corners; ++k) {
        words >> corner;
        topology.push_back(static_cast<int>(std::find(numbers.begin(), numbers.end(), corner) - numbers.begin()));
      }
    }
  }
  const h5io::File results = h5io::openFile(run.folder() + "/results.h5", h5io::ReadOnly);
  const std::string root = std::string(layout::SubDomainsPath) + "/channel";
  std::vector<std::vector<double>> coordinates;
  h5io::openDataset(results, root + layout::CoordinatesPath).readInto(coordinates);
  EXPECT_EQ(coordinates, nodes);
  std::vector<std::vector<std::int32_t>> stored;
  h5io::openDataset(results, root + layout::TopologyPath).readInto(stored);
  std::vector<int> cells;
  for (const auto& row : stored) cells.push_back(row.at(0));
  EXPECT_EQ(cells, topology);
  EXPECT_EQ(h5io::readAttribute(results, root + layout::TopologyPath, layout::ElementCountAttribute), 40.0);

  for (const char* quantity : {"Depth", "VelocityX", "VelocityY"}) {
    ASSERT_EQ(run.outputs("channel", quantity), 3u) << quantity;
    for (unsigned k = 0; k < 3; ++k) {
      EXPECT_EQ(run.timeOf("channel", quantity, k), 100.0 * k) << quantity;
      EXPECT_EQ(run.cells("channel", quantity, k).size(), 40u);
      EXPECT_EQ(run.cells("channel", quantity, k), fifteen.run.cells("channel", quantity, k)) << quantity << " " << k;
    }
  }
  for (const std::string& file : historyFiles)
    EXPECT_EQ(fileText(run.folder() + "/" + file), fileText(fifteen.run.folder() + "/" + file)) << file;
}


TEST(PlaneOutputProgram, TheXdmfDocumentOpensInParaViewWithTheCellsTimesAndValues) {
  const std::string batch = planetest::pvbatchPath();
  if (batch.empty()) GTEST_SKIP() << "ParaView's pvbatch is not installed";
  const ChannelRun channel(1);
  const ProgramRun& run = channel.run;
  ASSERT_EQ(channel.result.exitCode, 0);

  // VTK's cell types: triangle 5, quadrilateral 9.
  nlohmann::json sub = {{"name", "channel"}, {"cellTypes", nlohmann::json::array()}, {"points", nlohmann::json::array()},
                        {"arrays", nlohmann::json::array()}};
  const std::vector<ProgramRun::Cell> geometry = run.cellGeometry("channel");
  const h5io::File results = h5io::openFile(run.folder() + "/results.h5", h5io::ReadOnly);
  std::vector<std::vector<double>> points;
  h5io::openDataset(results, "/Domain/channel" + std::string(layout::CoordinatesPath)).readInto(points);
  sub["points"] = points;
  std::vector<std::vector<std::int32_t>> topology;
  h5io::openDataset(results, "/Domain/channel" + std::string(layout::TopologyPath)).readInto(topology);
  for (std::size_t k = 0; k < topology.size(); k += topology[k][0] == layout::TriangleCode ? 4 : 5)
    sub["cellTypes"].push_back(topology[k][0] == layout::TriangleCode ? 5 : 9);
  EXPECT_EQ(sub["cellTypes"].size(), geometry.size());
  for (unsigned k = 0; k < 3; ++k)
    for (const char* quantity : {"Depth", "VelocityX"})
      sub["arrays"].push_back(
          {{"time", 100.0 * k}, {"center", "Cell"}, {"name", quantity}, {"values", run.cells("channel", quantity, k)}});
  const nlohmann::json expected = {{"times", {0.0, 100.0, 200.0}}, {"subDomains", {sub}}};
  run.write("expected.json", expected.dump());
  run.write("results.json", R"({"RESULTS":{"EXPORT":[{"format":"xdmf"}]}})");
  fs::create_directories(run.folder() + "/elsewhere");
  for (const std::string document : {"run.xdmf", "elsewhere/run.xdmf"}) {
    SCOPED_TRACE(document);
    const korv::testing::ProcessResult exported =
        run.program("KRv4_KORVMD_results", {"-f", "results.json", "-r", "results.h5", "-o", document});
    ASSERT_EQ(exported.exitCode, 0) << exported.out << exported.err;
    const korv::testing::ProcessResult check =
        run.program(batch, {std::string(KORV_SOURCE_DIR) + "/src/results/tests/check_md_xdmf.py", document,
                            "expected.json"});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    EXPECT_NE(check.out.find("checked"), std::string::npos) << check.out << check.err;
  }
}

// Every run writes every 10 s, so that all of them step alike up to 100 s.
TEST(PlaneOutputProgram, ARunContinuedFrom100SecondsMatchesTheUninterruptedOne) {
  const ProgramRun whole("whole"), first("first"), continued("continued");
  for (const ProgramRun* run : {&whole, &first, &continued}) {
    run->write("channel.2dm", channelMesh());
    run->write("inflow.txt", "0 1\n100 1.5\n1e6 1.5\n");
  }
  ASSERT_EQ(whole.run(planetest::commandFile({channelRegion(200.0, "", 10.0)}, 1)).exitCode, 0);
  ASSERT_EQ(first.run(planetest::commandFile({channelRegion(100.0, "", 10.0)}, 1)).exitCode, 0);
  ASSERT_EQ(first.outputs("channel", "Depth"), 11u) << "outputs \"0\"..\"10\"";
  fs::copy_file(first.folder() + "/channel_restart.h5", continued.folder() + "/earlier.h5");

  PlaneRegion region = channelRegion(200.0, "", 10.0);
  region.initial = "type = continue\nfile = earlier.h5\nrestart_solution_time = -1\n";
  region.timestep += "start_time = -1\n";
  const korv::testing::ProcessResult result = continued.run(planetest::commandFile({region}, 1));
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_EQ(continued.timeOf("channel", "Depth", 0), 100.0) << "from output \"10\", the latest";
  for (const char* quantity : {"Depth", "VelocityX", "VelocityY"}) {
    EXPECT_EQ(continued.cells("channel", quantity, 0), first.cells("channel", quantity, 10)) << quantity;
    ASSERT_EQ(continued.outputs("channel", quantity), 11u);
    EXPECT_EQ(continued.timeOf("channel", quantity, 10), 200.0);
    const std::vector<double> expected = whole.cells("channel", quantity, 20);
    const std::vector<double> actual = continued.cells("channel", quantity, 10);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t c = 0; c < actual.size(); ++c) EXPECT_NEAR(actual[c], expected[c], 1e-9) << quantity << " cell " << c + 1;
  }
}

TEST(PlaneOutputProgram, HistoriesHaveTheirHeadersAndTheRowsOfTheResultsFile) {
  const ChannelRun channel(1);
  ASSERT_EQ(channel.result.exitCode, 0);
  const ProgramRun& run = channel.run;
  const std::string folder = run.folder() + "/";
  const std::vector<double> depth = run.cells("channel", "Depth", 2), u = run.cells("channel", "VelocityX", 2),
                            v = run.cells("channel", "VelocityY", 2);

  // Cells by their mesh numbers, which are their positions here.
  for (int cell : {1, 23}) {
    const std::string text = fileText(folder + "channel_el_" + std::to_string(cell) + "_th.dat");
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), header({"depth", "velocity_x", "velocity_y"}));
    const std::size_t c = static_cast<std::size_t>(cell - 1);
    EXPECT_EQ(rowAt(text, "200"),
              (std::vector<std::string>{"200", eightDigits(depth[c]), eightDigits(u[c]), eightDigits(v[c])}));
    EXPECT_NE(text.find("\r\n0 \t"), std::string::npos) << "rows at 0, 100 and 200 s";
  }
  const std::string table = fileText(folder + "channel_min_max_int_values.dat");
  EXPECT_EQ(table.substr(0, table.find('\n') + 1), w16("Item\t") + w16("max") + "[depth] \t\r\n");

  const std::string string = fileText(folder + "channel_sd_middle_th.dat");
  EXPECT_EQ(string.substr(0, string.find('\n') + 1), header({"Q[m3/s]", "u[m/s]", "wse[m_asl]"}));
  EXPECT_NEAR(std::stod(rowAt(string, "200").at(1)), inflow, 0.01 * inflow);

  // The edge between nodes 3 and 4, named both ways, is one edge; 10:11 lies between cells, 1:9
  // on the inflow and 8:116 on the outflow.
  const std::string edge = fileText(folder + "channel_edge_combined_th.dat");
  EXPECT_EQ(edge.substr(0, edge.find('\n') + 1),
            header({"edge_nd3_nd4[gh2]", "edge_nd3_nd4[depth]", "edge_nd3_nd4[gh2]", "edge_nd3_nd4[depth]",
                    "edge_nd11_nd10[gh2]", "edge_nd11_nd10[depth]", "edge_nd9_nd1[gh2]", "edge_nd9_nd1[depth]",
                    "edge_nd8_nd116[gh2]", "edge_nd8_nd116[depth]"}));
  const std::vector<std::string> edgeRow = rowAt(edge, "200");
  ASSERT_EQ(edgeRow.size(), 11u);
  EXPECT_EQ(edgeRow[1], edgeRow[3]);
  EXPECT_GT(std::stod(edgeRow[1]), 0.0) << "the water presses on the wall";
  // The depth of the wall's cell (the triangle 5 on it), at the start of the last step.
  EXPECT_NEAR(std::stod(edgeRow[2]), depth[4], 1e-4) << "the depth beside the wall";
  // At the start the wall and the inner edge give the initial state (the normal depth), as the
  // cells' histories do, not the empty record before the first step; the boundaries' edges,
  // whose fluxes need their first step's values, what a wall there would.
  const std::vector<std::string> firstRow = rowAt(edge, "0");
  ASSERT_EQ(firstRow.size(), 11u);
  const double initialDepth = planetest::channelNormalDepth();
  for (std::size_t column : {7u, 9u})
    EXPECT_NEAR(std::stod(firstRow[column]), 0.5 * 9.81 * initialDepth * initialDepth * 2.0, 0.02 * std::stod(firstRow[column]))
        << column << ": g h^2 / 2 over the rim's 2 m";
  for (std::size_t column : {2u, 6u, 8u, 10u}) EXPECT_NEAR(std::stod(firstRow[column]), initialDepth, 1e-3 * initialDepth) << column;
  EXPECT_NEAR(std::stod(firstRow[5]), 0.5 * 9.81 * initialDepth * initialDepth, 1e-2 * initialDepth * initialDepth)
      << "g h^2 / 2 at the inner edge";
  EXPECT_GT(std::stod(firstRow[1]), 0.0) << "the wall's pressure";

  // The inflow first, although its block comes second.
  const std::string boundaries = fileText(folder + "channel_bnd_combined_th.dat");
  EXPECT_EQ(boundaries.substr(0, boundaries.find('\n') + 1), header({"bnd_west[Q [m3/s]]", "bnd_east[Q [m3/s]]"}));
  EXPECT_EQ(rowAt(boundaries, "200").at(1), "1");
  EXPECT_EQ(rowAt(boundaries, "0").at(1), "0") << "no inflow yet, not a negated zero";
  EXPECT_EQ(fileText(folder + "channel_bnd_combined_th.dat.1"), boundaries);

  EXPECT_NE(channel.result.out.find("TIME =  2.000000e+02\thyd. Time Step =   "), std::string::npos) << channel.result.out;
  EXPECT_NE(channel.result.out.find(" Qin[1]      = 1.000000e+00 [m3/s] (west)"), std::string::npos)
      << channel.result.out;
  EXPECT_NE(channel.result.out.find(" Qin[1]      = 0.000000e+00 [m3/s] (west)"), std::string::npos) << "at 0 s";
  EXPECT_EQ(channel.result.out.find("-0.000000e+00"), std::string::npos) << channel.result.out;
}

// The volumes of the balance file's rows (time, step, element, edge, volume, water the repair
// made), as written; the repair made none in every row.
std::vector<std::string> balanceVolumes(const std::string& file) {
  std::vector<std::string> volumes;
  std::istringstream lines(file);
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string word; words >> word;) fields.push_back(word);
    if (fields.size() != 6) continue;
    volumes.push_back(fields[4]);
    EXPECT_EQ(fields[5], "0") << line;
  }
  return volumes;
}

TEST(PlaneOutputProgram, TheBalanceKeepsAClosedBasinsVolumeAndAddsTheInflow) {
  const std::string balance =
      specialOutput("type = balance\nbalance_values = ( timestep water_volume )\noutput_time_step = 20\n");
  // A closed basin whose water stands 0.2 m higher in its eastern half: it sloshes for 200 s.
  const ProgramRun basin("basin");
  basin.write("channel.2dm", planetest::mixedRectangleMesh(
                                 7, 3, 4.0, 2.0, [](int i, int j) { return i == 3 && j != 1; },
                                 [](double x, double) { return slope * (28.0 - x); },
                                 [](int i, int) { return i < 4 ? 1 : 2; }));
  PlaneRegion closed = channelRegion(200.0, balance);
  closed.strings.clear();
  closed.boundaries.clear();
  closed.initial = "type = index_table\nindex = ( 1 2 )\nwse = ( 0.5 0.7 )\nu = ( 0 0 )\nv = ( 0 0 )\n";
  ASSERT_EQ(basin.run(planetest::commandFile({closed}, 1)).exitCode, 0);
  const std::vector<std::string> still = balanceVolumes(fileText(basin.folder() + "/channel_balance.dat"));
  ASSERT_EQ(still.size(), 11u);
  for (const std::string& volume : still) EXPECT_EQ(volume, still.front());

  // The channel with its inflow and a wall for its outlet.
  const ProgramRun filling("filling");
  filling.write("channel.2dm", channelMesh());
  filling.write("inflow.txt", "0 1\n1e6 1\n");
  PlaneRegion walled = channelRegion(200.0, balance);
  walled.boundaries.erase(walled.boundaries.begin());
  ASSERT_EQ(filling.run(planetest::commandFile({walled}, 1)).exitCode, 0);
  const std::vector<std::string> volumes = balanceVolumes(fileText(filling.folder() + "/channel_balance.dat"));
  ASSERT_EQ(volumes.size(), 11u);
  const double added = std::stod(volumes.back()) - std::stod(volumes.front());
  EXPECT_NEAR(added, inflow * 200.0, 1e-6 * inflow * 200.0);
}

// A point source into a closed basin (6 x 4 squares of 2 m over a bed rising 5 %, its water at
// 0.8 m), its discharge rising from 0.2 to 0.6 m3/s over 10 s and falling to 0.1 m3/s by 20 s:
// the integrate[external_source_discharge] of its cell's history, every 0.7 s (whose times cut
// the steps short), is the water the balance file's volume gains over the 30 s, to the balance
// file's digits, and near the 8.5 m3 of the series. (The trapezoid over the steps' ends, which
// takes the first step's discharge for half of it, booked 8.4891 m3 of the 8.5110 gained.)
TEST(PlaneOutputProgram, ASourcesIntegratedDischargeIsTheWaterTheBalanceGains) {
  const ProgramRun run("source");
  // The source's cell: the square (2, 1), number 9.
  run.write("basin.2dm", planetest::mixedRectangleMesh(
                             6, 4, 2.0, 2.0, [](int, int) { return true; }, [](double x, double) { return 0.05 * x; },
                             [](int i, int j) { return i == 2 && j == 1 ? 2 : 1; }));
  run.write("source.txt", "0 0.2\n10 0.6\n20 0.1\n1000 0.1\n");
  PlaneRegion basin;
  basin.name = "basin";
  basin.mesh = "basin.2dm";
  basin.initial = "type = index_table\nindex = ( 1 2 )\nwse = ( 0.8 0.8 )\nu = ( 0 0 )\nv = ( 0 0 )\n";
  basin.hydraulics = "SOURCE {\n   EXTERNAL_SOURCE {\n      name = pipe\n      type = source_discharge\n"
                     "      file = source.txt\n      index = ( 2 )\n   }\n}\n";
  basin.timestep = "total_run_time = 30\n";
  basin.output +=
      specialOutput("type = balance\nbalance_values = ( water_volume )\noutput_time_step = 30\n") +
      specialOutput("type = element_history\nelement_ids = ( 9 )\n"
                    "element_values = ( external_source_discharge integrate[external_source_discharge] )\n"
                    "output_time_step = 0.7\n");
  const korv::testing::ProcessResult result = run.run(planetest::commandFile({basin}, 1));
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  const std::vector<std::vector<double>> rows = planetest::textRows(run, "basin_balance.dat");
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_EQ(rows.back().at(0), 30.0);
  const double gained = rows.back().at(1) - rows.front().at(1);
  const std::vector<double> booked = planetest::accumulatedValues(run.folder() + "/basin_min_max_int_values.dat")["el_9"];
  ASSERT_EQ(booked.size(), 1u);
  EXPECT_NEAR(booked[0], 8.5, 0.01 * 8.5) << "the series' volume";
  // The balance file writes 9 significant digits of the volume.
  EXPECT_NEAR(booked[0], gained, 1e-8 * rows.back().at(1))
      << "booked " << booked[0] << " m3, the balance gained " << gained;
}

// A balance file written before its water_made_by_repair[m3] column, continued in the folder
// from 100 s: kept as "<file>.old" with a warning naming both files, as it was, and the balance
// file written anew from the continued run's first row on in this version's columns.
TEST(PlaneOutputProgram, ABalanceFileOfAnEarlierLayoutIsKeptAsideByAContinuedRun) {
  const std::string balance =
      specialOutput("type = balance\nbalance_values = ( water_volume )\noutput_time_step = 20\n");
  const ProgramRun run("older");
  run.write("channel.2dm", channelMesh());
  run.write("inflow.txt", "0 1\n1e6 1\n");
  ASSERT_EQ(run.run(planetest::commandFile({channelRegion(100.0, balance, 20.0)}, 1)).exitCode, 0);
  // The file as the earlier layout held it: the repair's column not yet there.
  std::string older;
  std::istringstream lines(fileText(run.folder() + "/channel_balance.dat"));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t last = line.rfind(" \t");
    older += (line.rfind("#", 0) == 0 || std::isdigit(static_cast<unsigned char>(line.front()))) && last != std::string::npos
                 ? line.substr(0, last) + "\r\n"
                 : line + "\n";
  }
  run.write("channel_balance.dat", older);
  PlaneRegion region = channelRegion(200.0, balance, 20.0);
  region.initial = "type = continue\nfile = channel_restart.h5\nrestart_solution_time = 100\n";
  region.timestep += "start_time = -1\n";
  const korv::testing::ProcessResult result = run.run(planetest::commandFile({region}, 1));
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_NE(Korvella::test::unwrapped(result.err)
                .find("The file './channel_balance.dat' holds other columns or another layout than the run writes; it "
                      "is kept as './channel_balance.dat.old', and './channel_balance.dat' is written anew from 100 s on."),
            std::string::npos)
      << result.err;
  EXPECT_EQ(fileText(run.folder() + "/channel_balance.dat.old"), older);
  const std::string anew = fileText(run.folder() + "/channel_balance.dat");
  EXPECT_EQ(anew.substr(0, anew.find('\n')), "# time[s]   \twater_vol[m3] \twater_made_by_repair[m3]\r");
  EXPECT_EQ(rowAt(anew, "120").size(), 3u);
  EXPECT_EQ(anew.find("\n100 \t"), std::string::npos) << "no rows of the earlier run";
}

// Removes a dataset's link from an HDF5 file.
void removeDataset(const std::string& file, const std::string& path) {
  const hid_t id = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
  ASSERT_GE(id, 0) << file;
  EXPECT_GE(H5Ldelete(id, path.c_str(), H5P_DEFAULT), 0) << path;
  H5Fclose(id);
}

TEST(PlaneOutputProgram, FaultyOutputsAndRestartFilesStopTheRunNamingBlockOrFile) {
  const ProgramRun earlier("earlier");
  earlier.write("channel.2dm", channelMesh());
  earlier.write("inflow.txt", "0 1\n1e6 1\n");
  ASSERT_EQ(earlier.run(planetest::commandFile({channelRegion(100.0)}, 1)).exitCode, 0);
  const std::string restart = earlier.folder() + "/channel_restart.h5";

  const auto continuing = [](const std::string& time) {
    PlaneRegion region = channelRegion(200.0);
    region.initial = "type = continue\nfile = earlier.h5\nrestart_solution_time = " + time + "\n";
    region.timestep += "start_time = -1\n";
    return planetest::commandFile({region}, 1);
  };
  const std::string withoutDirection = [] {
    std::string krc = planetest::commandFile({channelRegion(
        200.0, specialOutput("type = stringdef_history\nstringdefs = ( middle )\nstringdef_values = ( Q )\n"
                             "output_time_step = 100\n"))}, 1);
    // The STRINGDEF line after the string's name.
    const std::size_t direction = krc.find("upstream_direction", krc.find("name = middle"));
    const std::size_t start = krc.rfind('\n', direction) + 1;
    krc.erase(start, krc.find('\n', direction) + 1 - start);
    return krc;
  }();
  struct Case {
    const char* name;
    std::string krc;
    std::string message;
    std::function<void(const ProgramRun&)> prepare;
  };
  const Case cases[] = {
      {"misspelt value",
       planetest::commandFile({channelRegion(
           200.0, specialOutput("type = element_history\nelement_ids = ( 1 )\nelement_values = ( depht )\n"
                         "output_time_step = 100\n"))}, 1),
       "List item nr. 1 'depht' is not a valid list entry.", nullptr},
      {"edge of one point",
       planetest::commandFile({channelRegion(
           200.0, specialOutput("type = edge_history\nedge_ids = ( 7:7 )\nedge_values = ( depth )\n"
                         "output_time_step = 100\n"))}, 1),
       "Edge definition '7:7' is invalid as a point connected to itself is not an edge ...", nullptr},
      {"cross string without upstream direction", withoutDirection, "Tag 'upstream_direction' is mandatory but missing.",
       nullptr},
      {"results file that cannot be written", planetest::commandFile({channelRegion(200.0)}, 1),
       "Writing the results file", [](const ProgramRun& run) { fs::create_directories(run.folder() + "/channel_restart.h5"); }},
      {"restart file without velocities", continuing("-1"), "VelocityY",
       [&](const ProgramRun& run) {
         fs::copy_file(restart, run.folder() + "/earlier.h5");
         removeDataset(run.folder() + "/earlier.h5", "/RESULTS/CellsAll/VelocityY/1");
       }},
      {"restart time not stored", continuing("55"), "Restart solution time '55' does not exist within the file.",
       [&](const ProgramRun& run) { fs::copy_file(restart, run.folder() + "/earlier.h5"); }},
      {"restart file that is none", continuing("-1"), "earlier.h5",
       [](const ProgramRun& run) { run.write("earlier.h5", "no HDF5 file\n"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun run(std::string(c.name).substr(0, 12));
    run.write("channel.2dm", channelMesh());
    run.write("inflow.txt", "0 1\n1e6 1\n");
    if (c.prepare) c.prepare(run);
    // Stopped by the converter's checks or by the run.
    korv::testing::ProcessResult result =
        run.program("KRv4_converter", {run.write("model.krc", c.krc), "-o", "model.json"});
    if (result.exitCode == 0) {
      EXPECT_EQ(run.program("KRv4_KORVMD_setup", {"-f", "model.json", "-o", "run.h5"}).exitCode, 0);
      run.write("sim.json", R"({"SIMULATION": {}})");
      result = run.program("KRv4_KORVMD_omp", {"-f", "sim.json", "-r", "run.h5", "-o", "results.h5"});
    }
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(Korvella::test::unwrapped(result.err).find(c.message), std::string::npos) << result.out << result.err;
    EXPECT_FALSE(run.exists("results.h5"));
  }
}

}  // namespace
