/*
 * Sets the sediment flux per grain class and the total on a boundary edge of the chain. The values
 * come from time series, from the next edge inward, from the transport capacity of the adjoining
 * element or from a function of discharge. Both parts of the edge's flux are written in each
 * variant, because the copying boundaries take the total as it stands and do not sum it again.
 */
#include "KORVchain/sediment/KCSedimentBoundary.h"

#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCEdge.h"
#include "KORVchain/sediment/KCSedParameters.h"
#include "KORVcore/BoundarySerie.h"
#include "KORVcore/GrainMixture.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>

namespace KorvChain {

namespace {

void setTotal(EdgeSediment& flux) {
  flux.total_ = 0.0;
  for (double q : flux.classFlux_) flux.total_ += q;
}

// The edge on the far side of the element next to a boundary edge.
Edge& innerNeighbour(Edge& boundary) {
  // A boundary edge with an element on its right is the upstream end, so that element's edge 1
  // lies inward; otherwise the left element's edge 0 does.
  if (boundary.elemRgt_ != nullptr) return *boundary.elemRgt_->getEdge(1);
  return *boundary.elemLft_->getEdge(0);
}

}  // namespace

void SedimentDischarge::computeFlux(Edge& edge) {
  KORV_ASSERT(serie_ != nullptr && mixture_ != nullptr, "KORVchain/sediment/KCSedimentBoundary",
              "the sediment discharge boundary has its series and mixture");
  double total = serie_->getNewValue();
  // Cut to zero before the split, so the class fluxes vanish with the total. A total of 0.002 and
  // a fraction of 0.25 give a class flux of 0.0005.
  if (std::fabs(total) < 1e-15) total = 0.0;
  EdgeSediment& flux = edge.sediment_;
  for (std::size_t i = 0; i < flux.classFlux_.size(); ++i) flux.classFlux_[i] = (*mixture_)[i] * total;
  flux.total_ = total;
}

void SedimentGrainDischarge::computeFlux(Edge& edge) {
  EdgeSediment& flux = edge.sediment_;
  for (std::size_t i = 0; i < flux.classFlux_.size() && i < series_.size(); ++i)
    flux.classFlux_[i] = series_[i]->getNewValue();
  setTotal(flux);
  if (std::fabs(flux.total_) < 1e-15) flux.total_ = 0.0;
}

void SedimentIOUp::computeFlux(Edge& edge) {
  edge.sediment_.total_ = 0.0;
  // The inner edge is computed here first, so the copy does not depend on whether that edge has
  // had its turn.
  Edge& inner = innerNeighbour(edge);
  inner.sediment_.total_ = 0.0;
  inner.sediment_.flux_->computeFlux(inner);
  for (std::size_t i = 0; i < edge.sediment_.classFlux_.size(); ++i)
    edge.sediment_.classFlux_[i] = inner.sediment_.classFlux_[i] * factor_;
  edge.sediment_.total_ = inner.sediment_.total_ * factor_;
}

void SedimentIODown::computeFlux(Edge& edge) {
  // Reads the inner flux as it stands, so the inner edge must be computed before this one.
  const Edge& inner = innerNeighbour(edge);
  edge.sediment_.classFlux_ = inner.sediment_.classFlux_;
  edge.sediment_.total_ = inner.sediment_.total_;
}

void SedimentNull::computeFlux(Edge& edge) {
  std::fill(edge.sediment_.classFlux_.begin(), edge.sediment_.classFlux_.end(), 0.0);
  edge.sediment_.total_ = 0.0;
}

TransportCapacityUp::TransportCapacityUp(const SedParameters& parameters, double factor,
                                         const Korvella::GrainMixture* mixture)
    : SedimentBoundary(parameters), factor_(factor), mixture_(mixture),
      capacity_(parameters.getNumGrainClasses(), 0.0) {}

void TransportCapacityUp::computeFlux(Edge& edge) {
  Element& element = *edge.elemRgt_;
  // The work array outlives the call and addCapacities adds to it, so it must start from zero.
  std::fill(capacity_.begin(), capacity_.end(), 0.0);
  double slope = 0.0;
  // The slope comes from the element's far edge; with no element beyond that edge it stays 0.
  if (Edge* next = element.getEdge(1); next->elemRgt_ != nullptr)
    slope = next->getBedSlope();
  const bool reversed = element.consVar_.discharge_ < 0.0;
  // Turns the slope into the flow direction, so downhill keeps its sign under reversed flow.
  if (reversed) slope = -slope;
  const double limit = parameters_.getTanAngleOfRepose();
  // Limits the size and keeps the sign: with a limit of 0.6, -0.9 becomes -0.6.
  if (std::fabs(slope) > limit) slope = std::copysign(limit, slope);
  // A given mixture overwrites the control volumes of the active bed-load soils before the
  // capacity is taken, and it remains in the bed after the call.
  if (mixture_ != nullptr)
    for (SoilDescription* soil : element.getCrossSection()->getBedloadSoils())
      if (soil->isActive() && soil->controlVolume_ != nullptr)
        static_cast<std::vector<double>&>(soil->controlVolume_->getMixture()) = *mixture_;
  // Magnitudes, like every edge flux: against the flow this edge is the element's outflow
  // edge, which the element's outflow limiting then treats as such.
  addCapacities(element, 1, capacity_, slope, slope);
  EdgeSediment& flux = edge.sediment_;
  for (std::size_t i = 0; i < capacity_.size(); ++i) flux.classFlux_[i] = capacity_[i] * factor_;
  setTotal(flux);
}

void BedLoadFunctionBoundary::computeFlux(Edge& edge) {
  // The series supplies the discharge at which the function is evaluated; the scaled result is
  // then split by the mixture fractions.
  const double total = function_->getValue(discharge_->getNewValue(), 0.0) * factor_;
  EdgeSediment& flux = edge.sediment_;
  for (std::size_t i = 0; i < flux.classFlux_.size(); ++i) flux.classFlux_[i] = total * (*mixture_)[i];
  flux.total_ = total;
}

}  // namespace KorvChain
