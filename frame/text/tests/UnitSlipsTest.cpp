// Values most likely in another unit: a slope per mille written as a fraction, a suspended-load
// concentration in g/l.
#include "text/UnitSlips.h"

#include <gtest/gtest.h>

namespace {

// The limit itself, 0.1 per mille, passes. A slope of 0.001 meant as a fraction would be 1 per
// mille.
TEST(UnitSlips, ASlopeBelowATenthPerMilleIsWarned) {
  EXPECT_FALSE(korv::text::slopeNotPerMille(0.1));
  EXPECT_FALSE(korv::text::slopeNotPerMille(0.0));  // no slope: a law of its own
  EXPECT_FALSE(korv::text::slopeNotPerMille(2.0));
  EXPECT_EQ(korv::text::slopeNotPerMille(0.001),
            "The slope you defined (0.001) is very small. Please note that you have to supply per mil values. E.g. a "
            "slope of 5% would correspond to 50!");
}

// Each row is a time and a concentration. The limit is the solid fraction of the bed, 1 - 0.37 =
// 0.63, and a concentration equal to it still passes.
TEST(UnitSlips, AConcentrationAboveTheBedsSolidFractionIsRefused) {
  const std::string boundary = "boundary on the string 'upstream' (suspension_discharge)";
  EXPECT_FALSE(korv::text::concentrationBeyondTheBed("c.txt", boundary, {{0, 0.0002}, {1e6, 0.0002}}, 0.37));
  EXPECT_FALSE(korv::text::concentrationBeyondTheBed("c.txt", boundary, {{0, 0.63}, {1e6, 0.0}}, 0.37));
  // The second row is the one named, as the first lies below 0.63. The closing figure reads 0.8
  // g/l as 0.8 kg/m3 and divides by the density of quartz: 0.8 / 2650 = 0.000301887.
  EXPECT_EQ(korv::text::concentrationBeyondTheBed("c.txt", boundary, {{0, 0.0002}, {600, 0.8}}, 0.37),
            "The series file 'c.txt' of the boundary on the string 'upstream' (suspension_discharge) gives a "
            "concentration of 0.8 at t = 600 s, more solid than the bed holds (1 - porosity = 0.63): the "
            "concentration is a volume fraction (m3 of sediment per m3 of water). Is it written in g/l? 0.8 g/l of "
            "quartz is a volume fraction of 0.000301887.");
}

}  // namespace
