// The bed evolution of the explicit update and the node strings' morphological states.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "MorphologyTestSupport.h"
#include "kernels/morphology/BedUpdate.h"
#include "kernels/topology/NodeStringMorStates.h"

namespace kernels::test {
namespace {

using model::ParameterID;

// A cell of area 2 with edges of lengths 1, 2, 1: it is the left cell of edges 0 and 2 and the
// right cell of edge 1. Two classes (group 2) unless said otherwise.
class BedUpdateTest : public ::testing::Test {
protected:
  MorphologyParameters<double> parameters;
  const double lengths[3] = {1.0, 2.0, 1.0};
  const double* lengthPtrs[3] = {&lengths[0], &lengths[1], &lengths[2]};
  const int edgeSign[3] = {1, -1, 1};
  const double area = 2.0, dt = 0.5;
  std::array<std::array<double, 5>, 3> hydraulic{};
  std::array<std::array<double, 2>, 3> sediment{};  // group 2 of each edge

  struct Cell {
    std::array<double, 3> state{1.5, 0.2, 0.1};
    double bed = 1.0, active = 0.1;
    double layers[2] = {0.6, 0.0};
    int id = 0;
    GroupStorage<double> fractions, sublayer0, sublayer1;
    int wet = 0;
  };

  BedUpdateTest() { parameters.setClasses({0.001, 0.004}); }

