// A river chain beside a 2D floodplain joined by a lateral coupling, through the tool chain
// (KRC -> converter -> multi-domain setup -> multi-domain program): the weir law over the dyke
// free, submerged and over part of a sloping side; a flood that overtops and drains back keeping
// its water at 1 and 15 threads alike; the automatic search with its files and a run with the
// file it created; and faulty connections ending the run naming the file or the block (the
// converter refuses a missing region or a cross section without its place).
//
// The fixture: 10 rectangular cross sections C0..C9 every 10 m along x (at x = 5 to 95), their
// left points on y = 0 and their lines towards -y; beside them on 0 <= y <= 20 a floodplain of
// 10 x 2 squares of 10 m whose nodes on y = 0 form the dyke, those behind lie at 9 m.
#include "CouplingProgramSupport.h"

#include "ChainRunSupport.h"
#include "PlaneTestSupport.h"

#include "h5io/PlaneResultsLayout.h"
#include "h5io/h5io.h"

#include <gtest/gtest.h>
#include <shapefil.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <sstream>

namespace Korvella {
namespace {

using KorvChain::test::RiverSpec;
using korv::testing::ProcessResult;
using test::json;

constexpr double gravity = 9.81;

// Poleni's free discharge per metre of crest for the head h with c_m 0.66.
double poleni(double h) { return 2.0 / 3.0 * 0.66 * std::sqrt(2.0 * gravity) * std::pow(h, 1.5); }

const auto flatDyke = [](double) { return 10.0; };

class LateralProgram : public test::CoupledProgram {
protected:
  // The river, `width` wide with its bed at `bed` and walls up to 11 m, placed in the plan with
  // its left points on y = y0; unplaced: the index of a section left without its place.
  RiverSpec river(double width, double bed, double runTime, double y0 = 0.0,
                  int unplaced = -1) const {
    RiverSpec river;
    river.cells = 10;
    river.dx = 10.0;
    river.width = width;
    river.bed = [bed](double) { return bed; };
    river.top = 11.0 - bed;
    river.solver = "roe";
    river.runTime = runTime;
    river.sectionTagsOf = [dx = river.dx, y0, unplaced](int i) {
      if (i == unplaced) return std::string();
      std::ostringstream tags;
      tags << std::setprecision(17) << " left_point_global_coords = (" << (i + 0.5) * dx << ","
           << y0 << ",0)\n orientation_angle = 270\n";
      return tags.str();
    };
    return river;
  }
  // A series file of the folder holding the value at all times.
  std::string constant(const std::string& name, double value) const {
    std::ofstream(folder + "/" + name) << "0 " << value << "\n1000000 " << value << "\n";
    return folder + "/" + name;
  }
  static json wetPlain(double level) {
    return {{"type", "index_table"}, {"index", {1}}, {"wse", {level}}, {"u", {0.0}}, {"v", {0.0}}};
  }
  // The connection file of the dyke: section Ci, the left dyke, the side of nodes i+1 and i+2.
  std::string dykeConnections(const std::string& extra = "") const {
    std::ostringstream lines;
    lines << "// the left dyke of every section\n";
    for (int i = 0; i < 10; ++i) lines << "C" << i << " 0 " << i + 1 << " " << i + 2 << "\n";
    std::ofstream(folder + "/connections.dat") << lines.str() << extra;
    return folder + "/connections.dat";
  }
  json lateral(const json& tags) const {
    json block = {{"korvchain", "river"},
                  {"korvplane", "plain"},
                  {"connections_filename", folder + "/connections.dat"},
                  {"weir_from_dyke1D", "no"},
                  {"print_series", "yes"}};
    block.update(tags);
    return block;
  }
  json domain(const RiverSpec& chain, const json& plainRegion, const json& coupling) const {
    return {{"KORVCHAIN_1D", {chain.region(folder)}},
            {"KORVPLANE_2D", {plainRegion}},
            {"COUPLINGS",
             {{"PARAMETER", {{"max_time_level", 1}}}, {"COUPLING_LATERAL", {coupling}}}}};
  }

