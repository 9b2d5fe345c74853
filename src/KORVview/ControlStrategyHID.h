// The strategy of a controller whose type is not "PID" in KRv4_desktop's window: the user
// steers it. It opens the controller's window (HIDControllerView) when the run starts, and at
// every controller update hands the window the applied values, the monitored values and their
// targets, and returns the values the user has set; the Controller then applies its range,
// change-rate and time-window limits as for any strategy. It takes no coefficients.
//
// hidStrategyFactory is the factory the simulation window gives to Domain::startSimulation.
#pragma once

#include "KORVroot/ControlStrategy.h"

namespace Korvella {

class HIDControllerView;

class ControlStrategyHID : public ControlStrategy {
public:
  // Window thread: makes and shows the controller's window.
  explicit ControlStrategyHID(Controller& controller);
  // The window stays open with the last values; closing it then deletes it.
  ~ControlStrategyHID() override;

  // Simulation thread.
  void compute(const double& time, const double& timeStep,
               std::vector<double>& manipulatedVariables) override;
  // A warning for the coefficients, which are ignored.
  void setCoefficients(unsigned manipulatedIndex, unsigned monitoredIndex,
                       const std::vector<double>& coefficients) override;

  HIDControllerView* view() const { return view_; }

private:
  const std::size_t numManipulatedVariables_;
  const std::size_t numMonitoredVariables_;
  HIDControllerView* view_;
};

std::unique_ptr<ControlStrategy> hidStrategyFactory(Controller& controller);

}  // namespace Korvella
