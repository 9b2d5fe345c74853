// The cut outputs on prescribed node values: the text files of planes, lines, vectors and
// seepage lines and the SMS mesh with its datasets, byte for byte (CR LF, 6 digits, file
// names), the choice of plane and line nodes, the due rule, and their errors.
#include "FailureReport.h"
#include "SubsurfaceSupport.h"
#include "TecplotTextReader.h"

#include "ProcessRun.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/Settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

namespace KORVsub {
namespace {

using test::literally;
using test::Region;
using test::RegionModel;

// A SPECIAL_OUTPUT block of the tags, written every second.
std::string specialOutput(const std::string& tags) {
  return "SPECIAL_OUTPUT {\noutput_time_step = 1\n" + tags + "}\n";
}

class CutOutput : public test::InTestFolder {
protected:
  // A region of 4 x 4 x 4 cells of 0.25 m (unless changed) with the given SPECIAL_OUTPUT blocks,
  // started; hlb and theta at node (i, j, k) are 100 i + 10 j + k and its tenth.
  RegionModel& model(const std::string& outputs, Region region = Region()) {
    region.retention = test::sandyLoam;
    region.output = "output_time_step = 1e9\nconsole_time_step = 1e9\n" + outputs;
    region_ = std::make_unique<RegionModel>(region);
    LatticeModel& m = region_->model();
    m.start(-1.0);
    FlowVariables& flow = m.getFlowVariables();
    for (const LatticeNode& node : m.getLattice().nodes()) {
      const double value = 100.0 * node.i + 10.0 * node.j + node.k;
      flow.pressureHead_(node.i, node.j, node.k) = value;
      flow.theta_(node.i, node.j, node.k) = value / 10.0;
      flow.velocityX_(node.i, node.j, node.k) = node.i;
      flow.velocityY_(node.i, node.j, node.k) = node.j;
      flow.velocityZ_(node.i, node.j, node.k) = node.k;
    }
    return *region_;
  }
  // The output of SPECIAL_OUTPUT block n, due from time 0.
  std::unique_ptr<Output> output(std::size_t n) {
    LatticeModel& m = region_->model();
    return Output::create(*region_->block().out_ptr->specout_ptrV.at(n), "SPECIAL_OUTPUT nr. 1",
                          0.0, m.getLattice(), m.getFlowVariables(), m.getDistributions(),
                          "soil");
  }
  std::string text(const std::string& name) const {
    return korv::testing::readTextFile(folder + "/" + name);
  }
  bool exists(const std::string& name) const {
    return std::filesystem::exists(folder + "/" + name);
  }

