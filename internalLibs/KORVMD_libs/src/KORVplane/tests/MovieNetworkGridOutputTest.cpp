// The outputs beside the whole-domain files: the AVS movie, the packets of a network output and
// the bed-load grid as a shapefile.
#include "PlaneTestSupport.h"
#include "WholeDomainTestSupport.h"

#include "FailureReport.h"
#include "KORVcoupling/testing/RecordingCommunicator.h"
#include "KORVplane/bedload/KPGridV.h"
#include "KORVplane/output/KPOutputAVS.h"
#include "KORVplane/output/KPOutputAllNetwork.h"
#include "KORVplane/output/KPOutputSedimentGrid.h"
#include "ProcessRun.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <shapefil.h>

#include <functional>
#include <sstream>

namespace {

using namespace KorvPlane;
using korv::testing::readTextFile;
using planetest::setCell;

// Runs three outputs on small meshes and compares what they leave behind, a text file, recorded
// packets or a shapefile read back, with values worked out by hand. The fixture serves the movie
// and packet tests: SetUp puts known water states on two cells, network() builds an output over
// that mesh and send() passes it one time step, while the communicator keeps the packets in
// sending order. The sediment grid test stands apart, with a hand-linked control volume for the
// ring walk and its own mesh for the file.
class PlaneMovieAndPackets : public ::testing::Test {
protected:
  void SetUp() override {
    // The registry of names is static and outlives a test: until it is released, a name asked for
    // again gets a counter appended.
    Output2::releaseFileNames();
    // Cell 4 is the quad and cell 2 the triangle; the movie numbers them 1 and 2. Their depths of
    // 1 and 0.25 m return in the expected strings below.
    setCell(*grid, 4, 1.0, 2.0, -0.5);
    setCell(*grid, 2, 0.25, 0.0, 0.0);
  }
  void TearDown() override { Output2::releaseFileNames(); }

  // Empty ids select every location, and a null mesh stands for the fixture's grid.
  std::unique_ptr<OutputAllNetwork> network(bool nodeCentered, std::vector<std::string> values,
                                            std::vector<int> ids = {}, Grid* mesh = nullptr) {
    return OutputAllNetwork::create("ascii", planetest::wholeDomain(mesh ? *mesh : *grid, nodeCentered, values),
                                    communicator, "ext", ids);
  }
  void send(Output2& output, double t) {
    output.setNetworkCurrentRunTime(t);
    output.writeIfDue({t, 0.5, 100.0, 0.0});
  }