  // The text of a printed exchange series ("in" or "out") and its rows (t, discharge).
  std::string seriesText(const std::string& direction) const {
    const std::string prefix = "lateral_exchange_" + direction + "_1D_";
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().filename().string().rfind(prefix, 0) == 0)
        return text(entry.path().filename().string());
    ADD_FAILURE() << "no " << prefix << " file";
    return {};
  }
  std::vector<std::pair<double, double>> exchangeSeries(const std::string& direction) const {
    std::istringstream in(seriesText(direction));
    std::vector<std::pair<double, double>> rows;
    for (double t = 0.0, q = 0.0; in >> t >> q;) rows.emplace_back(t, q);
    return rows;
  }
  // The cell depths of the plane at an output of its results file.
  std::vector<double> plainDepths(unsigned index) const {
    namespace layout = h5io::plane;
    const h5io::File file = h5io::openFile(folder + "/plain_restart.h5", h5io::ReadOnly);
    std::vector<double> depths;
    h5io::openDataset(file, layout::resultPath(layout::CellResultsPath, "Depth", index))
        .readInto(depths);
    return depths;
  }
  unsigned plainOutputs() const {
    namespace layout = h5io::plane;
    const h5io::File file = h5io::openFile(folder + "/plain_restart.h5", h5io::ReadOnly);
    return static_cast<unsigned>(
        h5io::listDatasets(file, layout::quantityPath(layout::CellResultsPath, "Depth")).size());
  }
};

// A river held at its level by the water levels at both ends (100 m wide, frictionless, so that
// the level stays flat) spills over the dyke; the discharge per metre of dyke of the printed
// series against Poleni's law at the river's levels (at the start, or at the end with the level
// each section has then).
TEST_F(LateralProgram, TheWeirLawCarriesTheRiverOverItsDyke) {
  const auto alternating = [](double x) {
    return static_cast<int>(std::lround(x / 10.0)) % 2 == 0 ? 10.0 : 10.4;
  };
  const auto free = [](double level) { return poleni(level - 10.0); };
  // A level A between the crests 10 m and 10.4 m reaches (A - 10) / 0.4 of a side, over the
  // crest (10 + A) / 2.
  const auto half = [](double level) {
    return (level - 10.0) / 0.4 * poleni((level - 10.0) / 2.0);
  };
  // The plain at 10.1 m submerges the crest at s = 0.1 / (A - 10).
  const auto submerged = [](double level) {
    const double s = 0.1 / (level - 10.0);
    return poleni(level - 10.0) * (1.05 - s / 2.0);
  };
  const struct {
    const char* folder;
    double level;
    std::function<double(double)> dyke;
    json initial;
    bool suppressed;
    bool atStart;  // the plain's level still as set; else at the end
    std::function<double(double)> perMetre;
    double tolerance;  // relative
  } cases[] = {
      {"free", 10.3, flatDyke, {{"type", "dry"}}, false, false, free, 0.02},
      {"submerged", 10.3, flatDyke, wetPlain(10.1), true, true, submerged, 1e-5},
      {"half", 10.2, alternating, {{"type", "dry"}}, false, false, half, 0.02},
  };
  for (const auto& c : cases) {
    useFolder(c.folder);
    RiverSpec chain = river(100.0, 6.0, 20.0);
    const std::string level = constant("level.txt", c.level);
    chain.upstream = {{"name", "up"}, {"type", "zhydrograph"}, {"string", "upstream"},
                      {"file", level}, {"zhyd_relaxation_tau", 1.0}};
    chain.downstream = {{"name", "down"}, {"type", "zhydrograph"}, {"string", "downstream"},
                        {"file", level}, {"zhyd_relaxation_tau", 1.0}};
    chain.initial = chain.restingState(folder, [&](double) { return c.level; });
    dykeConnections();
    const ProcessResult run = runKrc(domain(
        chain, plain(c.dyke, c.initial, 20.0),
        lateral({{"suppressed_overfall", c.suppressed ? "yes" : "no"}})));
    ASSERT_EQ(run.exitCode, 0) << c.folder << run.out << run.err;
    const auto rows = exchangeSeries("out");
    ASSERT_GT(rows.size(), 5u) << c.folder;
    const std::vector<double> levels =
        c.atStart ? firstElementBlock("wse_[m_asl]") : lastElementBlock("wse_[m_asl]");
    ASSERT_EQ(levels.size(), 10u);
    double expected = 0.0;
    for (double at : levels) expected += c.perMetre(at) / levels.size();
    const double q = -(c.atStart ? rows.front() : rows.back()).second / 100.0;
    EXPECT_NEAR(q, expected, c.tolerance * expected) << c.folder;
    for (const auto& [t, value] : exchangeSeries("in")) EXPECT_EQ(value, 0.0) << c.folder << t;
  }
}

// A flood: the river 1 m above the dyke beside a plain at 10.1 m, fed by 5 m3/s and drained by
// 15 m3/s at its last section, overtops the dyke and then takes the plain's water back. The water
// of both regions changes by what entered and left; no depth goes below 0; the files of 1 and
// 15 threads are the same.
TEST_F(LateralProgram, AFloodOvertopsAndDrainsBackKeepingItsWater) {
  const double inflow = 5.0, outflow = 15.0, runTime = 300.0;
  std::vector<std::string> files[2];
  for (int run = 0; run < 2; ++run) {
    const int threads = run == 0 ? 1 : 15;
    useFolder("threads" + std::to_string(threads));
    RiverSpec chain = river(20.0, 8.0, runTime);
    chain.friction = 30.0;
    chain.outputTimeStep = 30.0;
    chain.upstream = {{"name", "up"}, {"type", "hydrograph"}, {"string", "upstream"},
                      {"file", constant("inflow.txt", inflow)}, {"slope", 1.0}};
    chain.hydraulics["SOURCE"] = {{"EXTERNAL_SOURCE",
                                   {{{"name", "pump"}, {"type", "qlateral"}, {"cross_section", "C9"},
                                     {"file", constant("pump.txt", -outflow)}}}}};
    chain.initial = chain.restingState(folder, [](double) { return 11.0 - 0.5; });
    dykeConnections();
    const ProcessResult result =
        runKrc(domain(chain, plain(flatDyke, wetPlain(10.1), runTime, {{"restart_time_step", 30.0}}),
                      lateral({{"suppressed_overfall", "yes"}})),
               threads);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;

    const std::vector<double> lengths = firstElementBlock("element_length_[m]");
    const auto riverVolume = [&](const std::vector<double>& areas) {
      double volume = 0.0;
      for (std::size_t i = 0; i < areas.size(); ++i) volume += areas[i] * lengths.at(i);
      return volume;
    };
    const auto plainVolume = [&](unsigned index) {
      double volume = 0.0;
      for (double h : plainDepths(index)) volume += h * 100.0;
      return volume;
    };
    const unsigned last = plainOutputs() - 1;
    ASSERT_EQ(last, 10u) << "an output every 30 s";
    for (unsigned i = 0; i <= last; ++i)
      for (double h : plainDepths(i)) EXPECT_GE(h, 0.0) << "output " << i;
    for (double area : lastElementBlock("total_wetted_area_[m2]")) EXPECT_GT(area, 0.0);
    const double change = riverVolume(lastElementBlock("total_wetted_area_[m2]")) +
                          plainVolume(last) -
                          riverVolume(firstElementBlock("total_wetted_area_[m2]")) -
                          plainVolume(0);
    const double moved = (inflow + outflow) * runTime;
    EXPECT_NEAR(change, (inflow - outflow) * runTime, 1e-6 * moved);

    // Over the dyke first, back later.
    const auto out = exchangeSeries("out");
    const auto in = exchangeSeries("in");
    ASSERT_FALSE(out.empty());
    EXPECT_LT(out.front().second, 0.0) << "the flood overtops";
    EXPECT_TRUE(std::any_of(in.begin(), in.end(), [](const auto& row) { return row.second > 0.0; }))
        << "and drains back";

    for (const char* name : {"river_out.dat", "lateral_connections_stats.txt"})
      files[run].push_back(text(name));
    std::ostringstream depths;
    depths.precision(17);
    for (double h : plainDepths(last)) depths << h << ' ';
    files[run].push_back(depths.str());
    files[run].push_back(seriesText("in") + seriesText("out"));
  }
  EXPECT_EQ(files[0], files[1]);
}

// The search connects the dyke's sides (the mesh's other rim lies farther than 6 m from every
// dyke point), writes the connections found, the table and the shapefile, and ends the run with
// the Domain's message; the file it created, given as the connection file, runs with the same
// connections.
TEST_F(LateralProgram, TheSearchWritesItsFilesAndTheCreatedFileRunsTheSameConnections) {
  // The sections' left points 1/30 m off the mesh's rim.
  const double y0 = -1.0 / 30.0;
  const auto model = [&](const json& tags) {
    RiverSpec chain = river(20.0, 8.0, 10.0, y0);
    chain.initial = chain.restingState(folder, [](double) { return 9.5; });
    return domain(chain, plain(flatDyke, {{"type", "dry"}}, 10.0), lateral(tags));
  };
  useFolder("search");
  const ProcessResult search = runKrc(model({{"connections_automatic", "yes"},
                                             {"connections_index", {1}},
                                             {"connections_distance", 6.0}}));
  EXPECT_EQ(search.exitCode, 1);
  EXPECT_NE(test::unwrapped(search.err)
                .find("Please check the created lateral connections in the file "
                      "'lateral_connections_created.dat' and restart with 'connectons_automatic "
                      "= no' using the created file."),
            std::string::npos)
      << search.err;
  std::istringstream created(text("lateral_connections_created.dat"));
  std::string line;
  std::getline(created, line);
  EXPECT_EQ(line, "# Cross section name | dyke location | nodeID 1 |nodeID 2 | X1 | Y1 | X2 | Y2 "
                  "(automatically generated, coordinates are optional)");
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(std::getline(created, line));
    std::ostringstream expected;
    expected << "C" << i << "\t0\t" << i + 1 << "\t" << i + 2 << "\t" << 10 * i + 5
             << "\t-0.0333333333333333\t" << 10 * i + 5 << "\t0";
    EXPECT_EQ(line, expected.str());
  }
  EXPECT_FALSE(std::getline(created, line)) << "nothing after the last connection";
  const std::string table = text("lateral_connections_stats.txt");
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 11);
  SHPHandle shapes = SHPOpen((folder + "/lateral_connections_stats.shp").c_str(), "rb");
  ASSERT_NE(shapes, nullptr);
  int count = 0;
  SHPGetInfo(shapes, &count, nullptr, nullptr, nullptr);
  EXPECT_EQ(count, 10);
  SHPClose(shapes);
  DBFHandle records = DBFOpen((folder + "/lateral_connections_stats.dbf").c_str(), "rb");
  ASSERT_NE(records, nullptr);
  EXPECT_EQ(DBFGetFieldCount(records), 8);
  EXPECT_EQ(DBFGetRecordCount(records), 10);
  EXPECT_STREQ(DBFReadStringAttribute(records, 9, 0), "C9");
  EXPECT_EQ(DBFReadIntegerAttribute(records, 9, 3), 11);
  DBFClose(records);

  const std::string searched = folder + "/lateral_connections_created.dat";
  useFolder("rerun");
  const ProcessResult rerun =
      runKrc(model({{"connections_filename", searched}, {"connections_automatic", "no"}}));
  ASSERT_EQ(rerun.exitCode, 0) << rerun.out << rerun.err;
  EXPECT_EQ(text("lateral_connections_stats.txt"), table);
}

