// The CGNS restart file of a plane region run by the desktop program (KRv4_desktop -b): a wet
// dam break in a closed box of 10 by 2 squares of 4 m, restart_time_step 60, 150 s at steps of
// 0.25 s:
//   - solutions at 0, 60, 120 and 150 s with the layout's names, TimeValues and pointers, the
//     water volume kept to 1e-9, the file opened by ParaView's CGNS reader;
//   - continued from 60 s out of a file of the name the new run writes, the run keeps its
//     solution of 0 s as it was and ends on the uninterrupted state to 1e-9;
//   - a time the file lacks, another mesh, a file without Depth and a missing file end the run
//     with exit 1 and a message naming the fault;
//   - a run killed at three seeded random moments while it writes a solution every second
//     leaves a file that holds every solution before, each readable whole, and a run continues
//     from its latest; the twin the killed run wrote beside it goes with the next run there;
//   - under a file-size limit (as on a full disk) at ten sizes below those of the uninterrupted
//     run's files, and on a small file system at ten sizes (where the test may mount one), the
//     run ends with exit 1 naming the file it could not write, never a crash, and the CGNS file
//     holds every solution before it, each whole, from whose latest a run continues (tried for
//     four of them);
//   - a damaged file continued from 60 s: a NaN in VelocityX, a value of it changed in the
//     file's bytes, a bit of the exponent bias, byte order or size in the type of its HDF5
//     dataset, a zeroed block of 4 KiB and ten seeded bit flips are each refused with exit 1
//     naming the file (the NaN's row, the changed field's checksum, the dataset and its type) or
//     continued exactly as from the sound file;
//   - the examples' reach in a flood (231 nodes) continued at 300 s from its file with bits
//     flipped across the whole file and within the blocks of its groups' link records and
//     indexes: each refused with exit 1 naming the file or continued exactly, never a crash;
//   - a pollutant in a sloshing basin (no bed load, no exchange with the bed: cell-centred
//     solutions only) continued at 20 s from the file (hydraulics and suspended load) carries
//     on as the uninterrupted run (1e-12); a file without its suspended volumes ends the run
//     naming the file and the field.
#include "PlaneProgramSupport.h"
#include "PlaneTestSupport.h"
#include "CgnsTestSupport.h"
#include "FileDamage.h"
#include "ReporterTestSupport.h"
#include "SuspensionProgramSupport.h"
#include "GeometryDigest.h"

#include <gtest/gtest.h>

#include <cgnslib.h>
#include <hdf5.h>
#include <sys/mount.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <numeric>
#include <random>
#include <thread>

namespace {

using planetest::PlaneRegion;
using planetest::ProgramRun;
namespace fs = std::filesystem;

std::string boxMesh(int nx) {
  return planetest::mixedRectangleMesh(
      nx, 2, 4.0, 4.0, [](int, int) { return false; }, [](double, double) { return 0.0; },
      [nx](int i, int) { return 2 * i < nx ? 1 : 2; });
}

PlaneRegion box(const std::string& initial) {
  PlaneRegion region;
  region.name = "box";
  region.mesh = "box.2dm";
  region.initial = initial;
  region.timestep = "total_run_time = 150\nmaximum_time_step = 0.25\ninitial_time_step = 0.25\nCFL = 0.9\n";
  region.output = "console_time_step = 1e6\nrestart_time_step = 60\n";
  return region;
}

const char* const damBreak = "type = index_table\nindex = ( 1 2 )\nh = ( 1 0.5 )\nu = ( 0 0 )\nv = ( 0 0 )\n";

using planetest::runDesktop;

korv::testing::ProcessResult runDesktop(const ProgramRun& run, const PlaneRegion& region, int threads = 2) {
  return runDesktop(run, planetest::commandFile({region}, threads));
}

// The text with every `from` replaced by `to`, which it holds `count` times.
std::string replaced(std::string text, const std::string& from, const std::string& to, int count) {
  int found = 0;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
    ++found;
  }
  EXPECT_EQ(found, count) << from;
  return text;
}

std::string named(const std::string& time) { return "FlowEle" + std::string(25 - time.size(), ' ') + time; }

