/*
 * Prepares a river chain for the transport of suspended material and supplies the building blocks
 * of a time step. The constructor hangs a flux object on the edges and sets their start values
 * from the concentrations of the elements, which therefore have to be in place before. In a step
 * the flux objects write their results into the edges, classTerms and totalTerms turn these into
 * volumes for an element, and finishStep makes the new concentrations current. The state itself
 * lives in the grid's edges and elements.
 */
#include "KORVchain/suspension/KCAdvecDiffCalc.h"

#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCGrid.h"
#include "KORVchain/suspension/KCSuspensionInput.h"
#include "KORVcore/ParallelLoop.h"

#include <cmath>

namespace KorvChain {

namespace {

// An end edge has an element on one side only. Its advective values are concentrations under every
// scheme, which decides how the terms below scale them.
bool isBoundaryEdge(const Edge& edge) {
  return edge.elemLft_ == nullptr || edge.elemRgt_ == nullptr;
}

}  // namespace

// The number of classes is read from the first element, so the grid's concentration vectors must
// already have their size. The sources are stored in element order, so an element's index also
// finds its source.
AdvecDiffCalc::AdvecDiffCalc(Grid& grid, double minWaterDepth, const SuspensionInput& input)
    : Calculus(grid, minWaterDepth),
      numClasses_(grid.getNumElements() > 0 ? grid.getElement(0).susp_.classC_.size() : 0),
      hasInnerEdges_(grid.getNumEdges() > 2) {
  for (std::size_t i = 0; i < grid_.getNumElements(); ++i)
    externalSources_.push_back(
        input.findSource(grid_.getElement(i).getCrossSection()->getSectionName()));
  // Without a scheme the inner edges get no flux object: the sweep passes over them and their
  // terms count as 0.
  const AdvecDiffInternal* prototype = input.getScheme();
  if (prototype != nullptr) schemeType_ = prototype->getType();
  // The slope table lives in the prototype's copies, which share it.
  std::unique_ptr<AdvecDiffInternal> seeded = prototype ? prototype->copyForEdge() : nullptr;
  if (auto* holly = dynamic_cast<HollyPreiss*>(seeded.get())) seedHollyPreissmannSlopes(*holly);
  const std::size_t last = grid_.getNumEdges() - 1;
  grid_.getEdge(0).advecDiffFlux_ = input.getBoundary("NO");
  for (std::size_t e = 1; e < last && seeded; ++e)
    grid_.getEdge(e).advecDiffFlux_ = seeded->copyForEdge();
  grid_.getEdge(last).advecDiffFlux_ = input.getBoundary("NU");
  if (auto* outflow = dynamic_cast<AdvecDiffOutDownCoupling*>(input.getBoundary("NU").get()))
    outflow->setLastEdge(&grid_.getEdge(last));
  if (schemeType_ == typeHolly || schemeType_ == typeMdpm) setMdpmStartValues();
}

// The slope is the difference right minus left over the distance, e.g. concentrations of 4 on the
// left and 2 on the right, 100 apart, give -0.02. The distance is taken without its sign, so the
// direction of the coordinate does not matter. The first edge has no left element and starts with
// 0.
void AdvecDiffCalc::seedHollyPreissmannSlopes(HollyPreiss& prototype) {
  prototype.seedSlope(0, 0.0);
  for (std::size_t e = 1; e + 1 < grid_.getNumEdges(); ++e) {
    const Edge& edge = grid_.getEdge(e);
    const double distance = std::fabs(edge.elemRgt_->getCrossSection()->lCoord_ -
                                      edge.elemLft_->getCrossSection()->lCoord_);
    prototype.seedSlope(
        static_cast<int>(e),
        (edge.elemRgt_->susp_.totalC_ - edge.elemLft_->susp_.totalC_) / distance);
  }
}

// Inner edges start with the mean of their two elements, on both sides alike. An end edge takes
// the values of its one element and sets only the side that faces it.
void AdvecDiffCalc::setMdpmStartValues() {
  const std::size_t last = grid_.getNumEdges() - 1;
  for (std::size_t e = 0; e <= last; ++e) {
    AdvecDiffEdgeVar& values = grid_.getEdge(e).advecDiff_;
    const Element* left = grid_.getEdge(e).elemLft_;
    const Element* right = grid_.getEdge(e).elemRgt_;
    if (left == nullptr || right == nullptr) {
      const SuspendedVar& next = (left != nullptr ? left : right)->susp_;
      values.currentC_ = values.newSideSum_ = next.totalC_;
      (left != nullptr ? values.leftSideC_ : values.rightSideC_) = next.classC_;
      continue;
    }
    values.currentC_ = values.newSideSum_ = 0.5 * (left->susp_.totalC_ + right->susp_.totalC_);
    for (std::size_t k = 0; k < numClasses_; ++k)
      values.leftSideC_[k] = values.rightSideC_[k] =
          0.5 * (left->susp_.classC_[k] + right->susp_.classC_[k]);
  }
}

void AdvecDiffCalc::step(TimeStep& timeStep) { runStep(timeStep.getTimeStep()); }

void AdvecDiffCalc::computeEdgeFluxes(TimeStep& timeStep) {
  sweepEdgeFluxes(timeStep.getTimeStep());
}

// The ascending order also serves the outflow boundaries, which read the results of the edge
// before them from the same sweep.
void AdvecDiffCalc::sweepEdgeFluxes(double dt) {
  for (std::size_t e = 0; e < grid_.getNumEdges(); ++e) {
    Edge& edge = grid_.getEdge(e);
    if (edge.advecDiffFlux_) edge.advecDiffFlux_->computeFlux(edge, dt);
  }
}

// Only for chains whose inner edges carry the Holly-Preissmann scheme, as the cast is not checked.
// The range leaves out the two end edges and is empty when there are no others.
void AdvecDiffCalc::predictHollyPreissmannEdges(double dt) {
  const int numInner = static_cast<int>(grid_.getNumEdges()) - 2;
  Korvella::forEachIndex(1, numInner + 1, elementsPerChunk, [&](int e) {
    Edge& edge = grid_.getEdge(static_cast<std::size_t>(e));
    static_cast<HollyPreiss&>(*edge.advecDiffFlux_).predictEdgeValue(edge, dt);
  });
}

void AdvecDiffCalc::prepareDownstreamEdge() {
  Element& last = grid_.getElement(grid_.getNumElements() - 1);
  if (last.consVar_.discharge_ > 0.0) grid_.getLastEdge().advecDiff_.leftSideC_ = last.susp_.classC_;
}

// The sum is set to 0 first, as it is built up anew on each call. An element writes only to its
// own state, so the loop can run in parallel.
void AdvecDiffCalc::evaluateExternalSources(double) {
  const int numElements = static_cast<int>(grid_.getNumElements());
  Korvella::forEachIndex(0, numElements, elementsPerChunk, [&](int i) {
    SuspendedVar& state = grid_.getElement(static_cast<std::size_t>(i)).susp_;
    const SuspensionSource* source = externalSources_[static_cast<std::size_t>(i)];
    state.sumExternalSources_ = 0.0;
    for (std::size_t k = 0; k < numClasses_; ++k) {
      state.externalSources_[k] = source != nullptr ? source->getSource(k) : 0.0;
      state.sumExternalSources_ += state.externalSources_[k];
    }
  });
}

// Classes of 2 and 3 with a new total of 10 get the factor 2 and become 4 and 6. Returning at a
// sum of 0 avoids a division by zero.
void AdvecDiffCalc::rescaleClassConcentrations(Element& element) {
  SuspendedVar& state = element.susp_;
  double sum = 0.0;
  for (double c : state.classCNew_) sum += c;
  if (sum == state.totalCNew_ || sum == 0.0) return;
  const double factor = state.totalCNew_ / sum;
  for (double& c : state.classCNew_) c *= factor;
}

void AdvecDiffCalc::classTerms(const Element& element, std::size_t k, double dt,
                               double& advectedUp, double& advectedDown, double& diffusiveUp,
                               double& diffusiveDown) const {
  // Tells which of the two edges lies upstream: edge 0 when the flow is downstream, otherwise edge
  // 1.
  const bool downstream = element.consVar_.discharge_ / element.consVar_.area_ >= 0.0;
  auto terms = [&](const Edge& edge, bool againstFlow, double& advected, double& diffusive) {
    const AdvecDiffEdgeVar& values = edge.advecDiff_;
    const double discharge = edge.tmpVar_.massFlux_;
    if (!edge.advecDiffFlux_) {
      advected = diffusive = 0.0;
      return;
    }
    const bool boundary = isBoundaryEdge(edge);
    // Water comes in through this end edge, so the class values are formed from the boundary's
    // fractions and the totals rather than from the stored class values.
    if (boundary && againstFlow) {
      const double fraction = edge.advecDiffFlux_->getFractionsOld()[k];
      advected = fraction * values.advectiveSum_ * discharge * dt;
      diffusive = fraction * values.diffusiveSum_ * dt;
      return;
    }
    // Concentrations still need discharge and time: 0.5 with a discharge of 20 and a dt of 10 is a
    // volume of 100. An MDPM value on an inner edge is such a volume already and is taken as it
    // is; the diffusive part is a rate in both cases.
    const bool volumes = !boundary && schemeType_ == typeMdpm;
    advected = values.advectiveValues_[k] * (volumes ? 1.0 : discharge * dt);
    diffusive = values.diffusiveValues_[k] * dt;
  };
  terms(*element.getEdge(0), downstream, advectedUp, diffusiveUp);
  terms(*element.getEdge(1), !downstream, advectedDown, diffusiveDown);
}

// Gives the net terms, downstream edge minus upstream edge, where classTerms returns both sides
// apart. With 100 coming in and 80 going out advected is -20, which the balance subtracts, so the
// element gains 20.
void AdvecDiffCalc::totalTerms(const Element& element, double dt, double& advected,
                               double& diffusive) const {
  advected = 0.0;
  diffusive = 0.0;
  for (std::size_t side = 0; side < 2; ++side) {
    const Edge& edge = *element.getEdge(side);
    const double discharge = edge.tmpVar_.massFlux_;
    if (!edge.advecDiffFlux_) continue;
    const double sign = side == 0 ? -1.0 : 1.0;
    const bool volumes = !isBoundaryEdge(edge) && schemeType_ == typeMdpm;
    advected += sign * edge.advecDiff_.advectiveSum_ * (volumes ? 1.0 : discharge * dt);
    diffusive += sign * edge.advecDiff_.diffusiveSum_ * dt;
  }
}

void AdvecDiffCalc::finishStep() {
  const std::size_t last = grid_.getNumEdges() - 1;
  // Testing edge 1 is enough, since the constructor gives a scheme to all inner edges or to none.
  // Without inner edges, edge 1 can be the outflow boundary, for which the cast below would be
  // wrong.
  if (hasInnerEdges_ && grid_.getEdge(1).advecDiffFlux_) {
    for (std::size_t e = 1; e < last; ++e) {
      Edge& edge = grid_.getEdge(e);
      static_cast<AdvecDiffInternal&>(*edge.advecDiffFlux_).updateAfterStep(edge, grid_, e);
    }
  }
  // Comes after the edge loop, so that updateAfterStep still finds the old concentrations beside
  // the new ones. The new values of total, fractions and classes must all be set by then, as they
  // are copied without a check.
  for (std::size_t i = 0; i < grid_.getNumElements(); ++i) {
    SuspendedVar& state = grid_.getElement(i).susp_;
    state.totalC_ = state.totalCNew_;
    state.fractions_ = state.fractionsNew_;
    state.classC_ = state.classCNew_;
  }
}

}  // namespace KorvChain
