#include "EngineKinds.h"

#include "KORVchain1d/ChainKind.h"
#include "KORVcoupling/CouplingKinds.h"
#include "KORVextern/ExternKind.h"
#include "KORVrun/DomainKinds.h"
#include "KORVsub/KSKind.h"

namespace korv {

void registerEngineKinds(Korvella::DomainKinds& kinds) {
  KorvChain::registerChainKind(kinds);
  Korvella::registerCouplingKinds(kinds);
  KorvExtern::registerExternKind(kinds);
  KORVsub::registerSubsurfaceKind(kinds);
}

}  // namespace korv
