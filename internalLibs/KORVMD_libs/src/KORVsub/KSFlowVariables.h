// The state of the subsurface lattice: FlowVariables (per node the effective saturation theta,
// the gravity flux term jz = -k_r(theta) * conductivity, the dimensionless diffusivity, the
// pressure head, the relaxation factor lambda = -1 / tau and the Darcy flux), the distribution
// functions (equilibrium, current and streaming buffer) and the sources. The solver, the
// boundary kinds, the initial state and the outputs share them; the sub-domain owns them.
//
// The Darcy flux is taken in update from the distributions after streaming, before the
// collision relaxes them: q = (theta_s - theta_r) * (c (1 + lambda / 2) sum e_d (f_d - feq_d)
// + sum v_d feq_d), the first-order flux of the scheme. The moments of feq are those of the
// node's new state (0 horizontally, jz vertically), so feq itself is not needed.
#pragma once

#include "KORVsub/KSArrays.h"
#include "KORVsub/KSEquilibrium.h"
#include "KORVsub/KSLattice.h"

#include <string>
#include <utility>

namespace KORVparse {
class IRsrcSub;
}

namespace KORVsub {

// The no-value mark of theta and the pressure head, which the outputs test for.
constexpr double noValue = -100.0;

class FlowVariables {
public:
  FlowVariables(const Lattice3DQ15& lattice, const Equilibrium3DQ15& equilibrium,
                double csFactorInverse, double thetaRange);

  // Recomputes every computed node from the distributions after streaming (one parallel loop
  // over i): theta (at least 1e-8), pressure head, diffusivity, lambda, jz and the flux.
  void update(const Array4D& distributions);
  // jz of every computed node from its theta, 0 at the others: the gravity flux the state
  // starts with.
  void setGravityFlux();
  // The Darcy flux of the last update at node (i, j, k) [m/s].
  void computeVelocity(unsigned i, unsigned j, unsigned k, double& x, double& y, double& z) const;
  // Minimum and maximum of theta (without the no-value mark) and of jz over the active nodes
  // with i < n_i, j < n_j, k < n_k; 1e32 and -1e32 without any.
  void getMinMax(std::pair<double, double>& theta, std::pair<double, double>& jz) const;

  EquilibriumInputs equilibriumInputs() const { return {&theta_, &jz_, &pressureHead_}; }
  void setCsFactor(double csFactor) { csFactor_ = csFactor; }
  double getCsFactor() const { return csFactor_; }

  Array3D theta_;
  Array3D jz_;
  Array3D diffusivity_;
  Array3D pressureHead_;
  Array3D lambda_;
  Array3D velocityX_;
  Array3D velocityY_;
  Array3D velocityZ_;

private:
  // -k_r(theta) * conductivity.
  static double gravityFlux(const LatticeNode& node, double theta);
  // What to do about a solution that diverged at the node, whose saturation was `before`.
  std::string divergenceRemedy(const LatticeNode& node, double before) const;

  const Lattice3DQ15& lattice_;
  const Equilibrium3DQ15& equilibrium_;
  double csFactor_;
  double thetaRange_;
};

class DistributionFunctions {
public:
  DistributionFunctions(const Lattice3DQ15& lattice, const Equilibrium3DQ15& equilibrium);

  // The equilibrium distributions of the flow variables' state.
  void computeEquilibrium(const EquilibriumInputs& inputs);

  Array4D equilibrium_;
  Array4D distributions_;
  Array4D streamBuffer_;

private:
  const Equilibrium3DQ15& model_;
};

// The source term: value_ at the topmost computed node of every column, which the collision
// adds to the rest direction when positive.
class Sources {
public:
  explicit Sources(const Lattice3DQ15& lattice);

  // The value of the first EXTERNAL_SOURCE of the SOURCE block; 0 without either.
  void setValue(const KORVparse::IRsrcSub* source);
  // Places the value on the columns; nothing changes while it is 0.
  void update();

  Array3D values_;

private:
  const Lattice3DQ15& lattice_;
  double value_ = 0.0;
};

}  // namespace KORVsub
