// Particle injection at inflow edges (`LagBoundaryFluxes`): the two loops over the particle
// boundary edges (`EdgLagBC`) of one injection.
//
// An inflow edge ("particle_in", its inner cell wet) brings N = max(0, k V + R) / n particles,
// where V is the rate of its boundary (particles per second through the node string), n the
// node string's edge count, k the injection interval and R the carried remainder; c = floor(N +
// 0.01) whole particles, and one more when the fraction N - c passes a draw of the edge's stream.
//
//   kernel_LAGRANGIAN_InjectionCount  counts each edge's particles into `LagBType` [1]; it decides
//                                     the extra particle on a copy of the edge's stream, advanced
//                                     exactly as the injection will advance it
//   assignFirstFreshRows (host)       turns the counts into each edge's first fresh row, the sum
//                                     of the counts of the edges before it, and sums them all
//   kernel_LAGRANGIAN_Boundary        writes the edge's particles into consecutive fresh rows from
//                                     its first one: age 0, id = row + id offset, active, no cell
//                                     yet, and a position drawn uniformly inside the inner cell
//                                     (two draws); a particle whose row lies beyond the fresh rows
//                                     is not placed and counts as not injected
//
// The uninjected fraction N - (particles placed) is summed for the next injections.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "kernels/particles/ParticleRandom.h"
#include "kernels/particles/ParticleRows.h"
#include "parloop/HostDevice.h"

namespace kernels {

namespace detail {

// The particles an edge brings: their number N (real) and the whole part c.
template <typename Real>
struct EdgeInjection {
  Real number;
  int whole;
};

template <typename Real>
PARLOOP_HOST_DEVICE inline EdgeInjection<Real> edgeInjection(const Real* record, Real remainder) {
  namespace in = particle::particleIn;
  const Real interval =
      static_cast<Real>(intParameter(model::ParameterID::LagParameters, particle::lagParameters::injectionInterval));
  const Real count = record[in::edgeCount];  // the edge count + 0.1
  const int edges = count >= Real(1) && count < Real(1e9) ? static_cast<int>(count) : 1;
  const Real number = std::max(Real(0), interval * record[in::rate] + remainder) / static_cast<Real>(edges);
  // More than the largest particle set is never placed; the bound keeps the count an int.
  return {number, static_cast<int>(std::min(std::floor(number + Real(0.01)), Real(1e9)))};
}

PARLOOP_HOST_DEVICE inline bool isInflowEdge(const int* isWetted, const int* type) {
  return *isWetted != 0 && type[particle::boundaryTypeEntry::type] == particle::ParticleIn;
}

// Whether the edge's fraction brings one more particle; draws from `random` once.
template <typename Real>
PARLOOP_HOST_DEVICE inline bool extraParticle(const EdgeInjection<Real>& injection, ParticleRandom& random) {
  const Real fraction = injection.number - static_cast<Real>(injection.whole);
  if (!(fraction > Real(0))) return false;
  return fraction >= random.draw<Real>();
}

// A point drawn uniformly in the triangle of the cell's three nodes.
template <typename Real>
PARLOOP_HOST_DEVICE inline void pointInTriangle(const Real* corner, ParticleRandom& random, Real* position) {
  Real a = random.draw<Real>(), b = random.draw<Real>();
  if (a + b > Real(1)) a = Real(1) - a, b = Real(1) - b;
  for (int k = 0; k < 2; ++k) position[k] = corner[k] + a * (corner[2 + k] - corner[k]) + b * (corner[4 + k] - corner[k]);
}

}  // namespace detail

template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_LAGRANGIAN_InjectionCount(const Real* remainder, const Real* record, const int* isWetted,
                                                                 int* type) {
  namespace entry = particle::boundaryTypeEntry;
  type[entry::firstSlot] = 0;
  if (!detail::isInflowEdge(isWetted, type)) return;
  const detail::EdgeInjection<Real> injection = detail::edgeInjection(record, *remainder);
  ParticleRandom copy = ParticleRandom::fromInteger(type[entry::randomState]);
  for (int k = 0; k < 2 * std::max(injection.whole, 0); ++k) copy.draw<Real>();
  const int particles = std::max(injection.whole, 0) + (detail::extraParticle(injection, copy) ? 1 : 0);
  type[entry::firstSlot] = particles;
}

// freshRows: rows 0 .. freshRows - 1 of the particle arrays are this injection's. The particle
// arrays come through the anchor map `PartZero`: the pointers are their starts.
template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_LAGRANGIAN_Boundary(const int* idOffset, const Real* remainder, const int* freshRows,
                                                           const Real* record, const int* isWetted, const Real* corners, int* type,
                                                           Real* age, int* ids, Real* position, Real* uninjected) {
  namespace entry = particle::boundaryTypeEntry;
  if (!detail::isInflowEdge(isWetted, type)) return;
  const detail::EdgeInjection<Real> injection = detail::edgeInjection(record, *remainder);
  ParticleRandom random = ParticleRandom::fromInteger(type[entry::randomState]);
  int placed = 0;
  auto place = [&](int row) {
    age[row] = Real(0);
    ids[3 * row + particle::ids::id] = static_cast<int>(static_cast<std::int64_t>(row) + *idOffset);
    ids[3 * row + particle::ids::marker] = particle::Active;
    ids[3 * row + particle::ids::cell] = -1;
    detail::pointInTriangle(corners, random, position + 3 * row);
    ++placed;
  };
  const std::int64_t first = type[entry::firstSlot];
  const int whole = std::max(injection.whole, 0);
  for (int i = 0; i < whole; ++i) {
    if (first + i < *freshRows) {
      place(static_cast<int>(first + i));
    } else {  // beyond the fresh rows: not placed, but the stream stays in step with the count loop
      random.draw<Real>();
      random.draw<Real>();
    }
  }
  if (detail::extraParticle(injection, random) && first + whole < *freshRows) place(static_cast<int>(first + whole));
  type[entry::randomState] = random.toInteger();
  *uninjected += injection.number - static_cast<Real>(placed);
}

// Host step between the two loops: each edge's count in `LagBType` [1] (rows of 3 of `edges`
// edges) becomes its first fresh row, the sum of the counts of the edges before it. Returns the
// sum of all counts, at most the largest int.
PARLOOP_HOST_DEVICE inline int assignFirstFreshRows(int* types, int edges) {
  std::int64_t next = 0;
  constexpr std::int64_t largest = std::numeric_limits<int>::max();
  for (int e = 0; e < edges; ++e) {
    int& slot = types[3 * e + particle::boundaryTypeEntry::firstSlot];
    const std::int64_t count = slot;
    slot = static_cast<int>(std::min(next, largest));
    next += count;
  }
  return static_cast<int>(std::min(next, largest));
}

}  // namespace kernels
