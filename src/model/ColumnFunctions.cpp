/*
 * Keeps the formulas of computed outputs as a table of small closures. Helper functions wrap the
 * recurring patterns (a plain column, a column per water depth, a percentile) into entries,
 * buildTable assigns these to outputs, and the grain statistics at the end serve the table's
 * diameter entries. The velocity and concentration helpers go through perDepth, so an element
 * shallower than m yields 0 instead of a quotient by a tiny depth.
 */
#include "ColumnFunctions.h"

#include <cmath>

namespace model {

namespace {

using Row = std::vector<double>;

// x / depth, or 0 where the depth is below the minimum water depth m.
double perDepth(double x, double depth, double m) { return m > depth ? 0.0 : x / depth; }

// Water depth of outputs whose columns end in water surface (c2) and bed elevation (c3).
double depthAfterTwo(const Row& c) { return c.at(2) - c.at(3); }
// Water depth of outputs whose columns end in water surface (c1) and bed elevation (c2).
double depthAfterOne(const Row& c) { return c.at(1) - c.at(2); }

// The closure holds k by value because it outlives this call. The text is only carried along with
// the function; nothing here evaluates it.
FunctionEntry column(const char* text, std::size_t k) {
  return {text, [k](double, Row, const Row& c) { return c.at(k); }};
}

// The row is value, water surface, bed elevation: {6, 5, 3} gives 6 / (5 - 3) = 3 with m = 0.1,
// but 0 with m = 2.5.
FunctionEntry concentration(const char* text) {
  return {text, [](double m, Row, const Row& c) { return perDepth(c.at(0), depthAfterOne(c), m); }};
}

FunctionEntry velocity(const char* text, std::size_t k) {
  return {text, [k](double m, Row, const Row& c) { return perDepth(c.at(k), depthAfterTwo(c), m); }};
}

// p is a fraction of 1, not a percentage, and is compared directly with the cumulative grain
// fractions.
FunctionEntry percentile(double p) {
  return {"$0", [p](double, Row g, const Row& c) { return grainPercentile(c, g, p); }};
}

std::map<OutputID, std::vector<FunctionEntry>> buildTable() {
  using O = OutputID;
  std::map<OutputID, std::vector<FunctionEntry>> t;
  t[O::water_depth] = {{"$0-$1", [](double, Row, const Row& c) { return c.at(0) - c.at(1); }}};
  t[O::delta_z] = {{"$1-$0", [](double, Row, const Row& c) { return c.at(1) - c.at(0); }}};
  t[O::flow_velocity] = {velocity("$0/($2-$3)", 0), velocity("$1/($2-$3)", 1)};
  t[O::flow_velocity_abs] = {{"sqrt($0/($2-$3)*$0/($2-$3) + $1/($2-$3)*$1/($2-$3))",
                              [](double m, Row, const Row& c) {
                                // For {3, 4, 5, 3} and m = 0.1 the depth is 2, so u = 1.5, v = 2
                                // and the result is 2.5. Below the minimum depth both components
                                // are 0, and so is the root.
                                const double u = perDepth(c.at(0), depthAfterTwo(c), m);
                                const double v = perDepth(c.at(1), depthAfterTwo(c), m);
                                return std::sqrt(u * u + v * v);
                              }}};
  t[O::suspended_conc] = {concentration("$0")};
  t[O::suspended_theta] = {column("$0", 0)};
  t[O::suspended_qe] = {column("$0", 0)};
  t[O::suspended_qd] = {column("$0", 0)};
  t[O::suspended_dz] = {column("$0", 0)};
  t[O::turb_k] = {concentration("$0")};
  t[O::turb_eps] = {column("$0", 0)};
  t[O::turb_reynolds] = {column("$0/($2-$3)", 0), column("$1/($2-$3)", 1)};
  t[O::turb_grad_u] = {column("$0/($2-$3)", 0), column("$1/($2-$3)", 1)};
  t[O::turb_grad_v] = {column("$0/($2-$3)", 0), column("$1/($2-$3)", 1)};
  t[O::turb_visc] = {column("$0", 0)};
  t[O::turb_prod] = {column("$0", 0)};
  for (OutputID tracer : {O::tracer1, O::tracer2, O::tracer3, O::tracer4, O::tracer5}) {
    t[tracer] = {concentration("$0")};
  }
  t[O::temperature] = {concentration("$0/($1-$2)")};
  t[O::tracer1_drv] = {column("$1", 0), column("$2", 1)};
  t[O::tracer5_drv] = {column("$1", 0), column("$2", 1)};
  t[O::trsp_capacity_abs] = {{"sqrt($0*$0 + $1*$1)", [](double, Row, const Row& c) {
                                return std::sqrt(c.at(0) * c.at(0) + c.at(1) * c.at(1));
                              }}};
  t[O::dm_arithmetic] = {{"$0", [](double, Row g, const Row& c) { return arithmeticMeanDiameter(c, g); }}};
  t[O::dm_geometric] = {{"$0", [](double, Row g, const Row& c) { return geometricMeanDiameter(c, g); }}};
  t[O::d_16] = {percentile(0.16)};
  t[O::d_50] = {percentile(0.5)};
  t[O::d_84] = {percentile(0.84)};
  t[O::d_90] = {percentile(0.9)};
  t[O::flow_radius] = {{"1.0/$0", [](double, Row, const Row& c) { return 1.0 / c.at(0); }}};
  t[O::lag_position] = {column("$0", 0), column("$1", 1)};
  return t;
}

}  // namespace

const std::map<OutputID, std::vector<FunctionEntry>>& Output2Functions() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. The language makes this initialisation thread-safe.
  static const std::map<OutputID, std::vector<FunctionEntry>> table = buildTable();
  return table;
}

