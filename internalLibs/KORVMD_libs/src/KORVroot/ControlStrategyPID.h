// ControlStrategyPID: the proportional-integral-derivative strategy in velocity form, one
// triple (P, I, D) per pair of manipulated variable i and monitored variable j (0 for pairs
// without coefficients). Each step adds to the value that the controlled series holds now
//
//   P_ij (e_j - e_j,prev) + I_ij e_j dt + D_ij (r_j - r_j,prev),   r_j = (e_j - e_j,prev) / dt
//
// over all j, with e_j the deviation (measured minus target) of monitor j. The first step has
// no earlier deviation: its rates are 0, so it adds only the integral part. Every step starts
// from the value after the controller's limits, so the integral cannot wind up beyond them.
// A weir that must go down when the level rises above its target needs negative coefficients.
#pragma once

#include "KORVroot/ControlStrategy.h"

namespace Korvella {

class ControlStrategyPID : public ControlStrategy {
public:
  // A controller without monitored or manipulated variables is an error (level 1).
  explicit ControlStrategyPID(Controller& controller);

  void compute(const double& time, const double& timeStep,
               std::vector<double>& manipulatedVariables) override;
  // Exactly three coefficients, else an error (level 1) and the pair keeps its values.
  void setCoefficients(unsigned manipulatedIndex, unsigned monitoredIndex,
                       const std::vector<double>& coefficients) override;
  // The last step, then per monitored variable its previous deviation and previous rate.
  std::vector<double> keptState() const override;
  bool takeUpState(const std::vector<double>& state) override;

private:
  unsigned numManipulatedVariables_;
  unsigned numMonitoredVariables_;
  std::vector<double> pCoefficients_;  // index i * numMonitored + j
  std::vector<double> iCoefficients_;
  std::vector<double> dCoefficients_;
  std::vector<double> previousDeviations_;
  std::vector<double> deviations_;
  std::vector<double> rates_;
  std::vector<double> previousRates_;
  double lastTimeStep_ = -1.0;  // no step yet
};

}  // namespace Korvella
