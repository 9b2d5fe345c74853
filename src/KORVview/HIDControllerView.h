// The window of one interactive ("HID") controller during a run, titled with the controller's
// name: row k holds manipulated variable k (slider and text field) on the left and monitored
// variable k (live plot of value and target) on the right.
//
// It is made on the window thread while the run starts and exchanges values with the
// simulation thread at every controller update (exchangeValues). It outlives its run: closing
// it during the run only hides it; once the run has ended (runEnded), closing it deletes it.
#pragma once

#include <QWidget>

#include <vector>

namespace Korvella {

class Controller;
class HIDManipulatedVariable;
class HIDMonitoredVariable;

class HIDControllerView : public QWidget {
  Q_OBJECT

public:
  explicit HIDControllerView(Controller& controller, QWidget* parent = nullptr);

  // Simulation thread: shows the values the controller applied last (one per manipulated
  // variable) and adds the monitored values and targets at that time to the plots; the values
  // the user wants, one per manipulated variable.
  std::vector<double> exchangeValues(double time, const std::vector<double>& applied,
                                     const std::vector<double>& monitored,
                                     const std::vector<double>& targets);
  // Window thread, when the controller goes with its run.
  void runEnded();

  const std::vector<HIDManipulatedVariable*>& manipulatedViews() const {
    return manipulatedViews_;
  }
  const std::vector<HIDMonitoredVariable*>& monitoredViews() const { return monitoredViews_; }

private:
  std::vector<HIDManipulatedVariable*> manipulatedViews_;
  std::vector<HIDMonitoredVariable*> monitoredViews_;
};

}  // namespace Korvella
