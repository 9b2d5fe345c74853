// Holly-Preissmann on the total concentration: the value at the foot of the characteristic
// from a cubic through the edge values and slopes of the edge and of its neighbour on the
// upwind side (upstream for flow downstream; with flow towards upstream the mirror, the edge
// downstream of the element below the edge).
#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCEdge.h"
#include "KORVchain/suspension/KCAdvectionDiffusion.h"

#include <algorithm>
#include <cmath>

namespace KorvChain {

HollyPreiss::HollyPreiss(const Korvella::SedParameters& sedParameters, double diffusion,
                         double dynamicFactor)
    : AdvecDiffInternal(sedParameters, diffusion, dynamicFactor),
      slopes_(std::make_shared<SlopeTable>()) {}

std::unique_ptr<AdvecDiffInternal> HollyPreiss::copyForEdge() const {
  auto copy = std::make_unique<HollyPreiss>(sedParameters_, diffusion_, dynamicFactor_);
  copy->slopes_ = slopes_;
  return copy;
}

void HollyPreiss::seedSlope(int edgeIndex, double slope) {
  slopes_->emplace(edgeIndex, std::make_pair(slope, slope));
}

void HollyPreiss::restoreSlope(int edgeIndex, double slope) {
  const auto entry = slopes_->find(edgeIndex);
  if (entry != slopes_->end()) entry->second = {slope, slope};
}

// An edge without an entry (the downstream end) has slope 0.
double HollyPreiss::currentSlope(int edgeIndex) const {
  const auto entry = slopes_->find(edgeIndex);
  return entry == slopes_->end() ? 0.0 : entry->second.first;
}

void HollyPreiss::predictEdgeValue(Edge& edge, double dt) {
  const Element& left = *edge.elemLft_;
  const Element& right = *edge.elemRgt_;
  const double uLeft = elementVelocity(left);
  const double uRight = elementVelocity(right);
  const bool downstream = std::max(uLeft, uRight) >= 0.0;
  const Element& upwind = downstream ? left : right;
  const Edge& outer = *upwind.getEdge(downstream ? 0 : 1);
  const double dx = upwind.length_;
  // In the mirrored frame slopes change sign.
  const double sign = downstream ? 1.0 : -1.0;
  const double cEdge = edge.advecDiff_.currentC_;
  const double gEdge = sign * currentSlope(edge.getIndex());
  const double cOuter = outer.advecDiff_.currentC_;
  const double gOuter = sign * currentSlope(outer.getIndex());
  const double alpha = std::fabs(downstream ? uLeft : uRight) * dt / dx;
  const double a2 = (3.0 - 2.0 * alpha) * alpha * alpha;
  const double a3 = alpha * alpha * (1.0 - alpha);
  const double a4 = alpha * (1.0 - alpha) * (1.0 - alpha);
  edge.advecDiff_.predictedC_ =
      (1.0 - a2) * cEdge + a2 * cOuter + a3 * dx * gOuter - a4 * dx * gEdge;
  const double newSlope = 6.0 * alpha * (alpha - 1.0) / dx * (cOuter - cEdge) +
                          (3.0 * alpha - 2.0) * alpha * gOuter +
                          (3.0 * alpha - 1.0) * (alpha - 1.0) * gEdge;
  slopes_->at(edge.getIndex()).second = sign * newSlope;
}

double HollyPreiss::computeFlux(Edge& edge, double) {
  edge.advecDiff_.advectiveSum_ = edge.advecDiff_.currentC_;
  return computeDiffusiveFlux(edge);
}

void HollyPreiss::adoptNewSlopes() {
  for (auto& entry : *slopes_) entry.second.first = entry.second.second;
}

void HollyPreiss::updateAfterStep(Edge& edge, Grid&, std::size_t) {
  adoptNewSlopes();
  edge.advecDiff_.currentC_ = edge.advecDiff_.predictedC_;
}

}  // namespace KorvChain
