// Values that most likely stand in another unit than the one the tag asks for, as the river
// chain and the plane check them alike: a slope per mille written as a fraction, and a
// suspended-load concentration (a volume fraction) written in g/l. The caller names the file,
// the block and the tag.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace korv::text {

// Below this a slope per mille most likely is a fraction (0.001 for 1 per mille).
inline constexpr double smallestSlopePerMille = 0.1;

// The warning of a slope [per mille] above 0 and below smallestSlopePerMille; none otherwise.
std::optional<std::string> slopeNotPerMille(double slope);

// The fault of a series of suspended-load concentrations (time, volume fraction) that reaches
// above the solid fraction of the bed, 1 - porosity (porosity a fraction): more solid than a
// settled bed holds; most likely a concentration in g/l or kg/m3. The first such row; none
// otherwise.
std::optional<std::string> concentrationBeyondTheBed(const std::string& file, const std::string& boundary,
                                                     const std::vector<std::vector<double>>& rows, double porosity);

}  // namespace korv::text
