// Bed-load fluxes over edges: the wave speeds and the approximate HLL solver, the upwind scheme,
// wall edges and every boundary code.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "MorphologyTestSupport.h"
#include "kernels/morphology/BoundaryFluxes.h"

namespace kernels::test {
namespace {

using model::ParameterID;
namespace mor = model::morphology;

const double invPorosity = 1.0 / (1.0 - porosity);

// A wet cell with capacity and derivative vectors of up to 10 classes (group storage for the count).
struct Cell {
  std::array<double, 3> state{};
  double bed = 0;
  int wet = 1;
  GroupStorage<double, 2> capacity, derivative;

  MorphologyEdgeCell<double> edge(int count) {
    return {wet, state.data(), bed,
            {capacity.group(count, 1), capacity.group(count, 2), capacity.group(count, 3), capacity.group(count, 4)},
            {derivative.group(count, 1), derivative.group(count, 2), derivative.group(count, 3),
             derivative.group(count, 4)}};
  }
};

class MorphologyFluxTest : public ::testing::Test {
protected:
  MorphologyParameters<double> parameters;
  const double n[2] = {1.0, 0.0};

  double flux(Cell& L, Cell& R, int classIndex = 0) {
    double out[10] = {};
    computeMorphologyEdgeFlux(n, L.edge(grainClassCount()), R.edge(grainClassCount()), out);
    return out[classIndex];
  }
};

TEST_F(MorphologyFluxTest, WaveSpeedsOfACellAtRest) {
  const double state[3] = {2.5, 0.0, 0.0}, dq[2] = {0.3, 0.1};
  double speeds[2];
  estimateMorphodynamicWaveSpeeds(n, state, 0.5, dq, speeds);
  EXPECT_DOUBLE_EQ(speeds[0], -std::sqrt(gravity * 2.0));
  EXPECT_EQ(speeds[1], 0.0);
}

TEST_F(MorphologyFluxTest, UpwindWeighsTheCapacitiesBySide) {
  Cell L, R;
  L.state = R.state = {1.0, 1.0, 0.0};
  L.capacity.g1 = {2.0, 0.5};
  R.capacity.g1 = {1.0, -0.3};
  EXPECT_DOUBLE_EQ(flux(L, R), (0.7 * 2.0 + 0.3 * 1.0) * invPorosity);
  L.capacity.g1[0] = -2.0;
  R.capacity.g1[0] = -1.0;
  EXPECT_DOUBLE_EQ(flux(L, R), (0.3 * -2.0 + 0.7 * -1.0) * invPorosity);
  R.wet = 0;
  EXPECT_EQ(flux(L, R), 0.0);
}

// Out of a lower cell into a higher one the weighted flux lifts at most the lower cell's own
// load: a fast neighbour must not empty a hole whose flow carries nothing. Downhill the weights
// stand as they are.
TEST_F(MorphologyFluxTest, UpwindLiftsOutOfALowerCellAtMostItsOwnLoad) {
  struct Case {
    double bedL, bedR, aL, aR, expected;
    const char* what;
  };
  const Case cases[] = {
      {-1.0, 0.0, 0.1, 2.0, 0.1, "uphill out of the left cell: its own load"},
      {0.0, -1.0, 0.1, 2.0, 0.7 * 0.1 + 0.3 * 2.0, "downhill: the weights"},
      {1.0, 0.0, -2.0, -0.1, -0.1, "uphill out of the right cell: its own load"},
      {0.0, 1.0, -2.0, -0.1, 0.3 * -2.0 + 0.7 * -0.1, "downhill to the left: the weights"},
      {-1.0, 0.0, -0.5, 1.0, 0.0, "flows parting at the edge lift nothing out of the lower cell"},
      {0.0, 0.0, 0.1, 2.0, 0.7 * 0.1 + 0.3 * 2.0, "level beds: the weights"},
  };
  for (const Case& c : cases) {
    Cell L, R;
    L.state = R.state = {2.0, 1.0, 0.0};
    L.bed = c.bedL;
    R.bed = c.bedR;
    L.capacity.g1 = {c.aL, 0.0};
    R.capacity.g1 = {c.aR, 0.0};
    EXPECT_NEAR(flux(L, R), c.expected * invPorosity, 1e-15) << c.what;
  }
}

// Three classes (group 3): each class weighed on its own side.
TEST_F(MorphologyFluxTest, UpwindMovesEveryClass) {
  parameters.setClasses({0.001, 0.002, 0.004});
  Cell L, R;
  L.state = R.state = {1.0, 1.0, 0.0};
  L.capacity.g3 = {1.0, 0, -1.0, 0, 0.0, 0};
  R.capacity.g3 = {2.0, 0, -3.0, 0, 0.0, 0};
  EXPECT_DOUBLE_EQ(flux(L, R, 0), (0.7 + 0.6) * invPorosity);
  EXPECT_DOUBLE_EQ(flux(L, R, 1), (-0.3 - 2.1) * invPorosity);
  EXPECT_EQ(flux(L, R, 2), 0.0);
}

// With the lateral options the schemes act on the parts along each cell's flow; the parts
// across cross from the upwind side, or add up when they point against each other.
TEST_F(MorphologyFluxTest, TransverseTransportCrossesUpwind) {
  parameters.setIntSlot(ParameterID::BedloadInts, 0, 1);
  const double normal[2] = {0.0, 1.0};
  Cell L, R;
  L.state = R.state = {1.0, 1.0, 0.0};  // flow along x, the edge normal along y
  L.capacity.g1 = {1.0, 0.2};
  R.capacity.g1 = {1.0, 0.1};
  double out[10] = {};
  computeMorphologyEdgeFlux(normal, L.edge(1), R.edge(1), out);
  EXPECT_DOUBLE_EQ(out[0], 0.2 * invPorosity);
  R.capacity.g1[1] = -0.5;
  computeMorphologyEdgeFlux(normal, L.edge(1), R.edge(1), out);
  EXPECT_DOUBLE_EQ(out[0], -0.3 * invPorosity);
}

TEST_F(MorphologyFluxTest, HllOfEqualStatesIsTheCommonCapacity) {
  parameters.setInt(ParameterID::BedloadFluxType, 1);
  Cell L, R;
  L.state = R.state = {1.5, 0.8, 0.2};
  L.capacity.g1 = R.capacity.g1 = {0.004, 0.001};
  L.derivative.g1 = R.derivative.g1 = {0.01, 0.0025};
  EXPECT_NEAR(flux(L, R), 0.004 * invPorosity, 1e-15);

  // A bed step adds the Riemann term (z_R - z_L) S_R S_L / (S_R - S_L).
  R.bed = 0.1;
  R.state[0] = 1.6;
  double sL[2], sR[2];
  estimateMorphodynamicWaveSpeeds(n, L.state.data(), 0.0, L.derivative.g1.data(), sL);
  estimateMorphodynamicWaveSpeeds(n, R.state.data(), 0.1, R.derivative.g1.data(), sR);
  const double SL = std::min(sL[0], sR[0]), SR = std::max(sL[1], sR[1]);
  EXPECT_NEAR(flux(L, R), (0.004 + 0.1 * SR * SL / (SR - SL)) * invPorosity, 1e-15);

  // No capacity on either side: nothing.
  L.capacity.g1 = R.capacity.g1 = {0.0, 0.0};
  EXPECT_EQ(flux(L, R), 0.0);
}

TEST_F(MorphologyFluxTest, WallEdgesAndUnusedGroups) {
  parameters.setClasses({0.001, 0.002, 0.004, 0.008, 0.016});  // groups 1 and 4
  GroupStorage<double> fluxes;
  fluxes.g1 = {3};
  fluxes.g2 = {5, 5};
  fluxes.g4 = {1, 2, 3, 4};
  kernel_MORPHOLOGY_WallFluxes<double>(fluxes.group(5, 1), nullptr, nullptr, fluxes.group(5, 4));
  EXPECT_EQ(fluxes.g1[0], 0.0);
  EXPECT_EQ(fluxes.g4[3], 0.0);
  EXPECT_EQ(fluxes.g2[0], 5.0);
}

// Every boundary code on an edge of length 2 over a step of 0.5 s; left cell of area 2 with its
// bed at 1.0 and 0.8 m of water, two classes.
class MorphologyBoundaryTest : public MorphologyFluxTest {
protected:
  MorphologyBoundaryTest() { parameters.setClasses({0.001, 0.004}); }

