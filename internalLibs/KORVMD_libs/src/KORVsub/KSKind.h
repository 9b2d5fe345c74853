// The maker of KORVSUB sub-domains, registered with the Domain's kinds by the program.
#pragma once

#include "KORVrun/DomainKinds.h"

namespace KORVsub {

void registerSubsurfaceKind(Korvella::DomainKinds& kinds);

}  // namespace KORVsub
