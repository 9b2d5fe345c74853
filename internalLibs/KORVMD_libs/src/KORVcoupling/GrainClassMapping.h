// The grain-class mapping of the sediment couplings: a load passed between sub-domains whose
// grain classes differ keeps its total and is spread over the receiving classes by diameter
// intervals. The sequential, junction and bifurcation couplings map every bed load and
// suspended load they pass with it.
#pragma once

#include "KORVcore/GrainMixture.h"

#include <vector>

namespace Korvella {

// Fills targetFractions (one per target class) with the fractions of the load `total` that
// sourceFractions spread over the source classes:
//   - a single target class takes everything (fraction 1);
//   - a single source class stands for the band about its diameter as wide as the nearer end
//     of the target range allows (the source classes themselves keep their bounds);
//   - every source band is cut at the target bounds inside it, each piece taking its share of
//     the band's fraction in proportion to its width;
//   - each piece goes to the target class that holds it, pieces below or above the target range
//     to the first or last class; a piece that fits no class is an error (level 1) and is left
//     out;
//   - the loads so collected are divided by the total (all 0 for a total of 0; a total below 0
//     keeps no load in the pieces).
void mapGrainFractions(double total, const std::vector<double>& sourceFractions,
                       const std::vector<GrainClass>& sourceClasses,
                       std::vector<double>& targetFractions,
                       const std::vector<GrainClass>& targetClasses);

}  // namespace Korvella
