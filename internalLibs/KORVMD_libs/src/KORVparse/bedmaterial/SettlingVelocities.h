// The settling velocities a river chain's or a plane's suspended load is given
// (user_defined_settling_velocities, in mm/s) against those of its grain classes after van Rijn
// (physics/Suspension.h): a velocity of 0 or below cannot be run (the exchange with the bed
// takes the logarithm of the Rouse number, which it makes 0 or negative); a value a hundred times
// off most likely stands in another unit (m/s for mm/s gives a thousandth), so that the sand
// never settles or never stays in suspension.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace KORVparse {

class InputBlock;

// A given settling velocity this many times below or above van Rijn's is warned about.
inline constexpr double settlingVelocityFactor = 100.0;

// The warning for the first of the first `classes` grain classes (diameters in mm) whose given
// velocity [mm/s] lies settlingVelocityFactor times off van Rijn's at the sediment's density
// [kg/m3], with the settings' gravity, viscosity and water density; none otherwise (also for
// grains as light as the water, which do not settle, and for a velocity of 0 or below).
std::optional<std::string> settlingVelocitiesInAnotherUnit(const std::vector<double>& given,
                                                           const std::vector<double>& diameters, std::size_t classes,
                                                           double density);

// The error of the first of the first `classes` given velocities that is 0 or below; none
// otherwise.
std::optional<std::string> settlingVelocityNotAboveZero(const std::vector<double>& given,
                                                        const std::vector<double>& diameters, std::size_t classes,
                                                        double density);

// Both judgements on the block of the settling_velocities: the error, or else the warning; the
// number of errors.
int judgeSettlingVelocities(InputBlock& block, const std::vector<double>& given, const std::vector<double>& diameters,
                            std::size_t classes, double density);

}  // namespace KORVparse
