#include "KORVcoupling/InterfaceEntity.h"

#include "KORVparse/couplings/IRcoupling.h"

namespace Korvella {

namespace {

CouplingInterfaceHydr* lookUp(const SubDomain& region, const std::string& name,
                              const CouplingInterfaceHydr*) {
  return region.findCouplingInterfaceHydr(name);
}

CouplingInterfaceSed* lookUp(const SubDomain& region, const std::string& name,
                             const CouplingInterfaceSed*) {
  return region.findCouplingInterfaceSed(name);
}

}  // namespace

template <typename Interface>
InterfaceEntity<Interface>::InterfaceEntity(const Coupling& coupling,
                                            const KORVparse::IRcoupling& block,
                                            std::vector<WantedInterface> wanted, bool twoWay)
    : coupling_(coupling), block_(block), wanted_(std::move(wanted)) {
  for (const WantedInterface& entry : wanted_) {
    Interface* interface = entry.region != nullptr
                               ? lookUp(*entry.region, entry.name, static_cast<Interface*>(nullptr))
                               : nullptr;
    found_.push_back(interface);
    complete_ = complete_ && interface != nullptr;
  }
  checkInterfaces();
  if (!complete_) return;
  for (std::size_t i = 0; i < found_.size(); ++i) {
    SubDomain* own = wanted_[i].configuredFor != nullptr ? wanted_[i].configuredFor
                                                         : wanted_[i].region;
    found_[i]->configureCoupling(twoWay, coupling.printsSeries(), block.averageSteps, own);
  }
}

template class InterfaceEntity<CouplingInterfaceHydr>;
template class InterfaceEntity<CouplingInterfaceSed>;

}  // namespace Korvella
