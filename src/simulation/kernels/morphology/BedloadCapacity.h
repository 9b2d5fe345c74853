// The bed-load transport capacity of every grain class of a cell and its derivative with respect
// to the specific discharge q (h and c_f held fixed), by the formula of `BedloadType`.
//
// Every formula has one frame: per class a prefactor P, a stage term A(q) with derivative A', a
// coefficient B, an offset E, an exponent m and a length factor L(q) with derivative L':
//
//   S = max(A B + E, 0),  T = S^m (T = S for types 4 and 5),  Φ = L P T f,
//   Φ' = (R L P m B A' + L' P T) f,  R = T / S (0 when S is below the threshold),
//
// f the class's active-layer fraction. The types: 1, 2 and any other value Meyer-Peter and
// Müller on the mean diameter; 3 a power law in the velocity (θ_cr then is a critical
// velocity); 4 Engelund and Hansen (no threshold); 5 Smart and Jaeggi; 6 Meyer-Peter and Müller
// per class with the hiding factor; 7 Hunziker and Jaeggi; 8 Wilcock and Crowe. With
// vegetation the friction factor of the stage term is scaled by the cell's stress ratio (type 6
// keeps its row, every other type uses the type-1 row).
//
// `computeBedloadCapacity` (absQ, invH, cf, thetaCr, fractions, capacity, derivative) writes the
// first NGrains slots of both outputs and is shared with the node-string morphological states.
#pragma once

#include <algorithm>
#include <cmath>

#include "kernels/morphology/GrainClasses.h"
#include "parloop/HostDevice.h"

namespace kernels {

namespace detail {

template <typename Real>
struct BedloadTerms {
  Real P = 0, A = 0, dA = 0, B = 0, E = 0, m = 1, L = 1, dL = 0;
  bool linear = false;  // T = S (types 4 and 5)
};

// Capacity and derivative of one class from its terms and fraction.
template <typename Real>
PARLOOP_HOST_DEVICE inline void applyBedloadFrame(const BedloadTerms<Real>& t, Real fraction, Real& capacity, Real& derivative) {
  const Real S = std::max(t.A * t.B + t.E, Real(0));
  const Real T = t.linear ? S : std::pow(S, t.m);
  const Real R = S < Thresholds<Real>::tiny ? Real(0) : T / S;
  capacity = t.L * t.P * T * fraction;
  derivative = (R * t.L * t.P * t.m * t.B * t.dA + t.dL * t.P * T) * fraction;
}

// The cell's values that every class of a formula shares.
template <typename Real>
class BedloadFormula {
public:
  PARLOOP_HOST_DEVICE BedloadFormula(Real absQ, Real invH, Real cf, Real thetaCr, const Real* fractions)
      : q_(absQ), invH_(invH), u_(absQ * invH), cf_(cf), thetaCr_(thetaCr), f_(fractions) {
    using model::ParameterID;
    n_ = grainClassCount();
    copyGrainDiameters(n_, d_);
    dm_ = dotProduct(n_, d_, f_);
    invDm_ = guardedInverse(dm_);
    factor_ = realParameter<Real>(ParameterID::BedloadFactor);
    coefficient_ = realParameter<Real>(ParameterID::BedloadCoeff);
    exponent_ = realParameter<Real>(ParameterID::BedloadExpon);
    s1_ = realParameter<Real>(ParameterID::SedRelDensity);
    g_ = realParameter<Real>(ParameterID::Gravity);
    invG_ = realParameter<Real>(ParameterID::InvGravity);
    rho_ = realParameter<Real>(ParameterID::FluidDensity);
    invGs1_ = guardedInverse(g_ * s1_);
  }

  PARLOOP_HOST_DEVICE int classes() const { return n_; }
  PARLOOP_HOST_DEVICE Real fraction(int i) const { return f_[i]; }

