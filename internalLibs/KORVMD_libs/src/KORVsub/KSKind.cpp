/*
 * Registers the maker of "KORVSUB" regions: it builds the sub-domain, hands it to the Domain,
 * which adopts it, and then initialises it from its input block.
 */
#include "KORVsub/KSKind.h"

#include "KORVsub/KSSubDomain.h"

#include "KORVparse/subsurface/IRkorvSub.h"
#include "KORVrun/Domain.h"

namespace KORVsub {

void registerSubsurfaceKind(Korvella::DomainKinds& kinds) {
  kinds.regions["KORVSUB"] = [](Korvella::Domain& domain, KORVparse::InputBlock& block) {
    auto& region = domain.adoptSubDomain(
        std::make_unique<KORVsub>(&domain, domain.getProgressCallbacks()));
    region.initialize(static_cast<KORVparse::IRkorvSub&>(block));
  };
}

}  // namespace KORVsub
