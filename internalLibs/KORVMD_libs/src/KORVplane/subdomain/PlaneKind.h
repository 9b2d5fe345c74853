// The maker of KORVPLANE_2D sub-domains, registered with the Domain's kinds by the program.
#pragma once

#include "KORVrun/DomainKinds.h"

namespace KorvPlane {

void registerPlaneKind(Korvella::DomainKinds& kinds);

}  // namespace KorvPlane
