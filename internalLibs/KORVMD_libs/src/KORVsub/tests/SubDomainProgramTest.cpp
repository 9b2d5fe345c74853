// KORVSUB regions through the whole tool chain (converter, the fronts 'setup' and 'simulation'
// with the multi-domain workers), judged by the cut files they leave: a closed box at rest stays hydrostatic with
// its seepage line at the entry head, and so does one in the mixed formulation without a
// cs_factor, a saturated column carries Darcy's flux in every column
// (beside its closed faces too), two soils in
// series carry the harmonic-mean flux, an inactive block shows no values and carries no flow,
// a hotstart goes on where the first run stopped,
// 1 and 15 threads write the same files, faulty input ends the run naming what is wrong, and so
// does a cut file deleted during the run; under a file-size limit (as on a full disk) the run
// ends with exit 1 naming the file it could not write and its restart file serves a hotstart; a
// damaged restart file is refused naming it or continued exactly.
#include "SubsurfaceSupport.h"
#include "TecplotTextReader.h"

#include "ProcessRun.h"
#include "ReporterTestSupport.h"
#include "ToolChainRun.h"

#include "GeometryDigest.h"
#include "KORVcore/KorvTools.h"
#include "KORVroot/RetentionCurve.h"
#include "KORVsub/KSRestart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace KORVsub {
namespace {

using korv::testing::ProcessResult;
using test::Region;
using test::sandyLoam;
using test::stepForTau;

using Rows = std::vector<std::vector<double>>;

std::string specialOutput(const std::string& tags) { return "SPECIAL_OUTPUT {\n" + tags + "}\n"; }

std::string pressureFace(const std::string& face, const std::string& ranges,
                         const std::string& file) {
  return test::boundary("name = " + face + "\ntype = pressure\nface = " + face + "\n" + ranges +
                        "file = " + file + "\n");
}

// The output block of a run that writes only the final cut plane xz of the values at y.
std::string finalPlane(const std::string& values, const std::string& y) {
  return "output_time_step = 1e9\nconsole_time_step = 1e9\n" +
         specialOutput("type = cut_plane\nvalues = ( " + values +
                       " )\nformat = ascii\ncut_plane = xz\ncut_plane_position = " + y +
                       "\noutput_time_step = 1e9\n");
}

class SubsurfaceProgram : public test::InTestFolder {
protected:
  // The region named "soil" through the tool chain in the folder `sub` below the test's.
  ProcessResult run(const Region& region, const std::string& sub = "run", int threads = 1) const {
    const std::string where = folder + "/" + sub;
    std::filesystem::create_directories(where);
    std::ofstream(where + "/model.krc") << region.text("soil");
    return korv::testing::runKrcToolChain(where, "model.krc", threads);
  }
  std::string text(const std::string& file, const std::string& sub = "run") const {
    return korv::testing::readTextFile(folder + "/" + sub + "/" + file);
  }
  // The rows of a cut file.
  Rows rows(const std::string& file, const std::string& sub = "run") const {
    return test::cutFileRows(folder + "/" + sub + "/" + file);
  }
  // The column between the heads 1.0 m at its bottom and 0.2 m at its top, over faces of
  // `extent` ("from_to1 = ... from_to2 = ..."), starting hydrostatic from the bottom head.
  void betweenHeads(Region& column, const std::string& extent) const {
    constant("run", "bottom.txt", 1.0);
    constant("run", "top.txt", 0.2);
    column.initial = "type = hydrostatic\nvalue = 1.0\n";
    column.boundaries =
        pressureFace("south", extent, "bottom.txt") + pressureFace("north", extent, "top.txt");
  }
  // The series file of a constant value.
  void constant(const std::string& sub, const std::string& name, double value) const {
    std::filesystem::create_directories(folder + "/" + sub);
    std::ofstream(folder + "/" + sub + "/" + name) << "0 " << value << "\n1e30 " << value << "\n";
  }
};

// The step nearest to the relaxation time 1 that is a power of two: step times add up exactly,
// so a run ends at its end time.
double exactStep(double kf, double cellSize) {
  return std::exp2(std::round(std::log2(stepForTau(1.0, kf, cellSize))));
}

// A lattice of i x j x k cells of the sandy loam with the step of exactStep.
Region sandyLattice(unsigned i, unsigned j, unsigned k, double cellSize, double kf = 1e-4) {
  Region region;
  region.cells[0] = i;
  region.cells[1] = j;
  region.cells[2] = k;
  region.cellSize = cellSize;
  region.kf = kf;
  region.retention = sandyLoam;
  region.timeStep = exactStep(kf, cellSize);
  return region;
}

// Box of 8 x 4 x 16 cells of 0.125 m with closed faces, saturated up to W = 2.5 m above its
// bottom: at rest after 12000 steps (five diffusion times) the head is W - z to the 6 digits
// written (1e-5 m) and every flux below 1e-4 kf; the cut lines at z = 0.26 m and x = 0.5 m
// take layer 3 and column 4; the SMS plane has its 7 x 15 nodes and 6 x 14 elements and one
// time step per output time. With the water table at W = 1.5 m inside the box, its seepage
// line after a step lies at W - hs = 1.51 m within a fifth of a cell in every column: the
// first streaming already rounds the kink of the retention curve at the table over a cell,
// which moves the crossing by 0.02 m (the seepage rule itself is exact on exact heads,
// CutOutputTest).
TEST_F(SubsurfaceProgram, AClosedBoxAtRestWritesItsHydrostaticState) {
  Region box = sandyLattice(8, 4, 16, 0.125);
  box.endTime = 12000 * box.timeStep;
  const double level = 2.5;
  box.initial = "type = hydrostatic\nvalue = 2.5\n";
  std::ostringstream interval;
  interval.precision(17);
  interval << "output_time_step = " << 3000 * box.timeStep << "\n";
  const std::string plane = "cut_plane = xz\ncut_plane_position = 0.25\n" + interval.str();
  box.output = "output_time_step = 1e9\nconsole_time_step = 1e9\n" +
               specialOutput("type = cut_plane\nvalues = ( hlb theta velocity )\nformat = ascii\n" +
                             plane) +
               specialOutput("type = cut_plane\nvalues = ( theta velocity )\nformat = qgis\n" +
                             plane) +
               specialOutput("type = cut_line\nvalues = ( hlb )\nformat = ascii\n" + plane +
                             "cut_line_position_z = 0.26\n") +
               specialOutput("type = cut_line\nvalues = ( theta )\nformat = ascii\n" + plane +
                             "cut_line_position_x = 0.5\n");
  const std::string sub = "box";
  const ProcessResult boxRun = run(box, sub);
  ASSERT_EQ(boxRun.exitCode, 0) << boxRun.out << boxRun.err;
  const double h = box.cellSize;

  const Rows heads = rows("soil_cutplane_hlb_xz.dat", sub);
  ASSERT_EQ(heads.size(), 7u * 15u);
  for (const auto& row : heads) EXPECT_NEAR(row.at(2), level - row.at(1), 1e-5) << row[0];
  for (const auto& row : rows("soil_cutplane_velocity_xz.dat", sub))
    EXPECT_LT(std::hypot(row.at(2), row.at(3)), 1e-4 * box.kf) << row[0] << " " << row[1];

  const Rows alongX = rows("soil_cutline_hlb_xz.dat", sub);
  ASSERT_EQ(alongX.size(), 7u);
  for (const auto& row : alongX) EXPECT_NEAR(row.at(1), level - 3 * h, 1e-5);
  const Rows alongZ = rows("soil_cutline_theta_xz.dat", sub);
  const Rows thetas = rows("soil_cutplane_theta_xz.dat", sub);
  ASSERT_EQ(alongZ.size(), 15u);
  for (std::size_t k = 0; k < alongZ.size(); ++k) {
    EXPECT_DOUBLE_EQ(alongZ[k].at(0), (k + 1) * h);
    EXPECT_EQ(alongZ[k].at(1), thetas.at(k * 7 + 3).at(2)) << k;  // x = 4 h in layer k + 1
  }

  const std::string mesh = text("soilqgis_mesh.2dm", sub);
  std::size_t elements = 0, nodes = 0;
  std::istringstream lines(mesh);
  for (std::string line; std::getline(lines, line);) {
    elements += line.rfind("E4Q", 0) == 0;
    nodes += line.rfind("ND", 0) == 0;
  }
  EXPECT_EQ(elements, 6u * 14u);
  EXPECT_EQ(nodes, 7u * 15u);
  EXPECT_EQ(mesh.substr(mesh.find("E4Q"), 47),
            "E4Q      1      1      2      9      8      1\r\n");
  // Output times: the first step and then every 3000 steps up to the end, 5 in all.
  std::size_t stamped = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder + "/" + sub)) {
    const std::string name = entry.path().filename().string();
    stamped += name.rfind("soil_cutplane_theta", 0) == 0 && name != "soil_cutplane_theta_xz.dat";
  }
  EXPECT_EQ(stamped, 5u);
  for (const char* dataset : {"soilqgis_theta.dat", "soilqgis_velocity.dat"}) {
    const std::string data = text(dataset, sub);
    EXPECT_NE(data.find("ND 105\r\n"), std::string::npos) << dataset;
    std::size_t blocks = 0;
    for (std::size_t at = data.find("TS "); at != std::string::npos; at = data.find("TS ", at + 1))
      ++blocks;
    EXPECT_EQ(blocks, stamped) << dataset;
  }

  Region table = box;
  table.initial = "type = hydrostatic\nvalue = 1.5\n";
  table.endTime = 0.5 * table.timeStep;  // one step
  table.output = "output_time_step = 1e9\nconsole_time_step = 1e9\n" +
                 specialOutput("type = seepage_line\nformat = ascii\n" + plane);
  const ProcessResult result = run(table, "table");
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  const Rows seepage = rows("soil_cutplane_seepage_line.dat", "table");
  ASSERT_EQ(seepage.size(), 7u);
  for (std::size_t i = 0; i < seepage.size(); ++i) {
    EXPECT_DOUBLE_EQ(seepage[i].at(0), (i + 1) * h);
    EXPECT_NEAR(seepage[i].at(1), 1.5 + 0.01, 0.2 * h);
  }
}

