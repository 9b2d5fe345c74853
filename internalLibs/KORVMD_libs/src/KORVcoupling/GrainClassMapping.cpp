/*
 * Spreads a load over other grain classes by treating each source class as a band of diameters.
 * The bands are cut until no target bound lies inside one, then each piece is added to the class
 * that holds it, and the sums are turned back into fractions. The cutting has to come first,
 * because a piece is given to one class as a whole. The target classes must be in ascending order,
 * since the first and last are taken as the ends of the range.
 */
#include "KORVcoupling/GrainClassMapping.h"

#include "KORVcore/MessageReporter.h"

#include <algorithm>
#include <cmath>

namespace Korvella {

namespace {

// A band of diameters of the load being mapped and its fraction.
struct Band {
  double lower;
  double upper;
  double fraction;
};

// Splits the first band that holds a target bound strictly inside (more than 1e-6 from both
// ends; of each target class its lower bound first) at that bound; false when none does.
bool splitAtFirstTargetBound(std::vector<Band>& bands, const std::vector<GrainClass>& targets,
                             bool withLoad) {
  for (std::size_t i = 0; i < bands.size(); ++i) {
    // A copy, because bands[i] is overwritten before the upper piece is built from the old upper
    // end.
    const Band band = bands[i];
    for (const GrainClass& target : targets) {
      for (const double bound : {target.getLowerBound(), target.getUpperBound()}) {
        const bool inside = band.lower < bound && bound < band.upper &&
                            std::fabs(bound - band.lower) > 1e-6 &&
                            std::fabs(bound - band.upper) > 1e-6;
        if (!inside) continue;
        const double width = band.upper - band.lower;
        // Share by width: a band from 1 to 5 with fraction 0.8, cut at 2, gives 0.2 below and 0.6
        // above.
        const double below = withLoad ? (bound - band.lower) / width * band.fraction : 0.0;
        const double above = withLoad ? (band.upper - bound) / width * band.fraction : 0.0;
        bands[i] = {band.lower, bound, below};
        bands.insert(bands.begin() + static_cast<std::ptrdiff_t>(i) + 1, {bound, band.upper, above});
        return true;
      }
    }
  }
  return false;
}

// The target class that takes the band; none when it fits none.
const GrainClass* receivingClass(const Band& band, const std::vector<GrainClass>& targets) {
  const double first = targets.front().getLowerBound();
  const double last = targets.back().getUpperBound();
  // Both ends lie at or below the target range, so the first class takes the piece; the next line
  // does the same above the range.
  if (first >= band.lower && first >= band.upper) return &targets.front();
  if (last <= band.lower && last <= band.upper) return &targets.back();
  for (const GrainClass& target : targets) {
    // The tolerance lets a piece match although its end differs from the class bound by rounding.
    const bool lowerInside = band.lower >= target.getLowerBound() ||
                             std::fabs(band.lower - target.getLowerBound()) < 1e-7;
    const bool upperInside = band.upper <= target.getUpperBound() ||
                             std::fabs(band.upper - target.getUpperBound()) < 1e-7;
    if (lowerInside && upperInside) return &target;
  }
  return nullptr;
}

}  // namespace

void mapGrainFractions(double total, const std::vector<double>& sourceFractions,
                       const std::vector<GrainClass>& sourceClasses,
                       std::vector<double>& targetFractions,
                       const std::vector<GrainClass>& targetClasses) {
  std::fill(targetFractions.begin(), targetFractions.end(), 0.0);
  if (targetClasses.empty() || targetFractions.size() < targetClasses.size()) return;
  if (targetClasses.size() == 1) {
    targetFractions[0] = 1.0;
    return;
  }
  std::vector<Band> bands;
  for (std::size_t i = 0; i < sourceClasses.size() && i < sourceFractions.size(); ++i)
    bands.push_back({sourceClasses[i].getLowerBound(), sourceClasses[i].getUpperBound(),
                     sourceFractions[i]});
  if (sourceClasses.size() == 1 && !bands.empty()) {
    const double d = sourceClasses[0].getDiameter();
    // With diameter 3 and targets from 1 to 10, half is min(2, 7) = 2 and the band runs from 1 to
    // 5.
    const double half = std::min(std::fabs(d - targetClasses.front().getLowerBound()),
                                 std::fabs(targetClasses.back().getUpperBound() - d));
    bands[0].lower = d - half;
    bands[0].upper = d + half;
  }
  // Each call makes one cut, and a bound once cut at is an end and no longer inside, so the loop
  // comes to an end.
  while (splitAtFirstTargetBound(bands, targetClasses, total > 0.0)) {
  }
  for (const Band& band : bands) {
    const GrainClass* target = receivingClass(band, targetClasses);
    if (target == nullptr) {
      getMessageReporter().report(1, "Mapping of mixtures failed!\nThis should never happen.");
      continue;
    }
    // receivingClass returns a pointer into targetClasses, so the difference is the class index.
    targetFractions[static_cast<std::size_t>(target - targetClasses.data())] +=
        band.fraction * total;
  }
  for (double& fraction : targetFractions) fraction = total != 0.0 ? fraction / total : 0.0;
}

}  // namespace Korvella
