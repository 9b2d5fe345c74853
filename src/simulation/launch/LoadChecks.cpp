#include "LoadChecks.h"

#include "KORVdomain.h"

#include <algorithm>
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
  std::vector<model::KernelID> kernels = domain.getModel().getKernelIds();
  std::sort(kernels.begin(), kernels.end());
  for (model::KernelID id : kernels) {
    const auto range = checks().equal_range(id);
    for (auto entry = range.first; entry != range.second; ++entry) entry->second(domain);
  }
}

}  // namespace simulation
