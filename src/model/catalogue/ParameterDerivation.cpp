/*
 * Fills the four derived parameter slots from loaded values in the same array, in a fixed order
 * because the last formula reads a slot written earlier.
 */
#include "catalogue/ParameterDerivation.h"

#include <cmath>

namespace model {

void computeDerivedParameters(RealParameterSlots& realSlots) {
  auto slot = [&realSlots](ParameterID id) -> double& {
    return realSlots[static_cast<std::size_t>(id)];
  };
  slot(ParameterID::InvGravity) = 1.0 / slot(ParameterID::Gravity);
  slot(ParameterID::SedRelDensity) =
      (slot(ParameterID::SedimentDensity) - slot(ParameterID::FluidDensity)) / slot(ParameterID::FluidDensity);
  slot(ParameterID::InvBedPorosity) = 1.0 / (1.0 - slot(ParameterID::BedPorosity));
  const double viscosity = slot(ParameterID::FluidViscosity);
  // Needs the SedRelDensity stored above; densities of 2650 and 1000, for example, make it 1.65.
  slot(ParameterID::YalinFactor) =
      std::pow(slot(ParameterID::SedRelDensity) * slot(ParameterID::Gravity) / (viscosity * viscosity),
               0.3333333333333333);
}

}  // namespace model
