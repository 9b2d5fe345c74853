// Solution times of a results file, and a missing file as an empty list with one warning; the
// output schedule of every region kind.
#include "KORVcore/ResultTimes.h"
#include "ReporterTestSupport.h"
#include "TestFolder.h"
#include "h5io/h5io.h"

namespace {

using Korvella::getSettings;
using Korvella::test::consoleOf;

class ResultTimes : public Korvella::test::SettingsGuard {};

TEST_F(ResultTimes, TimesOfTheDepthMembersInNameOrder) {
  getSettings().workingDirectory = korv::testing::testFolder();
  {
    const h5io::File file =
        h5io::openFile(getSettings().workingDirectory + "/results.h5", h5io::Truncate);
    const double depth[2] = {0.5, 0.7};
    const double times[3] = {0, 60, 120};
    for (int i = 0; i < 3; ++i)
      h5io::write(file, "/RESULTS/CellsAll/Depth/000000" + std::to_string(i), depth, {2, 1})
          .setAttribute("t", times[i]);
  }
  std::vector<double> times;
  const auto console = consoleOf([&] { times = Korvella::readResultTimes("results.h5"); });
  EXPECT_EQ(times, (std::vector<double>{0, 60, 120}));
  EXPECT_EQ(console.err, "");
}

TEST_F(ResultTimes, UnreadableFilesGiveNoTimesAndAWarning) {
  getSettings().workingDirectory = korv::testing::testFolder();
  std::vector<double> times{1};
  auto console = consoleOf([&] { times = Korvella::readResultTimes("missing.h5"); });
  EXPECT_TRUE(times.empty());
  const std::string path = korv::testing::testFolder() + "/missing.h5";
  EXPECT_EQ(Korvella::test::unwrapped(console.err), "\nWARNING -> Failed to open file " + path +
                                                        "error: Opening the HDF5 file at '" + path +
                                                        "' failed.\n");

  h5io::openFile(path, h5io::Truncate);
  console = consoleOf([&] { times = Korvella::readResultTimes(path); });
  EXPECT_TRUE(times.empty());
  EXPECT_EQ(Korvella::test::unwrapped(console.err),
            "\nWARNING -> Determining the existing solution times failed: Accessing the HDF5 group "
            "'/RESULTS/CellsAll/Depth' failed.\n");
}

// From any time, also a start between the multiples, the next multiple of the interval; a
// multiple that the division rounds a hair below itself counts as the time.
TEST(OutputSchedule, TheNextMultipleOfTheIntervalAfterTheTime) {
  const struct {
    double time, interval, next;
  } cases[] = {
      {0.0, 300.0, 300.0},       {8.0, 300.0, 300.0},      {300.0, 300.0, 600.0},
      {3000.0, 3600.0, 3600.0},  {0.2, 0.5, 0.5},          {0.7, 0.1, 0.8},
      {0.0, 1e32, 1e32},         {5.0, 0.0, 5.0},          {5.0, -1.0, 4.0},
      {1e20, 1e-3, 1e20 + 1e-3},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(Korvella::nextOutputTime(c.time, c.interval), c.next) << c.time << " " << c.interval;
}

}  // namespace
