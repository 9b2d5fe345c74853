// Body of the bed-load boundary edges (`kernel_MORPHOLOGY_Boundary`): the flux of every grain
// class from the edge's type code `MorBType` = (type, direction σ), its boundary data record N
// (positions named in model::morphology) and the edge's cells, the left one inside. Negative
// fluxes enter the domain.
//
//   equilibrium types   move within one step the bed between the cell's bed and the reference
//                       level N[0] through the edge (internal and linked upstream: at most the
//                       active layer), with the composition of the inflow or of the cell
//   sedimentograph      feed the signed rate σ N per unit weight (only inflow), times h or the
//                       conveyance h sqrt(h c^2) for the "_warea" and "_conveyance" forms
//   transport capacity  feed the node string's capacity per weight times the factor N[0]
//   dynamic wall        the internal flux once the wall has collapsed; "wall_internal" nothing
//   linked downstream   receive the upstream string's discharge per length
//
// Codes without a rule give zero fluxes. The Chezy values are null without friction.
#pragma once

#include <algorithm>
#include <cmath>

#include "kernels/morphology/EdgeFluxes.h"
#include "model/ModelContracts.h"
#include "parloop/HostDevice.h"

namespace kernels {

namespace detail {

// What the boundary rules read of one of the edge's cells.
template <typename Real>
struct MorphologyBoundaryCell {
  MorphologyEdgeCell<Real> edge;
  const Real* chezy;  // null without friction
  Real area;
  Real activeLayer;
  Real fractions[maxGrainClasses];

