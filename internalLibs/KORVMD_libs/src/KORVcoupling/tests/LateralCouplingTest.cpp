// The lateral coupling with doubles of a river chain and a plane: the preparation of the
// connections (interpolation factors, weir crests, faults), the automatic search and its file,
// the reports read back, the set-up with its regions and files, and the exchange over the
// weirs (Poleni's discharge, submergence, the part of a sloping side, damping, the cap of what
// a cell gives).
#include "CouplingTestSupport.h"
#include "ReporterTestSupport.h"
#include "TestFolder.h"
#include "testing/FailureReport.h"

#include "KORVcoupling/CouplingKinds.h"
#include "KORVcoupling/CouplingLateral.h"
#include "KORVcoupling/LateralConnections.h"
#include "KORVcoupling/LateralReports.h"
#include "KORVcoupling/LateralSearch.h"

#include "KORVcore/SerieFile.h"
#include "KORVcore/Settings.h"
#include "KORVrun/DomainKinds.h"

#include <gtest/gtest.h>
#include <shapefil.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace Korvella {
namespace {

using test::ChainDouble;
using test::json;
using test::PlaneDouble;

// Poleni's free discharge per metre of crest for the head h, with c_m 0.66.
double poleni(double h, double coefficient = 0.66) {
  // Gravity comes from the settings the coupling runs with, so both sides of a comparison use one
  // value. The head must not be negative, as the power 1.5 of a negative number is no number.
  return 2.0 / 3.0 * coefficient * std::sqrt(2.0 * getSettings().gravity) * std::pow(h, 1.5);
}

// The text of the error the call raises, without the frame's " -> " before each line.
template <typename Call>
std::string errorOf(Call&& call) {
  std::istringstream lines(korv::testing::failureReport(std::forward<Call>(call)));
  std::string text;
  for (std::string line; std::getline(lines, line);)
    text += (text.empty() ? "" : "\n") + (line.rfind(" -> ", 0) == 0 ? line.substr(4) : line);
  return text;
}

// A file that cannot be opened reads as an empty text, so a comparison fails with a message
// instead of an exception.
std::string fileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// Holds a river chain as region 0 and a plane as region 1. A test builds the mesh, then the
// coupling, sets the water levels and exchanges. The list of couplings is declared last and so
// destroyed first, before the regions and blocks it was built from.
class Lateral : public test::SettingsGuard {
protected:
  void SetUp() override {
    // The reports, created connection files and printed series are looked for in this folder, so
    // it is set before a coupling is made.
    getSettings().workingDirectory = korv::testing::testFolder();
    getSettings().verbosity = 1;
    regions.push_back(std::make_unique<ChainDouble>("river", log));
    regions.push_back(std::make_unique<PlaneDouble>("plain", log));
    // The sections come first because rowOfCells and makeRow take their count from them.
    river().placeSections(5);
  }

  // The casts rely on the order in which SetUp adds the two regions.
  ChainDouble& river() { return static_cast<ChainDouble&>(*regions[0]); }
  PlaneDouble& plain() { return static_cast<PlaneDouble&>(*regions[1]); }

  // A row of square cells of 10 m along the river's left dyke, one per section: the side of
  // cell i lies on x = 0 from y = 10 i - 5 to 10 i + 5 (its midpoint at the dyke point of
  // section i), its nodes at the crest, the cell's centre at centreBed.
  void rowOfCells(double crest, double centreBed) {
    const int n = static_cast<int>(river().sections.size());
    // n cells need n + 1 nodes, as neighbouring sides share one. On an empty mesh the numbers
    // start at 1, so cell 0 lies between node 1 at y = -5 and node 2 at y = 5; rowConnections
    // counts on these numbers.
    for (int i = 0; i <= n; ++i) plain().addNode(0.0, 10.0 * i - 5.0, crest);
    for (int i = 0; i < n; ++i) plain().addSide(i + 1, i + 2, plain().addCell(100.0, centreBed));
  }
  // A side of two nodes 1 m apart around the midpoint (x, y) with a cell of its own.
  int sideAround(double x, double y, double z = 1.0) {
    const int first = plain().addNode(x - 0.5, y, z);
    const int second = plain().addNode(x + 0.5, y, z);
    plain().addSide(first, second, plain().addCell(1.0, 0.0));
    // The nodes are numbered in the order they are added, so callers take the second one as this
    // number plus 1.
    return first;
  }

  json block(const json& tags = json::object()) const {
    json block = {{"korvchain", "river"},
                  {"korvplane", "plain"},
                  {"connections_filename", "connections.dat"},
                  {"weir_from_dyke1D", "no"}};
    // Merged last, so that a test's tags replace the defaults above, also the names of the
    // regions.
    block.update(tags);
    return block;
  }
  // Connection i of the row: section i, the left dyke, the side of cell i.
  static std::vector<KORVparse::LateralConnection> rowConnections(int n) {
    std::vector<KORVparse::LateralConnection> connections;
    for (int i = 0; i < n; ++i)
      connections.push_back({"S" + std::to_string(i), i, 0, i + 1, i + 2});
    return connections;
  }

  KORVparse::IRcouplingLateral& parse(const json& tags,
                                      const std::vector<KORVparse::LateralConnection>& records) {
    return *blocks.parseLateral({block(tags)}, records).at(0);
  }
  // The coupling of the block, made by the registered maker.
  CouplingLateral& build(KORVparse::IRcouplingLateral& parsed) {
    DomainKinds kinds;
    registerCouplingKinds(kinds);
    // Going through the maker tests the registration too. The cast to CouplingLateral holds
    // because this is the kind registered for lateral blocks.
    couplings.push_back(kinds.lateralCoupling(parsed, regions));
    return static_cast<CouplingLateral&>(*couplings.back());
  }
  CouplingLateral& make(const json& tags, const std::vector<KORVparse::LateralConnection>& records) {
    return build(parse(tags, records));
  }
  // The coupling of the row of cells with one connection per section.
  CouplingLateral& makeRow(const json& tags = json::object()) {
    return make(tags, rowConnections(static_cast<int>(river().sections.size())));
  }

  // The discharges into the plane of one exchange at level 0 (negative: into the river); the
  // river gets each with the opposite sign at the same time.
  std::vector<double> exchanged(CouplingLateral& coupling) {
    // The coupling takes its time level from the regions first; exchangeData then compares the
    // level it is given with it.
    coupling.updateTimeLevel();
    coupling.exchangeData(0);
    std::vector<double> intoPlane;
    // Source i of the plane and inflow i of the river belong to one connection. A test that builds
    // a second coupling therefore clears both lists first, or the points of the earlier coupling
    // would be paired and read again.
    for (std::size_t i = 0; i < plain().sources.size(); ++i) {
      const test::HydraulicPoint& source = *plain().sources[i];
      // Compared exactly: what leaves one side enters the other without any rounding between them.
      EXPECT_EQ(river().inflows.at(i)->received[0], -source.received[0]);
      EXPECT_EQ(source.receivedAt, river().time) << "stamped with the river's time";
      EXPECT_EQ(river().inflows[i]->receivedAt, river().time);
      intoPlane.push_back(source.received[0]);
    }
    return intoPlane;
  }
  void setLevels(double riverLevel) {
    for (test::SectionDouble& section : river().sections) section.level = riverLevel;
  }
  void setPlain(double level, double centreBed, bool fullyWet) {
    for (PlaneCellWater& cell : plain().cells) {
      cell.level = level;
      // A level below the bed gives a negative depth. The tests use this together with fullyWet =
      // false for a dry cell.
      cell.depth = level - centreBed;
      cell.fullyWet = fullyWet;
    }
  }

