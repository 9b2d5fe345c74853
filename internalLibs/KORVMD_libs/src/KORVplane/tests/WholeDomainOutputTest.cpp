// Whole-domain outputs written beside the simulation: the conversion of element values to the
// nodes and back with the depth and wse rules, and the ascii, vtk, sms and shapefile layouts
// with their names, accumulated values and failures.
#include "PlaneTestSupport.h"
#include "WholeDomainTestSupport.h"

#include "FailureReport.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/output/KPOutputAllBaseFile.h"
#include "KORVplane/output/KPOutputShape.h"
#include "ProcessRun.h"
#include "TestFolder.h"

#include "KORVcore/ShapefileTables.h"

#include <gtest/gtest.h>

#include <shapefil.h>

#include <cmath>
#include <filesystem>
#include <iomanip>
#include <set>
#include <sstream>

namespace {

using namespace KorvPlane;
using korv::testing::readTextFile;
using planetest::runOutput;
using planetest::setCell;
using planetest::wholeDomain;

// Positions of the quantities in the outputs' value list, handed to getValue, addNodeContribution
// and finishNodeValues. They are written out here as plain numbers, so a reordering of that list
// has to be followed here, or the tests read a different quantity.
constexpr std::size_t depthIdx = 0, velocityIdx = 1, wseIdx = 2, zNodeIdx = 27 + 2;

// A number as the tables write it (8 significant digits).
std::string g8(double value) {
  // The default float notation drops trailing zeros, so 1.0 becomes "1" and 0.5/3 becomes
  // "0.16666667"; the expected tables depend on this short form.
  std::ostringstream text;
  text.precision(8);
  text << value;
  return text.str();
}

// A number right-aligned in 16 characters, a label left-aligned.
std::string r16(const std::string& text) { return planetest::historyColumn(text); }
// The size test keeps the unsigned subtraction from wrapping: a label of 16 characters or more
// gets no padding, while "depth" gets 11 blanks.
std::string l16(const std::string& text) { return text + std::string(text.size() < 16 ? 16 - text.size() : 0, ' '); }

// Each test gets a freshly read mixed mesh with two cells: in grid order position 0 is the
// quadrilateral, number 4 in the mesh file, and position 1 the triangle, number 2. Tests address
// cells by position in getValue, but by mesh number in getElementByExternIdx.
class WholeDomain : public ::testing::Test {
protected:
  // The names already taken are kept in state that outputs share, and a repeated name gets a
  // suffix such as ".1". Releasing them before and after each test lets the expected names start
  // without a suffix, whatever ran earlier in the process.
  void SetUp() override {
    Output2::releaseFileNames();
    // The quadrilateral wet at 1 m flowing in x at 2 m/s, the triangle dry.
    setCell(*grid, 4, 1.0, 2.0, 0.0);
    // With no water the triangle's wse is the elevation of its centre, 0.5/3, as only one of its
    // corners lies at 0.5. The node rules have to recognise that level as dry.
    setCell(*grid, 2, 0.0, 0.0, 0.0);
  }
  void TearDown() override { Output2::releaseFileNames(); }

  // Builds an output on the fixture's grid without initializing it. The default threshold stands
  // for "no threshold". The single option sets two switches at once: the ascii test uses it for
  // mesh numbers instead of coordinates, the vtk test for one file per quantity.
  std::unique_ptr<OutputAllBaseFile> output(const std::string& format, bool nodeCentered,
                                            std::vector<std::string> values, double threshold = -1000000.0,
                                            bool option = false) {
    // The setup refers to the fixture's grid, so an output must not outlive the test; the local
    // pointers in the tests are destroyed before the fixture.
    OutputAllSetup setup = wholeDomain(*grid, nodeCentered, std::move(values));
    setup.thresholdWse = threshold;
    OutputAllFormat kind;
    kind.name = format;
    kind.idsInsteadCoords = option;
    kind.splitFile = option;
    return OutputAllBaseFile::create(kind, setup);
  }

