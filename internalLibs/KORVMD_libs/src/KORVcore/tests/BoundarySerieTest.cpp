// Boundary time series by hand values: interpolation, slopes, exact lookups, appending,
// rolling, the step mean and the reports of faulty series.
#include "FailureReport.h"
#include "KORVcore/BoundarySerie.h"
#include "KORVcore/MessageReporter.h"
#include "ReporterTestSupport.h"
#include "TestFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using Korvella::BoundarySerie;
using Korvella::BoundarySerieIntegration;
using Korvella::BoundarySerieVolumes;
using Korvella::getSettings;
using Korvella::MessageReporter;
using Korvella::SerieTable;
using Korvella::test::consoleOf;

// What the reporter prints for an error of this text.
std::string errorText(const std::string& text) {
  return "\nERROR -> " + MessageReporter::wrapText(text) + "\n";
}

class BoundarySeries : public Korvella::test::SettingsGuard {
protected:
  void SetUp() override { getSettings().continueOnError = true; }
};

TEST_F(BoundarySeries, ValuesAtBetweenAndBeyondTheRows) {
  BoundarySerie serie(SerieTable{{0, 10}, {10, 20}, {30, 0}}, true, 30.0);
  struct Case {
    double x;
    double value;
    double slope;
  };
  const Case cases[] = {
      {0, 10, 1},     {5, 15, 1},  {10, 20, 1},  // 10 is the upper end of the first interval
      {20, 10, -1},   {30, 0, -1}, {45, 0, -1},  // constant after the last row, last slope
      {2.5, 12.5, 1},                            // the cursor walks back
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(serie.getValue(c.x, 0.0), c.value) << c.x;
    EXPECT_DOUBLE_EQ(serie.getNewValue(), c.value) << c.x;
    EXPECT_DOUBLE_EQ(serie.calculateSlope(c.x), c.slope) << c.x;
  }
  EXPECT_EQ(serie.getSize(), 3u);
  EXPECT_EQ(serie.getMaxTime(), 30.0);
}

// The lookup for readers on several threads: the values of getValue at any x in any order, and
// neither the cursor nor the current value moves.
TEST_F(BoundarySeries, TheConstLookupGivesTheSameValuesAndWritesNothing) {
  BoundarySerie serie(SerieTable{{0, 10}, {10, 20}, {30, 0}, {40, 5}}, false, 0.0);
  serie.getValue(35.0, 0.0);
  const std::size_t cursor = serie.getCursor();
  for (double x : {45.0, 2.5, 30.0, 10.0, 0.0, 37.5, 20.0}) {
    const double value = serie.valueAt(x);
    EXPECT_EQ(serie.getCursor(), cursor) << x;
    EXPECT_EQ(serie.getNewValue(), 2.5) << x;
    BoundarySerie reference(SerieTable{{0, 10}, {10, 20}, {30, 0}, {40, 5}}, false, 0.0);
    EXPECT_EQ(value, reference.getValue(x, 0.0)) << x;
  }
  const auto console = consoleOf([&] { EXPECT_EQ(serie.valueAt(-1.0), 10.0); });
  EXPECT_EQ(console.err, errorText("x-value (usually = time) smaller than first x-value of boundary serie! "
                                   "(x-value: -1 first value: 0)"));
}

// A coupling series starts with a value not yet known (-1e32): the first value received is
// read back as it was sent at its own time, not lost in the interpolation from -1e32.
TEST_F(BoundarySeries, AValueAfterAnUnknownOneIsExactAtItsTime) {
  BoundarySerie serie(true);
  serie.addValues(-1.0, -1e32);
  serie.addValues(0.0, 1.5);
  EXPECT_EQ(serie.getValue(0.0, 0.0), 1.5);
  serie.addValues(2.0, 1.7);
  EXPECT_EQ(serie.getValue(2.0, 0.0), 1.7);
}

TEST_F(BoundarySeries, TwoEqualValuesHoldEverywhere) {
  BoundarySerie serie(SerieTable{{100, 4}, {200, 4}}, true, 0.0);
  const auto console = consoleOf([&] {
    EXPECT_EQ(serie.getValue(-1e6, 0.0), 4.0);
    EXPECT_EQ(serie.getValue(1e6, 0.0), 4.0);
  });
  EXPECT_EQ(console.err, "");
}