  std::unique_ptr<RegionModel> region_;
};

// Planes at 2.4 h and 2.5 h take the nodes 2 and 3; a scalar and the vector of one block give
// two files, the vector's with a blank after the prefix; an inactive node shows -100 and no
// flux; lines run layer by layer with an empty line after each.
TEST_F(CutOutput, PlanesAreWrittenNodeByNode) {
  model(specialOutput("type = cut_plane\nvalues = ( hlb velocity )\nformat = ascii\n"
                      "cut_plane = xz\ncut_plane_position = 0.6\n") +
        specialOutput("type = cut_plane\nvalues = ( theta )\nformat = ascii\n"
                      "cut_plane = yz\ncut_plane_position = 0.625\n") +
        specialOutput("type = cut_plane\nvalues = ( velocity_total )\nformat = ascii\n"
                      "cut_plane = xy\ncut_plane_position = 0.25\n"));
  region_->model().getLattice().node(1, 2, 1).inactive = true;
  for (std::size_t n = 0; n < 3; ++n) {
    std::unique_ptr<Output> cut = output(n);
    cut->writeIfDue(0.0, 1.0);  // due at the start
    cut->writeIfDue(0.5, 1.0);  // not due before 1
    cut->writeIfDue(2.5, 1.0);  // one record for the due times 1 and 2
    cut->finalize(3.5, 1.0);
  }
  EXPECT_TRUE(exists("soil_cutplane_hlb0_xz.dat"));
  EXPECT_FALSE(exists("soil_cutplane_hlb0.5_xz.dat"));
  std::string plane = "#X Z hlb time=2.5\r\n";
  for (int k = 1; k <= 3; ++k) {
    for (int i = 1; i <= 3; ++i)
      plane += KORVtools::toString(i * 0.25) + "\t" + KORVtools::toString(k * 0.25) + "\t" +
               (i == 1 && k == 1 ? "-100" : std::to_string(100 * i + 20 + k)) + "\r\n";
    plane += "\r\n";
  }
  EXPECT_EQ(text("soil_cutplane_hlb2.5_xz.dat"), plane);
  EXPECT_EQ(text("soil_cutplane_hlb_xz.dat").substr(plane.find("\r\n")),
            plane.substr(plane.find("\r\n")));
  const std::string vectors = text("soil_cutplane_ velocity2.5_xz.dat");
  EXPECT_EQ(vectors.substr(0, vectors.find("\r\n", vectors.find("\r\n") + 2) + 2),
            "#X Y velocity1 velocity3 time=2.5\r\n0.25\t 0.25\t 0\t 0\r\n");
  EXPECT_NE(vectors.find("0.5\t 0.75\t 2\t 3\r\n"), std::string::npos);
  EXPECT_TRUE(exists("soil_cutplane_velocity_xz.dat"));
  const std::string side = text("soil_cutplane_theta_yz.dat");
  EXPECT_EQ(side.substr(0, side.find("\r\n\r\n") + 4),
            "#Y Z theta time=3.5\r\n0.25\t0.25\t31.1\r\n0.5\t0.25\t32.1\r\n0.75\t0.25\t33.1\r\n"
            "\r\n");
  const std::string flat = text("soil_cutplane_velocity_total_xy.dat");
  EXPECT_EQ(flat.substr(0, flat.find("\r\n\r\n") + 4),
            "#X Y velocity_total time=3.5\r\n0.25\t0.25\t1.73205\r\n0.25\t0.5\t0\r\n"
            "0.25\t0.75\t3.31662\r\n\r\n");
}

// A line at a height takes the first layer at or above it and ends with an empty line; a
// vertical line the first column at or past it, without one. Positions are coordinates as the
// BOUNDARY ranges are: of a lattice whose corner lies at (100, 200, 50), the plane at y = 200.5
// is j = 2 and the line at z = 50.3 the layer k = 2; the files count from the corner.
TEST_F(CutOutput, LinesTakeTheFirstNodeAtOrPastTheirPosition) {
  Region placed;
  placed.reference[0] = 100.0;
  placed.reference[1] = 200.0;
  placed.reference[2] = 50.0;
  const std::string line = "type = cut_line\nformat = ascii\ncut_plane = xz\n"
                           "cut_plane_position = 200.5\n";
  model(specialOutput(line + "values = ( hlb )\ncut_line_position_z = 50.3\n") +
            specialOutput(line + "values = ( theta )\ncut_line_position_x = 100.5\n"),
        placed);
  for (std::size_t n = 0; n < 2; ++n) output(n)->finalize(7.0, 1.0);
  EXPECT_EQ(text("soil_cutline_hlb_xz.dat"),
            "#X hlb time=7\r\n0.25\t122\r\n0.5\t222\r\n0.75\t322\r\n\r\n");
  EXPECT_EQ(text("soil_cutline_theta_xz.dat"),
            "#Z theta time=7\r\n0.25\t22.1\r\n0.5\t22.2\r\n0.75\t22.3\r\n");
}

// Heads W - z with the table at W = 0.6 m: the seepage line of every column at W - hs within 1 %
// of a cell; a column that crosses the entry head twice gives one line with the higher level.
TEST_F(CutOutput, TheSeepageLineCrossesTheEntryHead) {
  model(specialOutput("type = seepage_line\nformat = ascii\ncut_plane = xz\n"
                      "cut_plane_position = 0.5\n"));
  FlowVariables& flow = region_->model().getFlowVariables();
  for (const LatticeNode& node : region_->model().getLattice().nodes())
    flow.pressureHead_(node.i, node.j, node.k) = 0.6 - node.z;
  const double twice[] = {0.3, 0.1, -0.2, 0.1, -0.3};  // column 2: up, down and up again
  for (unsigned k = 0; k <= 4; ++k) flow.pressureHead_(2, 2, k) = twice[k];
  output(0)->finalize(1.0, 1.0);
  const std::string file = text("soil_cutplane_seepage_line.dat");
  ASSERT_EQ(file.substr(0, file.find("\r\n")), "#X Y, time = 1");
  std::vector<std::pair<double, double>> points;
  std::istringstream in(file.substr(file.find("\r\n") + 2));
  for (double x, z; in >> x >> z;) points.emplace_back(x, z);
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0].first, 0.25);
  EXPECT_NEAR(points[0].second, 0.61, 0.01 * 0.25);
  // Crossings at 0.25 + 0.11 / 0.3 h and 0.5 + 0.19 / 0.3 h: the higher one.
  EXPECT_EQ(points[1].first, 0.5);
  EXPECT_NEAR(points[1].second, 0.5 + 0.19 / 0.3 * 0.25, 1e-5);
  EXPECT_EQ(points[2].first, 0.75);
  EXPECT_NEAR(points[2].second, 0.61, 0.01 * 0.25);
}

