// What crosses the lower boundary of a soil's control volume in a step (the bed exchange of
// the bed-load, suspended-load and gravitational-transport updates), and the new sublayer of
// a soil without layers.
#include "KORVchain/grid/KCElement.h"
#include "KORVchain/grid/KCSoilDescription.h"
#include "KORVchain/sediment/KCCalculusSedBase.h"
#include "KORVchain/sediment/KCSedParameters.h"
#include "KORVchain/sediment/KCSedimentSource.h"
#include "ReporterTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace KorvChain {
namespace {

class BedExchange : public Korvella::test::SettingsGuard {
protected:
  BedExchange() {
    parameters.setPorosity(0.4);
    parameters.setGrainClasses({2.0, 8.0});
    controlVolume = std::make_unique<Korvella::BedloadContrVolConst>(
        parameters, Korvella::GrainMixture(&parameters, {0.5, 0.5}), 0.1);
    soil.controlVolume_ = controlVolume.get();
  }
  // A layer of the given bottom and class-0 fraction.
  std::unique_ptr<Korvella::SoilLayer> layer(double bottom, double fraction) {
    auto made = std::make_unique<Korvella::SoilLayer>(&parameters);
    made->setValue(bottom);
    made->getMixture().assign({fraction, 1.0 - fraction});
    return made;
  }
  // The control volume's lower boundary at z (bed level z + 0.1).
  void lowerBoundaryAt(double z) { controlVolume->setThickness(0.1, z + 0.1); }

  SedParameters parameters;
  std::unique_ptr<Korvella::BedloadContrVol> controlVolume;
  SoilDescription soil;
  SourceSfk exchange{parameters};
};

TEST_F(BedExchange, ErosionInsideTheTopLayerTakesItsFraction) {
  soil.layers_.push_back(layer(9.0, 0.3));
  lowerBoundaryAt(9.7);
  EXPECT_NEAR(exchange.computeLowerBoundaryFlux(soil, 0, 9.8, {}), 0.1 * 0.6 * 0.3, 1e-15);
}

TEST_F(BedExchange, ErasedLayersGiveTheirThicknessWeightedFraction) {
  // Two erased layers of 0.1 m (class-0 fractions 0.2, 0.6), then 0.05 m of the top layer
  // (0.4): (0.02 + 0.06 + 0.02) / 0.25 = 0.4.
  ErasedLayers erased;
  erased.push_back(layer(9.7, 0.2));
  erased.push_back(layer(9.6, 0.6));
  soil.layers_.push_back(layer(9.0, 0.4));
  lowerBoundaryAt(9.55);
  Korvella::test::consoleOf([&] {
    EXPECT_NEAR(exchange.computeLowerBoundaryFlux(soil, 0, 9.8, erased), 0.25 * 0.6 * 0.4,
                1e-14);
  });
  ErasedLayers thin;
  thin.push_back(layer(9.8 - 5e-7, 0.2));
  soil.layers_.clear();
  lowerBoundaryAt(9.8 - 5e-7);
  Korvella::test::consoleOf(
      [&] { EXPECT_EQ(exchange.computeLowerBoundaryFlux(soil, 0, 9.8, thin), 0.0); });
  EXPECT_EQ(exchange.computeLowerBoundaryFlux(soil, 0, 9.8, {}), 0.0);
}

TEST_F(BedExchange, ASoilWithoutLayersGetsItsFirstSublayerOnItsFixedBed) {
  soil.fixedBottomLevel_ = 9.5;
  lowerBoundaryAt(9.9);
  CalculusSedBase::addSublayer(soil, parameters);
  ASSERT_EQ(soil.layers_.size(), 1u);
  EXPECT_EQ(soil.layers_.front()->getValue(), 9.5);
  EXPECT_EQ(soil.layers_.front()->getMixture()[0], 0.5);
}

// The suspended class fractions of an element's new time level are divided by their sum,
// unless it is exactly 1 or 0; the bed's mixtures are left alone.
TEST_F(BedExchange, SuspendedFractionsAreDividedByTheirSumUnlessItIsOneOrZero) {
  const struct {
    std::vector<double> fractions;
    std::vector<double> expected;
  } cases[] = {
      {{0.2, 0.6}, {0.25, 0.75}},     // sum 0.8
      {{0.9, 0.6}, {0.6, 0.4}},       // sum 1.5
      {{0.25, 0.75}, {0.25, 0.75}},   // sum exactly 1
      {{0.0, 0.0}, {0.0, 0.0}},       // nothing suspended
      {{0.5, -0.5}, {0.5, -0.5}},     // sum exactly 0
      {{-0.2, -0.6}, {0.25, 0.75}},   // a negative sum divides as well
      {{0.4, 0.0}, {1.0, 0.0}},       // one class left
  };
  Element element;
  for (const auto& c : cases) {
    element.susp_.fractionsNew_ = c.fractions;
    CalculusSedBase::normaliseSuspendedFractions(element);
    for (std::size_t k = 0; k < 2; ++k)
      EXPECT_DOUBLE_EQ(element.susp_.fractionsNew_[k], c.expected[k])
          << c.fractions[0] << " " << c.fractions[1];
  }
}

}  // namespace
}  // namespace KorvChain
