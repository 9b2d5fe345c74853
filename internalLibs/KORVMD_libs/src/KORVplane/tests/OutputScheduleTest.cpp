// What every plane output inherits: the output schedule, the bed shear stress of an element and
// the unique output file names.
#include "PlaneTestSupport.h"

#include "FailureReport.h"
#include "KORVplane/output/KPOutput2.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace {

using KorvPlane::Output2;
using KorvPlane::OutputTime;

// An output that records the times it wrote at.
class RecordingOutput : public Output2 {
public:
  // The two null pointers suffice because the schedule, the shear stress and the file names are
  // tested without them.
  RecordingOutput(KorvPlane::Grid* grid, double start, double interval, double minDepth = 0.01)
      : Output2(grid, nullptr, nullptr, start, interval, minDepth, "plane", "run") {}
  void writeIfDue(const OutputTime& time) override {
    // takeDue both asks and advances the schedule by one interval, so it may be called just once
    // per step; a second call could use up a further output time.
    if (takeDue(time.time)) written.push_back(time.time);
  }
  void initialize(const OutputTime&) override {}
  void finalize(const OutputTime&) override {}
  std::vector<double> written;
};

struct ScheduleCase {
  const char* what;
  double start, interval;
  std::vector<double> callTimes;
  std::vector<double> written;
  // What getNextOutputTime gives after the last call.
  double next;
};

TEST(PlaneOutputSchedule, WritesWhenTheTimeReachesTheNextOutputTimeAndCatchesUpOneIntervalPerCall) {
  const auto grid = planetest::readMesh("square.2dm", planetest::unitSquareTriangles);
  // In the last case the call at 0 moves the next time to 1, then 3.5, 3.6 and 3.7 move it to 2, 3
  // and 4, so 3.8 is not due.
  const ScheduleCase cases[] = {
      {"steps landing between output times", 0, 10, {0, 25, 26}, {0, 25, 26}, 30},
      {"negative start counts as 0", -5, 10, {0, 5, 10}, {0, 10}, 20},
      {"exact times, no tolerance", 10, 10, {9.999999, 10, 19.9999999, 20}, {10, 20}, 30},
      {"one step over many output times", 0, 1, {0, 3.5, 3.6, 3.7, 3.8}, {0, 3.5, 3.6, 3.7}, 4},
  };
  for (const ScheduleCase& c : cases) {
    // The schedule stands as soon as the output is constructed; initialize is not needed here.
    RecordingOutput output(grid.get(), c.start, c.interval);
    for (const double t : c.callTimes) output.writeIfDue({t, 0.1, 1e9, 0});
    EXPECT_EQ(output.written, c.written) << c.what;
    // Exact comparison works because the output times are sums of whole numbers.
    EXPECT_EQ(output.getNextOutputTime(), c.next) << c.what;
    EXPECT_TRUE(output.synchronisesSteps());
  }
}

TEST(PlaneOutputSchedule, ANullGridIsAFailedInternalCondition) {
  EXPECT_TRUE(korv::testing::failsWith([] { RecordingOutput output(nullptr, 0, 1); },
                                       "A grid file must be given for the output"));
}

TEST(PlaneOutputShearStress, DryIsZeroWetIsRhoSpeedSquaredOverCfSquaredZeroCfFails) {
  const auto grid = planetest::readMesh("square.2dm", planetest::unitSquareTriangles);
  const RecordingOutput output(grid.get(), 0, 1, 0.05);
  EXPECT_EQ(output.computeBedShearStress(0.0, 0.05, 1.0, 1.0), 0.0);  // depth at the minimum
  // The dry check must come before the division: cf is 0 here too, yet no failure is expected.
  EXPECT_EQ(output.computeBedShearStress(0.0, 0.01, 3.0, 0.0), 0.0);
  // Speed squared is 9 + 16 = 25 and cf squared 400, so with a density of 1000 the stress is 62.5.
  EXPECT_NEAR(output.computeBedShearStress(20.0, 1.0, 3.0, 4.0), 1000.0 * 25.0 / 400.0, 1e-12);
  // A depth of 0.06 lies just above the minimum of 0.05, so the zero cf is reached.
  EXPECT_TRUE(korv::testing::failsWith([&] { output.computeBedShearStress(0.0, 0.06, 1.0, 0.0); },
                                       "Friction factor cf is zero, division by zero!"));
}

TEST(PlaneOutputFileNames, RepeatedNamesGetACounterUntilTheNamesAreReleased) {
  Output2::releaseFileNames();
  EXPECT_EQ(Output2::makeUniqueFileName("run_th.dat"), "run_th.dat");
  EXPECT_EQ(Output2::makeUniqueFileName("run_th.dat"), "run_th.dat.1");
  EXPECT_EQ(Output2::makeUniqueFileName("run_th.dat"), "run_th.dat.2");
  // Whole names are compared, so one that merely begins like a numbered name stays as it is; upper
  // and lower case differ as well.
  EXPECT_EQ(Output2::makeUniqueFileName("run_th.dat.1.x"), "run_th.dat.1.x");
  EXPECT_EQ(Output2::makeUniqueFileName("Run_th.dat"), "Run_th.dat");
  Output2::releaseFileNames();
  EXPECT_EQ(Output2::makeUniqueFileName("run_th.dat"), "run_th.dat");
}

TEST(PlaneOutputFileNames, NamesRequestedFromManyThreadsAreAllDistinct) {
  Output2::releaseFileNames();
  // Sized before the threads start, since each holds a reference to its own list and needs no lock
  // for it; only the name registry is shared.
  std::vector<std::vector<std::string>> names(8);
  std::vector<std::thread> threads;
  for (auto& list : names)
    threads.emplace_back([&list] {
      for (int i = 0; i < 50; ++i) list.push_back(Output2::makeUniqueFileName("same.vtk"));
    });
  for (std::thread& thread : threads) thread.join();
  std::set<std::string> distinct;
  for (const auto& list : names) distinct.insert(list.begin(), list.end());
  EXPECT_EQ(distinct.size(), 400u);
  // 8 threads times 50 names are 400: the plain name and the counters 1 to 399, so none was
  // skipped.
  EXPECT_EQ(distinct.count("same.vtk.399"), 1u);
  Output2::releaseFileNames();
}

}  // namespace
