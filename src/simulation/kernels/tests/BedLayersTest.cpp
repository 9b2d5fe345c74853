// The bed layer stack under erosion and deposition: every step keeps the volume of every class
// (active layer plus sublayers) less what the step took away, and moves the layers as described.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "MorphologyTestSupport.h"
#include "kernels/morphology/BedLayers.h"

namespace kernels::test {
namespace {

// Two classes; the floor at 0, sublayer 1 up to 0.6, sublayer 0 up to the active-layer bottom.
struct Stack {
  double bed = 1.0, active = 0.1;
  int id = 0;
  double el[2] = {0.6, 0.0};
  double fa[10] = {0.5, 0.5};
  double sub[20] = {0.2, 0.8, 0, 0, 0, 0, 0, 0, 0, 0, 0.9, 0.1};

  double bottom() const { return bed - active; }
  // Volume per unit area of each class above the floor.
  std::array<double, 2> volumes() const {
    std::array<double, 2> v{};
    for (int k = 0; k < 2; ++k) {
      v[k] = active * fa[k] + (bottom() - el[0]) * sub[k] + (el[0] - el[1]) * sub[10 + k];
    }
    return v;
  }
  // One step to newBed with an active layer of newActive, class losses loss.
  void step(double newBed, double newActive, std::array<double, 2> loss) {
    double losses[10] = {loss[0], loss[1]};
    updateBedLayers(newBed, bed, newActive, active, losses, &id, el, fa, sub);
    bed = newBed;
    active = newActive;
  }
};

class BedLayersTest : public ::testing::Test {
protected:
  MorphologyParameters<double> parameters;
  BedLayersTest() { parameters.setClasses({0.001, 0.004}); }

