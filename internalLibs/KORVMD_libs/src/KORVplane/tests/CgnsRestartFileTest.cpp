// The CGNS restart file of a plane region with a bed, plants and a suspended load: its layout,
// solutions, times and pointers, a state that survives writing, reading and writing again, a time
// of the same millisecond replacing its solution, the files it refuses to read (also one whose
// HDF5 structure is damaged; each closed again), a continued run keeping the solutions before its
// time, and a solution that the disk cannot take (a file-size limit) failing while the file
// keeps every solution before.
#include "BedloadTestSupport.h"
#include "CgnsTestSupport.h"

#include "FailureReport.h"
#include "GeometryDigest.h"
#include "KORVcore/CgnsRestart.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/output/KPRestartCGNS.h"
#include "KORVplane/sediment/KPSoilDescription.h"
#include "KORVplane/sediment/KPVegetationState.h"
#include "KORVplane/suspension/KPSuspensionState.h"
#include "KORVroot/BedloadContrVol.h"
#include "OutputClaims.h"
#include "ProcessRun.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <cgnslib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using KorvPlane::RestartCGNS;
using planetest::BedloadModel;
using planetest::CgnsFile;

// Two squares of 1 m, one a quadrilateral, the other two triangles, under 0.5 m of water at
// 0.2 m/s; the first node's soil without layers.
struct BedModel {
  // The flow is set before the start, and the soil layer is taken away only after it. Node 0 then
  // has no layers, which gives the files one node that must be written with a filler value and
  // read back as such.
  BedModel()
      : model(planetest::mixedRectangleMesh(2, 1, 1.0, 1.0, [](int i, int) { return i == 0; },
                                            [](double x, double) { return 0.01 * x; }),
              planetest::regionWithMorphology(planetest::singleGrainMorphology(-1.0))) {
    model.setFlow(0.5, 0.2);
    model.start();
    model.gridV->getElement(0).getSoil().removeLayer(0);
  }
  // Plants in every cell (after the bed-load steps, which would read them).
  void plant() {
    for (std::size_t e = 0; e < model.grid->getNumElements(); ++e)
      model.grid->getElement(e).setVegetation(std::make_unique<KorvPlane::TmpVarElemVegetation>());
  }
  // Suspended states of two classes in every cell.
  void suspend() {
    // Two classes are set up in the cells, and the count is noted for the writers. A writer copies
    // that count when it is created, so this has to be called before writer() for the suspended
    // volumes to reach the file.
    for (std::size_t e = 0; e < model.grid->getNumElements(); ++e)
      model.grid->getElement(e).setSuspendedState(std::make_unique<KorvPlane::ConsVarSusp>(2));
    suspendedClasses = 2;
  }
  // The writer gets the grid, the bed and the parameters, and has the morphology and vegetation
  // switched on. The interval decides which of the offered times are due.
  std::unique_ptr<RestartCGNS> writer(const std::string& name, double interval = 60.0) {
    auto output = std::make_unique<RestartCGNS>(model.grid.get(), model.gridV.get(), model.parameters.get(), 0.0,
                                                interval, 0.01, "channel", folder + "/" + name);
    output->writeMorphology_ = true;
    output->writeVegetation_ = true;
    output->suspendedClasses_ = suspendedClasses;
    return output;
  }
  // A reader of the suspended load of this model's classes.
  std::unique_ptr<RestartCGNS> suspensionReader(const std::string& path) {
    // The count is fixed at 2 and not taken from the model, so the reader also asks for the
    // volumes when the model has no suspended states. The test of unusable files relies on that to
    // find the field missing.
    auto reader = std::make_unique<RestartCGNS>(model.grid.get(), model.gridV.get(), model.parameters.get(), 0.0,
                                                1e32, 0.01, "channel", path);
    reader->suspendedClasses_ = 2;
    return reader;
  }
  BedloadModel model;
  std::size_t suspendedClasses = 0;
  std::string folder = korv::testing::testFolder();
};

