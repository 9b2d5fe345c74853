// Bed-load transport: the dimensionless transport rates of the formulas (per unit width, scaled by
// sqrt((s - 1) g d^3) unless a formula says otherwise), each as a value with its derivative with
// respect to the formula's driving argument where the 2D model needs one. The critical values
// and hiding corrections the formulas compare with are in Shields.h and Hiding.h; which grain,
// stress and fraction a model hands over is the model's.
//
//   Meyer-Peter and Mueller (1948)    C (theta - theta_c)^m, also for a stage in velocity
//   Hunziker and Jaeggi (2002)        5 (xi (theta_m - theta_c))^1.5 of the mean diameter
//   Ashida and Michiue (1972)         17 (theta - theta_c)(sqrt(theta) - sqrt(theta_c))
//   Engelund and Hansen (1967)        0.05 c^2 theta^2.5
//   Smart and Jaeggi (1983)           coefficient |J|^0.6 q (J_excess), per unit width
//   Wilcock and Crowe (2003)          W(phi), per u*^3 / ((s - 1) g)
//   Parker (1990)                     G(phi), per u*^3 / ((s - 1) g)
//   Wu, Wang and Jia (2000)           0.0053 (theta / theta_c - 1)^2.2
//   Rickenmann (1991)                 3.1 (d90/d30)^0.2 sqrt(theta) (theta - theta_c) Fr^1.1,
//                                     scaled by sqrt(g d^3)
//   van Rijn (1984)                   0.053 T^2.1 / D*^0.3
#pragma once

#include <cmath>

#include "parloop/HostDevice.h"
#include "physics/Numerics.h"

namespace physics {

// The coefficient of Meyer-Peter and Mueller's law and its exponent.
inline constexpr double meyerPeterMuellerCoefficient = 8.0;
inline constexpr double meyerPeterMuellerExponent = 1.5;
// The coefficient of Hunziker and Jaeggi's form of the law (its exponent is Meyer-Peter and
// Mueller's, the hiding factor xi multiplies the excess).
inline constexpr double hunzikerCoefficient = 5.0;

// sqrt((s - 1) g d^3) [m2/s]: the scale of a dimensionless transport rate.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real einsteinScale(Real reducedGravity, Real d) {
  return std::sqrt(reducedGravity * d * d * d);
}

// (x - x_c)^m above x_c, else 0 (the form of Meyer-Peter and Mueller, in a Shields parameter or a
// velocity); slope m (x - x_c)^(m - 1), 0 where the excess is below the precision's threshold
// whatever the exponent.
template <typename Real>
PARLOOP_HOST_DEVICE inline Rate<Real> excessPower(Real x, Real critical, Real exponent) {
  const Real excess = x - critical;
  if (!(excess > Real(0))) return {Real(0), Real(0)};
  const Real value = std::pow(excess, exponent);
  const Real slope = excess < Thresholds<Real>::tiny ? Real(0) : exponent * value / excess;
  return {value, slope};
}

template <typename Real>
PARLOOP_HOST_DEVICE inline Real ashidaMichiue(Real theta, Real thetaCritical) {
  if (!(thetaCritical < theta)) return Real(0);
  return Real(17) * (theta - thetaCritical) * (std::sqrt(theta) - std::sqrt(thetaCritical));
}

// 0.05 c^2 theta^2.5 with the squared conveyance factor c^2 = (u / u*)^2; no critical value.
template <typename Real>
PARLOOP_HOST_DEVICE inline Rate<Real> engelundHansen(Real theta, Real chezySquared) {
  if (!(theta > Real(0))) return {Real(0), Real(0)};
  const Real powerOneAndHalf = theta * std::sqrt(theta);
  return {Real(0.05) * chezySquared * theta * powerOneAndHalf, Real(0.125) * chezySquared * powerOneAndHalf};
}

// The exponent of the slope in Smart and Jaeggi's law.
inline constexpr double smartJaeggiSlopeExponent = 0.6;

// coefficient |J|^0.6 q E for a slope excess E = -J - J_c above 0 (J negative downhill, J_c the
// critical slope), q the specific discharge h u; slope: the derivative by E.
template <typename Real>
PARLOOP_HOST_DEVICE inline Rate<Real> smartJaeggi(Real coefficient, Real slope, Real slopeExcess, Real discharge) {
  if (!(slopeExcess > Real(0))) return {Real(0), Real(0)};
  const Real perExcess = coefficient * std::pow(std::fabs(slope), Real(smartJaeggiSlopeExponent)) * discharge;
  return {perExcess * slopeExcess, slopeExcess < Thresholds<Real>::tiny ? Real(0) : perExcess};
}

// W(phi) of the stress ratio phi = tau / tau_ri: 0.002 phi^7.5 below 1.35,
// 14 (1 - 0.894 / sqrt(phi))^4.5 from there; slope dW / dphi.
template <typename Real>
PARLOOP_HOST_DEVICE inline Rate<Real> wilcockCroweTransport(Real phi) {
  if (phi < Real(1.35)) {
    if (!(phi > Real(0))) return {Real(0), Real(0)};
    const Real power = std::pow(phi, Real(6.5));
    return {Real(0.002) * power * phi, Real(0.015) * power};
  }
  const Real rootInverse = Real(1) / std::sqrt(phi);
  const Real base = Real(1) - Real(0.894) * rootInverse;
  const Real power = std::pow(base, Real(3.5));
  return {Real(14) * power * base, Real(14) * Real(4.5) * power * Real(0.447) * rootInverse / phi};
}

