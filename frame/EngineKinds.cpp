/*
 * Passes one caller-owned DomainKinds object through five registration functions in turn, so the
 * chain, plane, coupling, extern and subsurface libraries can all add to it.
 */
#include "EngineKinds.h"

#include "KORVchain1d/ChainKind.h"
#include "KORVcoupling/CouplingKinds.h"
#include "KORVextern/ExternKind.h"
#include "KORVplane/subdomain/PlaneKind.h"
#include "KORVrun/DomainKinds.h"
#include "KORVsub/KSKind.h"

namespace korv {

void registerEngineKinds(Korvella::DomainKinds& kinds) {
  KorvChain::registerChainKind(kinds);
  KorvPlane::registerPlaneKind(kinds);
  Korvella::registerCouplingKinds(kinds);
  KorvExtern::registerExternKind(kinds);
  KORVsub::registerSubsurfaceKind(kinds);
}

}  // namespace korv
