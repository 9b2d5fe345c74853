// Output column functions: the worked values of every kind of computation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ColumnFunctions.h"

namespace model {
namespace {

// Evaluates the output column functions on hand-made rows and compares them with values worked out
// by hand. This helper picks a function by output and column position from Output2Functions(),
// whose entries pair an expression text with a callable, and calls it with the minimum depth m,
// the grain diameters g and the input columns c. The grain statistics are also tested directly,
// then through the table to show that the diameters reach them.
double apply(OutputID output, std::size_t position, double m, const std::vector<double>& c,
             const std::vector<double>& g = {}) {
  // The callable takes the diameters before the columns, the reverse of this helper's parameters.
  return Output2Functions().at(output).at(position).second(m, g, c);
}

struct Case {
  const char* name;
  OutputID output;
  std::size_t position;
  double m;
  std::vector<double> c;
  double expected;
};

TEST(ColumnFunctions, WorkedValues) {
  // Depth is the difference of the last two columns: "velocity x" gives 2/(11-10) = 2. With m =
  // 0.5, a depth of 0.25 counts as dry and gives 0, while a depth of exactly 0.5 is still wet and
  // gives 2/0.5 = 4.
  const Case cases[] = {
      {"water depth", OutputID::water_depth, 0, 0.0, {12.5, 10.0}, 2.5},
      {"bed change", OutputID::delta_z, 0, 0.0, {10.0, 9.75}, -0.25},
      {"velocity x", OutputID::flow_velocity, 0, 0.5, {2, 1, 11, 10}, 2.0},
      {"velocity y", OutputID::flow_velocity, 1, 0.5, {2, 1, 11, 10}, 1.0},
      {"dry cell", OutputID::flow_velocity, 0, 0.5, {2, 1, 10.25, 10}, 0.0},
      {"depth equal to minimum", OutputID::flow_velocity, 0, 0.5, {2, 1, 10.5, 10}, 4.0},
      {"depth equal to minimum y", OutputID::flow_velocity, 1, 0.5, {2, 1, 10.5, 10}, 2.0},
      {"velocity magnitude", OutputID::flow_velocity_abs, 0, 0.0, {3, 4, 11, 10}, 5.0},
      {"reynolds unchanged", OutputID::turb_reynolds, 1, 0.0, {7, 8, 11, 10}, 8.0},
      {"gradient unchanged", OutputID::turb_grad_v, 0, 0.0, {7, 8}, 7.0},
      {"concentration per depth", OutputID::suspended_conc, 0, 0.1, {6, 12, 10}, 3.0},
      {"turbulent k per depth", OutputID::turb_k, 0, 0.1, {6, 12, 10}, 3.0},
      {"tracer per depth", OutputID::tracer3, 0, 0.1, {6, 12, 10}, 3.0},
      {"tracer on dry cell", OutputID::tracer5, 0, 0.5, {6, 10.25, 10}, 0.0},
      {"temperature per depth", OutputID::temperature, 0, 0.1, {6, 12, 10}, 3.0},
      {"tracer derivative", OutputID::tracer1_drv, 1, 0.0, {4, 5}, 5.0},
      {"capacity magnitude", OutputID::trsp_capacity_abs, 0, 0.0, {3, 4}, 5.0},
      {"flow radius", OutputID::flow_radius, 0, 0.0, {0.25}, 4.0},
      {"particle position", OutputID::lag_position, 1, 0.0, {1, 2}, 2.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(apply(c.output, c.position, c.m, c.c), c.expected) << c.name;
  // The flow radius is the reciprocal of its column and has no guard, so zero gives infinity.
  EXPECT_TRUE(std::isinf(apply(OutputID::flow_radius, 0, 0.0, {0.0})));
}

TEST(ColumnFunctions, ExpressionTextsAndCounts) {
  EXPECT_EQ(Output2Functions().at(OutputID::water_depth).at(0).first, "$0-$1");
  EXPECT_EQ(Output2Functions().at(OutputID::flow_velocity_abs).at(0).first,
            "sqrt($0/($2-$3)*$0/($2-$3) + $1/($2-$3)*$1/($2-$3))");
  EXPECT_EQ(Output2Functions().at(OutputID::temperature).at(0).first, "$0/($1-$2)");
  std::size_t functions = 0;
  // Outputs with several components have one function per column, hence 40 functions for 33
  // outputs.
  for (const auto& row : Output2Functions()) functions += row.second.size();
  EXPECT_EQ(Output2Functions().size(), 33u);
  EXPECT_EQ(functions, 40u);
  EXPECT_EQ(Output2Functions().count(OutputID::water_surface), 0u);
}

TEST(ColumnFunctions, ShortRowIsAnOutOfRangeFault) {
  // Flow velocity needs four columns; with three, the missing one must raise an exception instead
  // of being read past the end.
  EXPECT_THROW(apply(OutputID::flow_velocity, 0, 0.0, {1, 2, 3}), std::out_of_range);
  EXPECT_THROW(grainPercentile({}, {}, 0.5), std::out_of_range);
}

TEST(ColumnFunctions, GrainStatistics) {
  const std::vector<double> g{1, 2, 4};
  struct Percentile {
    std::vector<double> c;
    std::vector<double> g;
    double p;
    double expected;
  };
  // Percentiles interpolate on the running sum of fractions. For p = 0.5 the sum goes from 0.2 to
  // 0.7 between diameters 1 and 2, giving 1 + (0.5-0.2)/0.5 = 1.6. At p = 0.16, below the first
  // fraction, the first diameter is returned.
  const Percentile cases[] = {
      {{0.2, 0.5, 0.3}, g, 0.5, 1.6},
      {{0.2, 0.5, 0.3}, g, 0.16, 1.0},
      {{0.2, 0.5, 0.3}, g, 0.9, 2.0 + 2.0 * 0.2 / 0.3},
      {{0.2, 0.5, 0.1}, g, 0.84, 4.0},  // no interval holds p
      {{1.0}, {3}, 0.5, 3.0},
      {{0.3}, {3}, 0.5, 3.0},
      {{0.6, 0.4}, {0.0, 5.0}, 0.5, 5.0},  // a zero result becomes the last diameter
  };
  for (const Percentile& c : cases) EXPECT_NEAR(grainPercentile(c.c, c.g, c.p), c.expected, 1e-12) << c.p;

  // The mean weights each diameter by its fraction: 0.2*1 + 0.5*2 + 0.3*4 = 2.4.
  EXPECT_DOUBLE_EQ(arithmeticMeanDiameter({0.2, 0.5, 0.3}, g), 2.4);
  EXPECT_DOUBLE_EQ(arithmeticMeanDiameter({}, g), 0.0);
  EXPECT_DOUBLE_EQ(geometricMeanDiameter({0.5, 0.5}, {1, 100}), 10.0);
  // A single class returns its diameter even with fraction zero, where the weighted product would
  // give 7^0 = 1.
  EXPECT_DOUBLE_EQ(geometricMeanDiameter({0.0}, {7}), 7.0);
  EXPECT_DOUBLE_EQ(apply(OutputID::dm_arithmetic, 0, 0.0, {0.2, 0.5, 0.3}, g), 2.4);
  EXPECT_DOUBLE_EQ(apply(OutputID::d_50, 0, 0.0, {0.2, 0.5, 0.3}, g), 1.6);
}

}  // namespace
}  // namespace model
