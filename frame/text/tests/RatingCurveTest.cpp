// The checks of a rating curve's rows (level, discharge): the first pair out of order is named
// with both rows' values; a sound curve, one that starts below the bed and a single row pass.
#include "text/RatingCurve.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(RatingCurve, TheFirstPairOutOfOrderIsNamedWithItsValues) {
  const struct {
    std::vector<double> levels, discharges;
    std::optional<std::string> fault;  // a part of the text; none for a sound curve
  } cases[] = {
      {{99.0, 100.0, 101.0}, {0.0, 10.0, 50.0}, std::nullopt},
      {{99.0, 99.0}, {0.0, 0.0}, "row 1 at 99 m, row 2 at 99 m"},
      {{100.0, 101.0, 100.5}, {0.0, 50.0, 20.0}, "its levels do not rise from row to row: row 2 at 101 m, row 3"},
      {{0.0, 10.0, 50.0}, {101.0, 100.2, 99.6},
       "its discharge falls while the level rises: row 1 gives 101 m3/s at 0 m, row 2 100.2 m3/s at 10 m"},
      {{100.0}, {5.0}, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> found = korv::text::ratingCurveOutOfOrder(c.levels, c.discharges);
    ASSERT_EQ(found.has_value(), c.fault.has_value()) << (found ? *found : std::string("sound"));
    if (c.fault) {
      EXPECT_NE(found->find(*c.fault), std::string::npos) << *found;
    }
  }
  EXPECT_NE(korv::text::ratingCurveOutOfOrder({1.0, 2.0}, {3.0, 1.0})->find("are its columns swapped?"),
            std::string::npos);
}

}  // namespace
