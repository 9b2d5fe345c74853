// The active grain-fraction groups (parameter ActiveFractions): the fractions are handled by
// four groups of 1, 2, 3 and 4 fractions, and a number of fractions from 1 to 10 is the sum of
// one set of distinct group sizes; a group is active when its size is in that set.
#include "ContentCatalogue.h"
#include "GrainClasses.h"
#include "IContent.h"
#include "model/ModelContracts.h"

#include <algorithm>
#include <array>
#include <vector>

namespace setup {

namespace {

const std::array<std::vector<std::int32_t>, 4> activeFor = {{
    {1, 5, 8, 10},
    {2, 6, 9, 10},
    {3, 7, 8, 9, 10},
    {4, 5, 6, 7, 8, 9, 10},
}};

void storeActiveFractions(api::IContent* const& content, api::ICommandFileReader* const&, bool&, const bool& write) {
  if (!write) return;
  const std::int32_t fractions = content->getParent(model::GrainCount)->getInteger();
  content->allocate(1);
  for (std::uint32_t group = 0; group < activeFor.size(); ++group) {
    const auto& list = activeFor[group];
    content->setInteger(0, group, std::find(list.begin(), list.end(), fractions) != list.end() ? 1 : 0);
  }
}

ContentCatalogue activeFractionFunctions() {
  ContentCatalogue part;
  part.processFunctions = {{274, storeActiveFractions}};
  return part;
}

const ContentRegistration registration("active grain fractions", activeFractionFunctions);

}  // namespace

}  // namespace setup
