/*
 * Lets water leave the plane through a gate or over a weir on its rim. At each step prepareStep
 * gives every edge one of its ready-made fluxes, chosen from the series value, the bed and the
 * cell's water level. Once a flux is computed, adjustEdgeFlux can reduce an outflow according to
 * the level received from a coupled partner; without such a level it changes nothing.
 */
#include "KORVplane/boundaries/KPStructureBnd.h"

#include "KORVparse/plane/IRbndr2d.h"
#include "KORVplane/grid/KPEdge.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/grid/KPStrings.h"

namespace KorvPlane {

namespace {
// One factor for all three components keeps their ratios, so throttling the discharge does not
// change the flow's direction.
void scale(FluxValues& flux, double factor) {
  flux.fluxH_ *= factor;
  flux.fluxX_ *= factor;
  flux.fluxY_ *= factor;
}
}  // namespace

GateBnd::GateBnd(double hMin, RiemSolver* riemannSolver, const Grid& grid, const KORVparse::IRbndr2d& block,
                 Korvella::BoundarySerie* gateLevel)
    : Boundary(hMin, riemannSolver), my_(block.my_) {
  resolveEdgeStrings(grid, {block.string_name_});
  checkBoundaryEdgeStrings();
  setSerie(gateLevel);
  for (std::size_t i = 0; i < edgeStrings_.front()->size(); ++i)
    fluxes_.push_back({std::make_unique<ZeroGradientFlux>(riemannSolver, this),
                       std::make_unique<WallFlux>(riemannSolver, this), std::make_unique<GateFlux>(riemannSolver, this)});
}

void GateBnd::prepareStep() {
  const double gate = getSerieValue();
  const EdgeString& string = *edgeStrings_.front();
  for (std::size_t i = 0; i < string.size(); ++i) {
    Edge& edge = *string[i];
    const double bed = edge.getMeanBedLevel();
    // The closed test comes first: a gate down at the bed is a wall however high the water stands.
    // No mode is remembered here, so the choice depends on the current step alone.
    if (gate <= hMin_ + bed) edge.setFlux(fluxes_[i].wall.get());
    else if (edge.leftCell()->startState().wse_ > hMin_ + gate) edge.setFlux(fluxes_[i].structure.get());
    else edge.setFlux(fluxes_[i].free.get());
  }
}

void GateBnd::adjustEdgeFlux(Edge& edge, const std::vector<double>& values) {
  FluxValues& flux = edge.getFluxValues();
  // Only positive fluxH_ is throttled, and only when the flux passed no values along.
  if (receivedLevel_ == nullptr || !(flux.fluxH_ > 0.0) || !values.empty()) return;
  const StartState& cell = edge.leftCell()->startState();
  // The outflow fades linearly as the partner's level rises above the cell's, up to a third of the
  // depth. At depth 1.5, c is 0.5; a partner 0.2 higher leaves the factor 0.6.
  const double c = cell.hOld_ / 3.0;
  const double d = receivedLevel_->getNewValue() - cell.wse_;
  // Also covers zero depth: c is then 0 and any positive d ends here, before the division.
  if (d > c) flux.setZero();
  else if (d > 0.0) scale(flux, 1.0 - d / c);
}

WeirBnd::WeirBnd(double hMin, RiemSolver* riemannSolver, const Grid& grid, const KORVparse::IRbndr2d& block,
                 Korvella::BoundarySerie* crest)
    : Boundary(hMin, riemannSolver), law_(block.my_) {
  resolveEdgeStrings(grid, {block.string_name_});
  checkBoundaryEdgeStrings();
  setSerie(crest);
  for (std::size_t i = 0; i < edgeStrings_.front()->size(); ++i)
    fluxes_.push_back({std::make_unique<ZeroGradientFlux>(riemannSolver, this),
                       std::make_unique<WallFlux>(riemannSolver, this), std::make_unique<WeirFlux>(riemannSolver, this)});
}

void WeirBnd::prepareStep() {
  const double crest = getSerieValue();
  const EdgeString& string = *edgeStrings_.front();
  for (std::size_t i = 0; i < string.size(); ++i) {
    Edge& edge = *string[i];
    const Element& cell = *edge.leftCell();
    const double edgeLevel = edge.getMeanBedLevel();
    const double level = cell.startState().wse_;
    bool over = false;
    // The margin hMin_ applies only where the edge governs. With edge level 1.5 and hMin_ 0.01, a
    // crest of 2.0 is overflowed at 2.005, but a crest of 1.0 needs a level above 1.51.
    if (cell.isFullyWet()) over = crest > edgeLevel ? level > crest : level > edgeLevel + hMin_;
    // The cast gives both branches the common type Flux*, which the conditional operator needs.
    edge.setFlux(over ? fluxes_[i].structure.get() : static_cast<Flux*>(fluxes_[i].wall.get()));
  }
}

void WeirBnd::adjustEdgeFlux(Edge& edge, const std::vector<double>& values) {
  FluxValues& flux = edge.getFluxValues();
  // Exactly two values must come with the flux, as both are passed to the weir law below.
  if (receivedLevel_ == nullptr || !(flux.fluxH_ > 0.0) || values.size() != 2) return;
  const double downstream = receivedLevel_->getNewValue();
  const double upstream = edge.leftCell()->startState().wse_;
  // A partner level above the upstream one stops the outflow but never reverses it; equal levels
  // still go through the weir law.
  if (downstream > upstream) flux.setZero();
  else scale(flux, law_.getSubmergenceFactor(values[0], upstream, downstream, values[1]));
}

}  // namespace KorvPlane