  test::Log log;
  SubDomainList regions;
  test::CouplingBlocks blocks;
  std::vector<std::unique_ptr<Coupling>> couplings;
};

// The block's name and the file's name return in the error texts. The flag chooses whether the
// river's dyke may raise the weir crest taken from the mesh.
LateralSetUp setUpOf(bool weirFromDyke1D = false) {
  return {"COUPLING_LATERAL block nr. 1", "connections.dat", weirFromDyke1D};
}

TEST_F(Lateral, InterpolationFactorsFollowTheMidpointsProjection) {
  // Sections every 10 m along y, left dykes on x = 0, right dykes on x = 20.
  struct Case {
    const char* what;
    std::size_t section;
    int side;
    double x, y;  // the side's midpoint
    std::size_t neighbour;
    bool downstream;
    // The distance along the dyke from the section's point to the midpoint's projection, divided
    // by the distance to the neighbour's point. For section 2 at y = 20 a midpoint at y = 23 gives
    // 3 / 10 = 0.3 downstream, one at y = 16 gives 0.4 upstream.
    double factor;
  };
  const Case cases[] = {
      {"towards the downstream neighbour", 2, 0, -2.0, 23.0, 3, true, 0.3},
      {"towards the upstream neighbour", 2, 0, -2.0, 16.0, 1, false, 0.4},
      {"equal projections choose downstream", 2, 0, -5.0, 20.0, 3, true, 0.0},
      {"first section, downstream", 0, 0, -1.0, 3.0, 1, true, 0.3},
      {"first section, behind its dyke point", 0, 0, -1.0, -3.0, 0, false, 0.0},
      {"last section, upstream", 4, 0, -1.0, 37.0, 3, false, 0.3},
      {"last section, beyond it", 4, 0, -1.0, 43.0, 4, true, 0.0},
      {"beyond the neighbour's dyke point: 1", 2, 0, -1.0, 35.0, 3, true, 1.0},
      {"the right dyke", 2, 1, 22.0, 24.0, 3, true, 0.4},
  };
  std::vector<LateralRecord> records;
  for (const Case& c : cases) {
    // Two nodes are added per case, so case i has the nodes 2i + 1 and 2i + 2. The eighth case,
    // whose factor is cut, gets the edge (15, 16) named in the warning.
    const int first = sideAround(c.x, c.y);
    records.push_back({c.section, c.side, first, first + 1});
  }
  bool failed = false;
  std::vector<LateralConnection> connections;
  // The warning about the cut factor is expected at this verbosity.
  getSettings().verbosity = 2;
  const test::Console console = test::consoleOf(
      [&] { connections = prepareConnections(records, river(), plain(), setUpOf(), failed); });
  // A factor above 1 is only a warning: (35 - 20) / 10 = 1.5 is set to 1.0 and the connection
  // stays.
  ASSERT_FALSE(failed);
  ASSERT_EQ(connections.size(), std::size(cases));
  for (std::size_t i = 0; i < connections.size(); ++i) {
    EXPECT_EQ(connections[i].neighbour, cases[i].neighbour) << cases[i].what;
    EXPECT_EQ(connections[i].neighbourDownstream, cases[i].downstream) << cases[i].what;
    EXPECT_NEAR(connections[i].factor, cases[i].factor, 1e-12) << cases[i].what;
  }
  EXPECT_NE(test::unwrapped(console.err)
                .find("Warning: the interpolation factor of lateral couplings should not be "
                      "larger 1.0,  but is 1.5 at cross section S2 and at edge (15, 16)The "
                      "interpolation factor is set to 1.0"),
            std::string::npos)
      << console.err;
}

TEST_F(Lateral, DykePointsCloserThanAMicrometreGiveTheFactorZero) {
  // Both dyke points now coincide, so there is no length to divide the projection by. The factor
  // must come out as 0 and not as a division by zero.
  river().sections[1].leftPoint = river().sections[0].leftPoint;
  const int first = sideAround(-1.0, 3.0);
  bool failed = false;
  const auto connections =
      prepareConnections({{0, 0, first, first + 1}}, river(), plain(), setUpOf(), failed);
  ASSERT_EQ(connections.size(), 1u);
  EXPECT_EQ(connections[0].factor, 0.0);
}

TEST_F(Lateral, WeirCrestsComeFromTheMeshOrRiseToTheInterpolatedDyke) {
  struct Case {
    double za, zb, zc;       // the side's nodes and the cell's centre
    double crest, nextCrest;  // of the section's dyke and its neighbour's
    bool fromDyke;
    // The minimum is the lower node, raised to the cell's centre if that is higher; the maximum is
    // the higher node, but never below the minimum. With fromDyke both are also raised to the
    // dyke, 2.0 + 0.4 x (3.0 - 2.0) = 2.4 in the first rows. A dyke of 1.2 lifts just the minimum
    // 1.0 and leaves the maximum 1.4; a dyke of 0.5 lifts neither.
    double dyke, minimum, maximum;
  };
  // The side's midpoint lies at 0.4 of the way to the downstream neighbour.
  const Case cases[] = {
      {1.0, 1.4, 0.5, 2.0, 3.0, false, 2.4, 1.0, 1.4},
      {1.0, 1.4, 1.2, 2.0, 3.0, false, 2.4, 1.2, 1.4},
      {1.0, 1.4, 1.6, 2.0, 3.0, false, 2.4, 1.6, 1.6},
      {1.0, 1.4, 0.5, 2.0, 3.0, true, 2.4, 2.4, 2.4},
      {1.0, 1.4, 0.5, 1.0, 1.5, true, 1.2, 1.2, 1.4},
      {1.0, 1.4, 0.5, 0.5, 0.5, true, 0.5, 1.0, 1.4},
  };
  for (const Case& c : cases) {
    // The mesh starts empty for each case, so the only side is the one with this case's heights.
    plain().clearMesh();
    river().sections[1].crest[0] = c.crest;
    river().sections[2].crest[0] = c.nextCrest;
    // The nodes at y = 13 and 15 put the midpoint at y = 14, which is 4 of the 10 m from section 1
    // to section 2: the factor 0.4.
    const int a = plain().addNode(-1.0, 13.0, c.za);
    const int b = plain().addNode(-1.0, 15.0, c.zb);
    plain().addSide(a, b, plain().addCell(1.0, c.zc));
    bool failed = false;
    const auto connections =
        prepareConnections({{1, 0, a, b}}, river(), plain(), setUpOf(c.fromDyke), failed);
    ASSERT_EQ(connections.size(), 1u);
    EXPECT_NEAR(connections[0].factor, 0.4, 1e-12);
    EXPECT_NEAR(connections[0].dykeLevel, c.dyke, 1e-12);
    EXPECT_NEAR(connections[0].minWeirLevel, c.minimum, 1e-12) << c.zc << " " << c.fromDyke;
    EXPECT_NEAR(connections[0].maxWeirLevel, c.maximum, 1e-12) << c.zc << " " << c.fromDyke;
  }
}

TEST_F(Lateral, FaultyConnectionsAreErrorsNamingTheBlockAndTheFile) {
  rowOfCells(1.0, 0.5);
  // An inner side: cell 0 has a neighbour across its side to node 7.
  const int inner = plain().addNode(-10.0, -5.0, 1.0);
  // Marked as no boundary side. Nodes 1 and 7 do have an edge between them, so this record gets
  // past the check for an edge and fails at the one for the boundary.
  plain().addSide(1, inner, 0, false);
  // Section 3 loses its place in the plan. A connection at section 2 fails as well, because
  // section 3 is its downstream neighbour and is needed for the interpolation.
  river().sections[3].leftPoint.clear();
  const std::string block = "COUPLING_LATERAL block nr. 1: ";
  const std::string unplaced =
      "The cross section 'S3' is not globally referenced. No lateral coupling is possible! A "
      "lateral coupling places every connected cross section and its neighbours in the plan, "
      "also when its connections come from a connections file. Give its CROSS_SECTION block "
      "the tags left_point_global_coords = (x,y,z) (the plan coordinates of its first node) "
      "and orientation_angle (the direction of the section line, in degrees counter-clockwise "
      "from the x axis).";
  const struct {
    // The first three records fail at the mesh: a node that does not exist, two existing nodes
    // without an edge between them, and an inner edge. The last two fail at the river.
    LateralRecord record;
    std::string text;
  } cases[] = {
      {{0, 0, 1, 99},
       "A lateral coupling with incorrect node definition was found!\nThe node number '99' could "
       "not be found in the mesh.\nPlease correct the connections in the lateral connection file."},
      {{0, 0, 1, 3},
       "Error reading the file 'connections.dat'.\nNo edge could be found for the node nrs 1 and "
       "3\nPlease correct the input file and restart the simulation."},
      {{0, 0, inner, 1},
       "Error reading the file 'connections.dat'.\nThe edge belonging to the node nrs " +
           std::to_string(inner) +
           " and 1 is no boundary edge. All edges for lateral coupling must be situated at the "
           "boundaries of the mesh.\nPlease correct the input file and restart the simulation."},
      {{3, 0, 4, 5}, unplaced},
      {{2, 0, 3, 4}, unplaced},
  };
  for (const auto& c : cases) {
    bool failed = false;
    const std::string report = errorOf(
        [&] { prepareConnections({c.record}, river(), plain(), setUpOf(), failed); });
    EXPECT_EQ(report, block + c.text);
  }
  bool failed = false;
  // The edge (2, 1) is the edge (1, 2) of the first record with its nodes swapped, so a duplicate
  // is found whatever the order. The second record, (3, 2), shows that a reversed order by itself
  // is accepted.
  EXPECT_EQ(errorOf([&] {
              prepareConnections({{0, 0, 1, 2}, {1, 0, 3, 2}, {1, 0, 2, 1}}, river(), plain(),
                                 setUpOf(), failed);
            }),
            block + "Error reading the file 'connections.dat'. \nThe edge (2, 1) was found "
                    "multiple times. Please correct the input file.");
  // Going on after errors: the faulty connections are left out and the set-up has failed.
  getSettings().continueOnError = true;
  test::consoleOf([&] {
    const auto connections =
        prepareConnections({{0, 0, 1, 2}, {1, 0, 1, 99}, {1, 0, 2, 3}}, river(), plain(),
                           setUpOf(), failed);
    // Two of three are left: the record with node 99 drops out and does not stop the one after it.
    EXPECT_EQ(connections.size(), 2u);
  });
  EXPECT_TRUE(failed);
}

TEST_F(Lateral, TheSearchConnectsEachZoneSideToTheNearestDykeWithinTheRadius) {
  // Sections every 10 m along y, left dykes on x = 0; only S3 has its right dyke near, at x = 8.
  struct Case {
    const char* what;
    double x, y;
    int material;
    bool onBoundary;
    bool found;
    std::size_t section;
    DykeSide side;
  };
  const Case cases[] = {
      {"the nearest section", -3.0, 12.0, 1, true, true, 1, leftDyke},
      {"exactly at the radius", -5.0, 20.0, 1, true, true, 2, leftDyke},
      {"beyond the radius", -5.1, 20.0, 1, true, false, 0, leftDyke},
      {"two sections equally near: the earlier", 0.0, 15.0, 1, true, true, 1, leftDyke},
      {"both dykes equally near: the right one", 4.0, 30.0, 1, true, true, 3, rightDyke},
      {"the right dyke nearer", 7.0, 30.0, 1, true, true, 3, rightDyke},
      {"a side inside the mesh", -3.0, 12.0, 1, false, false, 0, leftDyke},
      {"a material index outside the zone", -3.0, 12.0, 3, true, false, 0, leftDyke},
      {"a second side of section 1", -1.0, 8.0, 2, true, true, 1, leftDyke},
  };
  for (const Case& c : cases) {
    // The nodes lie half a metre to either side along y, so the midpoint is the case's (x, y).
    // Each case adds one side, which makes the index of the side that of the case.
    const int first = plain().addNode(c.x, c.y - 0.5, 1.0);
    plain().addNode(c.x, c.y + 0.5, 1.0);
    plain().addSide(first, first + 1, plain().addCell(1.0, 0.0, c.material), c.onBoundary);
  }
  // A right dyke at this distance is out of reach of the search. S3 alone gets its right dyke
  // back, 8 m from the left one.
  for (test::SectionDouble& section : river().sections) section.distance[1] = 1e9;
  river().sections[3].distance[1] = 8.0;
  const std::vector<FoundConnection> found =
      findConnections(river(), plain(), 5.0, {1, 2}, "COUPLING_LATERAL block nr. 1");
  // Walks the results beside the cases: a case that should not be found is skipped without moving
  // on, so a connection found by mistake shifts the rest and fails.
  std::size_t next = 0;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    if (!cases[i].found) continue;
    ASSERT_LT(next, found.size()) << cases[i].what;
    EXPECT_EQ(found[next].sideIndex, i) << cases[i].what;
    EXPECT_EQ(found[next].section, cases[i].section) << cases[i].what;
    EXPECT_EQ(found[next].side, cases[i].side) << cases[i].what;
    ++next;
  }
  // Catches results left over after the last expected one.
  EXPECT_EQ(found.size(), next);
  EXPECT_TRUE(findConnections(river(), plain(), 5.0, {}, "b").empty()) << "an empty zone";

