// ChainJointCoupling: the parent of the couplings that join the end elements of river chains
// directly, computing the water that crosses between them (Riemann and water-surface
// confluence). Every region it names must be a river chain (CoupledChain.h) and the block must
// have a HYDRAULICS block with the chains' connection boundaries; anything else is an error
// naming the block.
//
// The chains it joins wait for each other like those of a two-way coupling: each may advance
// only when all others may, so they run in the same pass of the Domain's loop and every gated
// exchange (Coupling::opensAt) finds them at the same time.
#pragma once

#include "KORVcoupling/CoupledChain.h"
#include "KORVcoupling/RegionCoupling.h"

#include <string>
#include <vector>

namespace Korvella {

class ChainJointCoupling : public RegionCoupling {
public:
  bool canAdvance(SubDomain* asking, double time, double dt, AskedSubDomains& asked) override;

  // The chain of the index-th region key; none when that region is missing or no chain.
  const CoupledChain* getChain(std::size_t index) const { return chains_.at(index); }
  // The end element of the chain at which its interface sits.
  static const ChainEnd& endAt(const CoupledChain& chain, const CouplingInterfaceHydr& interface) {
    return chain.getChainEnd(interface.isAtDownstreamEnd());
  }

protected:
  // kindName: the kind as its messages call it ("riemann", "junction_wse").
  ChainJointCoupling(const KORVparse::IRcoupling& block, const SubDomainList& subDomains,
                     const std::vector<std::string>& regionNames, const std::string& kindName);
  // False, after an error naming the block, without a HYDRAULICS block.
  bool hasHydraulicsBlock() const;

private:
  std::vector<const CoupledChain*> chains_;
  std::string kindName_;
};

}  // namespace Korvella
