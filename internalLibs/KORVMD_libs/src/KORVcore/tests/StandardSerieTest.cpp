// Series files read into columns, their faults named with file and physical line, and the
// per-column interpolation.
#include "FailureReport.h"
#include "KORVcore/StandardSerie.h"
#include "ReporterTestSupport.h"
#include "TestFolder.h"

#include <fstream>

namespace {

using Korvella::getSettings;
using Korvella::SerieTable;
using Korvella::StandardSerie;
using Korvella::test::consoleOf;
using Korvella::test::unwrapped;

std::string writeSeriesFile(const std::string& name, const std::string& text) {
  const std::string path = korv::testing::testFolder() + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

class StandardSerieFile : public Korvella::test::SettingsGuard {};

TEST_F(StandardSerieFile, CommentsBlankLinesCrlfAndSlashesAreRead) {
  const std::string path = writeSeriesFile(
      "q.txt",
      "// discharge at the upstream end\r\n# time [s]  Q [m3/s]\r\n\r\n   # indented comment\r\n"
      "0/1.5   # first row\r\n\t3600 2.5 // last row\r\n");
  getSettings().verbosity = 4;
  std::unique_ptr<StandardSerie> serie;
  const auto console = consoleOf([&] { serie = std::make_unique<StandardSerie>(path); });
  EXPECT_EQ(serie->xData, (std::vector<double>{0, 3600}));
  ASSERT_EQ(serie->yData.size(), 1u);
  EXPECT_EQ(serie->yData[0], (std::vector<double>{1.5, 2.5}));
  EXPECT_EQ(unwrapped(console.out),
            "-> StandardSerie: read 2 rows and 2 columns of data from file " + path + "\n");

  SerieTable table{{9, 9}};
  serie->copyToTable(table);
  EXPECT_EQ(table, (SerieTable{{0, 1.5}, {3600, 2.5}}));
}

TEST_F(StandardSerieFile, SeveralColumnsInterpolatePerColumn) {
  const StandardSerie serie(writeSeriesFile("w.txt", "0 1 10\n10 3 20e0\n30 +3 -2E1\n"));
  EXPECT_EQ(serie.getNumRows(), 3u);
  struct Case {
    double x;
    unsigned column;
    double value;
  };
  const Case cases[] = {{-5, 0, 1}, {0, 0, 1},    {5, 0, 2}, {10, 1, 20},
                        {20, 1, 0}, {30, 1, -20}, {99, 0, 3}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(serie.getValue(c.x, c.column), c.value) << c.x;
}

TEST_F(StandardSerieFile, MalformedLinesEndTheRun) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"# header\n0 1\n\n10 2 3\n", "4: i expected a line with 2 numbers, but found more"},
      {"0 1 2\n10 2\n", "2: I expected a line with 3 numbers, but found 2 numbers"},
      {"time Q\n0 1\n", "1: 'time' is not a number"},
  };
  int index = 0;
  for (const Case& c : cases) {
    const std::string path = writeSeriesFile("bad" + std::to_string(index++) + ".txt", c.text);
    const std::string pattern = " -> in file .*bad[0-9]\\.txt on line " + std::string(c.message);
    EXPECT_TRUE(korv::testing::failsWith([&] { StandardSerie{path}; }, pattern));
  }
}

TEST_F(StandardSerieFile, FaultsNameTheFileAndThePhysicalLine) {
  getSettings().continueOnError = true;
  struct Case {
    const char* text;
    std::string message;
  };
  const Case cases[] = {
      {"0 1\n// comment\n10 2 3\n",
       "on line 3: i expected a line with 2 numbers, but found more than that!"},
      {"0 1 5\n\n10 2\n", "on line 3: I expected a line with 3 numbers, but found 2 numbers."},
      {"time discharge\n0 1\n", "on line 1: 'time' is not a number."},
      {"0 1\n10 2\n20 x\n", "on line 3: 'x' is not a number."},
      {"0 1\n10 1,5\n", "on line 2: '1,5' is not a number."},
      {"0 nan\n", "on line 1: 'nan' is not a number."},
      {"0 +-1\n", "on line 1: '+-1' is not a number."},
      {"# one column\n7\n", "on line 2: I expected a line with an x and at least one y value"},
  };
  int index = 0;
  for (const Case& c : cases) {
    const std::string path = writeSeriesFile("case" + std::to_string(index++) + ".txt", c.text);
    std::unique_ptr<StandardSerie> serie;
    const auto console = consoleOf([&] { serie = std::make_unique<StandardSerie>(path); });
    EXPECT_EQ(unwrapped(console.err).rfind("\nERROR -> in file " + path + " " + c.message, 0), 0u)
        << console.err;
    EXPECT_EQ(serie->getNumRows(), 0u) << c.text;
  }
}

TEST_F(StandardSerieFile, MissingFileIsALevelOneErrorAndLeavesTheSeriesEmpty) {
  getSettings().continueOnError = true;
  const std::string path = korv::testing::testFolder() + "/missing.txt";
  std::unique_ptr<StandardSerie> serie;
  const auto console = consoleOf([&] { serie = std::make_unique<StandardSerie>(path); });
  EXPECT_EQ(unwrapped(console.err),
            "\nERROR -> Error trying to access '" + path +
                "' which could not be opened. Make sure, the file exists and restart the "
                "simulation.\n");
  EXPECT_EQ(serie->getNumRows(), 0u);
  EXPECT_EQ(consoleOf([&] { EXPECT_EQ(serie->getValue(1.0, 0), 0.0); }).err.find("ERROR -> "), 1u);
}

TEST_F(StandardSerieFile, RowsMustFormATable) {
  const StandardSerie serie(SerieTable{{0, 1, 2}, {10, 3, 4}});
  EXPECT_DOUBLE_EQ(serie.getValue(5, 1), 3.0);
  getSettings().continueOnError = true;
  struct Case {
    SerieTable rows;
    const char* message;
  };
  const Case cases[] = {
      {{{0, 1}}, "XY data must have at least one row"},
      {{{0}, {1}}, "XY data must have at two columns"},
      {{{0, 1}, {1, 2}, {2}}, "data[0].size() == data[ii].size() failed for ii = 2"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<StandardSerie> refused;
    const auto console = consoleOf([&] { refused = std::make_unique<StandardSerie>(c.rows); });
    EXPECT_EQ(console.err.rfind(std::string("\nERROR -> ") + c.message + ", in file: ", 0), 0u)
        << console.err;
    EXPECT_EQ(refused->getNumRows(), 0u);
  }
}

}  // namespace
