// DepthOnlyFlux: the mass flux of an edge between the hydraulic steps of a morphological cycle,
// as a function of the depths the depth-only steps move. Every volume that the depth-only steps
// move (over the boundaries, from the sources, between the cells) stays in the cells, and the
// next hydraulic step goes on from it; so these fluxes must follow the water: the last fluxes
// kept over the cycle would act as one explicit step of the whole cycle on the waves and grow
// the cells' out-of-phase modes without bound.
//
// The flux is that of the hydraulic step, linearised in the cells' depths h and normal unit
// discharges q = h u_n at the velocities the hydraulic step left:
//
//   F = offset + left q_L + right q_R + diffusion (h_L - h_R),
//
// on an inner edge between two wet cells the HLL mass flux with the outer wave speeds S_L, S_R of
// the hydraulic step's start (left = L S_R / (S_R - S_L), right = -L S_L / (S_R - S_L),
// diffusion = -L S_L S_R / (S_R - S_L); the upwind side's discharge alone where both speeds
// point one way), its offset such that the hydraulic step's own flux F0 comes out at that step's
// start. An open boundary's outflow follows its cell's depth, F = F0 h_L / h_L0; an inflow and a
// structure's pair of edges keep F0 (offset only), a hydrograph's inflow is set by its boundary.
// An inner edge with a dry cell carries nothing: a wetting or drying front moves at the hydraulic
// steps (the flux of its wet/dry treatment, kept over the steps, wets or drains a film far
// beyond the front: a river's floodplain at its outlet flooded by a cycle of 5 within two
// minutes, its outflow then broken down). Depths below zero count as 0.
//
// The water moves with the flow: between the hydraulic steps a cell's velocities follow its
// depth as those of uniform flow do, u ~ h^(2/3) (uniformFlowExponent), so that the flow responds
// to the water a cell gains or loses over the cycle as a kinematic wave (keeping h u instead would
// slow the flow where water arrives, and on supercritical flow it makes the depth and the
// discharge grow without bound; keeping u would let a rising flood speed the flow up only at the
// hydraulic steps: a fed reach's bed 25 mm off the uncycled run's with a cycle of 10 instead of 2
// mm). The pressure acts on the discharges at the hydraulic steps only, and under the step's
// Courant number these fluxes move the depths stably whatever the cycle's length.
#pragma once

namespace KorvPlane {

// The exponent of the depth in the velocity of uniform flow (Manning and Strickler).
inline constexpr double uniformFlowExponent = 2.0 / 3.0;

struct DepthOnlyFlux {
  double at(double hL, double qL, double hR, double qR) const {
    return offset + left * qL + right * qR + diffusion * ((hL > 0.0 ? hL : 0.0) - (hR > 0.0 ? hR : 0.0));
  }

  double offset = 0.0;     // [m3/s]
  double left = 0.0;       // times the left cell's normal unit discharge [m]
  double right = 0.0;      // times the right cell's [m]
  double diffusion = 0.0;  // times the difference of the depths [m2/s]
  bool setByBoundary = false;  // the edge's boundary sets its flux (offset: that of the hydraulic step)
};

// One side of an edge at the hydraulic step's start: depth and normal velocity (along the edge's
// normal, from the left cell into the right one).
struct DepthOnlySide {
  double h;
  double un;
};

// The flux of an inner edge of length L between two wet cells whose hydraulic flux was flux.
DepthOnlyFlux linearisedMassFlux(double flux, double length, DepthOnlySide left, DepthOnlySide right, double gravity);
// The flux of an open boundary's outflow flux from its cell of depth h (> 0).
DepthOnlyFlux outflowFollowingDepth(double flux, double h);
// The flux that keeps its value, and that which its boundary sets.
inline DepthOnlyFlux keptFlux(double flux) { return {flux, 0.0, 0.0, 0.0, false}; }
inline DepthOnlyFlux setByBoundary(double flux) { return {flux, 0.0, 0.0, 0.0, true}; }

}  // namespace KorvPlane