  // Built anew with the fixture for each test, so states set on its cells do not reach the next
  // one.
  std::unique_ptr<Grid> grid = planetest::readMesh("mixed.2dm", planetest::mixedMesh);
  std::string prefix = korv::testing::testFolder() + "/P";
  Korvella::testing::RecordingCommunicator communicator;
};

TEST_F(PlaneMovieAndPackets, AvsMovieHasTheMeshThenOneBlockPerOutputTimeAndCountsThemAll) {
  OutputAVS movie(grid.get(), 0.0, 10.0, 0.01, "plane", prefix);
  // With an interval of 10 s the call at 5 s is not due, so two blocks are written and the first
  // line of the file says 2.
  planetest::runOutput(movie, {0.0, 5.0, 10.0}, 10.0);
  const double triangleBed = grid->getElementByExternIdx(2).getCenter().z;
  std::ostringstream triangleWse;
  triangleWse << triangleBed + 0.25;
  const std::string nodes = "\t1\t0 \r\n\t2\t0 \r\n\t3\t0.5 \r\n\t4\t0 \r\n\t5\t0 \r\n";
  // One value per node and four per cell, the four split into variables of 1, 1 and 2 components:
  // wse, depth and the velocity vector.
  const std::string block = "\t1\t4 \r\n\t1\t1 \r\nbedlevel, masl \r\n" + nodes +
                            "\t3\t1\t1\t2  \r\nwse , masl  \r\ndepth , m  \r\nvelocity , mps  \r\n"
                            "\t1\t1\t1\t2\t-0.5 \r\n\t2\t" + triangleWse.str() + "\t0.25\t0\t0 \r\n";
  EXPECT_EQ(readTextFile(prefix + "_Movie_AVS.inp"),
            "2          \r\ndata \r\nstep1 \r\n\t5\t2 \r\n"
            "\t1\t0\t0\t0.0 \r\n\t2\t1\t0\t0.0 \r\n\t3\t2\t0\t0.0 \r\n\t4\t0\t1\t0.0 \r\n\t5\t1\t1\t0.0 \r\n"
            "\t1\t1\tquad\t1\t2\t5\t4\r\n\t2\t1\ttri\t2\t3\t5 \r\n" +
                block + "step2\t10 \r\n" + block);
  // 3600 s at 600 s give 7 blocks; at 700 s 6.
  for (const auto& [interval, count] : {std::pair<double, const char*>{600.0, "7 "}, {700.0, "6 "}}) {
    OutputAVS planned(grid.get(), 0.0, interval, 0.01, "plane", prefix);
    // No write follows, so the count must come from the planned end alone: 3600 / 700 gives 5
    // whole intervals, plus the block at the start makes 6.
    planned.initialize({0.0, 0.0, 3600.0, 0.0});
    EXPECT_EQ(readTextFile(prefix + "_Movie_AVS.inp").substr(0, 2), count) << interval;
  }
}

TEST_F(PlaneMovieAndPackets, NetworkPacketsHoldTheFirstComponentAtTheSelectedLocations) {
  auto nodes = network(true, {"depth", "velocity"});
  // The mesh has no element 7. An unknown id is dropped as long as another one matches; {3} alone
  // fails below.
  auto selected = network(false, {"depth"}, {2, 7});
  send(*nodes, 12.0);
  send(*selected, 12.0);
  const std::string common = " byteorder=little_endian encoding=ascii location=all";
  // Nodes 2 and 5 touch both cells and get a mean weighted 0.6 to 0.4, the ratio of cell area per
  // corner (1/4 to 0.5/3): 0.6 * 1 + 0.4 * 0.25 = 0.7 for the depth, 0.6 * 2 = 1.2 for velocity_x.
  const std::vector<std::string> expected = {
      "7" + common + " size=5 time=12.00000 timestep=-1.00000 type=depth | 1;0.7;0.25;1;0.7",
      "7" + common + " size=5 time=12.00000 timestep=-1.00000 type=velocity_x | 2;1.2;0;2;1.2",
      "7" + common + " size=1 time=12.00000 timestep=-1.00000 type=depth | 0.25",
  };
  // An ASSERT, because the loop below indexes sent by the expected count.
  ASSERT_EQ(communicator.sent.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(communicator.sent[k], expected[k]) << k;

  struct Case {
    // Held as a function so that the failure happens inside failsWith and not while the table is
    // built.
    std::function<void()> make;
    const char* failure;
  };
  // One row of 10001 cells, two above the limit.
  auto large = planetest::readMesh("large.2dm", planetest::rectangleMesh(10001, 1, 1.0, 1.0, false));
  const Case cases[] = {
      {[&] { network(false, {"depth"}, {}, large.get()); }, "at most 9999 values per packet, but 10001 elements"},
      {[&] { network(false, {"depth"}, {3}); }, "selects no element"},
      {[&] { network(false, {"max[depth]"}); }, "Data Tracking in output not possible"},
      {[&] { OutputAllNetwork::create("vtk", planetest::wholeDomain(*grid, false, {"depth"}), communicator, "ext", {}); },
       "unknown format for tcp-ip network exchange: vtk"},
  };
  for (const Case& c : cases) EXPECT_TRUE(korv::testing::failsWith(c.make, c.failure)) << c.failure;
}

// A control volume with the edges P-Q, S-P, R-S, Q-R in this order.
struct Square {
  Square() {
    element.setCenter(&centre);
    centre.number = 17;
    // Neighbouring edges share P, S, R and Q in turn although their directions are mixed, so a
    // walk cannot simply take each first node. The expected ring runs clockwise in plan.
    const Korvella::Node* ends[4][2] = {{&p, &q}, {&s, &p}, {&r, &s}, {&q, &r}};
    for (int k = 0; k < 4; ++k) {
      edges[k].firstNode_ = const_cast<Korvella::Node*>(ends[k][0]);
      edges[k].secondNode_ = const_cast<Korvella::Node*>(ends[k][1]);
      element.addEdgeOnce(&edges[k]);
    }
  }
  // The edges keep the addresses of these nodes, so a copied Square would still point into the one
  // it came from.
  Korvella::Node p{0, 0, 0}, q{1, 0, 0}, r{1, 1, 0}, s{0, 1, 0}, centre{0.5, 0.5, 0};
  EdgeV edges[4];
  ElementV element;
};

TEST(PlaneSedimentGrid, RingsWalkTheControlVolumesAndTheFileHoldsOnePolygonZEach) {
  Square square;
  EXPECT_EQ(OutputSedimentGrid::ringOf(square.element),
            (std::vector<const Korvella::Node*>{&square.p, &square.s, &square.r, &square.q}));
  square.edges[2].secondNode_ = &square.centre;  // R-S no longer meets S-P
  EXPECT_TRUE(korv::testing::failsWith([&] { OutputSedimentGrid::ringOf(square.element); },
                                       "control volume of node 17 do not form a closed ring"));

  auto mesh = planetest::readMesh("square.2dm", planetest::unitSquareTriangles);
  GridV bedload(*mesh);
  const std::string stem = korv::testing::testFolder() + "/P_sediment_grid";
  OutputSedimentGrid output(mesh.get(), &bedload, 0.01, "plane", stem);
  output.initialize({});
  output.writeIfDue({1e6, 1.0, 2e6, 0.0});
  output.finalize({});
  SHPHandle file = SHPOpen((stem + ".shp").c_str(), "rb");
  // Stops here if the file did not open, before shapelib is handed a null handle.
  ASSERT_NE(file, nullptr);
  int count = 0, type = 0;
  SHPGetInfo(file, &count, &type, nullptr, nullptr);
  EXPECT_EQ(count, static_cast<int>(bedload.getNumElements()));
  EXPECT_EQ(type, SHPT_POLYGONZ);
  // Shape i is compared with element i, so the records must stand in the order of the bed-load
  // grid.
  for (int i = 0; i < count; ++i) {
    SHPObject* shape = SHPReadObject(file, i);
    EXPECT_EQ(shape->nParts, 1);
    EXPECT_EQ(shape->nVertices, static_cast<int>(bedload.getElement(static_cast<std::size_t>(i)).getNumEdges()));
    SHPDestroyObject(shape);
  }
  SHPClose(file);
  EXPECT_TRUE(korv::testing::failsWith([&] { OutputSedimentGrid(mesh.get(), nullptr, 0.01, "plane", stem); },
                                       "needs the bed-load grid"));
}

}  // namespace
