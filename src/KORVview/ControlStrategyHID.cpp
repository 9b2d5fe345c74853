/*
 * Puts a user at a window in the place of a control algorithm. The constructor opens the window,
 * compute trades the current values for the user's settings at each call, and the destructor tells
 * the window that the run has ended. The strategy reads its state afresh from the controller and
 * keeps just the two counts and the window pointer.
 */
#include "ControlStrategyHID.h"

#include "HIDControllerView.h"

#include "KORVroot/Controller.h"

#include "KorvException.h"
#include "KORVcore/MessageReporter.h"

namespace Korvella {

ControlStrategyHID::ControlStrategyHID(Controller& controller)
    : ControlStrategy(controller),
      numManipulatedVariables_(controller.getNumManipulated()),
      numMonitoredVariables_(controller.getNumMonitored()),
      view_(new HIDControllerView(controller)) {
  view_->show();
}

// The window is told, not deleted: it outlives the strategy, so it must not depend on this object
// afterwards.
ControlStrategyHID::~ControlStrategyHID() { view_->runEnded(); }

void ControlStrategyHID::compute(const double& time, const double& timeStep,
                                 std::vector<double>& manipulatedVariables) {
  KORV_ASSERT(manipulatedVariables.size() == numManipulatedVariables_, "KORVview/ControlStrategyHID",
              "manipulatedVariables.size() == numManipulatedVariables_");
  KORV_ASSERT(timeStep > 0.0, "KORVview/ControlStrategyHID", "timeStep > 0.0");
  std::vector<double> targets(numMonitoredVariables_);
  std::vector<double> monitored(numMonitoredVariables_);
  for (std::size_t i = 0; i < numMonitoredVariables_; ++i) {
    const ControllerValueMonitor& monitor = controller_.getMonitor(i);
    targets[i] = monitor.getTarget();
    // The monitor offers a deviation and a target, so the value itself is their sum: a target of
    // 2.5 with a deviation of -0.3 gives 2.2.
    monitored[i] = monitor.getDeviation() + targets[i];
  }
  std::vector<double> applied(numManipulatedVariables_);
  for (std::size_t i = 0; i < numManipulatedVariables_; ++i)
    applied[i] = controller_.getManipulatedSerie(i).getNewValue(1);
  // Replaces the caller's whole vector; what it held on entry is used for the size check alone.
  manipulatedVariables = view_->exchangeValues(time, applied, monitored, targets);
}

void ControlStrategyHID::setCoefficients(unsigned, unsigned,
                                         const std::vector<double>& coefficients) {
  getMessageReporter().report(2, "ControlStrategyHID: does not require coefficients but " +
                                     std::to_string(coefficients.size()) +
                                     " have been supplied.");
}

std::unique_ptr<ControlStrategy> hidStrategyFactory(Controller& controller) {
  // Must run on the window thread, because the constructor creates a widget. The returned pointer
  // owns the strategy but not its window.
  return std::make_unique<ControlStrategyHID>(controller);
}

}  // namespace Korvella
