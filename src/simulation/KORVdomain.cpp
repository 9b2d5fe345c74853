/*
 * Keeps the single domain in a function-local static pointer that getInstance fills on demand and
 * releaseInstance empties, and wraps each registered launch function in a call bound to that
 * domain.
 */
#include "KORVdomain.h"

#include "LaunchRegistry.h"

#include "kernels/Parameters.h"

#include <memory>

namespace simulation {

namespace {

std::unique_ptr<KORVdomain>& instance() {
  static std::unique_ptr<KORVdomain> domain;
  return domain;
}

}  // namespace

KORVdomain::KORVdomain(const std::string& configurationFile, const std::string& runfileName)
    : KORVcommon(configurationFile, runfileName) {
  for (const auto& [id, launch] : registeredLaunches()) {
    // The init-capture copies the function pointer, since C++17 does not let a lambda capture a
    // structured binding by name.
    kernelTable[id] = [this, launch = launch] { launch(*this); };
  }
}

KORVdomain& KORVdomain::getInstance(const std::string& configurationFile, const std::string& runfileName) {
  if (!instance()) instance().reset(new KORVdomain(configurationFile, runfileName));
  return *instance();
}

void KORVdomain::releaseInstance() { instance().reset(); }

std::vector<int> KORVdomain::collectIntParameters(int firstSlot, int count) const {
  return std::vector<int>(kernels::G_INT + firstSlot, kernels::G_INT + firstSlot + count);
}

}  // namespace simulation
