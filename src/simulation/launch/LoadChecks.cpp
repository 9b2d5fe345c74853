/*
 * Keeps a table of check functions by kernel identifier, filled by registration objects during
 * static initialisation, and calls those of the active kernels once the model is loaded.
 */
#include "LoadChecks.h"

#include "KORVdomain.h"

#include "KorvException.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Relations.h"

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
    // A kernel with no check gives an empty range; several checks of one kernel run in the order
    // they were registered.
    const auto range = checks().equal_range(id);
    for (auto entry = range.first; entry != range.second; ++entry) entry->second(domain);
  }
}

void requireData(const KORVdomain& domain, const std::vector<model::DataID>& ids, const std::string& why) {
  for (model::DataID id : ids) {
    // The first absent datum in the order of `ids` ends the check, so later gaps go unreported.
    if (domain.dat(id) != nullptr) continue;
    const std::string path = model::SetProps().at(model::Data2Set().at(id)).name + "/" + model::DataProps().at(id).name;
    korv::fail(why + ", but holds no data '" + path + "' for it.");
  }
}

}  // namespace simulation
