// Contents whose process function this build does not have: the plan of a kernel id that no
// kernel has. Their rows (description, parents, component) are in the tables already, so the
// graph of any command file can be built; a command file that needs one of them is refused with
// "<name>: <description> is not available in this build" before anything is written.
// A part that brings the real function removes its ids from this list.
#include "ContentCatalogue.h"
#include "IContent.h"

#include "KorvException.h"

namespace setup {

namespace {

const std::vector<std::pair<std::int32_t, std::int32_t>> unavailableRanges = {
    {344, 344},
};

void refuseUnavailable(api::IContent* const& content, api::ICommandFileReader* const&, bool&, const bool&) {
  korv::fail("content <" + content->getName() + ">: " + content->getDescription() +
             " is not available in this build.");
}

ContentCatalogue unavailablePart() {
  ContentCatalogue part;
  for (const auto& [first, last] : unavailableRanges)
    for (std::int32_t id = first; id <= last; ++id)
      part.processFunctions[id] = refuseUnavailable;
  return part;
}

const ContentRegistration registration("contents not available in this build", unavailablePart);

}  // namespace

}  // namespace setup
