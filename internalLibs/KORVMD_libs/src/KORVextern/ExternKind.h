// The makers of the exchange with external programs, registered with the Domain's kinds by the
// programs: KORV_EXTERN regions, the TCP communicator of a run and the couplings of type
// "external".
#pragma once

#include "KORVrun/DomainKinds.h"

namespace KorvExtern {

void registerExternKind(Korvella::DomainKinds& kinds);

}  // namespace KorvExtern