// A plane of 3 x 3 cells: 4 mesh nodes half a cell before their lattice nodes, one element, and
// per output time 4 values, each from a single lattice node, and the end state once more at the
// end (a due write that holds the end state already is not repeated); with 4 cells along x the
// first element joins the nodes 1, 2, 5, 4.
TEST_F(CutOutput, TheSmsPlaneIsAMeshWithDatasets) {
  Region small;
  small.cells[0] = small.cells[2] = 3;
  small.cells[1] = 2;
  model(specialOutput("type = cut_plane\nvalues = ( theta velocity )\nformat = qgis\n"
                      "cut_plane = xz\ncut_plane_position = 0.25\n"),
        small);
  std::unique_ptr<Output> sms = output(0);
  sms->initialize();
  sms->writeIfDue(0.0, 1.0);
  sms->writeIfDue(0.5, 1.0);
  sms->finalize(1.5, 1.0);
  EXPECT_EQ(text("soilqgis_mesh.2dm"),
            "MESH2D   #created automatically via KORVELLA for subsurface output\r\n"
            "E4Q      1      1      2      4      3      1\r\n"
            "ND      1           0.125           0.125             0.0\r\n"
            "ND      2           0.375           0.125             0.0\r\n"
            "ND      3           0.125           0.375             0.0\r\n"
            "ND      4           0.375           0.375             0.0\r\n");
  // Nodes (a, b) = (1, 1), (2, 1), (1, 2), (2, 2) take the lattice nodes (2, 2), (1, 2),
  // (2, 1), (1, 1) of the plane j = 1.
  const std::string theta = "21.2\r\n11.2\r\n21.1\r\n11.1\r\n";
  EXPECT_EQ(text("soilqgis_theta.dat"), "SCALAR\r\nND 4\r\nTS 0\r\n" + theta + "TS 1.5\r\n" + theta);
  const std::string velocity = "2\t 2\r\n1\t 2\r\n2\t 1\r\n1\t 1\r\n";
  EXPECT_EQ(text("soilqgis_velocity.dat"),
            "VECTOR\r\nND 4\r\nTS 0\r\n" + velocity + "TS 1.5\r\n" + velocity);
  sms = output(0);
  sms->initialize();
  sms->writeIfDue(0.0, 1.0);
  sms->finalize(1.0, 1.0);
  EXPECT_EQ(text("soilqgis_theta.dat"), "SCALAR\r\nND 4\r\nTS 0\r\n" + theta);

  Region wide = small;
  wide.cells[0] = 4;
  model(specialOutput("type = cut_plane\nvalues = ( hlb )\nformat = qgis\ncut_plane = xz\n"
                      "cut_plane_position = 0.25\n"),
        wide);
  output(0)->initialize();
  const std::string mesh = text("soilqgis_mesh.2dm");
  EXPECT_EQ(mesh.substr(mesh.find("E4Q"), 47), "E4Q      1      1      2      5      4      1\r\n");
}

