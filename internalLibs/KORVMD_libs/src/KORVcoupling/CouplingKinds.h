// The coupling kinds of COUPLING blocks between regions that the Domain steps, registered with
// the Domain's kinds by the programs before a run: "sequential", "junction", "bifurcation",
// "riemann" and "confluence_wse"; and the lateral coupling of COUPLING_LATERAL blocks.
#pragma once

#include "KORVrun/DomainKinds.h"

namespace Korvella {

void registerCouplingKinds(DomainKinds& kinds);

}  // namespace Korvella
