// The results and restart file of a plane sub-domain: its layout (mesh, cell quantities, times),
// its schedule, its link into the run's results file, and reading the hydraulic state, the
// suspended load and the plants back.
#include "PlaneTestSupport.h"

#include "FailureReport.h"
#include "FileDamage.h"
#include "ProcessRun.h"
#include "GeometryDigest.h"
#include "KORVcore/Settings.h"
#include "KORVparse/plane/MeshFile.h"
#include "KORVplane/output/KPRestartHDF5.h"
#include "KORVplane/sediment/KPVegetationState.h"
#include "KORVplane/suspension/KPSuspensionState.h"
#include "TestFolder.h"
#include "h5io/h5io.h"
#include "h5io/PlaneResultsLayout.h"

#include <gtest/gtest.h>
#include <hdf5.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

using namespace KorvPlane;
namespace fs = std::filesystem;
namespace layout = h5io::plane;

// Two quadrilaterals and three triangles; node 4 is missing from the numbering.
const char* const mixedMesh =
    "MESH2D\n"
    "ND 1 0 0 1\nND 2 1 0 2\nND 3 2 0 3\nND 5 0 1 4\nND 6 1 1 5\nND 7 2 1 6\nND 8 3 0 7\n"
    "ND 9 3 1 8\nND 10 0.5 2 9\n"
    "E4Q 1 1 2 6 5 1\nE4Q 2 2 3 7 6 1\nE3T 3 3 8 7 1\nE3T 4 8 9 7 1\nE3T 5 5 6 10 1\n";

// Handed to each writer and reader below; cells at or below this depth appear with depth 0 in the
// results, while the restart data keeps their water.
const double minDepth = 0.01;

// Gives each test a fresh grid of the mixed mesh in its own folder. The tests fill the grid with
// values that follow from the cell index, write them through RestartHDF5, and compare either the
// file's datasets or a second grid that was read back from it.
class PlaneRestartFile : public ::testing::Test {
protected:
  // The results file is a process-wide setting; without the reset, the link test would leave its
  // path to the tests that run after it.
  void TearDown() override { Korvella::getSettings().resultsFile.reset(); }

  // Writes the mesh text again on each call, always the same content under the same name, and
  // returns an independent grid. The file stays in the folder, where a test can read it directly.
  std::unique_ptr<Grid> newGrid() { return planetest::readMesh("mixed.2dm", mixedMesh); }

  // The writer gets a bare pointer to the fixture's grid, so a test that replaces the grid has to
  // do so before it makes the writer.
  std::unique_ptr<RestartHDF5> writer(const std::string& file, double start, double interval,
                                      const std::string& region = "plane") {
    return std::make_unique<RestartHDF5>(grid.get(), nullptr, nullptr, start, interval, minDepth,
                                         region, file);
  }

  // Cell i gets depth base + i, u = 0.1 i, v = -base.
  void setState(Grid& target, double base) {
    // With base 100, cell 3 gets h = 103, u = 0.3 and v = -100. Only the current state is set; the
    // start-of-step values stay as they were.
    for (std::size_t i = 0; i < target.getNumElements(); ++i) {
      ConsVar& state = target.getElement(i).consVar_;
      state.h_ = base + static_cast<double>(i);
      state.u_ = 0.1 * static_cast<double>(i);
      state.v_ = -base;
    }
  }

  static std::vector<double> column(const h5io::File& file, const std::string& path) {
    std::vector<double> values;
    h5io::openDataset(file, path).readInto(values);
    return values;
  }

  // A file of outputs at the given times (multiples of 10 s), cell depths base = time.
  std::string fileWithOutputs(const std::vector<double>& times, double end) {
    // The name is fixed, so a second call in one test would write to the same path. The list of
    // times must not be empty, as its first entry is the start time.
    const std::string name = folder + "/written_restart.h5";
    auto output = writer(name, times.front(), 10.0);
    output->initialize({times.front(), 0.0, end, 0.0});
    // Outputs are numbered by the order in which they are written, not by the interval: the times
    // 0 and 100 give the indices 0 and 1, although ten intervals lie between them.
    for (const double t : times) {
      setState(*grid, t);
      output->writeIfDue({t, 0.5, end, 0.0});
    }
    output->finalize({});
    return name;
  }

  std::string folder = korv::testing::testFolder();
  std::unique_ptr<Grid> grid = newGrid();
};

