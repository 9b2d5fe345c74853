/*
 * Compares given settling velocities, class by class, with 0 and with a velocity computed from the
 * grain diameter. judgeSettlingVelocities runs the two tests in order and puts the result on the
 * block: an error from the first, or else a warning from the second. Both tests stop at the first
 * class that fails, so a block gets at most one message per call.
 */
#include "KORVparse/bedmaterial/SettlingVelocities.h"

#include "KORVparse/tree/InputBlock.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/Settings.h"
#include "physics/Suspension.h"

#include <algorithm>
#include <cmath>

namespace KORVparse {

namespace {

// Van Rijn's settling velocity [mm/s] of a grain of that diameter [mm] at the sediment's density;
// 0 for a grain as light as the water.
double vanRijnVelocity(double diameter, double density) {
  const Korvella::Settings& settings = Korvella::getSettings();
  // Submerged weight per unit mass of water: with 2650 against 1000 kg/m3 and a gravity of 9.81
  // this is 1.65 * 9.81 = 16.19 m/s2.
  const double reducedGravity = (density / settings.density - 1.0) * settings.gravity;
  // The negated comparison also turns a NaN into 0, which callers read as "no velocity to compare
  // with".
  if (!(reducedGravity > 0.0)) return 0.0;
  // The formula works in metres: the diameter goes in as mm / 1000 and the result comes back as
  // m/s * 1000.
  return 1000.0 * physics::vanRijnSettlingVelocity(diameter / 1000.0, reducedGravity, settings.viscosity);
}

}  // namespace

std::optional<std::string> settlingVelocityNotAboveZero(const std::vector<double>& given,
                                                        const std::vector<double>& diameters, std::size_t classes,
                                                        double density) {
  // The smallest of the three counts bounds the loop, so a list that is too short is compared as
  // far as it goes and its missing entries are not reported here.
  for (std::size_t k = 0; k < std::min({classes, given.size(), diameters.size()}); ++k) {
    // A NaN fails this comparison too and is reported like a value of 0 or below.
    if (given[k] > 0.0) continue;
    const double expected = vanRijnVelocity(diameters[k], density);
    return "The settling_velocities give the grain class " + std::to_string(k + 1) + " of " +
           KORVtools::toString(diameters[k]) + " mm " + KORVtools::toString(given[k]) +
           " mm/s: a settling velocity is the speed at which the grain sinks through still water, above 0 (" +
           (expected > 0.0 ? "after van Rijn " + KORVtools::toString(expected) + " mm/s at a density of " +
                                 KORVtools::toString(density) + " kg/m3"
                           : "in mm/s") +
           "). With " + KORVtools::toString(given[k]) +
           " the suspended load's exchange with the bed cannot be computed, and the run would stop at its first "
           "step. Is the sign or the value mistyped, or sink_velocity_type = vanrijn meant?";
  }
  return std::nullopt;
}

int judgeSettlingVelocities(InputBlock& block, const std::vector<double>& given, const std::vector<double>& diameters,
                            std::size_t classes, double density) {
  // The error has to be tested first: the unit test passes over velocities of 0 or below without a
  // word. A warning leaves the count at 0, so it does not fail the validation.
  if (const auto fault = settlingVelocityNotAboveZero(given, diameters, classes, density)) {
    block.addError(*fault);
    return 1;
  }
  if (const auto unit = settlingVelocitiesInAnotherUnit(given, diameters, classes, density)) block.addWarning(*unit);
  return 0;
}

std::optional<std::string> settlingVelocitiesInAnotherUnit(const std::vector<double>& given,
                                                           const std::vector<double>& diameters, std::size_t classes,
                                                           double density) {
  for (std::size_t k = 0; k < std::min({classes, given.size(), diameters.size()}); ++k) {
    const double expected = vanRijnVelocity(diameters[k], density);
    // The division comes before the test of its operands; with an expected velocity of 0 it gives
    // infinity or NaN, and the next condition discards the class. For 0.02 mm/s given and 20
    // expected the ratio is 0.001, below 1/100, and the message says 1000 times less.
    const double ratio = given[k] / expected;
    if (!(expected > 0.0) || !(given[k] > 0.0) ||
        (ratio >= 1.0 / settlingVelocityFactor && ratio <= settlingVelocityFactor))
      continue;
    const bool slow = ratio < 1.0;
    return "The settling_velocities give the grain class " + std::to_string(k + 1) + " of " +
           KORVtools::toString(diameters[k]) + " mm " + KORVtools::toString(given[k]) + " mm/s, " +
           KORVtools::toString(std::round(slow ? 1.0 / ratio : ratio)) + " times " + (slow ? "less" : "more") +
           " than its settling velocity after van Rijn, " + KORVtools::toString(expected) + " mm/s (at a density of " +
           KORVtools::toString(density) + " kg/m3): " +
           (slow ? "it would hardly settle. " : "it would hardly stay in suspension. ") +
           "settling_velocities are given in mm/s; " +
           (slow ? "are they written in m/s?" : "are they written in another unit?");
  }
  return std::nullopt;
}

}  // namespace KORVparse
