/*
 * Keeps a region's registries of coupling interfaces and kept states, saves and restores their
 * series across a restart, and decides with its couplings whether the region may advance.
 * Interfaces and states are registered by name as unowned pointers and must outlive their entry.
 * The restored series wait in continuedSeries_ until takeUpCouplingSeries hands them out, so
 * whatever is to receive one has to be registered before that call.
 */
#include "KORVcoupling/SubDomain.h"

#include "KORVcoupling/Coupling.h"

#include "KORVcore/MessageReporter.h"

#include <set>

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
  // emplace leaves an existing entry alone, so the first interface of a name stays registered.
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
  // Hydraulic interfaces are updated before the sediment ones, each group in name order as the map
  // sorts it.
  for (const auto& entry : interfacesHydr_) entry.second->updateInterface(this);
  for (const auto& entry : interfacesSed_) entry.second->updateInterface(this);
  return true;
}

std::map<std::string, KeptSeries> SubDomain::keptCouplingSeries() {
  std::map<std::string, KeptSeries> kept;
  // Empty series are left out, so nothing is written for an interface or state that has nothing to
  // keep. emplace lets the first source of a key win, in the order hydraulic interfaces, sediment
  // interfaces, live states, released states; the restart's own series at the end overwrite them
  // all.
  const auto keep = [&](const std::string& key, KeptSeries series) {
    if (!series.empty()) kept.emplace(key, std::move(series));
  };
  for (const auto& [name, interface] : interfacesHydr_) keep(name, interface->keptSeries(this));
  // The two registries are separate, so a hydraulic and a sediment interface may share a name. The
  // prefix keeps their series apart, and takeUpCouplingSeries must build the key in the same way.
  for (const auto& [name, interface] : interfacesSed_) keep(sedimentKey + name, interface->keptSeries(this));
  for (const auto& [key, state] : keptStates_) keep(key, state->keptSeries());
  for (const auto& [key, series] : releasedStates_) keep(key, series);
  // Before the take-up: what the restart held, which the interfaces and states are to take up.
  for (const auto& [key, series] : continuedSeries_) kept[key] = series;
  return kept;
}

void SubDomain::takeUpCouplingSeries() {
  // Gathers every key that can receive a series, with the same keys that keptCouplingSeries
  // writes. A restart key outside this set is reported along with the names the region does have,
  // which helps to spot a renamed interface.
  std::set<std::string> takers;
  for (const auto& entry : interfacesHydr_) takers.insert(entry.first);
  for (const auto& entry : interfacesSed_) takers.insert(sedimentKey + entry.first);
  for (const auto& entry : keptStates_) takers.insert(entry.first);
  for (const auto& [key, series] : continuedSeries_) {
    if (takers.count(key) > 0) continue;
    const auto line = continuedLines_.find(key);
    std::string names;
    for (const std::string& taker : takers) names += (names.empty() ? "'" : ", '") + taker + "'";
    getMessageReporter().report(
        2, "The restart '" + continuedSource_ + "'" +
               (line != continuedLines_.end() ? ", line " + std::to_string(line->second) + "," : std::string()) +
               " keeps what '" + key + "' held, but the region '" + name_ + "' has no coupled interface or kept "
               "state of that name (" + (names.empty() ? "it has none" : "it has " + names) +
               "), so it is not taken up: a hot start of a model without it, or a name changed in the file.");
  }
  for (const auto& [name, interface] : interfacesHydr_)
    if (const KeptSeries* series = continuedState(name)) interface->takeUpSeries(*series);
  for (const auto& [name, interface] : interfacesSed_)
    if (const KeptSeries* series = continuedState(sedimentKey + name)) interface->takeUpSeries(*series);
  for (const auto& [key, state] : keptStates_)
    if (const KeptSeries* series = continuedState(key)) state->takeUpSeries(*series, continuedSource_);
  // From here on keptCouplingSeries saves the live series instead of the restart's, and a second
  // call of this method would find nothing to hand out.
  continuedSeries_.clear();
}

void SubDomain::registerKeptState(const std::string& key, KeptState& state) {
  // The live state replaces the copy stored at an earlier release, so a key is not held in both
  // maps.
  releasedStates_.erase(key);
  keptStates_[key] = &state;
}

void SubDomain::releaseKeptState(const std::string& key) {
  const auto found = keptStates_.find(key);
  if (found == keptStates_.end()) return;
  // The series is read while the state is still registered, as the pointer is dropped next. The
  // copy stays in what keptCouplingSeries returns until the same key is registered again.
  releasedStates_[key] = found->second->keptSeries();
  keptStates_.erase(found);
}

bool SubDomain::canAdvance(double time, double dt) {
  // Every question from outside starts with an empty set, so no answer carries over from an
  // earlier one.
  AskedSubDomains asked;
  return canAdvance(time, dt, asked);
}

bool SubDomain::canAdvance(double time, double dt, AskedSubDomains& asked) {
  // Ends the recursion when regions depend on each other: if A's coupling asks B and B's coupling
  // asks A again, A is already in the set and answers true, so the outcome rests on the remaining
  // conditions. Without this the two would ask each other without end.
  if (!asked.insert(this).second) return true;
  for (Coupling* coupling : couplings_)
    if (!coupling->canAdvance(this, time, dt, asked)) return false;
  // Reached when no coupling refused, and so also for a region without couplings.
  return true;
}

void SubDomain::registerCouplingInterfaceHydr(const std::string& name,
                                              CouplingInterfaceHydr* interface) {
  // The name is set on the interface even if it turns out to be taken.
  interface->setInterfaceName(name);
  registerUnique(interfacesHydr_, name, interface);
}

void SubDomain::registerCouplingInterfaceSed(const std::string& name,
                                             CouplingInterfaceSed* interface) {
  registerUnique(interfacesSed_, name, interface);
}

CouplingInterfaceHydr* SubDomain::findCouplingInterfaceHydr(const std::string& name) const {
  // Null when no interface has the name; the lookup adds no entry to the registry.
  return findIn(interfacesHydr_, name);
}

CouplingInterfaceSed* SubDomain::findCouplingInterfaceSed(const std::string& name) const {
  return findIn(interfacesSed_, name);
}

}  // namespace Korvella
