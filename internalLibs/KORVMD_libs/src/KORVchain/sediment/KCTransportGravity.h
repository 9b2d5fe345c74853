// Gravitational transport of a river chain (GRAVITATIONAL_TRANSPORT block): where the bed
// between two neighbouring cross sections is steeper than the failure angle (by more than the
// threshold angle), material slides from the higher to the lower one until the slope equals
// the failure angle; the upper element gives at most what its soils hold. Sweeps repeat until
// no slope fails or max_iterations is reached.
//
// TransportGravity runs the sweeps, the outflow limiting and the bed update of the elements a
// sweep listed; TransportGravityAngles finds the failing slopes by the failure angle.
#pragma once

#include "KORVchain/sediment/KCCalculusSedBase.h"

#include <omp.h>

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

protected:
  void list(int element);

  Grid& grid_;
  const SedParameters& parameters_;
  const CalculusSedBase& calculus_;
  double tanFailure_;
  double tanThreshold_;
  int maxIterations_;
  int cycleStep_;
  std::vector<int> listed_;
  std::vector<char> isListed_;
  unsigned numListed_ = 0;

private:
  void limitOutflow(Element& element, double dt);
  void updateElement(Element& element, double dt);

  std::vector<omp_lock_t> locks_;
};

class TransportGravityAngles : public TransportGravity {
public:
  using TransportGravity::TransportGravity;
  void computeSlopeFailureFluxes(double dt) override;
};

}  // namespace KorvChain
