// The KRG reader: cross sections in distance order with their nodes, active slices, flags and
// friction values, soils split where two meet, lookups by name, the characteristics file and
// the report of a faulty geometry file.
#include "ChainTestSupport.h"
#include "FailureReport.h"
#include "ReporterTestSupport.h"

#include <gtest/gtest.h>

namespace KorvChain {
namespace {

using test::crossSection;
using test::River;
using test::RiverText;

// Each test writes a small river as text, an order of names plus cross-section blocks, lets River
// read it and compares the objects read with values worked out by hand. The order names the
// chain's elements, while the blocks may stand in another sequence.
class GeometryReader : public KORVparse::test::InTestFolder {
protected:
  // Only the order is set here; a test adds friction or extra blocks to the returned text before
  // it builds the River.
  RiverText text(const std::vector<std::string>& order) {
    RiverText river;
    river.order = order;
    return river;
  }
};

// Pairs of y and z: five nodes make four slices of widths 1, 2, 2 and 1, with the lowest point 0
// at y = 3.
const std::vector<std::pair<double, double>> valley{{0, 4}, {1, 2}, {3, 0}, {5, 2}, {6, 4}};

TEST_F(GeometryReader, SectionsInDistanceOrderWithNodesSlicesFlagsAndManningAsStrickler) {
  RiverText river = text({"UP", "DOWN"});
  // Manning's n is stored as its inverse, so slices without a coefficient of their own get 1 /
  // 0.05 = 20.
  river.friction = "type = manning\n default_friction = 0.05";
  // The indexes in the file count slices from 1 and include both ends. Active slices (2,4)
  // therefore drop the first of the four, and the coefficient 0.04 applies to file slice 2 alone,
  // which becomes slice 0 of the section read.
  const std::string flags =
      " active_slice_indexes = (2,4)\n main_channel_slice_indexes = (2,3)\n"
      " bottom_slice_indexes = (3,3)\n water_flow_slice_indexes = (2,3)\n"
      " friction_slice_indexes = ((2,2))\n friction_coefficients = (0.04)\n"
      " reference_height = 100\n";
  // DOWN is written before UP, so finding UP first below shows that the distances 1000 and 2000
  // decide, not the place in the file.
  River r(river, crossSection("DOWN", 2000, valley, flags) + crossSection("UP", 1000, valley, flags));

  const auto& blocks = r.topography().getGeometryRoot().cross_sections;
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0]->cs_name, "UP");  // sorted by distance
  EXPECT_EQ(r.grid().getElement(0).getCrossSection()->getSectionName(), "UP");

  CrossSection& up = *r.topography().getCrossSection("UP");
  EXPECT_EQ(up.lCoord_, 1000.0);
  // Leaving out a slice does not remove its nodes: all five stay, although three slices remain.
  EXPECT_EQ(up.getNumNodes(), 5u);
  // The lowest node has z = 0 in the file; the reference height of 100 is added on reading.
  EXPECT_EQ(up.getNode(2).z, 100.0);
  ASSERT_EQ(up.getNumSlices(), 3u);  // the first slice is not active
  // The index keeps the slice's zero-based place in the full section, so file slice 2 has index 1
  // although it is now the first one held.
  EXPECT_EQ(up.getSlice(0).index_, 1);
  EXPECT_DOUBLE_EQ(up.getSlice(0).kValue_, 25.0);  // Manning 0.04
  EXPECT_DOUBLE_EQ(up.getSlice(1).kValue_, 20.0);  // the default 0.05
  struct Flags {
    bool main, bottom, flowing;
  };
  // One row for each of the file slices 2, 3 and 4: main channel and water flow cover 2 to 3, the
  // bottom covers 3 alone.
  const Flags expected[] = {{true, false, true}, {true, true, true}, {false, false, false}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(up.getSlice(i).isMainChannel_, expected[i].main);
    EXPECT_EQ(up.getSlice(i).bottom_, expected[i].bottom);
    EXPECT_EQ(up.getSlice(i).flownThrough_, expected[i].flowing);
  }
  // These limits are zero-based places in the full section: file slices 2 to 3 give 1 and 2, where
  // counting only active slices would give 0 and 1.
  EXPECT_EQ(up.getStartMain(), 1);
  EXPECT_EQ(up.getStopMain(), 2);
  EXPECT_EQ(up.getStartBottom(), 2);
  EXPECT_EQ(up.getStopBottom(), 2);
  EXPECT_EQ(up.getGroundLevel(), 100.0);
  EXPECT_EQ(up.getDikeMax(), 104.0);
  // The only bottom slice runs from z = 0 to z = 2, so its mean is 1, plus the reference height of
  // 100.
  EXPECT_EQ(up.getMeanBottomSlicesLevel(), 101.0);
}

