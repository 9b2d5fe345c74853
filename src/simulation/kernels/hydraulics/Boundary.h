// Body of the hydraulic boundary edges (`EdgHydBC`): writes the edge's `FluxesHy` from the
// boundary's type code `HydBType` = (type, direction t1, depth rule t2), its current values d
// (the edge's boundary data record, prepared by the data-series kernels) and the adjacent cell
// states. External and linked boundaries act on the left cell L only; internal boundaries on
// L and the right cell R. Inflows are negative volume fluxes (against the outward normal),
// outflows positive. The Chezy factors are passed only when the parameter `FrictionOn` is 1.
#pragma once

#include "kernels/hydraulics/BoundaryRules.h"
#include "kernels/hydraulics/BoundaryTypes.h"

namespace kernels {

namespace boundary {

// One-sided inflow of Y per length (Y < 0) into L, whose momentum follows the depth rule;
// a rule outside 0 to 3 gives an all-zero flux.
template <typename Real>
inline void writeLinkedInflow(const Real* n, Real Y, int rule, Real parameter,
                              const BoundaryCell<Real>& L, Real* flux) {
  Momentum<Real> m;
  const bool known = receivingMomentum(rule, parameter, Y, L, m);
  writeOneSided(n, known ? Y : Real(0), m, flux);
}

// "hqrelation_internal": Y = t1 d[1] h of the upstream cell (L for t1 > 0, else R) crosses the
// edge; the downstream cell receives it by the depth rule with parameter d[3].
template <typename Real>
inline void writeInternalRatingCurve(const Real* n, int t1, int rule, const Real* d,
                                     const BoundaryCell<Real>& L, const BoundaryCell<Real>& R,
                                     Real* flux) {
  const bool leftUpstream = t1 > 0;
  const BoundaryCell<Real>& up = leftUpstream ? L : R;
  const BoundaryCell<Real>& down = leftUpstream ? R : L;
  Real Y = static_cast<Real>(t1) * d[1] * up.depth();
  const Momentum<Real> upstream{normalMomentum(up.depth(), Y, up.bottom), tangentialMomentum(up, Y)};
  Momentum<Real> downstream;
  if (!receivingMomentum(rule, d[3], Y, down, downstream) && !leftUpstream) Y = Real(0);
  writeTwoSided(n, Y, leftUpstream ? upstream : downstream, leftUpstream ? downstream : upstream,
                flux);
}

// "zhydrograph": the level d[0] against L; inflow only when d[1] is exactly 1.
template <typename Real>
inline void writeLevelBoundary(const Real* n, const Real* d, const BoundaryCell<Real>& L,
                               Real* flux) {
  const Real level = d[0];
  const bool above = minDepth<Real>() < level - L.bottom;
  const bool outflow = L.qn > 0;
  Real ghost[3];
  if (above && outflow) {
    ghost[0] = level, ghost[1] = L.state[1], ghost[2] = L.state[2];
  } else if (above && d[1] == Real(1)) {
    ghost[0] = level, ghost[1] = Real(0), ghost[2] = Real(0);
  } else if (!above && outflow) {
    ghost[0] = L.bottom, ghost[1] = L.state[1], ghost[2] = L.state[2];
  } else {
    writeWall(n, L, flux);
    return;
  }
  solveEdge(n, L.state, L.bottom, ghost, L.bottom, flux);
}

// "zqhydrograph": the level d[1] with the inflow d[0] per length against the normal; below the
// level the cell drains against a dry ghost when t1 d[0] is positive.
template <typename Real>
inline void writeLevelDischargeBoundary(const Real* n, int t1, const Real* d,
                                        const BoundaryCell<Real>& L, Real* flux) {
  Real ghost[3] = {d[1], -d[0] * n[0], -d[0] * n[1]};
  if (!(minDepth<Real>() < d[1] - L.bottom)) {
    if (static_cast<Real>(t1) * d[0] <= 0) {
      writeWall(n, L, flux);
      return;
    }
    ghost[0] = L.bottom, ghost[1] = Real(0), ghost[2] = Real(0);
  }
  solveEdge(n, L.state, L.bottom, ghost, L.bottom, flux);
}

// "uniform_out": L against a ghost one cell size downstream on the slope d[0], at the normal
// depth of L's discharge when L is subcritical, else at L's own depth.
template <typename Real>
inline void writeUniformOutflow(const Real* n, const Real* d, const Real* charSize,
                                const BoundaryCell<Real>& L, Real* flux) {
  Real ghostDepth = L.depth();
  if (isSubcritical(L)) {
    normalDepth(L.state[1] * L.state[1] + L.state[2] * L.state[2], L, d[0], ghostDepth);
  }
  const Real ghostBottom = L.bottom - charSize[0] * d[0];
  const Real ghost[3] = {ghostBottom + ghostDepth, L.state[1], L.state[2]};
  solveEdge(n, L.state, L.bottom, ghost, ghostBottom, flux);
}

// "zqhydrograph_internal": open edge once d[3] is positive; before, the imposed level d[1]
// and discharge t1 d[0] drive the downstream side while the upstream cell feels a wall.
template <typename Real>
inline void writeImpulseWaveBoundary(const Real* n, int t1, const Real* d,
                                     const BoundaryCell<Real>& L, const BoundaryCell<Real>& R,
                                     Real* flux) {
  if (d[3] > 0) {
    solveEdge(n, L.state, L.bottom, R.state, R.bottom, flux);
    return;
  }
  const Real q = static_cast<Real>(t1) * d[0];
  const Real ghost[3] = {d[1], q * n[0], q * n[1]};
  if (t1 < 1 && minDepth<Real>() < d[1] - R.bottom) {
    solveEdge(n, L.state, L.bottom, ghost, R.bottom, flux);
    flux[3] = -R.pressure() * n[0];
    flux[4] = -R.pressure() * n[1];
  } else if (t1 >= 1 && minDepth<Real>() < d[1] - L.bottom) {
    solveEdge(n, ghost, L.bottom, R.state, R.bottom, flux);
    flux[1] = L.pressure() * n[0];
    flux[2] = L.pressure() * n[1];
  } else {
    writeWall(n, L, flux);
  }
}

}  // namespace boundary

template <typename Real>
inline void kernel_HYDRAULICS_Boundary(const int* hydBType, const Real* boundaryData,
                                       const Real* normal, const Real* hydStateL,
                                       const Real* hydStateR, const Real* bottomElL,
                                       const Real* bottomElR, const Real* chezyCoeL,
                                       const Real* chezyCoeR, const Real* charSize,
                                       Real* fluxesHy) {
  using namespace boundary;
  using Type = HydBoundaryType;
  const Real* n = normal;
  const Real* d = boundaryData;
  const int t1 = hydBType[1], t2 = hydBType[2];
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
  // A rating curve's outflow rate per depth: L drains at rate times its depth.
  auto writeRatingCurveOutflow = [&](Real rate) {
    if (rate <= 0) return writeWall(n, L, flux);
    writeOwnDepthOutflow(rate * L.depth());
  };

  switch (static_cast<Type>(hydBType[0])) {
    case Type::UniformIn:
    case Type::FroudeIn: {
      const Real Y = direction * d[2];
      if (Y >= 0) return writeWall(n, L, flux);
      const Real h = hydBType[0] == static_cast<int>(Type::UniformIn) ? computeBoundaryDepth(Y, d[1], L)
                                                                       : froudeDepth(Y, d[1], L);
      return writeOneSided(n, Y, Momentum<Real>{normalMomentum(h, Y, L.bottom), 0}, flux);
    }
    case Type::UniformOut:
      if (L.qn <= 0) return writeWall(n, L, flux);
      return writeUniformOutflow(n, d, charSize, L, flux);
    case Type::WeirOutConstant:
    case Type::WeirOutDynamic:
    case Type::WeirLinkedConstantOut:
    case Type::WeirLinkedDynamicOut: {
      const Real rate = direction * d[3];
      if (rate <= 0) return writeWall(n, L, flux);
      return writeOneSided(n, L.depth() * rate, Momentum<Real>{L.pressure(), 0}, flux);
    }
    case Type::HqRelationOut:
    case Type::HqRelationLinkedOut: return writeRatingCurveOutflow(direction * d[1]);
    case Type::TwoWayHqRelationLinkedOut: return writeRatingCurveOutflow(direction * d[5]);
    case Type::ZeroGradientOut:
      if (L.qn <= 0) return writeWall(n, L, flux);
      return writeOwnDepthOutflow(L.qn);
    case Type::ZHydrograph: return writeLevelBoundary(n, d, L, flux);
    case Type::ZqHydrograph: return writeLevelDischargeBoundary(n, t1, d, L, flux);
    case Type::HqRelationInternal:
      if (d[1] <= 0) return writeTwoSidedWall(n, L, R, flux);
      return writeInternalRatingCurve(n, t1, t2, d, L, R, flux);
    case Type::DynamicWallInternal:
      if (d[1] <= 0) return writeTwoSidedWall(n, L, R, flux);
      return solveEdge(n, L.state, L.bottom, R.state, R.bottom, flux);
    case Type::WallInternal: return writeTwoSidedWall(n, L, R, flux);
    case Type::ZqHydrographInternal: return writeImpulseWaveBoundary(n, t1, d, L, R, flux);
    case Type::WeirLinkedConstantIn:
    case Type::WeirLinkedDynamicIn:
      if (direction * d[3] >= 0) return writeWall(n, L, flux);
      return writeLinkedInflow(n, direction * d[3] * d[4], t2, d[5], L, flux);
    case Type::HqRelationLinkedIn:
      if (direction * d[1] >= 0) return writeWall(n, L, flux);
      return writeLinkedInflow(n, direction * d[2], t2, d[3], L, flux);
    case Type::TwoWayHqRelationLinkedIn:
      if (direction * d[5] >= 0) return writeWall(n, L, flux);
      return writeLinkedInflow(n, direction * d[5] * d[6], t2, d[7], L, flux);
    case Type::ZHydrographLinkedIn:
      if (direction * d[1] >= 0) return writeWall(n, L, flux);
      return writeLinkedInflow(n, direction * d[1], t2, d[2], L, flux);
    case Type::ZHydrographLinkedOut: {
      if (L.qn <= 0) return writeWall(n, L, flux);
      const Real ghost[3] = {d[0], L.state[1], L.state[2]};
      return solveEdge(n, L.state, L.bottom, ghost, L.bottom, flux);
    }
  }
  writeWall(n, L, flux);
}

}  // namespace kernels
