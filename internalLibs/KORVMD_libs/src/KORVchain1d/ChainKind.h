// The maker of KORVCHAIN_1D sub-domains, registered with the Domain's kinds by the program.
#pragma once

#include "KORVrun/DomainKinds.h"

namespace KorvChain {

void registerChainKind(Korvella::DomainKinds& kinds);

}  // namespace KorvChain
