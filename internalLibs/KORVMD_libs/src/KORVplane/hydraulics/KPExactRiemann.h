// The exact Riemann problem of the 1D shallow-water equations in the normal direction of an
// edge: the star state by Newton's iteration on the depth function, and the state at the edge
// (x/t = 0), dry beds and a dry region between separating waves included. The plane's Exact
// solver and the exact flux across a cut in the mesh (an open gate) both sample their edges
// with these.
#pragma once

namespace KorvPlane {

// One side of the edge in its own frame: depth, normal and tangential velocity, celerity.
struct NormalState {
  double h = 0.0;
  double un = 0.0;
  double ut = 0.0;
  double c = 0.0;
};

struct StarState {
  double h = 0.0;
  double u = 0.0;
  bool converged = true;  // within 500 steps
};

// Newton's iteration for two wet sides: start from the two-rarefaction estimate (the
// two-shock estimate when that exceeds the smaller depth), at most 500 steps until the relative
// change is within the tolerance, later iterates kept at or above the smaller depth; the star
// velocity from the depth functions at the depth found.
StarState solveStarState(const NormalState& left, const NormalState& right, double g, double tolerance);

// Whether the state at the edge is one of the dry cases: a side at or below hMin, or two sides
// that separate so fast that a dry region opens between their waves.
bool opensDryRegion(const NormalState& left, const NormalState& right, double hMin);

// The state at the edge. A side at or below hMin is dry; a dry region opening between the two
// waves stands at depth hMin without velocity.
NormalState sampleExact(const NormalState& left, const NormalState& right, double g, double hMin, double tolerance);

}  // namespace KorvPlane
