/*
 * Looks up the interfaces that a coupling part wants and configures them for the run. The
 * constructor searches each region by name, reports what is missing, and configures only when the
 * list is complete, so a partly found set is left unconfigured. Overloads chosen by interface type
 * let one template serve hydraulic and sediment interfaces.
 */
#include "KORVcoupling/InterfaceEntity.h"

#include "KORVparse/couplings/IRcoupling.h"

#include <map>

namespace Korvella {

namespace {

// The unnamed pointer is never read; its type alone selects the registry, and callers pass a null
// pointer.
CouplingInterfaceHydr* lookUp(const SubDomain& region, const std::string& name,
                              const CouplingInterfaceHydr*) {
  return region.findCouplingInterfaceHydr(name);
}

CouplingInterfaceSed* lookUp(const SubDomain& region, const std::string& name,
                             const CouplingInterfaceSed*) {
  return region.findCouplingInterfaceSed(name);
}

template <typename Interface>
std::string offeredNames(const std::map<std::string, Interface*>& interfaces) {
  std::string names;
  for (const auto& entry : interfaces) names += (names.empty() ? "'" : ", '") + entry.first + "'";
  return names.empty() ? "none" : names;
}

std::string offered(const SubDomain& region, const CouplingInterfaceHydr*) {
  return offeredNames(region.getCouplingInterfacesHydr());
}

std::string offered(const SubDomain& region, const CouplingInterfaceSed*) {
  return offeredNames(region.getCouplingInterfacesSed());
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
    // Null entries are kept, so that found_ and wanted_ share their indices.
    found_.push_back(interface);
    complete_ = complete_ && interface != nullptr;
  }
  // Called during construction, this runs the version of this class, even if a derived class
  // overrides it.
  checkInterfaces();
  if (!complete_) return;
  for (std::size_t i = 0; i < found_.size(); ++i) {
    SubDomain* own = wanted_[i].configuredFor != nullptr ? wanted_[i].configuredFor
                                                         : wanted_[i].region;
    found_[i]->configureCoupling(twoWay, coupling.printsSeries(), block.averageSteps, own);
  }
}

template <typename Interface>
std::string InterfaceEntity<Interface>::missingText(const WantedInterface& wanted) const {
  // Without a region there is no name or registry to list, so the plain text has to do.
  if (wanted.region == nullptr) return wanted.missingText;
  return wanted.missingText + "\nThe name given is '" + wanted.name + "'; the coupling interfaces "
         "of the region '" + wanted.region->getSubDomainName() + "' are: " +
         offered(*wanted.region, static_cast<Interface*>(nullptr)) + ".";
}

// The header declares these two instantiations extern, so the member code defined here exists for
// these types alone; a further type needs a line in both places.
template class InterfaceEntity<CouplingInterfaceHydr>;
template class InterfaceEntity<CouplingInterfaceSed>;

}  // namespace Korvella