TEST(PlaneCgnsRestartProgram, TheDesktopRunWritesItsSolutionsAndAContinuedRunEndsOnTheSameState) {
  ProgramRun whole("whole");
  whole.write("box.2dm", boxMesh(10));
  const korv::testing::ProcessResult result = runDesktop(whole, box(damBreak));
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  const std::string path = whole.folder() + "/box_restart.cgns";
  std::vector<double> last;
  {
    const planetest::CgnsFile file(path);
    const std::vector<std::string> expected = {named("0.000000"), named("60.000000"), named("120.000000"),
                                               named("150.000000")};
    EXPECT_EQ(file.solutions(), expected);
    EXPECT_EQ(file.timeValues(4), (std::vector<double>{0.0, 60.0, 120.0, 150.0}));
    EXPECT_EQ(file.solutionPointers(4), expected[0] + expected[1] + expected[2] + expected[3]);
    // Equal triangles over a flat bed: the volume is the sum of the depths times 8 m2.
    const std::vector<double> start = file.fields().at(expected[0] + "/Depth");
    const double volume = 8.0 * std::accumulate(start.begin(), start.end(), 0.0);
    EXPECT_NEAR(volume, 8.0 * (20 * 1.0 + 20 * 0.5), 1e-12);
    for (int s = 2; s <= 4; ++s) {
      const std::vector<double> depths = file.fields().at(expected[s - 1] + "/Depth");
      EXPECT_NEAR(8.0 * std::accumulate(depths.begin(), depths.end(), 0.0), volume, 1e-9 * volume) << expected[s - 1];
    }
    last = file.fields().at(expected[3] + "/Depth");
    EXPECT_NE(last, start) << "the water moved";
  }
  if (!planetest::pvbatchPath().empty()) {
    const nlohmann::json read = planetest::paraviewSummary("cgns", path);
    EXPECT_EQ(read["points"], 33);
    EXPECT_EQ(read["cells"], 40);
  }

  ProgramRun continued("continued");
  continued.write("box.2dm", boxMesh(10));
  fs::copy_file(path, continued.folder() + "/box_restart.cgns");
  const korv::testing::ProcessResult resumed =
      runDesktop(continued, box("type = continue\nfile = box_restart.cgns\nrestart_solution_time = 60\n"));
  ASSERT_EQ(resumed.exitCode, 0) << resumed.out << resumed.err;
  EXPECT_FALSE(continued.exists("box_restart.cgns.bak"));
  const planetest::CgnsFile file(continued.folder() + "/box_restart.cgns");
  EXPECT_EQ(file.solutions(),
            (std::vector<std::string>{named("0.000000"), named("60.000000"), named("120.000000"), named("150.000000")}));
  EXPECT_EQ(file.timeValues(4), (std::vector<double>{0.0, 60.0, 120.0, 150.0}));
  EXPECT_EQ(file.fields().at(named("0.000000") + "/Depth"), planetest::CgnsFile(path).fields().at(named("0.000000") + "/Depth"));
  const std::vector<double> end = file.fields().at(named("150.000000") + "/Depth");
  for (std::size_t c = 0; c < end.size(); ++c) EXPECT_NEAR(end[c], last[c], 1e-9) << "cell " << c;
}

TEST(PlaneCgnsRestartProgram, ARestartTheRunCannotUseEndsItWithExitOne) {
  ProgramRun earlier("earlier");
  earlier.write("box.2dm", boxMesh(10));
  PlaneRegion first = box(damBreak);
  first.timestep = "total_run_time = 60\nmaximum_time_step = 0.25\ninitial_time_step = 0.25\n";
  ASSERT_EQ(runDesktop(earlier, first).exitCode, 0);
  const std::string good = earlier.folder() + "/box_restart.cgns";
  fs::copy_file(good, earlier.folder() + "/nodepth.cgns");
  {
    int file = -1;
    ASSERT_EQ(cg_open((earlier.folder() + "/nodepth.cgns").c_str(), CG_MODE_MODIFY, &file), CG_OK);
    ASSERT_EQ(cg_goto(file, 1, "Zone_t", 1, "FlowSolution_t", 2, "end"), CG_OK);
    ASSERT_EQ(cg_delete_node("Depth"), CG_OK);
    cg_close(file);
  }
  const struct {
    std::string file;
    double time;
    int cells;
    std::string message;
  } cases[] = {
      {good, 30.0, 10,
       "Restart solution time '30' does not exist within the file. Please choose a valid restart solution time. "
       "Valid times are: 0.000 60.000"},
      // Refused when the command file is read, from the geometry digest of the file.
      {good, 60.0, 12, "box_restart.cgns', which was written for another mesh than the mesh './box.2dm': it holds 40 "
                       "cells, the mesh 48."},
      {earlier.folder() + "/nodepth.cgns", 60.0, 10, "lacks the field 'Depth'"},
      {earlier.folder() + "/missing.cgns", 60.0, 10, "missing.cgns"},
  };
  for (const auto& c : cases) {
    ProgramRun run("fault" + std::to_string(&c - cases));
    run.write("box.2dm", boxMesh(c.cells));
    const korv::testing::ProcessResult result = runDesktop(
        run, box("type = continue\nfile = " + c.file + "\nrestart_solution_time = " + std::to_string(c.time) + "\n"));
    EXPECT_EQ(result.exitCode, 1) << c.message;
    const std::string printed = result.out + result.err;
    std::string unwrapped = printed;
    for (std::size_t at; (at = unwrapped.find("\n   ")) != std::string::npos;) unwrapped.erase(at, 4);
    EXPECT_NE(unwrapped.find(c.message), std::string::npos) << c.message << "\n" << printed;
  }
}

