// Flux: what crosses one edge of the plane grid in a step, and the object that computes it (a
// Riemann solver on an inner edge, a boundary or inner-structure flux on the others). The three
// values are integrated over the edge (m3/s and m4/s2) and count positive from the edge's left
// cell to its right cell. Each edge has its own flux object, written by one thread in the
// step's edge loop.
#pragma once

namespace KorvPlane {

class Edge;

class Flux {
public:
  virtual ~Flux() = default;
  // Writes the three values of the edge from its reconstructed states; h_min is the minimum
  // water depth.
  virtual void computeFlux(Edge& edge, double hMin) = 0;
  virtual bool isBoundary() const { return false; }

  double fluxH_ = 0.0;  // mass flux [m3/s]
  double fluxX_ = 0.0;  // momentum fluxes in x and y [m4/s2]
  double fluxY_ = 0.0;
};

}  // namespace KorvPlane