  // The file: sections in reach order, a section's sides together in the order found.
  const std::string path = getSettings().workingDirectory + "/created.dat";
  writeFoundConnections(path, found, river(), plain());
  // Case i has the nodes 2i + 1 and 2i + 2, so the sides of S1 are the cases 0, 3 and 8 with the
  // nodes 1, 7 and 17 first. X1 and Y1 are the dyke point, X2 and Y2 the side's midpoint.
  EXPECT_EQ(fileText(path),
            "# Cross section name | dyke location | nodeID 1 |nodeID 2 | X1 | Y1 | X2 | Y2 "
            "(automatically generated, coordinates are optional)\n"
            "S1\t0\t1\t2\t0\t10\t-3\t12\n"
            "S1\t0\t7\t8\t0\t10\t0\t15\n"
            "S1\t0\t17\t18\t0\t10\t-1\t8\n"
            "S2\t0\t3\t4\t0\t20\t-5\t20\n"
            "S3\t1\t9\t10\t8\t30\t4\t30\n"
            "S3\t1\t11\t12\t8\t30\t7\t30\n");
  // The path leads through created.dat, which is a file and not a folder, so nothing can be opened
  // there.
  EXPECT_NE(errorOf([&] {
              writeFoundConnections(path + "/none/x.dat", found, river(), plain());
            }).find("'" + path + "/none/x.dat'"),
            std::string::npos);
}

