// The advection-diffusion conditions at the two ends of a river chain: inflow from a series
// with its mixture, free and zero-gradient outflow, and the closed end.
#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCEdge.h"
#include "KORVchain/suspension/KCAdvectionDiffusion.h"
#include "KORVcore/BoundarySerie.h"
#include "KorvException.h"

#include <cmath>

namespace KorvChain {

// A diffusion of exactly -1.0 means that none is given; computeFlux then works it out from the
// flow on each call.
AdvectionDiffusionInlet::AdvectionDiffusionInlet(const Korvella::SedParameters& sedParameters,
                                                 double diffusion, double dynamicFactor,
                                                 Korvella::BoundarySerie* serie,
                                                 std::vector<double> fractions)
    : AdvectionDiffusionBoundary(sedParameters, diffusion, dynamicFactor),
      serie_(serie),
      inflowFractions_(std::move(fractions)),
      diffusionGiven_(diffusion != -1.0) {
  // Classes without a fraction get 0 and surplus ones are dropped, so the class loop stays within
  // the vector.
  inflowFractions_.resize(numClasses_, 0.0);
}

double AdvectionDiffusionInlet::getBoundaryConcentration() const {
  KORV_ASSERT(serie_ != nullptr, "KORVchain/suspension/KCAdvecDiffBoundaries",
              "The suspended-load inlet has no series: a coupled inlet "
              "needs its coupling.");
  return serie_->getNewValue();
}

// Reads only the element right of the edge, so the inlet belongs at the left end of the chain.
double AdvectionDiffusionInlet::computeFlux(Edge& edge, double) {
  const double cIn = getBoundaryConcentration();
  boundaryC_ = cIn;
  AdvecDiffEdgeVar& values = edge.advecDiff_;
  values.advectiveSum_ = cIn;
  const Element& first = *edge.elemRgt_;
  const Tables& tables = first.getCrossSection()->getTables();
  const double area = tables.wettedArea_;
  // The absolute value keeps the coefficient from turning negative when the flow reverses.
  if (!diffusionGiven_)
    diffusion_ = 2.0 * std::fabs(edge.tmpVar_.massFlux_ / area * dynamicFactor_ * 0.4 / 6.0 *
                                 tables.meanDepth_);
  // The gradient runs from the edge to the middle of the element, hence half its length. With an
  // area of 20, a coefficient of 0.5, concentrations of 3 and 1 and a length of 10 the flux is 20
  // * 0.5 * 2 / 5 = 4, positive into the chain.
  values.diffusiveSum_ =
      area * diffusion_ * (cIn - first.susp_.totalC_) / (0.5 * first.length_);
  for (std::size_t k = 0; k < numClasses_; ++k) {
    const double fraction = inflowFractions_[k];
    fractionsOld_[k] = fraction;
    values.advectiveValues_[k] = fraction * cIn;
    values.diffusiveValues_[k] = fraction * values.diffusiveSum_;
    values.rightSideC_[k] = cIn * fraction;
    KORV_ASSERT(!std::isnan(values.rightSideC_[k]), "KORVchain/suspension/KCAdvecDiffBoundaries",
                "!std::isnan(Cedge * fractionsOld_[gg])");
  }
  return values.diffusiveSum_;
}

// Water leaves with the concentration and mixture of the last element.
double AdvecDiffOutDown::computeFlux(Edge& edge, double) {
  const Element& last = *edge.elemLft_;
  AdvecDiffEdgeVar& values = edge.advecDiff_;
  const double c = last.susp_.totalC_;
  values.advectiveSum_ = c;
  // Taking the sum of the edge before makes diffusion cancel in the last element's total balance.
  // That edge has to be computed first, which the ascending edge sweep ensures.
  values.diffusiveSum_ = last.getEdge(0)->advecDiff_.diffusiveSum_;
  boundaryC_ = c;
  for (std::size_t k = 0; k < numClasses_; ++k) {
    fractionsOld_[k] = last.susp_.fractions_[k];
    values.advectiveValues_[k] = fractionsOld_[k] * c;
    values.diffusiveValues_[k] = 0.0;
  }
  return values.diffusiveSum_;
}

// Passes on the concentrations and diffusive fluxes of the edge before, classes included, so with
// equal discharges at both edges as much leaves the last element as enters it. It too relies on
// the upstream edge being computed first.
double AdvecDiffInOutDown::computeFlux(Edge& edge, double) {
  const Element& last = *edge.elemLft_;
  const AdvecDiffEdgeVar& upstream = last.getEdge(0)->advecDiff_;
  AdvecDiffEdgeVar& values = edge.advecDiff_;
  values.advectiveSum_ = upstream.advectiveSum_;
  values.diffusiveSum_ = upstream.diffusiveSum_;
  values.diffusiveValues_ = upstream.diffusiveValues_;
  boundaryC_ = last.susp_.totalC_;
  for (std::size_t k = 0; k < numClasses_; ++k) {
    fractionsOld_[k] = last.susp_.fractions_[k];
    values.advectiveValues_[k] = upstream.advectiveValues_[k];
  }
  return values.diffusiveSum_;
}

// Serves either end by taking the one neighbour that exists. With all sums and class values at 0
// the products with the discharge vanish too, whatever the flow does; only the fractions still
// follow the element.
double AdvecDiffWall::computeFlux(Edge& edge, double) {
  const Element& next = edge.elemLft_ != nullptr ? *edge.elemLft_ : *edge.elemRgt_;
  AdvecDiffEdgeVar& values = edge.advecDiff_;
  values.advectiveSum_ = 0.0;
  values.diffusiveSum_ = 0.0;
  for (std::size_t k = 0; k < numClasses_; ++k) {
    fractionsOld_[k] = next.susp_.fractions_[k];
    values.advectiveValues_[k] = 0.0;
    values.diffusiveValues_[k] = 0.0;
  }
  return 0.0;
}

}  // namespace KorvChain