  // Runs the step and checks the class volumes against the losses.
  void expectConserved(Stack& s, double newBed, double newActive, std::array<double, 2> loss, const std::string& what) {
    const std::array<double, 2> before = s.volumes();
    s.step(newBed, newActive, loss);
    const std::array<double, 2> after = s.volumes();
    for (int k = 0; k < 2; ++k) EXPECT_NEAR(after[k], before[k] - loss[k], 1e-14) << what << ", class " << k + 1;
    EXPECT_NEAR(s.fa[0] + s.fa[1], 1.0, 1e-14) << what;
    EXPECT_LE(s.el[1], s.el[0]) << what;
    EXPECT_LE(s.el[0], s.bottom() + 1e-15) << what;
  }
};

TEST_F(BedLayersTest, ExchangeWithoutMovingTheBottomSortsTheActiveLayer) {
  Stack s;
  expectConserved(s, 1.0, 0.1, {0.01, -0.01}, "bottom fixed");
  EXPECT_DOUBLE_EQ(s.fa[0], 0.4);
  EXPECT_DOUBLE_EQ(s.fa[1], 0.6);
  EXPECT_EQ(s.sub[0], 0.2);
  EXPECT_EQ(s.el[0], 0.6);

  // A bottom that moves by less than the threshold exchanges nothing with the sublayers, but
  // the active layer still sorts.
  Stack t;
  t.step(1.0 - 1e-13, 0.1, {0.01, -0.01 + 1e-13});
  EXPECT_NEAR(t.fa[0], 0.4, 1e-12);
  EXPECT_EQ(t.sub[0], 0.2);
  EXPECT_EQ(t.el[0], 0.6);
  EXPECT_EQ(t.id, 0);
}

TEST_F(BedLayersTest, ErosionTakesFromTheSublayersTopDown) {
  Stack s;
  // 0.1 m lower, sublayer 0 (0.3 m thick) gives 0.1 m of its material.
  expectConserved(s, 0.9, 0.1, {0.05, 0.05}, "within sublayer 0");
  EXPECT_EQ(s.id, 0);
  EXPECT_EQ(s.el[0], 0.6);
  EXPECT_NEAR(s.fa[0], (0.1 * 0.5 - 0.05 + 0.1 * 0.2) / 0.1, 1e-14);

  // 0.35 m lower: sublayer 0 (0.2 m left) is used up, 0.15 m comes from sublayer 1.
  expectConserved(s, 0.55, 0.1, {0.15, 0.2}, "through sublayer 0");
  EXPECT_EQ(s.id, 1);
  EXPECT_DOUBLE_EQ(s.el[0], 0.45);
  EXPECT_EQ(s.sub[0], 0.0);
  EXPECT_EQ(s.sub[1], 0.0);

  // On sublayer 1 alone.
  expectConserved(s, 0.35, 0.1, {0.15, 0.05}, "in sublayer 1");
  EXPECT_EQ(s.id, 1);
  EXPECT_DOUBLE_EQ(s.el[0], 0.25);
}

TEST_F(BedLayersTest, DepositionFillsTheSublayersBottomUp) {
  // Sublayer 0 takes any deposit when it exists.
  Stack s;
  expectConserved(s, 1.5, 0.1, {-0.3, -0.2}, "onto sublayer 0");
  EXPECT_EQ(s.id, 0);
  EXPECT_EQ(s.el[0], 0.6);

  // On sublayer 1 (0.9 m, limit 1 m): it thickens and sublayer 0 stays empty on top of it.
  Stack t;
  t.id = 1;
  t.el[0] = t.bottom();
  expectConserved(t, 1.05, 0.1, {-0.02, -0.03}, "into sublayer 1");
  EXPECT_EQ(t.id, 1);
  EXPECT_DOUBLE_EQ(t.el[0], 0.95);

  // Sublayer 1 at its limit: the deposit starts sublayer 0.
  parameters.setReal(model::ParameterID::MaxSublayerThickness, 0.95);
  expectConserved(t, 1.25, 0.1, {-0.1, -0.1}, "onto a full sublayer 1");
  EXPECT_EQ(t.id, 0);
  EXPECT_DOUBLE_EQ(t.el[0], 0.95);
}

// Sublayer 1 takes what fits below MaxSublayerThickness, the rest forms sublayer 0 on top of it
// with the active layer's composition.
TEST_F(BedLayersTest, DepositionOverfillingSublayerOneStartsSublayerZero) {
  parameters.setReal(model::ParameterID::MaxSublayerThickness, 1.0);
  Stack s;
  s.id = 1;
  s.el[0] = s.bottom();
  expectConserved(s, 1.3, 0.1, {-0.1, -0.2}, "overfill");
  EXPECT_EQ(s.id, 0);
  EXPECT_DOUBLE_EQ(s.el[0], 1.0);  // sublayer 1 exactly 1 m thick
  EXPECT_DOUBLE_EQ(s.sub[0], 0.5);  // the active layer's composition before the step
}

TEST_F(BedLayersTest, FloorAndVanishingActiveLayer) {
  Stack s;
  s.step(-0.1, 0.0, {0.5, 0.6});
  EXPECT_EQ(s.id, 0);
  EXPECT_EQ(s.el[0], 0.0);
  EXPECT_EQ(s.sub[0], 0.0);
  EXPECT_EQ(s.sub[11], 0.0);
  EXPECT_EQ(s.fa[0], 0.5);  // the active-layer fractions keep their values

  // A bed above the floor whose active layer vanishes keeps the old fractions.
  Stack t;
  t.step(0.9, 0.0, {0.08, 0.02});
  EXPECT_EQ(t.fa[0], 0.5);
  EXPECT_EQ(t.fa[1], 0.5);
}

TEST_F(BedLayersTest, ActiveLayerThicknessRuleStopsAtTheFloor) {
  using model::ParameterID;
  const double fractions[10] = {0.5, 0.5};
  EXPECT_DOUBLE_EQ(activeLayerThickness(1.0, 0.0, fractions), 0.1);
  EXPECT_DOUBLE_EQ(activeLayerThickness(0.05, 0.0, fractions), 0.05);
  EXPECT_EQ(activeLayerThickness(-0.05, 0.0, fractions), 0.0);
  parameters.setInt(ParameterID::ActiveLayerType, 2);
  parameters.setReal(ParameterID::ActiveLayerFactor, 2.0);
  EXPECT_DOUBLE_EQ(activeLayerThickness(1.0, 0.0, fractions), 2.0 * grainSizeAtFraction(fractions, 0.9));
  parameters.setInt(ParameterID::ActiveLayerType, 3);
  EXPECT_EQ(activeLayerThickness(1.0, 0.0, fractions), 0.0);
}

}  // namespace
}  // namespace kernels::test
