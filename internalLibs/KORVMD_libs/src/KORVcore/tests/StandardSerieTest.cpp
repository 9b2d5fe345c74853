// Series files read into columns, their faults named with file and physical line, and the
// per-column interpolation.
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

// Binary mode keeps the line ends and byte marks of the cases as given on every platform. The
// unnamed stream closes at the end of its statement, so the text is on the disk before the path is
// handed back for reading.
std::string writeSeriesFile(const std::string& name, const std::string& text) {
  const std::string path = korv::testing::testFolder() + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

class StandardSerieFile : public Korvella::test::SettingsGuard {};

// The series read from the file, and the fault that refused it.
struct Read {
  StandardSerie serie;
  // Empty when the file was accepted.
  std::string fault;
};

Read readSeries(const std::string& path) {
  Read read;
  read.fault = read.serie.readFile(path);
  return read;
}

TEST_F(StandardSerieFile, CommentsBlankLinesCrlfSlashesAndAByteOrderMarkAreRead) {
  // A single slash separates values, so "0/1.5" is the row 0, 1.5, while a double slash starts a
  // comment, also behind values.
  const std::string path = writeSeriesFile(
      "q.txt",
      "\xEF\xBB\xBF// discharge at the upstream end\r\n# time [s]  Q [m3/s]\r\n\r\n   # indented comment\r\n"
      "0/1.5   # first row\r\n\t3600 2.5 // last row\r\n");
  getSettings().verbosity = 4;
  Read read;
  const auto console = consoleOf([&] { read = readSeries(path); });
  EXPECT_EQ(read.fault, "");
  EXPECT_EQ(read.serie.xData, (std::vector<double>{0, 3600}));
  ASSERT_EQ(read.serie.yData.size(), 1u);
  EXPECT_EQ(read.serie.yData[0], (std::vector<double>{1.5, 2.5}));
  // The count of columns includes x: one column in yData is reported as 2.
  EXPECT_EQ(unwrapped(console.out),
            "-> StandardSerie: read 2 rows and 2 columns of data from file " + path + "\n");

  // The row of nines must vanish, which shows that copyToTable replaces the table's rows and does
  // not append to them.
  SerieTable table{{9, 9}};
  read.serie.copyToTable(table);
  EXPECT_EQ(table, (SerieTable{{0, 1.5}, {3600, 2.5}}));
}

TEST_F(StandardSerieFile, SeveralColumnsInterpolatePerColumn) {
  // Signs and exponents in either case are taken: "20e0" is 20, "+3" is 3 and "-2E1" is -20.
  const Read read = readSeries(writeSeriesFile("w.txt", "0 1 10\n10 3 20e0\n30 +3 -2E1\n"));
  const StandardSerie& serie = read.serie;
  EXPECT_EQ(serie.getNumRows(), 3u);
  struct Case {
    double x;
    unsigned column;
    double value;
  };
  // Column 0 is the first one after x. Between rows the value is linear: x = 20 lies halfway
  // between 10 and 30, so column 1 gives (20 - 20) / 2 = 0. Outside the rows the nearest end value
  // holds: 1 at x = -5 and 3 at x = 99.
  const Case cases[] = {{-5, 0, 1}, {0, 0, 1},    {5, 0, 2}, {10, 1, 20},
                        {20, 1, 0}, {30, 1, -20}, {99, 0, 3}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(serie.getValue(c.x, c.column), c.value) << c.x;
}

// A refused file leaves the series empty; the fault names the file and the physical line and,
// where a spreadsheet or an editor wrote it, what was probably meant.
TEST_F(StandardSerieFile, FaultsNameTheFileThePhysicalLineAndWhatWasMeant) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"0 1\n// comment\n10 2 3\n", "on line 3: i expected a line with 2 numbers, but found more than that!"},
      {"0 1 5\n\n10 2\n", "on line 3: I expected a line with 3 numbers, but found 2 numbers."},
      {"time discharge\n0 1\n",
       "on line 1: 'time' is not a number. The file's first line of data holds words, a header: start it with "
       "'#' or '//' to make it a comment."},
      {"0 1\n10 2\n20 x\n", "on line 3: 'x' is not a number."},
      {"0 1\n10 1,5\n",
       "on line 2: '1,5' is not a number. It holds a decimal comma: numbers take a decimal point (1.5), and "
       "blanks or tabs separate them."},
      {"0,1\n10,1.5\n",
       "on line 1: '0,1' is not a number. Its values are separated by commas or semicolons, as in a CSV file: "
       "separate them by blanks or tabs."},
      {"0 nan\n", "on line 1: 'nan' is not a number."},
      {"0 +-1\n", "on line 1: '+-1' is not a number."},
      {"0 1e301\n", "on line 1: the value '1e301' lies beyond 1e300 in magnitude"},
      {"# one column\n7\n", "on line 2: I expected a line with an x and at least one y value"},
  };
  // A file of its own for each case, so that the path in the fault belongs to that case.
  int index = 0;
  for (const Case& c : cases) {
    const std::string path = writeSeriesFile("case" + std::to_string(index++) + ".txt", c.text);
    const Read read = readSeries(path);
    // Only the start of the fault is compared; further text may follow the message.
    EXPECT_EQ(read.fault.rfind("in file " + path + " " + c.message, 0), 0u) << read.fault;
    EXPECT_EQ(read.serie.getNumRows(), 0u) << c.text;
  }
  // The length of 10 is needed because the text holds zero bytes, at the first of which a plain C
  // string would end. The literal is split so that "\xFE" does not take in the digit 0 and "\0"
  // not the digit 1 as part of their escapes.
  const std::string utf16 = writeSeriesFile("utf16.txt", std::string("\xFF\xFE" "0\0 \0" "1\0\n\0", 10));
  EXPECT_EQ(readSeries(utf16).fault,
            "the file is written in UTF-16 (it starts with UTF-16's byte-order mark): save it as plain text, ASCII "
            "or UTF-8 (series file <" + utf16 + ">, line 1)");
}

TEST_F(StandardSerieFile, AMissingFileIsRefusedAndLeavesTheSeriesEmpty) {
  getSettings().continueOnError = true;
  const std::string path = korv::testing::testFolder() + "/missing.txt";
  const Read read = readSeries(path);
  EXPECT_EQ(read.fault, "Error trying to access '" + path +
                            "' which could not be opened. Make sure, the file exists and restart the simulation.");
  EXPECT_EQ(read.serie.getNumRows(), 0u);
  // A value asked of the empty series is reported as an error and, with continueOnError set, comes
  // back as 0. Position 1 allows for the line break before "ERROR".
  EXPECT_EQ(consoleOf([&] { EXPECT_EQ(read.serie.getValue(1.0, 0), 0.0); }).err.find("ERROR -> "), 1u);
}

TEST_F(StandardSerieFile, RowsMustFormATable) {
  // Each row is x followed by its y values, so column 1 holds 2 and 4, and x = 5 gives 3.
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
    // Built inside the lambda so that the constructor's message is captured, but held outside it
    // so that the refused series can still be checked for having no rows.
    std::unique_ptr<StandardSerie> refused;
    const auto console = consoleOf([&] { refused = std::make_unique<StandardSerie>(c.rows); });
    EXPECT_EQ(console.err.rfind(std::string("\nERROR -> ") + c.message + "\n", 0), 0u) << console.err;
    EXPECT_EQ(refused->getNumRows(), 0u);
  }
}

}  // namespace
