// The active grain-fraction groups (parameter ActiveFractions): one flag per fraction group, 1
// for the groups that the number of grain classes uses (ModelContracts.h).
#include "ContentCatalogue.h"
#include "IContent.h"
#include "model/ModelContracts.h"

namespace setup {

namespace {

void storeActiveFractions(api::IContent* const& content, api::ICommandFileReader* const&, bool&, const bool& write) {
  if (!write) return;
  const std::int32_t grains = content->getParent(model::GrainCount)->getInteger();
  content->allocate(1);
  for (std::int32_t group = 1; group <= model::morphology::FractionGroups; ++group)
    content->setInteger(0, static_cast<std::uint32_t>(group - 1),
                        model::morphology::usesFractionGroup(grains, group) ? 1 : 0);
}

ContentCatalogue activeFractionFunctions() {
  ContentCatalogue part;
  part.processFunctions = {{model::ActiveFractionFlags, storeActiveFractions}};
  return part;
}

const ContentRegistration registration("active grain fractions", activeFractionFunctions);

}  // namespace

}  // namespace setup
