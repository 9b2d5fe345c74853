// Hiding and exposure in a grain mixture: how the critical value (or the transport) of one class
// follows from its size against the mixture's. Egiazaroff's factor in the form of Ashida and
// Michiue, Hunziker's hiding exponent and surface-to-substrate correction (Hunziker and Jaeggi
// 2002), the hiding-exposure factor of Wu, Wang and Jia (2000) and the reference-stress exponent
// of Wilcock and Crowe (2003); with them the mixture statistics these corrections read. Diameters
// in m.
#pragma once

#include <algorithm>
#include <cmath>

#include "parloop/HostDevice.h"

namespace physics {

// xi = (log10(19) / log10(19 r))^2 for r = d_i / d_ref above 0.4, 0.843 / r below.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real egiazaroffHidingFactor(Real ratio) {
  if (ratio > Real(0.4)) {
    const Real q = Real(1.2787536009528289) / std::log10(Real(19) * ratio);  // log10(19) / log10(19 r)
    return q * q;
  }
  return Real(0.843) / ratio;
}

// e = 0.3 - 0.011 theta_m^-1.5 from the Shields parameter of the surface mean diameter.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real hunzikerHidingExponent(Real thetaMean) {
  return Real(0.3) - Real(0.011) * std::pow(thetaMean, Real(-1.5));
}

// The surface-to-substrate ratio rho = 1 / (0.0163 theta_m^-1.45 + 0.6), kept within [0.3, 3].
template <typename Real>
PARLOOP_HOST_DEVICE inline Real hunzikerSurfaceRatio(Real thetaMean) {
  const Real rho = Real(1) / (Real(0.0163) * std::pow(thetaMean, Real(-1.45)) + Real(0.6));
  return std::min(std::max(rho, Real(0.3)), Real(3));
}

// The factor rho^0.33 of the mean diameter's critical value.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real hunzikerCriticalFactor(Real thetaMean) {
  return std::pow(hunzikerSurfaceRatio(thetaMean), Real(0.33));
}

// (d_i / d_m)^e, at most 5.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real hunzikerHidingFactor(Real ratio, Real exponent) {
  return std::min(std::pow(ratio, exponent), Real(5));
}

// p_h = sum_j d_j f_j / (d_k + d_j), the probability that class k hides behind the others.
// diameter(j) and fraction(j) give the mixture's first `count` classes.
template <typename Real, typename Diameter, typename Fraction>
PARLOOP_HOST_DEVICE inline Real wuHidingProbability(int count, Real dk, Diameter diameter, Fraction fraction) {
  Real p = 0;
  for (int j = 0; j < count; ++j) p += diameter(j) * fraction(j) / (dk + diameter(j));
  return p;
}

// eta_k = ((1 - p_h) / p_h)^m.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real wuHidingExposureFactor(Real pHiding, Real exponent) {
  return std::pow((Real(1) - pHiding) / pHiding, exponent);
}

// b = 0.67 / (1 + exp(1.5 - d_i / d_g)): tau_ri = tau_rm (d_i / d_g)^b.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real wilcockCroweHidingExponent(Real ratio) {
  return Real(0.67) / (Real(1) + std::exp(Real(1.5) - ratio));
}

// The reference Shields parameter of a class, theta_rm (d_i / d_g)^b.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real wilcockCroweClassReference(Real mixtureReference, Real ratio) {
  return mixtureReference * std::pow(ratio, wilcockCroweHidingExponent(ratio));
}

// theta_rm = 0.021 + 0.015 exp(-20 F_s) from the sand fraction F_s of the surface.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real wilcockCroweReferenceShields(Real sandFraction) {
  return Real(0.021) + Real(0.015) * std::exp(Real(-20) * sandFraction);
}

// The upper limit of sand [m]; a class of exactly 2 mm counts as sand.
inline constexpr double sandLimit = 0.002;

// F_s: the fractions of the classes of at most 2 mm.
template <typename Real, typename Diameter, typename Fraction>
PARLOOP_HOST_DEVICE inline Real sandFraction(int count, Diameter diameter, Fraction fraction) {
  Real sand = 0;
  for (int j = 0; j < count; ++j)
    if (diameter(j) <= Real(sandLimit)) sand += fraction(j);
  return sand;
}

// d_g = 10^(sum f_j log10 d_j); the one diameter of a single class.
template <typename Real, typename Diameter, typename Fraction>
PARLOOP_HOST_DEVICE inline Real geometricMeanDiameter(int count, Diameter diameter, Fraction fraction) {
  if (count == 1) return diameter(0);
  Real exponent = 0;
  for (int j = 0; j < count; ++j) exponent += fraction(j) * std::log10(diameter(j));
  return std::pow(Real(10), exponent);
}

}  // namespace physics
