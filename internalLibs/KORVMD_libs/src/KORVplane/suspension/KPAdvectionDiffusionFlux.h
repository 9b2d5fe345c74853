// What carries the suspended load across one edge of the plane grid in a suspension step: an
// advective volume [m3] and a diffusive rate [m3/s] per suspended class, positive from the
// edge's left cell to its right cell (at the boundary: out of the domain). Every edge holds one
// flux object (Edge::getAdvecDiffFlux); the cell update of the calculus sums them.
//
//   AdvectionDiffusionFlux  the contract of every kind, and the edge's upper concentration
//                           (initCoben, refreshCoben) of the "mdpm" scheme
//   AdvecDiffInternal       an inner edge: the upper concentration is the mean of its two
//                           cells; the diffusive rate -D (h grad c)_edge . (dy, -dx) with D the
//                           constant diffusion factor or 2/15 sqrt(hL |uL| hR |uR|) ("dynamic")
//   AdvecDiffUpwindFlux     the first-order upwind flux: c Q dt with c = Vs / (Vs + V) of the
//                           upstream cell at the start of the step (0 for a cell with neither)
//
// The boundary kinds are in KPSuspensionBoundaries.h. Each edge's object is written by one
// thread in the calculus' edge loop, from cell states no thread changes meanwhile.
#pragma once

#include <cstddef>
#include <vector>

namespace KorvPlane {

class AdvecDiffCalc;
class Edge;

class AdvectionDiffusionFlux {
public:
  explicit AdvectionDiffusionFlux(const AdvecDiffCalc& calculus);
  virtual ~AdvectionDiffusionFlux() = default;

  // Both lists and totals of the step.
  virtual void computeFlux(Edge& edge) = 0;
  virtual bool isBoundary() const { return false; }
  virtual bool isWall() const { return false; }
  // Fills the edge's upper concentrations once at set-up ("mdpm").
  virtual void initCoben(Edge& edge) = 0;
  // At the start of every "mdpm" step; nothing unless the flux feeds the edge from outside.
  virtual void refreshCoben(Edge&) {}

  double totalAdvectiveFlux_ = 0.0;
  double totalDiffusiveFlux_ = 0.0;
  std::vector<double> advectiveFluxes_;  // [m3] of the step
  std::vector<double> diffusiveFluxes_;  // [m3/s]

protected:
  void clearAdvective();
  void clearDiffusive();

  const AdvecDiffCalc& calculus_;
};

class AdvecDiffInternal : public AdvectionDiffusionFlux {
public:
  using AdvectionDiffusionFlux::AdvectionDiffusionFlux;

  void initCoben(Edge& edge) override;
  // The diffusive rates of the step from the cells' concentration gradients; fatal for an edge
  // without a right cell.
  void computeDiffusiveFlux(const Edge& edge);
};

class AdvecDiffUpwindFlux : public AdvecDiffInternal {
public:
  using AdvecDiffInternal::AdvecDiffInternal;

  void computeFlux(Edge& edge) override;
};

}  // namespace KorvPlane