// The files below the folder that the process holds open, but for the lock file of its claims
// (OutputClaims.h), which stays open for as long as the claims.
std::vector<std::string> openFilesIn(const std::string& folder) {
  std::vector<std::string> open;
  // Linux lists a process's open descriptors here as symbolic links to their files.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    // A descriptor may be gone by the time its link is read, or may not name a file at all. The
    // error code lets such entries be skipped instead of throwing.
    std::error_code failed;
    const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), failed);
    // The slash after the folder keeps out a neighbouring folder whose name merely begins the same
    // way.
    if (!failed && target.string().rfind(folder + "/", 0) == 0 && target.filename() != korv::outputClaimsFile)
      open.push_back(target.string());
  }
  return open;
}

// Runs a whole output in the order it needs: initialize, offer each time, finalize. The times are
// only offered, and writeIfDue decides which of them become solutions.
void writeAt(RestartCGNS& output, const std::vector<double>& times, double endTime) {
  output.initialize({0.0, 1.0, endTime, 0.0});
  for (const double t : times) output.writeIfDue({t, 1.0, endTime, 0.0});
  output.finalize({});
}

TEST(PlaneCgnsRestart, SolutionsAtStartIntervalsAndEndWithTheirTimesAndPointers) {
  BedModel bed;
  auto output = bed.writer("channel_restart.cgns");
  // With an interval of 60 s the times 0, 60 and 120 are due and 30 and 90 are not. 150 is no
  // multiple of the interval but is written because it is the end time.
  writeAt(*output, {0.0, 30.0, 60.0, 90.0, 120.0, 150.0}, 150.0);
  const CgnsFile file(bed.folder + "/channel_restart.cgns");
  // Each name is exactly 32 characters, the longest CGNS allows: 7 for the kind and 25 for the
  // time, padded on the left. The buffers of 33 below leave room for the closing null.
  const std::vector<std::string> expected = {"FlowEle                 0.000000", "FlowNod                 0.000000",
                                             "FlowEle                60.000000", "FlowNod                60.000000",
                                             "FlowEle               120.000000", "FlowNod               120.000000",
                                             "FlowEle               150.000000", "FlowNod               150.000000"};
  EXPECT_EQ(file.solutions(), expected);
  for (int s = 1; s <= static_cast<int>(expected.size()); ++s) {
    char solution[33] = {};
    CGNS_ENUMT(GridLocation_t) location{};
    ASSERT_EQ(cg_sol_info(file.file, 1, 1, s, solution, &location), CG_OK);
    // CGNS counts from 1 and each time adds its cell solution before its vertex solution, so the
    // odd numbers are at cell centres and the even ones at vertices.
    EXPECT_EQ(location, s % 2 == 1 ? CGNS_ENUMV(CellCenter) : CGNS_ENUMV(Vertex)) << solution;
  }
  // The twin of the file, which took every solution first, has gone.
  for (const auto& entry : std::filesystem::directory_iterator(bed.folder))
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
  char name[33] = {};
  // For an unstructured zone CGNS returns the numbers of vertices, cells and boundary vertices, of
  // which the first two are checked.
  cgsize_t size[3];
  ASSERT_EQ(cg_zone_read(file.file, 1, 1, name, size), CG_OK);
  EXPECT_EQ(std::string(name), "zone_unstructured");
  EXPECT_EQ(size[0], 6);
  EXPECT_EQ(size[1], 3);
  // The quadrilateral then the two triangles, corners from 1.
  std::vector<cgsize_t> connectivity(13), offsets(4);
  // In a mixed section each cell's corners follow its type, 7 for a quadrilateral and 5 for a
  // triangle. The cells thus take 1 + 4, 1 + 3 and 1 + 3 entries, 13 in all, and the offsets have
  // one entry more than there are cells.
  ASSERT_EQ(cg_poly_elements_read(file.file, 1, 1, 1, connectivity.data(), offsets.data(), nullptr), CG_OK);
  EXPECT_EQ(offsets, (std::vector<cgsize_t>{0, 5, 9, 13}));
  EXPECT_EQ(connectivity, (std::vector<cgsize_t>{7, 1, 2, 5, 4, 5, 2, 3, 6, 5, 2, 6, 5}));
  int steps = 0;
  ASSERT_EQ(cg_biter_read(file.file, 1, name, &steps), CG_OK);
  // A step stands for a time and not for a solution, so the eight solutions make four steps.
  EXPECT_EQ(steps, 4);
  EXPECT_EQ(file.timeValues(4), (std::vector<double>{0.0, 60.0, 120.0, 150.0}));
  // The pointers name only the cell solution of each time, which is why every second expected name
  // is joined here.
  EXPECT_EQ(file.solutionPointers(4), expected[0] + expected[2] + expected[4] + expected[6]);
  float exponents[5] = {};
  // Solution 2 is the vertex solution of the first time. The exponents stand for mass, length,
  // time, temperature and angle, so 1, -1, -2 is kg/(m s2), the pascal.
  ASSERT_EQ(cg_goto(file.file, 1, "Zone_t", 1, "FlowSolution_t", 2, "DataArray_t", 9, "end"), CG_OK);
  ASSERT_EQ(cg_exponents_read(exponents), CG_OK);
  EXPECT_EQ(std::vector<float>(exponents, exponents + 5), (std::vector<float>{1, -1, -2, 0, 0})) << "taucriticerosion";
}

