// Flow resistance: the conveyance factor c = u / u* (mean over shear velocity) of a friction value
// at a depth (or hydraulic radius) h, for the laws of Strickler, Manning and the roughness-height
// laws (Keulegan's logarithmic law in its Chezy form, Bezzola's law for large roughness, the
// Darcy-Weisbach form, the logarithmic law of Yalin and the Strickler form of a roughness height);
// the friction value a law derives from a grain diameter; and the bed-form factor of Meyer-Peter
// and Mueller, (k / k_r)^1.5, the part of the bed stress that acts on the grains. The squared
// factor c^2 is the inverse of the friction factor c_f in tau / rho = c_f u^2. Depths and
// roughness heights in m, sqrtG the square root of gravity.
#pragma once

#include <algorithm>
#include <cmath>

#include "parloop/HostDevice.h"
#include "physics/Numerics.h"

namespace physics {

// h^(1/6).
template <typename Real>
PARLOOP_HOST_DEVICE inline Real sixthRoot(Real h) {
  return std::sqrt(std::cbrt(h));
}

// k h^(1/6) / sqrt(g) for a Strickler coefficient k [m^(1/3)/s]; 0 at a depth not above 0.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real stricklerConveyance(Real k, Real h, Real sqrtG) {
  return h > Real(0) ? k * sixthRoot(h) / sqrtG : Real(0);
}

// h^(1/6) / (n sqrt(g)) for a Manning coefficient n [s/m^(1/3)] (1/n = 0 below the precision's
// threshold); 0 at a depth not above 0.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real manningConveyance(Real n, Real h, Real sqrtG) {
  return h > Real(0) ? sixthRoot(h) * guardedInverse(n) / sqrtG : Real(0);
}

// Keulegan: 5.75 log10(12 h / ks) above ks, 5.75 log10(12) at or below it (and for a roughness
// height at the precision's zero).
template <typename Real>
PARLOOP_HOST_DEVICE inline Real keuleganConveyance(Real ks, Real h) {
  if (ks < Thresholds<Real>::tiny || !(ks < h)) return Real(5.75) * std::log10(Real(12));
  return Real(5.75) * std::log10(Real(12) * h / ks);
}

// Bezzola with r = h / z_R: 2.5 sqrt(1 - z_R / h) ln(10.9 r) above 2, 1.25 sqrt(r) ln(10.9 r) above
// 0.5, 1.5 up to 0.5 (and for a roughness height at the precision's zero).
template <typename Real>
PARLOOP_HOST_DEVICE inline Real bezzolaConveyance(Real zR, Real h) {
  const Real r = h * guardedInverse(zR);
  if (r > Real(2)) return Real(2.5) * std::sqrt(Real(1) - zR * guardedInverse(h)) * std::log(Real(10.9) * r);
  if (r > Real(0.5)) return Real(1.25) * std::sqrt(r) * std::log(Real(10.9) * r);
  return Real(1.5);
}

// Darcy-Weisbach with the logarithmic friction factor: sqrt(8 / (0.24 / log10 X)), X = 12 h / ks
// above h = 3 ks, else 36.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real darcyConveyance(Real ks, Real h) {
  const Real x = h > Real(3) * ks ? Real(12) * h / ks : Real(36);
  return std::sqrt(Real(8) / (Real(0.24) / std::log10(x)));
}

// Yalin's logarithmic law: 2.5 ln(11 h / ks) above ks, 6 at or below it.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real logarithmicConveyance(Real ks, Real h) {
  return ks < h ? Real(2.5) * std::log(Real(11) * h / ks) : Real(6);
}

// A Strickler coefficient K applied to a roughness height: K (max(h, a) / a)^(1/6) / sqrt(g) with
// a = ks / 3.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real roughnessStricklerConveyance(Real K, Real ks, Real h, Real sqrtG) {
  const Real a = ks / Real(3);
  return K * sixthRoot(std::max(h, a) / a) / sqrtG;
}

// Strickler's grain roughness factor / d^(1/6) (the factor 21.1 in Strickler's law of d90); 1000
// without a grain.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real stricklerGrainRoughness(Real d, Real factor) {
  return d > Real(0) ? factor / sixthRoot(d) : Real(1000);
}

// Manning's grain roughness d^(1/6) / factor; 0 without a grain.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real manningGrainRoughness(Real d, Real factor) {
  return d > Real(0) ? sixthRoot(d) / factor : Real(0);
}

// The flow's Strickler value k = c sqrt(g) / h^(1/6) of a conveyance factor c.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real stricklerOfConveyance(Real c, Real h, Real sqrtG) {
  return c * sqrtG / sixthRoot(h);
}

// mu = (k / k_r)^1.5 for the flow's and the grain's Strickler values; 1 where mu is above 1 or not
// above 0.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real bedFormFactor(Real flowStrickler, Real grainStrickler) {
  const Real ratio = flowStrickler / grainStrickler;
  const Real mu = std::sqrt(ratio * ratio * ratio);
  return mu > Real(1) || !(mu > Real(0)) ? Real(1) : mu;
}

}  // namespace physics