  int update(Cell& c, int count = 2) {
    const double* hydPtrs[3] = {hydraulic[0].data(), hydraulic[1].data(), hydraulic[2].data()};
    const double* group2[3] = {sediment[0].data(), sediment[1].data(), sediment[2].data()};
    const double* group1[3] = {&sediment[0][0], &sediment[1][0], &sediment[2][0]};
    const double* const* fluxes[4] = {count == 1 ? group1 : nullptr, count == 2 ? group2 : nullptr, nullptr, nullptr};
    const BedLayerGroups<double> groups{
        {c.fractions.group(count, 1), c.fractions.group(count, 2), nullptr, nullptr},
        {c.sublayer0.group(count, 1), c.sublayer0.group(count, 2), nullptr, nullptr},
        {c.sublayer1.group(count, 1), c.sublayer1.group(count, 2), nullptr, nullptr}};
    int check = 1;
    updateCellMorphology<double>(nullptr, dt, &area, lengthPtrs, hydPtrs, fluxes, edgeSign, &c.active, c.layers,
                                 &c.id, c.state.data(), &c.bed, groups, &c.wet, &check);
    return check;
  }
};

TEST_F(BedUpdateTest, BedMovesByTheNetSedimentOutflowAndTheDepthByTheWaterAlone) {
  hydraulic[0][0] = 0.1;  // water leaves across edge 0
  sediment[0] = {0.004, 0.002};   // out across edge 0 (left cell)
  sediment[1] = {0.001, -0.003};  // edge 1, the cell is its right cell: class 1 enters, class 2 leaves
  Cell c;
  c.fractions.g2 = {0.5, 0.5};
  c.sublayer0.g2 = {0.2, 0.8};
  c.sublayer1.g2 = {0.9, 0.1};
  const double w = dt / area;
  const double S = (0.004 + 0.002) * 1.0 - (0.001 - 0.003) * 2.0;
  EXPECT_EQ(update(c), 1);
  EXPECT_DOUBLE_EQ(c.bed, 1.0 - S * w);
  EXPECT_DOUBLE_EQ(c.state[0] - c.bed, 0.5 - w * 0.1);
  EXPECT_EQ(c.wet, 1);
  EXPECT_EQ(c.active, 0.1);
  // Class 1 lost (0.004 - 0.002) w, class 2 (0.002 + 0.006) w of the active layer's 0.05 each,
  // the active layer took the eroded depth from sublayer 0.
  const double loss1 = 0.002 * w, loss2 = 0.008 * w, eroded = S * w;
  const double a1 = 0.05 - loss1 + eroded * 0.2, a2 = 0.05 - loss2 + eroded * 0.8;
  EXPECT_NEAR(c.fractions.g2[0], a1 / (a1 + a2), 1e-14);
}

TEST_F(BedUpdateTest, WithoutFluxesNothingMoves) {
  Cell c;
  c.fractions.g2 = {0.3, 0.7};
  EXPECT_EQ(update(c), 1);
  EXPECT_EQ(c.bed, 1.0);
  EXPECT_EQ(c.state[0], 1.5);
  EXPECT_EQ(c.state[1], 0.2);
  EXPECT_DOUBLE_EQ(c.fractions.g2[0], 0.3);
}

// One class: the active layer is only shortened at the floor; no fraction is touched.
TEST_F(BedUpdateTest, OneClassKeepsItsActiveLayerAboveTheFloor) {
  parameters.setClasses({0.001});
  sediment[0] = {0.8, 0};  // 0.8 w = 0.2 m of bed leaves
  Cell c;
  c.fractions.g1 = {0.77};
  c.layers[1] = 0.85;
  EXPECT_EQ(update(c, 1), 1);
  EXPECT_DOUBLE_EQ(c.bed, 0.8);
  EXPECT_EQ(c.active, 0.0);
  EXPECT_EQ(c.fractions.g1[0], 0.77);
}

// A node string of two edges, the second flipped and its upstream cell dry.
TEST(NodeStringMorStates, IntegratesCapacityAndDischargeOverWetEdges) {
  MorphologyParameters<double> parameters;
  parameters.setClasses({0.001, 0.004});
  const int friction = 1, size = 3;
  const int signs[3] = {1, -1, 1};
  const double lengths[3] = {2.0, 3.0, 1.5};
  const double flux[3][2] = {{0.01, 0.02}, {0.03, -0.01}, {0.5, 0.5}};
  const double chezy[3] = {400.0, 400.0, 400.0}, theta[3] = {0.047, 0.047, 0.047};
  const double bed[3] = {0.0, 0.0, 0.0};
  const double state[3][3] = {{1.0, 2.0, 0.0}, {1.2, 2.4, 0.3}, {0.0005, 0.0, 0.0}};
  const double fractions[3][2] = {{0.5, 0.5}, {0.2, 0.8}, {1.0, 0.0}};
  const double* L[3] = {&lengths[0], &lengths[1], &lengths[2]};
  const double* F[3] = {flux[0], flux[1], flux[2]};
  const double* cz[3] = {&chezy[0], &chezy[1], &chezy[2]};
  const double* th[3] = {&theta[0], &theta[1], &theta[2]};
  const double* zb[3] = {&bed[0], &bed[1], &bed[2]};
  const double* H[3] = {state[0], state[1], state[2]};
  const double* f[3] = {fractions[0], fractions[1], fractions[2]};
  double mor[23];
  kernel_TOPOLOGY_NodeStringMorStates<double>(&friction, &size, signs, L, nullptr, nullptr, F, nullptr, nullptr, cz,
                                              th, H, zb, nullptr, f, nullptr, nullptr, nullptr, mor);
  // Discharge: L F s (1 - p) per class over the two wet edges.
  EXPECT_NEAR(mor[13], (2.0 * 0.01 - 3.0 * 0.03) * 0.6, 1e-15);
  EXPECT_NEAR(mor[14], (2.0 * 0.02 + 3.0 * 0.01) * 0.6, 1e-15);
  EXPECT_NEAR(mor[1], mor[13] + mor[14], 1e-15);
  EXPECT_NEAR(mor[2], mor[3] + mor[4], 1e-15);
  EXPECT_GT(mor[3], 0.0);
  EXPECT_NEAR(mor[0], 2.0 * std::sqrt(400.0) + 3.0 * 1.2 * std::sqrt(1.2 * 400.0), 1e-12);
  for (int i = 5; i < 13; ++i) EXPECT_EQ(mor[i], 0.0);
  for (int i = 15; i < 23; ++i) EXPECT_EQ(mor[i], 0.0);

  // Without friction no conveyance, and no stress-driven capacity.
  const int off = 0;
  kernel_TOPOLOGY_NodeStringMorStates<double>(&off, &size, signs, L, nullptr, nullptr, F, nullptr, nullptr, nullptr, th,
                                              H, zb, nullptr, f, nullptr, nullptr, nullptr, mor);
  EXPECT_EQ(mor[0], 0.0);
  EXPECT_EQ(mor[2], 0.0);
}

}  // namespace
}  // namespace kernels::test