TEST(PlaneCgnsRestart, TheStateSurvivesWritingReadingAndWritingAgain) {
  BedModel first;
  // The step comes before the plants are added, and gives the bed-load records values of their own
  // that the second model, which takes no step, can only get from the file.
  first.model.step(1.0);
  first.plant();
  first.suspend();
  for (std::size_t e = 0; e < first.model.grid->getNumElements(); ++e) {
    KorvPlane::TmpVarElemVegetation& plants = *first.model.grid->getElement(e).getVegetation();
    // Every cell gets different values, so a field read back in the wrong cell order or from a
    // constant would show.
    plants.biomass_ = 0.1 * static_cast<double>(e + 1);
    plants.waterTable_ = -1.0 - 0.5 * static_cast<double>(e);
    std::vector<double>& volumes = first.model.grid->getElement(e).getSuspendedState()->suspVolumek_;
    volumes = {0.01 * static_cast<double>(e + 1), 0.002 * static_cast<double>(e + 1)};
  }
  auto written = first.writer("first.cgns");
  // The first time offered is written although 10 s is neither a multiple of the interval of 60 s
  // nor the end at 100 s. The file holds this one pair of solutions.
  writeAt(*written, {10.0}, 100.0);

  // The second model begins with fresh plants and suspended states, then takes each part of the
  // state from the file by its own reader.
  BedModel second;
  second.plant();
  second.suspend();
  second.suspensionReader(first.folder + "/first.cgns")->readSuspension(10.0);
  // Water and plants belong to the cells of the grid, so these two readers work without the bed
  // and its parameters. The morphology further down needs all three.
  RestartCGNS(second.model.grid.get(), nullptr, nullptr, 0.0, 1e32, 0.01, "channel", first.folder + "/first.cgns")
      .readHydraulics(10.0);
  RestartCGNS(second.model.grid.get(), nullptr, nullptr, 0.0, 1e32, 0.01, "channel", first.folder + "/first.cgns")
      .readVegetation(10.0);
  for (std::size_t e = 0; e < second.model.gridV->getNumElements(); ++e) {
    KorvPlane::ElementV& element = second.model.gridV->getElement(e);
    // Clearing the layers first makes sure that the layers written again come from the file and
    // are not left over from the model's own start.
    element.getSoil().clearLayers();
  }
  // A negative time asks for the last solution in the file, here the one at 10 s.
  RestartCGNS(second.model.grid.get(), second.model.gridV.get(), second.model.parameters.get(), 0.0, 1e32, 0.01,
              "channel", first.folder + "/first.cgns")
      .readMorphology(-1.0);
  auto again = second.writer("again.cgns");
  writeAt(*again, {10.0}, 100.0);
  const std::map<std::string, std::vector<double>> before = CgnsFile(first.folder + "/first.cgns").fields();
  // That makes 30 fields, all of them of the single time written. A field added to the output
  // changes this sum as well as the order listed below.
  EXPECT_EQ(before.size(), 6u + 3u + 2u + 5u + 12u + 2u)
      << "the cells (with their friction values), the suspended classes and their water, the plants, the cells' "
         "bed-load records and bend radii, the bed (with the active layer's d90) and one layer";
  // Index 2 is the third cell, whose value was set from e + 1 = 3.
  EXPECT_DOUBLE_EQ(before.at("FlowEle                10.000000/biomass")[2], 0.1 * 3);
  EXPECT_DOUBLE_EQ(before.at("FlowEle                10.000000/suspended_volume1")[2], 0.002 * 3);
  EXPECT_EQ(before.at("FlowNod                10.000000/zdown_layer0")[0], -1e32) << "a node without layers";
  // The comparison is exact, so the values must pass through the file without any rounding. The
  // second file is opened in the first model's folder, since both models of a test use the same
  // one.
  EXPECT_EQ(CgnsFile(first.folder + "/again.cgns").fields(), before);

  // The cell-centred solution's fields in their order, the suspended volumes in m3.
  const CgnsFile file(first.folder + "/first.cgns");
  // The map used above sorts its fields by name, so their order in the file has to be asked from
  // CGNS itself.
  std::vector<std::string> order;
  int fields = 0;
  ASSERT_EQ(cg_nfields(file.file, 1, 1, 1, &fields), CG_OK);
  for (int f = 1; f <= fields; ++f) {
    char name[33] = {};
    CGNS_ENUMT(DataType_t) type{};
    ASSERT_EQ(cg_field_info(file.file, 1, 1, 1, f, &type, name), CG_OK);
    order.push_back(name);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Depth", "VelocityX", "VelocityY", "held_depth", "fully_wet",
                                             "suspended_volume0", "suspended_volume1", "friction_value",
                                             "suspended_load_water_volume", "lowest_bed", "bedload_capacity0",
                                             "critical_shields0", "suspended_share0", "bend_radius", "biomass",
                                             "water_table"}));
  float exponents[5] = {};
  // Array 6 is suspended_volume0, after the three flow fields, held_depth and fully_wet. A single
  // exponent of 3 for length is a volume in m3.
  ASSERT_EQ(cg_goto(file.file, 1, "Zone_t", 1, "FlowSolution_t", 1, "DataArray_t", 6, "end"), CG_OK);
  ASSERT_EQ(cg_exponents_read(exponents), CG_OK);
  EXPECT_EQ(std::vector<float>(exponents, exponents + 5), (std::vector<float>{0, 3, 0, 0, 0})) << "suspended_volume0";
}

