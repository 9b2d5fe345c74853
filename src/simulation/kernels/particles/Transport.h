// The particle transport kernel (`LagrangianTransport`): every located particle moves one
// hydraulic step dt with the flow velocity its cell had at the last locate.
//
//   mobility     the flow moves a particle fully above the free depth, not at all below the stop
//                depth, and along a logistic curve between them (0.5 half way)
//   inertia      optional: the particle velocity relaxes towards the flow by a drag law, limited
//                to 9.8 m/s2 times the mobility; a step longer than the response time
//                rho_p d^2 / (18 nu) takes the flow velocity at once
//   random walk  when the coefficient T is at least 0.1: one draw xi in (-1, 1] of the particle's
//                own stream scales both components by 1 + xi sqrt(G) T 1.49, G = 1 / ChezyCoe
//   vertical     optional: the particle sinks (rho_p >= rho) or rises at its terminal speed, a
//                sinking particle is lifted in proportion to the excess Shields number, and it
//                stays between the bed and the water surface; without it z is the surface
//
// A particle that is not active or lies in a dry cell is parked. An active particle without a
// cell has not been located yet (seeded, or injected since the last locate): it waits for the
// next locate where it is. The cell index and the stored flow velocity are the locate's; a
// particle that leaves its cell keeps both until the next locate. The Chezy factors are optional
// (no friction: G = 0, no walk and no lift).
#pragma once

#include <algorithm>
#include <cmath>

#include "kernels/Numerics.h"
#include "kernels/Parameters.h"
#include "kernels/particles/ParticleRandom.h"
#include "kernels/particles/ParticleRows.h"
#include "parloop/HostDevice.h"

namespace kernels {

namespace detail {

template <typename Real>
PARLOOP_HOST_DEVICE inline Real particleParameter(int slot) {
  return realParameter<Real>(model::ParameterID::LagParticlePars, slot);
}

// How much of the flow moves a particle in water of depth h.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real particleMobility(Real h) {
  namespace pars = particle::particlePars;
  const Real stop = particleParameter<Real>(pars::stopDepth);
  const Real free = particleParameter<Real>(pars::freeDepth);
  if (h <= stop) return Real(0);
  if (h >= free) return Real(1);
  return Real(1) / (Real(1) + std::exp(Real(-15.25) * ((h - stop) / (free - stop) - Real(0.5))));
}

// The particle and the water around it.
template <typename Real>
struct ParticleMaterial {
  Real diameter, density, fluidDensity;

  PARLOOP_HOST_DEVICE static ParticleMaterial read() {
    namespace pars = particle::particlePars;
    return {particleParameter<Real>(pars::diameter), particleParameter<Real>(pars::density),
            realParameter<Real>(model::ParameterID::FluidDensity)};
  }
};

// (u, v) relaxed towards the flow (uf, vf) over dt by the drag law, limited by the mobility f.
template <typename Real>
PARLOOP_HOST_DEVICE inline void relaxTowardsFlow(Real& u, Real& v, Real uf, Real vf, Real f, Real dt) {
  const auto [d, rhoP, rho] = ParticleMaterial<Real>::read();
  const Real nu = realParameter<Real>(model::ParameterID::FluidViscosity);
  const Real responseTime = rhoP * d * d * guardedInverse(nu * Real(18));
  if (dt > responseTime) {
    u = uf, v = vf;
    return;
  }
  const Real slip = std::sqrt((u - uf) * (u - uf) + (v - vf) * (v - vf));
  const Real rate = Real(3) * particleParameter<Real>(particle::particlePars::dragCoefficient) * rho * slip *
                    guardedInverse(Real(4) * d * rhoP);
  const Real ax = (uf - u) * rate, ay = (vf - v) * rate;
  const Real limiter = std::min(f, Real(9.8) / std::max(Real(0.001), std::sqrt(ax * ax + ay * ay)));
  u += limiter * ax * dt;
  v += limiter * ay * dt;
}

// The vertical velocity: terminal sinking (or rising) speed, plus the lift of a sinking particle.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real verticalVelocity(Real u, Real v, Real chezyFactor) {
  namespace pars = particle::particlePars;
  const auto [d, rhoP, rho] = ParticleMaterial<Real>::read();
  const Real g = realParameter<Real>(model::ParameterID::Gravity);
  const Real speed = std::sqrt(std::fabs(rhoP - rho) * Real(8) * (d * Real(0.5)) * g * guardedInverse(rho * Real(1.41)));
  Real w = rhoP >= rho ? -speed : speed;
  if (rhoP > rho) {
    const Real frictionVelocity = std::sqrt(u * u + v * v) * std::sqrt(chezyFactor);
    const Real shields = frictionVelocity * frictionVelocity * guardedInverse(rhoP * guardedInverse(rho) * g * d);
    const Real threshold = particleParameter<Real>(pars::liftThreshold);
    const Real excess = std::max(Real(0), shields - threshold);
    const Real lift = std::fabs(w) * particleParameter<Real>(pars::liftFactor) *
                      std::pow(excess / std::max(threshold, Real(1)), particleParameter<Real>(pars::liftExponent));
    w += std::max(Real(0), std::min(lift, Real(10) * std::fabs(w)));
  }
  return w;
}

}  // namespace detail

