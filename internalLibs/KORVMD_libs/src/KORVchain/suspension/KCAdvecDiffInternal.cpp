/*
 * Computes what crosses an inner edge under the upwind scheme, and the diffusive flux that
 * internal schemes can share. computeFlux picks the upstream element by the sign of the water
 * flux, writes its class concentrations into the edge's values and then calls
 * computeDiffusiveFlux, whose total it returns. Areas, discharges and edge water fluxes must
 * therefore be current beforehand. A diffusion coefficient of -1 is replaced at the first use and
 * then kept in the object, which is why each edge needs its own copy.
 */
#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCEdge.h"
#include "KORVchain/suspension/KCAdvectionDiffusion.h"
#include "KORVroot/SedParameters.h"

#include <cmath>

namespace KorvChain {

double elementVelocity(const Element& element) {
  const double area = element.consVar_.area_;
  return area == 0.0 ? 0.0 : element.consVar_.discharge_ / area;
}

// Keeps concentration times area constant when the wetted area changes: 0.002 stored for 10 m2
// becomes 0.0025 at 8 m2.
double areaCorrected(const Element& element, double stored) {
  const double area = element.consVar_.area_;
  return area > 1e-15 ? stored * element.susp_.areaOld_ / area : stored;
}

AdvectionDiffusionFlux::AdvectionDiffusionFlux(const Korvella::SedParameters& sedParameters,
                                               double diffusion, double dynamicFactor)
    : sedParameters_(sedParameters),
      numClasses_(sedParameters.getNumGrainClasses()),
      diffusion_(diffusion),
      fractionsOld_(numClasses_, 0.0),
      dynamicFactor_(dynamicFactor) {}

double AdvecDiffInternal::computeDiffusiveFlux(Edge& edge) {
  const Element& left = *edge.elemLft_;
  const Element& right = *edge.elemRgt_;
  // The geometric mean is 0 as soon as one of the two elements is dry, so nothing diffuses into or
  // out of a dry element.
  const double meanArea = std::sqrt(left.consVar_.area_ * right.consVar_.area_);
  if (diffusion_ == -1.0) {
    const double nu = eddyViscosityFactor();
    const double hLeft = left.getCrossSection()->getTables().meanDepth_;
    const double hRight = right.getCrossSection()->getTables().meanDepth_;
    diffusion_ = 2.0 * std::sqrt(std::fabs((nu * elementVelocity(left) * hLeft) *
                                           (nu * elementVelocity(right) * hRight)));
  }
  const double distance =
      std::fabs(right.getCrossSection()->lCoord_ - left.getCrossSection()->lCoord_);
  // The minus sign makes the flux positive from left to right when the left side is richer. Area
  // 20, D 0.5 and distance 100 give -0.1; with 0.003 left and 0.001 right the flux is 0.0002 m3/s.
  const double factor = -meanArea * diffusion_ / distance;
  AdvecDiffEdgeVar& values = edge.advecDiff_;
  for (std::size_t k = 0; k < numClasses_; ++k)
    values.diffusiveValues_[k] = factor * (right.susp_.classC_[k] - left.susp_.classC_[k]);
  values.diffusiveSum_ = factor * (right.susp_.totalC_ - left.susp_.totalC_);
  return values.diffusiveSum_;
}

std::unique_ptr<AdvecDiffInternal> UpwindSuspension::copyForEdge() const {
  return std::make_unique<UpwindSuspension>(sedParameters_, diffusion_, dynamicFactor_);
}

double UpwindSuspension::computeFlux(Edge& edge, double) {
  AdvecDiffEdgeVar& values = edge.advecDiff_;
  const double discharge = edge.tmpVar_.massFlux_;
  // A discharge of exactly 0 selects the right element, without effect, since passes is then
  // false.
  const Element* upwind = discharge > 0.0 ? edge.elemLft_ : edge.elemRgt_;
  // An element that water leaves (or enters) on both sides passes nothing on.
  const bool passes = std::fabs(discharge) >= 1e-9 &&
                      upwind->getEdge(0)->tmpVar_.massFlux_ *
                              upwind->getEdge(1)->tmpVar_.massFlux_ >= 0.0;
  values.advectiveSum_ = 0.0;
  for (std::size_t k = 0; k < numClasses_; ++k) {
    values.advectiveValues_[k] = passes ? upwind->susp_.classC_[k] : 0.0;
    values.advectiveSum_ += values.advectiveValues_[k];
  }
  return computeDiffusiveFlux(edge);
}

}  // namespace KorvChain