// The interval of 0.0001 s makes the second time due, as it comes 0.0004 s after the first. Both
// round to 120.000 s, so the file must end with one time and not two.
TEST(PlaneCgnsRestart, ATimeOfTheSameMillisecondReplacesItsSolution) {
  BedModel bed;
  bed.model.setFlow(0.6, 0.2);
  auto replaced = bed.writer("replaced.cgns", 1e-4);
  replaced->initialize({120.0, 1.0, 200.0, 0.0});
  replaced->writeIfDue({120.0, 1.0, 200.0, 0.0});
  replaced->writeIfDue({120.0004, 1.0, 200.0, 0.0});
  replaced->finalize({});
  const CgnsFile file(bed.folder + "/replaced.cgns");
  // The cell solution keeps the name of the first time while the vertex solution carries the
  // second. The time value below is the exact later one, so the time must not be taken from the
  // cell solution's name.
  EXPECT_EQ(file.solutions(), (std::vector<std::string>{"FlowEle               120.000000", "FlowNod               120.000400"}));
  EXPECT_EQ(file.timeValues(1), (std::vector<double>{120.0004}));
  // The depth is the water level of 0.6 less the bed at the cell's centre, so setFlow gives a
  // level and not a depth.
  EXPECT_EQ(file.fields().at("FlowEle               120.000000/Depth")[0], 0.6 - bed.model.grid->getElement(0).getCenter().z);
}