TEST_F(Lateral, ASectionWithoutPlaceStopsTheSearchOrIsNoCandidate) {
  const int first = sideAround(-1.0, 10.0);
  // S1 is the one section within 5 m of this side. Once it has no place, going on after the error
  // must find nothing, as S0 and S2 are more than 10 m away.
  river().sections[1].leftPoint.clear();
  EXPECT_EQ(errorOf(
                [&] { findConnections(river(), plain(), 5.0, {1}, "COUPLING_LATERAL block nr. 2"); }),
            "COUPLING_LATERAL block nr. 2: The cross section 'S1' is not globally referenced. No "
            "lateral coupling is possible! The automatic search places every cross section of "
            "the chain in the plan. Give its CROSS_SECTION block the tags "
            "left_point_global_coords = (x,y,z) (the plan coordinates of its first node) and "
            "orientation_angle (the direction of the section line, in degrees counter-clockwise "
            "from the x axis).");
  getSettings().continueOnError = true;
  std::vector<FoundConnection> found;
  test::consoleOf([&] { found = findConnections(river(), plain(), 5.0, {1}, "b"); });
  EXPECT_TRUE(found.empty()) << first;
}

TEST_F(Lateral, TheReportsHoldEveryConnectionAndReadBackThroughShapelib) {
  // The midpoint (-1, 14) gives the factor 0.4 towards S2, the dyke level 2.0 + 0.4 x 1.0 = 2.4
  // and the weir levels 1 and 1.5 of the two nodes. These numbers return in the table, the line
  // and the record.
  const int a = plain().addNode(-1.0, 12.0, 1.0);
  const int b = plain().addNode(-1.0, 16.0, 1.5);
  plain().addSide(a, b, plain().addCell(1.0, 0.5));
  river().sections[1].crest[0] = 2.0;
  river().sections[2].crest[0] = 3.0;
  bool failed = false;
  const auto connections =
      prepareConnections({{1, 0, a, b}}, river(), plain(), setUpOf(), failed);
  ASSERT_EQ(connections.size(), 1u);
  ASSERT_NEAR(connections[0].factor, 0.4, 1e-15);
  const std::string stem = getSettings().workingDirectory + "/stats";
  writeConnectionTable(stem + ".txt", connections, river());
  // The first point, (0, 14), is the one interpolated on the dyke between S1 at y = 10 and S2 at y
  // = 20; the second is the side's midpoint.
  EXPECT_EQ(fileText(stem + ".txt"),
            "#x1 \t y1 \t x2 \t y2 \t cross_section \t cross_section_neigh \t node1 \t node2 \t "
            "factor \t interpol_dyke \t min_z_weir \t max_z_weir\n"
            "0\t14\t-1\t14\tS1\tS2\t1\t2\t0.4\t2.4\t1\t1.5\n");
  writeConnectionShapefile(stem, connections, river());

  SHPHandle shapes = SHPOpen((stem + ".shp").c_str(), "rb");
  ASSERT_NE(shapes, nullptr);
  int count = 0, type = 0;
  SHPGetInfo(shapes, &count, &type, nullptr, nullptr);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(type, SHPT_ARC);
  // Shapelib allocates the object, so it is given back with SHPDestroyObject before the file is
  // closed.
  SHPObject* line = SHPReadObject(shapes, 0);
  ASSERT_EQ(line->nVertices, 2);
  EXPECT_EQ(line->nParts, 1);
  EXPECT_NEAR(line->padfX[0], 0.0, 1e-12);
  EXPECT_NEAR(line->padfY[0], 14.0, 1e-12);
  EXPECT_NEAR(line->padfX[1], -1.0, 1e-12);
  EXPECT_NEAR(line->padfY[1], 14.0, 1e-12);
  SHPDestroyObject(line);
  SHPClose(shapes);

  DBFHandle table = DBFOpen((stem + ".dbf").c_str(), "rb");
  ASSERT_NE(table, nullptr);
  // dBASE types: C characters, N numbers.
  const struct {
    const char* name;
    char type;
    int width, decimals;
  } fields[] = {{"SECTION", 'C', 99, 0},   {"SECTION_NE", 'C', 99, 0}, {"NODE1", 'N', 10, 0},
                {"NODE2", 'N', 10, 0},     {"INTERPFAC", 'N', 19, 8},  {"INTERDYKE", 'N', 19, 8},
                {"MINWEIRZ", 'N', 19, 8},  {"MAXWEIRZ", 'N', 19, 8}};
  ASSERT_EQ(DBFGetFieldCount(table), 8);
  for (int k = 0; k < 8; ++k) {
    // One character longer than the longest name shapelib returns, for the closing zero.
    char name[XBASE_FLDNAME_LEN_READ + 1] = {};
    int width = 0, decimals = 0;
    DBFGetFieldInfo(table, k, name, &width, &decimals);
    EXPECT_EQ(DBFGetNativeFieldType(table, k), fields[k].type) << name;
    EXPECT_STREQ(name, fields[k].name);
    EXPECT_EQ(width, fields[k].width) << name;
    EXPECT_EQ(decimals, fields[k].decimals) << name;
  }
  ASSERT_EQ(DBFGetRecordCount(table), 1);
  EXPECT_STREQ(DBFReadStringAttribute(table, 0, 0), "S1");
  EXPECT_STREQ(DBFReadStringAttribute(table, 0, 1), "S2");
  EXPECT_EQ(DBFReadIntegerAttribute(table, 0, 2), 1);
  EXPECT_EQ(DBFReadIntegerAttribute(table, 0, 3), 2);
  // Exact although the factor was only near 0.4: the table holds decimal text, and 0.40000000
  // reads back as the same double as the literal.
  EXPECT_EQ(DBFReadDoubleAttribute(table, 0, 4), 0.4) << "the factor keeps its decimals";
  EXPECT_EQ(DBFReadDoubleAttribute(table, 0, 5), 2.4);
  EXPECT_EQ(DBFReadDoubleAttribute(table, 0, 6), 1.0);
  EXPECT_EQ(DBFReadDoubleAttribute(table, 0, 7), 1.5);
  DBFClose(table);

  // No connection: the header, and the fields without a shape or record.
  writeConnectionTable(stem + ".txt", {}, river());
  writeConnectionShapefile(stem, {}, river());
  // The first line break is the file's last character, so the header stands alone.
  EXPECT_EQ(fileText(stem + ".txt").find('\n'), fileText(stem + ".txt").size() - 1);
  shapes = SHPOpen((stem + ".shp").c_str(), "rb");
  SHPGetInfo(shapes, &count, &type, nullptr, nullptr);
  EXPECT_EQ(count, 0);
  SHPClose(shapes);
  table = DBFOpen((stem + ".dbf").c_str(), "rb");
  EXPECT_EQ(DBFGetFieldCount(table), 8);
  EXPECT_EQ(DBFGetRecordCount(table), 0);
  DBFClose(table);

  // Files that cannot be made: a warning for the table, an error for the shapefile.
  const std::string nowhere = stem + "/absent/stats";
  getSettings().verbosity = 2;
  EXPECT_NE(test::consoleOf([&] { writeConnectionTable(nowhere + ".txt", connections, river()); })
                .err.find("Could not open"),
            std::string::npos);
  EXPECT_EQ(errorOf([&] { writeConnectionShapefile(nowhere, connections, river()); }),
            "Unable to create .shp output file '" + nowhere + ".shp''");
}

