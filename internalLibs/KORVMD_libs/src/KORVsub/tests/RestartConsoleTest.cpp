// The restart file (its layout and versions, a hotstart that continues the uninterrupted run with
// its cs_factor, the run's time beside a plane, files that do not fit, damaged files) and the
// console lines.
#include "FailureReport.h"
#include "GeometryDigest.h"
#include "KORVcore/KorvTools.h"
#include "SubsurfaceSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>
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

// A restart file's bytes without the checksum at their end, as files were written before it.
std::string withoutChecksum(const std::string& bytes) { return bytes.substr(0, bytes.size() - checksumBytes); }

// The bytes (without a checksum) with the checksum of them.
std::string withChecksum(const std::string& bytes) {
  const std::uint64_t sum = korv::GeometryDigest().addBytes(bytes.data(), bytes.size()).value();
  std::string checked = bytes + std::string(checksumTag, sizeof checksumTag);
  for (std::size_t byte = 0; byte < 8; ++byte) checked += static_cast<char>(sum >> (8 * byte));
  return checked;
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
// ten uninterrupted steps.
TEST_F(Restarts, AHotstartContinuesTheUninterruptedRun) {
  RegionModel straight(drainingSoil());
  runSteps(straight.model(), straight.model().start(-1.0), 10);

  RegionModel first(drainingSoil());
  LatticeModel& model = first.model();
  double time = runSteps(model, model.start(-1.0), 4);
  model.step(time);
  Restart restart(model.getLattice(), model.getFlowVariables(), model.getDistributions(), 1e32,
                  -1.0, folder, "dam");
  restart.writeIfDue(time, model.getTimeStep());
  EXPECT_EQ(restart.getPath(), folder + "/dam_restart.sim");

  Region continued = drainingSoil();
  continued.initial = "type = continue\nvalue = 0\nfile = dam_restart.sim\n";
  RegionModel second(continued);
  const double start = second.model().start(-1.0);
  EXPECT_EQ(start, 5.0);  // the time after the fifth step
  runSteps(second.model(), start, 5);
  const Array3D& expected = straight.model().getFlowVariables().theta_;
  const Array3D& actual = second.model().getFlowVariables().theta_;
  const Lattice3DQ15& lattice = second.model().getLattice();
  double worst = 0.0;
  for (const LatticeNode& node : lattice.nodes())
    if (lattice.isComputed(node.i, node.j, node.k))
      worst = std::max(worst,
                       std::abs(actual(node.i, node.j, node.k) - expected(node.i, node.j, node.k)));
  EXPECT_LT(worst, 1e-12);
  // The soil moved in the last five steps.
  EXPECT_GT(std::abs(actual(1, 2, 2) - model.getFlowVariables().theta_(1, 2, 2)), 1e-9);

  // A start time of its own holds over the file's.
  RegionModel third(continued);
  EXPECT_EQ(third.model().start(100.0), 100.0);
}

TEST_F(Restarts, TheFileHoldsTheSolidFlagsAndBothDistributions) {
  RegionModel written(drainingSoil());
  LatticeModel& model = written.model();
  runSteps(model, model.start(-1.0), 3);
  const std::string path = folder + "/state.sim";
  writeRestartFile(path, {42.0, 40.0, 3.5}, model.getLattice(), model.getDistributions());

  RegionModel read(drainingSoil());
  LatticeModel& other = read.model();
  const std::optional<RestartStamp> stamp = readRestartFile(path, other.getLattice(), other.getDistributions());
  ASSERT_TRUE(stamp);
  EXPECT_EQ(stamp->time, 42.0);
  EXPECT_EQ(stamp->runTime, 40.0);
  EXPECT_EQ(stamp->csFactor, 3.5);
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

// A file of version 1 (no run's time, no cs_factor) still reads, and so does one in the plain
// layout (the time, then the nodes): neither keeps the run's time, and a hotstart from them
// settles its cs_factor on the state it reads; one of version 2 (no geometry digest), 3 (no
// clock) or 4 goes on with the run's time and the cs_factor of its run (here twice what the
// state it holds needs), unless the block gives one, and only one of version 4 with the clock
// its state was counted on.
TEST_F(Restarts, AHotstartGoesOnWithTheCsFactorOfItsRunAndVersionOneFilesStillRead) {
  Region mixed = drainingSoil();
  mixed.parameter = "type = mixed\n";
  RegionModel first(mixed);
  LatticeModel& model = first.model();
  runSteps(model, model.start(-1.0), 3);
  const double csFactor = 2.0 * model.getCsFactor();
  RestartStamp stamp{3.0, 3.0, csFactor};
  stamp.clock = RegionClock{0.5, 25};
  writeRestartFile(folder + "/mixed.sim", stamp, model.getLattice(), model.getDistributions());
  std::ifstream in(folder + "/mixed.sim", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t nodes = restartHeaderBytes + restartStampBytes;
  write("old.sim", bytes.substr(0, 8) + std::string("\1\0\0\0", 4) + bytes.substr(12, 20) +
                       withoutChecksum(bytes.substr(nodes)));
  write("two.sim", bytes.substr(0, 8) + std::string("\2\0\0\0", 4) + bytes.substr(12, 36) +
                       withoutChecksum(bytes.substr(nodes)));
  write("three.sim", bytes.substr(0, 8) + std::string("\3\0\0\0", 4) + bytes.substr(12, 52) +
                         withoutChecksum(bytes.substr(nodes)));
  write("plain.sim", bytes.substr(restartHeaderBytes, 8) + withoutChecksum(bytes.substr(nodes)));

  const auto continued = [&](const std::string& file, const std::string& parameter) {
    Region region = mixed;
    region.parameter = parameter;
    region.initial = "type = continue\nvalue = 0\nfile = " + file + "\n";
    RegionModel built(region);
    EXPECT_EQ(built.model().start(-1.0), 3.0) << file;
    const bool kept = file != "old.sim" && file != "plain.sim";
    EXPECT_EQ(built.model().getContinuedRunTime(), kept ? std::optional<double>(3.0) : std::nullopt) << file;
    EXPECT_EQ(built.model().continuesWithoutRunTime(), !kept) << file;
    const std::optional<RegionClock> clock = built.model().getContinuedClock();
    EXPECT_EQ(clock.has_value(), file == "mixed.sim") << file;
    if (clock) {
      EXPECT_EQ(std::make_pair(clock->origin, clock->steps), std::make_pair(0.5, std::uint64_t{25}));
    }
    return built.model().getCsFactor();
  };
  EXPECT_EQ(continued("mixed.sim", "type = mixed\n"), csFactor);
  EXPECT_EQ(continued("old.sim", "type = mixed\n"), 0.5 * csFactor);
  EXPECT_EQ(continued("plain.sim", "type = mixed\n"), 0.5 * csFactor);
  EXPECT_EQ(continued("two.sim", "type = mixed\n"), csFactor);
  EXPECT_EQ(continued("three.sim", "type = mixed\n"), csFactor);
  ASSERT_LT(csFactor, 1000.0);
  EXPECT_EQ(continued("mixed.sim", "type = mixed\ncs_factor = 1000\n"), 1000.0);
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
  writeRestartFile(path, {1.0, 1.0, 3.0}, built.model().getLattice(), built.model().getDistributions());
  EXPECT_EQ(std::filesystem::file_size(path),
            restartHeaderBytes + restartStampBytes + 27 * 8 + checksumBytes);
}

// The restart output writes when due and at the end: alone, the state's time is stored (time +
// dt after a step, the final time at the end) as the run's; beside a plane, from its first
// global step on, the region's state before it advances in a global step whose time is due, as
// the run's of that step, and nothing after its steps.
TEST_F(Restarts, TheOutputStoresTheTimeOfTheStateAndOfTheRun) {
  RegionModel built(drainingSoil());
  LatticeModel& model = built.model();
  model.start(-1.0);
  Restart restart(model.getLattice(), model.getFlowVariables(), model.getDistributions(), 10.0, 0.0,
                  folder, "dam");
  const auto stampOf = [&](const Restart& output) {
    RegionModel reader(drainingSoil());
    return readRestartFile(output.getPath(), reader.model().getLattice(), reader.model().getDistributions());
  };
  const auto stored = [&] {
    const std::optional<RestartStamp> stamp = stampOf(restart);
    return stamp ? std::vector<double>{stamp->time, stamp->runTime, stamp->csFactor.value_or(0.0)}
                 : std::vector<double>{};
  };
  restart.writeIfDue(0.0, 1.0);
  EXPECT_EQ(stored(), (std::vector<double>{1.0, 1.0, 3.0}));
  restart.writeIfDue(5.0, 1.0);  // not due
  EXPECT_EQ(stored(), (std::vector<double>{1.0, 1.0, 3.0}));
  restart.writeIfDue(10.0, 1.0);
  EXPECT_EQ(stored(), (std::vector<double>{11.0, 11.0, 3.0}));
  restart.finalize(13.0, 1.0);
  EXPECT_EQ(stored(), (std::vector<double>{13.0, 13.0, 3.0}));

  restart.followRun(19.5);
  restart.writeIfDueAt(19.4);  // not due
  restart.writeIfDue(20.0, 1.0);  // not after its own steps
  EXPECT_EQ(stored(), (std::vector<double>{13.0, 13.0, 3.0}));
  restart.followRun(20.2);
  restart.writeIfDueAt(19.9);
  EXPECT_EQ(stored(), (std::vector<double>{19.9, 20.2, 3.0}));
  restart.writeIfDueAt(20.1);  // the next portion of the same global step
  EXPECT_EQ(stored(), (std::vector<double>{19.9, 20.2, 3.0}));
  restart.followRun(25.0);
  restart.finalize(25.3, 1.0);
  EXPECT_EQ(stored(), (std::vector<double>{25.3, 25.0, 3.0}));

  // The region's clock goes with its state: as it stands beside a plane, alone a step ahead (the
  // clock counts a step once the outputs have written after it); without one the state's time and
  // no step.
  const auto storedClock = [&](const Restart& output) {
    const std::optional<RestartStamp> stamp = stampOf(output);
    return stamp && stamp->clock ? std::make_pair(stamp->clock->origin, stamp->clock->steps)
                                 : std::make_pair(-1.0, std::uint64_t{0});
  };
  EXPECT_EQ(storedClock(restart), std::make_pair(25.3, std::uint64_t{0}));
  const RegionClock clock{0.5, 40};
  restart.followClock(clock);
  restart.finalize(25.3, 1.0);
  EXPECT_EQ(storedClock(restart), std::make_pair(0.5, std::uint64_t{40}));
  Restart alone(model.getLattice(), model.getFlowVariables(), model.getDistributions(), 10.0, 0.0, folder, "alone");
  alone.followClock(clock);
  alone.writeIfDue(0.0, 1.0);
  EXPECT_EQ(storedClock(alone), std::make_pair(0.5, std::uint64_t{41}));
}

// The run's times the latest restart and the previous one hold (-1: no file).
std::pair<double, double> runTimesHeld(const Restart& restart) {
  return {storedRunTime(restart.getPath()).value_or(-1.0), storedRunTime(restart.getPreviousPath()).value_or(-1.0)};
}

// Beside a plane the restart of the run's time before stays beside the latest, as
// "<region>_restart_previous.sim"; a state of the same run's time (the end of a run that ends on a
// restart time) replaces the latest only. The temporaries that killed runs left of both go.
TEST_F(Restarts, TheRestartOfTheRunsTimeBeforeStaysBesideTheLatest) {
  RegionModel built(drainingSoil());
  LatticeModel& model = built.model();
  model.start(-1.0);
  Restart restart(model.getLattice(), model.getFlowVariables(), model.getDistributions(), 10.0, 0.0,
                  folder, "dam");
  EXPECT_EQ(restart.getPreviousPath(), folder + "/dam_restart_previous.sim");
  const std::string ours = KORVtools::temporaryName(restart.getPath());
  for (const std::string& left : {restart.getPath() + ".999999.tmp", restart.getPreviousPath() + ".999999.tmp", ours})
    write(std::filesystem::path(left).filename().string(), "left");
  restart.initialize();
  EXPECT_FALSE(std::filesystem::exists(restart.getPath() + ".999999.tmp"));
  EXPECT_FALSE(std::filesystem::exists(restart.getPreviousPath() + ".999999.tmp"));
  EXPECT_TRUE(std::filesystem::exists(ours)) << "this run's own";
  std::filesystem::remove(ours);
  const auto held = [&] { return runTimesHeld(restart); };
  restart.followRun(0.0);
  restart.writeIfDueAt(0.0);
  EXPECT_EQ(held(), std::make_pair(0.0, -1.0));
  restart.followRun(10.0);
  restart.writeIfDueAt(9.8);
  EXPECT_EQ(held(), std::make_pair(10.0, 0.0));
  restart.finalize(10.0, 1.0);
  EXPECT_EQ(held(), std::make_pair(10.0, 0.0));
  restart.followRun(20.0);
  restart.writeIfDueAt(19.8);
  EXPECT_EQ(held(), std::make_pair(20.0, 10.0));
  RegionModel reader(drainingSoil());
  const std::optional<RestartStamp> previous =
      readRestartFile(restart.getPreviousPath(), reader.model().getLattice(), reader.model().getDistributions());
  ASSERT_TRUE(previous);
  EXPECT_EQ(previous->time, 10.0) << "the final state of 10 s, not the one of 9.8 s it replaced";
}

// Beside a plane that holds restarts every 30 s only, a soil writing every 10 s keeps the one the
// plane holds too beside its latest: the one before goes, that of 30 s stays until the restart of
// 40 s, when the latest (30 s) becomes the previous.
TEST_F(Restarts, TheRestartTheOthersHoldStaysBesideTheLatest) {
  RegionModel built(drainingSoil());
  LatticeModel& model = built.model();
  model.start(-1.0);
  Restart restart(model.getLattice(), model.getFlowVariables(), model.getDistributions(), 10.0, 0.0,
                  folder, "dam");
  restart.initialize();
  restart.keepBesideOthers([](double time) { return std::fmod(time, 30.0) == 0.0; });
  const auto held = [&] { return runTimesHeld(restart); };
  const std::pair<double, double> expected[] = {{0.0, -1.0}, {10.0, 0.0}, {20.0, 0.0}, {30.0, 0.0},
                                                {40.0, 30.0}, {50.0, 30.0}, {60.0, 30.0}, {70.0, 60.0}};
  for (int k = 0; k < 8; ++k) {
    restart.followRun(10.0 * k);
    restart.writeIfDueAt(10.0 * k);
    EXPECT_EQ(held(), expected[k]) << "after the restart of " << 10 * k << " s";
    EXPECT_TRUE(restart.holds(30.0 * std::floor(k / 3.0)) && !restart.holds(10.0 * k + 5.0));
  }
}

// Files that do not fit the lattice are refused naming them, and nothing changes: also one of
// a lattice of the same cell counts placed 5 m further along x, or without an inactive block of the
// region's, which the digest tells apart.
TEST_F(Restarts, FilesThatDoNotFitAreRefusedAndChangeNothing) {
  RegionModel source(drainingSoil());
  const std::string good = folder + "/good.sim";
  writeRestartFile(good, {3.0, 3.0, 3.0}, source.model().getLattice(), source.model().getDistributions());
  std::ifstream in(good, std::ios::binary);
  const std::string checked((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The faults of the layout in files without a checksum, as they were written before it.
  const std::string bytes = withoutChecksum(checked);
  write("short.sim", bytes.substr(0, bytes.size() - 8));
  // Cut short with its checksum: a copy or a disk that stopped 8 bytes early, or at the checksum.
  write("cut8.sim", checked.substr(0, checked.size() - 8));
  write("cut16.sim", checked.substr(0, checked.size() - checksumBytes));
  write("long.sim", bytes + "12345678");
  write("other.sim", bytes.substr(0, 8) + std::string("\1\0\0\0\7\0\0\0", 8) + bytes.substr(16));
  write("text.sim", "restart\n");
  write("later.sim", bytes.substr(0, 8) + std::string("\5\0\0\0", 4) + bytes.substr(12));
  const double nan = std::nan("");
  write("nan.sim", bytes.substr(0, 32) + std::string(reinterpret_cast<const char*>(&nan), 8) + bytes.substr(40));
  // The first node that is not solid (the nodes of the closed faces are; 5 x 5 nodes a plane of
  // i): its first distribution NaN, as a run that diverged would write it (its checksum taken of
  // the NaN), or its marker damaged.
  const std::string solidMarker("\0\0\0\0\0\0\xf0\x3f", 8);
  std::size_t soil = restartHeaderBytes + restartStampBytes, node = 0;
  for (; bytes.substr(soil, 8) == solidMarker; soil += 8) ++node;
  ASSERT_EQ(bytes.substr(soil, 8), std::string(8, '\0'));
  const std::string soilNode =
      "(" + std::to_string(node / 25) + ", " + std::to_string(node / 5 % 5) + ", " + std::to_string(node % 5) + ")";
  write("diverged.sim",
        withChecksum(bytes.substr(0, soil + 8) + std::string(reinterpret_cast<const char*>(&nan), 8) +
                     bytes.substr(soil + 16)));
  write("marker.sim", bytes.substr(0, soil) + std::string("\0\0\0\0\0\0\0\x40", 8) + bytes.substr(soil + 8));
  // A bit of a distribution flipped, and a zeroed block, in a file with its checksum.
  std::string flipped = checked;
  flipped[soil + 8 + 3] = static_cast<char>(flipped[soil + 8 + 3] ^ 4);
  write("flipped.sim", flipped);
  std::string zeroed = checked;
  std::fill(zeroed.begin() + 1024, zeroed.begin() + 1024 + 512, '\0');
  write("zeroed.sim", zeroed);
  Region small;
  RegionModel otherLattice(small);
  writeRestartFile(folder + "/small.sim", {3.0, 3.0, 3.0}, otherLattice.model().getLattice(),
                   otherLattice.model().getDistributions());
  Region higher = drainingSoil();
  higher.reference[0] = 5.0;
  RegionModel higherLattice(higher);
  writeRestartFile(folder + "/higher.sim", {3.0, 3.0, 3.0}, higherLattice.model().getLattice(),
                   higherLattice.model().getDistributions());
  Region holed = drainingSoil();
  holed.zones =
      "ZONE {\nname = hole\ntype = block\ninactive = yes\nymin = 0\nymax = 1\nx_values = ( 0.6 0.9 0.9 0.6 )\n"
      "z_values = ( 0.3 0.3 0.6 0.6 )\n}\n";
  RegionModel holedLattice(holed);
  writeRestartFile(folder + "/holed.sim", {3.0, 3.0, 3.0}, holedLattice.model().getLattice(),
                   holedLattice.model().getDistributions());
  const std::string digest = source.model().getLattice().geometryDigest();
  const std::string higherDigest = higherLattice.model().getLattice().geometryDigest();
  const std::string holedDigest = holedLattice.model().getLattice().geometryDigest();
  ASSERT_NE(digest, higherDigest);
  ASSERT_NE(digest, holedDigest);
  const struct {
    const char* file;
    std::string message;
  } cases[] = {
      {"missing.sim", "' could not be found."},
      {"short.sim", "' is cut short (truncated): it ends before the state of all 175 nodes of the lattice."},
      {"cut8.sim", "' is cut short (truncated): it ends 8 bytes into its checksum of 16 bytes."},
      {"cut16.sim", "' is cut short (truncated): it ends where its checksum of 16 bytes begins."},
      {"long.sim", "' goes on after the state of all 175 nodes of the lattice (8 bytes more)."},
      {"other.sim",
       "' holds a lattice of 7 x 4 x 4 cells, but the region's lattice has 6 x 4 x 4 "
       "cells."},
      {"small.sim",
       "' holds a lattice of 4 x 4 x 4 cells, but the region's lattice has 6 x 4 x "
       "4 cells."},
      {"text.sim", "' is no restart file of a subsurface region: it neither begins as this program's restart files "
                   "do nor holds the state of the region's lattice of 6 x 4 x 4 cells in the plain layout (the time, "
                   "then per node its marker and, where it is not solid, its 15 pairs of distributions); read so, it "
                   "ends before the state of all 175 nodes of the lattice."},
      {"later.sim", "' has the version 5; this program reads versions 1 to 4."},
      {"higher.sim", "', which was written for another geometry than its lattice of 6 x 4 x 4 cells (geometry "
                     "digest " + higherDigest + " against " + digest + ")"},
      {"holed.sim", "', which was written for another geometry than its lattice of 6 x 4 x 4 cells (geometry "
                    "digest " + holedDigest + " against " + digest + ")"},
      {"nan.sim",
       "' holds the time 3, the run's time nan and the cs_factor 3: times are finite numbers and a cs_factor is "
       "positive."},
      {"diverged.sim",
       "' holds nan as the distribution of direction 0 of the node " + soilNode + " (byte " +
           std::to_string(soil + 8) + "): a run continues only from finite values."},
      {"marker.sim", "' is damaged: the marker of the node " + soilNode + " (byte " + std::to_string(soil) +
                         ") is 2, neither 0 nor 1."},
      {"flipped.sim", "' is damaged: what it holds does not match its checksum."},
      {"zeroed.sim", "' is damaged: what it holds does not match its checksum."},
  };
  Korvella::getSettings().continueOnError = true;
  for (const auto& c : cases) {
    RegionModel target(drainingSoil());
    LatticeModel& model = target.model();
    model.start(-1.0);
    const Array4D before = model.getDistributions().distributions_;
    std::optional<RestartStamp> stamp;
    const Korvella::test::Console console = Korvella::test::consoleOf([&] {
      stamp = readRestartFile(folder + "/" + c.file, model.getLattice(), model.getDistributions());
    });
    EXPECT_FALSE(stamp.has_value()) << c.file;
    EXPECT_NE(Korvella::test::unwrapped(console.err).find(folder + "/" + c.file + c.message),
              std::string::npos)
        << console.err;
    EXPECT_EQ(model.getDistributions().distributions_.data, before.data) << c.file;
  }
  Korvella::getSettings().continueOnError = false;
  // The same lattice with another soil: a hot start.
  Region otherSoil = drainingSoil();
  otherSoil.kf = 1e-3;
  RegionModel hot(otherSoil);
  EXPECT_TRUE(readRestartFile(good, hot.model().getLattice(), hot.model().getDistributions()).has_value());
}

TEST_F(Restarts, AFileThatCannotBeWrittenIsAnError) {
  RegionModel built(drainingSoil());
  EXPECT_TRUE(korv::testing::failsWith(
      [&] {
        writeRestartFile(folder + "/missing/dam_restart.sim", {1.0, 1.0, 3.0}, built.model().getLattice(),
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
