// A boundary's series against its run: times that do not rise, a first row after the start, a
// hydrograph of negative discharges; the sound series of the examples pass.
#include "text/SeriesSpan.h"

#include <gtest/gtest.h>

namespace {

using Rows = std::vector<std::vector<double>>;
const std::string inflow = "boundary 'inflow' (hydrograph, upstream)";

TEST(SeriesSpan, TimesThatDoNotRiseAreNamedWithTheirRows) {
  const struct {
    Rows rows;
    const char* fault;  // empty: none
  } cases[] = {
      {{{0, 20}, {1800, 20}, {5400, 130}, {14400, 20}}, ""},
      {{{0, 20}, {1800, 20}, {1800, 130}, {14400, 20}}, "rows 2 and 3 both stand at t = 1800 s."},
      {{{0, 20}, {1800, 20}, {5400, 130}, {3600, 20}}, "row 3 stands at t = 5400 s, row 4 at t = 3600 s."},
  };
  for (const auto& c : cases) {
    const auto fault = korv::text::seriesTimesOutOfOrder("inflow.txt", inflow, c.rows);
    ASSERT_EQ(fault.has_value(), *c.fault != '\0') << c.fault;
    if (!fault) continue;
    EXPECT_EQ(fault->rfind("The series file 'inflow.txt' of the boundary 'inflow' (hydrograph, upstream): its times "
                           "do not rise from row to row: ",
                           0),
              0u)
        << *fault;
    EXPECT_NE(fault->find(c.fault), std::string::npos) << *fault;
    EXPECT_NE(fault->find("are two rows swapped, or one given twice?"), std::string::npos) << *fault;
  }
}

TEST(SeriesSpan, ASeriesThatStartsAfterTheRegionIsNamed) {
  const Rows late = {{600, 20}, {14400, 20}};
  EXPECT_EQ(korv::text::seriesStartsAfterTheStart("inflow.txt", inflow, late, 0.0),
            "The series file 'inflow.txt' of the boundary 'inflow' (hydrograph, upstream) starts at t = 600 s, after "
            "the region's start at t = 0 s: the boundary has no value before its first row. Begin the series at t = 0 "
            "s or earlier.");
  EXPECT_FALSE(korv::text::seriesStartsAfterTheStart("inflow.txt", inflow, late, 600.0));
  EXPECT_FALSE(korv::text::seriesStartsAfterTheStart("inflow.txt", inflow, {{-10, 20}, {100, 20}}, 0.0));
}

// A series that ends within a tenth of the run, or a run within a tenth of its series, is named
// with the unit that reads it nearest to the other: an 18-hour hydrograph in minutes against a
// run of 8 hours (28800 s), a 4-hour one in hours against its run of 14400 s, and the runs of
// 480 (minutes) and 8 (hours) against the 8-hour series.
TEST(SeriesSpan, TimesInMinutesOrHoursAreNamedWithTheLikelyUnit) {
  const struct {
    Rows rows;
    double runTime;
    const char* unit;  // in the warning's question; empty: none
    const char* reading;
  } cases[] = {
      {{{0, 20}, {360, 130}, {1080, 20}}, 28800, "minutes", "the series would end at t = 64800 s."},
      {{{0, 20}, {1.5, 130}, {4, 20}}, 14400, "hours", "the series would end at t = 14400 s."},
      {{{0, 20}, {5400, 130}, {28800, 20}}, 480, "minutes", "the run would end at t = 28800 s."},
      {{{0, 20}, {5400, 130}, {28800, 20}}, 8, "hours", "the run would end at t = 28800 s."},
      {{{0, 20}, {5400, 130}, {7200, 20}}, 14400, "", ""},  // shorter, within a tenth of the run
      {{{0, 20}, {5400, 130}, {28800, 20}}, 28800, "", ""},
  };
  for (const auto& c : cases) {
    const auto warning = korv::text::seriesAgainstRun("inflow.txt", inflow, c.rows, c.runTime);
    if (*c.unit == '\0') {
      EXPECT_TRUE(!warning || warning->find("written in") == std::string::npos) << *warning;
      continue;
    }
    ASSERT_TRUE(warning) << c.unit;
    EXPECT_NE(warning->find(std::string(c.rows.back()[0] < c.runTime ? "are they" : "is it") + " written in " +
                            c.unit + "? Read in " + c.unit + ", " + c.reading),
              std::string::npos)
        << *warning;
  }
}

TEST(SeriesSpan, AHydrographOfNegativeDischargesIsWarned) {
  EXPECT_FALSE(korv::text::negativeInflow("inflow.txt", inflow, {{0, 0}, {1800, 20}}));
  EXPECT_EQ(korv::text::negativeInflow("inflow.txt", inflow, {{0, -20}, {1800, -130}, {3600, 0}}),
            "The series file 'inflow.txt' of the boundary 'inflow' (hydrograph, upstream) gives a negative discharge "
            "in 2 of its 3 rows (the first: -20 m3/s at t = 0 s): an inflow's discharge enters the region, a negative "
            "one draws water out of it through the inflow. Is the sign meant?");
}

}  // namespace
