// Hydraulic tables of a cross section against the closed forms of rectangular and trapezoidal
// channels (A, B, P, K = k A R^(2/3)), the table against the iteration, z(A(z)), the
// significant levels and the levee rows.
#include "FailureReport.h"
#include "KORVchain/grid/KCCrossSection.h"
#include "ReporterTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

namespace KorvChain {
namespace {

using Korvella::SectionComputation;

// Compares the hydraulic tables of small cross sections with values that can be worked out by
// hand. Section builds a complete cross section, from nodes and slices through levels and main
// range to prepared tables, and the tests then query it by level or by area. The same queries run
// in iteration mode, which matches the closed forms closely, and in table mode, which works from
// prepared rows and gets wider tolerances where the shape is not linear. Other tests reach single
// parts: the choice of levels, the printed rows, the interval search and the refusal of unsuitable
// level ranges, for which BareSection stops before the levels are set.
constexpr double k = 30.0;  // Strickler value of every slice

// A cross section of the (y, z) nodes; every slice active, flowing, main channel and bottom.
struct Section {
  // An empty main makes every slice main channel; otherwise it needs one entry per slice, that is
  // one fewer than there are nodes.
  Section(const std::vector<std::pair<double, double>>& nodes, bool iteration,
          std::vector<double> fixed = {}, bool levees = false, std::vector<bool> main = {}) {
    CrossSectionSettings settings;
    settings.iteration = iteration;
    settings.precision = 1e-12;
    settings.minInterval = 0.001;
    // The spacing of the table's levels is maxInterval - minInterval, here 0.01 m.
    settings.maxInterval = 0.011;
    settings.internalLevees = levees;
    section = std::make_unique<CrossSection>(&law, "S", 0.0, settings, 0.0, std::vector<double>{});
    for (const auto& node : nodes)
      section->addNode(std::make_unique<Korvella::Node>(0.0, node.first, node.second));
    // Slices are built from the addresses of nodes the section already owns, so all nodes have to
    // be added first. Neighbouring slices share a node.
    for (std::size_t j = 0; j + 1 < nodes.size(); ++j)
      section->addSlice(CrossSectionSlice(&section->getNode(j), &section->getNode(j + 1), k,
                                          main.empty() || main[j], true, true, true,
                                          static_cast<int>(j)));
    section->collectBottomAndMainSlices();
    section->initTableLevels(fixed);
    // Finds the first unbroken run of main channel slices. The search for its start has no end
    // condition, so at least one slice must be main channel.
    int first = 0;
    while (!section->getSlice(static_cast<std::size_t>(first)).isMainChannel_) ++first;
    int last = first;
    while (last + 1 < static_cast<int>(section->getNumSlices()) &&
           section->getSlice(static_cast<std::size_t>(last + 1)).isMainChannel_)
      ++last;
    // The range counts slices from 1, as getConveyance(h, 1, 3) does for the three slices of the
    // shapes below.
    section->setMainRange(first + 1, last + 1);
    section->attachSlicesToTables();
    section->prepareTables();
  }
  Tables& tables() { return section->getTables(); }