TEST_F(BoundarySeries, TimeBeforeTheFirstRowIsAnError) {
  BoundarySerie serie(SerieTable{{100, 4}, {200, 6}}, true, 0.0);
  double value = 0.0;
  const auto console = consoleOf([&] { value = serie.getValue(50, 0.0); });
  EXPECT_EQ(console.err,
            errorText("x-value (usually = time) smaller than first x-value of boundary serie! "
                      "(x-value: 50 first value: 100)"));
  EXPECT_EQ(value, 4.0);
  getSettings().continueOnError = false;
  EXPECT_TRUE(
      korv::testing::failsWith([&] { serie.getValue(50, 0.0); }, "smaller than first x-value"));
}

TEST_F(BoundarySeries, ExactLookupWithinOneHundredThousandth) {
  BoundarySerie serie(SerieTable{{0, 1}, {60, 2}, {120, 3}}, true, 0.0);
  EXPECT_EQ(serie.getValueAtTime(60 + 0.9e-5), 2.0);
  EXPECT_EQ(serie.getValueAtTime(120), 3.0);
  std::string err = consoleOf([&] { serie.getValueAtTime(0); }).err;  // behind the cursor
  EXPECT_EQ(err, errorText("There was no data pair found\nin the boundary serie at time '0'.\nThe "
                           "program cannot continue."));
  BoundarySerie fresh(SerieTable{{0, 1}, {60, 2}}, true, 0.0);
  err = consoleOf([&] { fresh.getValueAtTime(60 + 2e-5); }).err;  // numbers print with 6 digits
  EXPECT_EQ(err, errorText("There was no data pair found\nin the boundary serie at time '60'.\nThe "
                           "program cannot continue."));
}

TEST_F(BoundarySeries, AppendingChecksTheOrderUnlessAskedNotTo) {
  BoundarySerie serie(true);
  EXPECT_EQ(serie.getMaxTime(), 0.0);
  serie.addValues(0, 1);
  serie.addValues(10, 2);
  EXPECT_EQ(consoleOf([&] { serie.addValuesNoCheck(10, 7); }).err, "");
  EXPECT_EQ(serie.getSize(), 2u);
  EXPECT_EQ(
      consoleOf([&] { serie.addValues(5, 3); }).err,
      errorText(
          "Error adding value to boundary serie.\nThe x-value '5' is smaller or equal to '10'.\n"
          "But values must be increasing in time!"));
  EXPECT_EQ(serie.getSize(), 3u);  // appended all the same when the run goes on
}

TEST_F(BoundarySeries, MeanOfTheLastValues) {
  BoundarySerie serie(SerieTable{{0, 1}, {1, 2}, {2, 3}}, true, 0.0);
  EXPECT_DOUBLE_EQ(serie.getMeanOfLast(5, 2), (5.0 + 3 + 2) / 3);
  EXPECT_DOUBLE_EQ(serie.getMeanOfLast(5, 10), (5.0 + 3 + 2 + 1) / 4);
  EXPECT_DOUBLE_EQ(BoundarySerie(true).getMeanOfLast(5, 2), 5.0);
}

TEST_F(BoundarySeries, RollingDropsTheOldestFourHundredRows) {
  BoundarySerie serie(false);
  serie.setRolling(true);
  for (int i = 0; i < 1000; ++i) serie.addValues(i, 2.0 * i);
  EXPECT_EQ(serie.getSize(), 1000u);
  EXPECT_DOUBLE_EQ(serie.getValue(900.5, 0.0), 1801.0);
  EXPECT_EQ(serie.getCursor(), 900u);
  serie.addValues(1000, 2000);
  EXPECT_EQ(serie.getSize(), 601u);
  EXPECT_EQ(serie.getCursor(), 500u);
  EXPECT_DOUBLE_EQ(serie.getValue(901.5, 0.0), 1803.0);
  EXPECT_DOUBLE_EQ(serie.getValueAtTime(1000), 2000.0);

  // A series of a table rolls at 200 rows and keeps at least the newest one.
  SerieTable table;
  for (int i = 0; i < 200; ++i) table.push_back({double(i), 1.0});
  BoundarySerie small(table, true, 0.0);
  small.setRolling(true);
  small.addValues(200, 5);
  EXPECT_EQ(small.getSize(), 1u);
  EXPECT_EQ(small.getValue(300, 0.0), 5.0);
}

TEST_F(BoundarySeries, StepMeanWeighsEachValueWithTheTimeBeforeIt) {
  BoundarySerieIntegration serie;
  serie.addValues(5, 2);
  serie.addValues(10, 4);
  EXPECT_DOUBLE_EQ(serie.getValue(0, 10), 3.0);
  EXPECT_DOUBLE_EQ(serie.getNewValue(), 3.0);
  serie.addValues(20, 8);
  EXPECT_DOUBLE_EQ(serie.getValue(10, 10), 8.0);
  const auto console = consoleOf([&] { serie.getValue(20, 10); });
  EXPECT_EQ(console.err, errorText("There was no next data pair found\nin the boundary serie.\nThe "
                                   "program cannot continue."));
}