// inertia, vertical: the switches (0 off); chezyCoe: null without friction.
template <typename Real>
PARLOOP_HOST_DEVICE inline void kernel_LAGRANGIAN_Transport(const int* inertia, const int* vertical, const Real* dt,
                                                            const Real* hydState, const Real* bottomEl, const int* isWetted,
                                                            const Real* chezyCoe, int* ids, Real* attribute, Real* age, Real* position,
                                                            Real* velocity) {
  namespace vel = particle::velocity;
  const int cell = ids[particle::ids::cell];
  if (isActiveParticle(ids) && cell < 0) return;
  if (!isActiveParticle(ids) || isWetted[cell] == 0) {
    parkParticle(position, velocity, age, ids);
    return;
  }
  const Real step = *dt;
  const Real x0 = position[0], y0 = position[1], z0 = position[2];
  const Real surface = hydState[3 * cell], bed = bottomEl[cell];
  const Real h = std::max(surface - bed, realParameter<Real>(model::ParameterID::MinWaterDepth));
  const Real f = detail::particleMobility(h);
  const Real uf = f * velocity[vel::flowU], vf = f * velocity[vel::flowV];
  Real u = velocity[vel::u], v = velocity[vel::v];
  if (std::fabs(u) >= Real(100) || std::fabs(v) >= Real(100)) u = v = Real(0);  // a fresh particle starts at rest

  if (*inertia == 0) {
    u = uf, v = vf;
  } else {
    detail::relaxTowardsFlow(u, v, uf, vf, f, step);
  }

  const Real chezyFactor = chezyCoe != nullptr ? guardedInverse(chezyCoe[cell]) : Real(0);
  const Real walk = detail::particleParameter<Real>(particle::particlePars::randomWalk);
  if (walk >= Real(0.1)) {
    ParticleRandom random = ParticleRandom::fromReal(*attribute);
    const Real xi = Real(2) * (Real(0.5) - random.draw<Real>());
    *attribute = random.toReal<Real>();
    const Real scale = xi * std::sqrt(chezyFactor) * walk * Real(1.49);
    u += scale * u;
    v += scale * v;
  }

  *age += step;
  position[0] = x0 + step * u;
  position[1] = y0 + step * v;
  velocity[vel::u] = u;
  velocity[vel::v] = v;

  Real w = Real(0);
  Real z = surface;
  if (*vertical != 0) {
    w = detail::verticalVelocity(u, v, chezyFactor);
    z = std::max(bed, std::min(z0 + w * step, surface));
  }
  position[2] = z;
  velocity[vel::w] = w;
}

}  // namespace kernels
