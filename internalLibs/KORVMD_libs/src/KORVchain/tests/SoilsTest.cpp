// Soil descriptions and the bed of a cross section: a volume change becomes a level change of
// the soil and its nodes, the wet flag, the control volume's limits, the erosion threshold,
// and the cross section's bed update with its dike check.
#include "ChainTestSupport.h"
#include "FailureReport.h"
#include "ReporterTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace KorvChain {
namespace {

// Checks how a volume of sediment becomes a change of level, first on soils assembled by hand from
// a few nodes and a constant control volume, then on a cross section of a river built from text.
// The hand-made tests fill the soil's fields, run a step and read back the soil, its nodes or its
// control volume. Soil and nodes rise by different amounts, because the nodes also lift half of
// the slices beside the soil. In the river the cross section applies the volume to its soil, then
// collects the change and clears it.
class Soils : public Korvella::test::SettingsGuard {};

TEST_F(Soils, AVolumeChangeRaisesTheBedAndTheNodes) {
  Korvella::SedParameters parameters;
  parameters.setPorosity(0.4);
  Korvella::BedloadContrVolConst controlVolume(parameters, Korvella::GrainMixture(), 0.1);
  std::vector<Korvella::Node> nodes{{0, 0, 1.0}, {0, 2, 1.0}, {0, 5, 1.0}};
  SoilDescription soil(3);
  for (Korvella::Node& node : nodes) soil.addNode(&node);
  soil.controlVolume_ = &controlVolume;
  soil.computeWidth();
  EXPECT_EQ(soil.getWeight(), 5.0);
  // Half of each neighbour's width moves with the outer nodes, so the nodes spread the volume over
  // 5 + (1 + 1) / 2 = 6 m.
  soil.leftNeighbourWidth_ = 1.0;
  soil.rightNeighbourWidth_ = 1.0;
  soil.bedLevel_ = 1.0;
  soil.volumeChange_ = 1.2;
  soil.applyVolumeChange();
  // With porosity 0.4 a solid volume of 1.2 fills 1.2 / 0.6 = 2 of bed: 0.4 m over the soil's own
  // 5 m, but 0.333 m at the nodes.
  EXPECT_NEAR(soil.getDeltaZ(), 1.2 / (0.6 * 5.0), 1e-12);
  EXPECT_NEAR(soil.bedLevel_, 1.4, 1e-12);
  EXPECT_EQ(soil.previousBedLevel_, 1.0);
  for (const Korvella::Node& node : nodes) EXPECT_NEAR(node.z, 1.0 + 1.2 / (0.6 * 6.0), 1e-12);
}

TEST_F(Soils, TheWetFlagFollowsTheWettingFractionAndNodesMustBeOrdered) {
  std::vector<Korvella::Node> nodes{{0, 0, 104.0}, {0, 1, 100.0}, {0, 2, 102.0}};
  SoilDescription soil(1);
  for (Korvella::Node& node : nodes) soil.addNode(&node);
  // Level 101 stands 1 m above the lowest node in a range of 4 m, a share of 0.25. The wetted
  // share of the width, (0.25 + 0.5) / 2 = 0.375, would pass both fractions, so it is not what
  // decides the flag.
  soil.updateActiveFlag(101.0, 0.2);
  EXPECT_TRUE(soil.isActive());
  soil.updateActiveFlag(101.0, 0.25);
  EXPECT_FALSE(soil.isActive());

  // The step from y = 3 back to y = 2 breaks the order. Equal y values satisfy the condition,
  // which vertical walls need.
  std::vector<Korvella::Node> unordered{{0, 0, 1}, {0, 3, 1}, {0, 2, 1}};
  SoilDescription bad(1);
  for (Korvella::Node& node : unordered) bad.addNode(&node);
  EXPECT_TRUE(korv::testing::failsWith(
      [&] { bad.computeWidth(); },
      "getNode\\(ii \\+ 1\\)->getY\\(\\) - getNode\\(ii\\)->getY\\(\\) >= 0.0"));
}

TEST_F(Soils, TheControlVolumeStaysAboveTheFixedBottomAndTheUntouchedInitialBed) {
  Korvella::SedParameters parameters;
  Korvella::BedloadContrVolConst controlVolume(parameters, Korvella::GrainMixture(), 1.5);
  SoilDescription soil(1);
  soil.controlVolume_ = &controlVolume;
  soil.fixedBottomLevel_ = 9.0;
  soil.bedLevel_ = 10.0;
  soil.limitControlVolumeThickness();
  EXPECT_EQ(controlVolume.getLowerBoundary(), 9.0);
  EXPECT_EQ(controlVolume.getThickness(), 1.0);
  // A bed 0.5 m below the fixed bottom gives thickness 0, not -0.5.
  soil.bedLevel_ = 8.5;
  soil.limitControlVolumeThickness();
  EXPECT_EQ(controlVolume.getThickness(), 0.0);

  // The fixed bottom at 9 m is now far below the control volume, so the limit tested here can come
  // only from the initial bed while the threshold is not exceeded.
  controlVolume.setThickness(1.5, 20.0);
  soil.bedLevel_ = 20.0;
  soil.initialBedLevel_ = 20.0;
  soil.thresholdExceeded_ = false;
  soil.limitControlVolumeThickness();
  EXPECT_EQ(controlVolume.getThickness(), 0.0);  // no erosion into the initial bed

  // Layers inside the control volume move out.
  controlVolume.setThickness(1.0, 20.0);
  // With 1 m below level 20 the control volume ends at 19: the layers with bottoms 19.8 and 19.5
  // lie inside it and pass to the caller's vector, the one reaching down to 18 stays.
  for (double bottom : {19.8, 19.5, 18.0}) {
    soil.layers_.push_back(std::make_unique<Korvella::SoilLayer>(&parameters));
    soil.layers_.back()->setValue(bottom);
  }
  std::vector<std::unique_ptr<Korvella::SoilLayer>> above;
  soil.popLayersAboveControlVolume(above);
  EXPECT_EQ(above.size(), 2u);
  EXPECT_EQ(soil.layers_.size(), 1u);
  EXPECT_EQ(soil.getLowestLayerBottom(), 18.0);
}

TEST_F(Soils, AnArmourLayerRaisesTheCriticalValueBeforeTheThresholdIsExceeded) {
  Korvella::SedParameters parameters;
  // The class is given in mm and d90Armoured_ in m, so the ratio is 0.05 / 0.01 = 5.
  parameters.setGrainClasses({10.0});  // mm
  std::vector<Korvella::Node> nodes{{0, 0, 0.0}, {0, 1, 0.0}};
  SoilDescription soil(1);
  for (Korvella::Node& node : nodes) soil.addNode(&node);
  soil.updateActiveFlag(1.0, 0.5);
  soil.thresholdExceeded_ = false;
  soil.d90Armoured_ = 0.05;
  double critical = 0.047;
  soil.checkTransportLimit(parameters, 0.1, critical, 0.0, 0);
  // The raised value is about 0.138: a load of 0.1 would exceed the plain 0.047 but stays below
  // this one, while 0.2 exceeds both.
  EXPECT_NEAR(critical, 0.047 * std::pow(5.0, 0.67), 1e-12);
  EXPECT_FALSE(soil.thresholdExceeded_);
  // The call changes critical in place. Without this reset the second call would raise it again,
  // to about 0.41, and 0.2 would no longer exceed it.
  critical = 0.047;
  soil.checkTransportLimit(parameters, 0.2, critical, 0.0, 0);
  EXPECT_TRUE(soil.thresholdExceeded_);
}

class SectionBed : public KORVparse::test::InTestFolder {};

TEST_F(SectionBed, ABedLoadStepRaisesTheBedAndAccountsTheVolume) {
  test::RiverText text;
  text.order = {"A", "B"};
  text.extra = " MORPHOLOGY {\n  BEDLOAD {\n  }\n }\n";
  const std::vector<std::pair<double, double>> valley{{0, 4}, {1, 2}, {3, 0}, {5, 2}, {6, 4}};
  const std::string soil =
      " bottom_slice_indexes = (2,3)\nSOIL_DEF {\n index = 1\n slice_indexes = (2,3)\n}\n";
  test::River river(text, test::crossSection("A", 0, valley, soil) +
                              test::crossSection("B", 10, valley, soil));
  CrossSection& a = *river.grid().getElement(0).getCrossSection();
  ASSERT_EQ(a.getBedloadSoils().size(), 1u);
  SoilDescription& bed = *a.getBedloadSoils().front();
  bed.computeWidth();
  EXPECT_EQ(bed.getWeight(), 4.0);

  Korvella::SedParameters parameters;
  parameters.setPorosity(0.5);
  Korvella::BedloadContrVolConst controlVolume(parameters, Korvella::GrainMixture(), 0.1);
  bed.controlVolume_ = &controlVolume;
  bed.volumeChange_ = 0.2 * 0.5 * (4.0 + 1.0);  // 0.2 m over the soil and half its neighbours
  a.updateBedLevels();
  // The volume 0.5 lifts the nodes by 0.5 / (0.5 * 5) = 0.2 m, and the mean bottom level with them
  // from 1 to 1.2, whereas the soil's own change is 0.5 / (0.5 * 4) = 0.25 m.
  EXPECT_NEAR(a.getGroundLevel(), 0.2, 1e-12);
  EXPECT_NEAR(a.getMeanBottomSlicesLevel(), 1.2, 1e-12);
  EXPECT_NEAR(bed.getDeltaZ(), 0.25, 1e-12);

  a.collectBedChanges(parameters);
  const TmpVarElem& element = river.grid().getElement(0).tmpVar_;
  EXPECT_NEAR(element.lastBedChange_, 0.25, 1e-12);
  EXPECT_NEAR(element.cumulativeVolumeChange_, 5.0 * 0.5 / 0.5, 1e-12);  // half length 5 m
  // Collecting clears the volume, so the same change is not counted again on the next step.
  EXPECT_EQ(bed.volumeChange_, 0.0);

  // Nodes rise by 10 / (0.5 * 5) = 4 m, which takes even the deepest one from 0.2 to 4.2, over the
  // section's ends at 4 m.
  bed.volumeChange_ = 10.0;  // far above the dikes
  const auto console = Korvella::test::consoleOf([&a] { a.updateBedLevels(); });
  EXPECT_NE(Korvella::test::unwrapped(console.err)
                .find("Sediment level exceeds the lower dike level in cross section: A"),
            std::string::npos);
}

}  // namespace
}  // namespace KorvChain
