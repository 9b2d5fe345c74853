// Parameter tables for the kernel tests: one set of hydraulic constants written into G_INT
// and G_REAL of the precision under test, cleared again when the test ends. Morphology never
// starts (MorphStart 1e12) unless a test sets it: the bodies then read no morphological state,
// which hydraulic tests do not pass.
#pragma once

#include <algorithm>
#include <array>

#include "kernels/Parameters.h"
#include "kernels/hydraulics/CellValues.h"
#include "kernels/hydraulics/InternalFluxes.h"

namespace kernels::test {

inline constexpr double gravity = 9.81;
inline constexpr double minWaterDepth = 1e-3;

template <typename Real>
class HydraulicParameters {
public:
  HydraulicParameters() {
    using model::ParameterID;
    setReal(ParameterID::Gravity, gravity);
    setReal(ParameterID::InvGravity, 1.0 / gravity);
    setReal(ParameterID::MinWaterDepth, minWaterDepth);
    setReal(ParameterID::MaxVelocity, 5.0);
    setReal(ParameterID::CFLnumber, 0.9);
    setReal(ParameterID::DTmax, 10.0);
    setReal(ParameterID::FluidDensity, 1000.0);
    setReal(ParameterID::MorphStart, 1e12);
    setInt(ParameterID::FrictionOn, 1);
    setInt(ParameterID::FrictionType, 1);
  }
  ~HydraulicParameters() {
    std::fill(std::begin(G_INT), std::end(G_INT), 0);
    std::fill(std::begin(G_REAL<Real>), std::end(G_REAL<Real>), Real(0));
    G_Debug = 0;
  }
  HydraulicParameters(const HydraulicParameters&) = delete;
  HydraulicParameters& operator=(const HydraulicParameters&) = delete;

  static void setReal(model::ParameterID id, double value) {
    G_REAL<Real>[static_cast<int>(id)] = static_cast<Real>(value);
  }
  static void setInt(model::ParameterID id, int value) { G_INT[static_cast<int>(id)] = value; }
};

// A cell as the flux bodies see it: (H, qx, qy) and its bed elevation.
template <typename Real>
struct Cell {
  std::array<Real, 3> state;
  Real bottom;
};

// The internal-edge body on two cell states, as the step runs it: the cells' values first
// (charSize and limit null when no time step is gathered).
template <typename Real>
void internalEdgeFlux(const Real* n, int wetL, int wetR, const Real* stateL, const Real* stateR, Real bottomL,
                      Real bottomR, Real* flux, const Real* charSize, Real* limit) {
  Real valuesL[CellValueCount], valuesR[CellValueCount];
  kernel_HYDRAULICS_CellValues(stateL, &bottomL, &wetL, valuesL);
  kernel_HYDRAULICS_CellValues(stateR, &bottomR, &wetR, valuesR);
  kernel_HYDRAULICS_InternalFluxes(n, valuesL, valuesR, flux, charSize, limit);
}

}  // namespace kernels::test
