// The bed load of a plane region through the programs (KRC -> KRv4_converter ->
// KRv4_KORVMD_setup -> KRv4_KORVMD_omp): a uniform channel carries Meyer-Peter and Mueller's
// rate across its middle and keeps its bed there, a trench in it migrates downstream, erosion
// stops on a fixed bed 5 cm down; a closed flume whose water starts moving keeps its sediment and
// gives the same bed on 1 and 15 threads, an armour holds until its threshold; the results file
// holds the bed a continued run starts from, a moving bed follows its file, and the blocks this
// build lacks stop the run by name.
#include "BedloadProgramSupport.h"
#include "FileDamage.h"
#include "PlaneTestSupport.h"

#include "ReporterTestSupport.h"
#include "TestFolder.h"
#include "h5io/Dataset.h"
#include "h5io/File.h"
#include "h5io/PlaneResultsLayout.h"

#include <hdf5.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

namespace {

using planetest::Flume;
using planetest::ProgramRun;

// A flume of 40 m x 4 m with walls all round whose water (0.5 m deep) starts at 2 m/s: the flow
// runs into the far wall and back, scouring at one end and depositing at the other.
Flume closedFlume(const std::string& region) {
  Flume model;
  model.name = region;
  model.u = 2.0;
  model.bedMaterial = planetest::singleClassBed();
  return model;
}

// Three classes in two layers over the multi-class Meyer-Peter and Mueller formula.
Flume threeClassFlume(const std::string& region) {
  Flume model = closedFlume(region);
  planetest::useThreeClassBed(model);
  return model;
}

struct VolumeChange {
  double net = 0.0;
  double moved = 0.0;
};

// (1 - p) sum A dz over the nodes between the first and the last output, and its magnitudes.
VolumeChange volumeChange(const ProgramRun& run, const Flume& model, double porosity = 0.37) {
  const std::vector<double> start = run.nodes(model.name, "z_bed", 0);
  const std::vector<double> end = run.nodes(model.name, "z_bed", run.nodeOutputs(model.name, "z_bed") - 1);
  const std::vector<double> areas = planetest::nodeAreas(model);
  VolumeChange change;
  for (std::size_t n = 0; n < areas.size(); ++n) {
    const double v = (1.0 - porosity) * areas[n] * (end.at(n) - start.at(n));
    change.net += v;
    change.moved += std::fabs(v);
  }
  return change;
}

// The last output of a node quantity.
std::vector<double> lastNodes(const ProgramRun& run, const std::string& region, const std::string& quantity) {
  return run.nodes(region, quantity, run.nodeOutputs(region, quantity) - 1);
}

// The last value of a column of a history file of the run.
double lastHistoryValue(const ProgramRun& run, const std::string& file, std::size_t column) {
  std::istringstream lines(korv::testing::readTextFile(run.folder() + "/" + file));
  std::string line, last;
  while (std::getline(lines, line))
    if (!line.empty() && line[0] != '#' && line.find_first_not_of(" \t\r") != std::string::npos) last = line;
  std::istringstream values(last);
  double value = std::nan("");
  for (std::size_t c = 0; c <= column && (values >> value); ++c) {
  }
  return value;
}

// Uniform flow at normal depth in a channel of 200 m x 10 m (2 per mill, Strickler 30,
// 20 m3/s, 5 mm sand) between a hydrograph and an h-Q outflow, walls for the sediment at both
// ends: the bed load across the middle (the cross string's Qsed) is the width times
// 8 (theta - 0.047)^1.5 sqrt((s - 1) g d^3) from the depth and speed of the cells there, within
// 2 %, and the bed within 20 m of the middle moves less than 1 mm in 5 min.
TEST(PlaneBedloadProgram, MeyerPeterMuellerAcrossTheMiddleOfAUniformChannel) {
  const double width = 10.0, k = 30.0;
  const Flume model = planetest::uniformChannelFlume();
  const ProgramRun run;
  planetest::writeChannelSeries(run);
  const korv::testing::ProcessResult result = planetest::runFlume(run, model);
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;

  const std::vector<double> h = run.cells("channel", "Depth", 1);
  const std::vector<double> u = run.cells("channel", "VelocityX", 1);
  const double g = 9.81, d = 0.005;
  double rate = 0.0;
  int cells = 0;
  for (int j = 0; j < model.ny; ++j)
    for (int i : {model.nx / 2 - 1, model.nx / 2})
      for (int half = 0; half < 2; ++half) {
        const std::size_t c = static_cast<std::size_t>(2 * (j * model.nx + i) + half);
        const double cf = k * std::pow(h.at(c), 1.0 / 6.0) / std::sqrt(g);
        const double theta = u.at(c) * u.at(c) / (cf * cf) / (1.65 * g * d);
        rate += width * 8.0 * std::pow(theta - 0.047, 1.5) * std::sqrt(1.65 * g * d * d * d);
        ++cells;
      }
  rate /= cells;
  EXPECT_NEAR(lastHistoryValue(run, "channel_sd_mid_th.dat", 1), rate, 0.02 * rate) << "by hand " << rate;

  const std::vector<double> start = run.nodes("channel", "z_bed", 0);
  const std::vector<double> end = lastNodes(run, "channel", "z_bed");
  for (int j = 0; j <= model.ny; ++j)
    for (int i = model.nx / 2 - 2; i <= model.nx / 2 + 2; ++i) {
      const std::size_t n = static_cast<std::size_t>(j * (model.nx + 1) + i);
      EXPECT_LT(std::fabs(end.at(n) - start.at(n)), 1e-3) << "x = " << i * model.dx;
    }
}

// A trench 0.3 m deep and 40 m long in the uniform channel fills from upstream and scours
// downstream: the centre of its missing volume moves downstream in 20 min.
TEST(PlaneBedloadProgram, ATrenchMigratesDownstream) {
  const double slope = 0.002;
  Flume model = planetest::uniformChannelFlume();
  model.dip = [](double x) { return std::fabs(x - 80.0) < 20.0 ? 0.15 * (1.0 + std::cos((x - 80.0) / 20.0 * M_PI)) : 0.0; };
  model.runTime = 1200.0;
  const ProgramRun run;
  planetest::writeChannelSeries(run);
  const korv::testing::ProcessResult result = planetest::runFlume(run, model);
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  const std::vector<double> areas = planetest::nodeAreas(model);
  const auto centre = [&](const std::vector<double>& z) {
    double moment = 0.0, volume = 0.0;
    for (int j = 0; j <= model.ny; ++j)
      for (int i = 3; i <= 17; ++i) {
        const std::size_t n = static_cast<std::size_t>(j * (model.nx + 1) + i);
        const double x = i * model.dx;
        const double missing = std::max(0.0, slope * (model.nx * model.dx - x) - z.at(n)) * areas[n];
        moment += missing * x;
        volume += missing;
      }
    return moment / volume;
  };
  EXPECT_GT(centre(lastNodes(run, "channel", "z_bed")), centre(run.nodes("channel", "z_bed", 0)) + 1.0);
}

TEST(PlaneBedloadProgram, AClosedFlumeKeepsItsSedimentAndItsBedOnOneAndFifteenThreads) {
  for (const auto& make : {closedFlume, threeClassFlume}) {
    std::vector<double> beds[2];
    for (int threads : {1, 15}) {
      const ProgramRun run(std::to_string(threads));
      const Flume model = make("flume");
      const korv::testing::ProcessResult result = planetest::runFlume(run, model, threads);
      ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
      const VolumeChange change = volumeChange(run, model);
      EXPECT_GT(change.moved, 0.1) << "the flow moves a tenth of a cubic metre and more";
      EXPECT_LE(std::fabs(change.net), 1e-10 * change.moved) << model.diameters;
      beds[threads == 1 ? 0 : 1] = lastNodes(run, model.name, "z_bed");
    }
    ASSERT_EQ(beds[0].size(), beds[1].size());
    for (std::size_t n = 0; n < beds[0].size(); ++n) EXPECT_NEAR(beds[0][n], beds[1][n], 1e-12) << n;
  }
}

// The node histories book the bed load as it moved the bed: at every node of the closed flume
// the solids its control volume gained, (1 - p) A dz, are the integral of its bed-load balance
// (integrate[grain_bedload], each step's net inflow times the step's length), to 1e-9 of the
// largest gain, with the history every 0.5 s, also under a morphological cycle of 5 steps, whose
// one bed-load step moves the bed over the whole cycle.
TEST(PlaneBedloadProgram, TheNodeHistoriesIntegralOfTheBedLoadBalanceIsWhatTheBedGained) {
  for (const int cycle : {0, 5}) {
    Flume model = closedFlume("flume");
    const std::vector<double> areas = planetest::nodeAreas(model);
    std::string nodes;
    for (std::size_t n = 1; n <= areas.size(); ++n) nodes += std::to_string(n) + " ";
    model.output = planetest::krcBlock("SPECIAL_OUTPUT",
                                       "type = node_history\nnode_values = ( integrate[grain_bedload] )\nnode_ids = ( " +
                                           nodes + ")\nhistory_one_file = yes\noutput_time_step = 0.5\n");
    planetest::PlaneRegion plane = model.region();
    if (cycle > 0) plane.timestep += "morph_cycle = constant\ncycle_step = " + std::to_string(cycle) + "\n";
    const ProgramRun run(std::to_string(cycle));
    run.write(model.name + ".2dm", model.mesh());
    const korv::testing::ProcessResult result = run.run(planetest::commandFile({plane}, 1));
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<double> start = run.nodes(model.name, "z_bed", 0);
    const std::vector<double> end = lastNodes(run, model.name, "z_bed");
    std::map<std::string, std::vector<double>> booked =
        planetest::accumulatedValues(run.folder() + "/" + model.name + "_min_max_int_values.dat");
    std::vector<double> gained(areas.size());
    for (std::size_t n = 0; n < areas.size(); ++n) gained[n] = 0.63 * areas[n] * (end[n] - start[n]);
    const double largest = std::fabs(*std::max_element(gained.begin(), gained.end(),
                                                       [](double a, double b) { return std::fabs(a) < std::fabs(b); }));
    EXPECT_GT(largest, 1e-3) << "the flow moves the bed";
    for (std::size_t n = 0; n < areas.size(); ++n) {
      const std::vector<double>& integrals = booked["nd_" + std::to_string(n + 1)];
      ASSERT_EQ(integrals.size(), 2u) << "the balance and the outflow of node " << n + 1;
      EXPECT_NEAR(integrals[0], gained[n], 1e-9 * largest) << "node " << n + 1 << ", cycle " << cycle;
    }
  }
}

// The upstream end of the uniform channel, which the sediment wall feeds nothing, scours down
// to a fixed bed 5 cm below the ground and stops on it (1e-9 m); no node ends below it.
TEST(PlaneBedloadProgram, ErosionStopsOnAFixedBedFiveCentimetresDown) {
  Flume model = planetest::uniformChannelFlume();
  model.bedMaterial = planetest::singleClassBed(-0.05);
  const ProgramRun run;
  planetest::writeChannelSeries(run);
  const korv::testing::ProcessResult result = planetest::runFlume(run, model);
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  const std::vector<double> start = run.nodes(model.name, "z_bed", 0);
  const std::vector<double> end = lastNodes(run, model.name, "z_bed");
  const std::vector<double> fixed = lastNodes(run, model.name, "zfix");
  int onFixedBed = 0;
  for (std::size_t n = 0; n < end.size(); ++n) {
    EXPECT_NEAR(fixed[n], start[n] - 0.05, 1e-12);
    EXPECT_GE(end[n], fixed[n] - 1e-9) << n;
    if (std::fabs(end[n] - fixed[n]) <= 1e-9) ++onFixedBed;
  }
  EXPECT_GT(onFixedBed, 0) << "the scour reaches the fixed bed";
}

// An armour holds the bed at its level (to 1e-12 m) while the flow stays below its threshold
// and breaks once the flow exceeds it: d90 of the armour five times the 1 mm grain (theta has
// to reach 5^0.67 theta_c = 0.138), or tau_erosion_start 5 N/m2. At 0.3 m/s the flume's theta
// is about 0.08 and tau 1.2 N/m2 (the bare bed moves), at 2 m/s 3.4 and 55 N/m2.
TEST(PlaneBedloadProgram, AnArmourHoldsUntilItsThresholdIsExceeded) {
  struct Case {
    const char* soil;
    double u;
    bool holds;
  };
  const Case cases[] = {{"", 0.3, false},
                        {"d90_armored_layer = 5\n", 0.3, true},
                        {"d90_armored_layer = 5\n", 2.0, false},
                        {"tau_erosion_start = 5\n", 0.3, true},
                        {"tau_erosion_start = 5\n", 2.0, false}};
  const ProgramRun run;
  for (const Case& c : cases) {
    Flume model = closedFlume("armour");
    model.bedMaterial = planetest::singleClassBed(-1.0, c.soil);
    model.u = c.u;
    const korv::testing::ProcessResult result = planetest::runFlume(run, model);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<double> start = run.nodes("armour", "z_bed", 0);
    const std::vector<double> end = lastNodes(run, "armour", "z_bed");
    double moved = 0.0;
    for (std::size_t n = 0; n < end.size(); ++n) moved = std::max(moved, std::fabs(end[n] - start[n]));
    if (c.holds)
      EXPECT_LT(moved, 1e-12) << c.soil << c.u;
    else
      EXPECT_GT(moved, 1e-6) << c.soil << c.u;
  }
}

// A continued run starts from the bed, active layer and soils that the results file holds at
// the restart time.
TEST(PlaneBedloadProgram, AContinuedRunStartsFromTheBedOfTheRestartTime) {
  const ProgramRun run;
  Flume first = threeClassFlume("first");
  first.restartStep = 30.0;
  ASSERT_EQ(planetest::runFlume(run, first).exitCode, 0);
  std::map<std::string, std::vector<double>> atRestart;
  const char* const quantities[] = {"z_bed", "beta_cv_grain0", "beta_cv_grain2", "zdown_cv", "thickness_cv", "zfix",
                                    "number_layers", "zdown_layer0", "beta_layer_grain1_layer0"};
  for (const char* quantity : quantities) atRestart[quantity] = run.nodes("first", quantity, 1);
  EXPECT_NE(atRestart["z_bed"], run.nodes("first", "z_bed", 0)) << "the bed moved before the restart";
  Flume second = threeClassFlume("second");
  second.morphologyInitial = "type = continue\nfile = first_restart.h5\nrestart_solution_time = 30\n";
  second.runTime = 10.0;
  const korv::testing::ProcessResult result = planetest::runFlume(run, second);
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  for (const char* quantity : quantities) EXPECT_EQ(run.nodes("second", quantity, 0), atRestart[quantity]) << quantity;
}

// A node of the moving bed goes linearly from its mesh level to the first row of the file, or
// from a row at 0 that the file gives; the file's faults end the run naming it.
TEST(PlaneBedloadProgram, AMovingBedFollowsItsFileAndItsFaultsNameIt) {
  const ProgramRun run;
  Flume model = closedFlume("moving");
  model.u = 0.0;
  model.runTime = 20.0;
  model.restartStep = 10.0;
  model.geometry = "MOVABLE_BED {\n   file = moving.txt\n}\n";
  run.write("moving.txt", "0 5 30\n20 -0.2 0.4\n");
  ASSERT_EQ(planetest::runFlume(run, model).exitCode, 0);
  // The series gives a step the value of its start, so the node trails by up to one step (of
  // at most 0.3 s here: 0.003 m at 0.01 m/s, 0.006 m at 0.02 m/s).
  const std::vector<double> half = run.nodes("moving", "z_bed", 1);
  EXPECT_GE(half.at(4), -0.1);
  EXPECT_NEAR(half.at(4), -0.1, 0.003) << "half way at 10 s";
  EXPECT_LE(half.at(29), 0.2);
  EXPECT_NEAR(half.at(29), 0.2, 0.006) << "node 30 rises";
  EXPECT_NEAR(run.nodes("moving", "z_bed", 2).at(4), -0.2, 0.003);

  // From the row at 0 (node 5 at 0.1) to -0.2 at 20 s: -0.05 at 10 s; node 30 jumps to 0.2 at
  // the start and reaches 0.4, whatever the bed load does around it; one row at 0 alone holds the
  // node there.
  run.write("moving.txt", "0 5 30\n0 0.1 0.2\n20 -0.2 0.4\n");
  ASSERT_EQ(planetest::runFlume(run, model).exitCode, 0);
  EXPECT_NEAR(run.nodes("moving", "z_bed", 1).at(4), -0.05, 0.005) << "half way at 10 s";
  EXPECT_NEAR(run.nodes("moving", "z_bed", 2).at(29), 0.4, 0.006) << "the bed load does not hold it back";
  run.write("moving.txt", "0 5\n0 0.1\n");
  ASSERT_EQ(planetest::runFlume(run, model).exitCode, 0);
  EXPECT_EQ(run.nodes("moving", "z_bed", 2).at(4), 0.1);

  const std::pair<const char*, const char*> faults[] = {
      {"1 5\n20 -0.2\n", "First value has to be 0!"},
      {"0 5\n", "holds a single row of numbers, but a series needs at least two rows"},
      {"0 5 999\n20 -0.2 0\n", "Not all node Ids found in the grid!"},
      {"0 5\n10 -0.2\n10 -0.1\n", "The time 10 on line 3 does not follow 10"},
      {"0 5\n-5 -0.2\n", "The time -5 on line 2 does not follow 0"},
  };
  for (const auto& [text, message] : faults) {
    run.write("moving.txt", text);
    const korv::testing::ProcessResult result = planetest::runFlume(run, model);
    EXPECT_EQ(result.exitCode, 1) << text;
    EXPECT_NE(Korvella::test::unwrapped(result.err).find(message), std::string::npos) << result.err;
    EXPECT_NE(Korvella::test::unwrapped(result.err).find("moving.txt"), std::string::npos) << result.err;
  }
}

// A continue from a file without a bed, from one with a bit of its bed flipped on the disk, from
// one whose bed holds a value that is not a number, from one cut short on the disk (which the
// input's check of the restart time finds), from one whose bed outputs were exchanged with their
// times put back and from one with a block of zeros in the header of the bed's group ends the run
// naming the file and what is wrong with it.
TEST(PlaneBedloadProgram, AnUnusableBedRestartEndsTheRunNamingFileAndDataset) {
  const ProgramRun run;
  {
    h5io::File file = h5io::openFile(run.folder() + "/plain_restart.h5", h5io::Truncate);
    const std::vector<double> depths(80, 0.5);
    h5io::write(file, h5io::plane::resultPath(h5io::plane::CellResultsPath, "Depth", 0), depths.data(), {80, 1})
        .setAttribute(h5io::plane::TimeAttribute, 0.0);
  }
  Flume first = closedFlume("first");
  first.runTime = 10.0;
  ASSERT_EQ(planetest::runFlume(run, first).exitCode, 0);
  const std::string bed = h5io::plane::resultPath(h5io::plane::NodeResultsPath, "z_bed", 1);
  std::filesystem::copy_file(run.folder() + "/first_restart.h5", run.folder() + "/flipped_restart.h5");
  planetest::flipStoredBit(run.folder() + "/flipped_restart.h5", bed);
  std::filesystem::copy_file(run.folder() + "/first_restart.h5", run.folder() + "/nan_restart.h5");
  {
    const h5io::File file = h5io::openFile(run.folder() + "/nan_restart.h5", h5io::ReadWrite);
    std::vector<double> levels;
    h5io::openDataset(file, bed).readInto(levels);
    levels.at(4) = std::nan("");
    h5io::write(file, bed, levels.data(), {levels.size(), 1});
  }
  // The bed's two outputs exchanged, each time put back as a tool that knows nothing of the
  // digests writes it: the bed of 0 s would pass for that of 10 s.
  std::filesystem::copy_file(run.folder() + "/first_restart.h5", run.folder() + "/relabelled_restart.h5");
  {
    const h5io::File file = h5io::openFile(run.folder() + "/relabelled_restart.h5", h5io::ReadWrite);
    const std::string beds = h5io::plane::quantityPath(h5io::plane::NodeResultsPath, "z_bed");
    H5Lmove(file.id(), (beds + "/0").c_str(), file.id(), (beds + "/kept").c_str(), H5P_DEFAULT, H5P_DEFAULT);
    H5Lmove(file.id(), (beds + "/1").c_str(), file.id(), (beds + "/0").c_str(), H5P_DEFAULT, H5P_DEFAULT);
    H5Lmove(file.id(), (beds + "/kept").c_str(), file.id(), (beds + "/1").c_str(), H5P_DEFAULT, H5P_DEFAULT);
    for (const auto& [index, time] : {std::pair{"/0", 0.0}, std::pair{"/1", 10.0}}) {
      const hid_t object = H5Oopen(file.id(), (beds + index).c_str(), H5P_DEFAULT);
      const hid_t attribute = H5Aopen(object, h5io::plane::TimeAttribute, H5P_DEFAULT);
      H5Awrite(attribute, H5T_NATIVE_DOUBLE, &time);
      H5Aclose(attribute);
      H5Oclose(object);
    }
  }
  // 4 KiB of zeros from the header of the bed's group on, as a disk or a copy loses a block.
  std::filesystem::copy_file(run.folder() + "/first_restart.h5", run.folder() + "/zeroed_restart.h5");
  h5io::testing::zeroBytes(
      run.folder() + "/zeroed_restart.h5",
      {{h5io::testing::objectHeader(run.folder() + "/zeroed_restart.h5",
                                    h5io::plane::quantityPath(h5io::plane::NodeResultsPath, "z_bed")),
        4096}});
  std::filesystem::copy_file(run.folder() + "/first_restart.h5", run.folder() + "/cut_restart.h5");
  std::filesystem::resize_file(run.folder() + "/cut_restart.h5",
                               std::filesystem::file_size(run.folder() + "/first_restart.h5") / 2);
  const std::string inTheRun = "MORPHOLOGY > INITIAL \"continue\" of the region 'continued': The restart file '";
  const struct {
    const char* file;
    std::string where, message;
  } cases[] = {
      {"plain_restart.h5", inTheRun, "plain_restart.h5' holds no node quantity 'z_bed' for the bed to continue from."},
      {"flipped_restart.h5", inTheRun, "flipped_restart.h5' is damaged: its dataset '" + bed + "' fails its checksum."},
      {"nan_restart.h5", inTheRun,
       "nan_restart.h5' holds nan in row 5 of 63 of its dataset '" + bed + "': a run continues only from finite values."},
      {"cut_restart.h5", "The restart file '", "cut_restart.h5' holds no stored solution to continue from."},
      {"relabelled_restart.h5", inTheRun,
       "relabelled_restart.h5' is damaged: its dataset '" + h5io::plane::resultPath(h5io::plane::NodeResultsPath, "z_bed", 0) +
           "' holds in its attribute 't' another value than it was written with."},
      {"zeroed_restart.h5", inTheRun,
       "zeroed_restart.h5' holds no readable solutions: Accessing the HDF5 group '/RESULTS/NodesAll/z_bed' failed."},
  };
  for (const auto& c : cases) {
    Flume continued = closedFlume("continued");
    continued.morphologyInitial = std::string("type = continue\nfile = ") + c.file + "\nrestart_solution_time = " +
                                  (c.file == std::string("plain_restart.h5") ? "0" : "10") + "\n";
    const korv::testing::ProcessResult result = planetest::runFlume(run, continued);
    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
    const std::string error = Korvella::test::unwrapped(result.out + result.err);
    EXPECT_NE(error.find(c.where), std::string::npos) << result.out << result.err;
    EXPECT_NE(error.find(c.message), std::string::npos) << result.out << result.err;
  }
}

// The files of the earliest HDF5 format keep no checksum of their object headers, so a bit flipped
// in the datatype message of the bed's dataset changed how its bytes were read: 256 times the bed
// for a bit of the exponent bias, values read in the other byte order, elements of another size
// (which crashed the library). Each such flip ends the continue naming the file and the dataset;
// a flip of a reserved bit, which changes nothing read, continues exactly as from the sound file.
TEST(PlaneBedloadProgram, ABitFlippedInTheTypeOfTheBedIsRefusedNamingFileAndDataset) {
  const ProgramRun run;
  Flume first = closedFlume("first");
  first.runTime = 10.0;
  ASSERT_EQ(planetest::runFlume(run, first).exitCode, 0);
  const std::string bed = h5io::plane::resultPath(h5io::plane::NodeResultsPath, "z_bed", 1);
  const h5io::testing::ByteRange type = h5io::testing::datatypeMessage(run.folder() + "/first_restart.h5", bed);
  ASSERT_GE(type.size, 20u) << "a float's message: class, version and bits, size, then its properties";
  // The bed the continue ends on (its last output), or nothing when it fails.
  const auto continueFrom = [&](const std::string& file, korv::testing::ProcessResult& result) {
    Flume continued = closedFlume("continued");
    continued.runTime = 14.0;
    continued.morphologyInitial = "type = continue\nfile = " + file + "\nrestart_solution_time = 10\n";
    result = planetest::runFlume(run, continued);
    return result.exitCode == 0 ? run.nodes("continued", "z_bed", 1) : std::vector<double>();
  };
  korv::testing::ProcessResult sound;
  const std::vector<double> expected = continueFrom("first_restart.h5", sound);
  ASSERT_EQ(sound.exitCode, 0) << sound.out << sound.err;
  const struct {
    const char* what;
    std::uint64_t byte;
    int bit;
    std::string refusal;  // empty: continued exactly
  } flips[] = {
      {"a bit of the exponent bias", 16, 3, "holds 8-byte floats of a layout of their own (exponent bias 1015, not 1023)"},
      {"the byte order", 1, 0, "holds 8-byte floats of big-endian byte order"},
      {"a bit of the element size", 4, 4, "holds 24-byte floats"},
      {"a bit of the precision", 10, 1, "holds 8-byte floats of a layout of their own (precision 66, not 64"},
      {"a bit of the class (a text)", 0, 1, "holds 8-byte strings, not the type it was written with"},
      {"a reserved bit", 3, 0, ""},
  };
  for (const auto& flip : flips) {
    std::filesystem::copy_file(run.folder() + "/first_restart.h5", run.folder() + "/flipped_restart.h5",
                               std::filesystem::copy_options::overwrite_existing);
    h5io::testing::flipBit(run.folder() + "/flipped_restart.h5", type.offset + flip.byte, flip.bit);
    korv::testing::ProcessResult result;
    const std::vector<double> ended = continueFrom("flipped_restart.h5", result);
    const std::string printed = Korvella::test::unwrapped(result.out + result.err);
    if (flip.refusal.empty()) {
      EXPECT_EQ(result.exitCode, 0) << flip.what << "\n" << printed;
      EXPECT_EQ(ended, expected) << flip.what << ": continued, so exactly";
      continue;
    }
    EXPECT_EQ(result.exitCode, 1) << flip.what << "\n" << printed;
    EXPECT_NE(printed.find("The restart file './flipped_restart.h5' is damaged: its dataset '" + bed + "' " +
                           flip.refusal),
              std::string::npos)
        << flip.what << "\n" << printed;
  }
}

}  // namespace
