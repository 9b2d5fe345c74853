/*
 * Lets water leave freely across a string and, in a two-way coupling, holds back the mass flux
 * when the partner's level rises above the cell's. The fluxes are installed once, by the
 * constructor.
 */
#include "KORVplane/boundaries/KPZeroGradientBnd.h"

#include "KORVparse/plane/IRbndr2d.h"
#include "KORVplane/grid/KPEdge.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/grid/KPStrings.h"

namespace KorvPlane {

ZeroGradientBnd::ZeroGradientBnd(double hMin, RiemSolver* riemannSolver, const Grid& grid,
                                 const KORVparse::IRbndr2d& block)
    : Boundary(hMin, riemannSolver) {
  resolveEdgeStrings(grid, {block.string_name_});
  checkBoundaryEdgeStrings();
  for (Edge* edge : *edgeStrings_.front()) {
    fluxes_.push_back(std::make_unique<ZeroGradientFlux>(riemannSolver, this));
    edge->setFlux(fluxes_.back().get());
  }
}

void ZeroGradientBnd::adjustEdgeFlux(Edge& edge, const std::vector<double>& values) {
  if (receivedLevel_ == nullptr || !values.empty()) return;
  FluxValues& flux = edge.getFluxValues();
  const double cell = edge.leftCell()->startState().wse_;
  const double r = receivedLevel_->getNewValue() - cell;
  const double q = 0.25 * (cell - edge.getMeanBedLevel());
  // The second branch is reached only with 0 < r < q, so the division never meets q = 0. Cell
  // level 3.0, mean bed 1.0 and partner level 3.2 give q = 0.5, r = 0.2 and a factor of 0.6. The
  // momentum fluxes stay as they are.
  if (r >= q) flux.fluxH_ = 0.0;
  else if (r > 0.0) flux.fluxH_ *= 1.0 - r / q;
}

}  // namespace KorvPlane