TEST_F(PlaneRestartFile, MeshIsStoredOnceAsCoordinatesAndMixedTopologyOfNodePositions) {
  const std::string name = folder + "/plane_restart.h5";
  // An interval of 1e32 is not reached within a run, which leaves the outputs at the start and at
  // the end.
  auto output = writer(name, 0.0, 1e32);
  setState(*grid, 0.0);
  grid->getElement(1).consVar_.h_ = minDepth;  // at the minimum: written as dry
  output->initialize({0.0, 0.0, 10.0, 0.0});
  EXPECT_FALSE(fs::exists(name)) << "no file before the first output";
  output->writeIfDue({0.0, 0.0, 10.0, 0.0});

  // The writer is neither finalized nor destroyed at this point, so the output has to be readable
  // on disk as soon as writeIfDue returns.
  const h5io::File file = h5io::openFile(name, h5io::ReadOnly);
  EXPECT_EQ(h5io::readString(file, layout::DomainKindPath), "KORVMD");
  std::vector<std::vector<double>> coordinates;
  h5io::openDataset(file, layout::CoordinatesPath).readInto(coordinates);
  ASSERT_EQ(coordinates.size(), 9u);
  EXPECT_EQ(coordinates[3], (std::vector<double>{0, 1, 4}));  // node 5, after the gap
  EXPECT_EQ(coordinates[8], (std::vector<double>{0.5, 2, 9}));

  h5io::Dataset topology = h5io::openDataset(file, layout::TopologyPath);
  // Each cell takes one code and its corners: two quadrilaterals of 1 + 4 entries and three
  // triangles of 1 + 3 make 10 + 12 = 22.
  EXPECT_EQ(topology.readDimensions(), (h5io::Dimensions{22, 1}));
  EXPECT_EQ(topology.readDataType(), h5io::DataType::Integer32);
  std::vector<double> cells;
  topology.readInto(cells);
  // Code 5 opens a quadrilateral and 4 a triangle, followed by positions in the coordinate table.
  // Cell 1 with the nodes 1 2 6 5 becomes 5, 0, 1, 4, 3, since the missing number 4 moves node 5
  // to position 3 and node 6 to position 4.
  EXPECT_EQ(cells, (std::vector<double>{5, 0, 1, 4, 3, 5, 1, 2, 5, 4, 4, 2, 6, 5, 4, 6, 7, 5, 4, 3, 4, 8}));
  EXPECT_EQ(h5io::readAttribute(file, layout::TopologyPath, layout::ElementCountAttribute), 5.0);
  // readAttribute returns a double whatever the stored type is, so the type itself is looked up
  // through the HDF5 library.
  const hid_t count = H5Aopen_by_name(file.id(), layout::TopologyPath, layout::ElementCountAttribute,
                                      H5P_DEFAULT, H5P_DEFAULT);
  const hid_t type = H5Aget_type(count);
  EXPECT_TRUE(H5Tequal(type, H5T_NATIVE_UINT32) > 0);
  H5Tclose(type);
  H5Aclose(count);

  // With base 0 the depths are 0, 1, 2, 3 and 4; cell 1 was then lowered to the minimum and shows
  // 0.
  EXPECT_EQ(column(file, "/RESULTS/CellsAll/Depth/0"), (std::vector<double>{0, 0, 2, 3, 4}));
  // The velocity -base is a negative zero here; it compares equal to 0, so the sign does not
  // decide the result.
  EXPECT_EQ(column(file, "/RESULTS/CellsAll/VelocityY/0"), (std::vector<double>(5, -0.0)));
  // A tolerance is needed because 0.1 * 3 in doubles is not exactly the literal 0.3.
  EXPECT_NEAR(column(file, "/RESULTS/CellsAll/VelocityX/0")[3], 0.3, 1e-15);
  EXPECT_EQ(h5io::readAttribute(file, "/RESULTS/CellsAll/VelocityX/0", "t"), 0.0);
  // The digest of the mesh as the region read it, which the command file's checks compute too.
  const std::optional<KORVparse::MeshFile> read = KORVparse::MeshFile::read(folder + "/mixed.2dm");
  ASSERT_TRUE(read);
  EXPECT_EQ(h5io::readTextAttribute(file, "/", korv::geometryDigestKey), std::optional<std::string>(read->geometryDigest()));
  EXPECT_EQ(grid->getMeshIdentity().digest, read->geometryDigest());
}

