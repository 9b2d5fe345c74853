// Values that no river model can be run with, as both model families refuse them before a run
// (the multi-domain setup and its command-file checks, the 2D high-performance setup): a
// physical constant far outside what water on a planet has, a mesh whose extent lies far
// beyond its cells (a node typed or cut wrong), and an initial depth deeper than any water (an
// initial depth far above the mesh is warned). Such a value does not crash a run: it makes its
// stable step tiny, so that the run stalls for hours on warnings. Each check gives what is wrong and what to look at; the caller names the file
// and the tag.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korv::text {

// The physical constants of a command file, with the range outside of which a value is refused:
// gravity one order of magnitude beyond the values of the planets and moons a river could run
// on, the others two orders beyond their common values on either side; and the narrower range
// of common values, outside of which the setups warn (gravity 1 to 100 m/s2, viscosity 1e-8 to
// 1e-3 m2/s, density 10 to 5000 kg/m3). Both setups judge their constants by this one table.
enum class PhysicalConstant { gravity, viscosity, density };

struct ConstantRange {
  const char* name;  // "gravity", "kinematic viscosity", "fluid density"
  const char* unit;
  double lowest, highest;              // refused outside
  double usual;                        // water on Earth
  double commonLowest, commonHighest;  // warned outside
};

const ConstantRange& rangeOf(PhysicalConstant constant);

// Whether the value lies outside the common values of the constant (and so is warned about).
bool isUncommon(PhysicalConstant constant, double value);

// "<tag> = <value> <unit>: the <name> lies far outside ..."; none within the range. tag is the
// constant as the command file names it ("rho_fluid", a path).
std::optional<std::string> implausibleConstant(PhysicalConstant constant, double value,
                                               const std::string& tag);

// The density of sediment [kg/m3] may lie between that of the water (below it a grain would
// float: the density written in t/m3, 2.65) and this, above the heaviest minerals (gold, 19 300
// kg/m3; beyond it the density is written in g/m3 or the like).
inline constexpr double heaviestSediment = 2e4;

// The fault of a sediment density outside that range, tag naming it as the command file does;
// none within it.
std::optional<std::string> implausibleSedimentDensity(double density, double waterDensity, const std::string& tag);

// A bed-load formula's calibration factor and the coefficient of a Meyer-Peter and Mueller kind
// of formula (8 as published, about 4 to 12 where rivers are calibrated) may reach this:
// beyond it no river's transport is computed (the coefficient written as a factor, 8 written as
// 8000).
inline constexpr double largestBedloadCoefficient = 100.0;

// The fault of a factor (coefficient false) or a coefficient above that bound, tag naming it as
// the command file does; none otherwise.
std::optional<std::string> implausibleBedloadCoefficient(double value, bool coefficient, const std::string& tag);

// The critical Shields parameter of a river bed lies about 0.03 to 0.06 (0.047 in the formula
// of Meyer-Peter and Mueller) and reaches about 0.1 to 0.2 on steep mountain streams; beyond
// these bounds it most likely has its decimal point in the wrong place (0.47 for 0.047), which
// all but stops the bed load or multiplies it.
inline constexpr double smallestCriticalShields = 0.01;
inline constexpr double largestCriticalShields = 0.2;

// The warning of a critical Shields parameter (given, so above 0) outside those bounds, tag
// naming it as the command file does; none otherwise and for a value of 0 or less (not given).
std::optional<std::string> uncommonCriticalShields(double value, const std::string& tag);

// A node of a mesh in the plan, with its external number.
struct PlanNode {
  std::int32_t number = 0;
  double x = 0.0, y = 0.0;
};

// A mesh may reach at most this many times the size of its typical cell (the median of the
// cells' square roots of area): a mesh of a thousand kilometres in cells of a metre stays
// below it, a node a billion metres out does not.
inline constexpr double largestExtentInCells = 1e7;

// The fault of a mesh whose extent (the larger side of the box around its nodes) reaches beyond
// largestExtentInCells typical cells: its extent, its typical cell and the node farthest from
// the middle of the others (the median point), which is most likely the one typed wrong; none
// for a sound mesh, and for one without cells or nodes.
std::optional<std::string> meshBeyondItsCells(const std::vector<PlanNode>& nodes,
                                              const std::vector<double>& cellAreas);

// An initial depth may exceed the relief of the mesh (its highest bed minus its lowest) by this
// much before the setups warn: more puts the whole mesh under a lake deeper than most rivers,
// which a reservoir or a deep lake may be, but a level typed as a depth also gives.
inline constexpr double initialDepthMargin = 100.0;

// No water on Earth is deeper: an initial depth beyond it is a typing error or a placeholder,
// which no run could step through, and is refused.
inline constexpr double deepestWater = 11000.0;

// What the setups say of an initial depth [m] over a bed from lowestBed to highestBed: refused
// beyond deepestWater, warned above the relief plus initialDepthMargin, nothing otherwise. A
// water-surface elevation is judged as its depth over the lowest bed.
struct DepthFinding {
  bool refused = false;
  std::string text;
};
std::optional<DepthFinding> judgeInitialDepth(double depth, double lowestBed, double highestBed);

}  // namespace korv::text
