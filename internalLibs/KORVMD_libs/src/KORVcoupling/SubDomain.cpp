#include "KORVcoupling/SubDomain.h"

#include "KORVcoupling/Coupling.h"

#include "KORVcore/MessageReporter.h"

namespace Korvella {

namespace {

// Inserts the interface unless the name is taken, which is an error (level 1).
template <typename Interface>
void registerUnique(std::map<std::string, Interface*>& registry, const std::string& name,
                    Interface* interface) {
  if (registry.count(name) > 0)
    getMessageReporter().report(1, "The coupling interface name '" + name +
                                       "' is not unique!\nPlease choose another interface name "
                                       "and restart the program.");
  registry.emplace(name, interface);
}

template <typename Interface>
Interface* findIn(const std::map<std::string, Interface*>& registry, const std::string& name) {
  const auto it = registry.find(name);
  return it == registry.end() ? nullptr : it->second;
}

}  // namespace

SubDomain::SubDomain(Domain* owner, int type) : owner_(owner), type_(type) {}

bool SubDomain::updateCouplingInterfaces() {
  for (const auto& entry : interfacesHydr_) entry.second->updateInterface(this);
  for (const auto& entry : interfacesSed_) entry.second->updateInterface(this);
  return true;
}

namespace {

// The name a kept series goes by: a sediment interface may share its name with a hydraulic one.
const std::string sedimentKey = "sediment:";

}  // namespace

std::map<std::string, KeptSeries> SubDomain::keptCouplingSeries() {
  std::map<std::string, KeptSeries> kept;
  const auto keep = [&](const std::string& key, CouplingInterface& interface) {
    KeptSeries series = interface.keptSeries(this);
    if (series.empty()) {
      const auto read = continuedSeries_.find(key);
      if (read == continuedSeries_.end()) return;
      series = read->second;
    }
    kept.emplace(key, std::move(series));
  };
  for (const auto& [name, interface] : interfacesHydr_) keep(name, *interface);
  for (const auto& [name, interface] : interfacesSed_) keep(sedimentKey + name, *interface);
  return kept;
}

void SubDomain::takeUpCouplingSeries() {
  for (const auto& [name, interface] : interfacesHydr_) {
    const auto read = continuedSeries_.find(name);
    if (read != continuedSeries_.end()) interface->takeUpSeries(read->second);
  }
  for (const auto& [name, interface] : interfacesSed_) {
    const auto read = continuedSeries_.find(sedimentKey + name);
    if (read != continuedSeries_.end()) interface->takeUpSeries(read->second);
  }
  continuedSeries_.clear();
}

bool SubDomain::canAdvance(double time, double dt) {
  AskedSubDomains asked;
  return canAdvance(time, dt, asked);
}

bool SubDomain::canAdvance(double time, double dt, AskedSubDomains& asked) {
  if (!asked.insert(this).second) return true;
  for (Coupling* coupling : couplings_)
    if (!coupling->canAdvance(this, time, dt, asked)) return false;
  return true;
}

void SubDomain::registerCouplingInterfaceHydr(const std::string& name,
                                              CouplingInterfaceHydr* interface) {
  interface->setInterfaceName(name);
  registerUnique(interfacesHydr_, name, interface);
}

void SubDomain::registerCouplingInterfaceSed(const std::string& name,
                                             CouplingInterfaceSed* interface) {
  registerUnique(interfacesSed_, name, interface);
}

CouplingInterfaceHydr* SubDomain::findCouplingInterfaceHydr(const std::string& name) const {
  return findIn(interfacesHydr_, name);
}

CouplingInterfaceSed* SubDomain::findCouplingInterfaceSed(const std::string& name) const {
  return findIn(interfacesSed_, name);
}

}  // namespace Korvella
