// Cell and node-string kernels of the boundary side: hydraulic sources and sinks with their
// mass check, node-string hydraulic states, and the tsunami reset of impulse-wave boundaries.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "KernelTestSupport.h"
#include "FailureReport.h"
#include "KorvException.h"
#include "kernels/MassCheck.h"
#include "kernels/data/CellModification.h"
#include "kernels/data/EdgeModification.h"
#include "kernels/hydraulics/Source.h"
#include "kernels/topology/NodeStringHydStates.h"
#include "kernels/tsunami/Reset.h"

namespace kernels::test {
namespace {

using model::ParameterID;

// MinWaterDepth 0.125 here, so that a source can end exactly on it.
class HydraulicSourceTest : public ::testing::Test {
protected:
  HydraulicSourceTest() { parameters.setReal(ParameterID::MinWaterDepth, hmin); }
  HydraulicParameters<double> parameters;
  const double hmin = 0.125;
};

// Bottom 0.25, depth 0.5, discharges (0.3, -0.1); depths after the source to 1e-15.
TEST_F(HydraulicSourceTest, SourcesAndSinksByType) {
  struct Case {
    int sinkType;
    double rate, dt, depth;  // rate of rise r, step, depth after
    int wet, check;
    const char* what;
  };
  const Case cases[] = {
      {10, 1e-5, 200, 0.502, 1, 1, "rain, exact: + r dt"},
      {21, 1e-5, 200, 0.502, 1, 1, "rain, available"},
      {12, 1e-5, 200, 0.502, 1, 1, "rain, infinity"},
      {20, -1e-4, 1000, 0.4, 1, 1, "small sink, exact"},
      {11, -1e-4, 1000, 0.4, 1, 1, "small sink, available"},
      {11, -1e-3, 1000, 0.0, 0, 1, "over-draining sink, available: exactly empty"},
      {22, -1e-9, 1, 0.0, 0, 1, "any sink, infinity: empty"},
      {10, -0.375, 1, 0.125, 0, 1, "depth at the dry threshold: dry"},
      {13, 1.0, 1000, 0.5, 1, 1, "unknown type: no source"},
  };
  const double bottom = 0.25;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::array<double, 3> state{0.75, 0.3, -0.1};
    std::array<double, model::SourceRecordSize> data{};
    data[1] = c.rate;
    int wet = -1, check = 1;
    kernel_HYDRAULICS_Source(&c.dt, data.data(), &c.sinkType, &bottom, state.data(), &wet, &check);
    EXPECT_NEAR(state[0] - bottom, c.depth, 1e-15);
    EXPECT_EQ(wet, c.wet);
    EXPECT_EQ(check, c.check);
    EXPECT_EQ(state[1], wet == 1 ? 0.3 : 0.0);
  }
}

// An "exact" sink larger than the water present: negative depth, the message, a failed check,
// everything else kept; the launch function's check stops the run only in safe mode.
TEST_F(HydraulicSourceTest, OverDrainingExactSinkFailsTheMassCheck) {
  const double bottom = 0.25, dt = 1000.0;
  const int exact = 10;
  std::array<double, 3> state{0.75, 0.3, -0.1};
  std::array<double, model::SourceRecordSize> data{};
  data[1] = -1e-3;
  int wet = 1, check = 1;
  testing::internal::CaptureStdout();
  kernel_HYDRAULICS_Source(&dt, data.data(), &exact, &bottom, state.data(), &wet, &check);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "MASS BALANCE PROBLEM: h = -0.5 < 0.0\n");
  EXPECT_EQ(check, 0);
  EXPECT_EQ(state, (std::array<double, 3>{-0.25, 0.3, -0.1}));
  EXPECT_EQ(wet, 1);

  parameters.setInt(ParameterID::SafeMode, 0);
  EXPECT_NO_THROW(checkLiquidMass(0));
  parameters.setInt(ParameterID::SafeMode, 1);
  EXPECT_NO_THROW(checkLiquidMass(1));
  EXPECT_EQ(korv::testing::failureReport([&] { checkLiquidMass(0); }),
            " -> ERROR in kernel_HYDRAULICS_Source... LIQUID MASS not conserved\n");
}

// A node string as the loop stages it: 200 pointers per datum, entries past the edge count
// pointing at a valid spare edge and cell.
class NodeString {
public:
  struct Edge { double length, flux; int sign; };
  struct UpstreamCell { double level, bottom, area; };

  NodeString(const std::vector<Edge>& edges, const std::vector<UpstreamCell>& cells)
      : size_(static_cast<int>(edges.size())) {
    for (std::size_t k = 0; k < N; ++k) {
      const bool used = k < edges.size();
      const Edge& e = used ? edges[k] : spareEdge_;
      const UpstreamCell& c = used ? cells[k] : spareCell_;
      length_[k] = e.length, flux_[k] = {e.flux, 0, 0, 0, 0}, sign_[k] = e.sign;
      cell_[k] = {c.level, 0.0, 0.0}, bottom_[k] = c.bottom, area_[k] = c.area;
    }
    for (std::size_t k = 0; k < N; ++k) {
      lengthPtr_[k] = &length_[k], fluxPtr_[k] = flux_[k].data(), cellPtr_[k] = cell_[k].data();
      bottomPtr_[k] = &bottom_[k], areaPtr_[k] = &area_[k];
    }
  }

