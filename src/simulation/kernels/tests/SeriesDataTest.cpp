// Data-series kernels: interpolation of a series at, between and beyond its points, the keys
// of the edge and cell interpolations, and the boundary and source data modification rules.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "KernelTestSupport.h"
#include "kernels/data/CellModification.h"
#include "kernels/data/EdgeModification.h"
#include "kernels/data/Interpolation.h"

namespace kernels::test {
namespace {

using model::ParameterID;

// A series block of model::SeriesCapacity values: the points, then the end marker.
std::vector<double> seriesOf(const std::vector<std::array<double, 2>>& points) {
  std::vector<double> series(model::SeriesCapacity, noValue<double>());
  for (std::size_t i = 0; i < points.size(); ++i) {
    series[2 * i] = points[i][0];
    series[2 * i + 1] = points[i][1];
  }
  return series;
}

double valueAt(const std::vector<double>& series, int length, double x) {
  return interpolateSeries(series.data(), length, &x);
}

// Points (0,1) (10,3) (10,5) (20,7) (20+5e-13,100): a ramp, a step at 10, a rise too steep to
// resolve (1e-12 apart counts as no width) and constant extension on both ends. Exact values.
TEST(SeriesInterpolationTest, AtBetweenAndBeyondThePoints) {
  const auto series = seriesOf({{0, 1}, {10, 3}, {10, 5}, {20, 7}, {20 + 5e-13, 100}});
  struct Case { double x, expected; const char* what; };
  const Case cases[] = {
      {-5.0, 1.0, "before the first point"},
      {0.0, 1.0, "at the first point"},
      {5.0, 2.0, "between the first two points"},
      {10.0, 5.0, "at a step: the later point"},
      {15.0, 6.0, "after the step"},
      {20.0, 7.0, "at an interior point"},
      {20 + 2.5e-13, 7.0, "between points closer than 1e-12: the left y"},
      {30.0, 100.0, "beyond the last point"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(valueAt(series, 10, c.x), c.expected) << c.what;
    // A length that reaches into the end marker behaves like the true length.
    EXPECT_EQ(valueAt(series, 14, c.x), c.expected) << c.what << ", length past the marker";
  }
}

TEST(SeriesInterpolationTest, SinglePointIsConstant) {
  const auto series = seriesOf({{4.0, 2.5}});
  for (double x : {-1e6, 4.0, 1e6}) EXPECT_EQ(valueAt(series, 2, x), 2.5) << x;
}

// The key selects x; the series y = x shows which x was used. Node string: mean level 12,
// discharge 3, mean bed 10.
TEST(SeriesInterpolationTest, KeysSelectWhatTheSeriesIsEvaluatedAt) {
  const auto identity = seriesOf({{-100, -100}, {100, 100}});
  const int length = 4;
  const double nodeString[7] = {12.0, 3.0, 0.0, 10.0, 0.0, 0.0, 0.0};
  const double dryNodeString[7] = {noValue<double>(), 0, 0, noValue<double>(), 1e12, 0, 0};
  const double time = 42.0;
  struct Case { int key; const double* state; double edgeX, cellX; };
  const Case cases[] = {
      {0, nodeString, 42.0, 42.0},
      {1, nodeString, 2.0, 0.0},
      {2, nodeString, 12.0, 0.0},
      {3, nodeString, 3.0, 0.0},
      {4, nodeString, 0.0, 0.0},
      {-1, nodeString, 0.0, 0.0},
      {1, dryNodeString, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    std::array<double, model::BoundaryRecordSize> boundary{};
    std::array<double, model::SourceRecordSize> source{};
    const int keyPostn[2] = {c.key, 5};
    kernel_DATA_EdgeInterpolation(identity.data(), &length, keyPostn, c.state, &time, boundary.data());
    kernel_DATA_CellInterpolation(identity.data(), &length, keyPostn, &time, source.data());
    EXPECT_DOUBLE_EQ(boundary[5], c.edgeX) << "key " << c.key;
    EXPECT_DOUBLE_EQ(source[5], c.cellX) << "key " << c.key;
  }
}

class EdgeModificationTest : public ::testing::Test {
protected:
  HydraulicParameters<double> parameters;

  // Node string A: mean level 12, discharge 6, flow area 4, lowest bed 10, length 2, 7 edges;
  // node string B: length 5. Morphological state of A: conveyance 8, class k capacity k + 1
  // and sediment discharge 10 (k + 1).
  std::array<double, 7> HA{12.0, 6.0, 4.0, 11.0, 10.0, 2.0, 30.0};
  std::array<double, 7> HB{};
  std::array<double, 23> MA{};
  double LA = 2.0, LB = 5.0;
  int nA = 7, nB = 3;
  std::array<double, 2> local{1.0, 1e12};

  EdgeModificationTest() {
    MA[0] = 8.0;
    for (int k = 0; k < 10; ++k) MA[3 + k] = k + 1, MA[13 + k] = 10.0 * (k + 1);
    parameters.setReal(ParameterID::MorphStart, 0.0);
    parameters.setInt(ParameterID::NumTracers, 2);
  }

  std::array<double, model::BoundaryRecordSize> apply(const std::array<int, 7>& info, double time,
                                               std::array<double, model::BoundaryRecordSize> V) {
    kernel_DATA_EdgeModification(info.data(), HA.data(), HB.data(), MA.data(), MA.data(), &nA,
                                 &nB, &LA, &LB, &time, local.data(), V.data());
    return V;
  }
};

// Record: V[i] = i + 1, so V[r1] = 9 for r1 = 8. Rules write position 2.
TEST_F(EdgeModificationTest, SingleValueRules) {
  std::array<double, model::BoundaryRecordSize> record;
  for (int i = 0; i < model::BoundaryRecordSize; ++i) record[i] = i + 1;
  struct Case { int code; double time; double expected; };
  const Case cases[] = {
      {1, 0, 9.0 / 2}, {10, 0, 9.0 / 2}, {2, 0, 9.0 / 5}, {4, 0, 9.0 / 4}, {11, 0, 9.0 / 4},
      {5, 9.5, 1.0}, {5, 9.0, -1.0}, {9, 0, 4.0 / 5}, {16, 0, 6.0 / 5}, {12, 0, 9.0 / 8},
      {24, 0, 9.0}, {0, 0, 3.0}, {6, 0, 3.0}, {7, 0, 3.0}, {18, 0, 3.0}, {22, 0, 3.0},
      {25, 0, 3.0}, {-1, 0, 3.0},
  };
  for (const Case& c : cases) {
    const auto V = apply({c.code, 2, 8, 0, 0, 0, 0}, c.time, record);
    EXPECT_DOUBLE_EQ(V[2], c.expected) << "code " << c.code;
    EXPECT_DOUBLE_EQ(V[10], c.code == 24 ? 7.1 : 11.0) << "code " << c.code;
  }
}

TEST_F(EdgeModificationTest, MultiValueRules) {
  const std::array<double, model::BoundaryRecordSize> zero{};
  auto V = apply({13, 5, 0, 0, 0, 0, 0}, 0, zero);  // capacity per length
  for (int k = 0; k < 10; ++k) EXPECT_DOUBLE_EQ(V[5 + k], (k + 1) / 2.0) << k;
  V = apply({14, 5, 0, 0, 0, 0, 0}, 0, zero);  // capacity per flow area
  for (int k = 0; k < 10; ++k) EXPECT_DOUBLE_EQ(V[5 + k], (k + 1) / 4.0) << k;
  V = apply({15, 5, 0, 0, 0, 0, 0}, 0, zero);  // capacity per conveyance
  for (int k = 0; k < 10; ++k) EXPECT_DOUBLE_EQ(V[5 + k], (k + 1) / 8.0) << k;
  V = apply({17, 5, 0, 0, 0, 0, 0}, 0, zero);  // sediment discharge per length
  for (int k = 0; k < 10; ++k) EXPECT_DOUBLE_EQ(V[5 + k], 5.0 * (k + 1)) << k;

  std::array<double, model::BoundaryRecordSize> record{};
  for (int i = 0; i < 5; ++i) record[i] = 4.0 * (i + 1);
  V = apply({20, 10, 0, 0, 0, 0, 0}, 0, record);  // two tracers per length
  EXPECT_EQ((std::array<double, 3>{V[10], V[11], V[12]}), (std::array<double, 3>{2.0, 4.0, 0.0}));
  V = apply({21, 10, 0, 0, 0, 0, 0}, 0, record);  // per flow area
  EXPECT_EQ((std::array<double, 3>{V[10], V[11], V[12]}), (std::array<double, 3>{1.0, 2.0, 0.0}));
  V = apply({23, 11, 0, 0, 0, 0, 0}, 0, record);  // copy of five
  for (int k = 0; k < 5; ++k) EXPECT_EQ(V[11 + k], record[k]) << k;

  parameters.setInt(ParameterID::NumTracers, 0);
  EXPECT_EQ(apply({20, 10, 0, 0, 0, 0, 0}, 0, record), record);
}

// An empty or dry node string, or no morphology yet (the state is not passed), gives 0, never
// an infinite value.
TEST_F(EdgeModificationTest, MissingLengthAreaOrMorphologyGivesZero) {
  std::array<double, model::BoundaryRecordSize> record;
  record.fill(3.0);
  LA = 0.0, LB = 0.0, HA[2] = 0.0, MA[0] = 0.0;
  for (int code : {1, 2, 4, 8, 9, 12, 16}) {
    EXPECT_EQ(apply({code, 2, 8, 9, 10, 11, 12}, 0, record)[2], 0.0) << code;
  }
  LA = 2.0, HA[2] = 4.0, MA[0] = 8.0;
  parameters.setReal(ParameterID::MorphStart, 100.0);
  for (int code : {12, 13, 14, 15, 17}) {
    std::array<double, model::BoundaryRecordSize> V = record;
    const std::array<int, 7> info{code, 2, 8, 0, 0, 0, 0};
    const double time = 99.0;
    kernel_DATA_EdgeModification<double>(info.data(), HA.data(), HB.data(), nullptr, nullptr,
                                         &nA, &nB, &LA, &LB, &time, local.data(), V.data());
    EXPECT_EQ(V[2], 0.0) << code;
  }
}

// Delayed switch (code 8): normal value V[r1] = 2, switched V[r2] = 8, trigger level 11.5,
// delay 5 s, reset level 11; flow area 1 so the written value is the chosen one.
TEST_F(EdgeModificationTest, DelayedSwitchWaitsSwitchesAndResets) {
  HA[2] = 1.0;
  std::array<double, model::BoundaryRecordSize> record{};
  record[1] = 2.0, record[2] = 8.0, record[3] = 11.5, record[4] = 5.0, record[5] = 11.0;
  const std::array<int, 7> info{8, 0, 1, 2, 3, 4, 5};
  struct Step { double t, level, expected, trigger; };
  const Step steps[] = {
      {0, 11.0, 2, 1e12},   // below the trigger level
      {1, 12.0, 2, 6},      // reached: armed until 1 + 5
      {4, 12.0, 2, 6},      // waiting
      {7, 12.0, 8, 1e12},   // waited long enough: switched
      {8, 11.2, 8, 1e12},   // above the reset level: stays switched
      {9, 10.9, 2, 1e12},   // at or below the reset level: back to normal
      {10, 12.0, 2, 15},    // armed again
      {12, 11.0, 2, 1e12},  // fell below the trigger: disarmed
      {16, 12.0, 2, 21},    // armed anew, not switched by the old arming
  };
  for (const Step& s : steps) {
    HA[0] = s.level;
    EXPECT_EQ(apply(info, s.t, record)[0], s.expected) << "t = " << s.t;
    EXPECT_EQ(local[1], s.trigger) << "t = " << s.t;
  }

  // Without a delay the first evaluation at the trigger level switches; without a reset level
  // (the marker) the switch holds.
  record[4] = 0.0, record[5] = noValue<double>();
  local = {1.0, 1e12};
  HA[0] = 11.5;
  EXPECT_EQ(apply(info, 20, record)[0], 8.0);
  HA[0] = 0.0;
  EXPECT_EQ(apply(info, 21, record)[0], 8.0);
  EXPECT_EQ(local[0], -1.0);
}

class CellModificationTest : public ::testing::Test {
protected:
  HydraulicParameters<double> parameters;

  std::array<double, model::SourceRecordSize> apply(const std::array<int, 7>& info, double area,
                                             std::array<double, model::SourceRecordSize> V) {
    const double time = 0.0;
    kernel_DATA_CellModification(info.data(), &area, &time, V.data());
    return V;
  }
};

// Record: V[3] = 36, V[4] = 20, V[5] = 6; region area 4.
TEST_F(CellModificationTest, Rules) {
  parameters.setInt(ParameterID::NumTracers, 2);
  std::array<double, model::SourceRecordSize> record{};
  record[3] = 36.0, record[4] = 20.0, record[5] = 6.0;
  struct Case { std::array<int, 7> info; double area; int position; double expected; };
  const Case cases[] = {
      {{6, 1, 3, 0, 0, 0, 0}, 4.0, 1, 9.0},                          // per region area
      {{6, 1, 3, 0, 0, 0, 0}, 0.0, 1, 0.0},                          // region without area
      {{7, 1, 3, 0, 0, 0, 0}, 4.0, 1, 1e-5},                         // 36 mm/h in m/s
      {{16, 1, 4, 0, 0, 0, 0}, 4.0, 1, 0.61078 * std::exp(17.27 * 20 / 257.3)},  // kPa at 20 C
      {{22, 0, 4, 0, 0, 0, 0}, 4.0, 0, 5.0},                         // tracer 0 per area
      {{22, 0, 4, 0, 0, 0, 0}, 4.0, 1, 1.5},                         // tracer 1 per area
      {{23, 6, 3, 0, 0, 0, 0}, 4.0, 8, 6.0},                         // copy of five
      {{5, 1, 3, 0, 0, 0, 0}, 4.0, 1, 0.0},                          // not a cell rule
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(apply(c.info, c.area, record)[c.position], c.expected) << "code " << c.info[0];
  }
}

}  // namespace
}  // namespace kernels::test
