// Grain classes of the morphology kernels and the small routines they share.
//
// Mesh data cannot change their width with the class count, so every per-class datum is kept in
// four fraction groups: group g holds g classes (2g values for a per-class vector), and a class
// count uses the fixed set of groups of model::morphology::fractionGroupMask. Inside a body the
// classes of one element live in plain arrays of 10 values (class i in slot i - 1; 20 for
// vectors, x and y of class i in slots 2(i - 1) and 2(i - 1) + 1). The gathering and scattering
// routines move between the two; they touch exactly the groups of the count (the absent ones are
// null pointers in the loops) and move nothing for a count outside 1 to 10.
//
// Also here: the class diameters, the dot product (with diameters and fractions: the arithmetic
// mean diameter), the grain size at a cumulative fraction (d90) on the run's classes, the hiding
// factor and the unit vector.
#pragma once

#include <cmath>

#include "kernels/Numerics.h"
#include "kernels/Parameters.h"
#include "kernels/morphology/GrainSizes.h"
#include "model/ModelContracts.h"
#include "parloop/HostDevice.h"
#include "physics/Hiding.h"

namespace kernels {

inline constexpr int maxGrainClasses = model::morphology::MaxGrainClasses;

PARLOOP_HOST_DEVICE inline int grainClassCount() { return intParameter(model::ParameterID::NGrains); }

// The classes that the per-class arrays hold: the count, at most maxGrainClasses. (Compared by
// value: device code cannot take the address of the host constant, as std::min would.)
PARLOOP_HOST_DEVICE inline int storedGrainClasses() {
  const int count = grainClassCount();
  return count < maxGrainClasses ? count : maxGrainClasses;
}

namespace detail {

// Copies the classes of the count's groups, `width` values per class, into out in class order.
template <int width, typename Source, typename Target>
PARLOOP_HOST_DEVICE inline void gatherGroups(int count, Source* const (&groups)[4], Target* out) {
  const int mask = model::morphology::fractionGroupMask(count);
  int slot = 0;
  for (int g = 1; g <= model::morphology::FractionGroups; ++g) {
    if (((mask >> (g - 1)) & 1) == 0) continue;
    for (int k = 0; k < width * g; ++k) out[slot++] = groups[g - 1][k];
  }
}

template <int width, typename Source, typename Target>
PARLOOP_HOST_DEVICE inline void scatterGroups(int count, const Source* in, Target* const (&groups)[4]) {
  const int mask = model::morphology::fractionGroupMask(count);
  int slot = 0;
  for (int g = 1; g <= model::morphology::FractionGroups; ++g) {
    if (((mask >> (g - 1)) & 1) == 0) continue;
    for (int k = 0; k < width * g; ++k) groups[g - 1][k] = in[slot++];
  }
}

}  // namespace detail

// out[0 .. count - 1] = the class values of the groups; other slots untouched.
template <typename Real>
PARLOOP_HOST_DEVICE inline void gatherGrainFractions(int count, const Real* group1, const Real* group2, const Real* group3,
                                                     const Real* group4, Real* out) {
  const Real* const groups[4] = {group1, group2, group3, group4};
  detail::gatherGroups<1>(count, groups, out);
}

template <typename Real>
PARLOOP_HOST_DEVICE inline void scatterGrainFractions(int count, const Real* in, Real* group1, Real* group2, Real* group3,
                                                      Real* group4) {
  Real* const groups[4] = {group1, group2, group3, group4};
  detail::scatterGroups<1>(count, in, groups);
}

// As gatherGrainFractions into row `row` of a table of rows of 10 values.
template <typename Real>
PARLOOP_HOST_DEVICE inline void fillKernelArgumentRow(int count, const Real* group1, const Real* group2, const Real* group3,
                                                      const Real* group4, int row, Real* table) {
  gatherGrainFractions(count, group1, group2, group3, group4, table + row * maxGrainClasses);
}

template <typename Real>
PARLOOP_HOST_DEVICE inline void scatterGrainFractionRow(int count, const Real* table, int row, Real* group1, Real* group2,
                                                        Real* group3, Real* group4) {
  scatterGrainFractions(count, table + row * maxGrainClasses, group1, group2, group3, group4);
}

// Per-class vectors: out[2i], out[2i + 1] = (x, y) of class i + 1.
template <typename Real>
PARLOOP_HOST_DEVICE inline void gatherGrainVectors(int count, const Real* group1, const Real* group2, const Real* group3,
                                                   const Real* group4, Real* out) {
  const Real* const groups[4] = {group1, group2, group3, group4};
  detail::gatherGroups<2>(count, groups, out);
}

template <typename Real>
PARLOOP_HOST_DEVICE inline void scatterGrainVectors(int count, const Real* in, Real* group1, Real* group2, Real* group3,
                                                    Real* group4) {
  Real* const groups[4] = {group1, group2, group3, group4};
  detail::scatterGroups<2>(count, in, groups);
}

// out[i] = MeanGrainSize[i] for the first count classes; other slots untouched.
template <typename Real>
PARLOOP_HOST_DEVICE inline void copyGrainDiameters(int count, Real* out) {
  for (int i = 0; i < count && i < maxGrainClasses; ++i) out[i] = realParameter<Real>(model::ParameterID::MeanGrainSize, i);
}

template <typename Real>
PARLOOP_HOST_DEVICE inline Real dotProduct(int n, const Real* a, const Real* b) {
  Real sum = 0;
  for (int i = 0; i < n; ++i) sum += a[i] * b[i];
  return sum;
}

// The grain size at which the cumulative fraction of the classes reaches x, within the size
// ranges (LeftGrainSize, RightGrainSize) of the classes (GrainSizes.h).
template <typename Real>
PARLOOP_HOST_DEVICE inline Real grainSizeAtFraction(const Real* fractions, Real x) {
  using model::ParameterID;
  return grainSizeAtFraction(
      grainClassCount(), fractions, x, [](int k) { return realParameter<Real>(ParameterID::LeftGrainSize, k); },
      [](int k) { return realParameter<Real>(ParameterID::RightGrainSize, k); });
}

// Egiazaroff's hiding factor with the Ashida-Michiue correction for fine classes (r <= 0.4),
// of a class of diameter d in a mixture of mean diameter dm > 0.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real hidingFactor(Real d, Real dm) {
  return physics::egiazaroffHidingFactor(d * guardedInverse(dm));
}

// v becomes its unit vector; a vector shorter than the threshold becomes (0, 0).
template <typename Real>
PARLOOP_HOST_DEVICE inline void normalizeVector(Real* v) {
  const Real length = std::sqrt(v[0] * v[0] + v[1] * v[1]);
  const Real scale = length < Thresholds<Real>::tiny ? Real(0) : Real(1) / length;
  v[0] *= scale;
  v[1] *= scale;
}

}  // namespace kernels
