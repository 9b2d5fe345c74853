/*
 * Derives the macroscopic state of each lattice node from its streamed distributions and holds the
 * arrays the scheme works on. FlowVariables::update sums the distributions to a saturation, from
 * which pressure head, diffusivity, relaxation factor, gravity flux and Darcy flux follow in that
 * order. DistributionFunctions then builds the next equilibrium from these same arrays, which it
 * receives as pointers through EquilibriumInputs. Before the first update the gravity flux has to
 * come from setGravityFlux, once the saturations are set. Sources keeps a separate node array that
 * follows the topmost computed node of each column.
 */
#include "KORVsub/KSFlowVariables.h"

#include "KORVparse/subsurface/IRsrcSub.h"
#include "KORVroot/RetentionCurve.h"

#include "KorvException.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/ParallelLoop.h"

#include <cmath>

namespace KORVsub {

namespace {

// The lowest saturation update stores, so that the retention curve is not evaluated at zero or a
// negative value. divergenceRemedy also reads it as the sign of a node that had already failed.
constexpr double thetaFloor = 1e-8;

// A lattice of n cells along an axis has n + 1 nodes, hence the added one.
Array3D nodeArray(const Lattice3D& lattice, double value = 0.0) {
  return Array3D(lattice.getXSize() + 1, lattice.getYSize() + 1, lattice.getZSize() + 1, value);
}

// The direction is the first index, so each direction forms one block with the layout of a node
// array; update relies on this when it steps through f by block.
Array4D directionArray(const Lattice3D& lattice) {
  return Array4D(d3q15::numDirections, lattice.getXSize() + 1, lattice.getYSize() + 1,
                 lattice.getZSize() + 1);
}

}  // namespace

// The equilibrium keeps its own inverse of cs_factor, so setCsFactor changes just the copy held
// here.
FlowVariables::FlowVariables(const Lattice3DQ15& lattice, const Equilibrium3DQ15& equilibrium,
                             double csFactorInverse, double thetaRange)
    : theta_(nodeArray(lattice)),
      jz_(nodeArray(lattice)),
      diffusivity_(nodeArray(lattice)),
      pressureHead_(nodeArray(lattice)),
      lambda_(nodeArray(lattice)),
      velocityX_(nodeArray(lattice)),
      velocityY_(nodeArray(lattice)),
      velocityZ_(nodeArray(lattice)),
      lattice_(lattice),
      equilibrium_(equilibrium),
      csFactor_(1.0 / csFactorInverse),
      thetaRange_(thetaRange) {
  // The last layer of each axis keeps the 0 from nodeArray instead of the mark; getMinMax leaves
  // out the same layers.
  for (unsigned i = 0; i < lattice.getXSize(); ++i)
    for (unsigned j = 0; j < lattice.getYSize(); ++j)
      for (unsigned k = 0; k < lattice.getZSize(); ++k) {
        theta_(i, j, k) = noValue;
        pressureHead_(i, j, k) = noValue;
      }
}

void FlowVariables::update(const Array4D& distributions) {
  const double c = lattice_.getLatticeSpeed();
  const std::size_t block = distributions.index(1, 0, 0, 0);
  const EquilibriumInputs inputs = equilibriumInputs();
  const int planes = static_cast<int>(lattice_.getXSize());
  Korvella::forEachIndex(1, planes, lattice_.planesPerChunk(), [&](int ii) {
    const unsigned i = static_cast<unsigned>(ii);
    for (unsigned j = 1; j < lattice_.getYSize(); ++j)
      for (unsigned k = 1; k < lattice_.getZSize(); ++k) {
        // Skipped nodes keep their earlier values in all the arrays.
        if (!lattice_.isComputed(i, j, k)) continue;
        const LatticeNode& node = lattice_.node(i, j, k);
        KORV_ASSERT(node.retention != nullptr, "KORVsub/KSFlowVariables",
                    "node->getRetention() != nullptr");
        const std::size_t at = theta_.index(i, j, k);
        const double* f = distributions.data.data() + at;
        double theta = 0.0;
        double moment[3] = {0.0, 0.0, 0.0};
        for (int d = 0; d < d3q15::numDirections; ++d) {
          const double value = f[d * block];
          theta += value;
          for (int axis = 0; axis < 3; ++axis) moment[axis] += d3q15::unitVector[d][axis] * value;
        }
        // Has to come before the floor, which would turn a saturation of minus infinity into 1e-8
        // and hide the divergence. theta_ still holds the value of the step before, which the
        // remedy needs.
        if (!std::isfinite(theta))
          korv::fail("The subsurface solution has diverged: theta = " +
                     KORVtools::toString(theta) + " at the lattice node (" + std::to_string(i) +
                     ", " + std::to_string(j) + ", " + std::to_string(k) + "). " +
                     divergenceRemedy(node, theta_.data[at]));
        if (theta < thetaFloor) theta = thetaFloor;
        theta_.data[at] = theta;
        pressureHead_.data[at] = node.retention->getPressureHead(theta);
        // Reads the saturation through inputs, that is from theta_, so the new theta must already
        // be stored.
        diffusivity_.data[at] = equilibrium_.diffusivity(inputs, node, i, j, k);
        // For a diffusivity of 0 or more lambda lies from -2 up to, but not including, 0. With D =
        // 0.5 and cs_factor = 3, tau is 2 and lambda -0.5, so the factor diffusive below is 0.75
        // c; at lambda = -2 it vanishes.
        const double lambda = -1.0 / (diffusivity_.data[at] * csFactor_ + 0.5);
        lambda_.data[at] = lambda;
        const double jz = gravityFlux(node, theta);
        jz_.data[at] = jz;
        const double diffusive = c * (1.0 + 0.5 * lambda);
        velocityX_.data[at] = thetaRange_ * diffusive * moment[0];
        velocityY_.data[at] = thetaRange_ * diffusive * moment[1];
        // The gravity part of the vertical moment is taken out before the scaling and added back
        // in full. If the moment is exactly jz / c, the flux is thetaRange_ * jz.
        velocityZ_.data[at] = thetaRange_ * (diffusive * (moment[2] - jz / c) + jz);
        // One test covers all four values, since a NaN or an infinity in any of them makes the sum
        // non-finite, and opposite infinities give NaN.
        if (!std::isfinite(pressureHead_.data[at] + velocityX_.data[at] + velocityY_.data[at] +
                           velocityZ_.data[at]))
          korv::fail("The subsurface state is no longer finite at the lattice node (" + std::to_string(i) + ", " +
                     std::to_string(j) + ", " + std::to_string(k) + "): theta = " + KORVtools::toString(theta) +
                     ", pressure head = " + KORVtools::toString(pressureHead_.data[at]) + " m, velocity (" +
                     KORVtools::toString(velocityX_.data[at]) + ", " + KORVtools::toString(velocityY_.data[at]) +
                     ", " + KORVtools::toString(velocityZ_.data[at]) + ") m/s.");
      }
  });
}

// A smaller time step brings the relaxation time nearer to 1/2 and does not help; a larger
// cs_factor keeps the rest weight of the equilibrium positive and damps more.
std::string FlowVariables::divergenceRemedy(const LatticeNode& node, double before) const {
  const std::string now = " (it is " + KORVtools::toString(csFactor_) + ")";
  // A saturation at the floor had already broken down.
  if (std::isfinite(before) && before > thetaFloor) {
    // In the theta formulation the slope is 1 and least is 7/3. With a cs_factor of 2 the advice
    // is 7/3 * 9/7 = 3, where the rest weight is 1 - 7/9 = 2/9, a margin above zero.
    const double least = d3q15::weightSum * equilibrium_.momentSlope(node, before);
    if (std::isfinite(least) && least > csFactor_)
      return "Its saturation was " + KORVtools::toString(before) +
             " the step before, where the rest weight of the equilibrium stays positive only "
             "with a cs_factor of at least " + KORVtools::toString(least) + now +
             ". Please raise cs_factor to " + KORVtools::toString(least * 9.0 / 7.0) + " or more.";
  }
  // Reached when the earlier saturation gives no usable bound, or when cs_factor already meets the
  // bound at this node.
  return "Please raise cs_factor" + now + ": the rest weight of the equilibrium stays positive "
         "only while it is at least 7/3 times the slope of its moment (1 in the theta "
         "formulation, dpsi/dS / cell_size in the mixed one) at every node.";
}

// Negative because z points upwards and gravity drives the water down.
double FlowVariables::gravityFlux(const LatticeNode& node, double theta) {
  return -1.0 * node.retention->getRelativeConductivity(theta) * node.conductivity;
}

void FlowVariables::setGravityFlux() {
  for (const LatticeNode& node : lattice_.nodes())
    jz_(node.i, node.j, node.k) = lattice_.isComputed(node.i, node.j, node.k)
                                      ? gravityFlux(node, theta_(node.i, node.j, node.k))
                                      : 0.0;
}

void FlowVariables::computeVelocity(unsigned i, unsigned j, unsigned k, double& x, double& y,
                                    double& z) const {
  x = velocityX_(i, j, k);
  y = velocityY_(i, j, k);
  z = velocityZ_(i, j, k);
}

void FlowVariables::getMinMax(std::pair<double, double>& theta,
                              std::pair<double, double>& jz) const {
  theta = {1e32, -1e32};
  jz = {1e32, -1e32};
  for (unsigned i = 0; i < lattice_.getXSize(); ++i)
    for (unsigned j = 0; j < lattice_.getYSize(); ++j)
      for (unsigned k = 0; k < lattice_.getZSize(); ++k) {
        if (lattice_.node(i, j, k).inactive) continue;
        const double t = theta_(i, j, k);
        if (t != noValue) {
          if (t < theta.first) theta.first = t;
          if (t > theta.second) theta.second = t;
        }
        // jz has no no-value mark, so the 0 that setGravityFlux stores at an active node that is
        // not computed counts towards the range.
        const double z = jz_(i, j, k);
        if (z < jz.first) jz.first = z;
        if (z > jz.second) jz.second = z;
      }
}

DistributionFunctions::DistributionFunctions(const Lattice3DQ15& lattice,
                                             const Equilibrium3DQ15& equilibrium)
    : equilibrium_(directionArray(lattice)),
      distributions_(directionArray(lattice)),
      streamBuffer_(directionArray(lattice)),
      model_(equilibrium) {}

void DistributionFunctions::computeEquilibrium(const EquilibriumInputs& inputs) {
  model_.computeEquilibrium(inputs, equilibrium_);
}

Sources::Sources(const Lattice3DQ15& lattice) : values_(nodeArray(lattice)), lattice_(lattice) {}

void Sources::setValue(const KORVparse::IRsrcSub* source) {
  // Without a source the earlier value stays, which is 0 at first.
  if (source != nullptr && !source->extsrc_ptrV.empty()) value_ = source->extsrc_ptrV[0]->value;
}

void Sources::update() {
  if (value_ == 0.0) return;
  for (unsigned i = 0; i <= lattice_.getXSize(); ++i)
    for (unsigned j = 0; j <= lattice_.getYSize(); ++j) {
      bool placed = false;
      // Every node of the column is rewritten, not just the top one, because the topmost computed
      // node can move when nodes are switched off or on. With n_z = 6, node 5 inactive and node 4
      // computed, node 4 gets the value and nodes 5, 3, 2 and 1 get 0. Layers 0 and n_z are not
      // touched.
      for (unsigned k = lattice_.getZSize() - 1; k >= 1; --k) {
        const LatticeNode& node = lattice_.node(i, j, k);
        const bool computed = !node.outside && !node.inactive && !node.solid;
        values_(i, j, k) = computed && !placed ? value_ : 0.0;
        placed = placed || computed;
      }
    }
}

}  // namespace KORVsub