  std::array<double, 2> boundaryFlux(int type, int direction, std::vector<double> record) {
    record.resize(model::BoundaryRecordSize, 0.0);
    const int morBType[2] = {type, direction};
    Cell cellL, cellR;
    cellL.bed = 1.0, cellL.state = {1.8, 0.5, 0.0};
    cellR.bed = 1.4, cellR.state = {2.2, 0.5, 0.0};
    cellL.capacity.g2 = {0.002, 0, 0.001, 0};
    cellR.capacity.g2 = {0.004, 0, 0.003, 0};
    const double chezy = 100.0;
    const detail::MorphologyBoundaryCell<double> L{cellL.edge(2), &chezy, 2.0, 0.1, {0.25, 0.75}};
    const detail::MorphologyBoundaryCell<double> R{cellR.edge(2), &chezy, 3.0, 0.1, {0.6, 0.4}};
    double F[10] = {};
    computeMorphologyBoundaryFlux(0.5, morBType, record.data(), 2.0, n, L, R, F);
    return {F[0], F[1]};
  }
};

TEST_F(MorphologyBoundaryTest, EveryCodeAgainstItsRule) {
  const double perStep = 1.0 / (2.0 * 0.5);  // 1 / (L dt)
  const double hL = 0.8, conveyance = 0.8 * std::sqrt(0.8 * 100.0);
  struct Case {
    const char* name;
    int type, direction;
    std::vector<double> record;
    std::array<double, 2> expected;
  };
  const std::vector<Case> cases = {
      {"equilibrium_in below the reference", mor::EquilibriumIn, 1, {1.3, 0.4, 0.6},
       {-2.0 * 0.3 * perStep * 0.4, -2.0 * 0.3 * perStep * 0.6}},
      {"equilibrium_in at the reference", mor::EquilibriumIn, 1, {1.0, 0.4, 0.6}, {0, 0}},
      {"equilibrium_out above the reference", mor::EquilibriumOut, 1, {0.9},
       {2.0 * 0.1 * perStep * 0.25, 2.0 * 0.1 * perStep * 0.75}},
      {"equilibrium_out below the reference", mor::EquilibriumOut, 1, {1.0}, {0, 0}},
      {"sedimentograph feeding", mor::Sedimentograph, -1, {9, 0.4, 0.6, 0.01},
       {-0.01 * invPorosity * 0.4, -0.01 * invPorosity * 0.6}},
      {"sedimentograph pointing out", mor::Sedimentograph, 1, {9, 0.4, 0.6, 0.01}, {0, 0}},
      {"sedimentograph per wetted area", mor::SedimentographWettedArea, -1, {9, 0.4, 0.6, 0.01},
       {-0.01 * invPorosity * 0.4 * hL, -0.01 * invPorosity * 0.6 * hL}},
      {"sedimentograph per conveyance", mor::SedimentographConveyance, -1, {9, 0.4, 0.6, 0.01},
       {-0.01 * invPorosity * 0.4 * conveyance, -0.01 * invPorosity * 0.6 * conveyance}},
      {"transport capacity", mor::TransportCapacity, 1, {0.9, 0.002, 0.003},
       {-0.9 * invPorosity * 0.002, -0.9 * invPorosity * 0.003}},
      {"transport capacity per wetted area", mor::TransportCapacityWettedArea, 1, {0.9, 0.002, 0.003},
       {-0.9 * invPorosity * 0.002 * hL, -0.9 * invPorosity * 0.003 * hL}},
      {"transport capacity per conveyance", mor::TransportCapacityConveyance, 1, {0.9, 0.002, 0.003},
       {-0.9 * invPorosity * 0.002 * conveyance, -0.9 * invPorosity * 0.003 * conveyance}},
      {"equilibrium_internal, left upstream", mor::EquilibriumInternal, 1, {0.95},
       {2.0 * 0.05 * perStep * 0.25, 2.0 * 0.05 * perStep * 0.75}},
      {"equilibrium_internal, at most the active layer", mor::EquilibriumInternal, -1, {1.0},
       {-3.0 * 0.1 * perStep * 0.6, -3.0 * 0.1 * perStep * 0.4}},
      {"dynamic wall standing", mor::DynamicWallInternal, 1, {60, -1}, {0, 0}},
      {"dynamic wall collapsed: the internal flux, up into the higher right cell", mor::DynamicWallInternal, 1,
       {60, 1}, {0.002 * invPorosity, 0.001 * invPorosity}},
      {"wall_internal", mor::WallInternal, 1, {}, {0, 0}},
      {"equilibrium_linked downstream", mor::EquilibriumLinkedDownstream, -1, {0.5, 0.02, -0.01},
       {-0.02 * invPorosity, 0}},
      {"equilibrium_linked upstream", mor::EquilibriumLinkedUpstream, 1, {0.5},
       {2.0 * 0.1 * perStep * 0.25, 2.0 * 0.1 * perStep * 0.75}},
      {"a code without a rule", 999, 1, {1.3, 0.4, 0.6, 0.01}, {0, 0}},
  };
  for (const Case& c : cases) {
    const std::array<double, 2> F = boundaryFlux(c.type, c.direction, c.record);
    EXPECT_NEAR(F[0], c.expected[0], 1e-15) << c.name;
    EXPECT_NEAR(F[1], c.expected[1], 1e-15) << c.name;
  }
}

}  // namespace
}  // namespace kernels::test
