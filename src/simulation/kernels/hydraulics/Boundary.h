// Body of the hydraulic boundary edges (`EdgHydBC`): writes the edge's `FluxesHy` from the
// boundary's type code `HydBType` = (type, direction t1, depth rule t2), its current values d
// (the edge's boundary data record, prepared by the data-series kernels; its positions are
// named per type in ModelContracts.h) and the adjacent cell states. External and linked boundaries act on the left cell L only; internal boundaries on
// L and the right cell R. Inflows are negative volume fluxes (against the outward normal),
// outflows positive. The Chezy factors are passed only when the parameter `FrictionOn` is 1.
#pragma once

#include "kernels/hydraulics/BoundaryRules.h"
#include "model/ModelContracts.h"
#include "parloop/HostDevice.h"

namespace kernels {

namespace boundary {

namespace hyd = model::hydraulics;

// One-sided inflow of Y per length (Y < 0) into L, whose momentum follows the depth rule;
// a rule outside 0 to 3 gives an all-zero flux.
template <typename Real>
PARLOOP_HOST_DEVICE inline void writeLinkedInflow(const Real* n, Real Y, int rule, Real parameter,
                                                  const BoundaryCell<Real>& L, Real* flux) {
  Momentum<Real> m;
  const bool known = receivingMomentum(rule, parameter, Y, L, m);
  writeOneSided(n, known ? Y : Real(0), m, flux);
}

// "hqrelation_internal": Y = t1 rate h of the upstream cell (L for t1 > 0, else R) crosses the
// edge; the downstream cell receives it by the depth rule with its parameter.
template <typename Real>
PARLOOP_HOST_DEVICE inline void writeInternalRatingCurve(const Real* n, int t1, int rule, const Real* d,
                                                         const BoundaryCell<Real>& L, const BoundaryCell<Real>& R,
                                                         Real* flux) {
  const bool leftUpstream = t1 > 0;
  const BoundaryCell<Real>& up = leftUpstream ? L : R;
  const BoundaryCell<Real>& down = leftUpstream ? R : L;
  Real Y = static_cast<Real>(t1) * d[hyd::hqRelation::outflowRate] * up.depth();
  const Momentum<Real> upstream{normalMomentum(up.depth(), Y, up.bottom), tangentialMomentum(up, Y)};
  Momentum<Real> downstream;
  const Real parameter = d[hyd::hqRelation::internalDepthRuleParameter];
  if (!receivingMomentum(rule, parameter, Y, down, downstream) && !leftUpstream) Y = Real(0);
  writeTwoSided(n, Y, leftUpstream ? upstream : downstream, leftUpstream ? downstream : upstream,
                flux);
}

// "zhydrograph": the level against L; inflow only when allowed (exactly 1).
template <typename Real>
PARLOOP_HOST_DEVICE inline void writeLevelBoundary(const Real* n, const Real* d, const BoundaryCell<Real>& L,
                                                   Real* flux) {
  const Real level = d[hyd::zHydrograph::level];
  const bool above = minDepth<Real>() < level - L.bottom;
  const bool outflow = L.qn > 0;
  Real ghost[3];
  if (above && outflow) {
    ghost[0] = level, ghost[1] = L.state[1], ghost[2] = L.state[2];
  } else if (above && d[hyd::zHydrograph::inflowPossible] == Real(1)) {
    ghost[0] = level, ghost[1] = Real(0), ghost[2] = Real(0);
  } else if (!above && outflow) {
    ghost[0] = L.bottom, ghost[1] = L.state[1], ghost[2] = L.state[2];
  } else {
    writeWall(n, L, flux);
    return;
  }
  solveEdge(n, L.state, L.bottom, ghost, L.bottom, flux);
}

// "zqhydrograph": the level with the inflow q per length against the normal; below the level
// the cell drains against a dry ghost when t1 q is positive.
template <typename Real>
PARLOOP_HOST_DEVICE inline void writeLevelDischargeBoundary(const Real* n, int t1, const Real* d,
                                                            const BoundaryCell<Real>& L, Real* flux) {
  const Real level = d[hyd::zqHydrograph::level], q = d[hyd::zqHydrograph::dischargePerLength];
  Real ghost[3] = {level, -q * n[0], -q * n[1]};
  if (!(minDepth<Real>() < level - L.bottom)) {
    if (static_cast<Real>(t1) * q <= 0) {
      writeWall(n, L, flux);
      return;
    }
    ghost[0] = L.bottom, ghost[1] = Real(0), ghost[2] = Real(0);
  }
  solveEdge(n, L.state, L.bottom, ghost, L.bottom, flux);
}

// "uniform_out": L against a ghost one cell size downstream on the slope, at the normal depth
// of L's discharge when L is subcritical, else at L's own depth.
template <typename Real>
PARLOOP_HOST_DEVICE inline void writeUniformOutflow(const Real* n, const Real* d, const Real* charSize,
                                                    const BoundaryCell<Real>& L, Real* flux) {
  const Real slope = d[hyd::uniformOut::slope];
  Real ghostDepth = L.depth();
  if (isSubcritical(L)) {
    normalDepth(L.state[1] * L.state[1] + L.state[2] * L.state[2], L, slope, ghostDepth);
  }
  const Real ghostBottom = L.bottom - charSize[0] * slope;
  const Real ghost[3] = {ghostBottom + ghostDepth, L.state[1], L.state[2]};
  solveEdge(n, L.state, L.bottom, ghost, ghostBottom, flux);
}

// "zqhydrograph_internal": open edge once the input has ended; before, the imposed level and
// discharge t1 q drive the downstream side while the upstream cell feels a wall.
template <typename Real>
PARLOOP_HOST_DEVICE inline void writeImpulseWaveBoundary(const Real* n, int t1, const Real* d,
                                                         const BoundaryCell<Real>& L, const BoundaryCell<Real>& R,
                                                         Real* flux) {
  if (d[hyd::zqHydrograph::open] > 0) {
    solveEdge(n, L.state, L.bottom, R.state, R.bottom, flux);
    return;
  }
  const Real level = d[hyd::zqHydrograph::level];
  const Real q = static_cast<Real>(t1) * d[hyd::zqHydrograph::dischargePerLength];
  const Real ghost[3] = {level, q * n[0], q * n[1]};
  if (t1 < 1 && minDepth<Real>() < level - R.bottom) {
    solveEdge(n, L.state, L.bottom, ghost, R.bottom, flux);
    flux[3] = -R.pressure() * n[0];
    flux[4] = -R.pressure() * n[1];
  } else if (t1 >= 1 && minDepth<Real>() < level - L.bottom) {
    solveEdge(n, ghost, L.bottom, R.state, R.bottom, flux);
    flux[1] = L.pressure() * n[0];
    flux[2] = L.pressure() * n[1];
  } else {
    writeWall(n, L, flux);
  }
}

}  // namespace boundary

template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_HYDRAULICS_Boundary(const int* hydBType, const Real* boundaryData,
                                                           const Real* normal, const Real* hydStateL,
                                                           const Real* hydStateR, const Real* bottomElL,
                                                           const Real* bottomElR, const Real* chezyCoeL,
                                                           const Real* chezyCoeR, const Real* charSize,
                                                           Real* fluxesHy) {
  using namespace boundary;
  using Type = hyd::BoundaryType;
  const Real* n = normal;
  const Real* d = boundaryData;
  const int t1 = hydBType[hyd::boundaryTypeEntry::direction];
  const int t2 = hydBType[hyd::boundaryTypeEntry::depthRule];
  const Real direction = static_cast<Real>(t1);
  const bool friction = intParameter(model::ParameterID::FrictionOn) == 1;
  const BoundaryCell<Real> L(n, hydStateL, bottomElL, friction ? chezyCoeL : nullptr);
  const BoundaryCell<Real> R(n, hydStateR, bottomElR, friction ? chezyCoeR : nullptr);
  Real* flux = fluxesHy;

  // Outflow of Y per length from L at L's own depth ("hqrelation", "zero_gradient").
  auto writeOwnDepthOutflow = [&](Real Y) {
    const Momentum<Real> m{normalMomentum(L.depth(), Y, L.bottom), tangentialMomentum(L, Y)};
    writeOneSided(n, Y, m, flux);
  };
  // A rating curve's outflow rate per depth: L drains at rate times its depth, at most at
  // critical flow. A curve whose levels lie below the cell's bed asks for more than a free
  // outflow carries; uncapped, the cell would drain below empty within one stable step.
  auto writeRatingCurveOutflow = [&](Real rate) {
    if (rate <= 0) return writeWall(n, L, flux);
    writeOwnDepthOutflow(std::min(rate, criticalVelocity(L)) * L.depth());
  };

  const Type type = static_cast<Type>(hydBType[hyd::boundaryTypeEntry::type]);
  switch (type) {
    case Type::UniformIn:
    case Type::FroudeIn: {
      const Real Y = direction * d[hyd::uniformIn::dischargePerLength];
      if (Y >= 0) return writeWall(n, L, flux);
      const Real parameter = d[hyd::uniformIn::slope];  // the Froude number of "froude_in"
      const Real h = type == Type::UniformIn ? computeBoundaryDepth(Y, parameter, L) : froudeDepth(Y, parameter, L);
      return writeOneSided(n, Y, Momentum<Real>{normalMomentum(h, Y, L.bottom), 0}, flux);
    }
    case Type::UniformOut:
      if (L.qn <= 0) return writeWall(n, L, flux);
      return writeUniformOutflow(n, d, charSize, L, flux);
    case Type::WeirOutConstant:
    case Type::WeirOutDynamic:
    case Type::WeirLinkedConstantOut:
    case Type::WeirLinkedDynamicOut: {
      const Real rate = direction * d[hyd::weir::outflowRate];
      if (rate <= 0) return writeWall(n, L, flux);
      return writeOneSided(n, L.depth() * rate, Momentum<Real>{L.pressure(), 0}, flux);
    }
    case Type::HqRelationOut:
    case Type::HqRelationLinkedOut: return writeRatingCurveOutflow(direction * d[hyd::hqRelation::outflowRate]);
    case Type::TwoWayHqRelationLinkedOut:
      return writeRatingCurveOutflow(direction * d[hyd::twoWayHqRelation::outflowRate]);
    case Type::ZeroGradientOut:
      if (L.qn <= 0) return writeWall(n, L, flux);
      return writeOwnDepthOutflow(L.qn);
    case Type::ZHydrograph: return writeLevelBoundary(n, d, L, flux);
    case Type::ZqHydrograph: return writeLevelDischargeBoundary(n, t1, d, L, flux);
    case Type::HqRelationInternal:
      if (d[hyd::hqRelation::outflowRate] <= 0) return writeTwoSidedWall(n, L, R, flux);
      return writeInternalRatingCurve(n, t1, t2, d, L, R, flux);
    case Type::DynamicWallInternal:
      if (d[hyd::dynamicWall::open] <= 0) return writeTwoSidedWall(n, L, R, flux);
      return solveEdge(n, L.state, L.bottom, R.state, R.bottom, flux);
    case Type::WallInternal: return writeTwoSidedWall(n, L, R, flux);
    case Type::ZqHydrographInternal: return writeImpulseWaveBoundary(n, t1, d, L, R, flux);
    case Type::WeirLinkedConstantIn:
    case Type::WeirLinkedDynamicIn: {
      const Real rate = direction * d[hyd::weir::outflowRate];
      if (rate >= 0) return writeWall(n, L, flux);
      return writeLinkedInflow(n, rate * d[hyd::weir::flowAreaPerLength], t2, d[hyd::weir::depthRuleParameter],
                               L, flux);
    }
    case Type::HqRelationLinkedIn:
      if (direction * d[hyd::hqRelation::outflowRate] >= 0) return writeWall(n, L, flux);
      return writeLinkedInflow(n, direction * d[hyd::hqRelation::inflowPerLength], t2,
                               d[hyd::hqRelation::linkedDepthRuleParameter], L, flux);
    case Type::TwoWayHqRelationLinkedIn: {
      const Real rate = direction * d[hyd::twoWayHqRelation::outflowRate];
      if (rate >= 0) return writeWall(n, L, flux);
      return writeLinkedInflow(n, rate * d[hyd::twoWayHqRelation::flowAreaPerLength], t2,
                               d[hyd::twoWayHqRelation::depthRuleParameter], L, flux);
    }
    case Type::ZHydrographLinkedIn:
      if (direction * d[hyd::zHydrographLinked::inflowPerLength] >= 0) return writeWall(n, L, flux);
      return writeLinkedInflow(n, direction * d[hyd::zHydrographLinked::inflowPerLength], t2,
                               d[hyd::zHydrographLinked::depthRuleParameter], L, flux);
    case Type::ZHydrographLinkedOut: {
      if (L.qn <= 0) return writeWall(n, L, flux);
      const Real ghost[3] = {d[hyd::zHydrographLinked::level], L.state[1], L.state[2]};
      return solveEdge(n, L.state, L.bottom, ghost, L.bottom, flux);
    }
  }
  writeWall(n, L, flux);
}

}  // namespace kernels