// Tecplot files of a cut, read back as a reader takes them: a cut plane's file with X, Y and its
// quantities but "velocity" (alone it gives no file), nodal over the plane's inner nodes (I
// fastest: along x or y in the vertical planes, along y in the horizontal one); a seepage line's
// file of its own. Their zones hold the states due from the start (0) every interval, one after
// a long step, and the end state.
TEST_F(CutOutput, TecplotFilesHoldOneKindEachAndReadBack) {
  const struct {
    const char* what;
    std::string plane;
    std::vector<std::string> values;
    std::vector<double> x, y, first;  // the columns of the first quantity
  } cases[] = {
      {"xz", "cut_plane = xz\ncut_plane_position = 0.6\n", {"hlb", "velocity"},
       {0.25, 0.5, 0.75, 0.25, 0.5, 0.75, 0.25, 0.5, 0.75},
       {0.25, 0.25, 0.25, 0.5, 0.5, 0.5, 0.75, 0.75, 0.75},
       {-100, 221, 321, 122, 222, 322, 123, 223, 323}},
      {"xy", "cut_plane = xy\ncut_plane_position = 0.25\n", {"theta"},
       {0.25, 0.25, 0.25, 0.5, 0.5, 0.5, 0.75, 0.75, 0.75},
       {0.25, 0.5, 0.75, 0.25, 0.5, 0.75, 0.25, 0.5, 0.75},
       {11.1, -100, 13.1, 21.1, 22.1, 23.1, 31.1, 32.1, 33.1}},
      {"velocity alone", "cut_plane = yz\ncut_plane_position = 0.5\n", {"velocity"}, {}, {}, {}},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(folder + "/soil_tecplot.dat");
    model(specialOutput("type = cut_plane\nvalues = ( theta )\nformat = tecplot\n" + c.plane) +
          specialOutput("type = seepage_line\nformat = tecplot\ncut_plane = xz\n"
                        "cut_plane_position = 0.5\n"));
    region_->model().getLattice().node(1, 2, 1).inactive = true;
    region_->block().out_ptr->specout_ptrV.at(0)->values = c.values;
    std::vector<std::unique_ptr<Output>> cuts;
    for (std::size_t n = 0; n < 2; ++n) cuts.push_back(output(n));
    Korvella::getSettings().verbosity = 3;  // the information on "velocity"
    const Korvella::test::Console console = Korvella::test::consoleOf([&] {
      for (auto& cut : cuts) {
        cut->initialize();
        cut->writeIfDue(-0.5, 1.0);  // the state at 0.5, due at 0
        cut->writeIfDue(0.0, 1.0);   // at 1
        cut->writeIfDue(1.0, 3.0);   // at 4: one zone for the due times 2 to 4
        cut->writeIfDue(4.0, 0.5);   // at 4.5, not due before 5
        cut->finalize(4.5, 0.5);     // the end state
      }
    });
    Korvella::getSettings().verbosity = 2;
    const std::vector<std::string> times = {"0.5", "1", "4", "4.5"};
    const tecio::ReadFile seepage = tecio::readTecplotTextFile(folder + "/soil_tecplot_seepage_line.dat");
    EXPECT_EQ(seepage.variables, (std::vector<std::string>{"X", "WSE"})) << c.what;
    ASSERT_EQ(seepage.zones.size(), times.size()) << c.what;
    for (std::size_t z = 0; z < times.size(); ++z) {
      EXPECT_EQ(seepage.zones[z].title, times[z]) << c.what;
      EXPECT_EQ(seepage.zones[z].values[0], (std::vector<double>{0.25, 0.5, 0.75})) << c.what;
    }
    EXPECT_EQ(console.out.find("No TECPLOT output supported for data format 'velocity") !=
                  std::string::npos,
              c.values.back() == "velocity")
        << c.what << console.out;
    if (c.first.empty()) {
      EXPECT_FALSE(exists("soil_tecplot.dat")) << c.what;
      continue;
    }
    const tecio::ReadFile plane = tecio::readTecplotTextFile(folder + "/soil_tecplot.dat");
    EXPECT_EQ(plane.variables, (std::vector<std::string>{"X", "Y", c.values.front()})) << c.what;
    ASSERT_EQ(plane.zones.size(), times.size()) << c.what;
    for (std::size_t z = 0; z < times.size(); ++z) {
      const tecio::ReadZone& zone = plane.zones[z];
      EXPECT_EQ(zone.title, times[z]) << c.what;
      EXPECT_EQ(zone.iMax * zone.jMax, 9) << c.what;
      EXPECT_EQ(zone.values[0], c.x) << c.what;
      EXPECT_EQ(zone.values[1], c.y) << c.what;
      EXPECT_EQ(zone.values[2], c.first) << c.what;
    }
  }
}

