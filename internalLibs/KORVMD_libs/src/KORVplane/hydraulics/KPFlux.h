// Flux: the object that computes what crosses an edge of the plane grid in a step (a Riemann
// solver on an inner edge, a boundary or inner-structure flux on the others), and FluxValues,
// what it computed, kept with the edge. The three values are integrated over the edge (m3/s and
// m4/s2) and count positive from the edge's left cell to its right cell. A flux object keeps no
// state of an edge: the region's inner edges share one solver, and the step's edge loop lets
// several threads call it at once.
#pragma once

namespace KorvPlane {

class Edge;
struct Reconstruction;
struct StartState;

struct FluxValues {
  void setZero() { fluxH_ = fluxX_ = fluxY_ = 0.0; }

  double fluxH_ = 0.0;  // mass flux [m3/s]
  double fluxX_ = 0.0;  // momentum fluxes in x and y [m4/s2]
  double fluxY_ = 0.0;
};

// The Riemann solvers by kind, so that the step's edge pass runs the region's own without a
// virtual call; every other flux is of kind other.
enum class FluxKind : unsigned char { other, hll, hllc, exact };

// How a boundary edge's mass flux goes on in the depth-only steps of a morphological cycle
// (KPDepthOnlyFlux.h): kept as the hydraulic step left it (an inflow, a structure's pair of edges,
// which must move the same water), an outflow that follows its cell's depth, or set by its
// boundary before each of those steps (Boundary::setDepthOnlyFluxes).
enum class DepthOnlyRule : unsigned char { kept, outflowFollowsDepth, setByBoundary };

class Flux {
public:
  virtual ~Flux() = default;
  // Writes the three values of the edge from its reconstructed states (which a boundary flux
  // may complete with a ghost state); hMin is the minimum water depth.
  virtual void computeFlux(Edge& edge, Reconstruction& states, double hMin) = 0;
  // The same where the caller holds the start-of-step states of the edge's cells (right: none at
  // the mesh boundary), so that a flux that reads them need not reach them through the cells.
  virtual void computeFluxFrom(Edge& edge, Reconstruction& states, const StartState& left, const StartState* right,
                               double hMin) {
    (void)left;
    (void)right;
    computeFlux(edge, states, hMin);
  }
  // The same on the reconstruction that the edge's grid keeps.
  void computeFlux(Edge& edge, double hMin);
  // Walls and discharge inflows, which the bed load treats apart from outflows.
  virtual bool isInflowOrWall() const { return false; }
  // Only a closed wall: the wall friction of a boundary cell counts its wetted part.
  virtual bool isWall() const { return false; }
  virtual DepthOnlyRule depthOnlyRule() const { return DepthOnlyRule::kept; }
  // A structure inside the mesh joins two boundary edges, whose water leaves the one cell and
  // enters the other (KPInnerStructureFluxes.h): the active edge's flux writes the values of
  // both and names the partner's edge; the partner's flux says that the pair writes its values.
  virtual Edge* pairedEdge() const { return nullptr; }
  virtual bool writtenByPair() const { return false; }
  FluxKind kind() const { return kind_; }

protected:
  Flux() = default;
  explicit Flux(FluxKind kind) : kind_(kind) {}

private:
  FluxKind kind_ = FluxKind::other;
};

}  // namespace KorvPlane
