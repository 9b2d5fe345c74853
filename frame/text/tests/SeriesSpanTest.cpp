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

TEST(SeriesSpan, AHydrographOfNegativeDischargesIsWarned) {
  EXPECT_FALSE(korv::text::negativeInflow("inflow.txt", inflow, {{0, 0}, {1800, 20}}));
  EXPECT_EQ(korv::text::negativeInflow("inflow.txt", inflow, {{0, -20}, {1800, -130}, {3600, 0}}),
            "The series file 'inflow.txt' of the boundary 'inflow' (hydrograph, upstream) gives a negative discharge "
            "in 2 of its 3 rows (the first: -20 m3/s at t = 0 s): an inflow's discharge enters the region, a negative "
            "one draws water out of it through the inflow. Is the sign meant?");
}

}  // namespace