// The partner's steps of 0.5 s at 2 m3/s twice, then 0.25 s at 4 m3/s, passed on in order over
// the receiver's steps, a step late: a step takes the partner's discharge over as much of the
// partner's time as its own length (a short step the rate, not a burst; a step across two of the
// partner's steps their mean), no more than has come (the step waits); a step taken again at
// the same time alike; a row at a time already held is dropped.
TEST_F(BoundarySeries, VolumesOfThePartnersStepsArePassedOnInFull) {
  BoundarySerieVolumes serie;
  EXPECT_EQ(serie.getValue(0.0, 0.5), 0.0) << "nothing has come";
  serie.addValuesNoCheck(0.0, 0.0);  // the partner's start
  serie.addValuesNoCheck(0.5, 2.0);
  serie.addValuesNoCheck(0.5, 7.0);  // dropped
  EXPECT_DOUBLE_EQ(serie.getValue(0.5, 0.5), 2.0);
  EXPECT_DOUBLE_EQ(serie.getValue(0.5, 0.5), 2.0) << "the step taken again";
  serie.addValuesNoCheck(1.0, 2.0);
  EXPECT_DOUBLE_EQ(serie.getValue(1.0, 0.25), 2.0) << "a short step: the rate, not a burst";
  serie.addValuesNoCheck(1.25, 4.0);
  // The partner's 0.75 s to 1.25 s: 0.25 s at 2 m3/s and 0.25 s at 4.
  EXPECT_DOUBLE_EQ(serie.getValue(1.25, 0.5), 3.0);
  EXPECT_DOUBLE_EQ(serie.getNewValue(), 3.0);
  // Nothing more has come: the 3 m3 are passed on, the step waits.
  EXPECT_DOUBLE_EQ(serie.getValue(1.75, 0.5), 0.0);
}

// A partner's step of 1 s, then steps of 0.1 s, at 1 m3/s, each passed on by the receiver's
// steps of 0.1 s: the receiver catches up on the long step at no more than a tenth above the
// partner's rate, until it holds back no more than the partner's last step, instead of the
// longest one ever taken.
TEST_F(BoundarySeries, VolumesHeldBackShrinkToThePartnersLastStep) {
  BoundarySerieVolumes serie;
  serie.addValuesNoCheck(0.0, 0.0);
  serie.addValuesNoCheck(1.0, 1.0);
  double delivered = 1.0, passed = 0.0;
  for (int step = 0; step < 100; ++step) {
    const double rate = serie.getValue(1.0 + 0.1 * step, 0.1);
    EXPECT_LE(rate, 1.1 + 1e-12) << "step " << step;
    passed += 0.1 * rate;
    if (step >= 90) {
      EXPECT_NEAR(delivered - passed, 0.1, 1e-12) << "held back after step " << step;
    }
    serie.addValuesNoCheck(1.1 + 0.1 * step, 1.0);
    delivered += 0.1;
  }
}

TEST_F(BoundarySeries, FaultySeriesAreReported) {
  struct Case {
    SerieTable rows;
    bool check;
    double endTime;
    std::string err;
  };
  const Case cases[] = {
      {{{0, 1}},
       true,
       0.0,
       errorText("Error at the definition of the boundary serie.\nA boundary serie must have at "
                 "least two pairs "
                 "of values! \nPlease correct and complete the used boundary serie.")},
      {{{0, 1}, {10, 2}, {10, 3}},
       true,
       0.0,
       errorText(
           "Error within your boundary serie. The x-value at 2 (10) is larger (or equal) to the "
           "subsequent one (10). Please check your series file!")},
      {{{0, 1}, {10, 2}, {10, 3}}, false, 99.0, ""},
      {{{0, 1}, {10, 2}},
       true,
       99.0,
       "\nWARNING -> " +
           MessageReporter::wrapText(
               "Warning at the definition of the boundary serie.\nThe simulation "
               "time (t = '99') is longer than time serie (tmax = '10').\n The "
               "values of the time serie are assumed constant after the last time.") +
           "\n"},
  };
  for (const Case& c : cases) {
    const auto console = consoleOf([&] { BoundarySerie serie(c.rows, c.check, c.endTime); });
    EXPECT_EQ(console.err, c.err);
  }
}