TEST_F(GeometryReader, LookupsByNameAndPositionAddNothing) {
  River r(text({"A", "B"}), crossSection("B", 20, valley) + crossSection("A", 10, valley));
  InputTopo& topography = r.topography();
  EXPECT_EQ(topography.getCrossSection("missing"), nullptr);
  // The count is taken after the failed lookup: a lookup that inserted an empty entry for the
  // unknown name would make it 3.
  EXPECT_EQ(topography.getNumCrossSections(), 2u);
  EXPECT_FALSE(topography.hasCrossSection("missing"));
  EXPECT_EQ(topography.getCrossSectionAt(1).getSectionName(), "B");
  EXPECT_TRUE(r.grid().hasCrossSection("B"));
  EXPECT_EQ(r.grid().getElementByName("B").getInternIdx(), 1);
  // With two sections the valid positions are 0 and 1, so 2 is the first one past the end.
  EXPECT_TRUE(korv::testing::failsWith([&] { topography.getCrossSectionAt(2); },
                                       "undefined cross section"));
  EXPECT_TRUE(korv::testing::failsWith([&] { r.grid().getElementByName("C"); },
                                       "There is no cross section 'C' defined"));
}

TEST_F(GeometryReader, TwoSoilsMeetingAtANodeGetTheirOwnNodesAndAZeroWidthSlice) {
  RiverText river = text({"A", "B"});
  river.extra = " MORPHOLOGY {\n  BEDLOAD {\n  }\n }\n";
  // The first soil ends with slice 2 and the second begins with slice 3, so both claim the node at
  // y = 3.
  const std::string soils = "SOIL_DEF {\n index = 1\n slice_indexes = (1,2)\n}\n"
                            "SOIL_DEF {\n index = 2\n slice_indexes = (3,4)\n}\n";
  River r(river, crossSection("A", 0, valley, soils) + crossSection("B", 10, valley));

  CrossSection& a = *r.topography().getCrossSection("A");
  ASSERT_EQ(a.getNumSoils(), 2u);
  EXPECT_EQ(a.getBedloadSoils().size(), 2u);
  SoilDescription& left = a.getSoil(0);
  SoilDescription& right = a.getSoil(1);
  EXPECT_EQ(left.getSoilIndex(), 1);
  EXPECT_EQ(right.getSoilIndex(), 2);
  // Splitting the shared node adds one node to the five and one slice to the four.
  ASSERT_EQ(a.getNumNodes(), 6u);
  ASSERT_EQ(a.getNumSlices(), 5u);
  // The two soils must hold different node objects at the same y, so that one side can change
  // without moving the other.
  EXPECT_NE(left.getNode(left.getNumNodes() - 1), right.getNode(0));
  EXPECT_EQ(left.getNode(left.getNumNodes() - 1)->y, right.getNode(0)->y);
  // Slice 2 is the added one; it joins the two copies of the node, and its neighbour shares the
  // left copy, which keeps the slices connected.
  EXPECT_EQ(a.getSlice(2).width_, 0.0);
  EXPECT_EQ(a.getSlice(1).rightPoint_, a.getSlice(2).leftPoint_);
  EXPECT_EQ(a.getSlice(0).soil_, &left);
  EXPECT_EQ(a.getSlice(4).soil_, &right);
  // Section B has no soil definition, and the soils of A must not carry over to it.
  EXPECT_EQ(r.topography().getCrossSection("B")->getNumSoils(), 0u);
}

