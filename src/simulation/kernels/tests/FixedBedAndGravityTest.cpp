// The fixed-bed correction (factors, passes) and the gravitational transport (two cells on a
// slope steeper than the critical angle).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "MorphologyTestSupport.h"
#include "kernels/morphology/FixedBed.h"
#include "kernels/morphology/GravitationalTransport.h"

namespace kernels::test {
namespace {

using model::ParameterID;

// One fixed-bed cell of area 2 with edges of lengths 1, 2, 1: the left cell of edges 0 and 2, the
// right cell of edge 1; dt 0.5, so b = dt / A = 0.25. One class (group 1) unless said otherwise.
struct FixedCell {
  const double area = 2.0, dt = 0.5, bed = 1.0;
  const double lengths[3] = {1.0, 2.0, 1.0};
  const int signs[3] = {1, -1, 1};
  std::array<std::array<double, 2>, 3> fluxes{};  // group 1 uses slot 0, group 2 both
  double factors[3] = {1.0, 1.0, 1.0};
  double newBed = 0;

  void correct(double fixedBed, int classes) {
    const double* lengthPtrs[3] = {&lengths[0], &lengths[1], &lengths[2]};
    const double* edges[3] = {fluxes[0].data(), fluxes[1].data(), fluxes[2].data()};
    double* factorPtrs[3] = {&factors[0], &factors[1], &factors[2]};
    kernel_MORPHOLOGY_FixedBedCorrection<double>(nullptr, &dt, &area, &bed, &fixedBed, signs, lengthPtrs, &newBed,
                                                 classes == 1 ? edges : nullptr, classes == 2 ? edges : nullptr,
                                                 nullptr, nullptr, factorPtrs);
  }
};

// Edge 0 and edge 1 drain 0.4 each (gross outflow 0.8), edge 2 brings 0.1: the predicted bed is
// 1 - 0.25 (0.8 - 0.1) = 0.825; an overdraft of b O = 0.2 stops the outflow, half of it halves it.
TEST(FixedBedCorrection, FactorsOfTheOutgoingEdgesRemoveTheOverdraft) {
  MorphologyParameters<double> parameters;
  struct Case {
    double fixedBed, factor;
  };
  const Case cases[] = {{0.8, 1.0}, {0.825, 1.0}, {0.925, 0.5}, {1.025, 0.0}, {1.5, 0.0}};
  for (const Case& c : cases) {
    FixedCell cell;
    cell.fluxes = {{{0.4, 0}, {-0.2, 0}, {-0.1, 0}}};
    cell.correct(c.fixedBed, 1);
    EXPECT_DOUBLE_EQ(cell.newBed, 0.825) << c.fixedBed;
    EXPECT_NEAR(cell.factors[0], c.factor, 1e-14) << c.fixedBed;
    EXPECT_NEAR(cell.factors[1], c.factor, 1e-14) << c.fixedBed;
    EXPECT_EQ(cell.factors[2], 1.0) << "the inflowing edge, fixed bed " << c.fixedBed;
  }
}

// Class 1 leaves across edge 2 but class 2 brings more: the edge's total flows in and keeps 1.
TEST(FixedBedCorrection, AnEdgeWhoseTotalFlowsInIsNeverReduced) {
  MorphologyParameters<double> parameters;
  parameters.setClasses({0.001, 0.004});
  FixedCell cell;
  cell.fluxes = {{{0.2, 0.2}, {0, 0}, {0.3, -0.5}}};
  cell.correct(1.5, 2);
  EXPECT_EQ(cell.factors[0], 0.0);
  EXPECT_EQ(cell.factors[1], 1.0);  // no flux
  EXPECT_EQ(cell.factors[2], 1.0);

  double factor = 0.5;
  double fluxes[2] = {0.2, -0.6};
  kernel_MORPHOLOGY_FixedBedCorrectionApply<double>(&factor, nullptr, fluxes, nullptr, nullptr);
  EXPECT_DOUBLE_EQ(fluxes[0], 0.1);
  EXPECT_DOUBLE_EQ(fluxes[1], -0.3);
}

// The passes of a launch on one fixed-bed cell: FixBedMaxIter 0 corrects nothing, 1 corrects
// once without looking for the remaining overdraft, above 1 passes until the pseudo-update
// finds the cell at its fixed bed (the exact factor of the first pass leaves none: two passes).
TEST(FixedBedCorrection, PassesByFixBedMaxIter) {
  MorphologyParameters<double> parameters;
  struct Case {
    int maxIterations;
    int passes, searches;
    double flux0;
  };
  const Case cases[] = {{0, 0, 0, 0.4}, {-1, 0, 0, 0.4}, {1, 1, 0, 0.2}, {2, 2, 2, 0.2}, {10, 2, 2, 0.2}};
  for (const Case& c : cases) {
    FixedCell cell;
    cell.fluxes = {{{0.4, 0}, {-0.2, 0}, {-0.1, 0}}};
    const double fixedBed = 0.925, accuracy = 1e-6;
    int searches = 0;
    const int passes = runFixedBedPasses(accuracy, c.maxIterations, [&](bool findMax, double& largest) {
      for (double& f : cell.factors) kernel_MORPHOLOGY_FixedBedCorrectionInit(&f);
      cell.correct(fixedBed, 1);
      for (int i = 0; i < 3; ++i) {
        kernel_MORPHOLOGY_FixedBedCorrectionApply<double>(&cell.factors[i], cell.fluxes[i].data(), nullptr, nullptr,
                                                          nullptr);
      }
      if (!findMax) return;
      kernel_MORPHOLOGY_FixedBedCorrectionFindMax(&fixedBed, &cell.newBed, &largest);
      ++searches;
    });
    EXPECT_EQ(passes, c.passes) << c.maxIterations;
    EXPECT_EQ(searches, c.searches) << c.maxIterations;
    EXPECT_NEAR(cell.fluxes[0][0], c.flux0, 1e-14) << c.maxIterations;
    EXPECT_NEAR(cell.fluxes[1][0], -c.flux0 / 2, 1e-14) << c.maxIterations;
    EXPECT_EQ(cell.fluxes[2][0], -0.1) << c.maxIterations;
  }
}

// Two cells of area 2 side by side, 1 m apart across an edge of length 2 (the left cell is the
// edge's left cell); their other edges are walls whose neighbour is the cell itself.
class TwoCellSlope : public ::testing::Test {
protected:
  MorphologyParameters<double> parameters;
  const double area = 2.0, length = 2.0, distance = 1.0, dt = 0.1;
  double bed[2] = {1.0, 0.0};
  std::array<std::array<double, 3>, 2> state{};
  int wet[2] = {0, 0};
  double shared = 0, walls[4] = {};  // group 1 of the edges' gravitational fluxes