// A mesh of more nodes and cell entries than the writer's slabs of rows (17 161 nodes, 28 166
// cells of 3 and 4 corners): every row as the grid has it, none lost or repeated at a slab's end.
TEST_F(PlaneRestartFile, AMeshOfSeveralSlabsIsStoredRowForRow) {
  // 131 * 131 = 17161 nodes. Of the 16900 squares 5634 become quadrilaterals and 11266 are split
  // in two, which gives 5634 + 22532 = 28166 cells. The fixture's grid is replaced before the
  // writer takes its pointer.
  grid = planetest::readMesh("large.2dm", planetest::mixedRectangleMesh(
                                              130, 130, 1.0, 1.0, [](int i, int j) { return (i + j) % 3 == 0; },
                                              [](double x, double y) { return 0.01 * x - 0.02 * y; }));
  const std::string name = folder + "/large_restart.h5";
  auto output = writer(name, 0.0, 1e32);
  output->initialize({0.0, 0.0, 10.0, 0.0});
  output->writeIfDue({0.0, 0.0, 10.0, 0.0});

  const h5io::File file = h5io::openFile(name, h5io::ReadOnly);
  std::vector<double> coordinates;
  // The dimensions are checked before reading, because the flat vector alone would not show
  // whether the table has three columns.
  h5io::openDataset(file, layout::CoordinatesPath).checkDimensions(grid->getNumNodes(), 3).readInto(coordinates);
  std::vector<double> expected;
  for (std::size_t i = 0; i < grid->getNumNodes(); ++i)
    expected.insert(expected.end(), {grid->getNode(i).x, grid->getNode(i).y, grid->getNode(i).z});
  EXPECT_EQ(coordinates, expected);

  std::vector<double> topology;
  h5io::openDataset(file, layout::TopologyPath).readInto(topology);
  expected.clear();
  for (std::size_t i = 0; i < grid->getNumElements(); ++i) {
    const Element& cell = grid->getElementConst(i);
    // The expected list is built cell by cell from the grid itself. A cell's length varies between
    // 4 and 5 entries, so one lost or repeated entry shifts everything behind it and the
    // comparison fails.
    expected.push_back(cell.isTriangle() ? layout::TriangleCode : layout::QuadrilateralCode);
    for (std::size_t k = 0; k < cell.getNumNodes(); ++k) expected.push_back(cell.getNode(k).index);
  }
  // Holds the mesh at the size that this test depends on; a smaller one could fit into a single
  // slab.
  EXPECT_EQ(grid->getNumElements(), 28166u);
  EXPECT_EQ(topology, expected);
}

// `calls` are the times at which writeIfDue is asked, `outputTimes` those expected in the file as
// the attribute "t" of the outputs.
struct ScheduleCase {
  const char* what;
  double start, interval, end;
  std::vector<double> calls;
  std::vector<double> outputTimes;  // of outputs "0", "1", ...
};

// With interval 100 and end 250, the calls at 0, 100 and 200 fall on the interval and 250 is the
// end; 50 lies between two outputs, and 260 and 270 come after the last one. A start behind the
// end still gives its first output, at 300, and nothing at 400.
TEST_F(PlaneRestartFile, WritesAtStartEveryIntervalAndOnceAtTheEnd) {
  const ScheduleCase cases[] = {
      {"default interval: start and end", 0, 1e32, 200, {0, 10, 150, 200, 210}, {0, 200}},
      {"interval not dividing the run", 0, 100, 250, {0, 50, 100, 200, 250, 260, 270}, {0, 100, 200, 250}},
      {"start after the end", 300, 100, 200, {300, 400}, {300}},
      {"continued run", 100, 50, 200, {100, 150, 200}, {100, 150, 200}},
  };
  int run = 0;
  for (const ScheduleCase& c : cases) {
    // A file of its own per case, so that outputs of an earlier schedule cannot be counted in a
    // later one.
    const std::string name = folder + "/schedule" + std::to_string(run++) + ".h5";
    auto output = writer(name, c.start, c.interval);
    output->initialize({c.start, 0.0, c.end, 0.0});
    for (const double t : c.calls) output->writeIfDue({t, 0.5, c.end, 0.0});
    output->finalize({});
    const h5io::File file = h5io::openFile(name, h5io::ReadOnly);
    std::vector<double> times;
    // Walks the indices until one is missing; a gap in the numbering would cut the list short and
    // fail the comparison of times.
    for (std::size_t k = 0; h5io::exists(file, "/RESULTS/CellsAll/Depth/" + std::to_string(k)); ++k)
      times.push_back(h5io::readAttribute(file, "/RESULTS/CellsAll/Depth/" + std::to_string(k), "t"));
    EXPECT_EQ(times, c.outputTimes) << c.what;
    EXPECT_EQ(h5io::listDatasets(file, "/RESULTS/CellsAll/VelocityX").size(), c.outputTimes.size());
  }
}

