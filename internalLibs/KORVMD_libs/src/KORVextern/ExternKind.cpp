/*
 * Fills the Domain's table of makers with three lambdas, through which a run builds its external
 * regions, its TCP communicator and its external couplings.
 */
#include "KORVextern/ExternKind.h"

#include "KORVextern/ExternSubDomain.h"

#include "KORVcoupling/CouplingExternal.h"
#include "KORVcoupling/TcpCommunicator.h"
#include "KORVparse/couplings/IRkorvextern.h"
#include "KORVrun/Domain.h"

namespace KorvExtern {

void registerExternKind(Korvella::DomainKinds& kinds) {
  kinds.regions["KORV_EXTERN"] = [](Korvella::Domain& domain, KORVparse::InputBlock& block) {
    // The Domain takes ownership first and set-up works on the reference it returns. The cast
    // below relies on this key being paired with IRkorvextern blocks.
    auto& external = domain.adoptSubDomain(std::make_unique<KORVextern>(&domain));
    external.initSubDomain(static_cast<KORVparse::IRkorvextern&>(block));
  };
  kinds.communicator = [](const Korvella::NetworkSettings& settings) {
    return std::make_unique<Korvella::TcpCommunicator>(settings);
  };
  kinds.externalCoupling = [](KORVparse::IRcoupling& block,
                              const Korvella::SubDomainList& subDomains) {
    return std::make_unique<Korvella::CouplingExternal>(block, subDomains);
  };
}

}  // namespace KorvExtern
