#include "KORVparse/bedmaterial/SettlingVelocities.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/Settings.h"
#include "physics/Suspension.h"

#include <algorithm>
#include <cmath>

namespace KORVparse {

std::optional<std::string> settlingVelocitiesInAnotherUnit(const std::vector<double>& given,
                                                           const std::vector<double>& diameters, std::size_t classes,
                                                           double density) {
  const Korvella::Settings& settings = Korvella::getSettings();
  const double reducedGravity = (density / settings.density - 1.0) * settings.gravity;
  if (!(reducedGravity > 0.0)) return std::nullopt;
  for (std::size_t k = 0; k < std::min({classes, given.size(), diameters.size()}); ++k) {
    const double expected =
        1000.0 * physics::vanRijnSettlingVelocity(diameters[k] / 1000.0, reducedGravity, settings.viscosity);
    const double ratio = given[k] / expected;
    if (!(expected > 0.0) || (ratio >= 1.0 / settlingVelocityFactor && ratio <= settlingVelocityFactor)) continue;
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