TEST_F(Lateral, TheSetUpFindsItsRegionsWithoutRegardToCase) {
  rowOfCells(1.0, 0.5);
  // The regions are called 'river' and 'plain', so both names differ from the block in case.
  CouplingLateral& coupling = makeRow({{"korvchain", "RIVER"}, {"korvplane", "Plain"}});
  EXPECT_FALSE(coupling.hasFailedSetUp());
  EXPECT_EQ(&coupling.getRiverRegion(), regions[0].get());
  EXPECT_EQ(&coupling.getPlaneRegion(), regions[1].get());
  ASSERT_EQ(coupling.getConnections().size(), 5u);
  // The coupling must be entered in both regions, since either of them asks its couplings before
  // it steps.
  EXPECT_EQ(regions[0]->getCouplings(), std::vector<Coupling*>{&coupling});
  EXPECT_EQ(regions[1]->getCouplings(), std::vector<Coupling*>{&coupling});
  ASSERT_EQ(river().inflows.size(), 5u);
  ASSERT_EQ(plain().sources.size(), 5u);
  EXPECT_NE(std::find(log.begin(), log.end(), "river inflow 0 at S0 momentum yes 1"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "river inflow 4 at S4 configure two-way -1 river"),
            log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "plain source 4 in 4 configure two-way -1 plain"),
            log.end());
  EXPECT_FALSE(coupling.getHydraulicEntity()->usesInterface("river_out"))
      << "its sources are no named interfaces";
  // The reports of a run's only lateral coupling.
  const std::string folder = getSettings().workingDirectory;
  // With one lateral coupling in the run the names carry no regions;
  // ASearchWritesItsFileAndStopsTheRun checks the names for two.
  EXPECT_TRUE(std::ifstream(folder + "/lateral_connections_stats.txt").good());
  EXPECT_TRUE(std::ifstream(folder + "/lateral_connections_stats.dbf").good());

  // The level follows the river here and the plane in
  // TheExchangeOpensAtLevelZeroAndAtTheCouplingsLevel, so either region can raise it.
  regions[0]->setTimeLevel(2);
  coupling.updateTimeLevel();
  EXPECT_EQ(coupling.getTimeLevel(), 2);
}

TEST_F(Lateral, TheRiverAndThePlaneWaitForEachOther) {
  rowOfCells(1.0, 0.5);
  CouplingLateral& coupling = makeRow();
  // A one-way partner that holds the plane back holds the river back too.
  struct Holder : Coupling {
    void updateTimeLevel() override {}
    bool canAdvance(SubDomain*, double, double, AskedSubDomains&) override { return lets; }
    bool lets = false;
  } holder;
  // The holder knows nothing of the river. The river can learn of it only by asking its lateral
  // coupling, which asks the plane, which asks its other couplings.
  regions[1]->attachCoupling(&holder);
  EXPECT_FALSE(regions[0]->canAdvance(0.0, 1.0));
  holder.lets = true;
  EXPECT_TRUE(regions[0]->canAdvance(0.0, 1.0));
  EXPECT_TRUE(regions[1]->canAdvance(0.0, 1.0));
  EXPECT_FALSE(coupling.isSequential());
}

TEST_F(Lateral, SetUpFaultsNameTheBlock) {
  rowOfCells(1.0, 0.5);
  const std::string block = "COUPLING_LATERAL block nr. 1: ";
  // The records are good in the first three cases, so the error can come only from the region
  // names. In the third both names exist but stand under each other's key.
  const auto rows = rowConnections(5);
  const struct {
    json tags;
    std::vector<KORVparse::LateralConnection> records;
    std::string text;
  } cases[] = {
      {{{"korvchain", "brook"}}, rows,
       "A lateral coupling has no KorvChain subdomain defined: 'korvchain = brook' names no "
       "region (the regions: 'river', 'plain').\nPlease check the definition of the "
       "coupling.\nProgram can not continue."},
      {{{"korvplane", "marsh"}}, rows,
       "A lateral coupling has no KorvPlane subdomain defined: 'korvplane = marsh' names no "
       "region (the regions: 'river', 'plain').\nPlease check the definition of the "
       "coupling.\nProgram can not continue."},
      {{{"korvchain", "plain"}, {"korvplane", "river"}}, rows,
       "The region 'plain' of korvchain is no KORVCHAIN_1D region: a lateral coupling joins a "
       "river chain with a 2D plane."},
      {json::object(), {},
       "No connections are defined between the sub-domains: the connection file "
       "'connections.dat' holds none.\nLateral coupling is not possible, please correct the "
       "input."},
  };
  for (const auto& c : cases) {
    // Parsed outside the call that is watched, so that the text compared is known to come from the
    // making of the coupling.
    KORVparse::IRcouplingLateral& parsed = parse(c.tags, c.records);
    EXPECT_EQ(errorOf([&] { build(parsed); }), block + c.text);
  }
  getSettings().continueOnError = true;
  KORVparse::IRcouplingLateral& empty = parse(json::object(), {});
  test::consoleOf([&] {
    // The coupling object is still returned after the error and carries the failure as a flag.
    EXPECT_TRUE(build(empty).hasFailedSetUp());
    EXPECT_TRUE(couplings.back()->getCreatedConnectionsFile().empty())
        << "the Domain adds no message of a created file";
  });
  EXPECT_TRUE(regions[0]->getCouplings().empty()) << "a failed set-up attaches to no region";
}

