// PARLOOP_HOST_DEVICE: marks a kernel body (and the runtime's element accessors) as callable
// on the host and, in translation units compiled by nvcc, on a CUDA device too.
//
//   template <typename Real>
//   PARLOOP_HOST_DEVICE inline void scale(const Real* factor, Real* value) { value[0] *= factor[0]; }
//
// Under the host compiler it expands to nothing. A body marked so must stay within what device
// code allows: no exceptions, no host-only library calls (std::min, std::max and the std::
// mathematical functions are fine), parameters read through G_* tables only where the device
// has a copy of them.
#pragma once

#ifdef __CUDACC__
#define PARLOOP_HOST_DEVICE __host__ __device__
#else
#define PARLOOP_HOST_DEVICE
#endif

// PARLOOP_INLINE: a large helper of a kernel body that has to be inlined into the element loop,
// where the compiler would otherwise call it and pass its arguments and results through memory.
#if defined(__CUDACC__)
#define PARLOOP_INLINE __forceinline__
#elif defined(__GNUC__)
#define PARLOOP_INLINE inline __attribute__((always_inline))
#else
#define PARLOOP_INLINE inline
#endif