// Saturated column of 4 x 4 x 20 cells of 0.1 m between the pressure heads 1.0 m at the bottom
// and 0.2 m at the top, its four side faces closed, at the relaxation time 1.5: the flux written
// in every column (the cut planes through the corner row and the middle column: corners, beside
// a face, the middle) is Darcy's -kf (dpsi/dz + 1) of the heads written within 1 %, and
// kf (1 + (0.2 - 1.0) / (19 h)) within 1 %, the heads being held halfway between the boundary
// nodes and the soil. 1 and 15 threads write the same files.
TEST_F(SubsurfaceProgram, ASaturatedColumnCarriesDarcysFluxInEveryColumn) {
  Region column = sandyLattice(4, 4, 20, 0.1);
  column.timeStep = 2.0 * column.timeStep;
  column.endTime = 1500 * column.timeStep;  // 1.25 diffusion times L^2 / D
  betweenHeads(column, "from_to1 = ( 0 0.4 )\nfrom_to2 = ( 0 0.4 )\n");
  column.output = "output_time_step = 1e9\nconsole_time_step = 1e9\n";
  for (const char* plane : {"xz\ncut_plane_position = 0.1", "yz\ncut_plane_position = 0.2"})
    column.output += specialOutput("type = cut_plane\nvalues = ( hlb velocity )\nformat = ascii\n"
                                   "cut_plane = " + std::string(plane) + "\noutput_time_step = 1e9\n");
  constant("threads", "bottom.txt", 1.0);
  constant("threads", "top.txt", 0.2);
  const ProcessResult result = run(column);
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  ASSERT_EQ(run(column, "threads", 15).exitCode, 0);

  const double h = column.cellSize;
  const double darcy = column.kf * (1.0 + (0.2 - 1.0) / (19 * h));
  std::size_t checked = 0;
  for (const char* plane : {"xz", "yz"}) {
    const std::string heads = std::string("soil_cutplane_hlb_") + plane + ".dat";
    const std::string fluxes = std::string("soil_cutplane_velocity_") + plane + ".dat";
    for (const std::string& file : {heads, fluxes})
      EXPECT_EQ(text(file), text(file, "threads")) << file;
    std::map<std::pair<long, long>, double> head, flux;  // by (column, layer)
    for (const auto& row : rows(heads))
      head[{std::lround(row.at(0) / h), std::lround(row.at(1) / h)}] = row.at(2);
    for (const auto& row : rows(fluxes))
      flux[{std::lround(row.at(0) / h), std::lround(row.at(1) / h)}] = row.at(3);
    for (long a = 1; a <= 3; ++a)
      for (long k = 2; k <= 18; ++k) {
        const double local =
            -column.kf * ((head.at({a, k + 1}) - head.at({a, k - 1})) / (2 * h) + 1.0);
        EXPECT_NEAR(flux.at({a, k}), local, 0.01 * std::abs(local)) << plane << " " << a << " " << k;
        EXPECT_NEAR(-flux.at({a, k}), darcy, 0.01 * darcy) << plane << " " << a << " " << k;
        ++checked;
      }
  }
  EXPECT_EQ(checked, 2u * 3u * 17u);
}

