// Launch functions and how they reach the kernel table.
//
// A launch function runs one kernel of the model catalogue: it looks up the handles of the
// kernel's set, maps and data in the domain, builds the loop arguments and calls parloop::parLoop
// (plus any host steps of the kernel). Each kernel module keeps its launch functions in its own
// source file under launch/ and registers each one there, at namespace scope:
//
//   void launchUpdate(KORVdomain& domain) { ... }
//   KORV_REGISTER_LAUNCH(model::KernelID::Update, launchUpdate);
//
// KORVdomain builds its kernel table from these registrations. A model that plans a kernel with
// no registered launch function is refused at load, unless the kernel has no launch function by
// design (its loops run inside another kernel's launch, or it computes nothing).
#pragma once

#include "catalogue/Identifiers.h"

#include <map>

namespace simulation {

class KORVdomain;

using LaunchFunction = void (*)(KORVdomain&);

struct LaunchRegistration {
  LaunchRegistration(model::KernelID id, LaunchFunction function);
};

// Every registered launch function by kernel identifier.
const std::map<model::KernelID, LaunchFunction>& registeredLaunches();
// Kernel identifiers registered more than once (a build fault, reported at load).
const std::map<model::KernelID, int>& duplicateLaunches();

// Kernels that have no launch function of their own: 40 to 42, 51, 53 to 56 and 78.
bool hasNoLaunchByDesign(model::KernelID id);

}  // namespace simulation

#define KORV_LAUNCH_CONCAT_(a, b) a##b
#define KORV_LAUNCH_CONCAT(a, b) KORV_LAUNCH_CONCAT_(a, b)
#define KORV_REGISTER_LAUNCH(kernelId, function)                                              \
  static const ::simulation::LaunchRegistration KORV_LAUNCH_CONCAT(launchRegistration_, __LINE__) { \
    kernelId, function                                                                          \
  }
