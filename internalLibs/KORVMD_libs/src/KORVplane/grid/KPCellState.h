// The hydraulic state of a plane cell and the per-cell and per-edge working values that the
// scheme and the suspended-load model keep with it.
//
// ConsVar: h, u, v being computed (u and v hold the momenta hu, hv while a cell is updated),
// their start-of-step copies and the derived values of the last completed step (velocity,
// speed, flow direction, v/u, water surface before and after, centre bed elevation).
#pragma once

#include "KORVcore/KorvVector.h"
#include "KORVplane/suspension/KPSuspensionState.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace KorvPlane {

// The subsurface under a cell: water content and pore pressure, set by the initial conditions
// and the pore-pressure coupling.
struct TmpVarElemSubsurface {
  double theta_ = 0.0;         // water content [-]
  double porePressure_ = 0.0;  // [Pa]
};

// The hydraulic values of a cell, copied as a whole by the strong coupling's snapshot.
struct HydraulicValues {
  double h_ = 0.0;  // depth [m]
  double u_ = 0.0;  // velocities [m/s]
  double v_ = 0.0;
  double hOld_ = 0.0;  // start-of-step copies
  double uOld_ = 0.0;
  double vOld_ = 0.0;
  Korvella::Vector2 velocity_;
  double speed_ = 0.0;            // |(u, v)|
  Korvella::Vector2 direction_;   // unit flow direction, zero when the speed is at most 1e-15
  double ratioVU_ = 0.0;          // v/u, 1e15 when |u| is at most 1e-15
  double wseOld_ = 0.0;           // water surface of the step before [m]
  double wse_ = 0.0;              // h plus the centre bed elevation [m]
  double zCenter_ = 0.0;          // copy of the centre bed elevation [m]
};

struct ConsVar : HydraulicValues {
  ConsVar() = default;
  // Copies take the suspended concentrations along.
  ConsVar(const ConsVar& other);
  ConsVar& operator=(const ConsVar& other);
  ~ConsVar() = default;

  std::unique_ptr<ConsVarSusp> suspension_;  // with a suspended load only
};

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
// of the step [m2/s2] (bed slope, bed friction, wall friction, internal friction), each (x, y).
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