// Each unusable file is made from a good one by a single change, so that the message can be tied
// to that change. The calls are collected in a table and run in one loop.
TEST(PlaneCgnsRestart, FilesThatCannotServeARestartAreErrorsNamingThem) {
  BedModel bed;
  auto output = bed.writer("good.cgns");
  writeAt(*output, {0.0, 60.0}, 60.0);
  auto plain = bed.writer("plain.cgns");  // hydraulics only
  // Without morphology the file has no vertex solutions, and without vegetation no biomass; the
  // last two cases need one each.
  plain->writeMorphology_ = plain->writeVegetation_ = false;
  writeAt(*plain, {0.0, 60.0}, 60.0);
  std::filesystem::copy_file(bed.folder + "/good.cgns", bed.folder + "/nodepth.cgns");
  std::filesystem::copy_file(bed.folder + "/good.cgns", bed.folder + "/nosolution.cgns");
  {
    // The inner scope closes the changed file before a reader opens it. Solution 3 is the cell
    // solution of 60 s, so the one of 0 s still has its depth.
    CgnsFile file(bed.folder + "/nodepth.cgns", CG_MODE_MODIFY);
    ASSERT_EQ(cg_goto(file.file, 1, "Zone_t", 1, "FlowSolution_t", 3, "end"), CG_OK);
    ASSERT_EQ(cg_delete_node("Depth"), CG_OK);
  }
  {
    CgnsFile file(bed.folder + "/nosolution.cgns", CG_MODE_MODIFY);
    ASSERT_EQ(cg_goto(file.file, 1, "Zone_t", 1, "end"), CG_OK);
    // The list of names is fetched once before the loop, so deleting the solutions does not
    // disturb the iteration.
    for (const std::string& name : file.solutions()) ASSERT_EQ(cg_delete_node(name.c_str()), CG_OK);
  }
  {
    // A bit flipped in the first block of a group's link records.
    std::string bytes = korv::testing::readTextFile(bed.folder + "/good.cgns");
    // "FHDB" is the signature with which HDF5 begins a direct block of a fractal heap, its store
    // for such records. The check that it was found keeps the next line from writing at a
    // meaningless place.
    const std::size_t records = bytes.find("FHDB");
    ASSERT_NE(records, std::string::npos);
    // One bit is turned and the length of the file stays as it was, so the damage only shows when
    // the contents are read.
    bytes[records + 40] = static_cast<char>(bytes[records + 40] ^ 0x08);
    std::ofstream(bed.folder + "/damaged.cgns", std::ios::binary) << bytes;
  }
  // 3 by 1 squares cut into triangles have 8 nodes and 6 cells, so this mesh is already refused by
  // its counts.
  auto other = planetest::readMesh("other.2dm", planetest::rectangleMesh(3, 1, 1.0, 1.0, true));
  // The model's mesh half a metre higher (its bed only: a fit) and 10 % longer (another mesh of
  // its size).
  const std::string higherMesh = planetest::mixedRectangleMesh(
      2, 1, 1.0, 1.0, [](int i, int) { return i == 0; }, [](double x, double) { return 0.5 + 0.01 * x; });
  auto higher = planetest::readMesh("higher.2dm", higherMesh);
  // With squares 1.1 m long the nodes lie at x = 0, 1.1 and 2.2. Only the two at x = 0 coincide
  // with the file's, which gives the 4 of 6 in the message, while the counts agree.
  auto longer = planetest::readMesh("longer.2dm", planetest::mixedRectangleMesh(
                                                      2, 1, 1.1, 1.0, [](int i, int) { return i == 0; },
                                                      [](double x, double) { return 0.01 * x; }));
  const auto read = [&](KorvPlane::Grid& grid, const std::string& name, double t) {
    RestartCGNS(&grid, nullptr, nullptr, 0.0, 1e32, 0.01, "channel", bed.folder + "/" + name).readHydraulics(t);
  };
  // The messages are regular expressions: the brackets of the damaged case are escaped, and '.*'
  // stands for the folder or the object's name.
  const struct {
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {[&] { read(*bed.model.grid, "missing.cgns", 0.0); }, "missing.cgns' of the region 'channel' cannot be opened: "
                                                            "it does not exist."},
      {[&] { read(*bed.model.grid, "damaged.cgns", 0.0); }, "damaged.cgns' of the region 'channel' cannot be opened: it "
                                                            "is damaged \\(its HDF5 object '/base/.*' does not read "
                                                            "whole\\)."},
      {[&] { read(*other, "good.cgns", 0.0); }, "good.cgns' holds a mesh of 6 nodes and 3 elements; the region's mesh "
                                                 "has 8 and 6"},
      {[&] { read(*longer, "good.cgns", 0.0); }, "The region 'channel' would continue from the CGNS restart file '.*good.cgns', "
                                                  "which was written for another mesh than the mesh '.*longer.2dm': 4 of "
                                                  "the mesh's 6 nodes lie where it has no node"},
      {[&] { read(*bed.model.grid, "good.cgns", 30.0); }, "no solution within 0.001 s of 30.000000 s. Valid times are: "
                                                          "0.000 60.000 "},
      {[&] { read(*bed.model.grid, "nodepth.cgns", 60.0); }, "nodepth.cgns' lacks the field 'Depth' in the solution "
                                                             "'FlowEle                60.000000'"},
      {[&] { read(*bed.model.grid, "nosolution.cgns", -1.0); }, "nosolution.cgns' holds no solution FlowEle"},
      {[&] { bed.suspensionReader(bed.folder + "/good.cgns")->readSuspension(60.0); },
       "good.cgns' lacks the field 'suspended_volume0' in the solution 'FlowEle                60.000000'"},
      {[&] {
         // The time -1 finds the last solution, which is why the message names 60 s and not 0 s.
         RestartCGNS(bed.model.grid.get(), nullptr, nullptr, 0.0, 1e32, 0.01, "channel", bed.folder + "/plain.cgns")
             .readVegetation(-1.0);
       },
       "plain.cgns' lacks the field 'biomass' in the solution 'FlowEle                60.000000'"},
      {[&] {
         RestartCGNS(bed.model.grid.get(), bed.model.gridV.get(), bed.model.parameters.get(), 0.0, 1e32, 0.01, "channel",
                     bed.folder + "/plain.cgns")
             .readMorphology(60.0);
       },
       "plain.cgns' holds no solution FlowNod for the bed to continue from."},
  };
  // Taken before the failing reads, so that the check after the loop can show that none of them
  // changed the cell.
  const double depth = bed.model.grid->getElement(0).consVar_.h_;
  for (const auto& c : cases) {
    EXPECT_TRUE(korv::testing::failsWith(c.call, c.message)) << c.message;
    // Run after every case, because a file left open by a failed read could also spoil the
    // following ones.
    EXPECT_EQ(openFilesIn(bed.folder), std::vector<std::string>{}) << c.message << ": the file is closed again";
  }
  EXPECT_EQ(bed.model.grid->getElement(0).consVar_.h_, depth) << "nothing read";
  // The mesh with another bed takes the file, and a file written before it said for which mesh is
  // read as before.
  read(*higher, "good.cgns", 0.0);
  // The depth is taken over as it was written although this bed is half a metre higher. The water
  // surface therefore rises with the bed.
  EXPECT_EQ(higher->getElement(0).consVar_.h_, depth);
  std::filesystem::copy_file(bed.folder + "/good.cgns", bed.folder + "/undigested.cgns");
  {
    CgnsFile file(bed.folder + "/undigested.cgns", CG_MODE_MODIFY);
    ASSERT_EQ(cg_goto(file.file, 1, "end"), CG_OK);
    // Without the stored digest the reader cannot tell that the mesh differs, and the longer mesh
    // is accepted on its equal numbers of nodes and cells.
    ASSERT_EQ(cg_delete_node(korv::geometryDigestKey), CG_OK);
  }
  read(*longer, "undigested.cgns", 0.0);
  EXPECT_EQ(longer->getElement(0).consVar_.h_, depth);
}