// A closed box of 6 x 4 x 16 cells of 0.1 m in the mixed formulation without a cs_factor,
// saturated up to W = 2.5 m above its bottom, at a relaxation time of 0.6: after 1000 steps its
// restart file holds the saturation of the hydrostatic head W - z at every node within 1e-9,
// the same on 15 threads byte for byte.
TEST_F(SubsurfaceProgram, AMixedBoxAtRestStaysAtRestUnderTheDefaults) {
  Region box = sandyLattice(6, 4, 16, 0.1);
  box.parameter = "type = mixed\n";
  box.timeStep = 1.0;
  box.endTime = 999.0;
  const double level = 2.5;
  box.initial = "type = hydrostatic\nvalue = 2.5\n";
  box.output = "output_time_step = 1e9\nconsole_time_step = 1e9\n";
  const ProcessResult result = run(box);
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  ASSERT_EQ(run(box, "threads", 15).exitCode, 0);
  EXPECT_EQ(text("soil_restart.sim"), text("soil_restart.sim", "threads"));

  test::RegionModel reader(box);
  Lattice3DQ15& lattice = reader.model().getLattice();
  const DistributionFunctions& d = reader.model().getDistributions();
  const std::optional<RestartStamp> stamp =
      readRestartFile(folder + "/run/soil_restart.sim", lattice, reader.model().getDistributions());
  ASSERT_TRUE(stamp);
  EXPECT_EQ(stamp->time, box.endTime + box.timeStep);
  const Korvella::RetentionCurveVanGenuchten curve(-0.01, 3.6, 1.56);
  std::size_t nodes = 0;
  for (const LatticeNode& node : lattice.nodes()) {
    if (!lattice.isComputed(node.i, node.j, node.k)) continue;
    double theta = 0.0;
    for (int dir = 0; dir < d3q15::numDirections; ++dir) theta += d.distributions_(dir, node.i, node.j, node.k);
    EXPECT_NEAR(theta, curve.getSaturation(level - node.k * box.cellSize), 1e-9)
        << node.i << " " << node.j << " " << node.k;
    ++nodes;
  }
  EXPECT_EQ(nodes, 5u * 3u * 15u);
}

// A column of 6 x 4 x 20 cells of 0.1 m between the heads 1.0 m at the bottom and 0.2 m at the
// top whose columns x < 0.25 m are an inactive block: the block shows -100 for hlb and theta
// and no flux, while the water flows down beside it.
TEST_F(SubsurfaceProgram, AnInactiveBlockShowsNoValuesAndCarriesNoFlow) {
  Region column = sandyLattice(6, 4, 20, 0.1);
  column.endTime = 2000 * column.timeStep;
  betweenHeads(column, "from_to1 = ( 0 0.6 )\nfrom_to2 = ( 0 0.4 )\n");
  column.zones =
      "ZONE {\nname = hole\ntype = block\ninactive = yes\nymin = -1\nymax = 10\n"
      "x_values = ( -1 0.25 0.25 -1 -1 )\nz_values = ( -1 -1 3 3 -1 )\n}\n";
  column.output = finalPlane("hlb theta velocity", "0.2");
  const ProcessResult result = run(column);
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;

  std::size_t blocked = 0;
  for (const char* file : {"soil_cutplane_hlb_xz.dat", "soil_cutplane_theta_xz.dat"})
    for (const auto& row : rows(file))
      if (row.at(0) < 0.25) {
        EXPECT_EQ(row.at(2), -100.0) << file << " " << row[0] << " " << row[1];
        ++blocked;
      }
  EXPECT_EQ(blocked, 2u * 2u * 19u);
  for (const auto& row : rows("soil_cutplane_velocity_xz.dat")) {
    const double speed = std::hypot(row.at(2), row.at(3));
    if (row.at(0) < 0.25)
      EXPECT_EQ(speed, 0.0) << row[0] << " " << row[1];
    else
      EXPECT_GT(speed, 0.1 * column.kf) << row[0] << " " << row[1];
  }
}

// A column of 16 x 16 x 8 cells of 0.25 m: soil of kf 1e-4 below z = 0.875 m, 4e-5 above,
// heads 1.0 m at the bottom and 0.2 m at the top. Its centre column carries the series flux
// (H(0.25) - H(1.75)) / ((zi - 0.25) / k1 + (1.75 - zi) / k2) of its total heads H, between
// the values for the interface zi half a cell below and above 0.875 m.
TEST_F(SubsurfaceProgram, TwoSoilsInSeriesCarryTheHarmonicMeanFlux) {
  const double lower = 1e-4, upper = 4e-5, h = 0.25;
  Region column = sandyLattice(16, 16, 8, h, upper);
  column.timeStep = 64.0;  // relaxation times 0.82 above and 1.3 below
  column.endTime = 1800 * column.timeStep;
  betweenHeads(column, "from_to1 = ( 0 4 )\nfrom_to2 = ( 0 4 )\n");
  column.zones =
      "ZONE {\nname = lower\ntype = block\ninactive = no\nymin = -1\nymax = 10\n"
      "x_values = ( -1 10 10 -1 -1 )\nz_values = ( -1 -1 0.875 0.875 -1 )\n}\n";
  column.soils = "SOIL_DEF {\nzone = lower\nkf = 1e-4\nRETENTION_MODEL {\n" +
                 std::string(sandyLoam) + "}\n}\n";
  column.output = finalPlane("hlb velocity", "2");
  const ProcessResult result = run(column, "run", 4);
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;

  std::vector<double> head(9, 0.0), flux(9, 0.0);
  for (const auto& row : rows("soil_cutplane_hlb_xz.dat"))
    if (row.at(0) == 2.0) head[std::lround(row.at(1) / h)] = row.at(2);
  for (const auto& row : rows("soil_cutplane_velocity_xz.dat"))
    if (row.at(0) == 2.0) flux[std::lround(row.at(1) / h)] = row.at(3);
  const double drop = (head[1] + 0.25) - (head[7] + 1.75);
  const auto series = [&](double interface) {
    return drop / ((interface - 0.25) / lower + (1.75 - interface) / upper);
  };
  const double low = std::min(series(0.75), series(1.0));
  const double high = std::max(series(0.75), series(1.0));
  for (int k = 1; k <= 7; ++k) {
    EXPECT_GE(flux[k], low) << k;
    EXPECT_LE(flux[k], high) << k;
  }
}

