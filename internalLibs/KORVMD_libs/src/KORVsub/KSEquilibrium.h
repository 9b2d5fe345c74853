// The equilibrium distributions of the lattice-Boltzmann solution of the Richards equation for
// the effective saturation S = (theta - theta_r) / (theta_s - theta_r), in two formulations:
// EquilibriumRichardsTheta builds them on the saturation ("theta"), EquilibriumRichardsMixed on
// the pressure head ("mixed"). Both carry the gravity flux jz in their vertical first moment,
// and both give the node's dimensionless diffusivity D, from which the relaxation time
// tau = cs_factor * D + 1/2 follows (FlowVariables).
#pragma once

#include "KORVsub/KSArrays.h"
#include "KORVsub/KSLattice.h"

namespace KORVsub {

// The node fields the equilibrium is built from (owned by FlowVariables).
struct EquilibriumInputs {
  const Array3D* theta;
  const Array3D* jz;
  const Array3D* pressureHead;
};

class Equilibrium3DQ15 {
public:
  // csFactorInverse: w = 1 / cs_factor.
  Equilibrium3DQ15(const Lattice3DQ15& lattice, double csFactorInverse);
  virtual ~Equilibrium3DQ15() = default;

  // Fills the equilibrium distributions at the interior nodes the formulation computes; the
  // others keep their values. One parallel loop over i.
  virtual void computeEquilibrium(const EquilibriumInputs& inputs, Array4D& equilibrium) const = 0;
  // The equilibrium of direction d for saturation s and pressure head p [m], without gravity;
  // for initial, boundary and re-activated nodes. A direction outside 0..14 is an error (0).
  virtual double equilibriumValue(int d, double s, double p) const = 0;
  // The dimensionless diffusivity of the computed node (i, j, k) from its saturation.
  virtual double diffusivity(const EquilibriumInputs& inputs, const LatticeNode& node, unsigned i,
                             unsigned j, unsigned k) const = 0;
  // How fast the moment the equilibrium spreads (S, or P = psi / h) grows with the saturation
  // s at the node. The rest weight 1 - 7/3 w slope of a change stays positive, and the solution
  // stable, while cs_factor is at least 7/3 slope.
  virtual double momentSlope(const LatticeNode& node, double s) const = 0;

  double getCsFactorInverse() const { return w_; }
  void setCsFactorInverse(double w) { w_ = w; }

protected:
  // f_eq of all 15 directions from the moment m (S or P / h) and J = jz / c; the rest
  // direction holds rest.
  static void fill(Array4D& equilibrium, std::size_t at, std::size_t block, double rest, double w,
                   double m, double j);
  // The rest, face and diagonal values of a single direction for the moment m.
  double singleDirection(int d, double rest, double m) const;

  const Lattice3DQ15& lattice_;
  double w_;
};

class EquilibriumRichardsTheta : public Equilibrium3DQ15 {
public:
  EquilibriumRichardsTheta(const Lattice3DQ15& lattice, double csFactorInverse, double timeStep);
  void computeEquilibrium(const EquilibriumInputs& inputs, Array4D& equilibrium) const override;
  double equilibriumValue(int d, double s, double p) const override;
  // k_r(S) * conductivity * dpsi/dS * dt / h^2.
  double diffusivity(const EquilibriumInputs& inputs, const LatticeNode& node, unsigned i,
                     unsigned j, unsigned k) const override;
  // 1.
  double momentSlope(const LatticeNode& node, double s) const override;

private:
  double scale_;  // dt / h^2
};

class EquilibriumRichardsMixed : public Equilibrium3DQ15 {
public:
  EquilibriumRichardsMixed(const Lattice3DQ15& lattice, double csFactorInverse, double timeStep);
  void computeEquilibrium(const EquilibriumInputs& inputs, Array4D& equilibrium) const override;
  double equilibriumValue(int d, double s, double p) const override;
  // k_r(S) * conductivity * dt / h.
  double diffusivity(const EquilibriumInputs& inputs, const LatticeNode& node, unsigned i,
                     unsigned j, unsigned k) const override;
  // dpsi/dS / h.
  double momentSlope(const LatticeNode& node, double s) const override;

private:
  double scale_;  // dt / h
};

}  // namespace KORVsub