// The solution at 30 s, whose twin would grow past the limit, fails naming the file; the file
// keeps the solutions of 0, 10 and 20 s, each read back, the twin goes, and the HDF5 library
// still serves the next file (a twin the library failed to close would leave it damaged).
TEST(PlaneCgnsRestart, ASolutionTheDiskCannotTakeFailsAndTheFileKeepsEverySolutionBefore) {
  BedModel bed;
  const std::string path = bed.folder + "/channel_restart.cgns";
  auto output = bed.writer("channel_restart.cgns", 10.0);
  output->initialize({0.0, 1.0, 1000.0, 0.0});
  std::vector<std::uintmax_t> sizes;
  for (const double t : {0.0, 10.0, 20.0}) {
    output->writeIfDue({t, 1.0, 1000.0, 0.0});
    // The size is read between the writes, which works because the file under its final name is
    // complete after each of them.
    sizes.push_back(std::filesystem::file_size(path));
  }
  {
    // The limit lies half a solution's growth above the present size. If the file grew from 110 to
    // 120 kB, the limit would be 125 kB, enough for what is there but not for the 130 kB of a
    // fourth time. It ends with this scope, so the checks afterwards can write again.
    const korv::testing::FileSizeLimit limit(sizes[2] + (sizes[2] - sizes[1]) / 2);
    EXPECT_TRUE(korv::testing::failsWith([&] { output->writeIfDue({30.0, 1.0, 1000.0, 0.0}); },
                                         "channel_restart.cgns' of the region 'channel' failed"));
  }
  // The output is destroyed without finalize, as after a failed run, and must still leave no twin
  // behind.
  output.reset();
  for (const auto& entry : std::filesystem::directory_iterator(bed.folder))
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
  {
    const CgnsFile file(path);
    EXPECT_EQ(file.solutions(), (std::vector<std::string>{"FlowEle                 0.000000", "FlowNod                 0.000000",
                                                          "FlowEle                10.000000", "FlowNod                10.000000",
                                                          "FlowEle                20.000000", "FlowNod                20.000000"}));
    EXPECT_EQ(file.timeValues(3), (std::vector<double>{0.0, 10.0, 20.0}));
  }
  BedModel again;
  // A new model reads the last surviving solution, both water and bed, so the file is not only
  // listed but usable.
  RestartCGNS(again.model.grid.get(), nullptr, nullptr, 0.0, 1e32, 0.01, "channel", path).readHydraulics(20.0);
  RestartCGNS(again.model.grid.get(), again.model.gridV.get(), again.model.parameters.get(), 0.0, 1e32, 0.01,
              "channel", path)
      .readMorphology(20.0);
  auto next = again.writer("next.cgns");
  writeAt(*next, {0.0, 60.0}, 60.0);
  // Two times with a cell and a vertex solution each make four. That this file can be written
  // shows that the library recovered from the failure.
  EXPECT_EQ(CgnsFile(again.folder + "/next.cgns").solutions().size(), 4u);
}

