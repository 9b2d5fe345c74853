// Tracer kernels: the dispersion tensors with and without the turbulence model, the flux of
// every boundary code and the change of every source code, each as a table of cases. Exact
// values to 1e-15.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "KernelTestSupport.h"
#include "kernels/tracers/Boundary.h"
#include "kernels/tracers/DiffusionTensors.h"
#include "kernels/tracers/Source.h"

namespace kernels::test {
namespace {

using model::ParameterID;
using namespace model::transport;

// The kernels are called without a parameter argument, so a test has to set its values through
// this object before it calls one.
class TracerKernelTest : public ::testing::Test {
protected:
  // Per-tracer arrays hold 15 numbers, three for each of five tracers. With two active, slots 0 to
  // 5 belong to tracers in use and slots 6 to 14 to unused ones.
  TracerKernelTest() { parameters.setInt(ParameterID::NumTracers, 2); }
  HydraulicParameters<double> parameters;
};

// Background diffusivities (along, across) of tracer 0: (0.4, 0.1), of tracer 1: (0.2, 0.2);
// turbulent factors (2, 1) and (0, 0); slots of tracers 2 to 4 are not written.
TEST_F(TracerKernelTest, TensorsFollowTheFlowAndGainTheEddyViscosity) {
  // The 9s belong to unused tracers and would show up in the tensor if the kernel went past
  // NumTracers.
  const std::array<double, 10> background{0.4, 0.1, 0.2, 0.2, 9, 9, 9, 9, 9, 9};
  const std::array<double, 10> turbulent{2.0, 1.0, 0.0, 0.0, 9, 9, 9, 9, 9, 9};
  // The coefficients sit under consecutive ids, two per tracer (along, then across), so id offset
  // i reaches tracer i / 2. This relies on the ten ids of each group staying contiguous in
  // ParameterID.
  for (int i = 0; i < 10; ++i) {
    parameters.setReal(static_cast<ParameterID>(static_cast<int>(ParameterID::TracerBgdDiff) + i), background[i]);
    parameters.setReal(static_cast<ParameterID>(static_cast<int>(ParameterID::TracerTrbDiff) + i), turbulent[i]);
  }
  const std::array<double, 3> visco{0.05, 0.05, 0.0};
  struct Case {
    int closure;
    const double* visco;
    double qx, qy;
    std::array<double, 6> expected;
    const char* what;
  };
  // Each tracer's expected triple is xx, yy, xy. With the flow direction (a, b) as a unit vector,
  // xx = along a² + across b² and xy = (along - across) a b. The diagonal flow has a² = b² = a b =
  // 0.5, giving 0.25 and 0.3 x 0.5 = 0.15. Still water has no direction and takes the mean of the
  // two, 0.25. With k-epsilon, tracer 0 gets 0.4 + 2 x 0.05 = 0.5 along and 0.1 + 1 x 0.05 = 0.15
  // across, while tracer 1 has zero factors and stays at 0.2.
  const Case cases[] = {
      {0, nullptr, 0.0, 0.0, {0.25, 0.25, 0.0, 0.2, 0.2, 0.0}, "still water"},
      {0, nullptr, 3.0, 0.0, {0.4, 0.1, 0.0, 0.2, 0.2, 0.0}, "flow along x"},
      {0, nullptr, -1.0, -1.0, {0.25, 0.25, 0.15, 0.2, 0.2, 0.0}, "diagonal flow"},
      {1, visco.data(), 3.0, 0.0, {0.5, 0.15, 0.0, 0.2, 0.2, 0.0}, "k-epsilon: nu 0.05 times the factors"},
      {1, nullptr, 3.0, 0.0, {0.4, 0.1, 0.0, 0.2, 0.2, 0.0}, "turbulence not started: no viscosity"},
      {0, visco.data(), 3.0, 0.0, {0.4, 0.1, 0.0, 0.2, 0.2, 0.0}, "no turbulence closure"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set for each case, because the parameter keeps its value from the case before.
    parameters.setInt(ParameterID::TurbulClosure, c.closure);
    const double hyd[3] = {1.0, c.qx, c.qy};
    std::array<double, 15> tensor{};
    // No expected component is negative, so a -1 left in place marks a slot the kernel did not
    // write.
    tensor.fill(-1.0);
    kernel_TRACERS_CalcDiffusionTensors(hyd, c.visco, tensor.data());
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(tensor[i], c.expected[i], 1e-15) << "component " << i;
    for (int i = 6; i < 15; ++i) EXPECT_EQ(tensor[i], -1.0);
  }
}

// Left cell depth 2 (amounts 1.0 and 0.5: concentrations 0.5, 0.25), right cell depth 0.5
// (amounts 0.2, 0.1: concentrations 0.4, 0.2); boundary values 0.3 and 0.6 of tracers 0 and 1.
TEST_F(TracerKernelTest, BoundaryFluxOfEveryCode) {
  struct Case {
    int type, direction;
    double F;
    std::array<double, 2> expected;
    const char* what;
  };
  // The discharge codes have F = 0: their flux comes from the record alone, and the direction
  // decides whether it enters. For the other codes the sign of F picks the upwind side: F = 2
  // takes the left concentration 0.5 and gives 1.0, F = -2 takes the right one 0.4 and gives -0.8.
  // The factor in discharge_in_warea is the left depth 2, so 0.3 becomes 0.6.
  const Case cases[] = {
      {DischargeIn, -1, 0.0, {-0.3, -0.6}, "discharge_in entering"},
      {DischargeIn, 1, 0.0, {0.0, 0.0}, "discharge_in never extracts"},
      {DischargeInWithArea, -1, 0.0, {-0.6, -1.2}, "discharge_in_warea: times the depth"},
      {DischargeInWithArea, 1, 0.0, {0.0, 0.0}, "discharge_in_warea never extracts"},
      {ConcentrationIn, 1, -2.0, {-0.6, -1.2}, "concentration_in with inflow"},
      {ConcentrationIn, 1, 2.0, {0.0, 0.0}, "concentration_in with outflow"},
      {ZeroGradientOut, 1, 2.0, {1.0, 0.5}, "zero_gradient_out with outflow"},
      {ZeroGradientOut, 1, -2.0, {0.0, 0.0}, "zero_gradient_out with inflow"},
      {InternalOn, 1, 2.0, {1.0, 0.5}, "internal_on towards the right: left concentrations"},
      {InternalOn, 1, -2.0, {-0.8, -0.4}, "internal_on towards the left: right concentrations"},
      {LinkedOn, 1, -2.0, {-0.8, -0.4}, "linked_on"},
      {InternalOff, 1, 2.0, {0.0, 0.0}, "internal_off"},
      {LinkedOff, 1, 2.0, {0.0, 0.0}, "linked_off"},
  };
  // Depth is surface minus bottom: 2.5 - 0.5 = 2 on the left and 1.0 - 0.5 = 0.5 on the right.
  const double hydL[3] = {2.5, 0.0, 0.0}, hydR[3] = {1.0, 0.0, 0.0}, zL = 0.5, zR = 0.5;
  std::array<double, 15> trcL{}, trcR{};
  // Amounts lie at stride 3, so tracer 1 is at index 3. Index 6 is an unused tracer whose 9.0 must
  // not reach the flux; the third boundary value 5.0 below serves the same check.
  trcL[0] = 1.0, trcL[3] = 0.5, trcL[6] = 9.0;
  trcR[0] = 0.2, trcR[3] = 0.1, trcR[6] = 9.0;
  std::array<double, model::BoundaryRecordSize> record{};
  record[tracerBoundaryRecord::value] = 0.3;
  record[tracerBoundaryRecord::value + 1] = 0.6;
  record[tracerBoundaryRecord::value + 2] = 5.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int type[2] = {c.type, c.direction};
    const double water[5] = {c.F, 0, 0, 0, 0};
    std::array<double, 15> flux{};
    // The nonzero fill shows that a handled code overwrites all 15 entries, setting gradient slots
    // and unused tracers to zero.
    flux.fill(7.0);
    kernel_TRACERS_Boundary(type, record.data(), hydL, hydR, &zL, &zR, water, trcL.data(), trcR.data(), flux.data());
    std::array<double, 15> expected{};
    expected[0] = c.expected[0];
    expected[3] = c.expected[1];
    for (int i = 0; i < 15; ++i) EXPECT_NEAR(flux[i], expected[i], 1e-15) << "component " << i;
  }
  // Another code keeps the edge's fluxes; an empty upwind cell gives no outflow.
  const int wall[2] = {1, 1};
  std::array<double, 15> flux{};
  flux.fill(7.0);
  const double water[5] = {2.0, 0, 0, 0, 0};
  kernel_TRACERS_Boundary(wall, record.data(), hydL, hydR, &zL, &zR, water, trcL.data(), trcR.data(), flux.data());
  EXPECT_EQ(flux[0], 7.0);
  const int out[2] = {ZeroGradientOut, 1};
  // Surface equal to the bottom gives depth 0 while trcL still holds an amount, so a concentration
  // formed by plain division would not be finite. The flux still holds 7 from the call before, so
  // the 0 must have been written by this one.
  const double empty[3] = {0.5, 0.0, 0.0};
  kernel_TRACERS_Boundary(out, record.data(), empty, hydR, &zL, &zR, water, trcL.data(), trcR.data(), flux.data());
  EXPECT_EQ(flux[0], 0.0);
}

// Amounts 0.5 and 0.05 in a cell of depth 2, step 10 s; source values (per area and second, or
// concentrations) of tracers 0 and 1 in the record's value positions.
TEST_F(TracerKernelTest, SourceChangeOfEverySinkCode) {
  struct Case {
    int type;
    double value0, value1;
    int wet;
    std::array<double, 2> expected;
    const char* what;
  };
  // With dt = 10 a value of 0.01 moves 0.1. Tracer 0 holds 0.5 and can supply that, tracer 1 holds
  // only 0.05 and cannot: exact then leaves 0.05 and available takes it to 0. Infinity ignores the
  // size of a sink: -0.001 would remove just 0.01, yet both amounts end at 0. Concentration
  // replaces the amount instead of adding to it, 2 x 0.3 = 0.6, so a value of 0 empties the
  // tracer.
  const Case cases[] = {
      {TotalExact, 0.01, 0.01, 1, {0.6, 0.15}, "total: + value dt"},
      {TotalExact, -0.01, -0.01, 1, {0.4, 0.05}, "exact: a sink beyond the content removes nothing"},
      {TotalAvailable, -0.01, -0.01, 1, {0.4, 0.0}, "available: at most the content"},
      {TotalInfinity, -0.001, -0.001, 1, {0.0, 0.0}, "infinity: any sink empties"},
      {TotalInfinity, 0.01, 0.0, 1, {0.6, 0.05}, "infinity: a source adds"},
      {Concentration, 0.3, 0.0, 1, {0.6, 0.0}, "concentration: depth times the value"},
      {TotalExact, 0.01, 0.01, 0, {0.5, 0.05}, "dry cell: nothing"},
      {99, 0.01, 0.01, 1, {0.5, 0.05}, "unknown type: nothing"},
  };
  const double dt = 10.0, hyd[3] = {3.0, 0.0, 0.0}, bottom = 1.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::array<double, model::SourceRecordSize> record{};
    // Large enough to spoil the result if the kernel read this slot in place of the values.
    record[tracerSourceRecord::given] = 1234.0;  // the configured total, before its division by the area
    record[tracerSourceRecord::value] = c.value0;
    record[tracerSourceRecord::value + 1] = c.value1;
    std::array<double, 15> trc{};
    // Index 1 is a gradient of tracer 0 and index 6 the amount of an unused tracer; both are set
    // so that a stray write is seen.
    trc[0] = 0.5, trc[1] = 0.1, trc[3] = 0.05, trc[6] = 3.0;
    kernel_TRACERS_Source(&dt, record.data(), &c.type, hyd, &bottom, &c.wet, trc.data());
    EXPECT_NEAR(trc[0], c.expected[0], 1e-15);
    EXPECT_NEAR(trc[3], c.expected[1], 1e-15);
    EXPECT_EQ(trc[1], 0.1) << "gradients untouched";
    EXPECT_EQ(trc[6], 3.0) << "tracers beyond NumTracers untouched";
  }
}

}  // namespace
}  // namespace kernels::test