  std::array<double, 7> states() const {
    std::array<double, 7> state;
    state.fill(-777.0);
    kernel_TOPOLOGY_NodeStringHydStates(&size_, sign_.data(), lengthPtr_.data(), fluxPtr_.data(),
                                        cellPtr_.data(), bottomPtr_.data(), areaPtr_.data(),
                                        state.data());
    return state;
  }

private:
  static constexpr std::size_t N = maxNodeStringEdges;
  Edge spareEdge_{1e3, 1e3, 1};
  UpstreamCell spareCell_{1e3, -1e3, 1e3};
  int size_;
  std::array<double, N> length_, bottom_, area_;
  std::array<std::array<double, 5>, N> flux_;
  std::array<std::array<double, 3>, N> cell_;
  std::array<int, N> sign_;
  std::array<const double*, N> lengthPtr_, fluxPtr_, cellPtr_, bottomPtr_, areaPtr_;
};

class NodeStringTest : public ::testing::Test {
protected:
  HydraulicParameters<double> parameters;
  const double tiny = noValue<double>();
};

// Uniform flow of q = 0.8 m2/s, depth 1.5 over a bed at 10, across edges of total width 7,
// one of them flipped (its flux negative in its own orientation): discharge q x width = 5.6,
// flow area 10.5, volume sum of depth x cell area. Exact to 1e-12.
TEST_F(NodeStringTest, UniformFlowDischargeIsUnitDischargeTimesWidth) {
  const double q = 0.8;
  const NodeString ns({{1.0, q, 1}, {2.5, -q, -1}, {0.5, q, 1}, {3.0, q, 1}},
                      {{11.5, 10.0, 2.0}, {11.5, 10.0, 4.0}, {11.5, 10.0, 1.0}, {11.5, 10.0, 3.0}});
  const std::array<double, 7> expected{11.5, q * 7.0, 1.5 * 7.0, 10.0, 10.0, 7.0, 1.5 * 10.0};
  const auto state = ns.states();
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(state[i], expected[i], 1e-12) << i;
}

TEST_F(NodeStringTest, DryEdgesLeaveTheSums) {
  const double hmin = minWaterDepth;
  struct Case { NodeString ns; std::array<double, 7> expected; const char* what; };
  const Case cases[] = {
      {NodeString({}, {}), {tiny, 0, 0, tiny, 1e12, 0, 0}, "no edges"},
      {NodeString({{1.0, 0.5, 1}, {2.0, 0.5, 1}}, {{5.0, 5.0, 1.0}, {4.0, 4.5, 1.0}}),
       {tiny, 0, 0, tiny, 4.5, 0, 0}, "all upstream cells dry"},
      {NodeString({{1.0, 0.5, 1}}, {{hmin, 0.0, 1.0}}), {tiny, 0, 0, tiny, 0.0, 0, 0},
       "depth equal to MinWaterDepth is dry"},
      {NodeString({{1.0, 0.0, 1}, {3.0, 0.0, 1}, {1.0, 9.0, 1}},
                  {{10.0, 8.0, 1.0}, {14.0, 12.0, 1.0}, {2.0, 2.0, 1.0}}),
       {13.0, 0, 8.0, 11.0, 2.0, 4.0, 4.0}, "two wet edges; a lower dry cell sets only the lowest bed"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.ns.states(), c.expected) << c.what;
}

// dt 0.1, edge length 2, q = +-0.5: the upstream cell of area 4 rises by 0.025 while the
// boundary's imposed values still drive the edge (value 3 not above 0).
TEST(TsunamiResetTest, UpstreamCellGetsTheCrossedVolumeBack) {
  struct Case { int type, direction; double release, flux, riseL, riseR; const char* what; };
  const double nan = std::nan("");
  const Case cases[] = {
      {224, 1, 0.0, 0.5, 0.025, 0, "left upstream"},
      {224, 3, -1.0, -0.5, 0.025, 0, "negative flux raises alike"},
      {224, 0, 0.0, 0.5, 0, 0.025, "right upstream"},
      {224, -1, 0.0, -0.5, 0, 0.025, "right upstream, negative direction"},
      {224, 1, 0.0, 0.0, 0, 0, "no flux"},
      {224, 1, 1e-9, 0.5, 0, 0, "released"},
      {224, 1, nan, 0.5, 0, 0, "release not a number"},
      {218, 1, 0.0, 0.5, 0, 0, "other boundary type"},
  };
  for (const Case& c : cases) {
    const double dt = 0.1, length = 2.0, areaL = 4.0, areaR = 4.0;
    const int hydBType[3] = {c.type, c.direction, 0};
    std::array<double, model::BoundaryRecordSize> data{};
    data[3] = c.release;
    const double flux[5] = {c.flux, 1, 1, 1, 1};
    std::array<double, 3> left{2.0, 0.1, 0.2}, right{3.0, 0.3, 0.4};
    kernel_TSUNAMI_Reset(&dt, hydBType, data.data(), &length, flux, &areaL, &areaR, left.data(), right.data());
    EXPECT_DOUBLE_EQ(left[0], 2.0 + c.riseL) << c.what;
    EXPECT_DOUBLE_EQ(right[0], 3.0 + c.riseR) << c.what;
    EXPECT_EQ((std::array<double, 4>{left[1], left[2], right[1], right[2]}),
              (std::array<double, 4>{0.1, 0.2, 0.3, 0.4})) << c.what;
  }
}

}  // namespace
}  // namespace kernels::test