TEST_F(PlaneRestartFile, ContinuingRestoresTheStateOfTheRequestedOrLatestTime) {
  std::vector<double> times;
  // Eleven outputs bring a two-digit index. As text "10" sorts before "9", so taking the last name
  // in alphabetical order would restore 90 s where the latest time is 100 s.
  for (int k = 0; k <= 10; ++k) times.push_back(10.0 * k);  // outputs "0" .. "10"
  const std::string name = fileWithOutputs(times, 100.0);

  struct Case {
    double requested, restored;
  };
  // 30.0005 lies within the tolerance of 0.001 s around 30, and -1 asks for the latest output. The
  // request for 0 must give the first output and not be taken for "latest".
  for (const Case c : {Case{30.0005, 30.0}, Case{90.0, 90.0}, Case{-1.0, 100.0}, Case{0.0, 0.0}}) {
    auto target = newGrid();
    // A level that no output produces, so that a start-of-step level left untouched by the reading
    // shows up in the last check of the loop.
    for (std::size_t i = 0; i < target->getNumElements(); ++i) target->getElement(i).startState().wse_ = 77.0;
    RestartHDF5(target.get(), nullptr, nullptr, 0.0, 0.0, minDepth, "plane", name).readHydraulics(c.requested);
    for (std::size_t i = 0; i < target->getNumElements(); ++i) {
      const Element& cell = target->getElement(i);
      const ConsVar& state = cell.consVar_;
      const StartState& start = cell.startState();
      // The formula of setState with the restored time as base: at 30 s, cell 4 has depth 34, u =
      // 0.4 and v = -30.
      const double h = c.restored + static_cast<double>(i), u = 0.1 * static_cast<double>(i);
      EXPECT_EQ(state.h_, h) << c.requested;
      // The start-of-step copies must equal the state that was read, since the first step of the
      // continued run starts from them.
      EXPECT_EQ(start.hOld_, state.h_);
      EXPECT_DOUBLE_EQ(state.u_, u);
      EXPECT_EQ(start.uOld_, state.u_);
      EXPECT_EQ(state.v_, -c.restored);
      EXPECT_EQ(start.vOld_, state.v_);
      // The speed is derived, not stored in the file; the sign of v drops out in the root of the
      // squares.
      EXPECT_DOUBLE_EQ(start.speed(), std::hypot(u, c.restored));
      EXPECT_DOUBLE_EQ(start.wse_, state.h_ + cell.getCenter().z);
    }
  }
}

// The results show a cell at or below the minimum depth as dry; a continued run takes up the
// water it holds and every cell's fully-wet flag as the step that ended there left them. A file
// written before it kept them gives the shown depths and the flags by depth and corners.
TEST_F(PlaneRestartFile, ACellsHeldWaterAndFullyWetFlagSurviveARestart) {
  // The writer is finalized before the file is opened for checking, then two readers follow: one
  // on the complete file, one after its restart group has been removed.
  const std::string name = folder + "/held_restart.h5";
  auto output = writer(name, 0.0, 1e32);
  setState(*grid, 0.0);
  // 0.005 m, below the minimum of 0.01 m: shown as 0 under /RESULTS and kept as 0.005 under
  // /RESTART.
  grid->getElement(1).consVar_.h_ = 0.5 * minDepth;
  const bool flags[] = {false, false, true, false, true};  // cell 3 deep, yet not fully wet
  // The flags are set by hand against what the depths suggest, so a reader that worked them out
  // from the depths would not reproduce them.
  for (std::size_t i = 0; i < grid->getNumElements(); ++i) grid->getElement(i).setFullyWet(flags[i]);
  output->initialize({0.0, 0.0, 10.0, 0.0});
  output->writeIfDue({0.0, 0.0, 10.0, 0.0});
  output->finalize({});
  {
    // The inner block closes the file before the reader opens the same path; the block that
    // removes the group does so for the same reason.
    const h5io::File file = h5io::openFile(name, h5io::ReadOnly);
    EXPECT_EQ(column(file, "/RESULTS/CellsAll/Depth/0")[1], 0.0);
    EXPECT_EQ(column(file, "/RESTART/CellsAll/held_depth/0")[1], 0.5 * minDepth);
  }
  auto target = newGrid();
  RestartHDF5(target.get(), nullptr, nullptr, 0.0, 0.0, minDepth, "plane", name).readHydraulics(0.0);
  for (std::size_t i = 0; i < target->getNumElements(); ++i) {
    // Exact equality, as the held depth has to come back bit for bit and not as the shown one.
    EXPECT_EQ(target->getElement(i).consVar_.h_, grid->getElement(i).consVar_.h_) << i;
    EXPECT_EQ(target->getElement(i).isFullyWet(), flags[i]) << i;
  }

  {
    const h5io::File file = h5io::openFile(name, h5io::ReadWrite);
    // Removing the group link takes the held depths and the flags away together, which leaves a
    // file with the shown results alone.
    ASSERT_GE(H5Ldelete(file.id(), "/RESTART", H5P_DEFAULT), 0);
  }
  auto older = newGrid();
  RestartHDF5(older.get(), nullptr, nullptr, 0.0, 0.0, minDepth, "plane", name).readHydraulics(0.0);
  // Without the held depths the cell starts from the shown value, and its 0.005 m of water is
  // gone.
  EXPECT_EQ(older->getElement(1).consVar_.h_, 0.0);
  const Element& deep = older->getElement(3);
  // The flag is then derived from the restored level and the cell's corner nodes, the same call
  // that the expectation makes.
  EXPECT_EQ(deep.isFullyWet(), deep.allNodesWet(deep.startState().wse_, 0.0));
}

