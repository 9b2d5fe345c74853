// The bed-load transport capacity of every grain class of a cell and its derivative with respect
// to the specific discharge q (h and c_f held fixed), by the formula of `BedloadType`, from the
// formula library (physics/Bedload.h, physics/Hiding.h): 1, 2 and any other value Meyer-Peter and
// Müller on the mean diameter; 3 a power law in the velocity (θ_cr then is a critical velocity);
// 4 Engelund and Hansen (no threshold); 5 Smart and Jaeggi on the energy slope; 6 Meyer-Peter and
// Müller per class with the hiding factor; 7 Hunziker and Jaeggi; 8 Wilcock and Crowe. With
// vegetation the friction factor of the bed stress is scaled by the cell's stress ratio (type 6
// keeps its form, every other type takes type 1's).
//
// Per class the capacity is P R(x) f: the formula's transport rate R of its driving variable x (a
// Shields parameter θ = k u², the velocity, or the stress ratio of Wilcock and Crowe), the scale P
// and the class's active-layer fraction f. The derivative follows by the chain rule, P R'(x) dx/dq
// f plus the formula's own growth with q (Engelund and Hansen has none besides θ, Smart and
// Jaeggi's |J|^0.6 q grows as q^2.2, Wilcock and Crowe's u*³ as q³), with dθ/dq = 2 k q / h²;
// R' is 0 below the stage threshold whatever the exponent.
//
// `computeBedloadCapacity` (absQ, invH, cf, thetaCr, fractions, capacity, derivative) writes the
// first NGrains slots of both outputs and is shared with the node-string morphological states.
#pragma once

#include <algorithm>
#include <cmath>

#include "kernels/morphology/GrainClasses.h"
#include "parloop/HostDevice.h"
#include "physics/Bedload.h"
#include "physics/Hiding.h"
#include "physics/Shields.h"

namespace kernels {

namespace detail {

// The capacity of one class and its derivative by q, both times the class's fraction.
template <typename Real>
struct ClassCapacity {
  Real capacity = 0;
  Real derivative = 0;
};

// The cell's values that every class of a formula shares.
template <typename Real>
class BedloadFormula {
public:
  // stressRatio: the part of the bed stress left to the grains (1 without vegetation).
  PARLOOP_HOST_DEVICE BedloadFormula(Real absQ, Real invH, Real cf, Real thetaCr, const Real* fractions,
                                     Real stressRatio = Real(1))
      : q_(absQ), invH_(invH), u_(absQ * invH), cf_(cf), stressCf_(cf * stressRatio), thetaCr_(thetaCr), f_(fractions) {
    using model::ParameterID;
    n_ = grainClassCount();
    copyGrainDiameters(n_, d_);
    dm_ = dotProduct(n_, d_, f_);
    factor_ = realParameter<Real>(ParameterID::BedloadFactor);
    coefficient_ = realParameter<Real>(ParameterID::BedloadCoeff);
    exponent_ = realParameter<Real>(ParameterID::BedloadExpon);
    s1_ = realParameter<Real>(ParameterID::SedRelDensity);
    invG_ = realParameter<Real>(ParameterID::InvGravity);
    reducedGravity_ = s1_ * realParameter<Real>(ParameterID::Gravity);
  }

  PARLOOP_HOST_DEVICE int classes() const { return n_; }

  // Meyer-Peter and Müller on the mean diameter (types 1, 2 and the default).
  PARLOOP_HOST_DEVICE ClassCapacity<Real> meyerPeterMueller(int i) const {
    return excessShields(unitShields(stressCf_, dm_), thetaCr_, physics::einsteinScale(reducedGravity_, dm_), i);
  }

  PARLOOP_HOST_DEVICE ClassCapacity<Real> meyerPeterMuellerPerClass(int i) const {
    const Real xi = dm_ > 0 ? hidingFactor(d_[i], dm_) : Real(0);
    return excessShields(unitShields(stressCf_, d_[i]), xi * thetaCr_, physics::einsteinScale(reducedGravity_, d_[i]), i);
  }

  PARLOOP_HOST_DEVICE ClassCapacity<Real> velocityPowerLaw(int i) const {
    const physics::Rate<Real> r = physics::excessPower(u_, thetaCr_, exponent_);
    const Real scale = factor_ * coefficient_ * f_[i];
    return {scale * r.value, scale * r.slope * invH_};
  }

  PARLOOP_HOST_DEVICE ClassCapacity<Real> engelundHansen(int i) const {
    const Real k = unitShields(cf_, dm_);
    const physics::Rate<Real> r = physics::engelundHansen(k * u_ * u_, guardedInverse(cf_));
    const Real scale = factor_ * physics::einsteinScale(reducedGravity_, dm_) * f_[i];
    return {scale * r.value, scale * r.slope * shieldsGrowth(k)};
  }

  // The slope is the energy slope c_f u² / (g h), its excess over the critical slope
  // (s - 1) d_m θ_cr / h is (s - 1) d_m (θ - θ_cr) / h.
  PARLOOP_HOST_DEVICE ClassCapacity<Real> smartJaeggi(int i) const {
    const Real k = unitShields(cf_, dm_);
    const Real excessPerShields = s1_ * dm_ * invH_;
    const physics::Rate<Real> r =
        physics::smartJaeggi(factor_ * coefficient_ * guardedInverse(s1_), cf_ * u_ * u_ * invH_ * invG_,
                             excessPerShields * (k * u_ * u_ - thetaCr_), q_);
    const Real growth = Real(2 * physics::smartJaeggiSlopeExponent + 1) * guardedInverse(q_);
    return {r.value * f_[i], (growth * r.value + r.slope * excessPerShields * shieldsGrowth(k)) * f_[i]};
  }

