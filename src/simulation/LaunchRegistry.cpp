#include "LaunchRegistry.h"

#include <algorithm>
#include <array>

namespace simulation {

namespace {

// Built on first use, so that registrations from any translation unit find it.
std::map<model::KernelID, LaunchFunction>& launches() {
  static std::map<model::KernelID, LaunchFunction> table;
  return table;
}

std::map<model::KernelID, int>& duplicates() {
  static std::map<model::KernelID, int> table;
  return table;
}

}  // namespace

LaunchRegistration::LaunchRegistration(model::KernelID id, LaunchFunction function) {
  // Throwing here would end the program before main; the domain reports it at load instead.
  if (!launches().emplace(id, function).second) duplicates()[id] += 1;
}

const std::map<model::KernelID, LaunchFunction>& registeredLaunches() { return launches(); }

const std::map<model::KernelID, int>& duplicateLaunches() { return duplicates(); }

bool hasNoLaunchByDesign(model::KernelID id) {
  using K = model::KernelID;
  static constexpr std::array<K, 9> withoutLaunch = {
      K::MorFixBedCorrectionInit, K::MorFixBedCorrectionApply, K::MorFixBedCorrectionMax,
      K::MorGravTrspReset,        K::MorMixedSedGroup1,        K::MorMixedSedGroup2,
      K::MorMixedSedGroup3,       K::MorMixedSedGroup4,        K::LagBoundaryFluxCount};
  return std::find(withoutLaunch.begin(), withoutLaunch.end(), id) != withoutLaunch.end();
}

}  // namespace simulation