  // Meyer-Peter and Müller on the mean diameter (types 1, 2 and the default).
  PARLOOP_HOST_DEVICE BedloadTerms<Real> meyerPeterMueller() const {
    BedloadTerms<Real> t = stage(cf_ * invDm_ * invGs1_, -thetaCr_);
    t.P = factor_ * coefficient_ * std::sqrt(s1_ * g_ * dm_ * dm_ * dm_);
    return t;
  }

  PARLOOP_HOST_DEVICE BedloadTerms<Real> velocityPowerLaw() const {
    BedloadTerms<Real> t;
    t.P = factor_ * coefficient_;
    t.A = u_;
    t.dA = invH_;
    t.B = Real(1);
    t.E = -thetaCr_;
    t.m = exponent_;
    return t;
  }

  PARLOOP_HOST_DEVICE BedloadTerms<Real> engelundHansen() const {
    BedloadTerms<Real> t;
    t.P = Real(0.05) * factor_ * std::pow(cf_, Real(1.5)) * invDm_ * invG_ * invG_ * guardedInverse(s1_ * s1_);
    t.A = Real(1);
    t.B = Real(1);
    t.linear = true;
    const Real qh = q_ * invH_;
    t.L = qh * qh * qh * qh * qh;
    t.dL = Real(5) * q_ * q_ * q_ * q_ * invH_ * invH_ * invH_ * invH_ * invH_;
    return t;
  }

  PARLOOP_HOST_DEVICE BedloadTerms<Real> smartJaeggi() const {
    BedloadTerms<Real> t = stage(cf_ * invDm_ * invGs1_, -thetaCr_);
    t.P = factor_ * coefficient_ * dm_ * std::pow(cf_ * invG_, Real(0.6));
    t.linear = true;
    t.m = Real(1);
    t.L = std::pow(q_, Real(2.2)) * std::pow(invH_, Real(2.8));
    t.dL = Real(2.2) * std::pow(q_, Real(1.2)) * std::pow(invH_, Real(2.8));
    return t;
  }

  PARLOOP_HOST_DEVICE BedloadTerms<Real> meyerPeterMuellerPerClass(int i) const {
    const Real xi = dm_ > 0 ? hidingFactor(d_[i], dm_) : Real(0);
    BedloadTerms<Real> t = stage(cf_ * invGs1_ * guardedInverse(d_[i]), -xi * thetaCr_);
    t.P = factor_ * coefficient_ * std::sqrt(s1_ * g_ * d_[i] * d_[i] * d_[i]);
    return t;
  }

  PARLOOP_HOST_DEVICE BedloadTerms<Real> hunzikerJaeggi(int i) const {
    const Real thetaM = cf_ * q_ * q_ * invH_ * invH_ * invGs1_ * invDm_;
    const Real alpha = Real(0.011) * std::pow(thetaM, Real(-1.5)) - Real(0.3);
    const Real K = std::pow(
        std::min(std::max(Real(1) / (Real(0.0163) * std::pow(thetaM, Real(-1.45)) + Real(0.6)), Real(0.3)), Real(3)),
        Real(0.33));
    const Real xi = std::min(std::pow(d_[i] * invDm_, -alpha), Real(5));
    BedloadTerms<Real> t = stage(xi * cf_ * invGs1_ * invDm_, -K * xi * thetaCr_);
    t.P = factor_ * coefficient_ * std::sqrt(s1_ * g_ * dm_ * dm_ * dm_);
    return t;
  }

