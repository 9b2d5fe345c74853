/*
 * Enters a maker under "KORVCHAIN_1D" that has the domain adopt the new chain first and only then
 * initializes it from the input block.
 */
#include "KORVchain1d/ChainKind.h"

#include "KORVchain1d/KORVchain_1d.h"
#include "KORVparse/chain/IRcalc1d.h"
#include "KORVrun/Domain.h"

namespace KorvChain {

void registerChainKind(Korvella::DomainKinds& kinds) {
  kinds.regions["KORVCHAIN_1D"] = [](Korvella::Domain& domain, KORVparse::InputBlock& block) {
    auto& chain = domain.adoptSubDomain(
        std::make_unique<KORVchain_1d>(&domain, domain.getProgressCallbacks()));
    // The cast is unchecked, so this kind may only be given blocks that really are IRcalc1d.
    chain.initialize(static_cast<KORVparse::IRcalc1d&>(block));
  };
}

}  // namespace KorvChain