  TwoCellSlope() {
    parameters.setReal(ParameterID::CritcalAngleDry, std::tan(30.0 * M_PI / 180.0));
    parameters.setReal(ParameterID::CritcalAngleWet, std::tan(20.0 * M_PI / 180.0));
    parameters.setReal(ParameterID::GravTrspDzMin, 1e-4);
    parameters.setReal(ParameterID::GravTrspDzDtMax, 10.0);
    parameters.setReal(ParameterID::GravTrspUpdateTime, 0.0);
    state[0] = {1.0, 0, 0};  // dry: H = zb
    state[1] = {0.0, 0, 0};
  }

  void step() {
    for (int c = 0; c < 2; ++c) fluxesOf(c);
    for (int c = 0; c < 2; ++c) updateOf(c);
  }

  void fluxesOf(int c) {
    const int other = 1 - c;
    const double lengths[3] = {length, length, length};
    const double distances[3] = {distance, 0.0, 0.0};
    const double areas[3] = {area, area, area};
    const double* lengthPtrs[3] = {&lengths[0], &lengths[1], &lengths[2]};
    const double* distPtrs[3] = {&distances[0], &distances[1], &distances[2]};
    const double* areaPtrs[3] = {&areas[0], &areas[1], &areas[2]};
    const int* wetPtrs[3] = {&wet[other], &wet[c], &wet[c]};
    double* fluxPtrs[3] = {&shared, &walls[2 * c], &walls[2 * c + 1]};
    const int signs[3] = {c == 0 ? 1 : -1, 1, 1};
    const double active = 0.1, fraction = 1.0;
    kernel_MORPHOLOGY_GravTrspCalcFluxes<double>(&dt, &wet[c], wetPtrs, &area, lengthPtrs, distPtrs, areaPtrs,
                                                 &bed[c], &bed[other], &bed[c], &bed[c], signs, &active, &fraction,
                                                 nullptr, nullptr, nullptr, fluxPtrs, nullptr, nullptr, nullptr);
  }