// The desktop run writes both restart kinds. A restart of the box 10 % longer (as many nodes and
// cells, elsewhere), from either kind, is refused when the command file is read, naming the file,
// the mesh and what differs; the box's own restart with another friction (a hot start) is taken,
// so is that of the box half a metre higher (the same nodes and cells: another bed, warned of),
// and the longer box's from a file written before it said for which mesh.
TEST(PlaneCgnsRestartProgram, ARestartOfAnotherMeshIsRefusedAndAHotStartOfTheSameMeshTaken) {
  ProgramRun own("own"), raised("raised"), longer("longer");
  own.write("box.2dm", boxMesh(10));
  raised.write("box.2dm", planetest::mixedRectangleMesh(
                              10, 2, 4.0, 4.0, [](int, int) { return false; }, [](double, double) { return 0.5; },
                              [](int i, int) { return 2 * i < 10 ? 1 : 2; }));
  longer.write("box.2dm", planetest::mixedRectangleMesh(
                              10, 2, 4.4, 4.0, [](int, int) { return false; }, [](double, double) { return 0.0; },
                              [](int i, int) { return 2 * i < 10 ? 1 : 2; }));
  PlaneRegion first = box(damBreak);
  first.timestep = "total_run_time = 60\nmaximum_time_step = 0.25\ninitial_time_step = 0.25\n";
  ASSERT_EQ(runDesktop(own, first).exitCode, 0);
  ASSERT_EQ(runDesktop(raised, first).exitCode, 0);
  ASSERT_EQ(runDesktop(longer, first).exitCode, 0);
  const std::string undigestedH5 = longer.folder() + "/undigested.h5";
  const std::string undigestedCgns = longer.folder() + "/undigested.cgns";
  fs::copy_file(longer.folder() + "/box_restart.h5", undigestedH5);
  fs::copy_file(longer.folder() + "/box_restart.cgns", undigestedCgns);
  {
    const hid_t file = H5Fopen(undigestedH5.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
    ASSERT_GE(H5Adelete(file, korv::geometryDigestKey), 0);
    H5Fclose(file);
    int cgns = -1;
    ASSERT_EQ(cg_open(undigestedCgns.c_str(), CG_MODE_MODIFY, &cgns), CG_OK);
    ASSERT_EQ(cg_goto(cgns, 1, "end"), CG_OK);
    ASSERT_EQ(cg_delete_node(korv::geometryDigestKey), CG_OK);
    cg_close(cgns);
  }
  const struct {
    const char* name;
    std::string file;
    int exitCode;
    std::string message;
  } cases[] = {
      {"longer_h5", longer.folder() + "/box_restart.h5", 1,
       "The region 'box' would continue from the restart file '" + longer.folder() +
           "/box_restart.h5', which was written for another mesh than the mesh './box.2dm': 30 of the mesh's 33 "
           "nodes lie where it has no node (or several), the first the node 2 at x = 4, y = 0."},
      {"longer_cgns", longer.folder() + "/box_restart.cgns", 1,
       "The region 'box' would continue from the restart file '" + longer.folder() +
           "/box_restart.cgns', which was written for another mesh than the mesh './box.2dm': 30 of the mesh's 33 "
           "nodes lie where it has no node (or several), the first the node 2 at x = 4, y = 0."},
      {"raised_h5", raised.folder() + "/box_restart.h5", 0,
       "The region 'box' continues from the restart file '" + raised.folder() + "/box_restart.h5', written for the "
       "mesh './box.2dm' with another bed: 33 of its 33 nodes lie at other elevations, the mesh's lower by up to 0.5 m"},
      {"raised_cgns", raised.folder() + "/box_restart.cgns", 0,
       "The region 'box' continues from the restart file '" + raised.folder() + "/box_restart.cgns', written for the "
       "mesh './box.2dm' with another bed: 33 of its 33 nodes lie at other elevations, the mesh's lower by up to 0.5 m"},
      {"own_h5", own.folder() + "/box_restart.h5", 0, ""},
      {"own_cgns", own.folder() + "/box_restart.cgns", 0, ""},
      {"undigested_h5", undigestedH5, 0, ""},
      {"undigested_cgns", undigestedCgns, 0, ""},
  };
  for (const auto& c : cases) {
    ProgramRun run(c.name);
    run.write("box.2dm", boxMesh(10));
    PlaneRegion region = box("type = continue\nfile = " + c.file + "\nrestart_solution_time = 60\n");
    region.friction = "type = strickler\ndefault_friction = 45\nwall_friction = off\n";
    region.timestep = "total_run_time = 70\nmaximum_time_step = 0.25\ninitial_time_step = 0.25\n";
    const korv::testing::ProcessResult result = runDesktop(run, region);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.name << "\n" << result.err;
    EXPECT_NE(Korvella::test::unwrapped(result.out + result.err).find(c.message), std::string::npos)
        << c.name << "\n" << result.out << result.err;
  }
}

TEST(PlaneCgnsRestartProgram, ARunKilledAtAnyMomentLeavesEverySolutionBeforeAndContinuesFromTheLatest) {
  std::mt19937 random(85);
  for (int kill = 0; kill < 3; ++kill) {
    ProgramRun killed("killed" + std::to_string(kill));
    killed.write("box.2dm", boxMesh(10));
    PlaneRegion region = box(damBreak);
    region.timestep = "total_run_time = 100000\nmaximum_time_step = 0.25\ninitial_time_step = 0.25\n";
    region.output = "console_time_step = 1e6\nrestart_time_step = 1\n";
    const std::string path = killed.folder() + "/box_restart.cgns";
    const int delay = std::uniform_int_distribution<int>(0, 400)(random);
    korv::testing::ProcessOptions options;
    options.whileRunning = [&](int pid) {
      // The first solution, then the moment.
      for (int wait = 0; wait < 12000 && !fs::exists(path); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      std::this_thread::sleep_for(std::chrono::milliseconds(delay));
      ::kill(pid, SIGKILL);
    };
    killed.write("model.krc", planetest::commandFile({region}, 2));
    options.workingFolder = killed.folder();
    options.extraEnvironment = {"XDG_CONFIG_HOME=" + killed.folder() + "/config",
                                "XDG_CACHE_HOME=" + killed.folder() + "/cache"};
    const korv::testing::ProcessResult result = korv::testing::runProcess(
        std::string(KORV_BIN_DIR) + "/KRv4_desktop", {"-b", "-f", "model.krc"}, killed.folder(), options);
    ASSERT_EQ(result.exitCode, 128 + SIGKILL) << "killed after " << delay << " ms\n" << result.out << result.err;
    ASSERT_TRUE(fs::exists(path)) << "killed after " << delay << " ms";
    const planetest::CgnsFile file(path);
    const std::vector<std::string> solutions = file.solutions();
    ASSERT_FALSE(solutions.empty()) << "killed after " << delay << " ms";
    std::vector<std::string> expected;
    std::vector<double> times;
    for (std::size_t s = 0; s < solutions.size(); ++s) {
      expected.push_back(named(std::to_string(static_cast<double>(s))));
      times.push_back(static_cast<double>(s));
    }
    EXPECT_EQ(solutions, expected) << "killed after " << delay << " ms";
    EXPECT_EQ(file.timeValues(solutions.size()), times);
    const auto fields = file.fields();
    for (const std::string& solution : expected)
      for (const char* field : {"Depth", "VelocityX", "VelocityY", "held_depth", "fully_wet"})
        EXPECT_EQ(fields.count(solution + "/" + field) == 1 ? fields.at(solution + "/" + field).size() : 0u, 40u)
            << solution << " " << field << ", killed after " << delay << " ms";
    const auto temporaries = [&] {
      std::vector<std::string> names;
      for (const auto& entry : fs::directory_iterator(killed.folder()))
        if (entry.path().extension() == ".tmp") names.push_back(entry.path().filename().string());
      return names;
    };
    EXPECT_FALSE(temporaries().empty()) << "the twin of the file, killed after " << delay << " ms";
    if (kill < 2) {
      PlaneRegion next = box(damBreak);
      next.timestep = "total_run_time = 1\nmaximum_time_step = 0.25\ninitial_time_step = 0.25\n";
      ASSERT_EQ(runDesktop(killed, next).exitCode, 0);
      EXPECT_EQ(temporaries(), std::vector<std::string>{});
      continue;
    }

    ProgramRun continued("continued");
    continued.write("box.2dm", boxMesh(10));
    fs::copy_file(path, continued.folder() + "/latest.cgns");
    PlaneRegion again = box("type = continue\nfile = latest.cgns\nrestart_solution_time = -1\n");
    again.timestep = "total_run_time = " + std::to_string(times.back() + 2.0) +
                     "\nmaximum_time_step = 0.25\ninitial_time_step = 0.25\nstart_time = -1\n";
    again.output = "console_time_step = 1e6\nrestart_time_step = 1\n";
    const korv::testing::ProcessResult resumed = runDesktop(continued, again);
    ASSERT_EQ(resumed.exitCode, 0) << resumed.out << resumed.err;
    EXPECT_EQ(planetest::CgnsFile(continued.folder() + "/box_restart.cgns").solutions().front(), expected.back());
  }
}

// A file system of `bytes` mounted on the folder while it lives (tmpfs; none where the machine
// does not let the test mount one).
class SmallFileSystem {
public:
  SmallFileSystem(const std::string& folder, std::uint64_t bytes) : folder_(folder) {
    mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                       ("size=" + std::to_string(bytes)).c_str()) == 0;
  }
  ~SmallFileSystem() {
    if (mounted_ && ::umount(folder_.c_str()) != 0) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  bool mounted() const { return mounted_; }

private:
  std::string folder_;
  bool mounted_ = false;
};

// The run on a full disk ended with exit 1 naming the file it could not write, and its CGNS file
// holds every solution before, each whole, from whose latest a run continues (when `continued`;
// the file is taken out of the full folder for that).
void expectFullDiskKeepsEverySolutionBefore(const korv::testing::ProcessResult& result, const ProgramRun& full,
                                            const std::string& label, bool continued) {
  EXPECT_EQ(result.exitCode, 1) << label << "\n" << result.out << result.err;
  const std::string printed = Korvella::test::unwrapped(result.out + result.err);
  EXPECT_TRUE(printed.find("box_restart.h5' of the region 'box' failed") != std::string::npos ||
              printed.find("box_restart.cgns' of the region 'box' failed") != std::string::npos)
      << label << "\n" << printed;
  const std::string path = full.folder() + "/box_restart.cgns";
  ASSERT_TRUE(fs::exists(path)) << label;
  std::vector<std::string> solutions;
  {
    const planetest::CgnsFile file(path);
    solutions = file.solutions();
    ASSERT_FALSE(solutions.empty()) << label;
    const auto fields = file.fields();
    for (std::size_t s = 0; s < solutions.size(); ++s) {
      EXPECT_EQ(solutions[s], named(std::to_string(10.0 * static_cast<double>(s)))) << label;
      for (const char* field : {"Depth", "VelocityX", "VelocityY", "held_depth", "fully_wet"})
        EXPECT_EQ(fields.count(solutions[s] + "/" + field) == 1 ? fields.at(solutions[s] + "/" + field).size() : 0u,
                  40u)
            << solutions[s] << " " << field << ", " << label;
    }
  }
  if (!continued) return;
  ProgramRun next(fs::path(full.folder()).filename().string() + "_continued");
  next.write("box.2dm", boxMesh(10));
  fs::copy_file(path, next.folder() + "/latest.cgns", fs::copy_options::overwrite_existing);
  PlaneRegion again = box("type = continue\nfile = latest.cgns\nrestart_solution_time = -1\n");
  again.timestep += "start_time = -1\n";
  const korv::testing::ProcessResult resumed = runDesktop(next, again);
  EXPECT_EQ(resumed.exitCode, 0) << label << "\n" << resumed.out << resumed.err;
  EXPECT_EQ(planetest::CgnsFile(next.folder() + "/box_restart.cgns").solutions().front(), solutions.back())
      << label;
}

// Under a file-size limit (SIGXFSZ ignored: the write fails as on a full disk) at three shares and
// seven seeded sizes below the smaller of the uninterrupted run's files, and on a file system of
// ten seeded sizes below what the uninterrupted run needs (where the test may mount one): the
// results file or the CGNS file fills the disk first, the other one open, and neither's close
// may take the program down. A run continues from the files of the three shares and of the
// first small file system.
TEST(PlaneCgnsRestartProgram, AFullDiskEndsTheRunWithExitOneAndKeepsEverySolutionBefore) {
  PlaneRegion region = box(damBreak);
  region.output = "console_time_step = 1e6\nrestart_time_step = 10\n";
  ProgramRun whole("whole");
  whole.write("box.2dm", boxMesh(10));
  ASSERT_EQ(runDesktop(whole, region).exitCode, 0);
  const std::uintmax_t smaller = std::min(fs::file_size(whole.folder() + "/box_restart.h5"),
                                          fs::file_size(whole.folder() + "/box_restart.cgns"));
  std::mt19937_64 random(108);
  std::vector<std::uint64_t> limits;
  for (const double share : {0.3, 0.6, 0.9}) limits.push_back(static_cast<std::uint64_t>(share * static_cast<double>(smaller)));
  std::uniform_int_distribution<std::uint64_t> belowSmaller(4096, smaller - 1);
  for (int k = 0; k < 7; ++k) limits.push_back(belowSmaller(random));
  for (std::size_t k = 0; k < limits.size(); ++k) {
    const std::uint64_t limit = limits[k];
    const std::string label = "under a limit of " + std::to_string(limit) + " bytes";
    ProgramRun full("full" + std::to_string(limit));
    full.write("box.2dm", boxMesh(10));
    full.write("model.krc", planetest::commandFile({region}, 2));
    korv::testing::ProcessOptions options;
    options.workingFolder = full.folder();
    options.extraEnvironment = {"XDG_CONFIG_HOME=" + full.folder() + "/config",
                                "XDG_CACHE_HOME=" + full.folder() + "/cache"};
    options.fileSizeLimit = limit;
    const korv::testing::ProcessResult result = korv::testing::runProcess(
        std::string(KORV_BIN_DIR) + "/KRv4_desktop", {"-b", "-f", "model.krc"}, full.folder(), options);
    expectFullDiskKeepsEverySolutionBefore(result, full, label, k < 3);
  }

  // The whole run's folder at its largest: both files, the CGNS file's twin, the text files.
  std::uintmax_t needed = 0;
  for (const auto& entry : fs::directory_iterator(whole.folder()))
    if (entry.is_regular_file()) needed += entry.file_size();
  needed += fs::file_size(whole.folder() + "/box_restart.cgns");
  std::uniform_int_distribution<std::uint64_t> belowNeeded(64 * 1024, needed - 1);
  for (int k = 0; k < 10; ++k) {
    const std::uint64_t bytes = belowNeeded(random);
    const std::string label = "on a file system of " + std::to_string(bytes) + " bytes";
    ProgramRun full("small" + std::to_string(bytes));
    const SmallFileSystem fileSystem(full.folder(), bytes);
    if (!fileSystem.mounted()) {
      std::cout << "No file system can be mounted here: the runs on a small one are left out.\n";
      break;
    }
    full.write("box.2dm", boxMesh(10));
    expectFullDiskKeepsEverySolutionBefore(runDesktop(full, region), full, label, k == 0);
  }
}

TEST(PlaneCgnsRestartProgram, ADamagedFileIsRefusedNamingItOrContinuedExactly) {
  ProgramRun earlier("earlier");
  earlier.write("box.2dm", boxMesh(10));
  ASSERT_EQ(runDesktop(earlier, box(damBreak)).exitCode, 0);
  const std::string good = earlier.folder() + "/box_restart.cgns";
  const std::string at60 = named("60.000000");
  std::vector<double> velocities;
  {
    const planetest::CgnsFile file(good);
    velocities = file.fields().at(at60 + "/VelocityX");
  }
  // The run from a copy of the file, continued at 60 s; the fields of its file.
  int runs = 0;
  const auto continueFrom = [&](const std::string& damaged, korv::testing::ProcessResult& result) {
    ProgramRun run("continued" + std::to_string(runs++));
    run.write("box.2dm", boxMesh(10));
    fs::copy_file(damaged, run.folder() + "/damaged.cgns");
    PlaneRegion region = box("type = continue\nfile = damaged.cgns\nrestart_solution_time = 60\n");
    region.timestep += "start_time = -1\n";
    result = runDesktop(run, region);
    return result.exitCode == 0 ? planetest::CgnsFile(run.folder() + "/box_restart.cgns").fields()
                                : std::map<std::string, std::vector<double>>();
  };
  korv::testing::ProcessResult sound;
  const auto expected = continueFrom(good, sound);
  ASSERT_EQ(sound.exitCode, 0) << sound.out << sound.err;

  const auto writeBytes = [&](const std::string& bytes) {
    std::ofstream(earlier.folder() + "/damaged.cgns", std::ios::binary | std::ios::trunc) << bytes;
    return earlier.folder() + "/damaged.cgns";
  };
  struct Damage {
    std::string what;
    std::function<std::string()> make;  // the damaged file
    std::string message;                // the refusal that must come; empty: refused or exact
  };
  std::vector<Damage> damages;
  damages.push_back({"a NaN in VelocityX", [&] {
                       fs::copy_file(good, earlier.folder() + "/nan.cgns", fs::copy_options::overwrite_existing);
                       planetest::CgnsFile file(earlier.folder() + "/nan.cgns", CG_MODE_MODIFY);
                       std::vector<double> values = velocities;
                       values[3] = std::nan("");
                       int field = 0;
                       EXPECT_EQ(cg_field_write(file.file, 1, 1, 2, CGNS_ENUMV(RealDouble), "VelocityX", values.data(),
                                                &field),
                                 CG_OK);
                       // As a run that diverged writes it: its checksum taken of the NaN.
                       const std::string checksum = korv::GeometryDigest().add(values).text();
                       EXPECT_EQ(cg_goto(file.file, 1, "Zone_t", 1, "FlowSolution_t", 2, "VelocityX", 0, "end"),
                                 CG_OK);
                       EXPECT_EQ(cg_delete_node("Checksum"), CG_OK);
                       EXPECT_EQ(cg_descriptor_write("Checksum", checksum.c_str()), CG_OK);
                       return earlier.folder() + "/nan.cgns";
                     },
                     "damaged.cgns' holds nan in row 4 of 40 of the field 'VelocityX' of the solution '" + at60 +
                         "': a run continues only from finite values."});
  damages.push_back({"a value of VelocityX changed in the bytes", [&] {
                       std::string bytes = korv::testing::readTextFile(good);
                       const double value = velocities[7];
                       const std::size_t at = bytes.find(std::string(reinterpret_cast<const char*>(&value), 8));
                       EXPECT_NE(at, std::string::npos);
                       EXPECT_EQ(bytes.find(std::string(reinterpret_cast<const char*>(&value), 8), at + 1),
                                 std::string::npos)
                           << "the value is found once";
                       if (at != std::string::npos) bytes[at] = static_cast<char>(bytes[at] ^ 1);
                       return writeBytes(bytes);
                     },
                     "damaged.cgns' is damaged: the field 'VelocityX' of the solution '" + at60 +
                         "' fails its checksum."});
  damages.push_back({"a zeroed block", [&] {
                       std::string bytes = korv::testing::readTextFile(good);
                       std::fill(bytes.begin() + static_cast<long>(bytes.size() / 2),
                                 bytes.begin() + static_cast<long>(bytes.size() / 2 + 4096), '\0');
                       return writeBytes(bytes);
                     },
                     ""});
  // A bit of the exponent bias, the byte order or the size in the datatype message of
  // VelocityX's HDF5 dataset, which would read its bytes as other numbers: the CGNS library
  // writes object headers that carry their checksum, which the walk of the file's structure
  // holds them against.
  const std::string velocityData = "/base/zone_unstructured/" + at60 + "/VelocityX/ data";
  const h5io::testing::ByteRange type = h5io::testing::datatypeMessage(good, velocityData);
  for (const auto& [byte, bit] : {std::pair{16, 3}, std::pair{1, 0}, std::pair{4, 4}}) {
    damages.push_back({"bit " + std::to_string(bit) + " of byte " + std::to_string(byte) + " of the type of VelocityX",
                       [&, byte = byte, bit = bit] {
                         fs::copy_file(good, earlier.folder() + "/type.cgns", fs::copy_options::overwrite_existing);
                         h5io::testing::flipBit(earlier.folder() + "/type.cgns", type.offset + byte, bit);
                         return earlier.folder() + "/type.cgns";
                       },
                       "damaged.cgns' holds no stored solution to continue from. Please give the results file of a "
                       "run that wrote at least one solution. It cannot be read: it is damaged (its HDF5 object '" +
                           velocityData + "' does not read whole)."});
  }
  std::mt19937 random(2024);
  for (int flip = 0; flip < 10; ++flip) {
    const std::size_t size = fs::file_size(good);
    const std::size_t at = std::uniform_int_distribution<std::size_t>(0, size - 1)(random);
    const int bit = std::uniform_int_distribution<int>(0, 7)(random);
    damages.push_back({"bit " + std::to_string(bit) + " of byte " + std::to_string(at) + " flipped", [&, at, bit] {
                         std::string bytes = korv::testing::readTextFile(good);
                         bytes[at] = static_cast<char>(bytes[at] ^ (1 << bit));
                         return writeBytes(bytes);
                       },
                       ""});
  }
  for (const Damage& damage : damages) {
    korv::testing::ProcessResult result;
    const auto ended = continueFrom(damage.make(), result);
    const std::string printed = Korvella::test::unwrapped(result.out + result.err);
    if (!damage.message.empty()) {
      EXPECT_EQ(result.exitCode, 1) << damage.what << "\n" << printed;
      EXPECT_NE(printed.find(damage.message), std::string::npos) << damage.what << "\n" << printed;
    } else if (result.exitCode == 0) {
      EXPECT_EQ(ended, expected) << damage.what << ": continued, so exactly";
    } else {
      EXPECT_EQ(result.exitCode, 1) << damage.what << "\n" << printed;
      EXPECT_NE(printed.find("damaged.cgns"), std::string::npos) << damage.what << ": refused naming the file\n" << printed;
    }
  }
}

// The examples' reach in a flood (231 nodes, 400 cells: bed load of three classes, suspended sand,
// failing banks, plants) over its first 600 s; its file continued at 300 s. HDF5 lists a group's
// children for the CGNS library through a table of its link records, which the library, where a
// record fails its checksum, frees unfilled: so the flips go across the whole file and within
// the first 512 bytes of every block of link records ("FHDB") and of link-index leaves ("BTLF").
TEST(PlaneCgnsRestartProgram, BitFlipsAcrossALargerFileAreRefusedNamingItOrContinuedExactly) {
  const std::string example = std::string(KORV_SOURCE_DIR) + "/examples/plane_morphodynamics/";
  const std::vector<std::string> inputs = {"reach.2dm", "inflow.txt", "feed.txt", "suspension.txt"};
  ProgramRun earlier("earlier");
  korv::testing::ProcessOptions inEarlier;
  inEarlier.workingFolder = earlier.folder();
  const korv::testing::ProcessResult meshed = korv::testing::runProcess(
      "/usr/bin/python3",
      {std::string(KORV_SOURCE_DIR) + "/examples/tools/make_mesh.py", "--nx", "20", "--ny", "10", "--length", "200",
       "--width", "40", "--slope", "0.002", "--z0", "100", "--floodplain-width", "12", "--floodplain-height", "1.0",
       "--floodplain-cross-slope", "0.02", "--strings", "reach.2dm"},
      earlier.folder(), inEarlier);
  ASSERT_EQ(meshed.exitCode, 0) << meshed.out << meshed.err;
  for (std::size_t k = 1; k < inputs.size(); ++k) fs::copy_file(example + inputs[k], earlier.folder() + "/" + inputs[k]);
  const std::string model =
      replaced(korv::testing::readTextFile(example + "plane_morphodynamics.krc"), "total_run_time = 3600",
               "total_run_time = 600", 1);
  const korv::testing::ProcessResult first = runDesktop(earlier, model);
  ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
  const std::string good = korv::testing::readTextFile(earlier.folder() + "/reach_restart.cgns");
  {
    const planetest::CgnsFile file(earlier.folder() + "/reach_restart.cgns");
    std::vector<std::string> solutions;
    for (const std::string time : {"0.000000", "300.000000", "600.000000"})
      for (const std::string prefix : {"FlowEle", "FlowNod"}) solutions.push_back(prefix + std::string(25 - time.size(), ' ') + time);
    ASSERT_EQ(file.solutions(), solutions);
  }
  // Every INITIAL block continued from "damaged.cgns" at 300 s, for 4 s.
  const korv::testing::ProcessResult written = korv::testing::runProcess(
      "/usr/bin/python3",
      {std::string(KORV_SOURCE_DIR) + "/examples/tools/continue_krc.py", "model.krc", "..", "300", "continued.krc"},
      earlier.folder(), inEarlier);
  ASSERT_EQ(written.exitCode, 0) << written.out << written.err;
  const std::string continued =
      replaced(replaced(korv::testing::readTextFile(earlier.folder() + "/continued.krc"), "../reach_restart.h5",
                        "damaged.cgns", 4),
               "total_run_time = 600", "total_run_time = 304\nstart_time = -1", 1);
  int runs = 0;
  const auto continueFrom = [&](const std::string& bytes, korv::testing::ProcessResult& result) {
    ProgramRun run("continued" + std::to_string(runs++));
    for (const std::string& input : inputs) fs::copy_file(earlier.folder() + "/" + input, run.folder() + "/" + input);
    std::ofstream(run.folder() + "/damaged.cgns", std::ios::binary) << bytes;
    result = runDesktop(run, continued);
    return result.exitCode == 0 ? planetest::CgnsFile(run.folder() + "/reach_restart.cgns").fields()
                                : std::map<std::string, std::vector<double>>();
  };
  korv::testing::ProcessResult sound;
  const auto expected = continueFrom(good, sound);
  ASSERT_EQ(sound.exitCode, 0) << sound.out << sound.err;
  ASSERT_FALSE(expected.empty());

  std::vector<std::size_t> links;
  for (const char* block : {"FHDB", "BTLF"})
    for (std::size_t at = good.find(block); at != std::string::npos; at = good.find(block, at + 1))
      for (std::size_t k = 0; k < 512 && at + k < good.size(); ++k) links.push_back(at + k);
  ASSERT_GT(links.size(), 4096u) << "the zone and its solutions hold many children";
  std::mt19937 random(231);
  std::vector<std::size_t> flips;
  for (int flip = 0; flip < 8; ++flip) flips.push_back(std::uniform_int_distribution<std::size_t>(0, good.size() - 1)(random));
  for (int flip = 0; flip < 16; ++flip)
    flips.push_back(links[std::uniform_int_distribution<std::size_t>(0, links.size() - 1)(random)]);
  int walkedRefusals = 0;
  for (const std::size_t at : flips) {
    const int bit = std::uniform_int_distribution<int>(0, 7)(random);
    const std::string what = "bit " + std::to_string(bit) + " of byte " + std::to_string(at) + " flipped";
    std::string bytes = good;
    bytes[at] = static_cast<char>(bytes[at] ^ (1 << bit));
    korv::testing::ProcessResult result;
    const auto ended = continueFrom(bytes, result);
    const std::string printed = Korvella::test::unwrapped(result.out + result.err);
    if (result.exitCode == 0) {
      EXPECT_EQ(ended, expected) << what << ": continued, so exactly";
      continue;
    }
    EXPECT_EQ(result.exitCode, 1) << what << "\n" << printed;
    EXPECT_NE(printed.find("damaged.cgns"), std::string::npos) << what << ": refused naming the file\n" << printed;
    walkedRefusals += printed.find("damaged.cgns error: it is damaged (its HDF5 object '/base/") != std::string::npos;
  }
  EXPECT_GT(walkedRefusals, 0) << "damage the HDF5 walk finds before the CGNS library opens the file";
}

// The runs step alike (steps of 1 s). The continued run reads the file of the name it writes
// itself (the hydraulics and the suspended load), and keeps its solution of 0 s.
TEST(PlaneCgnsRestartProgram, AContinuedSuspendedLoadCarriesOnAsTheUninterruptedOne) {
  planetest::Suspension pollutant;
  pollutant.initial = "type = index_table\nindex = ( 1 )\nconcentration = ( 0.001 )\nmixture = ( sand )\n";
  pollutant.parameter = std::string(planetest::pollutantParameter) + "diffusion = constant\ndiffusion_factor = 0.5\n";
  const auto basin = [](const planetest::Suspension& suspension, double end, const std::string& initial) {
    planetest::Flume model = planetest::suspendedFlume("basin", suspension);
    model.u = 0.5;
    model.dip = [](double x) { return x < 10.0 ? 0.1 : 0.0; };
    model.restartStep = 20.0;
    PlaneRegion plane = model.region();
    plane.timestep = "total_run_time = " + std::to_string(end) + "\ninitial_time_step = 1\nmaximum_time_step = 1\n";
    if (!initial.empty()) {
      plane.initial = initial;
      plane.timestep += "start_time = -1\n";
    }
    return std::make_pair(model.mesh(), plane);
  };
  const ProgramRun whole("whole"), first("first"), continued("continued");
  const auto [mesh, uninterrupted] = basin(pollutant, 40.0, "");
  for (const ProgramRun* run : {&whole, &first, &continued}) run->write("basin.2dm", mesh);
  ASSERT_EQ(runDesktop(whole, uninterrupted, 1).exitCode, 0);
  ASSERT_EQ(runDesktop(first, basin(pollutant, 20.0, "").second, 1).exitCode, 0);
  const std::string volume = "/suspended_volume0";
  const auto fields = [](const ProgramRun& run) { return planetest::CgnsFile(run.folder() + "/basin_restart.cgns").fields(); };
  const std::map<std::string, std::vector<double>> expected = fields(whole);
  EXPECT_EQ(planetest::CgnsFile(whole.folder() + "/basin_restart.cgns").solutions(),
            (std::vector<std::string>{named("0.000000"), named("20.000000"), named("40.000000")}))
      << "no vertex solution without bed load and with sediment_exchange off";
  ASSERT_EQ(expected.count(named("40.000000") + volume), 1u);
  EXPECT_NE(expected.at(named("40.000000") + volume), expected.at(named("20.000000") + volume)) << "the suspension moved";

  const char* const latest = "type = continue\nfile = basin_restart.cgns\nrestart_solution_time = -1\n";
  fs::copy_file(first.folder() + "/basin_restart.cgns", continued.folder() + "/basin_restart.cgns");
  pollutant.initial = latest;
  const korv::testing::ProcessResult result = runDesktop(continued, basin(pollutant, 40.0, latest).second, 1);
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_FALSE(continued.exists("basin_restart.cgns.bak"));
  const std::map<std::string, std::vector<double>> actual = fields(continued);
  EXPECT_EQ(actual.at(named("0.000000") + volume), expected.at(named("0.000000") + volume));
  EXPECT_EQ(actual.at(named("20.000000") + volume), expected.at(named("20.000000") + volume));
  const std::vector<double>& end = expected.at(named("40.000000") + volume);
  const std::vector<double>& again = actual.at(named("40.000000") + volume);
  ASSERT_EQ(again.size(), end.size());
  for (std::size_t c = 0; c < end.size(); ++c) EXPECT_NEAR(again[c], end[c], 1e-12 * end[c]) << "cell " << c;

  // The same continue from a file whose latest solution lacks the suspended volumes.
  const ProgramRun faulty("faulty");
  faulty.write("basin.2dm", mesh);
  const std::string lacking = faulty.folder() + "/lacking.cgns";
  fs::copy_file(first.folder() + "/basin_restart.cgns", lacking);
  {
    planetest::CgnsFile file(lacking, CG_MODE_MODIFY);
    ASSERT_EQ(cg_goto(file.file, 1, "Zone_t", 1, named("20.000000").c_str(), 0, "end"), CG_OK);
    ASSERT_EQ(cg_delete_node("suspended_volume0"), CG_OK);
  }
  const std::string fromLacking = "type = continue\nfile = lacking.cgns\nrestart_solution_time = -1\n";
  pollutant.initial = fromLacking;
  const korv::testing::ProcessResult refused = runDesktop(faulty, basin(pollutant, 40.0, fromLacking).second, 1);
  EXPECT_EQ(refused.exitCode, 1) << refused.out << refused.err;
  EXPECT_NE(Korvella::test::unwrapped(refused.out + refused.err)
                .find("MORPHOLOGY > SUSPENDED_LOAD > INITIAL \"continue\" of the region 'basin': The CGNS restart file '"),
            std::string::npos)
      << refused.out << refused.err;
  EXPECT_NE(Korvella::test::unwrapped(refused.out + refused.err)
                .find("lacking.cgns' lacks the field 'suspended_volume0' in the solution '" + named("20.000000") + "'"),
            std::string::npos)
      << refused.out << refused.err;
}

}  // namespace
