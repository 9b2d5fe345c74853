/*
 * Keeps one definition per slot and turns the definitions into the table addresses that a loop
 * carries. Defining a slot publishes its host table at once, launchConstantsOn looks up the device
 * copies by name, and the scope object swaps a given set in for host bodies.
 */
#include "parloop/LaunchConstants.h"

#include "parloop/LoopDevice.h"
#include "parloop/Runtime.h"

#include "KorvException.h"

#include <string>

namespace parloop {

namespace {

struct SlotDefinition {
  const char* name = nullptr;
  int elementSize = 0;
  const void* host = nullptr;
};

// Filled during static initialisation, by whichever unit defines a slot first.
SlotDefinition* definitions() {
  // A local static exists from the first call on, whichever unit's initialisers run first.
  static SlotDefinition slots[launchConstantSlots];
  return slots;
}

}  // namespace

bool defineLaunchConstant(int slot, const char* name, int elementSize, const void* host) {
  KORV_ASSERT(slot >= 0 && slot < launchConstantSlots, "parloop/LaunchConstants",
              "launch constant slot " + std::to_string(slot) + " out of range");
  definitions()[slot] = {name, elementSize, host};
  detail::hostLaunchConstants.table[slot] = host;
  return true;
}

LaunchConstants launchConstantsOn(LoopDevice& device) {
  LaunchConstants constants{};
  for (int slot = 0; slot < launchConstantSlots; ++slot) {
    const SlotDefinition& definition = definitions()[slot];
    if (!definition.name) continue;
    const Constant* declared = findConst(definition.name);
    // A slot defined with 4-byte values but declared with 8-byte ones keeps the null set above.
    if (declared && declared->elementSize == definition.elementSize) constants.table[slot] = device.constant(definition.name);
  }
  return constants;
}

namespace detail {

// Saving the current addresses lets nested scopes unwind in order.
HostLaunchConstantsScope::HostLaunchConstantsScope(const LaunchConstants& constants) : previous_(hostLaunchConstants) {
  hostLaunchConstants = constants;
}

HostLaunchConstantsScope::~HostLaunchConstantsScope() { hostLaunchConstants = previous_; }

}  // namespace detail

}  // namespace parloop