// Starts from one good file with output 0 at 0 s and output 1 at 100 s, and makes copies that each
// differ from it in one respect. Each refusal must match its pattern and leave the grid as it was;
// the last part lists the differences that are accepted.
TEST_F(PlaneRestartFile, UnusableRestartFilesStopTheRunNamingFileAndDataset) {
  const std::string good = fileWithOutputs({0.0, 100.0}, 100.0);
  const auto damaged = [&](const std::string& copyName, const std::function<void(const h5io::File&)>& change) {
    const std::string path = folder + "/" + copyName;
    fs::copy_file(good, path, fs::copy_options::overwrite_existing);
    // The temporary file object lives until the end of this statement, so the change is complete
    // and the file closed before the path is returned.
    change(h5io::openFile(path, h5io::ReadWrite));
    return path;
  };
  const std::string noVelocity = damaged("novelocity.h5", [](const h5io::File& file) {
    H5Ldelete(file.id(), "/RESULTS/CellsAll/VelocityY/1", H5P_DEFAULT);
  });
  // Six rows for five cells, labelled with the right time, so that the search by time succeeds and
  // the size is what stops the reading.
  const std::string longDepth = damaged("longdepth.h5", [](const h5io::File& file) {
    H5Ldelete(file.id(), "/RESULTS/CellsAll/Depth/1", H5P_DEFAULT);
    const std::vector<double> six(6, 1.0);
    h5io::write(file, "/RESULTS/CellsAll/Depth/1", six.data(), {6, 1}).setAttribute("t", 100.0);
  });
  // The attribute is taken from output 0 although 100 s is requested: the times of the outputs
  // have to be readable before one can be chosen.
  const std::string noTimes = damaged("notimes.h5", [](const h5io::File& file) {
    H5Adelete_by_name(file.id(), "/RESULTS/CellsAll/Depth/0", "t", H5P_DEFAULT);
  });
  const std::string notANumber = damaged("nan.h5", [](const h5io::File& file) {
    // The value at index 3 is reported as row 4, since the message counts rows from 1. It stands
    // in the held depths, which the reader takes in preference to the shown ones.
    const std::vector<double> depths = {100, 101, 102, std::nan(""), 104};
    H5Ldelete(file.id(), "/RESTART/CellsAll/held_depth/1", H5P_DEFAULT);
    h5io::write(file, "/RESTART/CellsAll/held_depth/1", depths.data(), {5, 1}).setAttribute("t", 100.0);
  });
  // Two outputs of the depth exchanged, each with its own time: the depths of 100 s lie under
  // the output index of 0 s, beside the velocities of 0 s.
  const auto swap = [](const h5io::File& file) {
    // Three moves through a spare name, because a link cannot be moved onto a name that exists.
    // The attributes belong to the datasets and travel with them.
    H5Lmove(file.id(), "/RESULTS/CellsAll/Depth/0", file.id(), "/RESULTS/CellsAll/Depth/kept", H5P_DEFAULT, H5P_DEFAULT);
    H5Lmove(file.id(), "/RESULTS/CellsAll/Depth/1", file.id(), "/RESULTS/CellsAll/Depth/0", H5P_DEFAULT, H5P_DEFAULT);
    H5Lmove(file.id(), "/RESULTS/CellsAll/Depth/kept", file.id(), "/RESULTS/CellsAll/Depth/1", H5P_DEFAULT, H5P_DEFAULT);
  };
  // Output 0 now claims 100 s in its depth and 0 s in its velocity; the disagreement inside one
  // output is what gives the exchange away.
  const std::string swapped = damaged("swapped.h5", swap);
  // The same exchange with each output's time put back, as a tool that knows nothing of the
  // digests writes it: the depths of 100 s would pass for those of 0 s.
  const std::string relabelled = damaged("relabelled.h5", [&](const h5io::File& file) {
    swap(file);
    // The times are overwritten through plain HDF5 calls, so the stored digests still belong to
    // the former values. The times within each output agree again, and the digest is what remains
    // to reveal the exchange.
    for (const auto& [index, time] : {std::pair{"0", 0.0}, std::pair{"1", 100.0}}) {
      const hid_t object = H5Oopen(file.id(), (std::string("/RESULTS/CellsAll/Depth/") + index).c_str(), H5P_DEFAULT);
      const hid_t attribute = H5Aopen(object, "t", H5P_DEFAULT);
      H5Awrite(attribute, H5T_NATIVE_DOUBLE, &time);
      H5Aclose(attribute);
      H5Oclose(object);
    }
  });
  const std::string flipped = folder + "/flipped.h5";
  fs::copy_file(good, flipped, fs::copy_options::overwrite_existing);
  // The shown depths carry a checksum that is verified on reading, even though the run continues
  // from the held ones.
  planetest::flipStoredBit(flipped, "/RESULTS/CellsAll/Depth/1");
  // 4 KiB of zeros from the object header of a restart quantity's group on, as a disk or a copy
  // loses a block: the groups and headers behind it no longer read.
  const std::string zeroedHeader = folder + "/zeroed_header.h5";
  fs::copy_file(good, zeroedHeader, fs::copy_options::overwrite_existing);
  h5io::testing::zeroBytes(zeroedHeader,
                           {{h5io::testing::objectHeader(zeroedHeader, "/RESTART/CellsAll/held_depth"), 4096}});
  // The mesh of the file with its node 6 20 cm further east: of the same size, but not the
  // file's. With the node half a metre higher instead, it is the file's mesh with another bed.
  std::string moved = mixedMesh;
  // The replaced piece is 10 characters long, from "ND 6" up to the bed value; x changes from 1 to
  // 1.2.
  moved.replace(moved.find("ND 6 1 1 5"), 10, "ND 6 1.2 1 5");
  std::string higher = mixedMesh;
  higher.replace(higher.find("ND 6 1 1 5"), 10, "ND 6 1 1 5.5");
  // The mesh defaults to the one that the file was written for, so a case names a mesh only where
  // the mismatch is the point.
  struct Case {
    std::string file;
    double time;
    std::string pattern;
    std::string mesh = mixedMesh;  // the region's
  };
  const Case cases[] = {
      {folder + "/absent.h5", 0.0, "restart file '.*absent.h5' of the region 'plane' cannot be read: Opening the HDF5 file"},
      {good, 100.001, "'.*written_restart.h5' holds no solution within 0.001 s of the time 100.001"},
      // Named once: the h5io failure goes on without naming the file again.
      {noVelocity, 100.0, "novelocity.h5' lacks the hydraulic state of the mesh's 5 cells: Accessing the HDF5 dataset "
                          "'/RESULTS/CellsAll/VelocityY/1' failed"},
      {longDepth, 100.0, "longdepth.h5' lacks .*The size of the HDF5 dataset '/RESULTS/CellsAll/Depth/1' is invalid"},
      {noTimes, 100.0, "notimes.h5' holds no readable solutions: Accessing the HDF5 attribute '/RESULTS/CellsAll/Depth/0:t' "
                       "failed"},
      {swapped, 100.0, "swapped.h5' holds in its dataset '/RESULTS/CellsAll/VelocityX/0' the time 0 s, but its "
                       "output 0 is that of 100 s: the file's outputs were exchanged or damaged"},
      {relabelled, 100.0, "relabelled.h5' is damaged: its dataset '/RESULTS/CellsAll/Depth/0' holds in its attribute "
                          "'t' another value than it was written with."},
      {flipped, 100.0, "flipped.h5' is damaged: its dataset '/RESULTS/CellsAll/Depth/1' fails its checksum."},
      {zeroedHeader, 100.0, "zeroed_header.h5' cannot be read: Checking whether a HDF5 group or dataset exists at "
                            "'[^']*' failed."},
      {notANumber, 100.0, "nan.h5' holds nan in row 4 of 5 of its dataset '/RESTART/CellsAll/held_depth/1': a run "
                          "continues only from finite values."},
      {good, 100.0, "The region 'plane' would continue from the restart file '.*written_restart.h5', which was written "
                    "for another mesh than the mesh '.*other.2dm': 1 of the mesh's 9 nodes lie where it has no node "
                    "\\(or several\\), the first the node 6 at x = 1.2, y = 1.", moved},
  };
  for (const Case& c : cases) {
    // The region's mesh file gets another name when its text differs, so that the message can be
    // checked for naming the region's mesh and not the one behind the restart file.
    auto target = planetest::readMesh(c.mesh == mixedMesh ? "mixed.2dm" : "other.2dm", c.mesh);
    // Cell 4 gets 7 + 4 = 11, a depth that neither output holds; finding it again after the
    // failure shows that the reader checks before it changes the grid.
    setState(*target, 7.0);
    RestartHDF5 reader(target.get(), nullptr, nullptr, 0.0, 0.0, minDepth, "plane", c.file);
    EXPECT_TRUE(korv::testing::failsWith([&] { reader.readHydraulics(c.time); }, c.pattern)) << c.file;
    EXPECT_EQ(target->getElement(4).consVar_.h_, 11.0) << "unchanged: " << c.file;
  }
  // The same mesh with other materials (other friction zones) or another bed takes the file, and
  // a file written before it said for which mesh (no digest) is read as before, whatever the mesh.
  std::string otherMaterials = mixedMesh;
  // Changes the last field of cell 5, its material, from 1 to 2 and leaves nodes and corners
  // alone.
  otherMaterials.replace(otherMaterials.find("E3T 5 5 6 10 1"), 14, "E3T 5 5 6 10 2");
  // With the digest removed there is nothing to compare the mesh with, so even the moved node,
  // refused above, is accepted here.
  const std::string undigested = damaged("undigested.h5", [](const h5io::File& file) {
    H5Adelete(file.id(), korv::geometryDigestKey);
  });
  for (const auto& [file, mesh] :
       {std::pair{good, otherMaterials}, std::pair{good, higher}, std::pair{undigested, moved}}) {
    auto target = planetest::readMesh("other.2dm", mesh);
    RestartHDF5 reader(target.get(), nullptr, nullptr, 0.0, 0.0, minDepth, "plane", file);
    reader.readHydraulics(100.0);
    // Output 1 was written with base 100, so cell 4 holds 100 + 4.
    EXPECT_EQ(target->getElement(4).consVar_.h_, 104.0) << file;
  }
}

