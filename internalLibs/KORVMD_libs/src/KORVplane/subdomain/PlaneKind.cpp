/*
 * Registers a maker under the key KORVPLANE_2D: it gives the domain a new sub-domain, then
 * initializes it from the input block, which must be an IRkorvplane.
 */
#include "KORVplane/subdomain/PlaneKind.h"

#include "KORVparse/plane/IRkorvplane.h"
#include "KORVplane/subdomain/KORVplane_2d.h"
#include "KORVrun/Domain.h"

namespace KorvPlane {

void registerPlaneKind(Korvella::DomainKinds& kinds) {
  kinds.regions["KORVPLANE_2D"] = [](Korvella::Domain& domain, KORVparse::InputBlock& block) {
    auto& plane = domain.adoptSubDomain(std::make_unique<KORVplane_2d>(&domain, domain.getProgressCallbacks()));
    plane.initialize(static_cast<KORVparse::IRkorvplane&>(block));
  };
}

}  // namespace KorvPlane