  int updateOf(int c) {
    const double lengths[3] = {length, length, length};
    const double* lengthPtrs[3] = {&lengths[0], &lengths[1], &lengths[2]};
    const double* fluxPtrs[3] = {&shared, &walls[2 * c], &walls[2 * c + 1]};
    const int signs[3] = {c == 0 ? 1 : -1, 1, 1};
    double active = 0.1, layers[2] = {bed[c] - 0.5, bed[c] - 1.0}, fraction = 1.0;
    int id = 0, check = 1;
    kernel_MORPHOLOGY_GravTrspUpdate<double>(nullptr, &dt, &area, lengthPtrs, fluxPtrs, nullptr, nullptr, nullptr,
                                             signs, state[c].data(), &bed[c], &active, layers, &id, &fraction,
                                             nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                             nullptr, nullptr, nullptr, &wet[c], &check);
    return check;
  }
};

// Slope S = 1 against c = tan 30°: the upper cell drops and the lower one rises by (S - c) d / 2,
// the water surfaces with the beds; a reset clears the fluxes.
TEST_F(TwoCellSlope, EqualCellsMeetHalfwayAtTheCriticalSlope) {
  const double c = std::tan(30.0 * M_PI / 180.0), moved = (1.0 - c) * distance / 2;
  step();
  EXPECT_NEAR(bed[0], 1.0 - moved, 1e-14);
  EXPECT_NEAR(bed[1], moved, 1e-14);
  EXPECT_NEAR((bed[0] - bed[1]) / distance, c, 1e-14);
  EXPECT_NEAR(state[0][0], bed[0], 1e-14);
  EXPECT_NEAR(state[1][0], bed[1], 1e-14);
  EXPECT_EQ(walls[0], 0.0);
  kernel_MORPHOLOGY_GravTrspResetFluxes<double>(&shared, nullptr, nullptr, nullptr);
  EXPECT_EQ(shared, 0.0);
  step();  // at the critical slope nothing moves any more
  EXPECT_NEAR(bed[0], 1.0 - moved, 1e-14);
}

// Nothing moves when the lowering stays below GravTrspDzMin or the wet angle is not exceeded;
// GravTrspDzDtMax limits the lowering per update and the wet angle applies to a wet cell.
TEST_F(TwoCellSlope, ThresholdsLimitsAndTheWetAngle) {
  const double wetAngle = std::tan(20.0 * M_PI / 180.0);
  struct Case {
    const char* name;
    double dzMin, dzDtMax, wetAngleDeg;
    bool wet;
    double drop;
  };
  const Case cases[] = {
      {"below GravTrspDzMin", 0.25, 10.0, 20.0, false, 0.0},
      {"limited by GravTrspDzDtMax", 1e-4, 0.5, 20.0, false, 0.05},  // 0.5 m/s x 0.1 s
      {"wet angle", 1e-4, 10.0, 20.0, true, (1.0 - wetAngle) / 2},
      {"wet angle not exceeded", 1e-4, 10.0, 50.0, true, 0.0},
  };
  for (const Case& c : cases) {
    bed[0] = 1.0;
    bed[1] = 0.0;
    state[0] = {c.wet ? 2.0 : 1.0, 0, 0};
    state[1] = {c.wet ? 2.0 : 0.0, 0, 0};
    wet[0] = wet[1] = c.wet ? 1 : 0;
    shared = 0;
    parameters.setReal(ParameterID::GravTrspDzMin, c.dzMin);
    parameters.setReal(ParameterID::GravTrspDzDtMax, c.dzDtMax);
    parameters.setReal(ParameterID::CritcalAngleWet, std::tan(c.wetAngleDeg * M_PI / 180.0));
    step();
    EXPECT_NEAR(bed[0], 1.0 - c.drop, 1e-14) << c.name;
    EXPECT_NEAR(bed[1], c.drop, 1e-14) << c.name;
    if (c.wet) {
      EXPECT_NEAR(state[0][0] - bed[0], 1.0, 1e-14) << c.name << ": the depth stays";
    }
  }
}

// The surface moves with the bed, so only a cell already without water can end below its bed:
// it fails the update's check.
TEST_F(TwoCellSlope, ABedAboveItsWaterSurfaceFailsTheCheck) {
  shared = -1.0;  // into the left cell: 1 x 2 x 0.1 / 2 = 0.1 m
  EXPECT_EQ(updateOf(0), 1);
  EXPECT_NEAR(bed[0], 1.1, 1e-14);
  EXPECT_NEAR(state[0][0], 1.1, 1e-14);
  state[1] = {-0.2, 0, 0};
  EXPECT_EQ(updateOf(1), 0);
}

}  // namespace
}  // namespace kernels::test