TEST_F(Lateral, ASearchWritesItsFileAndStopsTheRun) {
  rowOfCells(1.0, 0.5);
  // The cells' sides have their midpoints exactly on the dyke points, so a search radius of 2 m
  // finds one section for each and no second one 10 m away.
  const json automatic = {{"connections_automatic", "yes"},
                          {"connections_index", {1}},
                          {"connections_distance", 2.0}};
  CouplingLateral& coupling = make(automatic, {});
  // The search itself succeeds. The set-up still counts as failed, which keeps the run from
  // starting on connections nobody has looked at; for the same reason there is no hydraulic
  // entity.
  EXPECT_TRUE(coupling.hasFailedSetUp());
  EXPECT_EQ(coupling.getCreatedConnectionsFile(), "lateral_connections_created.dat");
  EXPECT_EQ(coupling.getConnections().size(), 5u) << "prepared for the reports";
  EXPECT_EQ(coupling.getHydraulicEntity(), nullptr);
  const std::string folder = getSettings().workingDirectory;
  const std::string created = fileText(folder + "/lateral_connections_created.dat");
  // Section 4 lies at y = 40 and the side of cell 4 has the nodes 5 and 6; the dyke point and the
  // midpoint are the same point (0, 40).
  EXPECT_NE(created.find("\nS4\t0\t5\t6\t0\t40\t0\t40\n"), std::string::npos) << created;
  const std::string table = fileText(folder + "/lateral_connections_stats.txt");
  // The header and five connections make six line ends.
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 6);

  // Two lateral couplings in a run: the files carry the regions' names.
  DomainKinds kinds;
  registerCouplingKinds(kinds);
  // Both blocks are parsed together, so each knows that it is not the only one. Without the
  // regions' names in the files a second coupling would write over the first one's.
  const auto parsed = blocks.parseLateral({block(automatic), block(automatic)});
  auto second = kinds.lateralCoupling(*parsed.at(1), regions);
  EXPECT_EQ(second->getCreatedConnectionsFile(), "lateral_connections_created_river_plain.dat");
  for (const char* name : {"lateral_connections_created_river_plain.dat",
                           "lateral_connections_stats_river_plain.txt",
                           "lateral_connections_stats_river_plain.shp",
                           "lateral_connections_stats_river_plain.dbf"})
    EXPECT_TRUE(std::ifstream(folder + "/" + name).good()) << name;
}

TEST_F(Lateral, TheWeirCarriesPoleniDischargeFreeOrSubmerged) {
  // Crest 1 m on 10 m sides, the cells' centres at 0.5 m; discharges into the plane.
  struct Case {
    const char* what;
    double river;
    double plain;  // water level of the cells; below 0.5: dry
    bool suppressed;
    double expected;
  };
  // A head of 0.3 m over a whole side of 10 m, the free discharge that the submerged cases reduce.
  const double full = 10.0 * poleni(0.3);
  // The pieces meet at their limits: 0.9 at s = 0.3, 0.8 at 0.5, 0.6 at 0.8, 0.4 at 0.95, and 0 at
  // s = 1. The cut decimals matter: 5/3 in place of 1.666666666666 would move the result of about
  // 3.2 m3/s by 2e-12, more than the tolerance below.
  const auto factor = [](double s) {  // the submergence factor at s = (low - crest) / (high - crest)
    if (s <= 0.3) return 1.0 - s / 3.0;
    if (s <= 0.5) return 1.05 - s / 2.0;
    if (s <= 0.8) return 1.133333333333 - 2.0 * s / 3.0;
    if (s <= 0.95) return 1.666666666666 - 4.0 * s / 3.0;
    return 8.0 - 8.0 * s;
  };
  // The higher level drives the flow and gives the sign, and s is taken from the lower one: with
  // the river at 1.3 and the plain at 1.18, s = 0.18 / 0.3 = 0.6. At equal levels the plane counts
  // as the higher side, so the free overfall goes fully into the river, while submerged s = 1
  // gives nothing.
  const Case cases[] = {
      {"over a dry plain", 1.3, 0.0, false, full},
      {"free: the plain's level does not count", 1.3, 1.2, false, full},
      {"below the crest nothing", 0.95, 0.0, false, 0.0},
      {"submerged at s = 0.2", 1.3, 1.06, true, full * factor(0.2)},
      {"submerged at s = 1/3", 1.3, 1.1, true, full * factor(1.0 / 3.0)},
      {"submerged at s = 0.6", 1.3, 1.18, true, full * factor(0.6)},
      {"submerged at s = 0.9", 1.3, 1.27, true, full * factor(0.9)},
      {"submerged at s = 0.97", 1.3, 1.291, true, full * factor(0.97)},
      {"a plain below the crest does not submerge", 1.3, 0.9, true, full},
      {"equal levels, free: into the river", 1.3, 1.3, false, -full},
      {"equal levels, submerged: nothing", 1.3, 1.3, true, 0.0},
      {"the plain higher drains back", 1.1, 1.3, false, -full},
      {"the plain higher, submerged", 1.2, 1.3, true, -full * factor(2.0 / 3.0)},
  };
  rowOfCells(1.0, 0.5);
  for (const Case& c : cases) {
    // Each case starts with new exchange points and a new coupling, so that exchanged() does not
    // pair the points of the case before.
    plain().sources.clear();
    river().inflows.clear();
    couplings.clear();
    CouplingLateral& coupling = makeRow({{"suppressed_overfall", c.suppressed ? "yes" : "no"},
                                         {"damping_factor", 0.0}});
    setLevels(c.river);
    setPlain(c.plain, 0.5, c.plain > 0.5);
    for (double q : exchanged(coupling)) EXPECT_NEAR(q, c.expected, 1e-12) << c.what;
  }
}

TEST_F(Lateral, ALevelBetweenTheCrestsOverflowsThePartOfTheSideBelowIt) {
  // Sides from 1.0 to 1.4 m: the level 1.2 reaches half of each, over the crest 1.1.
  const int n = static_cast<int>(river().sections.size());
  // Alternating heights give every side one node at 1.0 and one at 1.4 m, rising in turn towards
  // either end.
  for (int i = 0; i <= n; ++i) plain().addNode(0.0, 10.0 * i - 5.0, i % 2 == 0 ? 1.0 : 1.4);
  for (int i = 0; i < n; ++i) plain().addSide(i + 1, i + 2, plain().addCell(100.0, 0.5));
  CouplingLateral& coupling = makeRow({{"damping_factor", 0.0}});
  setLevels(1.2);
  // The level covers (1.2 - 1.0) / (1.4 - 1.0) = half of the 10 m, so 5 m overflow. Their mean
  // crest is (1.0 + 1.2) / 2 = 1.1, which leaves a head of 0.1 m.
  for (double q : exchanged(coupling)) EXPECT_NEAR(q, 5.0 * poleni(0.1), 1e-12);
  // Level crests (zmin = zmax) overflow in full.
  setLevels(1.6);
  // Above both nodes the full 10 m count with the mean crest 1.2, so the head is 1.6 - 1.2 = 0.4
  // m.
  for (double q : exchanged(coupling)) EXPECT_NEAR(q, 10.0 * poleni(0.4), 1e-12);
}

