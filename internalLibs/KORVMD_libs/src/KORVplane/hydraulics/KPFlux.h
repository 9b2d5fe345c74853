// Flux: the object that computes what crosses an edge of the plane grid in a step (a Riemann
// solver on an inner edge, a boundary or inner-structure flux on the others), and FluxValues,
// what it computed, kept with the edge. The three values are integrated over the edge (m3/s and
// m4/s2) and count positive from the edge's left cell to its right cell. A flux object keeps no
// state of an edge: the region's inner edges share one solver, and the step's edge loop lets
// several threads call it at once.
#pragma once

namespace KorvPlane {

class Edge;
struct ConsVar;

struct FluxValues {
  void setZero() { fluxH_ = fluxX_ = fluxY_ = 0.0; }

  double fluxH_ = 0.0;  // mass flux [m3/s]
  double fluxX_ = 0.0;  // momentum fluxes in x and y [m4/s2]
  double fluxY_ = 0.0;
};

class Flux {
public:
  virtual ~Flux() = default;
  // Writes the three values of the edge from its reconstructed states; hMin is the minimum
  // water depth.
  virtual void computeFlux(Edge& edge, double hMin) = 0;
  // The same where the caller holds the states of the edge's cells (right: none at the mesh
  // boundary), so that a flux that reads them need not reach them through the cells.
  virtual void computeFluxFrom(Edge& edge, const ConsVar& left, const ConsVar* right, double hMin) {
    (void)left;
    (void)right;
    computeFlux(edge, hMin);
  }
  // Walls and discharge inflows, which the bed load treats apart from outflows.
  virtual bool isInflowOrWall() const { return false; }
  // Only a closed wall: the wall friction of a boundary cell counts its wetted part.
  virtual bool isWall() const { return false; }
};

}  // namespace KorvPlane
