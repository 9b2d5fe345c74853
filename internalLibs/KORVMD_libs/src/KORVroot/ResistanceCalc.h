// Flow-resistance laws: a friction value (Strickler or Manning coefficient, or a roughness
// height ks) and a depth give the conveyance factor c = u/u*; the conveyance of a wetted area
// A of hydraulic radius R is c sqrt(g R) A. A law also derives a friction value from a grain
// diameter and adds the strip sums of a 1D cross section's momentum-correction factor
// beta = A * sumSquares / sumLinear^2. One law per sub-domain, owned by it; every operation
// is a pure function of its arguments and the constructor's values.
//
//   1D: "strickler" and "manning" both give Strickler (strickler_factor).
//   2D: "manning" Manning, "strickler" Strickler (strickler_factor); "chezy" HeightChezy,
//       "darcy" HeightDarcy, "yalin" HeightLog, "bezzola" HeightBezzola (roughness_factor);
//       NoFriction for frictionless parts.
// The laws themselves are those of physics/Friction.h; a class holds its law's constants.
#pragma once

namespace Korvella {

class ResistanceCalc {
public:
  ResistanceCalc(int grainSizeFriction, double defaultValue)
      : defaultValue_(defaultValue), grainSizeFriction_(grainSizeFriction) {}
  virtual ~ResistanceCalc() = default;

  // c = u/u* for the friction value at the depth (or hydraulic radius); multiplier is the
  // caller's calibration factor, sqrtG the square root of gravity.
  virtual double getChezyFactor(const double& value, const double& depth,
                                const double& multiplier, const double& sqrtG) const = 0;
  // The friction value of a characteristic grain diameter [m] (callers pass d90).
  virtual double getGrainRoughness(const double& diameter) const = 0;
  virtual bool isFrictionless(const double& value) const { return value <= 0.0; }
  // Adds one wet strip to the beta sums; returns the new sumLinear. Fatal for laws without
  // beta terms.
  virtual double addBetaFactorTerms(const double& value, const double& depth,
                                    const double& width, double& sumSquares,
                                    double& sumLinear) const;

  // The value a caller uses when it has none of its own.
  double getDefaultValue() const { return defaultValue_; }
  int getGrainSizeFriction() const { return grainSizeFriction_; }

private:
  double defaultValue_;
  int grainSizeFriction_;
};

class Strickler : public ResistanceCalc {
public:
  Strickler(int grainSizeFriction, double grainFactor);
  double getChezyFactor(const double& value, const double& depth, const double& multiplier,
                        const double& sqrtG) const override;
  double getGrainRoughness(const double& diameter) const override;
  bool isFrictionless(const double& value) const override { return value > frictionlessLimit_; }
  double addBetaFactorTerms(const double& value, const double& depth, const double& width,
                            double& sumSquares, double& sumLinear) const override;

private:
  double grainFactor_;
  double frictionlessLimit_ = 1e6;
};

class Manning : public ResistanceCalc {
public:
  Manning(int grainSizeFriction, double grainFactor);
  double getChezyFactor(const double& value, const double& depth, const double& multiplier,
                        const double& sqrtG) const override;
  double getGrainRoughness(const double& diameter) const override;
  double addBetaFactorTerms(const double& value, const double& depth, const double& width,
                            double& sumSquares, double& sumLinear) const override;

private:
  double grainFactor_;
};

// Laws of a roughness height ks = roughnessFactor * grain diameter.
class RoughnessHeight : public ResistanceCalc {
public:
  RoughnessHeight(int grainSizeFriction, double roughnessFactor);
  double getGrainRoughness(const double& diameter) const override;

private:
  double roughnessFactor_;
};

class HeightStrick : public RoughnessHeight {
public:
  HeightStrick(int grainSizeFriction, double k, double roughnessFactor);
  // Uses the gravity of the settings, not sqrtG.
  double getChezyFactor(const double& value, const double& depth, const double& multiplier,
                        const double& sqrtG) const override;

private:
  double k_;
};

class HeightBezzola : public RoughnessHeight {
public:
  using RoughnessHeight::RoughnessHeight;
  double getChezyFactor(const double& value, const double& depth, const double& multiplier,
                        const double& sqrtG) const override;
};

class HeightChezy : public RoughnessHeight {
public:
  using RoughnessHeight::RoughnessHeight;
  double getChezyFactor(const double& value, const double& depth, const double& multiplier,
                        const double& sqrtG) const override;
  double addBetaFactorTerms(const double& value, const double& depth, const double& width,
                            double& sumSquares, double& sumLinear) const override;
};

class HeightDarcy : public RoughnessHeight {
public:
  using RoughnessHeight::RoughnessHeight;
  double getChezyFactor(const double& value, const double& depth, const double& multiplier,
                        const double& sqrtG) const override;
};

class HeightLog : public RoughnessHeight {
public:
  using RoughnessHeight::RoughnessHeight;
  double getChezyFactor(const double& value, const double& depth, const double& multiplier,
                        const double& sqrtG) const override;
};

// The frictionless law of the 2D model: c = 1e6 whatever the value.
class NoFriction : public ResistanceCalc {
public:
  NoFriction() : ResistanceCalc(0, 0.0) {}
  double getChezyFactor(const double&, const double&, const double&,
                        const double&) const override {
    return 1e6;
  }
  double getGrainRoughness(const double&) const override { return 0.0; }
};

}  // namespace Korvella
