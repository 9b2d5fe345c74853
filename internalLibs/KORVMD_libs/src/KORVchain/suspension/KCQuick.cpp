// QUICK and QUICKEST: the face value of a quadratic through the upstream, downstream and
// far-upstream elements; QUICKEST adds the Courant-number terms and keeps the face value
// within the range of the two elements beside the edge (a bound by the upstream element alone
// would cut every rising front down to first-order upwind and slow a pulse down). Where the
// profile is monotone, the face value stays within C_UU + (C_U - C_UU) / Co, so that no element
// gives off more than it holds (what an exchange with the bed cannot make good); at a local
// extremum or on a flat stretch it is the upstream element's.
#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCEdge.h"
#include "KORVchain/suspension/KCAdvectionDiffusion.h"

#include <algorithm>
#include <cmath>

namespace KorvChain {

namespace {

// The three elements of the quadratic and its weights at the edge.
struct Stencil {
  const Element* up;
  const Element* down;
  const Element* farUp;  // up itself at a chain end
  double a;
  double b;

  Stencil(const Edge& edge, bool downstream) {
    up = downstream ? edge.elemLft_ : edge.elemRgt_;
    down = downstream ? edge.elemRgt_ : edge.elemLft_;
    const Edge* outer = up->getEdge(downstream ? 0 : 1);
    farUp = downstream ? outer->elemLft_ : outer->elemRgt_;
    if (farUp == nullptr) farUp = up;
    const double xU = up->getCrossSection()->lCoord_;
    const double xD = down->getCrossSection()->lCoord_;
    const double xUU = farUp->getCrossSection()->lCoord_;
    const double xE = 0.5 * (xU + xD);
    a = (xE - xUU) * (xE - xU) / ((xD - xU) * (xD - xUU));
    b = xU == xUU ? 0.0 : (xD - xE) * (xE - xU) / ((xU - xUU) * (xD - xUU));
  }
  double faceValue(std::size_t k) const {
    const double cU = up->susp_.classC_[k];
    return cU + a * (down->susp_.classC_[k] - cU) + b * (cU - farUp->susp_.classC_[k]);
  }
};

}  // namespace

Quick::Quick(const Korvella::SedParameters& sedParameters, double, double dynamicFactor)
    : AdvecDiffInternal(sedParameters, -1.0, dynamicFactor) {}

std::unique_ptr<AdvecDiffInternal> Quick::copyForEdge() const {
  return std::make_unique<Quick>(sedParameters_, diffusion_, dynamicFactor_);
}

double Quick::computeFlux(Edge& edge, double) {
  const double uLeft = elementVelocity(*edge.elemLft_);
  const double uRight = elementVelocity(*edge.elemRgt_);
  const double u = std::fabs(uLeft) >= std::fabs(uRight) ? uLeft : uRight;
  const Stencil stencil(edge, u >= 0.0);
  AdvecDiffEdgeVar& values = edge.advecDiff_;
  values.advectiveSum_ = 0.0;
  for (std::size_t k = 0; k < numClasses_; ++k) {
    values.advectiveValues_[k] = stencil.faceValue(k);
    values.advectiveSum_ += values.advectiveValues_[k];
  }
  return computeDiffusiveFlux(edge);
}

std::unique_ptr<AdvecDiffInternal> Quickest::copyForEdge() const {
  return std::make_unique<Quickest>(sedParameters_, diffusion_, dynamicFactor_);
}

double Quickest::computeFlux(Edge& edge, double dt) {
  const Element& left = *edge.elemLft_;
  const Element& right = *edge.elemRgt_;
  const double uLeft = elementVelocity(left);
  const double uRight = elementVelocity(right);
  const Stencil stencil(edge, std::max(uLeft, uRight) >= 0.0);
  const double courant =
      (uLeft + uRight) * dt /
      (2.0 * std::fabs(right.getCrossSection()->lCoord_ - left.getCrossSection()->lCoord_));
  AdvecDiffEdgeVar& values = edge.advecDiff_;
  values.advectiveSum_ = 0.0;
  for (std::size_t k = 0; k < numClasses_; ++k) {
    const double cU = stencil.up->susp_.classC_[k];
    const double cD = stencil.down->susp_.classC_[k];
    const double cUU = stencil.farUp->susp_.classC_[k];
    double v = stencil.faceValue(k) - 0.5 * courant * (cD - cU) +
               0.125 * courant * (cD - 2.0 * cU + cUU);
    // Limited to the range of the two elements beside the edge, whatever the flow direction.
    const double cL = left.susp_.classC_[k];
    const double cR = right.susp_.classC_[k];
    v = std::min(std::max(v, std::min(cL, cR)), std::max(cL, cR));
    const double curvature = (cU - cUU) * (cD - cU);
    if (curvature <= 0.0) {
      v = cU;
    } else if (std::fabs(courant) > 0.0) {
      const double reach = cUU + (cU - cUU) / std::fabs(courant);
      v = cD >= cU ? std::min(v, reach) : std::max(v, reach);
    }
    values.advectiveValues_[k] = v;
    values.advectiveSum_ += v;
  }
  return computeDiffusiveFlux(edge);
}

}  // namespace KorvChain
