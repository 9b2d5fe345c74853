/*
 * Estimates water depths from plain numbers, without any model, and words the warnings about a
 * minimum water depth set too high. A caller turns friction values into Strickler coefficients,
 * gets a normal depth from them and collects the largest depth in a DeepestDepth, which the
 * coupled check then compares with the minimum. The functions keep no state and report nothing
 * themselves: they return a number, a text or no text.
 */
#include "KORVparse/top/DepthChecks.h"

#include "KORVcore/KorvTools.h"

#include <cmath>

namespace KORVparse {

// Strickler and slope must be positive, as they form the divisor. With q = 2, strickler = 30 and
// slope = 0.001 the base is 2 / 0.949 = 2.11, and the depth about 1.56 m.
double wideChannelNormalDepth(double q, double strickler, double slope) {
  return std::pow(q / (strickler * std::sqrt(slope)), 0.6);
}

// A Manning value of 0.025 gives 40. It must not be zero, as it is the divisor.
double stricklerOf(const std::string& law, double value) {
  return KORVtools::toLowerCase(law) == "manning" ? 1.0 / value : value;
}

// Only words the warning; the comparison of minimum and deepest is the caller's.
std::string minimumDepthAboveEveryDepthText(double minimum, const std::string& deepestSource, double deepest,
                                            const std::string& wet) {
  return "The minimum_water_depth of the PARAMETER block, " + KORVtools::toString(minimum) +
         " m, lies above every depth that the initial state and the boundaries give: the deepest, " + deepestSource +
         ", is " + KORVtools::toString(deepest) + " m. The region takes " + wet +
         " shallower than the minimum as dry, so no water enters. It is a depth in m; is it written in cm?";
}

std::optional<std::string> minimumDepthOfACoupledRegion(double minimum, const DeepestDepth& deepest,
                                                        const std::string& coupled, const std::string& wet) {
  // Both limits must be exceeded, and equality does not warn: a minimum of 5 m warns with a
  // deepest depth of 2 m but not with one of 6 m. With an empty source only the fixed limit
  // counts, since depth is then just its initial 0.
  if (!(minimum > deepestMinimumDepth) || (!deepest.source.empty() && !(minimum > deepest.depth)))
    return std::nullopt;
  return "The minimum_water_depth of the PARAMETER block, " + KORVtools::toString(minimum) + " m, lies above " +
         KORVtools::toString(deepestMinimumDepth) + " m" +
         (deepest.source.empty() ? std::string()
                                 : " and above the deepest depth of the region's own state and boundaries, " +
                                       deepest.source + ", " + KORVtools::toString(deepest.depth) + " m") +
         ". The region is fed through the " + coupled + ", whose depths only the run knows; it takes " + wet +
         " shallower than the minimum as dry, and the water that the coupling hands it there is lost. It is a depth "
         "in m; is it written in cm?";
}

}  // namespace KORVparse