// Cell i: suspended volumes 0.1 i and 0.01 (i + 1) of two classes, biomass 0.5 + i, water
// table -2 - i. A continue that needs a quantity the file lacks names the file and the quantity
// and changes nothing.
TEST_F(PlaneRestartFile, SuspendedLoadAndPlantsAreStoredPerCellAndReadBack) {
  // Gives each cell its suspended and plant state, scaled so that two grids can be told apart.
  // Volumes are written for the classes 0 and 1, so `classes` must be at least 2; a third one
  // keeps what its constructor gave it.
  const auto load = [](Grid& target, std::size_t classes, double scale) {
    for (std::size_t i = 0; i < target.getNumElements(); ++i) {
      Element& cell = target.getElement(i);
      cell.setSuspendedState(std::make_unique<ConsVarSusp>(classes));
      cell.getSuspendedState()->suspVolumek_[0] = scale * 0.1 * static_cast<double>(i);
      cell.getSuspendedState()->suspVolumek_[1] = scale * 0.01 * static_cast<double>(i + 1);
      cell.setVegetation(std::make_unique<TmpVarElemVegetation>());
      cell.getVegetation()->biomass_ = scale * (0.5 + static_cast<double>(i));
      cell.getVegetation()->waterTable_ = scale * (-2.0 - static_cast<double>(i));
    }
  };
  const std::string name = folder + "/loaded_restart.h5";
  setState(*grid, 1.0);
  load(*grid, 2, 1.0);
  auto output = writer(name, 0.0, 1e32);
  // The quantities and the number of classes are chosen before initialize and the first output; a
  // writer left at its defaults stores the hydraulics alone, as the file `plain` below shows.
  output->writeSuspension_ = output->writeVegetation_ = true;
  output->suspendedClasses_ = 2;
  output->initialize({0.0, 0.0, 10.0, 0.0});
  output->writeIfDue({0.0, 0.0, 10.0, 0.0});
  // 10 s is the end of the run, which makes this output 1 in spite of the huge interval.
  output->writeIfDue({10.0, 0.0, 10.0, 0.0});
  output->finalize({});
  {
    const h5io::File file = h5io::openFile(name, h5io::ReadOnly);
    for (const char* quantity : {"suspended_volume0", "suspended_volume1", "biomass", "water_table"}) {
      const std::string path = std::string("/RESULTS/CellsAll/") + quantity + "/1";
      EXPECT_EQ(h5io::openDataset(file, path).readDimensions(), (h5io::Dimensions{5, 1})) << path;
      EXPECT_EQ(h5io::readAttribute(file, path, "t"), 10.0) << path;
    }
    const std::vector<double> second = column(file, "/RESULTS/CellsAll/suspended_volume1/1");
    for (std::size_t i = 0; i < second.size(); ++i)
      EXPECT_EQ(second[i], grid->getElement(i).getSuspendedState()->suspVolumek_[1]) << i;
    // Classes count from 0, so two of them end at suspended_volume1.
    EXPECT_FALSE(h5io::exists(file, "/RESULTS/CellsAll/suspended_volume2"));
  }

  auto target = newGrid();
  // Seven times the stored values: whatever the reader fails to replace differs from the written
  // grid, apart from the first volume of cell 0, which is 0 at any scale.
  load(*target, 2, 7.0);
  RestartHDF5 reader(target.get(), nullptr, nullptr, 0.0, 0.0, minDepth, "plane", name);
  reader.suspendedClasses_ = 2;
  // The two calls reach the same output by different ways, one by its time and one as the latest.
  reader.readSuspension(10.0);
  reader.readVegetation(-1.0);
  for (std::size_t i = 0; i < target->getNumElements(); ++i) {
    const Element& cell = target->getElement(i), &written = grid->getElement(i);
    EXPECT_EQ(cell.getSuspendedState()->suspVolumek_, written.getSuspendedState()->suspVolumek_) << i;
    EXPECT_EQ(cell.getVegetation()->biomass_, written.getVegetation()->biomass_) << i;
    EXPECT_EQ(cell.getVegetation()->waterTable_, written.getVegetation()->waterTable_) << i;
  }

  // The grid still carries load and plants here; they stay out of this file because its writer was
  // not told to store them.
  const std::string plain = fileWithOutputs({0.0, 10.0}, 10.0);  // hydraulics only
  struct Case {
    std::string file;
    std::size_t classes;
    bool vegetation;
    std::string pattern;
  };
  // In the second case the volumes 0 and 1 are in the file and the third is missing, so the
  // failure comes when part of the load could already have been taken over.
  const Case cases[] = {
      {plain, 2, false, "written_restart.h5' lacks the suspended load 'suspended_volume0' of the mesh's 5 cells: "
                        "Accessing the HDF5 dataset '/RESULTS/CellsAll/suspended_volume0/1' failed"},
      {name, 3, false, "loaded_restart.h5' lacks the suspended load 'suspended_volume2'"},
      {plain, 2, true, "written_restart.h5' holds no cell quantity 'biomass' for the vegetation to continue from"},
  };
  for (const Case& c : cases) {
    auto unchanged = newGrid();
    load(*unchanged, c.classes, 7.0);
    RestartHDF5 faulty(unchanged.get(), nullptr, nullptr, 0.0, 0.0, minDepth, "plane", c.file);
    faulty.suspendedClasses_ = c.classes;
    EXPECT_TRUE(korv::testing::failsWith(
        [&] {
          if (c.vegetation)
            faulty.readVegetation(10.0);
          else
            faulty.readSuspension(10.0);
        },
        c.pattern))
        << c.pattern;
    // Class 1 of cell 4 was loaded with 7 * 0.01 * 5 and its biomass with 7 * (0.5 + 4); both must
    // survive the failed reading.
    EXPECT_DOUBLE_EQ(unchanged->getElement(4).getSuspendedState()->suspVolumek_[1], 7.0 * 0.05) << c.pattern;
    EXPECT_DOUBLE_EQ(unchanged->getElement(4).getVegetation()->biomass_, 7.0 * 4.5) << c.pattern;
  }
}