  // Wilcock and Crowe (2003): the mixture's reference stress from its sand fraction, each
  // class's from its size against the geometric mean, transport 0.002 φ^7.5 below φ = 1.35
  // and 14 (1 - 0.894 / φ^0.5)^4.5 from there.
  PARLOOP_HOST_DEVICE BedloadTerms<Real> wilcockCrowe(int i) const {
    using model::ParameterID;
    Real logMean = 0, sand = 0;
    for (int k = 0; k < n_; ++k) {
      logMean += f_[k] * std::log10(d_[k]);
      if (d_[k] <= Real(0.002)) sand += f_[k];
    }
    const Real dg = n_ == 1 ? d_[0] : std::pow(Real(10), logMean);
    const Real thetaRm = std::max(Real(0.021) + Real(0.015) * std::exp(Real(-20) * sand),
                                  realParameter<Real>(ParameterID::MinThetaCritical));
    const Real r = d_[i] * guardedInverse(dg);
    const Real b = Real(0.67) * guardedInverse(Real(1) + std::exp(Real(1.5) - r));
    const Real tauR = std::pow(r, b) * thetaRm * s1_ * rho_ * g_ * dg;
    const Real invTauR = guardedInverse(tauR);
    const Real phi = rho_ * cf_ * q_ * q_ * invH_ * invH_ * invTauR;

    BedloadTerms<Real> t;
    const Real prefactor = std::pow(cf_, Real(1.5)) * invGs1_;
    if (phi < Real(1.35)) {
      t.P = Real(0.002) * prefactor;
      t.A = u_ * u_;
      t.dA = Real(2) * q_ * invH_ * invH_;
      t.B = rho_ * cf_ * invTauR;
      t.m = Real(7.5);
    } else {
      t.P = Real(14) * prefactor;
      t.A = guardedInverse(u_);
      t.dA = -guardedInverse(u_ * q_);
      t.B = Real(-0.894) * std::sqrt(tauR * guardedInverse(rho_)) * guardedInverse(std::sqrt(cf_));
      t.E = Real(1);
      t.m = Real(4.5);
    }
    t.L = u_ * u_ * u_;
    t.dL = Real(3) * q_ * q_ * invH_ * invH_ * invH_;
    return t;
  }

  // The terms of class i by the formula type.
  PARLOOP_HOST_DEVICE BedloadTerms<Real> terms(int type, int i) const {
    switch (type) {
      case 3: return velocityPowerLaw();
      case 4: return engelundHansen();
      case 5: return smartJaeggi();
      case 6: return meyerPeterMuellerPerClass(i);
      case 7: return hunzikerJaeggi(i);
      case 8: return wilcockCrowe(i);
      default: return meyerPeterMueller();
    }
  }

private:
  // Stage term u^2 against a critical value: A = u^2, A' = 2 q / h^2, exponent BedloadExpon.
  PARLOOP_HOST_DEVICE BedloadTerms<Real> stage(Real B, Real E) const {
    BedloadTerms<Real> t;
    t.A = u_ * u_;
    t.dA = Real(2) * q_ * invH_ * invH_;
    t.B = B;
    t.E = E;
    t.m = exponent_;
    return t;
  }

  Real q_, invH_, u_, cf_, thetaCr_;
  const Real* f_;
  int n_ = 0;
  Real d_[maxGrainClasses] = {};
  Real dm_ = 0, invDm_ = 0;
  Real factor_ = 0, coefficient_ = 0, exponent_ = 0, s1_ = 0, g_ = 0, invG_ = 0, rho_ = 0, invGs1_ = 0;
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
    detail::applyBedloadFrame(formula.terms(type, i), formula.fraction(i), capacity[i], derivative[i]);
  }
}

// With vegetation: the stage term's friction factor times the cell's stress ratio.
template <typename Real>
PARLOOP_HOST_DEVICE inline void computeVegetatedBedloadCapacity(const Real* absQ, const Real* invH, const Real* cf, const Real* thetaCr,
                                                                const Real* fractions, const Real* stressRatio, Real* capacity,
                                                                Real* derivative) {
  const detail::BedloadFormula<Real> formula(*absQ, *invH, *cf, *thetaCr, fractions);
  const bool perClass = intParameter(model::ParameterID::BedloadType) == 6;
  for (int i = 0; i < formula.classes() && i < maxGrainClasses; ++i) {
    detail::BedloadTerms<Real> t = perClass ? formula.meyerPeterMuellerPerClass(i) : formula.meyerPeterMueller();
    t.B *= *stressRatio;
    t.dL = Real(0);
    detail::applyBedloadFrame(t, formula.fraction(i), capacity[i], derivative[i]);
  }
}

}  // namespace kernels
