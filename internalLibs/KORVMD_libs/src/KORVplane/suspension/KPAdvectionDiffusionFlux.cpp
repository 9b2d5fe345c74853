/*
 * Works out, class by class, what crosses one edge in a step. The upwind computeFlux zeroes the
 * advective part, refills it from the cell the discharge comes from and, with diffusion switched
 * on, lets computeDiffusiveFlux overwrite the diffusive part from both cells' gradients. The
 * cells' water volumes, concentration gradients and the edge's reconstructed depths must therefore
 * be up to date before it runs. Results stay in the object until the next call, the advective ones
 * already multiplied by the time step.
 */
#include "KORVplane/suspension/KPAdvectionDiffusionFlux.h"

#include "KORVplane/grid/KPEdge.h"
#include "KORVplane/hydraulics/KPReconstruction.h"
#include "KORVplane/suspension/KPAdvecDiffCalc.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace KorvPlane {

// The lists get their length here once, so the calculus must know its number of suspended classes
// before any flux is built; computeDiffusiveFlux checks that the two still agree.
AdvectionDiffusionFlux::AdvectionDiffusionFlux(const AdvecDiffCalc& calculus)
    : advectiveFluxes_(calculus.getNumberOfSuspendedFractions(), 0.0),
      diffusiveFluxes_(calculus.getNumberOfSuspendedFractions(), 0.0), calculus_(calculus) {}

void AdvectionDiffusionFlux::clearAdvective() {
  totalAdvectiveFlux_ = 0.0;
  std::fill(advectiveFluxes_.begin(), advectiveFluxes_.end(), 0.0);
}

void AdvectionDiffusionFlux::clearDiffusive() {
  totalDiffusiveFlux_ = 0.0;
  std::fill(diffusiveFluxes_.begin(), diffusiveFluxes_.end(), 0.0);
}

void AdvecDiffInternal::initCoben(Edge& edge) {
  KORV_ASSERT(edge.getSuspensionRecord() != nullptr, "KORVplane/suspension/KPAdvecDiffInternal",
              "edge.getSuspensionRecord() != nullptr");
  SuspensionGuinot& record = *edge.getSuspensionRecord();
  // Values are appended, so a second call would double the list. Old concentrations of 0.002 and
  // 0.004 give an edge value of 0.003.
  KORV_ASSERT(record.getSizeCoben() == 0, "KORVplane/suspension/KPAdvecDiffInternal",
              "edge.getSuspensionRecord()->getSizeCoben() == 0");
  for (std::size_t i = 0; i < calculus_.getNumberOfSuspendedFractions(); ++i)
    record.Coben.push_back(0.5 * (edge.leftCell()->getSuspendedState()->getGrainConcentrationOld(i) +
                                  edge.rightCell()->getSuspendedState()->getGrainConcentrationOld(i)));
}

void AdvecDiffInternal::computeDiffusiveFlux(const Edge& edge) {
  const char* const unit = "KORVplane/suspension/KPAdvecDiffInternal";
  KORV_ASSERT(edge.rightCell() != nullptr, unit, "edge->elemRgt_ != nullptr");
  const Element& left = *edge.leftCell();
  const Element& right = *edge.rightCell();
  double D = calculus_.getDiffusionConstant();
  // The root is the geometric mean of h|u| on the two sides: with 1.5 on both, D = 2/15 * 1.5 =
  // 0.2. If either cell is dry or still, D is 0 and nothing diffuses through the edge.
  if (calculus_.isDiffusionDynamic())
    D = 2.0 / 15.0 *
        std::sqrt(left.consVar_.h_ * left.startState().speed() * right.consVar_.h_ * right.startState().speed());
  const std::size_t n = calculus_.getNumberOfSuspendedFractions();
  KORV_ASSERT(diffusiveFluxes_.size() == n, unit,
              "this->diffusiveFluxes_.size() == this->AdvecDiffCalculus_->getNumberOfSuspendedFractions()");
  const Reconstruction& sides = edge.getReconstruction();
  const TmpVarElemSusp& l = *left.getSuspensionValues();
  const TmpVarElemSusp& r = *right.getSuspensionValues();
  totalDiffusiveFlux_ = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    // The mean of D h grad c is projected on (dy, -dx), the edge normal times its length. With D =
    // 0.2, both depths 1, both x-gradients 0.01, dy = 10 and dx = 0, F is 0.02 and the flux -0.02:
    // load moves left, towards the lower concentration.
    const double F = 0.5 * (D * sides.hL_ * l.derivativesCx_[i] + D * sides.hR_ * r.derivativesCx_[i]) * edge.getDy() -
                     0.5 * (D * sides.hR_ * r.derivativesCy_[i] + D * sides.hL_ * l.derivativesCy_[i]) * edge.getDx();
    diffusiveFluxes_[i] = -F;
    totalDiffusiveFlux_ += diffusiveFluxes_[i];
  }
}

void AdvecDiffUpwindFlux::computeFlux(Edge& edge) {
  const char* const unit = "KORVplane/suspension/KPAdvecDiffUpwindFlux";
  const double Q = edge.getDischarge();
  clearAdvective();
  if (std::fabs(Q) > 0.0) {
    // A negative discharge takes the right cell, so inflow over an edge without one is fatal.
    const Element* upstream = Q > 0.0 ? edge.leftCell() : edge.rightCell();
    KORV_ASSERT(upstream != nullptr, unit, "upstreamElement != nullptr");
    const ConsVarSusp& state = *upstream->getSuspendedState();
    const double V = upstream->getLastWaterVolume() + state.suspVolume_;
    // Written as a negation so that a NaN volume is caught as well as a negative one.
    if (!(V >= 0.0)) {
      std::ostringstream text;
      text << "problem in upwind flux. upstream element is dry and has no susp volume...? susp_volume: "
           << state.suspVolume_ << " watervolume: " << upstream->getLastWaterVolume() << " element nr: " << upstream->getExternIdx();
      KORV_ASSERT(V >= 0.0, unit, text.str());
    }
    const double dt = calculus_.getSuspensionTimeStep();
    for (std::size_t i = 0; i < advectiveFluxes_.size(); ++i) {
      // The share is taken of water and suspended load together: 0.5 m3 of the class in V = 100 m3
      // gives c = 0.005, and Q = 2 over dt = 10 carries 0.1 m3. The sign follows Q.
      const double c = V > 0.0 ? state.suspVolumek_[i] / V : 0.0;
      advectiveFluxes_[i] = c * Q * dt;
      totalAdvectiveFlux_ += advectiveFluxes_[i];
    }
  }
  if (calculus_.isDiffusionOn()) computeDiffusiveFlux(edge);
}

}  // namespace KorvPlane
