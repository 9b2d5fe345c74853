// Gravitational transport of a river chain (GRAVITATIONAL_TRANSPORT block): where the bed
// between two neighbouring cross sections is steeper than the failure angle (by more than the
// threshold angle), material slides from the higher to the lower one until the slope equals
// the failure angle; the upper element gives at most what its soils hold. Sweeps repeat until
// no slope fails or max_iterations is reached.
//
// TransportGravity runs the sweeps, the outflow limiting and the bed update of the elements a
// sweep listed; TransportGravityAngles finds the failing slopes by the failure angle. The edges
// of a sweep and the bed updates run in parallel; the elements are listed edge by edge and
// limit their outflows in that order, so every thread count gives the same result.
#pragma once

#include "KORVchain/sediment/KCCalculusSedBase.h"

#include <vector>

namespace KORVparse {
class IRGravitationalTransport1d;
}

namespace KorvChain {

class Grid;
class SedParameters;

class TransportGravity {
public:
  TransportGravity(Grid& grid, const SedParameters& parameters, const CalculusSedBase& calculus,
                   const KORVparse::IRGravitationalTransport1d* block);
  virtual ~TransportGravity();

  // One complete computation with the sediment step dt.
  void computeGravitationalTransport(double dt);
  // No gravitational flux at any edge: the state of a sediment step without a computation.
  void clearFluxSums();
  // The sweep: the gravitational fluxes of failing slopes, their elements listed.
  virtual void computeSlopeFailureFluxes(double dt) = 0;
  // Every (cycle_step + 1)-th sediment step.
  int getCycleStep() const { return cycleStep_; }
  // Counts a sediment step; true (and the count starts anew) on each (cycle_step + 1)-th.
  bool countSedimentStep();
  // The sediment steps since the last computation, which a continued run takes up.
  int getStepsSinceComputed() const { return stepsSinceComputed_; }
  void setStepsSinceComputed(int steps) { stepsSinceComputed_ = steps; }

protected:
  void list(int element);
  // Lists the elements of the edges whose slope fails, edge by edge, the upper one first.
  void listSlidingElements();

  Grid& grid_;
  const SedParameters& parameters_;
  const CalculusSedBase& calculus_;
  double tanFailure_;
  double tanThreshold_;
  int maxIterations_;
  int cycleStep_;
  int stepsSinceComputed_ = 0;
  std::vector<int> listed_;
  std::vector<char> isListed_;
  unsigned numListed_ = 0;
  // Per edge: the upper element of a failing slope, -1 where the slope holds.
  std::vector<int> upperOfSlidingEdge_;

private:
  void limitOutflow(Element& element, double dt);
  void updateElement(Element& element, double dt);
};

class TransportGravityAngles : public TransportGravity {
public:
  using TransportGravity::TransportGravity;
  void computeSlopeFailureFluxes(double dt) override;
};

}  // namespace KorvChain