// 6 x 2 x 10 cells filling from a wet west face: 0 to T/2, then INITIAL continue (start_time
// not given) to T, writes the cut plane of the uninterrupted run to the last digit, at the
// same final time; the continued run's first output is at the time the restart file holds.
// In the folder of the first part its files of records (the SMS data sets, the Tecplot cut
// plane and seepage line) keep that part's records and go on with those the continued run
// writes alone (its schedule starts at its hotstart). The uninterrupted run on 15 threads
// writes the files of the run on one.
TEST_F(SubsurfaceProgram, AHotstartGoesOnWhereTheFirstRunStoppedOnAnyThreadCount) {
  Region dam = sandyLattice(6, 2, 10, 0.1);
  dam.boundaries = pressureFace("west", "from_to1 = ( 0 1 )\nfrom_to2 = ( 0 0.2 )\n", "wet.txt");
  std::ostringstream interval;
  interval.precision(17);
  interval << "output_time_step = " << 50 * dam.timeStep << "\n";
  const std::string plane = "cut_plane = xz\ncut_plane_position = 0.1\n" + interval.str();
  dam.output = "output_time_step = 1e9\nconsole_time_step = 1e9\n" +
               specialOutput("type = cut_plane\nvalues = ( theta hlb velocity )\n"
                             "format = ascii\n" + plane) +
               specialOutput("type = cut_plane\nvalues = ( theta velocity )\nformat = qgis\n" +
                             plane) +
               specialOutput("type = seepage_line\nformat = ascii\n" + plane) +
               specialOutput("type = cut_plane\nvalues = ( theta hlb )\nformat = tecplot\n" + plane) +
               specialOutput("type = seepage_line\nformat = tecplot\n" + plane);
  for (const char* sub : {"whole", "whole15", "parts", "alone"}) constant(sub, "wet.txt", 0.8);
  Region whole = dam;
  whole.endTime = 200 * dam.timeStep;
  ASSERT_EQ(run(whole, "whole").exitCode, 0);
  ASSERT_EQ(run(whole, "whole15", 15).exitCode, 0);
  std::size_t compared = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder + "/whole")) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("soil", 0) != 0) continue;
    EXPECT_EQ(text(name, "whole"), text(name, "whole15")) << name;
    ++compared;
  }
  EXPECT_GT(compared, 20u);
  Region first = dam;
  first.endTime = 100 * dam.timeStep;
  ASSERT_EQ(run(first, "parts").exitCode, 0);
  // The files of records, their header and the records of the first part; the continued run
  // alone (in a folder of its own) writes the same header and its records.
  const std::vector<std::string> records = {"soilqgis_theta.dat", "soilqgis_velocity.dat", "soil_tecplot.dat",
                                            "soil_tecplot_seepage_line.dat"};
  std::map<std::string, std::string> firstPart;
  for (const std::string& file : records) firstPart[file] = text(file, "parts");
  std::filesystem::copy_file(folder + "/parts/soil_restart.sim", folder + "/alone/soil_restart.sim");
  Region second = whole;
  second.initial = "type = continue\nvalue = 0\nfile = soil_restart.sim\n";
  const ProcessResult result = run(second, "parts");
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  ASSERT_EQ(run(second, "alone").exitCode, 0);
  for (const std::string& file : records) {
    const std::string alone = text(file, "alone");
    // Its header: the lines before the first record ("TS " of the data sets, "ZONE" of Tecplot).
    const std::size_t header = std::min(alone.find("TS "), alone.find("ZONE"));
    ASSERT_NE(header, std::string::npos) << file;
    EXPECT_EQ(firstPart[file].compare(0, header, alone, 0, header), 0) << file << ": the same header";
    EXPECT_EQ(text(file, "parts"), firstPart[file] + alone.substr(header)) << file;
  }

  for (const char* file : {"soil_cutplane_theta_xz.dat", "soil_cutplane_hlb_xz.dat"})
    EXPECT_EQ(text(file, "parts"), text(file, "whole")) << file;
  const std::string end = "time=" + KORVtools::toString(201 * dam.timeStep) + "\r\n";
  EXPECT_NE(text("soil_cutplane_theta_xz.dat", "parts").find(end), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(folder + "/parts/soil_cutplane_theta" +
                                      KORVtools::toString(101 * dam.timeStep) + "_xz.dat"));
}

// A run to 400 s in steps of 4 s, continued from its restart file (404 s) to 1000 s with the
// console and an SMS cut plane every 100 s: the console's blocks and the SMS steps stand at the
// due times 404, 504, ..., 904 s, not at every step until the schedule has caught up with the
// restart's time; the SMS file ends with the end state, 1004 s.
TEST_F(SubsurfaceProgram, AHotstartWritesOnlyAtTheDueTimesFromItsStart) {
  Region region = sandyLattice(4, 2, 6, 0.1);
  ASSERT_EQ(region.timeStep, 4.0);
  region.endTime = 400.0;
  region.output = "output_time_step = 1e9\nconsole_time_step = 1e9\n";
  ASSERT_EQ(run(region).exitCode, 0);
  region.endTime = 1000.0;
  region.initial = "type = continue\nvalue = 0\nfile = soil_restart.sim\n";
  region.output = "output_time_step = 1e9\nconsole_time_step = 100\n" +
                  specialOutput("type = cut_plane\nvalues = ( theta )\nformat = qgis\n"
                                "cut_plane = xz\ncut_plane_position = 0.1\noutput_time_step = 100\n");
  const ProcessResult result = run(region);
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  const auto timesAfter = [](const std::string& text, const std::string& mark) {
    std::vector<double> times;
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1))
      times.push_back(std::stod(text.substr(at + mark.size())));
    return times;
  };
  EXPECT_EQ(timesAfter(result.out, "TIME = "),
            (std::vector<double>{404, 504, 604, 704, 804, 904}));
  EXPECT_EQ(timesAfter(text("soilqgis_theta.dat"), "TS "),
            (std::vector<double>{404, 504, 604, 704, 804, 904, 1004}));
}

// A default zone holds every cell and is always computed: inactive = yes on it is a warning
// that says so, and the region runs.
TEST_F(SubsurfaceProgram, ADefaultZoneSaysThatItIsAlwaysComputed) {
  Region region;
  region.endTime = 2.0;
  std::string krc = region.text("soil");
  const std::string zone = "type = default\n";
  krc.replace(krc.find(zone), zone.size(), zone + "inactive = yes\n");
  std::filesystem::create_directories(folder + "/default");
  std::ofstream(folder + "/default/model.krc") << krc;
  const ProcessResult result = korv::testing::runKrcToolChain(folder + "/default", "model.krc");
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_TRUE(std::regex_search(
      result.out + result.err,
      std::regex(test::literally("The zone 'all' is of type 'default', which holds every cell of "
                                 "the lattice: 'inactive = yes' does not take its cells out of "
                                 "the computation."))))
      << result.out << result.err;
}