// A rating curve that starts at a crest (97 m, no discharge) gives 0 below it, as value and as
// slope; one whose first discharge is not 0 refuses a level below it, naming its source.
TEST_F(BoundarySeries, BelowItsFirstLevelARatingCurveGivesZeroOnlyFromACrest) {
  BoundarySerie crest(SerieTable{{97.0, 0.0}, {98.0, 10.0}}, false, 0.0, "boundary 'outlet', series file 'q.txt'");
  crest.setRatingCurve();
  const auto quiet = consoleOf([&] {
    EXPECT_EQ(crest.getValue(96.2, 0.0), 0.0);
    EXPECT_EQ(crest.valueAt(96.2), 0.0);
    EXPECT_EQ(crest.calculateSlope(96.2), 0.0);
    EXPECT_EQ(crest.getValue(97.5, 0.0), 5.0);
  });
  EXPECT_EQ(quiet.err, "");
  BoundarySerie flowing(SerieTable{{97.0, 5.0}, {98.0, 10.0}}, false, 0.0, "boundary 'outlet', series file 'q.txt'");
  flowing.setRatingCurve();
  const auto refused = consoleOf([&] { flowing.getValue(96.5, 0.0); });
  EXPECT_EQ(refused.err, errorText("The water level 96.5 m lies below the first level of the rating curve, 97 m, "
                                   "where its discharge is 5 m3/s: below it the curve gives none (boundary "
                                   "'outlet', series file 'q.txt'). Start the curve at the bed, or where its "
                                   "discharge is 0."));
  BoundarySerie hydrograph(SerieTable{{100, 0}, {200, 6}}, true, 0.0, "boundary 'in', series file 'q.txt'");
  EXPECT_NE(Korvella::test::unwrapped(consoleOf([&] { hydrograph.getValue(50, 0.0); }).err)
                .find("(x-value: 50 first value: 100) (boundary 'in', series file 'q.txt')"),
            std::string::npos);
}

TEST_F(BoundarySeries, EqualTimesInARatingCurveCannotBeInterpolated) {
  BoundarySerie curve(SerieTable{{0, 1}, {1, 2}, {1, 3}}, false, 0.0);
  EXPECT_EQ(curve.getValue(5, 0.0), 3.0);
  const auto console = consoleOf([&] { curve.calculateSlope(5); });
  EXPECT_EQ(
      Korvella::test::unwrapped(console.err)
          .rfind("\nERROR -> Division by zero in slope calculation in boundary serie!\n", 0),
      0u)
      << console.err;
}

TEST_F(BoundarySeries, EmptySeriesAndMissingValuesAreErrors) {
  BoundarySerie empty(true);
  const auto console = consoleOf([&] { EXPECT_EQ(empty.getValue(1, 0), 0.0); });
  EXPECT_NE(console.err.find("ERROR -> A value of an empty boundary serie was requested."),
            std::string::npos);
  EXPECT_TRUE(korv::testing::failsWith(
      [&] { BoundarySerie(true).getNewValue(); },
      " -> newValue_.size\\(\\) > 1, in file: KORVcore/BoundarySerie on line"));
  EXPECT_EQ(consoleOf([&] { BoundarySerie(true).calculateSlope(1); }).err,
            errorText("No slope in boundary serie can be calclated. Series has only one value!"));
}

std::string textOf(const std::string& path) {
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

// The files of the folder whose names begin with the stem's, in the order of their numbers.
std::vector<std::string> printedFiles(const std::string& folder, const std::string& stem) {
  std::vector<std::pair<int, std::string>> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(stem + "_", 0) == 0) found.emplace_back(std::stoi(name.substr(stem.size() + 1)), entry.path().string());
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> paths;
  for (const auto& [number, path] : found) paths.push_back(path);
  return paths;
}

// A printed series goes into a file of its own as its rows come (six significant digits, each
// row on the disk at once, also those a rolling series drops), and the second call ends it.
TEST_F(BoundarySeries, PrintedSeriesGoIntoTheirOwnFilesAsTheirRowsCome) {
  const std::string folder = korv::testing::testFolder();
  BoundarySerie first(SerieTable{{0, 1.5}, {3600, 2}}, true, 0.0);
  BoundarySerie rolling(true);
  rolling.setRolling(true);
  first.printSerie(folder + "/a");
  rolling.printSerie(folder + "/a");
  const std::vector<std::string> files = printedFiles(folder, "a");
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(textOf(files[0]), "0\t1.5\n3600\t2\n");
  first.addValues(7200.123456, 0.1234567);
  EXPECT_EQ(textOf(files[0]), "0\t1.5\n3600\t2\n7200.12\t0.123457\n");
  for (int k = 0; k < 1001; ++k) rolling.addValues(k, 2.0 * k);
  EXPECT_EQ(rolling.getSize(), 601u);
  const std::string rows = textOf(files[1]);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 1001);
  EXPECT_EQ(rows.substr(0, 12), "0\t0\n1\t2\n2\t4\n");
  first.printSerie(folder + "/a");
  EXPECT_EQ(textOf(files[0]), "0\t1.5\n3600\t2\n7200.12\t0.123457\n\n");
  EXPECT_EQ(printedFiles(folder, "a").size(), 2u);
}

