/*
 * Finds the domain and the chain above a block by relative paths and asks the domain whether an
 * object of the chain's region is controlled. findChainRegion has to run first, and its result
 * must be complete() before controls() is called.
 */
#include "KORVparse/chain/ChainRegion.h"

#include "KORVparse/chain/IRcalc1d.h"
#include "KORVparse/top/IRdomain.h"

#include "KorvException.h"

namespace KORVparse {

bool ChainRegion::controls(const std::string& objectName) const {
  KORV_ASSERT(complete(), "KORVparse/chain/ChainRegion", "");
  return domain->isControlledObject(chain->regionName, objectName);
}

ChainRegion findChainRegion(InputBlock& block, const std::string& domainPath,
                            const std::string& chainPath) {
  ChainRegion region;
  InputBlock* domain = block.getBlockByPath(domainPath);
  InputBlock* chain = block.getBlockByPath(chainPath);
  if (domain == nullptr) {
    block.addError("No DOMAIN block could be found. Please complete your input data.");
    ++region.errors;
  }
  if (chain == nullptr) {
    block.addError("No KORVCHAIN block could be found. Please complete your input data.");
    ++region.errors;
  }
  // Both lookups are done by now, so two missing blocks give two errors at once. With one missing,
  // both pointers stay null.
  if (domain == nullptr || chain == nullptr) return region;
  region.domain = dynamic_cast<IRdomain*>(domain);
  KORV_ASSERT(region.domain != nullptr, "KORVparse/chain/ChainRegion", "domain != nullptr");
  region.chain = dynamic_cast<IRcalc1d*>(chain);
  KORV_ASSERT(region.chain != nullptr, "KORVparse/chain/ChainRegion", "calc1d != nullptr");
  return region;
}

}  // namespace KORVparse