// A 4 x 4 x 4 lattice of 0.25 m under a mesh of two cells: material 1 over x < 0.6 m with its
// bed at 0.4 m, material 2 beyond with its bed at 0.6 m. A meshes zone of material_index ( 2 )
// takes the soil above 0.6 m out where the mesh has material 2 and puts the columns under
// material 1 outside; without the tag it follows material 1 only, and an index no cell has is
// refused, naming the zone, the lattice's extent and the indices the cells have.
TEST_F(SubsurfaceProgram, AMeshesZoneFollowsOnlyTheCellsOfItsMaterialIndices) {
  const std::string mesh =
      "MESH2D\nND 1 -0.1 -0.1 0.4\nND 2 0.6 -0.1 0.4\nND 3 0.6 1.1 0.4\nND 4 -0.1 1.1 0.4\n"
      "ND 5 0.6 -0.1 0.6\nND 6 1.1 -0.1 0.6\nND 7 1.1 1.1 0.6\nND 8 0.6 1.1 0.6\n"
      "E4Q 1 1 2 3 4 1\nE4Q 2 5 6 7 8 2\n";
  // The computed (i, k) of the final xz cut plane at y = 0.5 m, its theta -100 elsewhere.
  const auto computed = [&](const std::string& sub, const std::string& indices) {
    Region region;
    region.endTime = 2.0;
    region.zones = "ZONE {\nname = top\ntype = meshes\nmesh = top.2dm\nmesh_direction = above\n" +
                   indices + "}\n";
    region.output = finalPlane("theta", "0.5");
    std::filesystem::create_directories(folder + "/" + sub);
    std::ofstream(folder + "/" + sub + "/top.2dm") << mesh;
    const ProcessResult result = run(region, sub);
    EXPECT_EQ(result.exitCode, 0) << sub << result.out << result.err;
    std::vector<std::pair<int, int>> nodes;
    for (const auto& row : rows("soil_cutplane_theta_xz.dat", sub))
      if (row.at(2) != -100.0)
        nodes.emplace_back(std::lround(row[0] / 0.25), std::lround(row[1] / 0.25));
    std::sort(nodes.begin(), nodes.end());
    return nodes;
  };
  using Nodes = std::vector<std::pair<int, int>>;
  EXPECT_EQ(computed("two", "material_index = ( 2 )\n"), (Nodes{{3, 1}, {3, 2}}));
  EXPECT_EQ(computed("default", ""), (Nodes{{1, 1}, {2, 1}}));
  EXPECT_EQ(computed("both", "material_index = ( 1 2 )\n"),
            (Nodes{{1, 1}, {2, 1}, {3, 1}, {3, 2}}));

  Region region;
  region.zones = "ZONE {\nname = top\ntype = meshes\nmesh = top.2dm\nmesh_direction = above\n"
                 "material_index = ( 3 )\n}\n";
  std::filesystem::create_directories(folder + "/none");
  std::ofstream(folder + "/none/top.2dm") << mesh;
  const ProcessResult result = run(region, "none");
  EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
  EXPECT_NE(Korvella::test::unwrapped(result.out + result.err)
                .find("ZONE 'top' of type 'meshes' of the KORVSUB region 'soil' lies over no "
                      "column of its lattice: the lattice covers x 0 to 1 m, y 0 to 1 m, the mesh "
                      "'top.2dm' has no cell of material_index ( 3 ) (its cells have the material "
                      "indices ( 1 2 )). Please place the mesh over the lattice or correct "
                      "material_index."),
            std::string::npos)
      << result.out << result.err;
}

// Cuts of one region that would write files of the same names each write their own, named with
// their places: two text planes xz of theta, at y = 0.25 m in an inactive block and at y = 0.5 m
// in the soil, two SMS planes at the same places, two cut lines in the plane at y = 0.5 m and
// two seepage lines, in the planes xz and yz. The text plane yz of theta keeps its plain name.
TEST_F(SubsurfaceProgram, CutsOfTheSameNamesEachWriteTheirOwnFiles) {
  Region region;
  region.endTime = 2.0;
  region.zones = "ZONE {\nname = hole\ntype = block\ninactive = yes\nymin = -1\nymax = 0.3\n"
                 "x_values = ( -1 2 2 -1 -1 )\nz_values = ( -1 -1 2 2 -1 )\n}\n";
  region.output = "output_time_step = 1e9\nconsole_time_step = 1e9\n";
  const auto cut = [](const std::string& type, const std::string& plane, const std::string& at,
                      const std::string& more = "format = ascii\n") {
    return specialOutput("type = " + type + "\nvalues = ( theta )\ncut_plane = " + plane +
                         "\ncut_plane_position = " + at + "\noutput_time_step = 1e9\n" + more);
  };
  for (const char* at : {"0.25", "0.5"})
    region.output += cut("cut_plane", "xz", at) + cut("cut_plane", "xz", at, "format = qgis\n") +
                     cut("cut_line", "xz", "0.5", std::string("format = ascii\ncut_line_position_z = ") + at + "\n");
  region.output += cut("cut_plane", "yz", "0.5") + cut("seepage_line", "xz", "0.5") +
                   cut("seepage_line", "yz", "0.75");
  const ProcessResult result = run(region);
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;

  // The theta of each plane: none in the block, near its start 0.5 beside it after two steps.
  const std::map<std::string, double> planes = {{"soil_cutplane_theta_xz_y0.25.dat", -100.0},
                                                {"soil_cutplane_theta_xz_y0.5.dat", 0.5},
                                                {"soil_cutplane_theta_yz.dat", 0.5}};
  for (const auto& [file, theta] : planes) {
    const Rows values = rows(file);
    ASSERT_EQ(values.size(), 9u) << file;
    for (const auto& row : values) {
      // The yz plane crosses the block at y = 0.25 m.
      const bool blocked = theta < 0.0 || (file.find("yz") != std::string::npos && row.at(0) < 0.3);
      EXPECT_NEAR(row.at(2), blocked ? -100.0 : theta, 0.01) << file << " " << row[0] << " " << row[1];
    }
  }
  // The SMS datasets: 3 x 3 mesh nodes, a time step at the start and one at the end.
  for (const auto& [file, theta] : std::map<std::string, double>{
           {"soilqgis_y0.25_theta.dat", -100.0}, {"soilqgis_y0.5_theta.dat", 0.5}}) {
    std::istringstream data(text(file));
    std::size_t values = 0;
    for (std::string line; std::getline(data, line);)
      if (!line.empty() && (std::isdigit(static_cast<unsigned char>(line[0])) || line[0] == '-')) {
        EXPECT_NEAR(std::stod(line), theta, 0.01) << file;
        ++values;
      }
    EXPECT_EQ(values, 2u * 9u) << file;
  }
  for (const char* file :
       {"soil_cutplane_theta0_xz_y0.25.dat", "soil_cutplane_theta0_xz_y0.5.dat",
        "soilqgis_y0.25_mesh.2dm", "soilqgis_y0.5_mesh.2dm",
        "soil_cutline_theta_xz_y0.5_z0.25.dat", "soil_cutline_theta_xz_y0.5_z0.5.dat",
        "soil_cutplane_seepage_line_y0.5.dat", "soil_cutplane_seepage_line_x0.75.dat",
        "soil_cutplane_seepage_line0_x0.75.dat"})
    EXPECT_TRUE(std::filesystem::exists(folder + "/run/" + file)) << file;
  for (const char* file : {"soil_cutplane_theta_xz.dat", "soil_cutplane_seepage_line.dat",
                           "soilqgis_theta.dat", "soilqgis_mesh.2dm", "soil_cutline_theta_xz.dat"})
    EXPECT_FALSE(std::filesystem::exists(folder + "/run/" + file)) << file;
}

