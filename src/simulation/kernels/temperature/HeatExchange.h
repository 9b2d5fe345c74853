// Body of `kernel_TEMPERATURE_Source` on the temperature source cells (`ClTmpSrc`): the heat
// exchange of a wet "meteo" cell with the atmosphere and the bed, from its source record
// (ModelContracts.h, transport::meteoRecord), added to h T with a linearised implicit step.
//
// Net heat flux into the water column Q (W/m2), with Tw the water and Ta the air temperature
// (K where raised to a power), es the saturation vapour pressure at Ta and ea = RH es / 100
// (kPa), f = 9.2 + 0.46 W^2 the wind function:
//   0.97 (0.6 + 0.084900481 sqrt(ea)) 5.67e-8 Ta^4     long-wave radiation of the air
//   + 0.97 Rs (1 - shade)                              short-wave radiation
//   - 5.4999e-8 Tw^4                                   long-wave radiation of the water
//   - f (es - ea)                                      evaporation
//   - 0.47 f (Tw - Ta)                                 conduction to the air
//   + kb (Tb - Tw) / bed thickness                     conduction to the bed
//   - FrictionHeatFact rho |u|^3 / ChezyCoe            the friction term
// Over dtau = max(dt, `TemperatureSrcDT`), h T gains Q dtau / D with
// D = rho cp + dtau (2.19996e-7 Tw^3 + 0.47 f + kb / bed thickness) / h, the derivative of the
// terms in Tw. A source cell whose h T ends negative is set to 0 and lowers the positivity
// flag (the launch stops the run when `SafeMode` is 1).
#pragma once

#include <algorithm>
#include <cmath>

#include "kernels/Numerics.h"
#include "kernels/Parameters.h"
#include "model/ModelContracts.h"
#include "parloop/HostDevice.h"

namespace kernels {

template <typename Real>
struct HeatBalance {
  Real flux;        // Q, W/m2
  Real coefficient; // -dQ/dTw, W/(m2 K)
};

// The heat balance of water at Tw (deg C) under the record's weather; speed: the flow speed |u|;
// invChezy: 1 / ChezyCoe (guarded).
template <typename Real>
PARLOOP_HOST_DEVICE inline HeatBalance<Real> meteoHeatBalance(Real Tw, const Real* record, Real speed, Real invChezy) {
  namespace meteo = model::transport::meteoRecord;
  using P = model::ParameterID;
  const Real Ta = record[meteo::airTemperature];
  const Real wind = record[meteo::windSpeed];
  const Real es = record[meteo::saturationPressure];
  const Real ea = Real(0.01) * record[meteo::relativeHumidity] * es;
  const Real f = Real(9.2) + Real(0.46) * wind * wind;
  const Real TwK = Tw + Real(273.15), TaK = Ta + Real(273.15);
  const Real TaK2 = TaK * TaK, TwK2 = TwK * TwK;
  const Real bed = realParameter<Real>(P::BedThermalCoeff) * realParameter<Real>(P::InvBedThermalL);
  const Real Q = Real(0.97) * (Real(0.6) + Real(0.084900481) * std::sqrt(ea)) * Real(5.67e-8) * TaK2 * TaK2 +
                 Real(0.97) * record[meteo::radiation] * (Real(1) - record[meteo::shadeFactor]) -
                 Real(5.4999e-8) * TwK2 * TwK2 - f * (es - ea) - Real(0.47) * f * (Tw - Ta) +
                 bed * (record[meteo::bedTemperature] - Tw) -
                 realParameter<Real>(P::FrictionHeatFact) * realParameter<Real>(P::FluidDensity) * speed * speed *
                     speed * invChezy;
  return {Q, Real(2.19996e-7) * TwK2 * TwK + Real(0.47) * f + bed};
}

// The loop's arguments reach the cell through the source's map; positive: the thread's OP_MIN
// value.
template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_TEMPERATURE_Source(const Real* dt, const int* sinkType, const Real* numValue,
                                                          const int* isWetted, const Real* hydState, const Real* bottomEl,
                                                          const Real* chezyCoe, Real* tmpState, int* positive) {
  using P = model::ParameterID;
  if (*isWetted != 0 && *sinkType == model::transport::Meteo) {
    const Real ih = guardedInverse(hydState[0] - *bottomEl);
    const Real speed = std::sqrt(hydState[1] * hydState[1] + hydState[2] * hydState[2]) * ih;
    const HeatBalance<Real> heat = meteoHeatBalance(*tmpState * ih, numValue, speed, guardedInverse(*chezyCoe));
    const Real dtau = std::max(*dt, realParameter<Real>(P::TemperatureSrcDT));
    const Real rhoCp = realParameter<Real>(P::FluidDensity) * realParameter<Real>(P::FluidSpecHeat);
    *tmpState += heat.flux * dtau / (rhoCp + dtau * ih * heat.coefficient);
  }
  if (*tmpState < 0) {
    *tmpState = Real(0);
    *positive = 0;
  }
}

}  // namespace kernels