// Faulty connections and regions end the run with the error naming the connection file or the
// block: the COUPLING_LATERAL block's validation refuses them, before the run, or the coupling.
TEST_F(LateralProgram, FaultyConnectionsEndTheRunNamingTheFileOrTheBlock) {
  const std::string block = "COUPLING_LATERAL block nr. 1: ";
  const struct {
    const char* folder;
    std::string connections;  // none: the dyke's
    json tags;
    int unplaced;
    std::vector<std::string> texts;  // in the error stream, unwrapped; "@" stands for the file
    std::function<double(double)> dyke = flatDyke;
  } cases[] = {
      {"node", "C0 0 1 999\n", json::object(), -1,
       {"Block-Error in Block COUPLING_LATERAL", "A lateral coupling with incorrect node definition was found!",
        "The node number '999' could not be found in the mesh."}},
      {"inner", "C0 0 12 13\n", json::object(), -1,
       {"Block-Error in Block COUPLING_LATERAL", "Error reading the file '@'.",
        "The edge belonging to the node nrs 12 and 13 is no boundary edge."}},
      {"twice", "", json::object(), -1,
       {"Block-Error in Block COUPLING_LATERAL", "Error reading the file '@'.",
        "The edge (2, 1) was found multiple times."}},
      {"side", "C0 2 1 2\n", json::object(), -1,
       {"There was an error while reading the lateral connections file '@'",
        "The definition of the dyke location (0/1) is not valid: 2"}},
      {"unplaced", "", json::object(), 4,
       {"The cross section 'C4' of the geometry file '", "river.krg' is not globally "
        "referenced. No lateral coupling is possible!", "left_point_global_coords"}},
      {"plane", "", {{"korvplane", "marsh"}}, -1,
       {"The korvplane 'marsh' names no KORVPLANE_2D region of the DOMAIN (compared without "
        "regard to case); its KORVPLANE_2D regions are: 'plain' (KORVPLANE_2D)."}},
      {"empty", "// nothing\n", json::object(), -1,
       {block + "No connections are defined between the sub-domains: the connection file '@' "
                "holds none."}},
      {"device", "", {{"connections_filename", "/dev/zero"}}, -1,
       {"the path is no regular file but a folder, a device or a pipe, which cannot be read as a file (lateral "
        "connection file </dev/zero>)"}},
      // A dyke node at 1e308 m would make the weir's heads no numbers.
      {"far", "", json::object(), -1,
       {"number '1e+308' out of range (mesh file <", "plain.2dm>, line "},
       [](double x) { return std::fabs(x - 50.0) < 1e-9 ? 1e308 : 10.0; }},
  };
  for (const auto& c : cases) {
    useFolder(c.folder);
    RiverSpec chain = river(20.0, 8.0, 10.0, 0.0, c.unplaced);
    chain.initial = chain.restingState(folder, [](double) { return 9.5; });
    const std::string file =
        c.connections.empty() ? dykeConnections(std::string(c.folder) == "twice" ? "C3 0 2 1\n" : "")
                              : folder + "/connections.dat";
    if (!c.connections.empty()) std::ofstream(file) << c.connections;
    const ProcessResult run =
        runKrc(domain(chain, plain(c.dyke, {{"type", "dry"}}, 10.0), lateral(c.tags)));
    EXPECT_EQ(run.exitCode, 1) << c.folder;
    const std::string err = test::unwrapped(run.err);
    for (std::string wanted : c.texts) {
      if (const std::size_t at = wanted.find('@'); at != std::string::npos)
        wanted.replace(at, 1, file);
      EXPECT_NE(err.find(wanted), std::string::npos) << c.folder << ": " << wanted << "\n" << err;
    }
  }
}

}  // namespace
}  // namespace Korvella
