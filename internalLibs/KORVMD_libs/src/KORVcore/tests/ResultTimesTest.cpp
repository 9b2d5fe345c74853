// Solution times of a results file, and a missing file as an empty list with one warning; the
// output schedule of every region kind.
#include "KORVcore/ResultTimes.h"
#include "ReporterTestSupport.h"
#include "TestFolder.h"
#include "h5io/h5io.h"

#include <filesystem>
#include <vector>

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
                                                        "error: Opening the HDF5 file failed.\n");

  h5io::openFile(path, h5io::Truncate);
  console = consoleOf([&] { times = Korvella::readResultTimes(path); });
  EXPECT_TRUE(times.empty());
  EXPECT_EQ(Korvella::test::unwrapped(console.err),
            "\nWARNING -> Determining the existing solution times failed: Accessing the HDF5 group "
            "'/RESULTS/CellsAll/Depth' of the file '" + path + "' failed.\n");
}

// A restart time, also one the file would hold, cannot be settled in a file that holds no
// solution: one cut short on the disk, one written without solutions, one that is missing; the
// error says why a file cannot be read.
TEST_F(ResultTimes, AFileCutShortOrWithoutSolutionsHoldsNoSolutionForAnyTime) {
  getSettings().workingDirectory = korv::testing::testFolder();
  const std::string folder = getSettings().workingDirectory;
  {
    const h5io::File file = h5io::openFile(folder + "/whole.h5", h5io::Truncate);
    const std::vector<double> depth(5000, 0.5);
    for (int i = 0; i < 4; ++i)
      h5io::write(file, "/RESULTS/CellsAll/Depth/" + std::to_string(i), depth.data(), {5000, 1})
          .setAttribute("t", 900.0 * i);
  }
  std::filesystem::copy_file(folder + "/whole.h5", folder + "/cut.h5");
  std::filesystem::resize_file(folder + "/cut.h5", std::filesystem::file_size(folder + "/whole.h5") / 2);
  h5io::openFile(folder + "/empty.h5", h5io::Truncate);
  for (const char* name : {"cut.h5", "empty.h5", "missing.h5"}) {
    for (double time : {2700.0, -1.0}) {
      std::string error;
      consoleOf([&] { error = Korvella::settleRestartTime(name, time); });
      const std::string unreadable = " It cannot be read: Opening the HDF5 file failed.";
      EXPECT_EQ(error, "The restart file '" + folder + "/" + name +
                           "' holds no stored solution to continue from. Please give the results file of a "
                           "run that wrote at least one solution." +
                           (std::string(name) == "empty.h5" ? "" : unreadable))
          << name << " " << time;
    }
  }
  double time = 2700.0;
  EXPECT_EQ(Korvella::settleRestartTime("whole.h5", time), "");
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