// A closed box of 6 x 2 x 10 cells with its water table at 0.55 m, a Tecplot cut plane and a
// Tecplot seepage line every 40 s (steps of 4 s to 120 s): two files that the reader takes, one
// per kind, their zones at the states 4 s (due at the start), 40, 80 and 120 s and the end state
// 124 s, the last one's theta that of the final text cut plane, the seepage line at W - hs =
// 0.56 m in every column within a fifth of a cell.
TEST_F(SubsurfaceProgram, TecplotFilesHoldOneKindEachAtTheDueTimesAndTheEnd) {
  Region dam = sandyLattice(6, 2, 10, 0.1);
  ASSERT_EQ(dam.timeStep, 4.0);
  dam.endTime = 120.0;
  dam.initial = "type = hydrostatic\nvalue = 0.55\n";
  const std::string plane = "cut_plane = xz\ncut_plane_position = 0.1\noutput_time_step = 40\n";
  dam.output = "output_time_step = 1e9\nconsole_time_step = 1e9\n" +
               specialOutput("type = cut_plane\nvalues = ( theta hlb velocity )\n"
                             "format = tecplot\n" + plane) +
               specialOutput("type = seepage_line\nformat = tecplot\n" + plane) +
               specialOutput("type = cut_plane\nvalues = ( theta )\nformat = ascii\n" + plane);
  const ProcessResult result = run(dam);
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;

  const std::vector<std::string> times = {"4", "40", "80", "120", "124"};
  const tecio::ReadFile cut = tecio::readTecplotTextFile(folder + "/run/soil_tecplot.dat");
  EXPECT_EQ(cut.variables, (std::vector<std::string>{"X", "Y", "theta", "hlb"}));
  const tecio::ReadFile seepage =
      tecio::readTecplotTextFile(folder + "/run/soil_tecplot_seepage_line.dat");
  EXPECT_EQ(seepage.variables, (std::vector<std::string>{"X", "WSE"}));
  for (const tecio::ReadFile* file : {&cut, &seepage}) {
    ASSERT_EQ(file->zones.size(), times.size());
    for (std::size_t z = 0; z < times.size(); ++z) EXPECT_EQ(file->zones[z].title, times[z]);
  }
  const tecio::ReadZone& end = cut.zones.back();
  ASSERT_EQ(end.iMax * end.jMax, 5 * 9);
  const Rows final = rows("soil_cutplane_theta_xz.dat");
  ASSERT_EQ(final.size(), 5u * 9u);
  for (std::size_t n = 0; n < final.size(); ++n) {
    EXPECT_DOUBLE_EQ(end.values[0][n], final[n].at(0));
    EXPECT_DOUBLE_EQ(end.values[1][n], final[n].at(1));
    EXPECT_DOUBLE_EQ(end.values[2][n], final[n].at(2)) << n;
  }
  for (const tecio::ReadZone& zone : seepage.zones) {
    ASSERT_EQ(zone.values[1].size(), 5u);
    for (double level : zone.values[1]) EXPECT_NEAR(level, 0.56, 0.2 * dam.cellSize) << zone.title;
  }
}

// A cut file deleted while the run goes on took what was written into it along: the run must
// not end as successfully processed. The run (5000 steps) goes on well past the first cut.
TEST_F(SubsurfaceProgram, ACutFileDeletedDuringTheRunIsNoSuccess) {
  Region region;
  region.cells[0] = region.cells[1] = region.cells[2] = 8;
  region.endTime = 5000.0;
  region.output = "output_time_step = 1e9\nconsole_time_step = 1e9\n" +
                  specialOutput("type = cut_plane\nvalues = ( theta )\nformat = ascii\ncut_plane = xz\n"
                                "cut_plane_position = 0.5\noutput_time_step = 100\n");
  const std::string where = folder + "/deleted";
  std::filesystem::create_directories(where);
  std::ofstream(where + "/model.krc") << region.text("soil");
  std::ofstream(where + "/sim.json") << R"({"SIMULATION": {}})";
  ASSERT_EQ(korv::testing::runInFolder(where, "KRv4_converter", {"model.krc", "-o", "model.json"}).exitCode, 0);
  ASSERT_EQ(korv::testing::runInFolder(where, "KRv4_setup", {"model.json", "-o", "run.h5"}).exitCode, 0);
  const std::string cut = where + "/soil_cutplane_theta100_xz.dat";
  bool deleted = false;
  korv::testing::ProcessOptions options;
  options.workingFolder = where;
  options.extraEnvironment = {"OMP_WAIT_POLICY=passive"};
  options.whileRunning = [&](int) { deleted = korv::testing::deleteOnceWritten(cut, 100); };
  const ProcessResult result = korv::testing::runProcess(std::string(KORV_BIN_DIR) + "/KRv4_simulation",
                                                         {"sim.json", "run.h5", "-n", "1"}, where, options);
  ASSERT_TRUE(deleted);
  EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
  const std::string err = Korvella::test::unwrapped(result.err);
  EXPECT_NE(err.find("The run ended, but files it wrote were deleted or replaced while it ran, and what it wrote "
                     "into them is lost:"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("soil_cutplane_theta100_xz.dat'"), std::string::npos) << err;
  EXPECT_EQ(result.out.find("successfully processed"), std::string::npos);
}

// The lattice of AHotstartWritesOnlyAtTheDueTimesFromItsStart run to 400 s with its restart file
// every 40 s and cut planes as text, Tecplot and SMS files every step, under file-size limits
// below the largest file the uninterrupted run writes: each run ends with exit 1 naming the file
// it could not write, and a hotstart from the restart file it left runs to its end.
TEST_F(SubsurfaceProgram, AFullDiskEndsTheRunWithExitOneAndItsRestartServesAHotstart) {
  Region region = sandyLattice(4, 2, 6, 0.1);
  region.endTime = 400.0;
  std::string cuts;
  for (const char* format : {"ascii", "tecplot", "qgis"})
    cuts += specialOutput(std::string("type = cut_plane\nvalues = ( theta hlb )\nformat = ") + format +
                          "\ncut_plane = xz\ncut_plane_position = 0.1\noutput_time_step = 4\n");
  region.output = "output_time_step = 1e9\nconsole_time_step = 1e9\nrestart_time_step = 40\n" + cuts;
  ASSERT_EQ(run(region, "whole").exitCode, 0);
  std::uintmax_t largest = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder + "/whole"))
    if (entry.path().filename().string().rfind("soil", 0) == 0) largest = std::max(largest, entry.file_size());
  const std::uintmax_t restart = std::filesystem::file_size(folder + "/whole/soil_restart.sim");
  ASSERT_GT(largest, 4 * restart);
  for (const double share : {0.3, 0.7}) {
    const std::uint64_t limit = static_cast<std::uint64_t>(share * static_cast<double>(largest));
    const std::string where = folder + "/full" + std::to_string(limit);
    std::filesystem::create_directories(where);
    std::ofstream(where + "/model.krc") << region.text("soil");
    std::ofstream(where + "/sim.json") << R"({"SIMULATION": {}})";
    ASSERT_EQ(korv::testing::runInFolder(where, "KRv4_converter", {"model.krc", "-o", "model.json"}).exitCode, 0);
    ASSERT_EQ(korv::testing::runInFolder(where, "KRv4_setup", {"model.json", "-o", "run.h5"}).exitCode, 0);
    korv::testing::ProcessOptions options;
    options.workingFolder = where;
    options.extraEnvironment = {"OMP_WAIT_POLICY=passive"};
    options.fileSizeLimit = limit;
    const ProcessResult result = korv::testing::runProcess(std::string(KORV_BIN_DIR) + "/KRv4_simulation",
                                                           {"sim.json", "run.h5", "-n", "1"}, where, options);
    EXPECT_EQ(result.exitCode, 1) << limit << " bytes\n" << result.out << result.err;
    const std::string err = Korvella::test::unwrapped(result.err);
    EXPECT_TRUE(std::regex_search(err, std::regex("Writing the (Tecplot )?file '[^']*soil[^']*' failed \\(is the disk "
                                                  "full, or the file larger than the system allows\\?\\)")))
        << limit << " bytes\n" << err;
    EXPECT_EQ(result.out.find("successfully processed"), std::string::npos);

    Region hotstart = region;
    hotstart.endTime = 500.0;
    hotstart.initial = "type = continue\nvalue = 0\nfile = soil_restart.sim\n";
    hotstart.output = "output_time_step = 1e9\nconsole_time_step = 1e9\n";
    std::filesystem::create_directories(folder + "/hotstart" + std::to_string(limit));
    std::filesystem::copy_file(where + "/soil_restart.sim",
                               folder + "/hotstart" + std::to_string(limit) + "/soil_restart.sim");
    const ProcessResult resumed = run(hotstart, "hotstart" + std::to_string(limit));
    EXPECT_EQ(resumed.exitCode, 0) << limit << " bytes\n" << resumed.out << resumed.err;
  }
}