// The sum is not divided by the total of c, so the fractions must add up to 1 to give a mean:
// {0.5, 0.5} with {1, 4} gives 2.5.
double arithmeticMeanDiameter(const std::vector<double>& c, const std::vector<double>& g) {
  double sum = 0.0;
  for (std::size_t i = 0; i < c.size(); ++i) sum += g.at(i) * c[i];
  return sum;
}

double geometricMeanDiameter(const std::vector<double>& c, const std::vector<double>& g) {
  // A single class returns its diameter unchanged, whatever its fraction, without the rounding of
  // log10 and pow.
  if (c.size() == 1) return g.at(0);
  double exponent = 0.0;
  // Weights the logarithms of the diameters: {0.5, 0.5} with {1, 4} gives the exponent 0.301 and
  // so a diameter of 2.
  for (std::size_t i = 0; i < c.size(); ++i) exponent += c[i] * std::log10(g.at(i));
  return std::pow(10.0, exponent);
}

// For c = {0.2, 0.5, 0.3}, g = {1, 2, 4} and p = 0.5 the cumulative sums are 0.2, 0.7 and 1.0; p
// falls in the second step, giving 1 + (2 - 1) * 0.3 / 0.5 = 1.6. The diameters must be in
// ascending order for this to be a percentile.
double grainPercentile(const std::vector<double>& c, const std::vector<double>& g, double p) {
  const std::size_t n = c.size();
  std::vector<double> cumulative(n);
  double running = 0.0;
  for (std::size_t k = 0; k < n; ++k) cumulative[k] = running += c[k];

  // The last class stays the answer when the fractions add up to p or less. An empty c makes the
  // index wrap around, and at() throws.
  double result = g.at(n - 1);
  if (cumulative.at(0) > p) {
    result = g.at(0);
  } else {
    for (std::size_t k = 1; k < n; ++k) {
      // The half-open interval skips classes with fraction 0, whose two cumulative sums are equal,
      // so the divisor below is always positive.
      if (cumulative[k - 1] <= p && p < cumulative[k]) {
        result = g.at(k - 1) + (g.at(k) - g.at(k - 1)) * (p - cumulative[k - 1]) / (cumulative[k] - cumulative[k - 1]);
        break;
      }
    }
  }
  return result == 0.0 ? g.at(n - 1) : result;
}

}  // namespace model
