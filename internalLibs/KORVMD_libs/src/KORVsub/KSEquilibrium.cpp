/*
 * Turns node saturations, pressure heads and gravity fluxes into equilibrium distributions, and
 * gives the diffusivity and moment slope that FlowVariables uses for the relaxation factor and for
 * its advice after a divergence. The two formulations share fill and singleDirection and differ in
 * the moment they spread: S itself, or the pressure head divided by the cell size. What the moving
 * directions do not carry goes to the rest direction, so the fifteen values of a node sum to S in
 * both. Node arrays and direction blocks must share one layout, because an offset found in theta
 * is used inside every block.
 */
#include "KORVsub/KSEquilibrium.h"

#include "KORVroot/RetentionCurve.h"

#include "KORVcore/MessageReporter.h"
#include "KORVcore/ParallelLoop.h"

namespace KORVsub {

namespace {

using d3q15::weightDiagonal;
using d3q15::weightFace;
using d3q15::weightSum;

// The interior nodes of one i plane that pass the formulation's test, in k order.
template <typename Test, typename Action>
void forInteriorPlane(const Lattice3DQ15& lattice, unsigned i, Test test, Action action) {
  // Layers 0 and n of the j and k axes are left out. The action writes just to nodes of plane i,
  // so planes can run in parallel without sharing a target.
  for (unsigned j = 1; j < lattice.getYSize(); ++j)
    for (unsigned k = 1; k < lattice.getZSize(); ++k)
      if (test(lattice.node(i, j, k))) action(j, k);
}

}  // namespace

Equilibrium3DQ15::Equilibrium3DQ15(const Lattice3DQ15& lattice, double csFactorInverse)
    : lattice_(lattice), w_(csFactorInverse) {}

void Equilibrium3DQ15::fill(Array4D& equilibrium, std::size_t at, std::size_t block, double rest,
                            double w, double m, double j) {
  // The terms in j enter with the sign of the direction's z component. They cancel in the sum over
  // all directions and leave a vertical first moment of (2/3 + 8/24) * j = j, while the horizontal
  // moments are zero.
  double* f = equilibrium.data.data() + at;
  f[0] = rest;
  for (int d = 1; d <= 4; ++d) f[d * block] = weightFace * w * m;
  f[5 * block] = weightFace * (w * m + j);
  f[6 * block] = weightFace * (w * m - j);
  for (int d = 7; d <= 10; ++d) f[d * block] = weightDiagonal * (w * m + j);
  for (int d = 11; d <= 14; ++d) f[d * block] = weightDiagonal * (w * m - j);
}

// Uses the same weights as fill with j = 0, so a change to the weights in one has to be made in
// the other.
double Equilibrium3DQ15::singleDirection(int d, double rest, double m) const {
  if (d == 0) return rest;
  if (d >= 1 && d <= 6) return weightFace * w_ * m;
  if (d >= 7 && d <= 14) return weightDiagonal * w_ * m;
  Korvella::getMessageReporter().report(1, "unkown direction " + std::to_string(d));
  return 0.0;
}

EquilibriumRichardsTheta::EquilibriumRichardsTheta(const Lattice3DQ15& lattice,
                                                   double csFactorInverse, double timeStep)
    : Equilibrium3DQ15(lattice, csFactorInverse),
      scale_(timeStep / (lattice.getCellSize() * lattice.getCellSize())) {}

void EquilibriumRichardsTheta::computeEquilibrium(const EquilibriumInputs& inputs,
                                                  Array4D& equilibrium) const {
  const double c = lattice_.getLatticeSpeed();
  const std::size_t block = equilibrium.index(1, 0, 0, 0);
  const auto computed = [](const LatticeNode& n) { return !n.outside && !n.inactive && !n.solid; };
  const int planes = static_cast<int>(lattice_.getXSize());
  Korvella::forEachIndex(1, planes, lattice_.planesPerChunk(), [&](int i) {
    forInteriorPlane(lattice_, static_cast<unsigned>(i), computed, [&](unsigned j, unsigned k) {
      const std::size_t at = inputs.theta->index(static_cast<unsigned>(i), j, k);
      const double s = inputs.theta->data[at];
      // With w = 0.3 and s = 0.5 the rest direction gets (1 - 0.7) * 0.5 = 0.15 and the moving
      // ones 0.35 together, which sums to s again.
      fill(equilibrium, at, block, (1.0 - weightSum * w_) * s, w_, s, inputs.jz->data[at] / c);
    });
  });
}

double EquilibriumRichardsTheta::equilibriumValue(int d, double s, double) const {
  return singleDirection(d, (1.0 - weightSum * w_) * s, s);
}

// Equals the mixed formulation's diffusivity times that formulation's momentSlope, which is why
// dpsi/dS and a second division by h appear here.
double EquilibriumRichardsTheta::diffusivity(const EquilibriumInputs& inputs,
                                             const LatticeNode& node, unsigned i, unsigned j,
                                             unsigned k) const {
  const double s = (*inputs.theta)(i, j, k);
  return node.retention->getRelativeConductivity(s) * node.conductivity *
         node.retention->getPressureHeadDerivative(s) * scale_;
}

double EquilibriumRichardsTheta::momentSlope(const LatticeNode&, double) const { return 1.0; }

EquilibriumRichardsMixed::EquilibriumRichardsMixed(const Lattice3DQ15& lattice,
                                                   double csFactorInverse, double timeStep)
    : Equilibrium3DQ15(lattice, csFactorInverse), scale_(timeStep / lattice.getCellSize()) {}

void EquilibriumRichardsMixed::computeEquilibrium(const EquilibriumInputs& inputs,
                                                  Array4D& equilibrium) const {
  const double c = lattice_.getLatticeSpeed();
  const double h = lattice_.getCellSize();
  const std::size_t block = equilibrium.index(1, 0, 0, 0);
  // Unlike the theta formulation, this test skips inactive nodes alone: a solid or outside node
  // that is not inactive is filled as well, from whatever theta and pressure head it holds.
  const auto active = [](const LatticeNode& n) { return !n.inactive; };
  const int planes = static_cast<int>(lattice_.getXSize());
  Korvella::forEachIndex(1, planes, lattice_.planesPerChunk(), [&](int i) {
    forInteriorPlane(lattice_, static_cast<unsigned>(i), active, [&](unsigned j, unsigned k) {
      const std::size_t at = inputs.theta->index(static_cast<unsigned>(i), j, k);
      const double p = inputs.pressureHead->data[at] / h;
      fill(equilibrium, at, block, inputs.theta->data[at] - weightSum * w_ * p, w_, p,
           inputs.jz->data[at] / c);
    });
  });
}

double EquilibriumRichardsMixed::equilibriumValue(int d, double s, double p) const {
  // With s = 0.8, p = -0.5 m, h = 0.1 m and w = 0.03, m is -5: the rest value is 0.8 + 0.35 =
  // 1.15, the moving directions sum to -0.35, and the total is s. Negative values in the moving
  // directions are thus normal under suction.
  const double m = p / lattice_.getCellSize();
  return singleDirection(d, s - weightSum * w_ * m, m);
}

double EquilibriumRichardsMixed::diffusivity(const EquilibriumInputs& inputs,
                                             const LatticeNode& node, unsigned i, unsigned j,
                                             unsigned k) const {
  return node.retention->getRelativeConductivity((*inputs.theta)(i, j, k)) * node.conductivity *
         scale_;
}

double EquilibriumRichardsMixed::momentSlope(const LatticeNode& node, double s) const {
  return node.retention->getPressureHeadDerivative(s) / lattice_.getCellSize();
}

}  // namespace KORVsub