  std::unique_ptr<Grid> grid = planetest::readMesh("mixed.2dm", planetest::mixedMesh);
  // File names are this prefix plus "_nds" for node-centred or "_els" for element-centred output,
  // followed by a part that depends on the format.
  std::string prefix = korv::testing::testFolder() + "/P";
};

// Node values in node order (1 2 3 5 6) after one record: node 3 touches only the dry triangle.
TEST_F(WholeDomain, NodeValuesFollowTheDepthAndWseRules) {
  // The quadrilateral has area 1 and four corners, the triangle area 0.5 and three, so they weigh
  // 0.25 and 0.1667 at each of their nodes.
  const double share = 0.25, triangleShare = 0.5 / 3.0;  // area / corners
  // At the two nodes both cells share, the dry triangle's zero velocity still counts: 2 * 0.25 /
  // 0.4167 = 1.2.
  const double mixed = 2.0 * share / (share + triangleShare);
  struct Case {
    std::vector<std::string> values;
    double threshold;
    std::size_t value;
    std::vector<double> expected;
    const char* what;
  };
  // At the shared nodes a dry cell must drop out of the wse average altogether: the quadrilateral
  // alone gives 1, whereas counting the triangle's 0.1667 would give 0.667. Without wse among the
  // values, depth is a plain weighted mean, 0.25 / 0.4167 = 0.6 there, because the triangle's zero
  // keeps its weight.
  const Case cases[] = {
      {{"depth", "wse"}, -1000000.0, wseIdx, {1, 1, 0.5, 1, 1}, "wse of the wet cells only; a dry node its elevation"},
      {{"depth", "wse"}, -1000000.0, depthIdx, {1, 1, 0, 1, 1}, "depth: wse minus the node's elevation"},
      {{"depth", "wse"}, 0.0, wseIdx, {1, 1, 0, 1, 1}, "threshold 0: a dry node's wse"},
      {{"depth", "wse"}, 0.0, depthIdx, {1, 1, 0, 1, 1}, "threshold 0: a dry node's depth"},
      {{"depth", "wse"}, -999999.99, wseIdx, {1, 1, -999999.99, 1, 1}, "any value above the default is a threshold"},
      {{"depth"}, 0.0, depthIdx, {1, share / (share + triangleShare), 0, 1, share / (share + triangleShare)},
       "without wse the area-weighted depth, and no threshold"},
      {{"velocity"}, -1000000.0, velocityIdx, {2, mixed, 0, 2, mixed}, "area-weighted over all cells"},
  };
  for (const Case& c : cases) {
    auto written = output("ascii", true, c.values, c.threshold);
    runOutput(*written, {0.0});
    for (std::size_t n = 0; n < c.expected.size(); ++n)
      EXPECT_NEAR(written->getValue(n, c.value, 0), c.expected[n], 1e-12) << c.what << ", node " << n;
    // Every case writes the same node table, so the name is freed for the next one.
    Output2::releaseFileNames();
  }
}

// The two steps of the averaging on their own: a cell adds its value times its area share, a
// wse no higher than the centre plus the minimum depth (+ 1e-15) adds nothing and takes its
// share from the node's weights; afterwards depths up to the minimum become 0 and a wse below
// the node, or without weight, becomes the node's elevation.
TEST(PlaneNodeAveraging, ContributionsAndCorrectionsAtTheirLimits) {
  // Limits for a cell centre at 2.0: a wse up to 2.01 (+ 1e-15) counts as dry. The offset of 1e-12
  // in the cases is the smallest step tested that lies clearly beyond the rounding allowance.
  const double hMin = 0.01, z = 2.0, share = 0.25;
  struct Case {
    std::size_t value;
    double cellValue;
    double contribution, weightLeft;
  };
  // A dry wse leaves 0.75 of the starting weight 1.0, so the later division covers wet cells only.
  // A depth of 0 adds nothing but keeps its weight, and a negative velocity passes unchanged apart
  // from its share.
  const Case cases[] = {
      {wseIdx, z + hMin, 0.0, 1.0 - share},
      {wseIdx, z + hMin + 1e-15, 0.0, 1.0 - share},
      {wseIdx, z + hMin + 1e-12, (z + hMin + 1e-12) * share, 1.0},
      {depthIdx, 0.0, 0.0, 1.0},
      {velocityIdx, -3.0, -3.0 * share, 1.0},
  };
  for (const Case& c : cases) {
    double weight = 1.0;
    // The weight is changed in place by this call, so it has to be reset to 1.0 for each case and
    // can be compared only afterwards.
    EXPECT_DOUBLE_EQ(OutputElementData::addNodeContribution(c.value, c.cellValue, share, weight, z, hMin),
                     c.contribution)
        << c.value << " " << c.cellValue;
    EXPECT_DOUBLE_EQ(weight, c.weightLeft) << c.value << " " << c.cellValue;
  }
  // Arguments after the values are the nodes' weights, their elevations and the minimum depth. The
  // exact comparison is deliberate: a depth above the limit must come out bit for bit as it went
  // in.
  std::vector<double> depths = {hMin, hMin + 1e-15, hMin + 1e-12, 0.5};
  OutputElementData::finishNodeValues(depthIdx, depths, {1, 1, 1, 1}, {0, 0, 0, 0}, hMin);
  EXPECT_EQ(depths, (std::vector<double>{0.0, 0.0, hMin + 1e-12, 0.5}));
  // Four situations in turn: 1.5 lies below its node at 2.0 and is raised to it, 2.5 lies above
  // and stays, and the last two have weight 0, so they become the elevation 1.0 whatever value
  // they held.
  std::vector<double> levels = {1.5, 2.5, 2.5, -1e32};
  OutputElementData::finishNodeValues(wseIdx, levels, {1, 1, 0, 0}, {2, 2, 1, 1}, hMin);
  EXPECT_EQ(levels, (std::vector<double>{2.0, 2.5, 1.0, 1.0}));
  // Even a node without weight keeps its value here, since only depth and wse are corrected.
  std::vector<double> speeds = {-1e32, 0.0};
  OutputElementData::finishNodeValues(velocityIdx, speeds, {0, 1}, {5, 5}, hMin);
  EXPECT_EQ(speeds, (std::vector<double>{-1e32, 0.0})) << "other quantities stay";
}

// A quantity per suspended class: a column each, each averaged to the nodes by itself.
TEST_F(WholeDomain, EverySuspendedClassIsAColumnOfItsOwn) {
  const std::size_t classes = OutputElementData::susp_grain_conc;
  const std::vector<std::pair<int, std::vector<double>>> cells = {{4, {0.01, 0.02}}, {2, {0.04, 0.0}}};
  // The suspended state is attached before the output is created, because creation can already
  // refuse a quantity that needs the suspended load, as the test of the faults shows for
  // 'concentration'.
  for (const auto& [number, concentrations] : cells) {
    Element& cell = grid->getElementByExternIdx(number);
    cell.setSuspendedState(std::make_unique<ConsVarSusp>(2));
    cell.getSuspendedState()->grainConcentrationsOld_ = concentrations;
    cell.setSuspensionValues(std::make_unique<TmpVarElemSusp>(2));
  }
  auto written = output("ascii", true, {"susp_grain_conc"});
  runOutput(*written, {0.0});
  ASSERT_EQ(written->getNumSubValues(classes), 2u);
  // Classes are numbered from 0 in the labels, so the second column ends in "_1".
  EXPECT_EQ(written->getValueLabel(classes, 1), "susp_grain_conc_1");
  const double share = 0.25, triangleShare = 0.5 / 3.0;  // area / corners
  // The first class mixes to (0.01 * 0.25 + 0.04 * 0.1667) / 0.4167 = 0.022 at the shared nodes,
  // the second to 0.012. The triangle counts although it is dry: the wet-cell rule is for wse
  // alone.
  const double shared0 = (0.01 * share + 0.04 * triangleShare) / (share + triangleShare);
  const double shared1 = 0.02 * share / (share + triangleShare);
  const std::vector<std::vector<double>> expected = {{0.01, shared0, 0.04, 0.01, shared0},
                                                     {0.02, shared1, 0.0, 0.02, shared1}};
  for (std::size_t k = 0; k < 2; ++k)
    for (std::size_t n = 0; n < 5; ++n)
      EXPECT_NEAR(written->getValue(n, classes, k), expected[k][n], 1e-15) << "class " << k << ", node " << n;
}

// The quadrilateral's corners all lie at 0, the triangle's at 0, 0.5 and 0, hence 0 and 0.5/3.
TEST_F(WholeDomain, ElementValuesOfANodeQuantityAreTheMeanOfTheCorners) {
  auto written = output("ascii", false, {"z_node"});
  runOutput(*written, {0.0});
  EXPECT_DOUBLE_EQ(written->getValue(0, zNodeIdx, 0), 0.0);
  EXPECT_DOUBLE_EQ(written->getValue(1, zNodeIdx, 0), 0.5 / 3.0);
}

TEST_F(WholeDomain, AsciiTablesWithTheirHeaderRecordsAndTracks) {
  auto nodes = output("ascii", true, {"depth", "wse", "max[depth]"});
  // The time 5 s is not due and leaves no record, so the expected table jumps from t = 0 to t =
  // 10.
  runOutput(*nodes, {0.0, 5.0, 10.0});
  const std::string head = "# Number of Nodes: 5\r\n#" + l16("X") + " \t" + l16("Y") + " \t" + l16("Z");
  std::string rows;
  // Expected node columns in grid order. The third node is dry at elevation 0.5, so its depth is 0
  // and its wse, z + h, equals the elevation.
  const double x[] = {0, 1, 2, 0, 1}, y[] = {0, 0, 0, 1, 1}, z[] = {0, 0, 0.5, 0, 0}, h[] = {1, 1, 0, 1, 1};
  for (int n = 0; n < 5; ++n)
    rows += r16(g8(x[n])) + " \t" + r16(g8(y[n])) + " \t" + r16(g8(z[n])) + " \t" + r16(g8(h[n])) + " \t" +
            r16(g8(z[n] + h[n])) + "\r\n";
  EXPECT_EQ(readTextFile(prefix + "_nds.dat"), head + " \t" + l16("depth") + " \t" + l16("wse") + "\r\n" +
                                               "# Output at t = 0\r\n" + rows + "# Output at t = 10\r\n" + rows);
  // The tracked value and its time follow the padded coordinates without padding. The time stays 0
  // because the depth never rises above its first value.
  std::string tracks;
  for (int n = 0; n < 5; ++n)
    tracks += r16(g8(x[n])) + " \t" + r16(g8(y[n])) + " \t" + r16(g8(z[n])) + " \t" + g8(h[n]) + " \t0\r\n";
  EXPECT_EQ(readTextFile(prefix + "_nds_track.dat"),
            head + " \t" + l16("max_depth") + " \t" + l16("t_max_depth") + "\r\n" + tracks);

  // The same table again gets ".1"; mesh-file numbers instead of coordinates; a track-only
  // output writes no table.
  auto again = output("ascii", true, {"depth", "wse"});
  // With mesh numbers the rows still follow the grid order, so cell 4 comes before cell 2 in the
  // table expected below.
  auto numbered = output("ascii", false, {"velocity"}, -1000000.0, true);
  auto tracked = output("ascii", false, {"min[wse]"});
  for (Output2* written : {static_cast<Output2*>(again.get()), static_cast<Output2*>(numbered.get()),
                           static_cast<Output2*>(tracked.get())})
    runOutput(*written, {3600.0});
  EXPECT_EQ(readTextFile(prefix + "_nds.dat.1").substr(0, head.size()), head);
  EXPECT_EQ(readTextFile(prefix + "_els.dat"), "# Number of Elements: 2\r\n#" + l16("ID") + " \t" + l16("velocity_x") +
                                               " \t" + l16("velocity_y") + "\r\n# Output at t = 3600\r\n" + r16("4") +
                                               " \t" + r16("2") + " \t" + r16("0") + "\r\n" + r16("2") + " \t" +
                                               r16("0") + " \t" + r16("0") + "\r\n");
  // The numbered output has already taken "_els.dat", so a table of the track-only output would
  // have appeared under the ".1" name.
  EXPECT_FALSE(std::filesystem::exists(prefix + "_els.dat.1")) << "no table without plain values";
  // For a dry cell the tracked minimum of wse is its centre elevation, here 0.16666667, paired
  // with the only output time, 3600 s.
  const std::string triangleWse = g8(grid->getElementByExternIdx(2).getCenter().z);
  EXPECT_NE(readTextFile(prefix + "_els_track.dat").find(" \t" + triangleWse + " \t3600\r\n"), std::string::npos);
}

// The VTK layout of an element-centred record of depth and velocity on the mixed mesh.
TEST_F(WholeDomain, VtkFilesHoldTheMeshAndTheirSectionsNamedByTheWholeSeconds) {
  // The interval of 0.5 s makes both times due. Names cut the seconds off rather than rounding, so
  // 10.7 also leads to "-10" and the second file needs the ".1" suffix.
  auto all = OutputAllBaseFile::create({"vtk"}, wholeDomain(*grid, false, {"depth", "velocity"}, 0.5));
  runOutput(*all, {10.2, 10.7});
  // Nodes are counted from 0 here, not by mesh number. The 9 after "CELLS 2" is the number of
  // integers that follow: 4 + 1 for the quadrilateral and 3 + 1 for the triangle. Types 9 and 5
  // are VTK's quadrilateral and triangle.
  const std::string mesh =
      "ASCII\r\nDATASET UNSTRUCTURED_GRID\r\nFIELD FieldData 1\r\nTIME 1 1 double\r\n10.2\r\n\r\n"
      "POINTS 5 float\r\n0 0 0 \r\n1 0 0 \r\n2 0 0.5 \r\n0 1 0 \r\n1 1 0 \r\n\r\n"
      "CELLS 2 9\r\n4 0 1 4 3 \r\n3 1 2 4 \r\n\r\nCELL_TYPES 2\r\n9\r\n5\r\n\r\nCELL_DATA 2\r\n";
  EXPECT_EQ(readTextFile(prefix + "_els_vtk_all-10.vtk"),
            "# vtk DataFile Version 2.0\r\nOutput automatically generated by KORVELLA; time = 10.2\r\n" + mesh +
                "SCALARS depth FLOAT 1\r\nLOOKUP_TABLE default\r\n1\r\n0\r\n\r\n\r\n"
                "VECTORS velocity FLOAT\r\n2 0 0.0\r\n0 0 0.0\r\n\r\n\r\n");
  EXPECT_NE(readTextFile(prefix + "_els_vtk_all-10.vtk.1").find("time = 10.7\r\n"), std::string::npos)
      << "the second record of the same whole second";

  auto split = output("vtk", true, {"depth", "velocity", "max[wse]", "min[wse]"}, -1000000.0, true);
  runOutput(*split, {12.5});
  EXPECT_NE(readTextFile(prefix + "_nds_depth_vtk-12.vtk").find("POINT_DATA 5\r\nSCALARS depth FLOAT 1\r\n"),
            std::string::npos);
  const std::string vectors = readTextFile(prefix + "_nds_velocity_vtk-12.vtk");
  EXPECT_NE(vectors.find("VECTORS velocity FLOAT\r\n2 0 0.0\r\n"), std::string::npos);
  EXPECT_EQ(vectors.find("SCALARS"), std::string::npos) << "one section per split file";
  const std::string track = readTextFile(prefix + "_nds_vtk_track.vtk");
  // Collects the word after each "SCALARS ", which is 8 characters long, up to the next blank:
  // "SCALARS max_wse FLOAT 1" yields "max_wse". Tracked values share one file even when the plain
  // ones are split.
  std::vector<std::string> names;
  for (std::size_t at = track.find("SCALARS "); at != std::string::npos; at = track.find("SCALARS ", at + 1))
    names.push_back(track.substr(at + 8, track.find(' ', at + 8) - at - 8));
  EXPECT_EQ(names, (std::vector<std::string>{"max_wse", "max_wse_time", "min_wse", "min_wse_time"}));
}

// The lines of an sms data set after its header.
std::vector<std::string> lines(const std::string& text) {
  // Splitting at the line feed leaves the carriage return on each line, which is why the expected
  // lines end in "\r".
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

TEST_F(WholeDomain, SmsDataSetsRunOverTheMeshNumbersAndEndInOneEnddsAtEveryTime) {
  auto written = output("sms", false, {"depth", "velocity", "max[depth]"});
  const std::string depth = prefix + "_els_depth.sol";
  // The steps are driven by hand instead of through runOutput, so that the file can be read
  // between two records.
  OutputTime time;
  time.endTime = 100.0;
  written->initialize(time);
  // ND and NC are the highest node and element numbers, 6 and 4, not the counts of 5 nodes and 2
  // elements, because the data set has a line for each number up to them.
  const std::string header =
      "DATASET\r\nOBJTYPE \"mesh2d\"\r\nRT_JULIAN 2433282.500000\r\nBEGSCL\r\nND 6\r\nNC 4\r\n"
      "NAME \"depth\"\r\nTIMEUNITS seconds\r\n";
  // Element numbers 1 and 3 do not exist: filler lines; 2 is the triangle (dry), 4 the
  // quadrilateral, whatever the order of the mesh file.
  const std::string values = "0.000\r\n0.00000e+00 \t\r\n0.000\r\n1.00000e+00 \t\r\n";
  std::string blocks;
  for (const double t : {0.0, 10.0, 20.0}) {
    time.time = t;
    written->writeIfDue(time);
    // Records are written on a thread of their own; without waiting for it the file could be read
    // half written.
    written->join();
    std::ostringstream stamp;
    stamp << std::scientific << std::setprecision(12) << t;
    // The expected text grows by one record and "ENDDS" is added only in the comparison, so each
    // new record has to take the place of the previous end mark.
    blocks += "TS 0\t" + stamp.str() + "\r\n" + values;
    // Read while the run goes on: one ENDDS, at the end.
    EXPECT_EQ(readTextFile(depth), header + blocks + "ENDDS\r\n") << "at " << t;
  }
  written->finalize(time);
  const std::vector<std::string> vector = lines(readTextFile(prefix + "_els_velocity.sol"));
  ASSERT_GT(vector.size(), 13u);
  EXPECT_EQ(vector[3], "BEGVEC\r");
  EXPECT_EQ(vector[4], "VECTYPE 0\r");
  EXPECT_EQ(vector[10], "0.000 \t 0.000 \t 0.000 \t\r");
  EXPECT_EQ(vector[13], "2.00000e+00 \t0.00000e+00 \t 0.00000e+00\r");
  EXPECT_EQ(readTextFile(prefix + "_element_geometry.2dm").substr(0, 12), "MESH2D\r\nND\t4");
  const std::vector<std::string> track = lines(readTextFile(prefix + "_els_depth_max.sol"));
  // Eight header lines, the stamp, four element lines and ENDDS make 14. The stamp carries the
  // time given to finalize, 20 s, not the time of the maximum.
  ASSERT_EQ(track.size(), 14u);
  EXPECT_EQ(track[6], "NAME \"depth_max\"\r");
  EXPECT_EQ(track[8], "TS\t  0 20.000000\r");
  EXPECT_EQ(track[12], "1.000000 \t\r");
  EXPECT_EQ(track[13], "ENDDS\r");
  EXPECT_TRUE(std::filesystem::exists(prefix + "_els_depth_maxtime.sol"));
}

TEST_F(WholeDomain, ShapefilesGainAColumnPerTimeBesideTheMeshNumbers) {
  auto written = output("shape", false, {"depth", "max[depth]"});
  runOutput(*written, {0.0, 3600.0, 7200.0, 1.5e6}, 2e6);
  SHPHandle shapes = SHPOpen((prefix + "_els_depth.shp").c_str(), "rb");
  ASSERT_NE(shapes, nullptr);
  int count = 0, type = 0;
  SHPGetInfo(shapes, &count, &type, nullptr, nullptr);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(type, SHPT_POLYGONZ);
  // The object read belongs to the caller and has to be destroyed separately from closing the
  // file.
  SHPObject* quad = SHPReadObject(shapes, 0);
  EXPECT_EQ(quad->nVertices, 5) << "the corners and the first again";
  EXPECT_EQ(quad->padfX[4], quad->padfX[0]);
  SHPDestroyObject(quad);
  SHPClose(shapes);

  // Reads the field names back in table order; the buffer has room for the longest name the
  // library returns and its terminator.
  const auto columns = [](DBFHandle table) {
    std::vector<std::string> names;
    for (int f = 0; f < DBFGetFieldCount(table); ++f) {
      char name[XBASE_FLDNAME_LEN_READ + 1] = {};
      DBFGetFieldInfo(table, f, name, nullptr, nullptr);
      names.push_back(name);
    }
    return names;
  };
  DBFHandle table = DBFOpen((prefix + "_els_depth.dbf").c_str(), "rb");
  ASSERT_NE(table, nullptr);
  // The large time is labelled "1.5e+06", not "1500000". Column 0 holds the mesh numbers, so the
  // fourth output time is found in field 4.
  EXPECT_EQ(columns(table), (std::vector<std::string>{"ext_id", "0", "3600", "7200", "1.5e+06"}));
  EXPECT_EQ(DBFReadIntegerAttribute(table, 0, 0), 4) << "mesh-file numbers in grid order, gaps kept";
  EXPECT_EQ(DBFReadIntegerAttribute(table, 1, 0), 2);
  EXPECT_EQ(DBFReadDoubleAttribute(table, 0, 4), 1.0);
  DBFClose(table);
  DBFHandle track = DBFOpen((prefix + "_els_track.dbf").c_str(), "rb");
  ASSERT_NE(track, nullptr);
  // A dBASE field name holds ten characters, so "t_max_depth" loses its last letter.
  EXPECT_EQ(columns(track), (std::vector<std::string>{"ext_id", "max_depth", "t_max_dept"}));
  DBFClose(track);

  // Names in use are kept in upper case, so "ext_id" collides with "EXT_ID". Each call adds its
  // result to the set, and the braces evaluate the calls from left to right, so the expected
  // suffixes depend on this order: the cut "t_max_dept" is taken, then "t_max_de_1", and the last
  // call has to go on to "t_max_de_2".
  std::set<std::string> used = {"EXT_ID"};
  const std::vector<std::string> shortened = {shapeColumnName("t_max_depth_0", used),
                                              shapeColumnName("t_max_depth_1", used), shapeColumnName("ext_id", used),
                                              shapeColumnName("t_max_de_1", used)};
  EXPECT_EQ(shortened, (std::vector<std::string>{"t_max_dept", "t_max_de_1", "ext_id_1", "t_max_de_2"}));
}

// A dBASE table holds 2046 fields: the shapefile output's 2046th output time (an output at every
// step, which its block cannot tell in advance) ends the run naming the output and the limit, the
// tables (with their journals) holding the 2045 before.
TEST_F(WholeDomain, ShapefileTablesTakeAsManyOutputTimesAsATableHolds) {
  OutputAllFormat shape;
  shape.name = "shape";
  auto written = OutputAllBaseFile::create(shape, planetest::wholeDomain(*grid, false, {"depth"}, 0.0));
  // Times run from 0 to 2045 s. One of the 2046 fields is the mesh number, so the times up to 2044
  // s fit and the one at 2045 s fails.
  std::vector<double> times(2046);
  for (std::size_t k = 0; k < times.size(); ++k) times[k] = static_cast<double>(k);
  EXPECT_TRUE(korv::testing::failsWith([&] { runOutput(*written, times, 1e4); },
                                       "output of type 'element_centered' of the region 'plane' cannot take the "
                                       "output time 2045 s: its tables .* hold at most 2045 output times"));
  // The journal's columns have to be merged into the table before it is opened, as the field count
  // below covers the mesh numbers and all 2045 times.
  ASSERT_TRUE(Korvella::tables::completeTable(prefix + "_els_depth.dbf")) << "the columns of its journal";
  DBFHandle table = DBFOpen((prefix + "_els_depth.dbf").c_str(), "rb");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(DBFGetFieldCount(table), 2046);
  DBFClose(table);
}

TEST_F(WholeDomain, FaultsAreErrorsNamingWhatIsWrong) {
  // Format names are case-sensitive: "vtk" is known, "VTK" is not.
  EXPECT_TRUE(korv::testing::failsWith([&] { output("VTK", false, {"depth"}); }, "unknown output format: \"VTK\""));
  EXPECT_TRUE(korv::testing::failsWith([&] { output("ascii", false, {"concentration"}); },
                                       "The element value 'concentration' needs the suspended load"));
  EXPECT_TRUE(korv::testing::failsWith([&] { output("ascii", true, {"deltaz"}); },
                                       "'deltaz' needs the bed-load grid"));
  OutputAllSetup setup = wholeDomain(*grid, false, {"depth"});
  // These three formats fail as early as initialize. The pattern ends at "P_e" because the name
  // may go on as "_els" or "_element_geometry".
  setup.prefix = korv::testing::testFolder() + "/absent/P";
  for (const char* format : {"ascii", "sms", "shape"})
    EXPECT_TRUE(korv::testing::failsWith(
        [&] { OutputAllBaseFile::create({format}, setup)->initialize({}); }, "absent/P_e"))
        << format;
  // A writer that fails on its thread stops the run at the next call: the file of 10 s is a
  // folder here.
  auto failing = OutputAllBaseFile::create({"vtk"}, wholeDomain(*grid, false, {"depth"}));
  // A folder of that name cannot be opened as a file, which makes the write fail without depending
  // on file permissions.
  std::filesystem::create_directory(prefix + "_els_vtk_all-10.vtk");
  failing->initialize({});
  // This call has to return normally although its record cannot be written; the error is kept and
  // thrown by finalize.
  failing->writeIfDue({10.0, 1.0, 100.0, 0.0});
  EXPECT_TRUE(korv::testing::failsWith([&] { failing->finalize({}); },
                                       "Could not open file '.*_els_vtk_all-10.vtk' for writing"));
}

}  // namespace