// G(phi): phi^14.2 below 1, exp(14.2 (phi - 1) - 9.28 (phi - 1)^2) below 1.59,
// 5474 (1 - 0.853 / phi)^4.5 above.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real parkerTransport(Real phi) {
  if (phi < Real(1)) return std::pow(phi, Real(14.2));
  if (phi < Real(1.59)) return std::exp(Real(14.2) * (phi - Real(1)) - Real(9.28) * (phi - Real(1)) * (phi - Real(1)));
  return Real(5474) * std::pow(Real(1) - Real(0.853) / phi, Real(4.5));
}

// Parker's strain functions omega_o and sigma_o of phi_sgo.
template <typename Real>
struct ParkerStrain {
  Real omega;
  Real sigma;
};

// omega_o and sigma_o at phi_sgo, linear between the rows of Parker's table, the end rows beyond
// them; sigma_o 0 when phi_sgo is not a number.
template <typename Real>
PARLOOP_HOST_DEVICE inline ParkerStrain<Real> parkerStrain(Real phi) {
  constexpr int rows = 36;
  constexpr double table[rows][3] = {
      {0.6684, 1.011, 0.8157}, {0.7639, 1.011, 0.8182}, {0.8601, 1.010, 0.8233},
      {0.9096, 1.008, 0.8333}, {0.9615, 1.004, 0.8439}, {1.0, 0.9997, 0.8439},
      {1.055, 0.9903, 0.8825}, {1.108, 0.9789, 0.9214}, {1.197, 0.9567, 0.9723},
      {1.302, 0.9273, 1.025},  {1.407, 0.8964, 1.083},  {1.529, 0.8604, 1.126},
      {1.641, 0.8287, 1.165},  {1.702, 0.8123, 1.207},  {1.832, 0.7796, 1.244},
      {1.937, 0.7554, 1.270},  {2.044, 0.7326, 1.304},  {2.261, 0.6928, 1.343},
      {2.499, 0.6544, 1.370},  {2.732, 0.6220, 1.393},  {2.993, 0.5916, 1.416},
      {3.477, 0.5479, 1.440},  {4.075, 0.5083, 1.455},  {4.702, 0.4789, 1.466},
      {5.284, 0.4603, 1.472},  {6.109, 0.4440, 1.479},  {7.219, 0.4312, 1.483},
      {8.291, 0.4254, 1.487},  {9.990, 0.4229, 1.492},  {11.83, 0.4272, 1.495},
      {13.43, 0.4304, 1.498},  {15.70, 0.4334, 1.500},  {19.62, 0.4364, 1.500},
      {27.99, 0.4410, 1.500},  {35.20, 0.4429, 1.500},  {2320.0, 0.4527, 1.500},
  };
  if (phi < Real(table[0][0])) return {Real(table[0][1]), Real(table[0][2])};
  if (phi >= Real(table[rows - 1][0])) return {Real(table[rows - 1][1]), Real(table[rows - 1][2])};
  for (int j = 0; j + 1 < rows; ++j) {
    const Real a = Real(table[j][0]), b = Real(table[j + 1][0]);
    if (a <= phi && phi < b) {
      const Real w = (phi - a) / (b - a);
      return {Real(table[j][1]) + w * Real(table[j + 1][1] - table[j][1]),
              Real(table[j][2]) + w * Real(table[j + 1][2] - table[j][2])};
    }
  }
  return {Real(0), Real(0)};
}

// omega = max(0, 1 + (sigma / sigma_o)(omega_o - 1)) for the spread sigma of the mixture.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real parkerOmega(ParkerStrain<Real> strain, Real spread) {
  const Real omega = Real(1) + (spread / strain.sigma) * (strain.omega - Real(1));
  return omega > Real(0) ? omega : Real(0);
}

// 0.0053 (theta / theta_c - 1)^2.2 above theta_c, else 0.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real wuTransport(Real theta, Real thetaCritical) {
  if (!(thetaCritical != Real(0) && thetaCritical < theta)) return Real(0);
  return Real(0.0053) * std::pow(theta / thetaCritical - Real(1), Real(2.2));
}

// 3.1 (d90/d30)^0.2 sqrt(theta) (theta - theta_c) Fr^1.1 above theta_c, else 0; scaled by
// sqrt(g d^3) (not (s - 1) g).
template <typename Real>
PARLOOP_HOST_DEVICE inline Real rickenmann(Real theta, Real thetaCritical, Real froude, Real d90OverD30) {
  if (!(thetaCritical < theta)) return Real(0);
  return Real(3.1) * std::pow(d90OverD30, Real(0.2)) * std::sqrt(theta) * (theta - thetaCritical) *
         std::pow(froude, Real(1.1));
}

// The grain-related Chezy coefficient C' = 18 log10(4 h / d90) [m^(1/2)/s] of van Rijn.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real vanRijnGrainChezy(Real depth, Real d90) {
  return Real(18) * std::log10(Real(4) * depth / d90);
}

// 0.053 T^2.1 / D*^0.3 for the transport stage T = u*'^2 / u*cr^2 - 1 above 0, else 0.
template <typename Real>
PARLOOP_HOST_DEVICE inline Real vanRijnBedload(Real stage, Real dStar) {
  if (!(stage > Real(0))) return Real(0);
  return Real(0.053) * std::pow(stage, Real(2.1)) / std::pow(dStar, Real(0.3));
}

}  // namespace physics