TEST_F(Lateral, AdjustmentAndCoefficientScaleTheDischarge) {
  rowOfCells(1.0, 0.5);
  setLevels(1.3);
  CouplingLateral& none = makeRow({{"factor_adjust", 0.0}});
  for (double q : exchanged(none)) EXPECT_EQ(q, 0.0);
  plain().sources.clear();
  river().inflows.clear();
  // The factor 2 on 10 m acts like 20 m of crest, and c_m replaces the 0.66 of the other tests.
  // The damping need not be switched off, because a first exchange has no earlier level to be
  // damped with.
  CouplingLateral& doubled = makeRow({{"factor_adjust", 2.0}, {"c_m", 0.5}});
  for (double q : exchanged(doubled)) EXPECT_NEAR(q, 20.0 * poleni(0.3, 0.5), 1e-12);
}

TEST_F(Lateral, LevelsAreDampedWithTheLastExchangeAndAPlaneLevelOnlyDownward) {
  rowOfCells(1.0, 0.5);
  // River levels into a dry plain: the damped level rises by halves.
  CouplingLateral& damped = makeRow({{"damping_factor", 0.5}});
  const double riverLevels[] = {1.3, 1.5, 1.5, 1.5};
  // The new level is averaged with the last damped one, not with the last level of the river: (1.3
  // + 1.5) / 2 = 1.4, then (1.4 + 1.5) / 2 = 1.45. With the river's own last level the third value
  // would already be 1.5.
  const double dampedLevels[] = {1.3, 1.4, 1.45, 1.475};
  for (int k = 0; k < 4; ++k) {
    setLevels(riverLevels[k]);
    EXPECT_NEAR(exchanged(damped)[0], 10.0 * poleni(dampedLevels[k] - 1.0), 1e-12) << k;
  }
  // Plane levels draining into a river below the crest: damped while rising, taken as they
  // are while falling; a dry cell starts afresh.
  plain().sources.clear();
  river().inflows.clear();
  CouplingLateral& plainDamped = makeRow({{"damping_factor", 0.5}});
  setLevels(0.8);
  // The second level rises and is seen as (1.2 + 1.4) / 2 = 1.3; the third falls below that and is
  // taken as 1.2. The dry step clears the memory, so the last 1.4 counts in full.
  const struct {
    double level;
    bool wet;
    double seen;  // the level that drains; 0: nothing flows
  } steps[] = {{1.2, true, 1.2}, {1.4, true, 1.3}, {1.2, true, 1.2}, {1.3, false, 0.0},
               {1.4, true, 1.4}};
  for (const auto& step : steps) {
    setPlain(step.level, 0.5, step.wet);
    const double expected = step.seen > 0.0 ? -10.0 * poleni(step.seen - 1.0) : 0.0;
    EXPECT_NEAR(exchanged(plainDamped)[0], expected, 1e-12) << step.level;
  }
  // Without damping every level counts as it is.
  plain().sources.clear();
  river().inflows.clear();
  CouplingLateral& undamped = makeRow({{"damping_factor", 0.0}});
  // Dries the plain again, or its last level of 1.4 would still take part in the exchange.
  setPlain(0.0, 0.5, false);
  for (double level : {1.3, 1.5}) {
    setLevels(level);
    EXPECT_NEAR(exchanged(undamped)[0], 10.0 * poleni(level - 1.0), 1e-12);
  }
}

// The damped levels of the last exchange go on in a continued run: the river's restart keeps
// them, and a coupling that takes them up damps its first exchange as the uninterrupted one; a
// restart of another count of connections is refused naming it. When the run ends the river
// keeps them as they stand.
TEST_F(Lateral, TheDampedLevelsOfTheLastExchangeGoOnInAContinuedRun) {
  rowOfCells(1.0, 0.5);
  CouplingLateral& whole = makeRow({{"damping_factor", 0.5}});
  // The state is found by the block's name. The continued coupling is parsed from an equal block
  // and gets the same name, hence the same key.
  const std::string key = couplingStateKey + whole.getBlockName();
  setLevels(1.3);
  exchanged(whole);
  // Taken between the two exchanges, as a restart written at that moment would be: it holds the
  // level 1.3 and not yet the 1.4 that follows.
  const KeptSeries kept = regions[0]->keptCouplingSeries().at(key);
  setLevels(1.5);
  const std::vector<double> expected = exchanged(whole);  // at the damped 1.4 m
  EXPECT_NEAR(expected[0], 10.0 * poleni(0.4), 1e-12);

  plain().sources.clear();
  river().inflows.clear();
  CouplingLateral& continued = makeRow({{"damping_factor", 0.5}});
  // The series are first handed to the region and then taken up by its couplings, so the coupling
  // has to exist before takeUpCouplingSeries.
  regions[0]->setContinuedCouplingSeries({{key, kept}}, "river_restart_60.dat");
  regions[0]->takeUpCouplingSeries();
  // Compared exactly. The river still stands at 1.5 m, so without the kept 1.3 m the first
  // exchange would run undamped at 1.5 instead of 1.4.
  EXPECT_EQ(exchanged(continued), expected);

  KeptSeries fewer = kept;
  // One row is one connection, so every table is shortened alike and the restart looks like that
  // of a run with four connections instead of five.
  for (SerieTable& rows : fewer) rows.pop_back();
  regions[0]->setContinuedCouplingSeries({{key, fewer}}, "river_restart_60.dat");
  EXPECT_TRUE(korv::testing::failsWith(
      [&] { regions[0]->takeUpCouplingSeries(); },
      "The restart 'river_restart_60.dat' holds the last exchange of " + whole.getBlockName() + " for " +
          std::to_string(fewer[0].size()) + " connections, but the block has " + std::to_string(kept[0].size())));

  const KeptSeries last = regions[0]->keptCouplingSeries().at(key);
  continued.finalize();
  // Finalizing must neither clear nor change the levels, as the restart may be asked for after it.
  EXPECT_EQ(regions[0]->keptCouplingSeries().at(key), last);
}

TEST_F(Lateral, ACellGivesAtMostHalfItsWaterUntilTheNextExchange) {
  rowOfCells(1.0, 0.5);
  CouplingLateral& coupling = makeRow({{"damping_factor", 0.0}});
  setLevels(0.8);
  // 1.3 m over a bed at 1.28 m: 2 cm on 100 m2 hold 2 m3; both steps are 1 s (RegionDouble).
  setPlain(1.3, 1.28, true);
  // The weir alone would take more than the cap of 1 m3/s; otherwise the test would pass without
  // the cap ever acting.
  ASSERT_GT(10.0 * poleni(0.3), 1.0);
  // Half of the 2 m3 within 1 s, negative because the plane gives it to the river.
  for (double q : exchanged(coupling)) EXPECT_NEAR(q, -0.5 * 0.02 * 100.0 / 1.0, 1e-12);
}

TEST_F(Lateral, TheExchangeOpensAtLevelZeroAndAtTheCouplingsLevel) {
  rowOfCells(1.0, 0.5);
  CouplingLateral& coupling = makeRow();
  regions[1]->setTimeLevel(2);
  coupling.updateTimeLevel();
  setLevels(1.3);
  river().time = 5.0;
  // Level 1 comes first, while the source still has its initial time stamp of -1; after any
  // exchange the stamp would no longer show that nothing happened.
  for (int level : {1, 2, 0}) {
    // The time moves on before each call, so the stamp belongs to this exchange and not to an
    // earlier one.
    river().time += 1.0;
    coupling.exchangeData(level);
    EXPECT_EQ(plain().sources[0]->receivedAt, level == 1 ? -1.0 : river().time) << level;
  }
}

