/*
 * Judges single input values and the extent of a mesh, and returns the finding as text, or nothing
 * where there is none. The functions neither stop a run nor keep state, so the caller decides what
 * a finding leads to. For a physical constant, implausibleConstant and isUncommon read the same
 * row of the table in rangeOf, the first its wide range, the second its narrow one.
 */
#include "text/PlausibleValues.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace korv::text {

namespace {

// Takes a copy because nth_element reorders it. The values must not be empty, as the result is
// dereferenced; for an even count it is the upper of the two middle values, 3 for 1, 2, 3, 4.
double median(std::vector<double> values) {
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

}  // namespace

const ConstantRange& rangeOf(PhysicalConstant constant) {
  // The rows must stand in the order of PhysicalConstant, whose value is the index. Being static,
  // the table outlives the call, so the returned reference stays valid.
  static const ConstantRange ranges[] = {
      {"gravity", "m/s2", 0.1, 1000.0, 9.81, 1.0, 100.0},
      {"kinematic viscosity", "m2/s", 1e-10, 0.1, 1e-6, 1e-8, 1e-3},
      {"fluid density", "kg/m3", 0.1, 5e5, 1000.0, 10.0, 5000.0},
  };
  return ranges[static_cast<int>(constant)];
}

bool isUncommon(PhysicalConstant constant, double value) {
  const ConstantRange& range = rangeOf(constant);
  // Negated so that a NaN, which fails every comparison, counts as uncommon. A gravity of 0.5 is
  // uncommon but not refused.
  return !(value >= range.commonLowest && value <= range.commonHighest);
}

std::optional<std::string> implausibleConstant(PhysicalConstant constant, double value,
                                               const std::string& tag) {
  const ConstantRange& range = rangeOf(constant);
  // Both bounds are allowed values; a NaN fails the test and is reported.
  if (value >= range.lowest && value <= range.highest) return std::nullopt;
  std::ostringstream text;
  text << tag << " = " << value << " " << range.unit << ": the " << range.name
       << " lies far outside the values a model can be run with (" << range.lowest << " to " << range.highest
       << " " << range.unit << "; water on Earth: " << range.usual << " " << range.unit
       << "): what a model computes with it follows nothing physical. Is the value a typing error?";
  return text.str();
}

std::optional<std::string> implausibleSedimentDensity(double density, double waterDensity, const std::string& tag) {
  std::ostringstream text;
  // Both densities must be in kg/m3: 2.65 against water of 1000 ends here, while a density equal
  // to the water's passes.
  if (density < waterDensity)
    text << "The '" << tag << "' of the sediment is " << density << " kg/m3, below the density of water ("
         << waterDensity << " kg/m3). Please give it in kg/m3 (2650 for quartz, not 2.65).";
  else if (density > heaviestSediment)
    text << "The '" << tag << "' of the sediment is " << density << " kg/m3, above the heaviest minerals (gold, "
         << "19300 kg/m3): no grain of a river is that dense. Please give it in kg/m3 (2650 for quartz).";
  else
    return std::nullopt;
  return text.str();
}

std::optional<std::string> implausibleBedloadCoefficient(double value, bool coefficient, const std::string& tag) {
  if (!(value > largestBedloadCoefficient)) return std::nullopt;
  std::ostringstream text;
  text << tag << " = " << value << ": ";
  if (coefficient)
    text << "the coefficient of the Meyer-Peter and Mueller formula is 8 as published and about 4 to 12 where "
            "rivers are calibrated";
  else
    text << "the factor multiplies the transport that the bed-load formula computes (1 keeps it; calibrations of "
            "rivers stay within about 0.1 to 10)";
  text << "; above " << largestBedloadCoefficient
       << " no river's bed load is computed. Is the value a typing error"
       << (coefficient ? "?" : ", or the formula's coefficient (8) written as its factor?");
  return text.str();
}

std::optional<std::string> uncommonCriticalShields(double value, const std::string& tag) {
  if (!(value > 0.0) || (value >= smallestCriticalShields && value <= largestCriticalShields)) return std::nullopt;
  std::ostringstream text;
  // The suggested value moves the decimal point one place towards the usual range: 0.47 gives
  // 0.047, and 0.005 gives 0.05.
  text << tag << " = " << value << ": the critical Shields parameter of river beds lies about 0.03 to 0.06 (0.047 "
       << "in the formula of Meyer-Peter and Mueller), on steep mountain streams up to about 0.1 to 0.2; with "
       << value << " the bed load " << (value > largestCriticalShields ? "all but stops" : "is many times larger")
       << ". Is " << (value > largestCriticalShields ? value / 10.0 : value * 10.0)
       << " meant, the decimal point one place off?";
  return text.str();
}

std::optional<std::string> meshBeyondItsCells(const std::vector<PlanNode>& nodes,
                                              const std::vector<double>& cellAreas) {
  if (nodes.empty() || cellAreas.empty()) return std::nullopt;
  std::vector<double> sizes, xs, ys;
  // fabs lets areas of either sign count; the root of a negative one would be NaN, which
  // nth_element cannot order.
  for (double area : cellAreas) sizes.push_back(std::sqrt(std::fabs(area)));
  for (const PlanNode& node : nodes) {
    xs.push_back(node.x);
    ys.push_back(node.y);
  }
  // A median, because the few cells stretched by a misplaced node would pull a mean up and with it
  // the limit they are measured against.
  const double cell = median(sizes);
  const auto [left, right] = std::minmax_element(xs.begin(), xs.end());
  const auto [bottom, top] = std::minmax_element(ys.begin(), ys.end());
  const double extent = std::max(*right - *left, *top - *bottom);
  // A typical cell of 0 gives no scale and would be divided by below. For cells of 2 m the limit
  // is 2e7 m.
  if (!(cell > 0.0) || extent <= largestExtentInCells * cell) return std::nullopt;
  // One far node hardly moves the median point, whereas among 1000 nodes a single one 1e9 m out
  // would shift the mean by about 1e6 m.
  const double middleX = median(xs), middleY = median(ys);
  const PlanNode* farthest = &nodes.front();
  // Below any distance, so the first node replaces it; of equally far nodes the earlier one is
  // kept.
  double distance = -1.0;
  for (const PlanNode& node : nodes) {
    const double d = std::hypot(node.x - middleX, node.y - middleY);
    if (d > distance) {
      distance = d;
      farthest = &node;
    }
  }
  std::ostringstream text;
  text << "The mesh spans " << extent << " m, " << extent / cell << " times its typical cell of " << cell
       << " m (the median of the cells' square roots of area), more than the " << largestExtentInCells
       << " a mesh of its cells can reach: a cell stretched that far gives the model a step no run can "
          "finish with. Its node " << farthest->number << " at (" << farthest->x << ", " << farthest->y << ") lies "
       << distance << " m from the middle of the others; is its coordinate typed wrong?";
  return text.str();
}

std::optional<DepthFinding> judgeInitialDepth(double depth, double lowestBed, double highestBed) {
  std::ostringstream text;
  // Written as a negation so that a NaN depth is refused too. It comes before the relief test, so
  // a depth beyond the limit is refused even where the relief would allow it.
  if (!(depth <= deepestWater)) {
    text << "the initial depth " << depth << " m lies deeper than any water on Earth (" << deepestWater
         << " m): no run could step through it. Is the value a typing error?";
    return DepthFinding{true, text.str()};
  }
  const double relief = highestBed - lowestBed;
  // Over a bed from 400 to 430 m the relief is 30 m, so depths up to 130 m pass, and a level of
  // 430 m given as a depth is warned about.
  if (depth <= relief + initialDepthMargin) return std::nullopt;
  text << "the initial depth " << depth << " m lies more than " << initialDepthMargin
       << " m above the relief of the mesh (its bed from " << lowestBed << " m to " << highestBed
       << " m): the whole mesh starts under a lake that deep, whose waves make the stable time step small. Is "
          "it meant (a reservoir, a deep lake), or a typing error or a water-surface elevation given as a depth?";
  return DepthFinding{false, text.str()};
}

}  // namespace korv::text
