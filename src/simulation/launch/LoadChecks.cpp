#include "LoadChecks.h"

#include "KORVdomain.h"

#include <map>

namespace simulation {

namespace {

// Built on first use, so that registrations from any translation unit find it.
std::multimap<model::KernelID, LoadCheck>& checks() {
  static std::multimap<model::KernelID, LoadCheck> table;
  return table;
}

}  // namespace

LoadCheckRegistration::LoadCheckRegistration(model::KernelID id, LoadCheck check) { checks().emplace(id, check); }

void runLoadChecks(const KORVdomain& domain) {
  for (model::KernelID id : domain.activeKernelIds()) {
    const auto range = checks().equal_range(id);
    for (auto entry = range.first; entry != range.second; ++entry) entry->second(domain);
  }
}

}  // namespace simulation