TEST_F(PlaneRestartFile, EveryRegionIsLinkedIntoTheRunsResultsFileBesideTheOthers) {
  const fs::path run = fs::path(folder) / "run";
  fs::create_directories(run);
  // Set before the writers are made, as they find the run's results file through this setting.
  Korvella::getSettings().resultsFile = (run / "results.h5").string();
  // Creates an empty results file; the returned object is dropped at once, so the file is closed
  // before a writer links into it.
  h5io::openFile((run / "results.h5").string(), h5io::Truncate);
  for (const std::string region : {"upper", "lower"}) {
    // The writer goes out of scope at the end of each pass, before the folder is renamed below.
    auto output = writer((run / (region + "_restart.h5")).string(), 0.0, 1e32, region);
    output->initialize({0.0, 0.0, 1.0, 0.0});
    setState(*grid, region == "upper" ? 1.0 : 2.0);
    output->writeIfDue({0.0, 0.0, 1.0, 0.0});
  }

  const fs::path moved = fs::path(folder) / "moved";
  // After the rename the old folder no longer exists, so a link with an absolute path would lead
  // nowhere.
  fs::rename(run, moved);  // the links are relative to the results file
  const h5io::File results = h5io::openFile((moved / "results.h5").string(), h5io::ReadOnly);
  EXPECT_EQ(h5io::readString(results, layout::DomainKindPath), "KORVMD");
  // Cell 1 holds base + 1: 2 for the upper region with base 1, 3 for the lower one with base 2.
  // Different values show that each link leads to its own file.
  EXPECT_EQ(column(results, "/Domain/upper/RESULTS/CellsAll/Depth/0")[1], 2.0);
  EXPECT_EQ(column(results, "/Domain/lower/RESULTS/CellsAll/Depth/0")[1], 3.0);
  EXPECT_EQ(h5io::readAttribute(results, "/Domain/lower/CellsAll/Topology", "number_of_elements"), 5.0);

  // The multi-domain results program reads both regions through the links.
  std::ofstream(moved / "results.json") << R"({"RESULTS":{"EXPORT":[{"format":"xdmf"}]}})";
  korv::testing::ProcessOptions options;
  // The program runs inside the moved folder, so the bare file names in its arguments resolve
  // there.
  options.workingFolder = moved.string();
  const korv::testing::ProcessResult exported = korv::testing::runProcess(
      std::string(KORV_BIN_DIR) + "/KRv4_KORVMD_results",
      {"-f", "results.json", "-r", "results.h5", "-o", "run.xdmf"}, folder, options);
  // An ASSERT, since the output file read next may not exist when the program fails.
  ASSERT_EQ(exported.exitCode, 0) << exported.out << exported.err;
  const std::string xdmf = korv::testing::readTextFile((moved / "run.xdmf").string());
  for (const char* part : {"Name=\"upper\"", "Name=\"lower\"", "TopologyType=\"Mixed\"", "NumberOfElements=\"5\"",
                           "/Domain/lower/RESULTS/CellsAll/VelocityY/0", "Name=\"Depth\""})
    EXPECT_NE(xdmf.find(part), std::string::npos) << part << " in\n" << xdmf;
}

TEST_F(PlaneRestartFile, AFileThatCannotBeWrittenStopsTheRunNamingIt) {
  auto output = writer(folder + "/missing/plane_restart.h5", 0.0, 1e32);
  // The missing folder goes unnoticed here because the file is not created before the first
  // output; the failure therefore belongs to writeIfDue.
  output->initialize({0.0, 0.0, 1.0, 0.0});
  EXPECT_TRUE(korv::testing::failsWith(
      [&] { output->writeIfDue({0.0, 0.0, 1.0, 0.0}); },
      "Writing the results file '.*missing/plane_restart.h5' of the region 'plane' failed: Opening the HDF5 file"));
}

}  // namespace