TEST_F(GeometryReader, AFaultyFileIsReportedWithItsSummary) {
  // Both sections are called A and differ only in distance, which makes the second a duplicate.
  // The River is built inside the capture because the report is written while reading.
  const auto console = Korvella::test::consoleOf([this] {
    River r(text({"A"}), crossSection("A", 0, valley) + crossSection("A", 5, valley));
  });
  const std::string err = Korvella::test::unwrapped(console.err);
  // The message is searched in pieces because the path of the test's folder stands between the
  // first two.
  EXPECT_NE(err.find("Your geometry file '"), std::string::npos) << err;
  EXPECT_NE(err.find("river.krg' has errors:"), std::string::npos) << err;
  EXPECT_NE(err.find("which is already used by another one"), std::string::npos) << err;
}

TEST_F(GeometryReader, AnUnknownCrossSectionOfTheOrderListsTheKnownOnes) {
  Korvella::getSettings().continueOnError = false;
  Korvella::getSettings().verbosity = 1;  // without the warning of the sections' order
  // X is in the order but not in the geometry. B is written before A, yet the list of valid names
  // starts with A.
  EXPECT_TRUE(korv::testing::failsWith(
      [&] {
        River(text({"A", "X"}), crossSection("B", 5, valley) + crossSection("A", 0, valley));
      },
      Korvella::test::anyWrap("! Valid cross sections are: 'A', 'B'")));
}

TEST_F(GeometryReader, CharacteristicsFileFirstRowWinsAndBadNumbersEndTheReading) {
  River r(text({"A"}), crossSection("A", 0, valley));
  // The rows try three rules: a second row for A, a negative theta_critic, and a friction
  // calibration of 1e-250 that is too small to use.
  const std::string good = KORVparse::test::writeFile(
      "good.txt",
      "name bottom_from bottom_to friction_calibration theta_critic bed_form_factor\n"
      "A 1 5 0.9 -0.5 1.2\nA 2 6 0.8 0.05 1.1\nB 0 1 1e-250 0.04 1.0\n");
  const auto console = Korvella::test::consoleOf([&] { r.topography().readCharacteristicsFile(good); });
  EXPECT_EQ(r.topography().getBottomRanges().at("A"), (std::pair<double, double>{1, 5}));
  EXPECT_EQ(r.topography().getFrictionCalibrations().at("A"), 0.9);
  // The value -0.5 is not stored, and the second row of A does not fill the gap with its 0.05.
  EXPECT_EQ(r.topography().getThetaCritics().count("A"), 0u);
  EXPECT_EQ(r.topography().getThetaCritics().at("B"), 0.04);
  EXPECT_EQ(r.topography().getFrictionCalibrations().count("B"), 0u);
  EXPECT_NE(Korvella::test::unwrapped(console.err)
                .find("friction calibration factor is very small for cross section: B."),
            std::string::npos);

  const std::string bad = KORVparse::test::writeFile(
      "bad.txt", "name theta_critic\nA 0.05\nB x\nC 0.04\n");
  const auto badConsole = Korvella::test::consoleOf([&] { r.topography().readCharacteristicsFile(bad); });
  EXPECT_NE(Korvella::test::unwrapped(badConsole.err).find("bad.txt' has an unreadable number in line 3."),
            std::string::npos)
      << badConsole.err;
  // The row of C is valid but follows the bad one, so its absence shows that reading stopped
  // there.
  EXPECT_EQ(r.topography().getThetaCritics().count("C"), 0u);
}

}  // namespace
}  // namespace KorvChain