// A continued run takes into its file the solutions the file of its name holds before the time
// it continues from (the cell and the vertex solutions of 0 and 10 s, of 0 to 30 s, from 20 s),
// with their times and pointers as they were, and writes its own after them; from the start, or
// over a file of another mesh, it writes the file anew.
TEST(PlaneCgnsRestart, AContinuedRunKeepsTheSolutionsBeforeItsTime) {
  BedModel bed;
  auto other = planetest::readMesh("other.2dm", planetest::rectangleMesh(3, 1, 1.0, 1.0, true));
  const std::string path = bed.folder + "/channel_restart.cgns";
  // Builds a solution's name as the file does: std::to_string gives six decimals and the padding
  // fills the time to 25 characters. For 10 s, the 9 characters of "10.000000" get 16 spaces in
  // front.
  const auto name = [](const char* kind, double t) {
    const std::string time = std::to_string(t);
    return std::string(kind) + std::string(25 - time.size(), ' ') + time;
  };
  // Only times before the start of the continued run are kept. From 20 s these are 0 and 10; the
  // old solution of 20 s itself is replaced by the new run's.
  const struct {
    const char* what;
    bool otherMesh;
    double from;
    std::vector<double> kept;
  } cases[] = {
      {"from 20 s", false, 20.0, {0.0, 10.0}},
      {"from the start", false, 0.0, {}},
      {"over a file of another mesh", true, 20.0, {}},
  };
  for (const auto& c : cases) {
    bed.model.setFlow(0.5, 0.2);
    if (c.otherMesh) {
      RestartCGNS earlier(other.get(), nullptr, nullptr, 0.0, 10.0, 0.01, "channel", path);
      writeAt(earlier, {0.0, 10.0, 20.0, 30.0}, 30.0);
    } else {
      // The temporary writer is destroyed at the end of this statement, so the file is closed
      // before it is read below. The other branch gets the same from its scope.
      writeAt(*bed.writer("channel_restart.cgns", 10.0), {0.0, 10.0, 20.0, 30.0}, 30.0);
    }
    // The earlier fields have to be read now, as the continued run writes to the same path.
    const std::map<std::string, std::vector<double>> before = CgnsFile(path).fields();
    bed.model.setFlow(0.7, 0.1);  // the continued run's state differs from the earlier one's
    auto continued = bed.writer("channel_restart.cgns", 10.0);
    KorvPlane::OutputTime time{c.from, 1.0, 30.0, 0.0};
    // This field, and not the start time alone, tells the output that it continues a run. It is
    // set in the case from the start too, where no solution lies before 0 s to be kept.
    time.continuedFrom = c.from;
    continued->initialize(time);
    for (double t = c.from; t <= 30.0; t += 10.0) {
      time.time = t;
      continued->writeIfDue(time);
    }
    continued->finalize(time);
    // Destroying the output makes sure that it has let go of the file before the checks open it.
    continued.reset();
    // The expected times are the kept ones followed by those of the new run: four in the first two
    // cases, and only 20 and 30 over the other mesh.
    std::vector<double> times = c.kept;
    for (double t = c.from; t <= 30.0; t += 10.0) times.push_back(t);
    std::vector<std::string> solutions, pointers;
    for (const double t : times) {
      solutions.push_back(name("FlowEle", t));
      solutions.push_back(name("FlowNod", t));
    }
    const CgnsFile file(path);
    EXPECT_EQ(file.solutions(), solutions) << c.what;
    EXPECT_EQ(file.timeValues(times.size()), times) << c.what;
    std::string expectedPointers;
    for (const double t : times) expectedPointers += name("FlowEle", t);
    EXPECT_EQ(file.solutionPointers(times.size()), expectedPointers) << c.what;
    const std::map<std::string, std::vector<double>> after = file.fields();
    for (const double t : times) {
      const std::string depth = name("FlowEle", t) + "/Depth";
      const bool kept = std::find(c.kept.begin(), c.kept.end(), t) != c.kept.end();
      // The two runs differ in water level, 0.5 against 0.7, so an equal depth shows that a
      // solution is the earlier run's. The comparison must hold for the kept times and fail for
      // the others, which also catches an old solution left under a new time.
      EXPECT_EQ(after.at(depth) == before.at(depth), kept) << c.what << ": " << depth;
    }
    // The twin must be gone after each case, whether solutions were carried over or the file was
    // written anew.
    for (const auto& entry : std::filesystem::directory_iterator(bed.folder))
      EXPECT_NE(entry.path().extension(), ".tmp") << c.what << ": " << entry.path();
  }
}

}  // namespace