  PARLOOP_HOST_DEVICE Real depth() const { return edge.state[0] - edge.bed; }
  // h sqrt(h c^2): the weight of the "_conveyance" forms (0 without friction).
  PARLOOP_HOST_DEVICE Real conveyance() const {
    const Real h = depth();
    return chezy ? h * std::sqrt(std::max(h * *chezy, Real(0))) : Real(0);
  }
};

}  // namespace detail

// F (a zeroed 10-slot array) = the class fluxes of one boundary edge.
template <typename Real>
PARLOOP_HOST_DEVICE inline void computeMorphologyBoundaryFlux(Real dt, const int* morBType, const Real* N, Real length, const Real* n,
                                                              const detail::MorphologyBoundaryCell<Real>& L,
                                                              const detail::MorphologyBoundaryCell<Real>& R, Real* F) {
  namespace mor = model::morphology;
  using model::ParameterID;
  const int count = grainClassCount();
  const int classes = storedGrainClasses();
  const Real sigma = static_cast<Real>(morBType[mor::boundaryTypeEntry::direction]);
  const Real invPorosity = realParameter<Real>(ParameterID::InvBedPorosity);
  const Real perStep = guardedInverse(length * dt);  // a bed volume per edge length and step
  const Real zL = L.edge.bed;

  // Each class: `amount` times its share (from position `first` of N, or the cell's fractions).
  const auto fill = [&](Real amount, const Real* shares) {
    for (int i = 0; i < classes; ++i) F[i] = amount * shares[i];
  };
  const auto feed = [&](Real weight) {
    const Real V = sigma * N[mor::sedimentograph::dischargePerWeight(count)];
    if (V < 0) fill(V * invPorosity * realParameter<Real>(ParameterID::BedloadFactor) * weight,
                    N + mor::sedimentograph::firstFraction);
  };
  const auto capacity = [&](Real weight) {
    fill(-N[mor::transportCapacity::factor] * invPorosity * weight, N + mor::transportCapacity::firstClassCapacity);
  };
  const Real reference = N[mor::equilibrium::referenceLevel];

  switch (morBType[mor::boundaryTypeEntry::type]) {
    case mor::EquilibriumIn:
      if (zL < reference) fill(-L.area * (reference - zL) * perStep, N + mor::equilibrium::firstFraction);
      break;
    case mor::EquilibriumOut:
      if (zL > reference) fill(L.area * (zL - reference) * perStep, L.fractions);
      break;
    case mor::Sedimentograph: feed(Real(1)); break;
    case mor::SedimentographWettedArea: feed(L.depth()); break;
    case mor::SedimentographConveyance: feed(L.conveyance()); break;
    case mor::TransportCapacity: capacity(Real(1)); break;
    case mor::TransportCapacityWettedArea: capacity(L.depth()); break;
    case mor::TransportCapacityConveyance: capacity(L.conveyance()); break;
    case mor::EquilibriumInternal: {
      const detail::MorphologyBoundaryCell<Real>& up = sigma > 0 ? L : R;
      if (up.edge.bed > reference) {
        fill(sigma * std::min(up.edge.bed - reference, up.activeLayer) * up.area * perStep, up.fractions);
      }
      break;
    }
    case mor::DynamicWallInternal:
      if (N[mor::dynamicWall::open] > 0) computeMorphologyEdgeFlux(n, L.edge, R.edge, F);
      break;
    case mor::EquilibriumLinkedDownstream:
      for (int i = 0; i < classes; ++i) {
        const Real v = sigma * N[mor::equilibriumLinked::firstClassDischarge + i];
        F[i] = v < 0 ? v * invPorosity : Real(0);
      }
      break;
    case mor::EquilibriumLinkedUpstream:
      if (zL > reference) fill(L.area * std::min(zL - reference, L.activeLayer) * perStep, L.fractions);
      break;
    default: break;
  }
}

// Arguments in loop order (cells: left before right); charSize is not used.
template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_MORPHOLOGY_Boundary(
    const Real* dt, const int* morBType, const Real* numValue, const Real* geomLeng, const Real* stateL,
    const Real* stateR, const Real* bedL, const Real* bedR, const Real* chezyL, const Real* chezyR,
    const Real* areaL, const Real* areaR, const Real* normVect, const Real* /*charSize*/, const int* wetL,
    const int* wetR, const Real* activeLayerL, const Real* activeLayerR, const Real* fractions1L,
    const Real* fractions1R, const Real* fractions2L, const Real* fractions2R, const Real* fractions3L,
    const Real* fractions3R, const Real* fractions4L, const Real* fractions4R, const Real* capacity1L,
    const Real* capacity1R, const Real* capacity2L, const Real* capacity2R, const Real* capacity3L,
    const Real* capacity3R, const Real* capacity4L, const Real* capacity4R, const Real* derivative1L,
    const Real* derivative1R, const Real* derivative2L, const Real* derivative2R, const Real* derivative3L,
    const Real* derivative3R, const Real* derivative4L, const Real* derivative4R, Real* fluxes1, Real* fluxes2,
    Real* fluxes3, Real* fluxes4) {
  const int count = grainClassCount();
  detail::MorphologyBoundaryCell<Real> L{{*wetL, stateL, *bedL, {capacity1L, capacity2L, capacity3L, capacity4L},
                                          {derivative1L, derivative2L, derivative3L, derivative4L}},
                                         chezyL, *areaL, *activeLayerL, {}};
  detail::MorphologyBoundaryCell<Real> R{{*wetR, stateR, *bedR, {capacity1R, capacity2R, capacity3R, capacity4R},
                                          {derivative1R, derivative2R, derivative3R, derivative4R}},
                                         chezyR, *areaR, *activeLayerR, {}};
  gatherGrainFractions(count, fractions1L, fractions2L, fractions3L, fractions4L, L.fractions);
  gatherGrainFractions(count, fractions1R, fractions2R, fractions3R, fractions4R, R.fractions);
  Real F[maxGrainClasses] = {};
  computeMorphologyBoundaryFlux(*dt, morBType, numValue, *geomLeng, normVect, L, R, F);
  storeMorphologyFluxes(F, fluxes1, fluxes2, fluxes3, fluxes4);
}

}  // namespace kernels
