/*
 * Sorts the regions of a coupling into river chains when it is built, refusing any region that
 * exists but is something else. Later the advance check lets a chain move only if the others may
 * move too.
 */
#include "KORVcoupling/ChainJointCoupling.h"

#include "KORVparse/couplings/IRcoupling.h"

namespace Korvella {

ChainJointCoupling::ChainJointCoupling(const KORVparse::IRcoupling& block,
                                       const SubDomainList& subDomains,
                                       const std::vector<std::string>& regionNames,
                                       const std::string& kindName)
    : RegionCoupling(block, subDomains, regionNames), kindName_(kindName) {
  bool refused = false;
  for (std::size_t i = 0; i < regionNames.size(); ++i) {
    const SubDomain* region = getRegion(i);
    const auto* chain = dynamic_cast<const CoupledChain*>(region);
    // A missing region is not refused here, and it still gets a null slot, so an index means the
    // same region in chains_ and in getRegion.
    refused = refused || (region != nullptr && chain == nullptr);
    chains_.push_back(chain);
  }
  if (refused)
    reportError("A " + kindName + " coupling is only possible for KORVchain subdomains at the "
                "moment!");
  attachToRegions();
}

bool ChainJointCoupling::hasHydraulicsBlock() const {
  if (getBlock().couplinghyd_ptr != nullptr) return true;
  reportError("A " + kindName_ + " coupling needs a HYDRAULICS block that names the "
              "coupling_connection boundaries of its chains.");
  return false;
}

bool ChainJointCoupling::canAdvance(SubDomain* asking, double time, double dt,
                                    AskedSubDomains& asked) {
  std::vector<SubDomain*> others;
  // A missing region goes in as null, which mayAllAdvance counts as a yes.
  for (std::size_t i = 0; i < chains_.size(); ++i)
    if (getRegion(i) != asking) others.push_back(getRegion(i));
  return mayAllAdvance(others, time, dt, asked);
}

}  // namespace Korvella