// The rows a printed series keeps for a continued run begin with the count of the rows its file
// holds before them; a copy (which a coupling appends a row to, to keep what the series would
// hold) counts alike and writes nothing; a series taken up takes the count off.
TEST_F(BoundarySeries, APrintedSeriesKeepsTheCountOfTheRowsItsFileHoldsBeforeItsKeptRows) {
  const std::string folder = korv::testing::testFolder();
  BoundarySerie printed(true);
  BoundarySerie plain(true);
  printed.printSerie(folder + "/b");
  for (int k = 0; k < 10; ++k) {
    printed.addValues(k, 10.0 * k);
    plain.addValues(k, 10.0 * k);
  }
  const double mark = Korvella::SerieFile::countedRowsMark;
  EXPECT_EQ(printed.keptRows(4), (SerieTable{{mark, 6}, {6, 60}, {7, 70}, {8, 80}, {9, 90}}));
  EXPECT_EQ(plain.keptRows(4), (SerieTable{{6, 60}, {7, 70}, {8, 80}, {9, 90}}));
  BoundarySerie copy(printed);
  copy.addValues(10, 100);
  EXPECT_EQ(copy.keptRows(4).front(), (std::vector<double>{mark, 7}));
  const std::string held = textOf(printedFiles(folder, "b").at(0));
  EXPECT_EQ(std::count(held.begin(), held.end(), '\n'), 10) << "the copy wrote into the file";
  BoundarySerie continued(true);
  continued.replaceRows(printed.keptRows(4));
  EXPECT_EQ(continued.getRows(), (SerieTable{{6, 60}, {7, 70}, {8, 80}, {9, 90}}));
}

// A continued series goes on with the file of its name: the rows the restart counted stay, then
// it writes the rows it took up and its own. Without such a file (a new folder), or without a
// count (a series that did not print before), it is written anew; a file that holds fewer rows
// than counted is refused, naming it.
TEST_F(BoundarySeries, AContinuedSeriesGoesOnWithItsFileAfterTheRowsItsRestartCounted) {
  const double mark = Korvella::SerieFile::countedRowsMark;
  const auto rows = [](int from, int to) {
    std::string text;
    for (int k = from; k < to; ++k) text += std::to_string(k) + "\t" + std::to_string(10 * k) + "\n";
    return text;
  };
  struct Case {
    const char* what;
    int rowsLeft;  // by the run killed after its restart (-1: no file)
    bool counted;
    std::string expected;  // empty: refused
  };
  const Case cases[] = {
      {"in place", 12, true, rows(0, 12) + "\n"},
      {"killed at its restart", 6, true, rows(0, 12) + "\n"},
      {"in a new folder", -1, true, rows(6, 12) + "\n"},
      {"printed in neither", 12, false, rows(6, 12) + "\n"},
      {"a file cut short", 4, true, ""},
  };
  int index = 0;
  for (const Case& c : cases) {
    const std::string path = korv::testing::testFolder() + "/continued_" + std::to_string(index++) + ".txt";
    if (c.rowsLeft >= 0) std::ofstream(path) << rows(0, c.rowsLeft);
    SerieTable kept = {{6, 60}, {7, 70}, {8, 80}, {9, 90}};
    if (c.counted) kept.insert(kept.begin(), {mark, 6});
    Korvella::SerieFile file;
    file.takeCount(kept);
    if (c.expected.empty()) {
      EXPECT_TRUE(korv::testing::failsWith([&] { file.open(path, kept); },
                                           "cannot go on with the output file '" + path +
                                               "' \\(it holds 4 of the 6 records its run had written by 9 s\\)"))
          << c.what;
      continue;
    }
    file.open(path, kept);
    for (int k = 10; k < 12; ++k) file.write({static_cast<double>(k), 10.0 * k});
    file.end();
    EXPECT_EQ(textOf(path), c.expected) << c.what;
  }
}

}  // namespace
