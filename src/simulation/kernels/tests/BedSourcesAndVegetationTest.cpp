// The morphological source (sink types), the mass movement and the vegetation's biomass,
// friction and bed-load ratio.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "MorphologyTestSupport.h"
#include "kernels/morphology/DirectBedChanges.h"
#include "kernels/morphology/Vegetation.h"

namespace kernels::test {
namespace {

using model::ParameterID;
namespace mor = model::morphology;

// Bed changes over dt = 2 s of a rate r: exact takes r dt, available stops at the fixed bed,
// infinity removes everything above it, other codes nothing; no sink adds material to a bed
// already below its fixed bed.
TEST(MorphologySource, BedChangeBySinkType) {
  struct Case {
    int type;
    double rate, bed, fixedBed, change;
  };
  const Case cases[] = {
      {mor::TotalExact, 0.1, 1.0, 0.0, 0.2},      {mor::TotalExact, -0.1, 1.0, 0.9, -0.2},
      {mor::TotalAvailable, 0.1, 1.0, 0.0, 0.2},  {mor::TotalAvailable, -0.1, 1.0, 0.0, -0.2},
      {mor::TotalAvailable, -0.1, 1.0, 0.9, -0.1}, {mor::TotalAvailable, -0.1, 1.0, 1.2, 0.0},
      {mor::TotalInfinity, 0.1, 1.0, 0.0, 0.2},   {mor::TotalInfinity, -1e-6, 1.0, 0.0, -1.0},
      {mor::TotalInfinity, -0.1, 1.0, 1.2, 0.0},  {33, 0.1, 1.0, 0.0, 0.0},
      {10, -0.1, 1.0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(sourceBedChange(c.type, c.rate, 2.0, c.bed, c.fixedBed), c.change, 1e-15)
        << "type " << c.type << ", rate " << c.rate << ", fixed bed " << c.fixedBed;
  }
}

// One source cell with two classes; the record adds material of fractions 0.2 and 0.8.
struct SourceCell {
  double bed = 1.0, active = 0.1, layers[2] = {0.5, 0.0};
  std::array<double, 3> state{1.5, 0.3, 0.1};
  int id = 0;
  GroupStorage<double> fractions, sublayer0, sublayer1;

  int apply(int type, double rate, double fixedBed, double dt = 10.0) {
    const double record[12] = {0.0, rate, 0.2, 0.8};
    int check = 1;
    kernel_MORPHOLOGY_Source<double>(&dt, record, &type, &fixedBed, &bed, state.data(), &active, layers, &id, nullptr,
                                     fractions.group(2, 2), nullptr, nullptr, nullptr, sublayer0.group(2, 2), nullptr,
                                     nullptr, nullptr, sublayer1.group(2, 2), nullptr, nullptr, &check);
    return check;
  }
};

// A rising source lifts bed and surface alike and brings its composition into the active layer.
TEST(MorphologySource, ARisingSourceAddsItsCompositionAndKeepsTheDepth) {
  MorphologyParameters<double> parameters;
  parameters.setClasses({0.001, 0.004});
  SourceCell cell;
  cell.fractions.g2 = cell.sublayer0.g2 = cell.sublayer1.g2 = {0.5, 0.5};
  EXPECT_EQ(cell.apply(mor::TotalExact, 0.001, 0.0), 1);
  EXPECT_DOUBLE_EQ(cell.bed, 1.01);
  EXPECT_DOUBLE_EQ(cell.state[0], 1.51);
  EXPECT_EQ(cell.active, 0.1);
  // The active layer rose by 0.01: it took 0.01 of the source (0.2, 0.8) and left 0.01 of its
  // own mixture to sublayer 0.
  const double a1 = 0.05 + 0.01 * 0.2 - 0.01 * 0.5;
  EXPECT_NEAR(cell.fractions.g2[0], a1 / 0.1, 1e-12);
  EXPECT_NEAR(cell.fractions.g2[0] + cell.fractions.g2[1], 1.0, 1e-12);
}

// The check after the source: only a bed more than 1e-12 below the fixed bed fails it.
TEST(MorphologySource, ABedBelowTheFixedBedFailsTheCheck) {
  MorphologyParameters<double> parameters;
  parameters.setClasses({0.001, 0.004});
  struct Case {
    int type;
    double fixedBed;
    int check;
  };
  const Case cases[] = {{mor::TotalExact, 0.95, 0}, {mor::TotalExact, 0.9 + 1e-12, 1},
                        {mor::TotalAvailable, 0.95, 1}, {mor::TotalInfinity, 0.95, 1}};
  for (const Case& c : cases) {
    SourceCell cell;
    cell.fractions.g2 = cell.sublayer0.g2 = cell.sublayer1.g2 = {0.5, 0.5};
    EXPECT_EQ(cell.apply(c.type, -0.01, c.fixedBed), c.check) << c.type << " " << c.fixedBed;
    if (c.type != mor::TotalExact) {
      EXPECT_DOUBLE_EQ(cell.bed, c.fixedBed) << c.type;
    }
  }
}

// The mass movement sets the bed, moves the surface by as much and renews the wet state.
TEST(MassMovement, BedSetSurfaceMovedWetStateRenewed) {
  MorphologyParameters<double> parameters;
  // (depth before, prescribed bed): deep and lowered, shallower than MinWaterDepth, deep and raised.
  const std::array<double, 2> cases[] = {{2.0, 0.5}, {0.0005, 1.0}, {0.5, 1.2}};
  for (const auto& [depth, prescribed] : cases) {
    std::array<double, 3> state{depth, 0.3, 0.1};
    double bed = 0.0;
    int wet = -1, check = 1;
    kernel_MASSMOVEMENT_Update<double>(nullptr, &prescribed, state.data(), &bed, &wet, &check);
    EXPECT_EQ(bed, prescribed);
    EXPECT_NEAR(state[0], depth + prescribed, 1e-15);
    EXPECT_EQ(check, 1);
    const bool wetDepth = depth > minWaterDepth;
    EXPECT_EQ(wet, wetDepth ? 1 : 0) << depth;
    EXPECT_EQ(state[1], wetDepth ? 0.3 : 0.0) << depth;
  }
  // A cell whose surface already lay below its bed fails the check.
  std::array<double, 3> state{-0.1, 0, 0};
  double bed = 0.0, prescribed = 0.5;
  int wet = 0, check = 1;
  kernel_MASSMOVEMENT_Update<double>(nullptr, &prescribed, state.data(), &bed, &wet, &check);
  EXPECT_EQ(check, 0);
}

// Vegetation of biomass (0.5, 0.4), roots 0.8 m, on a bed at 1 m: height 2 x 0.5^1 = 1 m, buried
// at 1.5 m (factor 0.5), uprooted at 0.6 m (factor 0.5), lowest root at 0.2 m.
class VegetationTest : public ::testing::Test {
protected:
  MorphologyParameters<double> parameters;
  const double grain = 40.0, vegetated = 10.0;
  struct Cell {
    double bed = 1.0, state[3] = {0.5, 0.4, 0.8}, friction = 40.0;
    double ref = 0, uproot = 0, burial = 0, densA = 0, densB = 0, ratio = 0, grain = 0, table = 0, root = 0;
  };

  VegetationTest() {
    parameters.setReal(ParameterID::VegStrickler, vegetated);
    parameters.setReal(ParameterID::VegUprootingFact, 0.5);
    parameters.setReal(ParameterID::VegBurialFactor, 0.5);
    parameters.setReal(ParameterID::VegHeightFact, 2.0);
    parameters.setReal(ParameterID::VegHeightExp, 1.0);
  }

  static void initialize(Cell& c) {
    const int morph = 1, restored = 0;
    kernel_VEGETATION_InitializeCellFeatures<double>(&morph, &restored, &c.bed, c.state, &c.friction, &c.ref, &c.uproot,
                                                     &c.burial, &c.densA, &c.densB, &c.ratio, &c.grain, &c.table,
                                                     &c.root);
  }
  static void feedback(Cell& c) {
    kernel_VEGETATION_Feedbacks<double>(&c.bed, &c.ref, &c.densA, &c.densB, &c.grain, &c.uproot, &c.burial, &c.root,
                                        c.state, &c.friction, &c.ratio);
  }
};

TEST_F(VegetationTest, InitialFeaturesAndFriction) {
  Cell c;
  initialize(c);
  EXPECT_DOUBLE_EQ(c.ref, 1.0);
  EXPECT_DOUBLE_EQ(c.root, 0.2);
  EXPECT_DOUBLE_EQ(c.uproot, 0.6);
  EXPECT_DOUBLE_EQ(c.burial, 1.5);
  EXPECT_DOUBLE_EQ(c.densA, 1.0);  // 0.5 over 0.5 m
  EXPECT_DOUBLE_EQ(c.densB, 0.5);  // 0.4 over 0.8 m
  EXPECT_DOUBLE_EQ(c.grain, grain);
  EXPECT_DOUBLE_EQ(c.friction, 25.0);
  EXPECT_DOUBLE_EQ(c.ratio, 25.0 * 25.0 / (40.0 * 40.0));

  Cell full;
  full.state[0] = 1.0;
  initialize(full);
  EXPECT_DOUBLE_EQ(full.friction, vegetated);
  EXPECT_DOUBLE_EQ(full.ratio, (vegetated / grain) * (vegetated / grain));
}

// Cells without vegetation (no biomass, or no roots) keep the grain friction, ratio 1 and store
// densities of 0, not 0/0.
TEST_F(VegetationTest, ACellWithoutVegetationKeepsTheGrainFrictionAndZeroDensities) {
  for (const std::array<double, 3>& state : {std::array<double, 3>{0, 0.3, 0.5}, std::array<double, 3>{0, 0, 0}}) {
    Cell c;
    std::copy(state.begin(), state.end(), c.state);
    initialize(c);
    EXPECT_EQ(c.state[0], 0.0);
    EXPECT_EQ(c.state[2], 0.0);
    EXPECT_EQ(c.densA, 0.0);
    EXPECT_EQ(c.densB, 0.0);
    EXPECT_EQ(c.friction, grain);
    EXPECT_EQ(c.ratio, 1.0);
    c.bed = 3.0;  // buried deep: without roots the feedback leaves it alone
    feedback(c);
    EXPECT_EQ(c.friction, grain);
    EXPECT_EQ(c.state[1], 0.0);
  }
}

// The biomass by the bed after the flood (A = 1 per m of stem, B = 0.5 per m of root).
TEST_F(VegetationTest, BiomassByBurialAndErosion) {
  struct Case {
    const char* name;
    double bed, above, below, roots;
  };
  const Case cases[] = {
      {"buried exactly", 1.5, 0.0, 0.8 * 0.5 + 0.5 * 1.0, 1.3},
      {"buried deeper", 2.0, 0.0, 0.8 * 0.5 + 0.5 * 1.0, 1.3},
      {"partly buried", 1.2, 0.3, 0.4 + 0.2, 1.0},
      {"reference bed", 1.0, 0.5, 0.4, 0.8},
      {"roots exposed", 0.8, 0.5 + 0.2 * 0.5, 0.6 * 0.5, 0.6},
      {"uprooted exactly", 0.6, 0.0, 0.0, 0.0},
      {"uprooted", 0.3, 0.0, 0.0, 0.0},
  };
  for (const Case& k : cases) {
    Cell c;
    initialize(c);
    c.bed = k.bed;
    feedback(c);
    EXPECT_NEAR(c.state[0], k.above, 1e-14) << k.name;
    EXPECT_NEAR(c.state[1], k.below, 1e-14) << k.name;
    EXPECT_NEAR(c.state[2], k.roots, 1e-14) << k.name;
    const double friction = grain - (grain - vegetated) * k.above;
    EXPECT_NEAR(c.friction, friction, 1e-12) << k.name;
    EXPECT_NEAR(c.ratio, friction * friction / (grain * grain), 1e-14) << k.name;
  }
}

// Once uprooted, a cell is skipped: a later deposition leaves it and its friction alone.
TEST_F(VegetationTest, AnUprootedCellStaysBare) {
  Cell c;
  initialize(c);
  c.bed = 0.5;
  feedback(c);
  c.bed = 1.2;
  feedback(c);
  EXPECT_EQ(c.state[0], 0.0);
  EXPECT_EQ(c.friction, grain);
}

}  // namespace
}  // namespace kernels::test
