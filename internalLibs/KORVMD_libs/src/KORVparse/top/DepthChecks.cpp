#include "KORVparse/top/DepthChecks.h"

#include "KORVcore/KorvTools.h"

#include <cmath>

namespace KORVparse {

double wideChannelNormalDepth(double q, double strickler, double slope) {
  return std::pow(q / (strickler * std::sqrt(slope)), 0.6);
}

std::string minimumDepthAboveEveryDepthText(double minimum, const std::string& deepestSource, double deepest,
                                            const std::string& wet) {
  return "The minimum_water_depth of the PARAMETER block, " + KORVtools::toString(minimum) +
         " m, lies above every depth that the initial state and the boundaries give: the deepest, " + deepestSource +
         ", is " + KORVtools::toString(deepest) + " m. The region takes " + wet +
         " shallower than the minimum as dry, so no water enters. It is a depth in m; is it written in cm?";
}

}  // namespace KORVparse