// A hotstart at 200 s of the lattice of AHotstartGoesOnWhereTheFirstRunStoppedOnAnyThreadCount
// from its restart file with a NaN (its checksum taken of it, as a run that diverged writes it),
// a zeroed block of 512 bytes, its last 8 bytes cut off and ten seeded bit flips: each refused
// with exit 1 naming the file (the NaN's node and byte; that it is cut short), or continued to
// the cut plane of the hotstart from the sound file.
TEST_F(SubsurfaceProgram, ADamagedRestartFileIsRefusedNamingItOrContinuedExactly) {
  Region dam = sandyLattice(6, 2, 10, 0.1);
  dam.boundaries = pressureFace("west", "from_to1 = ( 0 1 )\nfrom_to2 = ( 0 0.2 )\n", "wet.txt");
  dam.output = finalPlane("theta hlb", "0.1");
  dam.endTime = 100 * dam.timeStep;
  constant("first", "wet.txt", 0.8);
  ASSERT_EQ(run(dam, "first").exitCode, 0);
  std::ifstream in(folder + "/first/soil_restart.sim", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Region hotstart = dam;
  hotstart.endTime = 200 * dam.timeStep;
  hotstart.initial = "type = continue\nvalue = 0\nfile = damaged.sim\n";
  int runs = 0;
  const auto continueFrom = [&](const std::string& file, ProcessResult& result) {
    const std::string sub = "continued" + std::to_string(runs++);
    constant(sub, "wet.txt", 0.8);
    std::ofstream(folder + "/" + sub + "/damaged.sim", std::ios::binary) << file;
    result = run(hotstart, sub);
    return result.exitCode == 0 ? text("soil_cutplane_theta_xz.dat", sub) + text("soil_cutplane_hlb_xz.dat", sub)
                                : std::string();
  };
  ProcessResult sound;
  const std::string expected = continueFrom(bytes, sound);
  ASSERT_EQ(sound.exitCode, 0) << sound.out << sound.err;

  // The bytes without their checksum, given the checksum of them.
  const auto checked = [](std::string content) {
    content.resize(content.size() - checksumBytes);
    const std::uint64_t sum = korv::GeometryDigest().addBytes(content.data(), content.size()).value();
    content += std::string(checksumTag, sizeof checksumTag);
    for (std::size_t byte = 0; byte < 8; ++byte) content += static_cast<char>(sum >> (8 * byte));
    return content;
  };
  struct Damage {
    std::string what, file, message;  // message: the refusal that must come; empty: refused or exact
  };
  std::vector<Damage> damages;
  // The first node that is not solid: its distribution of direction 2 NaN.
  std::size_t soil = restartHeaderBytes + restartStampBytes;
  while (bytes.substr(soil, 8) == std::string("\0\0\0\0\0\0\xf0\x3f", 8)) soil += 8;
  std::string diverged = bytes;
  const double nan = std::nan("");
  diverged.replace(soil + 8 + 4 * 8, 8, std::string(reinterpret_cast<const char*>(&nan), 8));
  damages.push_back({"a NaN", checked(diverged),
                     "damaged.sim' holds nan as the distribution of direction 2 of the node "});
  std::string zeroed = bytes;
  std::fill(zeroed.begin() + static_cast<long>(zeroed.size() / 2),
            zeroed.begin() + static_cast<long>(zeroed.size() / 2 + 512), '\0');
  damages.push_back({"a zeroed block", zeroed, "damaged.sim' is damaged: what it holds does not match its checksum."});
  damages.push_back({"cut by 8 bytes", bytes.substr(0, bytes.size() - 8),
                     "damaged.sim' is cut short (truncated): it ends 8 bytes into its checksum of 16 bytes."});
  std::mt19937 random(11);
  for (int flip = 0; flip < 10; ++flip) {
    std::string flipped = bytes;
    const std::size_t at = std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(random);
    const int bit = std::uniform_int_distribution<int>(0, 7)(random);
    flipped[at] = static_cast<char>(flipped[at] ^ (1 << bit));
    damages.push_back({"bit " + std::to_string(bit) + " of byte " + std::to_string(at) + " flipped", flipped, ""});
  }
  for (const Damage& damage : damages) {
    ProcessResult result;
    const std::string ended = continueFrom(damage.file, result);
    const std::string err = Korvella::test::unwrapped(result.err);
    if (result.exitCode == 0 && damage.message.empty()) {
      EXPECT_EQ(ended, expected) << damage.what << ": continued, so exactly";
      continue;
    }
    EXPECT_EQ(result.exitCode, 1) << damage.what << "\n" << result.out << result.err;
    EXPECT_NE(err.find(damage.message.empty() ? "damaged.sim'" : damage.message), std::string::npos)
        << damage.what << "\n" << err;
  }
}

// Input the run cannot use ends it with exit code 1 and a message naming the block or file.
TEST_F(SubsurfaceProgram, FaultyInputEndsTheRunNamingWhatIsWrong) {
  struct Case {
    const char* what;
    std::function<void(Region&)> change;
    std::string message;
  };
  const std::string plane = "cut_plane = xz\nformat = ascii\noutput_time_step = 1\n";
  const std::string extent = "from_to1 = ( 0 1 )\nfrom_to2 = ( 0 1 )\n";
  const Case cases[] = {
      {"simulation type", [](Region& r) { r.parameter = "type = Theta\n"; }, "'Theta'"},
      {"hotstart file",
       [](Region& r) { r.initial = "type = continue\nvalue = 0\nfile = gone.sim\n"; },
       "gone.sim"},
      {"cut plane",
       [&](Region& r) {
         r.output += specialOutput("type = cut_plane\nvalues = ( theta )\n" + plane +
                                   "cut_plane_position = 1.2\n");
       },
       "SPECIAL_OUTPUT block nr. 1 of the KORVSUB region 'soil': the cut plane 'xz' at "
       "cut_plane_position = 1.2 lies outside the lattice, which runs from 0 to 1 along y."},
      {"mixed cs_factor", [](Region& r) { r.parameter = "type = mixed\ncs_factor = 3\n"; },
       "The KORVSUB region 'soil': cs_factor = 3 in its PARAMETER block is too small for the "
       "mixed formulation"},
      {"cut line",
       [&](Region& r) {
         r.output += specialOutput("type = cut_line\nvalues = ( theta )\n" + plane +
                                   "cut_plane_position = 0.5\ncut_line_position_x = 1.2\n");
       },
       "SPECIAL_OUTPUT block nr. 1 of the KORVSUB region 'soil': the cut line at "
       "cut_line_position_x = 1.2 lies outside the lattice's soil nodes, which run from 0.25 to "
       "0.75 along x (the lattice from 0 to 1 along x)."},
      {"tecplot twice",
       [&](Region& r) {
         for (const char* values : {"theta", "hlb"})
           r.output += specialOutput(std::string("type = cut_plane\nvalues = ( ") + values +
                                     " )\ncut_plane = xz\nformat = tecplot\noutput_time_step = "
                                     "1\ncut_plane_position = 0.5\n");
       },
       "SPECIAL_OUTPUT block nr. 2 of the KORVSUB region 'soil' writes the Tecplot file "
       "'soil_tecplot.dat', as block nr. 1 does"},
      {"quantity",
       [&](Region& r) {
         r.output += specialOutput("type = cut_plane\nvalues = ( theta pressure )\n" + plane +
                                   "cut_plane_position = 0.5\n");
       },
       "pressure"},
      {"cell size", [](Region& r) { r.cellSize = 1e308; },
       "The lattice of 'cell_size' = 1e+308 m and 'no_cells_i' = 4 cells is too large to be computed: its extent is "
       "no finite number of metres."},
      {"theta 1e308", [](Region& r) { r.initial = "type = theta\nvalue = 1e308\n"; },
       "INITIAL value = 1e+308: a moisture content must lie above 0 (and far below 1e300) and give a finite pressure "
       "head"},
      {"theta -1e308", [](Region& r) { r.initial = "type = theta\nvalue = -1e308\n"; },
       "INITIAL value = -1e+308: a moisture content must lie above 0"},
      {"van Genuchten n", [](Region& r) { r.retention = "type = van_genuchten\nalpha = 3.6\nn = 2147483648\n"; },
       "RETENTION_MODEL van_genuchten: alpha = 3.6, n = 2.14748e+09 and hs = "},
      {"run time", [](Region& r) { r.endTime = 1e308; },
       "The total_run_time 1e+308 s of the KORVSUB region 'soil' cannot be run: so far out the clock no longer "
       "resolves its steps of 1 s (time_step)"},
      {"series of one row",
       [&](Region& r) {
         write("series of one row/one.txt", "0 0.5\n");
         r.boundaries = pressureFace("south", extent, "one.txt");
       },
       "Parse error near line 35, col 14 of the file 'model.krc': The series file './one.txt' holds a single row of "
       "numbers, but a series "
       "needs at least two rows"},
      {"series falling",
       [&](Region& r) {
         write("series falling/falling.txt", "0 0.5\n10 0.6\n5 0.7\n");
         r.boundaries = pressureFace("south", extent, "falling.txt");
       },
       "The x-value at 2 (10) is larger (or equal) to the subsequent one (5). Please check your series file! "
       "(BOUNDARY 'south' (type 'pressure', face 'south'), series file 'falling.txt')"},
      {"series repeated",
       [&](Region& r) {
         write("series repeated/repeated.txt", "0 0.5\n10 0.6\n10 0.7\n");
         r.boundaries = pressureFace("south", extent, "repeated.txt");
       },
       "The x-value at 2 (10) is larger (or equal) to the subsequent one (10). Please check your series file! "
       "(BOUNDARY 'south' (type 'pressure', face 'south'), series file 'repeated.txt')"},
      // A lattice whose every soil node lies in an inactive zone computes nothing: its outputs
      // would hold only -100.
      {"no soil node",
       [](Region& r) {
         r.zones = "ZONE {\nname = closed\ntype = block\ninactive = yes\nymin = -1\nymax = 2\n"
                   "x_values = ( -1 2 2 -1 -1 )\nz_values = ( -1 -1 2 2 -1 )\n}\n";
       },
       "The KORVSUB region 'soil' has no soil node to compute at t = 0 s: every node of its lattice lies on its outer "
       "shell, in an inactive ZONE, outside the plane's mesh or above the plane's bed, and its outputs would hold only "
       "-100."},
      // A mixed run whose top dries under a suction of 3 m, its cs_factor just enough for its
      // wet start: the state diverges and the run stops at that step.
      {"state no longer finite",
       [&](Region& r) {
         write("state no longer finite/top.txt", "0 -3\n1e30 -3\n");
         const Korvella::RetentionCurveVanGenuchten curve(-0.01, 3.6, 1.56);
         r.cells[0] = r.cells[1] = 3;
         r.cells[2] = 10;
         r.cellSize = 0.1;
         r.timeStep = 5.0;
         r.endTime = 1e5;
         r.retention = test::sandyLoam;
         r.initial = "type = theta\nvalue = 0.9\n";
         r.parameter = "type = mixed\ncs_factor = " +
                       KORVtools::toString(1.05 * 7.0 / 3.0 * curve.getPressureHeadDerivative(0.9) / 0.1) + "\n";
         r.boundaries = test::boundary("type = pressure\nface = north\nfrom_to1 = ( 0 0.3 )\nfrom_to2 = ( 0 0.3 )\n"
                                       "file = top.txt\n");
       },
       "The subsurface solution has diverged"},
  };
  for (const Case& c : cases) {
    Region region;
    std::filesystem::create_directories(folder + "/" + c.what);
    c.change(region);
    const ProcessResult result = run(region, c.what);
    EXPECT_EQ(result.exitCode, 1) << c.what << "\n" << result.out << result.err;
    EXPECT_NE(Korvella::test::unwrapped(result.out + result.err).find(c.message), std::string::npos)
        << c.what << "\n" << result.out << result.err;
  }

  // Without GEOMETRY block.
  Region region;
  std::string krc = region.text("soil");
  const std::size_t start = krc.find("GEOMETRY {");
  krc.erase(start, krc.find("TIMESTEP {") - start);
  std::filesystem::create_directories(folder + "/geometry");
  std::ofstream(folder + "/geometry/model.krc") << krc;
  const ProcessResult result =
      korv::testing::runKrcToolChain(folder + "/geometry", "model.krc");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE((result.out + result.err).find("GEOMETRY"), std::string::npos)
      << result.out << result.err;
}

}  // namespace
}  // namespace KORVsub
