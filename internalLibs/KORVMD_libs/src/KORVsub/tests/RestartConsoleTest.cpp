// The restart file (its layout, a hotstart that continues the uninterrupted run, files that do
// not fit) and the console lines.
#include "FailureReport.h"
#include "SubsurfaceSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

namespace KORVsub {
namespace {

using test::Region;
using test::RegionModel;

// A soil that drains through a seepage face and takes water from a pressure boundary.
Region drainingSoil() {
  Region region;
  region.cells[0] = 6;
  region.initial = "type = hydrostatic\nvalue = 0.6\n";
  region.boundaries =
      test::boundary(
          "type = pressure\nface = west\nfrom_to1 = ( 0 1 )\nfrom_to2 = ( 0 1 )\n"
          "file = head.txt\n") +
      test::boundary("type = seepage\nface = east\nfrom_to1 = ( 0 1 )\nfrom_to2 = ( 0 1 )\n");
  return region;
}

class Restarts : public test::InTestFolder {
protected:
  void SetUp() override {
    InTestFolder::SetUp();
    write("head.txt", "0 0.8\n100 1.2\n");
  }

  double runSteps(LatticeModel& model, double time, int steps) {
    for (int n = 0; n < steps; ++n) {
      model.step(time);
      time += model.getTimeStep();
    }
    return time;
  }
};

// Five steps, the restart written after the fifth, five more from the file: the state of the
// ten uninterrupted steps, in the theta and in the mixed formulation, whose cs_factor the run
// took from its initial state and the continued run takes from the file (settled anew on the
// state of the restart it would differ: a file of version 1, which keeps none, shows it).
TEST_F(Restarts, AHotstartContinuesTheUninterruptedRun) {
  for (const char* formulation : {"type = theta\n", "type = mixed\n"}) {
    SCOPED_TRACE(formulation);
    Region soil = drainingSoil();
    soil.parameter = formulation;
    soil.retention = test::sandyLoam;
    soil.initial = "type = theta\nvalue = 0.4\n";
    RegionModel straight(soil);
    runSteps(straight.model(), straight.model().start(-1.0), 10);

    RegionModel first(soil);
    LatticeModel& model = first.model();
    double time = runSteps(model, model.start(-1.0), 4);
    model.step(time);
    Restart restart(model.getLattice(), model.getFlowVariables(), model.getDistributions(), 1e32,
                    -1.0, folder, "dam");
    restart.writeIfDue(time, model.getTimeStep());
    EXPECT_EQ(restart.getPath(), folder + "/dam_restart.sim");

    Region continued = soil;
    continued.initial = "type = continue\nvalue = 0\nfile = dam_restart.sim\n";
    RegionModel second(continued);
    const double start = second.model().start(-1.0);
    EXPECT_EQ(start, 5.0);  // the time after the fifth step
    EXPECT_EQ(second.model().getCsFactor(), straight.model().getCsFactor());
    runSteps(second.model(), start, 5);
    const Array3D& expected = straight.model().getFlowVariables().theta_;
    const Array3D& actual = second.model().getFlowVariables().theta_;
    const Lattice3DQ15& lattice = second.model().getLattice();
    double worst = 0.0;
    for (const LatticeNode& node : lattice.nodes())
      if (lattice.isComputed(node.i, node.j, node.k))
        worst = std::max(worst,
                         std::abs(actual(node.i, node.j, node.k) - expected(node.i, node.j, node.k)));
    EXPECT_EQ(worst, 0.0);
    // The soil moved in the last five steps.
    EXPECT_GT(std::abs(actual(1, 2, 2) - model.getFlowVariables().theta_(1, 2, 2)), 1e-9);

    // The same state in a file of version 1: read, with the cs_factor settled on it.
    std::ifstream in(restart.getPath(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bytes[8] = 1;
    write("older.sim", bytes.substr(0, restartHeaderBytes + 8) + bytes.substr(restartHeaderBytes + 16));
    continued.initial = "type = continue\nvalue = 0\nfile = older.sim\n";
    RegionModel older(continued);
    EXPECT_EQ(older.model().start(-1.0), 5.0);
    if (std::string(formulation) == "type = mixed\n")
      EXPECT_NE(older.model().getCsFactor(), straight.model().getCsFactor()) << "settled on the state at 5 s";
    else
      EXPECT_EQ(older.model().getCsFactor(), 3.0);
  }

  // A start time of its own holds over the file's.
  Region continued = drainingSoil();
  continued.initial = "type = continue\nvalue = 0\nfile = dam_restart.sim\n";
  RegionModel third(continued);
  EXPECT_EQ(third.model().start(100.0), 100.0);
}

TEST_F(Restarts, TheFileHoldsTheSolidFlagsAndBothDistributions) {
  RegionModel written(drainingSoil());
  LatticeModel& model = written.model();
  runSteps(model, model.start(-1.0), 3);
  const std::string path = folder + "/state.sim";
  writeRestartFile(path, 42.0, 3.5, model.getLattice(), model.getDistributions());

  RegionModel read(drainingSoil());
  LatticeModel& other = read.model();
  const std::optional<StoredState> stored = readRestartFile(path, other.getLattice(), other.getDistributions());
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->time, 42.0);
  EXPECT_EQ(stored->csFactor, 3.5);
  const DistributionFunctions& a = model.getDistributions();
  const DistributionFunctions& b = other.getDistributions();
  for (const LatticeNode& node : model.getLattice().nodes()) {
    const LatticeNode& copy = other.getLattice().node(node.i, node.j, node.k);
    EXPECT_EQ(copy.solid, node.solid);
    for (int d = 0; d < 15; ++d) {
      const double f = node.solid ? 0.0 : a.distributions_(d, node.i, node.j, node.k);
      EXPECT_EQ(b.distributions_(d, node.i, node.j, node.k), f);
      EXPECT_EQ(b.streamBuffer_(d, node.i, node.j, node.k), f);
      EXPECT_EQ(b.equilibrium_(d, node.i, node.j, node.k),
                node.solid ? 0.0 : a.equilibrium_(d, node.i, node.j, node.k));
    }
  }
}

// 2 x 2 x 2 cells whose only soil node lies in an inactive block: 27 solid nodes.
TEST_F(Restarts, AnAllSolidLatticeTakesTheHeaderAndOneMarkerPerNode) {
  Region region;
  region.cells[0] = region.cells[1] = region.cells[2] = 2;
  region.zones =
      "ZONE {\nname = hole\ntype = block\nymin = 0\nymax = 1\nx_values = ( -1 1 1 -1 )\n"
      "z_values = ( -1 -1 1 1 )\n}\n";
  RegionModel built(region);
  const std::string path = folder + "/solid.sim";
  writeRestartFile(path, 1.0, 3.0, built.model().getLattice(), built.model().getDistributions());
  EXPECT_EQ(std::filesystem::file_size(path), restartHeaderBytes + 232);
}

// The restart output writes when due and at the end: the state's time is stored, time + dt
// after a step, the final time at the end.
TEST_F(Restarts, TheOutputStoresTheTimeOfTheState) {
  RegionModel built(drainingSoil());
  LatticeModel& model = built.model();
  model.start(-1.0);
  Restart restart(model.getLattice(), model.getFlowVariables(), model.getDistributions(), 10.0, 0.0,
                  folder, "dam");
  const auto stored = [&] {
    RegionModel reader(drainingSoil());
    const std::optional<StoredState> state =
        readRestartFile(restart.getPath(), reader.model().getLattice(), reader.model().getDistributions());
    return state ? std::optional<double>(state->time) : std::nullopt;
  };
  restart.writeIfDue(0.0, 1.0);
  EXPECT_EQ(stored(), 1.0);
  restart.writeIfDue(5.0, 1.0);  // not due
  EXPECT_EQ(stored(), 1.0);
  restart.writeIfDue(10.0, 1.0);
  EXPECT_EQ(stored(), 11.0);
  restart.finalize(13.0, 1.0);
  EXPECT_EQ(stored(), 13.0);
}

// Files that do not fit the lattice are refused naming them, and nothing changes.
TEST_F(Restarts, FilesThatDoNotFitAreRefusedAndChangeNothing) {
  RegionModel source(drainingSoil());
  const std::string good = folder + "/good.sim";
  writeRestartFile(good, 3.0, 3.0, source.model().getLattice(), source.model().getDistributions());
  std::ifstream in(good, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  write("short.sim", bytes.substr(0, bytes.size() - 8));
  write("long.sim", bytes + "12345678");
  write("other.sim", bytes.substr(0, 8) + std::string("\1\0\0\0\7\0\0\0", 8) + bytes.substr(16));
  write("text.sim", "restart\n");
  std::string notANumber = bytes;
  const double nan = std::nan("");
  std::copy_n(reinterpret_cast<const char*>(&nan), sizeof(nan), notANumber.begin() + restartHeaderBytes + 8);
  write("nan.sim", notANumber);
  Region small;
  RegionModel otherLattice(small);
  writeRestartFile(folder + "/small.sim", 3.0, 3.0, otherLattice.model().getLattice(),
                   otherLattice.model().getDistributions());
  const struct {
    const char* file;
    std::string message;
  } cases[] = {
      {"missing.sim", "' could not be found."},
      {"short.sim", "' ends before the state of all 175 nodes of the lattice."},
      {"long.sim", "' goes on after the state of all 175 nodes of the lattice (8 bytes more)."},
      {"other.sim",
       "' holds a lattice of 7 x 4 x 4 cells, but the region's lattice has 6 x 4 x 4 "
       "cells."},
      {"small.sim",
       "' holds a lattice of 4 x 4 x 4 cells, but the region's lattice has 6 x 4 x "
       "4 cells."},
      {"text.sim", "' is no restart file of a subsurface region."},
      {"nan.sim", "' holds the time 3 and the cs_factor nan: a run continues only from a finite time and a "
                  "positive, finite cs_factor."},
  };
  Korvella::getSettings().continueOnError = true;
  for (const auto& c : cases) {
    RegionModel target(drainingSoil());
    LatticeModel& model = target.model();
    model.start(-1.0);
    const Array4D before = model.getDistributions().distributions_;
    std::optional<StoredState> time;
    const Korvella::test::Console console = Korvella::test::consoleOf([&] {
      time = readRestartFile(folder + "/" + c.file, model.getLattice(), model.getDistributions());
    });
    EXPECT_FALSE(time.has_value()) << c.file;
    EXPECT_NE(Korvella::test::unwrapped(console.err).find(folder + "/" + c.file + c.message),
              std::string::npos)
        << console.err;
    EXPECT_EQ(model.getDistributions().distributions_.data, before.data) << c.file;
  }
  Korvella::getSettings().continueOnError = false;
}

TEST_F(Restarts, AFileThatCannotBeWrittenIsAnError) {
  RegionModel built(drainingSoil());
  EXPECT_TRUE(korv::testing::failsWith(
      [&] {
        writeRestartFile(folder + "/missing/dam_restart.sim", 1.0, 3.0, built.model().getLattice(),
                         built.model().getDistributions());
      },
      Korvella::test::anyWrap("The restart file '" + folder +
                                      "/missing/dam_restart.sim' could not be written.")));
}

class Console : public test::InTestFolder {};

TEST_F(Console, TimeLineAndTheRangesOfThetaAndJz) {
  Region region;
  region.initial = "type = hydrostatic\nvalue = 0.5\n";
  RegionModel built(region);
  LatticeModel& model = built.model();
  model.start(-1.0);
  model.step(0.0);
  OutputConsole console(model.getLattice(), model.getFlowVariables(), model.getDistributions(), 2.0,
                        -1.0, folder, "dam");
  std::pair<double, double> theta, jz;
  model.getFlowVariables().getMinMax(theta, jz);
  std::ostringstream expected;
  expected << "TIME = 0 TIMESTEP = 1 Subsurface (LBM) : dam\n"
           << "Min-Values: theta = " << theta.first << " , Jz = " << jz.first << "\n"
           << "Max-values: theta = " << theta.second << " , Jz = " << jz.second << "\n";
  EXPECT_LT(theta.first, theta.second);
  EXPECT_LT(jz.first, 0.0);
  const auto printed = [&](double time) {
    return Korvella::test::consoleOf([&] { console.writeIfDue(time, 1.0); }).out;
  };
  EXPECT_EQ(printed(0.0), expected.str());
  EXPECT_EQ(printed(0.5), "");  // due again at 1
  EXPECT_NE(printed(1.0).find("TIME = 1 TIMESTEP = 1"), std::string::npos);
}

// The schedule runs from the start the run takes and, after a write, on to the first due time
// past the time written: a hotstart at 404 s or at a day is not caught up one interval per
// step, a long step gives one record, an interval of 0 writes at every step.
TEST_F(Console, WritesOnlyAtTheDueTimesFromTheStart) {
  RegionModel built{Region()};
  LatticeModel& model = built.model();
  model.start(-1.0);
  struct Case {
    double start, interval;
    std::vector<double> steps, written;
  };
  const auto every = [](double from, double to, double step) {
    std::vector<double> times;
    for (double t = from; t <= to; t += step) times.push_back(t);
    return times;
  };
  const Case cases[] = {
      {404.0, 100.0, every(404.0, 1000.0, 4.0), {404, 504, 604, 704, 804, 904}},
      {86400.0, 100.0, every(86400.0, 86600.0, 4.0), {86400, 86500, 86600}},
      {0.0, 10.0, {0, 4, 35, 36, 40, 41}, {0, 35, 40}},
      {0.0, 0.0, {0, 1, 2}, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    OutputConsole console(model.getLattice(), model.getFlowVariables(), model.getDistributions(),
                          c.interval, -1.0, folder, "dam");
    console.startAt(c.start);
    std::vector<double> written;
    for (double t : c.steps)
      if (!Korvella::test::consoleOf([&] { console.writeIfDue(t, 4.0); }).out.empty())
        written.push_back(t);
    EXPECT_EQ(written, c.written) << c.start << " " << c.interval;
  }
}

}  // namespace
}  // namespace KORVsub