  PARLOOP_HOST_DEVICE ClassCapacity<Real> hunzikerJaeggi(int i) const {
    const Real k = unitShields(cf_, dm_);
    const Real thetaMean = k * u_ * u_;
    const Real xi = physics::hunzikerHidingFactor(d_[i] * guardedInverse(dm_), physics::hunzikerHidingExponent(thetaMean));
    return excessShields(xi * k, xi * physics::hunzikerCriticalFactor(thetaMean) * thetaCr_,
                         physics::einsteinScale(reducedGravity_, dm_), i);
  }

  // Wilcock and Crowe (2003): the stress ratio φ = θ_g / θ_ri of the geometric mean diameter
  // against the class's reference (from the sand fraction), transport W(φ) u*³ / ((s - 1) g).
  PARLOOP_HOST_DEVICE ClassCapacity<Real> wilcockCrowe(int i) const {
    using model::ParameterID;
    const auto diameter = [this](int k) { return d_[k]; };
    const auto fraction = [this](int k) { return f_[k]; };
    const Real dg = physics::geometricMeanDiameter<Real>(n_, diameter, fraction);
    const Real mixtureReference = std::max(physics::wilcockCroweReferenceShields(physics::sandFraction<Real>(n_, diameter, fraction)),
                                           realParameter<Real>(ParameterID::MinThetaCritical));
    const Real perReference = guardedInverse(physics::wilcockCroweClassReference(mixtureReference, d_[i] * guardedInverse(dg)));
    const Real k = unitShields(cf_, dg) * perReference;
    const physics::Rate<Real> W = physics::wilcockCroweTransport(k * u_ * u_);
    const Real scale = std::pow(cf_, Real(1.5)) * guardedInverse(reducedGravity_) * f_[i];
    const Real u3 = u_ * u_ * u_;
    return {scale * u3 * W.value, scale * (u3 * W.slope * shieldsGrowth(k) + Real(3) * u_ * u_ * invH_ * W.value)};
  }

  // The capacity of class i by the formula type.
  PARLOOP_HOST_DEVICE ClassCapacity<Real> byType(int type, int i) const {
    switch (type) {
      case 3: return velocityPowerLaw(i);
      case 4: return engelundHansen(i);
      case 5: return smartJaeggi(i);
      case 6: return meyerPeterMuellerPerClass(i);
      case 7: return hunzikerJaeggi(i);
      case 8: return wilcockCrowe(i);
      default: return meyerPeterMueller(i);
    }
  }

private:
  // k of θ = k u² for a grain of diameter d: c_f / ((s - 1) g d).
  PARLOOP_HOST_DEVICE Real unitShields(Real cf, Real d) const { return physics::shieldsParameter(cf, reducedGravity_, d); }

  // dθ/dq of θ = k u² at fixed h.
  PARLOOP_HOST_DEVICE Real shieldsGrowth(Real k) const { return k * Real(2) * q_ * invH_ * invH_; }

  // F C scale (θ - θ_c)^m f for θ = k u², the Meyer-Peter and Müller form.
  PARLOOP_HOST_DEVICE ClassCapacity<Real> excessShields(Real k, Real thetaCritical, Real scale, int i) const {
    const physics::Rate<Real> r = physics::excessPower(k * u_ * u_, thetaCritical, exponent_);
    const Real prefactor = factor_ * coefficient_ * scale * f_[i];
    return {prefactor * r.value, prefactor * r.slope * shieldsGrowth(k)};
  }

  Real q_, invH_, u_, cf_, stressCf_, thetaCr_;
  const Real* f_;
  int n_ = 0;
  Real d_[maxGrainClasses] = {};
  Real dm_ = 0;
  Real factor_ = 0, coefficient_ = 0, exponent_ = 0, s1_ = 0, invG_ = 0, reducedGravity_ = 0;
};

}  // namespace detail

// absQ = |q|, invH = 1/h (0 when dry), cf = the friction factor c_f, thetaCr = the cell's
// critical value; fractions: the 10-slot active-layer fractions.
template <typename Real>
PARLOOP_HOST_DEVICE inline void computeBedloadCapacity(const Real* absQ, const Real* invH, const Real* cf, const Real* thetaCr,
                                                       const Real* fractions, Real* capacity, Real* derivative) {
  const detail::BedloadFormula<Real> formula(*absQ, *invH, *cf, *thetaCr, fractions);
  const int type = intParameter(model::ParameterID::BedloadType);
  for (int i = 0; i < formula.classes() && i < maxGrainClasses; ++i) {
    const detail::ClassCapacity<Real> c = formula.byType(type, i);
    capacity[i] = c.capacity;
    derivative[i] = c.derivative;
  }
}

// With vegetation: the bed stress's friction factor times the cell's stress ratio.
template <typename Real>
PARLOOP_HOST_DEVICE inline void computeVegetatedBedloadCapacity(const Real* absQ, const Real* invH, const Real* cf, const Real* thetaCr,
                                                                const Real* fractions, const Real* stressRatio, Real* capacity,
                                                                Real* derivative) {
  const detail::BedloadFormula<Real> formula(*absQ, *invH, *cf, *thetaCr, fractions, *stressRatio);
  const bool perClass = intParameter(model::ParameterID::BedloadType) == 6;
  for (int i = 0; i < formula.classes() && i < maxGrainClasses; ++i) {
    const detail::ClassCapacity<Real> c = perClass ? formula.meyerPeterMuellerPerClass(i) : formula.meyerPeterMueller(i);
    capacity[i] = c.capacity;
    derivative[i] = c.derivative;
  }
}

}  // namespace kernels