  // Declared before section, so it is destroyed after it: the cross section is handed the address
  // of this law.
  Korvella::Strickler law{0, 21.1};
  std::unique_ptr<CrossSection> section;
};

// The first and last slices are vertical walls of zero width. They add 2h to the wetted perimeter
// but nothing to area or width.
const std::vector<std::pair<double, double>> rectangle{{0, 5}, {0, 0}, {4, 0}, {4, 5}};
const std::vector<std::pair<double, double>> trapezoid{{0, 3}, {3, 0}, {7, 0}, {10, 3}};

double conveyance(double A, double P) { return k * A * std::pow(A / P, 2.0 / 3.0); }

class Tables1D : public Korvella::test::SettingsGuard {};

TEST_F(Tables1D, RectangleWithWallsMatchesClosedFormsInBothModesWallsCountInPerimeterOnly) {
  for (bool iteration : {true, false}) {
    SCOPED_TRACE(iteration ? "iteration" : "table");
    Section s(rectangle, iteration);
    for (double h : {0.05, 0.5, 1.5, 4.2}) {
      const double A = 4 * h;
      const double P = 4 + 2 * h;
      EXPECT_NEAR(s.tables().getArea(h), A, 1e-9 * A);
      EXPECT_NEAR(s.tables().getFlowArea(h), A, 1e-9 * A);
      EXPECT_NEAR(s.tables().getWettedWidth(h), 4.0, 1e-9);
      EXPECT_NEAR(s.tables().getWettedPerimeter(h), P, 1e-9 * P);
      // For h = 0.5 the area is 2 and the perimeter 5, so K = 30 * 2 * 0.4^(2/3), about 32.6.
      EXPECT_NEAR(s.tables().getConveyance(h, 1, 3), conveyance(A, P), 1e-8 * conveyance(A, P));
      EXPECT_NEAR(s.tables().getBetaFactor(h), 1.0, 1e-9);
      EXPECT_NEAR(s.tables().getMeanDepth(h), h, 1e-9);
    }
    // A level below the ground gives exactly zero area, not a negative one.
    EXPECT_EQ(s.tables().getArea(-0.1), 0.0);
  }
}

TEST_F(Tables1D, TrapezoidMatchesClosedFormsAndTheTableFollowsTheIteration) {
  Section direct(trapezoid, true);
  Section table(trapezoid, false);
  for (double h : {0.3, 1.0, 2.0, 2.95}) {
    // The banks rise 1:1, so the width grows by 2h and each bank is h * sqrt(2) long. At h = 1 the
    // area is 5, the width 6 and the perimeter about 6.83.
    const double A = (4 + h) * h;
    const double P = 4 + 2 * h * std::sqrt(2.0);
    EXPECT_NEAR(direct.tables().getArea(h), A, 1e-9 * A);
    EXPECT_NEAR(direct.tables().getWettedWidth(h), 4 + 2 * h, 1e-9);
    EXPECT_NEAR(direct.tables().getWettedPerimeter(h), P, 1e-9 * P);
    EXPECT_NEAR(direct.tables().getConveyance(h, 1, 3), conveyance(A, P), 1e-8 * conveyance(A, P));
    // These getters take just a level, so one loop over member pointers covers them. Conveyance
    // also takes a slice range and is compared on its own, against the closed form.
    for (auto get : {&Tables::getArea, &Tables::getFlowArea, &Tables::getWettedWidth,
                     &Tables::getWettedPerimeter, &Tables::getBetaFactor, &Tables::getMeanDepth})
      EXPECT_NEAR((table.tables().*get)(h), (direct.tables().*get)(h),
                  1e-4 * (direct.tables().*get)(h));
    EXPECT_NEAR(table.tables().getConveyance(h, 1, 3), conveyance(A, P), 1e-3 * conveyance(A, P));
  }
}

TEST_F(Tables1D, LevelOfTheAreaRoundTripsInBothModesAndAboveTheTable) {
  for (bool iteration : {true, false}) {
    SCOPED_TRACE(iteration ? "iteration" : "table");
    Section s(trapezoid, iteration);
    // The tolerance can be as tight in table mode, although the area there follows the exact one
    // only to 1e-4: the inverse has to undo the table's own area, not the closed form.
    for (double z : {0.001, 0.37, 1.0, 2.5, 3.0, 4.5})  // 4.5 lies above the table
      EXPECT_NEAR(s.tables().getZFromArea(s.tables().getArea(z)), z, 1e-9);
    EXPECT_EQ(s.tables().getZFromArea(0.0), 0.0);
  }
}

TEST_F(Tables1D, SignificantLevelsLieOnAGridAnchoredAtAWholeMetre) {
  Korvella::Strickler law(0, 21.1);
  const auto levels = [&law](std::vector<double> fixed) {
    // The intervals 0.1 and 0.6 give a grid step of 0.5 m. Counted from the whole metre 401, the
    // first grid level above the ground at 401.3 is 401.5, not 401.8.
    Tables tables(&law, SectionComputation::table, 1e-7, 0.001, "S", 0.1, 0.6, -1e6, 1000);
    tables.setSignificantWaterlevels(401.3, 404.0, fixed);
    return tables.getSignificantWaterlevelVector();
  };
  const std::vector<double> worked{401.3, 401.5, 402.0, 402.5, 403.0, 403.5, 404.0};
  EXPECT_EQ(levels({}), worked);
  // One fixed level per interval; a fixed level on a grid level is not taken twice.
  EXPECT_EQ(levels({402.2, 402.3, 403.0}),
            (std::vector<double>{401.3, 401.5, 402.0, 402.2, 402.5, 403.0, 403.5, 404.0}));

  // Without a table the ends of the range suffice, so the fixed level 402.2 is dropped.
  Tables iteration(&law, SectionComputation::iteration, 1e-7, 0.001, "S", -1, -1, -1e6, 1000);
  iteration.setSignificantWaterlevels(401.3, 404.0, {402.2});
  EXPECT_EQ(iteration.getSignificantWaterlevelVector(), (std::vector<double>{401.3, 404.0}));
}

TEST_F(Tables1D, LeveeTablesHoldTheMainChannelBelowItsTopAndStayStrictlyIncreasing) {
  // Main channel 2 m deep between floodplains at 2 m; a fixed level 0.00005 m above the top.
  const std::vector<std::pair<double, double>> valley{{0, 4}, {10, 2}, {10, 0}, {14, 0},
                                                      {14, 2}, {24, 4}};
  // The flags mark the channel's two walls and its bed as main channel and leave the sloping
  // floodplains on both sides out.
  Section s(valley, false, {2.00005}, true, {false, true, true, true, false});
  const std::vector<double>& levels = s.tables().getColumn(Tables::level);
  for (std::size_t i = 1; i < levels.size(); ++i) EXPECT_GT(levels[i], levels[i - 1]) << i;
  // The row at the top is followed by one 0.0001 m higher. The fixed level 2.00005 falls between
  // the two, where an extra row could disturb the increasing order checked above.
  EXPECT_NE(std::find(levels.begin(), levels.end(), 2.0), levels.end());
  EXPECT_NE(std::find(levels.begin(), levels.end(), 2.0001), levels.end());
  EXPECT_NEAR(s.tables().getArea(1.0), 4.0, 1e-9);  // the main channel alone
  // At level 3 each floodplain is wet over 5 m with a depth falling from 1 m to 0, an area of 2.5;
  // the channel holds 4 * 3 = 12.
  EXPECT_NEAR(s.tables().getArea(3.0), 2.5 + 12.0 + 2.5, 1e-3);
}

TEST_F(Tables1D, TheTableFileListsLevelAreaConveyanceWidthAndPerimeter) {
  Section s(rectangle, false);
  std::ostringstream out;
  s.tables().printTableRows(out);
  const std::string text = out.str();
  // rfind from position 0 returns 0 just when the text starts with this header.
  EXPECT_EQ(text.rfind("           nr       elevat.          area          ared    conveyance"
                       "         width    Hperimeter\n",
                       0),
            0u);
  // Row 2 lies one step of 0.01 m above the ground: area 4 * 0.01 = 0.04, perimeter 4 + 0.02,
  // conveyance 30 * 0.04 * (0.04 / 4.02)^(2/3) = 0.0555.
  EXPECT_NE(text.find("\n        2          0.01          0.04          0.04      0.055514"
                      "             4          4.02\n"),
            std::string::npos)
      << text;
}

TEST_F(Tables1D, LocatorTreeFindsEveryIntervalAndNeedsTwoRows) {
  const std::vector<double> values{0.0, 1.0, 2.0, 3.5, 4.0, 7.0, 9.0};
  const Korvella::IndexLocatorTree tree(values);
  for (std::size_t j = 0; j + 1 < values.size(); ++j) {
    // A value on a boundary belongs to the interval that starts there: 3.5 gives 3, the interval
    // up to 4.0, not 2. The spacing is uneven, so an index computed from a constant step would
    // fail.
    EXPECT_EQ(tree.findInterval(values[j]), static_cast<int>(j));  // ties go right
    EXPECT_EQ(tree.findInterval((values[j] + values[j + 1]) / 2), static_cast<int>(j));
  }
  EXPECT_EQ(Korvella::IndexLocatorTree(std::vector<double>{1.0, 2.0}).findInterval(1.5), 0);
  // The expected text is a regular expression, hence the escaped parentheses. A single value
  // bounds no interval and is refused.
  EXPECT_TRUE(korv::testing::failsWith(
      [&] { Korvella::IndexLocatorTree(std::vector<double>{1.0}); }, "values.size\\(\\) > 1"));
}

// A section of the (y, z) nodes with its slices and the table intervals, its levels not yet set.
struct BareSection {
  // Leaves initTableLevels to the test, so that its report can be caught there.
  BareSection(const std::string& name, double minInterval, double maxInterval,
              const std::vector<std::pair<double, double>>& nodes) {
    CrossSectionSettings settings;
    settings.minInterval = minInterval;
    settings.maxInterval = maxInterval;
    section = std::make_unique<CrossSection>(&law, name, 0.0, settings, 0.0, std::vector<double>{});
    for (const auto& node : nodes) section->addNode(std::make_unique<Korvella::Node>(0, node.first, node.second));
    for (std::size_t j = 0; j + 1 < nodes.size(); ++j)
      section->addSlice(CrossSectionSlice(&section->getNode(j), &section->getNode(j + 1), k, true, true, true, true,
                                          static_cast<int>(j)));
  }
  // As in Section, the law has to outlive the cross section that is given its address.
  Korvella::Strickler law{0, 21.1};
  std::unique_ptr<CrossSection> section;
};

TEST_F(Tables1D, SectionTooShallowForTheMinimumIntervalIsReported) {
  // Lets the run go on after the report, so the message can be read from the console output
  // instead of ending the call.
  Korvella::getSettings().continueOnError = true;
  // The section spans 0.3 m, less than the minimum interval of 0.5 m. The temporary BareSection
  // lives to the end of the statement, so section and law are still there during the call.
  const auto console =
      Korvella::test::consoleOf([] { BareSection("S", 0.5, 1.0, {{0, 0.3}, {1, 0.0}}).section->initTableLevels({}); });
  EXPECT_NE(Korvella::test::unwrapped(console.err)
                .find("The spacing between ground level (0) and max (dike) level (0.3) is "
                      "smaller than the 'min_interval' you supplied!"),
            std::string::npos)
      << console.err;
}

// A node elevation of 99999999999999999999 m would make the table's levels grow until the
// memory is gone: the section is refused, naming it, before a level is allocated.
TEST_F(Tables1D, ATableOfMoreLevelsThanASectionCanHoldIsRefused) {
  // The count follows from the range and the step: 1e20 m / (0.1 - 0.02) m = 1.25e21 levels,
  // against a limit of 1e6.
  BareSection bare("CS00", 0.02, 0.1, {{0, 104.0}, {8, 100.0}, {36, 99999999999999999999.0}});
  const std::string report = korv::testing::failureReport([&] { bare.section->initTableLevels({}); });
  EXPECT_EQ(Korvella::test::unwrapped(report),
            " -> The cross section 'CS00' reaches from 100 m to 1e+20 m: its table, in steps of 0.08 m "
            "(max_interval - min_interval of SECTION_COMPUTATION), would need 1.25e+21 water levels, more than the "
            "1e+06 a cross section's table can hold. Is one of its node elevations typed wrong?\n");
}

}  // namespace
}  // namespace KorvChain
