// The four derived parameters (DerivedParameters) and how the simulation computes them
// from the loaded real parameters, in place in the G_REAL slots. The setup never writes
// them; a value present in the model-definition file is overwritten here.
#pragma once

#include <array>

#include "catalogue/Catalogue.h"

namespace model {

using RealParameterSlots = std::array<double, ParameterDimension>;

// In this order: InvGravity = 1 / Gravity; SedRelDensity = (SedimentDensity - FluidDensity) /
// FluidDensity; InvBedPorosity = 1 / (1 - BedPorosity); YalinFactor = (SedRelDensity *
// Gravity / FluidViscosity^2)^(1/3). Divisors are not guarded: zero inputs give infinities
// or NaN as IEEE arithmetic does.
void computeDerivedParameters(RealParameterSlots& realSlots);

}  // namespace model
