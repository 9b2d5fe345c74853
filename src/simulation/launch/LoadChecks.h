// Load-time checks of the kernels: what a kernel verifies once, after the model-definition file
// is loaded and before the first step, so that its loops can trust the data they index with
// (series lengths, record positions, node-string sizes) and so that a model the build cannot
// run is refused before it starts.
//
// A launch file registers a kernel's check next to its launch function, at namespace scope:
//
//   void checkUpdate(const KORVdomain& domain) { ... korv::fail("...") ... }
//   KORV_REGISTER_LOAD_CHECK(model::KernelID::Update, checkUpdate);
//
// `runLoadChecks` runs the checks of every kernel that will run (planned and launchable) in
// ascending kernel identifier; the loader calls it once the data arrays and parameters are in
// place. A failed check throws KorvException with its report.
#pragma once

#include "catalogue/Identifiers.h"

#include <string>
#include <vector>

namespace simulation {

class KORVdomain;

using LoadCheck = void (*)(const KORVdomain&);

struct LoadCheckRegistration {
  LoadCheckRegistration(model::KernelID id, LoadCheck check);
};

void runLoadChecks(const KORVdomain& domain);

// Fails unless the domain holds every one of the data: "<why>, but holds no data '<path>' for
// it." (why: what the model asks for, as "The model diffuses the temperature").
void requireData(const KORVdomain& domain, const std::vector<model::DataID>& ids, const std::string& why);

}  // namespace simulation

#define KORV_LOAD_CHECK_CONCAT_(a, b) a##b
#define KORV_LOAD_CHECK_CONCAT(a, b) KORV_LOAD_CHECK_CONCAT_(a, b)
#define KORV_REGISTER_LOAD_CHECK(kernelId, function)                                                       \
  static const ::simulation::LoadCheckRegistration KORV_LOAD_CHECK_CONCAT(loadCheckRegistration_, __LINE__) { \
    kernelId, function                                                                                     \
  }