TEST_F(Lateral, PrintedSeriesHoldTheExchangesIntoTheRiverAndIntoThePlane) {
  rowOfCells(1.0, 0.5);
  CouplingLateral& coupling = makeRow({{"print_series", "yes"}, {"damping_factor", 0.0}});
  setLevels(1.3);
  exchanged(coupling);
  river().time = 2.0;
  setLevels(0.8);
  setPlain(1.3, 0.5, true);
  exchanged(coupling);
  // The series are read after finalize, when the coupling has finished with its files.
  coupling.finalize();
  const std::string folder = getSettings().workingDirectory;
  std::string in, out;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // The names end in a running number that depends on the series made before, so the files are
    // found by how their names begin.
    if (name.rfind("lateral_exchange_in_1D_", 0) == 0) in = fileText(entry.path().string());
    if (name.rfind("lateral_exchange_out_1D_", 0) == 0) out = fileText(entry.path().string());
  }
  std::istringstream inRows(in), outRows(out);
  double t = 0.0, q = 0.0;
  // Five connections with the same head; a row holds their sum.
  const double total = 5 * 10.0 * poleni(0.3);
  ASSERT_TRUE(inRows >> t >> q);
  // The first exchange goes into the plane, so the series into the river gets a zero row. Both
  // files have a row for either exchange and keep the same times.
  EXPECT_EQ(t, 0.0);
  EXPECT_EQ(q, 0.0);
  ASSERT_TRUE(inRows >> t >> q);
  EXPECT_EQ(t, 2.0);
  // The tolerance is relative, as the file holds rounded decimals.
  EXPECT_NEAR(q, total, 1e-4 * total);
  ASSERT_TRUE(outRows >> t >> q);
  EXPECT_NEAR(q, -total, 1e-4 * total) << "what goes into the plane, negative";
  ASSERT_TRUE(outRows >> t >> q);
  EXPECT_EQ(q, 0.0);
}

// With print_series the river's restart keeps the latest rows of the two series beside the
// damped levels, each led by the count of the rows its file holds before them, and a coupling
// continued from it goes on with the files the killed run left (found under the names the
// continued run's series take): they end as the uninterrupted run's.
TEST_F(Lateral, PrintedSeriesGoOnWithTheirFilesInAContinuedRun) {
  rowOfCells(1.0, 0.5);
  const json printed = {{"print_series", "yes"}, {"damping_factor", 0.0}};
  const std::string folder = getSettings().workingDirectory;
  const auto files = [&] {
    // The map sorts by the number itself, so 10 comes after 9, which sorting the names as text
    // would not give. stoi stops at the dot of the extension.
    std::map<int, std::string> found;  // by number
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("lateral_exchange_", 0) == 0)
        found[std::stoi(name.substr(name.rfind('_') + 1))] = entry.path().string();
    }
    std::vector<std::string> paths;
    for (const auto& [number, path] : found) paths.push_back(path);
    return paths;
  };
  const auto exchangeAt = [&](CouplingLateral& coupling, double time, double level) {
    river().time = time;
    setLevels(level);
    exchanged(coupling);
  };
  CouplingLateral& whole = makeRow(printed);
  const std::string key = couplingStateKey + whole.getBlockName();
  // Called after the set-up and before the first exchange. In the continued run it comes after the
  // restart is taken up, since it needs the count of rows to go on from.
  whole.beginSeries();
  // More exchanges than a restart keeps rows of (keptRowsPerSeries): the count leads them.
  const int before = static_cast<int>(keptRowsPerSeries) + 3;
  // Alternating levels make neighbouring rows differ, so a row lost or doubled at the join would
  // show in the comparison.
  for (int k = 1; k <= before; ++k) exchangeAt(whole, k, k % 2 == 0 ? 1.3 : 1.4);
  const KeptSeries kept = regions[0]->keptCouplingSeries().at(key);
  // Three tables of the damped levels and one for each of the two printed series, which come last.
  ASSERT_EQ(kept.size(), 5u);
  // With keptRowsPerSeries + 3 exchanges and the latest keptRowsPerSeries rows kept, 3 rows stand
  // in the file before them. This leading row is why the table is one longer than the rows it
  // keeps.
  EXPECT_EQ(kept[4].front(), (std::vector<double>{SerieFile::countedRowsMark, 3}));
  EXPECT_EQ(kept[4].size(), keptRowsPerSeries + 1);
  std::vector<std::string> killed;
  // The texts as they stand at the moment of the restart, read before the uninterrupted run adds
  // its last two rows.
  for (const std::string& path : files()) killed.push_back(fileText(path));
  for (int k = before + 1; k <= before + 2; ++k) exchangeAt(whole, k, 1.2);
  whole.finalize();
  ASSERT_EQ(files().size(), 2u);
  const std::vector<std::string> wholeTexts = {fileText(files()[0]), fileText(files()[1])};

  plain().sources.clear();
  river().inflows.clear();
  CouplingLateral& continued = makeRow(printed);
  regions[0]->setContinuedCouplingSeries({{key, kept}}, "river_restart_2.dat");
  regions[0]->takeUpCouplingSeries();
  // The continued series take the next two numbers: the killed run's files stand there.
  const int next = std::stoi(files()[1].substr(files()[1].rfind('_') + 1)) + 1;
  std::ofstream(folder + "/lateral_exchange_in_1D_" + std::to_string(next) + ".txt") << killed[0];
  std::ofstream(folder + "/lateral_exchange_out_1D_" + std::to_string(next + 1) + ".txt") << killed[1];
  continued.beginSeries();
  for (int k = before + 1; k <= before + 2; ++k) exchangeAt(continued, k, 1.2);
  continued.finalize();
  // The uninterrupted run's two files come first by number and the continued run's two after them,
  // which is the pairing compared below.
  ASSERT_EQ(files().size(), 4u);
  EXPECT_EQ(fileText(files()[2]), wholeTexts[0]);
  EXPECT_EQ(fileText(files()[3]), wholeTexts[1]);
  EXPECT_EQ(std::count(wholeTexts[1].begin(), wholeTexts[1].end(), '\n'), before + 3) << "a row per exchange, the empty last line";

  // A restart of a run that printed none is taken up all the same.
  makeRow(printed);
  // Only the three tables of the damped levels, as a run without print_series keeps them. The
  // coupling accepts them and afterwards keeps five tables again, with its own two series.
  regions[0]->setContinuedCouplingSeries({{key, KeptSeries(kept.begin(), kept.begin() + 3)}}, "river_restart_2.dat");
  regions[0]->takeUpCouplingSeries();
  EXPECT_EQ(regions[0]->keptCouplingSeries().at(key).size(), 5u);
}

}  // namespace
}  // namespace Korvella