// The seepage line along the x-z plane of heads W - z (the table at W = 0.6 m): per column the
// level of the ASCII seepage line's point, the higher one where a column crosses the entry head
// twice.
TEST_F(CutOutput, TecplotSeepageLineHoldsTheHighestLevelOfEveryColumn) {
  model(specialOutput("type = seepage_line\nformat = tecplot\ncut_plane = xz\n"
                      "cut_plane_position = 0.5\n") +
        specialOutput("type = seepage_line\nformat = ascii\ncut_plane = xz\n"
                      "cut_plane_position = 0.5\n"));
  FlowVariables& flow = region_->model().getFlowVariables();
  for (const LatticeNode& node : region_->model().getLattice().nodes())
    flow.pressureHead_(node.i, node.j, node.k) = 0.6 - node.z;
  const double twice[] = {0.3, 0.1, -0.2, 0.1, -0.3};  // column 2: up, down and up again
  for (unsigned k = 0; k <= 4; ++k) flow.pressureHead_(2, 2, k) = twice[k];
  std::unique_ptr<Output> tecplot = output(0);
  tecplot->initialize();
  tecplot->finalize(1.0, 1.0);
  output(1)->finalize(1.0, 1.0);

  const tecio::ReadFile file = tecio::readTecplotTextFile(folder + "/soil_tecplot_seepage_line.dat");
  ASSERT_EQ(file.zones.size(), 1u);
  const tecio::ReadZone& zone = file.zones[0];
  EXPECT_EQ(zone.title, "1");
  const std::vector<std::vector<double>> points = test::cutFileRows(folder + "/soil_cutplane_seepage_line.dat");
  ASSERT_EQ(points.size(), 3u);
  for (std::size_t p = 0; p < 3; ++p) {
    EXPECT_DOUBLE_EQ(zone.values[0].at(p), points[p].at(0));
    EXPECT_DOUBLE_EQ(zone.values[1].at(p), points[p].at(1)) << p;
  }
  EXPECT_FALSE(exists("soil_tecplot.dat"));
}

// A plane outside the lattice, a line outside its soil nodes (before them or past the last),
// an unknown quantity or format, a seepage line in the x-y plane and a file that cannot be
// written end the run naming the block or the file, a position with the lattice's extent.
TEST_F(CutOutput, FaultsEndTheRunNamingBlockOrFile) {
  struct Case {
    const char* what;
    std::string block;
    std::function<void(KORVparse::IRspecoutSub&)> change;
    std::string message;
  };
  const std::string plane = "type = cut_plane\nvalues = ( theta )\ncut_plane = xz\n";
  const std::string line = "type = cut_line\nvalues = ( theta )\nformat = ascii\ncut_plane = xz\n"
                           "cut_plane_position = 0.5\n";
  const Case cases[] = {
      {"plane", specialOutput(plane + "format = ascii\ncut_plane_position = -0.2\n"), {},
       "SPECIAL_OUTPUT nr. 1: the cut plane 'xz' at cut_plane_position = -0.2 lies outside the "
       "lattice, which runs from 0 to 1 along y."},
      {"line past", specialOutput(line + "cut_line_position_z = 0.8\n"), {},
       "SPECIAL_OUTPUT nr. 1: the cut line at cut_line_position_z = 0.8 lies outside the "
       "lattice's soil nodes, which run from 0.25 to 0.75 along z (the lattice from 0 to 1 along "
       "z)."},
      {"line before", specialOutput(line + "cut_line_position_x = -0.1\n"), {},
       "SPECIAL_OUTPUT nr. 1: the cut line at cut_line_position_x = -0.1 lies outside the "
       "lattice's soil nodes, which run from 0.25 to 0.75 along x (the lattice from 0 to 1 along "
       "x)."},
      {"quantity", specialOutput(plane + "format = ascii\ncut_plane_position = 0.5\n"),
       [](KORVparse::IRspecoutSub& b) { b.values = {"pressure"}; },
       "Data type 'pressure' is unkwon. Program is terminated."},
      {"format", specialOutput(plane + "format = ascii\ncut_plane_position = 0.5\n"),
       [](KORVparse::IRspecoutSub& b) { b.format = "csv"; },
       "Unknown KORVsub output format: csv"},
      {"seepage",
       specialOutput("type = seepage_line\nformat = ascii\ncut_plane = xy\n"
                     "cut_plane_position = 0.25\n"),
       {},
       "SPECIAL_OUTPUT nr. 1: Invalid cut plane was specified for seepage_line-output."},
  };
  for (const Case& c : cases) {
    model(c.block);
    if (c.change) c.change(*region_->block().out_ptr->specout_ptrV.at(0));
    EXPECT_TRUE(korv::testing::failsWith([&] { output(0); }, literally(c.message))) << c.what;
  }

  const std::string position = "cut_plane_position = 0.5\n";
  model(specialOutput(plane + position + "format = qgis\n") +
        specialOutput(plane + position + "format = ascii\n"));
  const std::string gone = folder + "/gone";
  Korvella::getSettings().workingDirectory = gone;
  EXPECT_TRUE(korv::testing::failsWith(
      [&] { output(0)->initialize(); },
      literally("Could not open file '" + gone + "/soilqgis_mesh.2dm' for writing")));
  EXPECT_TRUE(korv::testing::failsWith(
      [&] { output(1)->finalize(1.0, 1.0); },
      literally("Could not open file '" + gone + "/soil_cutplane_theta_xz.dat' for writing")));
}

}  // namespace
}  // namespace KORVsub
