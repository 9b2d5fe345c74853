// The hydraulic state of a plane cell and the per-cell and per-edge working values that the
// scheme and the suspended-load model keep with it.
//
// StartState: the start-of-step depth, velocities and water surface, which the passes over edges
// read of the cells on both sides; the cell's velocity and speed follow from them.
// ConsVar: h, u, v being computed (u and v hold the momenta hu, hv while a cell is updated) and
// the centre bed elevation of the last completed step.
#pragma once

#include "KORVcore/KorvVector.h"
#include "KORVplane/suspension/KPSuspensionState.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace KorvPlane {

// The subsurface under a cell: water content and pore pressure, set by the initial conditions
// and the pore-pressure coupling.
struct TmpVarElemSubsurface {
  double theta_ = 0.0;         // water content [-]
  double porePressure_ = 0.0;  // [Pa]
};

// The values of a cell at the start of a step: one compact entry per cell in the grid's
// CellValues, so that the edge pass, the time-step limit and the update's test of which fluxes a
// cell takes load 32 bytes of each cell across an edge.
struct StartState {
  Korvella::Vector2 velocity() const { return {uOld_, vOld_}; }
  double speed() const { return std::sqrt(uOld_ * uOld_ + vOld_ * vOld_); }

  double hOld_ = 0.0;  // depth [m]
  double uOld_ = 0.0;  // velocities [m/s]
  double vOld_ = 0.0;
  double wse_ = 0.0;   // water surface: the depth plus the centre bed elevation [m]
};
static_assert(sizeof(StartState) == 32, "two start states to a cache line");

// The hydraulic values of a cell besides its StartState, copied as a whole by the strong
// coupling's snapshot.
struct HydraulicValues {
  double h_ = 0.0;  // depth [m]
  double u_ = 0.0;  // velocities [m/s]
  double v_ = 0.0;
  double zCenter_ = 0.0;  // the centre bed elevation that the water surface was last formed on [m]
};

// The cell's suspended concentrations are in its CellExtras (Element::getSuspendedState).
struct ConsVar : HydraulicValues {};

// Sets a cell's state and its start-of-step state both to depth h and velocities (u, v) on the
// centre bed elevation z (the initial conditions, a restart).
inline void setStateAt(ConsVar& state, StartState& start, double h, double u, double v, double z) {
  state.h_ = h;
  state.u_ = u;
  state.v_ = v;
  state.zCenter_ = z;
  start = {h, u, v, h + z};
}

// The reconstructed sides of an edge: depth, velocities and water level left and right.
struct Reconstruction {
  double uL_ = 0.0, uR_ = 0.0, vL_ = 0.0, vR_ = 0.0;
  double hL_ = 0.0, hR_ = 0.0;
  double wseL_ = 0.0, wseR_ = 0.0;
};

// What an edge history reads of one edge, kept only while such an output asks for it: the
// edge's reconstructed sides of the last step and the flux computation's
// state at the edge: depth, normal and tangential velocity, and the momentum terms u2h
// (advective normal momentum), gh2 (pressure) and v2h (tangential momentum). An entry that the
// installed flux does not write keeps its value.
struct MonitoringEdge {
  // The six entries of the state at the edge, in the order of the history's values' names.
  void setState(double depthAtEdge, double normal, double tangential, double normalMomentum, double pressure,
                double tangentialMomentum) {
    depth = depthAtEdge;
    uNorm = normal;
    vTang = tangential;
    u2h = normalMomentum;
    gh2 = pressure;
    v2h = tangentialMomentum;
  }
  void clearState() { setState(0.0, 0.0, 0.0, 0.0, 0.0, 0.0); }

  Reconstruction sides;
  double u2h = 0.0, gh2 = 0.0, v2h = 0.0;
  double depth = 0.0, uNorm = 0.0, vTang = 0.0;
};

// What the hydraulic step keeps of one cell for the outputs that ask for it: the balanced sums
// of the discharges [m3/s] and momentum fluxes [m4/s2] over its edges and the momentum sources
// of the step [m2/s2] (bed slope, bed friction, wall friction, internal friction), each (x, y);
// the sources are 0 in a step the cell begins dry.
struct MonitoringElement {
  double dischargeFluxes = 0.0;
  Korvella::Vector2 momentumFluxes;
  Korvella::Vector2 bedSource;
  Korvella::Vector2 frictionSource;
  Korvella::Vector2 wallFrictionSource;
  Korvella::Vector2 internalFrictionSource;
};

// The discharge that the external sources of a cell gave in its last step [m3/s], positive for
// a source, negative for a sink.
struct MonitoringElementExtDischarge {
  double discharge = 0.0;
};

}  // namespace KorvPlane
