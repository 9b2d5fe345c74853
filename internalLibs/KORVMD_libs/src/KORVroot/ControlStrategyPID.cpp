/*
 * Computes controller outputs with an incremental PID rule: each step adds a correction to the
 * present value of every manipulated variable. Coefficients lie in flat tables with one entry per
 * pair of manipulated and monitored variable, and setCoefficients fills them before they take
 * effect in compute. Deviations and rates of the last step are carried in members, which keptState
 * and takeUpState export and restore for a continued run.
 */
#include "KORVroot/ControlStrategyPID.h"

#include "KORVroot/Controller.h"

#include "KORVcore/Assertions.h"
#include "KorvException.h"

namespace Korvella {

// The tables are sized once from the controller's present counts, so its monitored and manipulated
// variables must be registered before the strategy is built. Pairs without a setCoefficients call
// keep zeros and contribute nothing.
ControlStrategyPID::ControlStrategyPID(Controller& controller)
    : ControlStrategy(controller),
      numManipulatedVariables_(static_cast<unsigned>(controller.getNumManipulated())),
      numMonitoredVariables_(static_cast<unsigned>(controller.getNumMonitored())) {
  // The monitored count is tested first.
  if (KORVMD_INPUT_CHECK(numMonitoredVariables_ > 0,
                         "Controller '" + controller.getName() +
                             "': a PID controller needs at least one MONITORED_VARIABLE block."))
    KORVMD_INPUT_CHECK(numManipulatedVariables_ > 0,
                       "Controller '" + controller.getName() +
                           "': a PID controller needs at least one MANIPULATED_VARIABLE block.");
  const std::size_t pairs = std::size_t{numManipulatedVariables_} * numMonitoredVariables_;
  pCoefficients_.assign(pairs, 0.0);
  iCoefficients_.assign(pairs, 0.0);
  dCoefficients_.assign(pairs, 0.0);
  for (std::vector<double>* perMonitor : {&previousDeviations_, &deviations_, &rates_,
                                          &previousRates_})
    perMonitor->assign(numMonitoredVariables_, 0.0);
}

void ControlStrategyPID::setCoefficients(unsigned manipulatedIndex, unsigned monitoredIndex,
                                         const std::vector<double>& coefficients) {
  if (!KORVMD_INPUT_CHECK(coefficients.size() == 3,
                          "PID Controller expects 3 coefficients, received " +
                              std::to_string(coefficients.size()) + " for manipulated var " +
                              std::to_string(manipulatedIndex) + ", monitored var " +
                              std::to_string(monitoredIndex)))
    return;
  // Row by manipulated variable: with 3 monitored variables, manipulated 1 and monitored 2 land at
  // 1 * 3 + 2 = 5.
  const std::size_t pair = std::size_t{manipulatedIndex} * numMonitoredVariables_ + monitoredIndex;
  KORV_ASSERT(pair < pCoefficients_.size(), "KORVroot/ControlStrategyPID",
              "ii * numMonitoredVariables_ + jj < pCoefficients_.size()");
  pCoefficients_[pair] = coefficients[0];
  iCoefficients_[pair] = coefficients[1];
  dCoefficients_[pair] = coefficients[2];
}

void ControlStrategyPID::compute(const double& /*time*/, const double& timeStep,
                                 std::vector<double>& manipulatedVariables) {
  KORV_ASSERT(manipulatedVariables.size() == numManipulatedVariables_,
              "KORVroot/ControlStrategyPID",
              "manipulatedVariables.size() == numManipulatedVariables_");
  // The rates are divided by the time step, so zero must not get through.
  KORV_ASSERT(timeStep > 0.0, "KORVroot/ControlStrategyPID", "timeStep > 0.0");
  // A negative lastTimeStep_ marks that no step has been computed yet. It is read before being
  // overwritten below.
  const bool first = lastTimeStep_ < 0.0;
  for (unsigned j = 0; j < numMonitoredVariables_; ++j) {
    deviations_[j] = controller_.getMonitor(j).getDeviation();
    if (first) {
      previousDeviations_[j] = deviations_[j];  // no earlier deviation: no P and no D part
      previousRates_[j] = 0.0;
    }
    rates_[j] = (deviations_[j] - previousDeviations_[j]) / timeStep;
  }
  lastTimeStep_ = timeStep;
  for (unsigned i = 0; i < numManipulatedVariables_; ++i) {
    // Starts from the value the series holds now, so the controller's own changes to it, such as
    // its limits, carry into the next step.
    double value = controller_.getManipulatedSerie(i).getNewValue(1);
    for (unsigned j = 0; j < numMonitoredVariables_; ++j) {
      const std::size_t pair = std::size_t{i} * numMonitoredVariables_ + j;
      // With value 2, P = 0.5, I = 0.01, D = 0, a deviation going from 0.1 to 0.3 and a step of 10
      // s, the sum is 2 + 0.1 + 0.03 = 2.13. D acts on the change of the rate, in keeping with the
      // incremental form.
      value += pCoefficients_[pair] * (deviations_[j] - previousDeviations_[j]) +
               iCoefficients_[pair] * deviations_[j] * timeStep +
               dCoefficients_[pair] * (rates_[j] - previousRates_[j]);
    }
    manipulatedVariables[i] = value;
  }
  // Stored only after the loop, because every manipulated variable needs the same previous
  // deviations and rates.
  previousDeviations_ = deviations_;
  previousRates_ = rates_;
}

// The layout is the last time step, then deviation and rate for each monitored variable;
// takeUpState relies on this order.
std::vector<double> ControlStrategyPID::keptState() const {
  std::vector<double> state{lastTimeStep_};
  for (unsigned j = 0; j < numMonitoredVariables_; ++j) {
    state.push_back(previousDeviations_[j]);
    state.push_back(previousRates_[j]);
  }
  return state;
}

bool ControlStrategyPID::takeUpState(const std::vector<double>& state) {
  // The size is tested before anything is written, so a refused list leaves the state unchanged.
  // Two monitored variables need 1 + 2 * 2 = 5 entries.
  if (state.size() != 1 + 2 * std::size_t{numMonitoredVariables_}) return false;
  // A state kept before the first step brings back the negative mark, so the next compute again
  // counts as the first.
  lastTimeStep_ = state[0];
  for (unsigned j = 0; j < numMonitoredVariables_; ++j) {
    previousDeviations_[j] = state[1 + 2 * j];
    previousRates_[j] = state[2 + 2 * j];
  }
  return true;
}

}  // namespace Korvella
