/*
 * Fills the table from which couplings are created: each type name is tied to a function that
 * builds the matching class from its input block and the regions. Lateral couplings have a
 * separate slot because their block is of another type.
 */
#include "KORVcoupling/CouplingKinds.h"

#include "KORVcoupling/CouplingBifurcation.h"
#include "KORVcoupling/CouplingConfluenceWSE.h"
#include "KORVcoupling/CouplingJunction.h"
#include "KORVcoupling/CouplingLateral.h"
#include "KORVcoupling/CouplingRiemann.h"
#include "KORVcoupling/CouplingSequential.h"

namespace Korvella {

namespace {

// Any class constructible from a block and the region list fits; the new object is returned as a
// pointer to the Coupling base.
template <typename Kind>
CouplingMaker makerOf() {
  return [](KORVparse::IRcoupling& block, const SubDomainList& subDomains) {
    return std::unique_ptr<Coupling>(std::make_unique<Kind>(block, subDomains));
  };
}

}  // namespace

void registerCouplingKinds(DomainKinds& kinds) {
  kinds.couplings["sequential"] = makerOf<CouplingSequential>();
  kinds.couplings["junction"] = makerOf<CouplingJunction>();
  kinds.couplings["bifurcation"] = makerOf<CouplingBifurcation>();
  kinds.couplings["riemann"] = makerOf<CouplingRiemann>();
  kinds.couplings["confluence_wse"] = makerOf<CouplingConfluenceWSE>();
  kinds.lateralCoupling = [](KORVparse::IRcouplingLateral& block, const SubDomainList& subDomains) {
    return std::unique_ptr<Coupling>(std::make_unique<CouplingLateral>(block, subDomains));
  };
}

}  // namespace Korvella
