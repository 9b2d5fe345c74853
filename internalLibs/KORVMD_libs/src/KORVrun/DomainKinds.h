// DomainKinds: the makers with which a Domain builds its sub-domains, couplings and network
// communicator, one per kind. The Domain knows the kinds only through them, so tests hand a
// Domain doubles, and each model library offers a registration function that the program calls
// before the run (into registeredKinds()):
//
//   kinds.regions["KORVCHAIN_1D"] = [](Domain& domain, KORVparse::InputBlock& block) {
//     auto& chain = domain.adoptSubDomain(
//         std::make_unique<KORVchain_1d>(&domain, domain.getProgressCallbacks()));
//     chain.initialize(static_cast<KORVparse::IRcalc1d&>(block));
//   };
//
// A region maker makes exactly one sub-domain, hands it to the Domain (adoptSubDomain, which
// appends it to the list) and only then sets it up from its block, so that the set-up finds
// the sub-domains made before it. A region or coupling type without a maker is refused before
// the run does anything that shows outside (Domain::startSimulation).
#pragma once

#include "KORVcoupling/SubDomain.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace KORVparse {
class InputBlock;
class IRcoupling;
class IRcouplingLateral;
}  // namespace KORVparse

namespace Korvella {

class Coupling;
class Domain;
class ExternalCoupling;
class NetworkCommunicator;
struct NetworkSettings;

using RegionMaker = std::function<void(Domain& domain, KORVparse::InputBlock& regionBlock)>;
using CouplingMaker = std::function<std::unique_ptr<Coupling>(KORVparse::IRcoupling& block,
                                                              const SubDomainList& subDomains)>;
using ExternalCouplingMaker = std::function<std::unique_ptr<ExternalCoupling>(
    KORVparse::IRcoupling& block, const SubDomainList& subDomains)>;
using LateralCouplingMaker = std::function<std::unique_ptr<Coupling>(
    KORVparse::IRcouplingLateral& block, const SubDomainList& subDomains)>;
using CommunicatorMaker =
    std::function<std::unique_ptr<NetworkCommunicator>(const NetworkSettings& settings)>;

struct DomainKinds {
  // By region keyword: "KORV_EXTERN", "KORVCHAIN_1D", "KORVPLANE_2D", "KORVSUB".
  std::map<std::string, RegionMaker> regions;
  // By COUPLING type: "sequential", "junction", "bifurcation", "riemann", "confluence_wse".
  std::map<std::string, CouplingMaker> couplings;
  ExternalCouplingMaker externalCoupling;  // COUPLING type "external"
  LateralCouplingMaker lateralCoupling;    // COUPLING_LATERAL blocks
  // Without it a run with a COUPLINGS block has no communicator (and no KORV_EXTERN region).
  CommunicatorMaker communicator;
};

// The kinds of this program: empty until the model libraries register theirs; the run entry
// (runSimulation) builds its Domain with them.
DomainKinds& registeredKinds();

}  // namespace Korvella
