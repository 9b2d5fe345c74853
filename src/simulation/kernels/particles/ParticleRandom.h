// The random streams of the particle kernels: a 32-bit linear congruential generator whose state
// is kept per boundary edge (`LagBType` [2], an integer) or per particle (`LagAttr`, a real).
// Every draw first advances the state (state x 1103515245 + 12345, modulo 2^32) and gives
// ((state >> 16) & 0x7fff) / 32768, a value in [0, 0.999969482421875]. Each edge and each particle
// owns its stream, so the draws do not depend on the order in which threads take the elements.
#pragma once

#include <cmath>
#include <cstdint>

#include "parloop/HostDevice.h"

namespace kernels {

struct ParticleRandom {
  std::uint32_t state;

  template <typename Real>
  PARLOOP_HOST_DEVICE Real draw() {
    state = state * 1103515245u + 12345u;
    return static_cast<Real>((state >> 16) & 0x7fffu) / Real(32768);
  }

  // A state kept in an integer or a real: its low 32 bits.
  PARLOOP_HOST_DEVICE static ParticleRandom fromInteger(std::int32_t stored) { return {static_cast<std::uint32_t>(stored)}; }
  template <typename Real>
  PARLOOP_HOST_DEVICE static ParticleRandom fromReal(Real stored) {
    double whole = std::trunc(static_cast<double>(stored));
    if (!(std::fabs(whole) < 9.0e18)) whole = 0.0;  // not a state at all: start the stream afresh
    return {static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(whole)))};
  }
  PARLOOP_HOST_DEVICE std::int32_t toInteger() const { return static_cast<std::int32_t>(state); }
  template <typename Real>
  PARLOOP_HOST_DEVICE Real toReal() const {
    return static_cast<Real>(state);
  }
};

}  // namespace kernels
