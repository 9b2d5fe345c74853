// ControlStrategy: how a controller turns the deviations of its monitored variables into new
// values of its manipulated variables, once per controller step, before the controller's
// limits. The controller owns its strategy: ControlStrategyPID for the type "PID", anything
// else from the ControlStrategyFactory that the run entry supplies.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace Korvella {

class Controller;

class ControlStrategy {
public:
  explicit ControlStrategy(Controller& controller) : controller_(controller) {}
  virtual ~ControlStrategy() = default;

  // Writes the new value of each manipulated variable into manipulatedVariables.
  virtual void compute(const double& time, const double& timeStep,
                       std::vector<double>& manipulatedVariables) = 0;
  // The coefficients of one pair of manipulated and monitored variable.
  virtual void setCoefficients(unsigned manipulatedIndex, unsigned monitoredIndex,
                               const std::vector<double>& coefficients) = 0;
  // What the strategy carries from one step to the next, for a continued run (none by
  // default); takeUpState takes such a list back, false when it does not fit.
  virtual std::vector<double> keptState() const { return {}; }
  virtual bool takeUpState(const std::vector<double>& state) { return state.empty(); }

protected:
  Controller& controller_;
};

// Makes the strategy of a controller whose type is not "PID".
using ControlStrategyFactory = std::function<std::unique_ptr<ControlStrategy>(Controller&)>;

}  // namespace Korvella
