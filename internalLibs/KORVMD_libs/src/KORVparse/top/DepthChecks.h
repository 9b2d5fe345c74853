// The depths the command file's checks estimate before any model is built, for chains and
// planes alike: the normal depth of a wide channel, and the warning of a minimum water depth
// above every depth that a region's initial state and boundaries give (5 written for 5 cm keeps
// every cell or cross section dry, and no water enters); where a coupled boundary feeds the
// region, whose depths only the run knows, a minimum above deepestMinimumDepth as well.
#pragma once

#include <optional>
#include <string>

namespace KORVparse {

// Gauckler-Manning-Strickler for a wide channel, q = k h^(5/3) sqrt(S), solved for h: the
// depth [m] of the discharge per width q [m2/s] with the Strickler coefficient k and slope S.
double wideChannelNormalDepth(double q, double strickler, double slope);
// The Strickler coefficient of a friction value of the law: 1 / n of Manning's n ("manning", in
// any case), the value itself of the others.
double stricklerOf(const std::string& law, double value);

// The largest of the depths a region's initial state and boundaries give, and what gives it.
struct DeepestDepth {
  double depth = 0.0;
  std::string source;  // empty until a depth is taken
  void take(double candidate, const std::string& what) {
    if (!(candidate > depth) && !source.empty()) return;
    depth = candidate;
    source = what;
  }
};

// The warning: the minimum of the PARAMETER block, the deepest depth and what gives it; `wet`
// says what the region takes as dry ("a cell", "a cross section").
std::string minimumDepthAboveEveryDepthText(double minimum, const std::string& deepestSource, double deepest,
                                            const std::string& wet);

// No river is modelled with a minimum water depth above this: the cells or cross sections
// shallower than it, most of a flood's, would be dry.
inline constexpr double deepestMinimumDepth = 1.0;

// The warning of a minimum of the PARAMETER block above deepestMinimumDepth and above the
// deepest depth the region's own state and boundaries give (none: deepest.source empty), in a
// region fed through the coupled boundary `coupled` (as messages name it); none otherwise.
std::optional<std::string> minimumDepthOfACoupledRegion(double minimum, const DeepestDepth& deepest,
                                                        const std::string& coupled, const std::string& wet);

}  // namespace KORVparse
