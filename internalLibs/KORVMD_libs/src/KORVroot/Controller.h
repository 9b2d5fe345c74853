// Controller: steers boundary values of the 1D and 2D sub-domains during a run so that measured
// quantities reach their targets: a weir crest is raised or lowered to hold a water level, a
// gate moved to pass a target discharge, an inflow changed. One per CONTROLLER block.
//
// It has monitored variables (value monitors with targets: fixed, over time, over a measured
// discharge, or over discharge and time), manipulated variables (one BoundaryControlledSerie
// each, which the manipulated boundary reads), a control strategy (PID, or what the strategy
// factory makes for another type) and per manipulated variable the limits of the block: range,
// change rate, and a time window with a steady value outside it.
//
// Controllers are pulled, not pushed:
//
//   auto controller = Controller::create(block, factory);  // Domain, before the sub-domains
//   controller->attachMonitors1D(chain);                   // after each 1D sub-domain is read
//   BoundaryControlledSerie* crest = controller->findManipulatedSerie("river", "weir1");
//   double z = crest->getValue(t, dt);                     // runs update(t, dt) once per time
//
// The update step (once per new time; a request within 1e-5 s of the last step reuses its
// values) sets the targets, updates the monitors, lets the strategy compute, applies the
// limits, stores the values in the controlled series, and writes a row of
// "controller_<name>.txt" when output is on (flushed and checked per row: a row the file does
// not take, a full disk, is an error naming it; a row at the end time and "# CLOSING", finish,
// or "# CLOSING" at destruction when the run ended before).
// What it carries from one step to the next (keptState) goes into the restarts of a region, so
// that a continued run steps on as the uninterrupted one; its file then goes on with the file
// of its name (continueOutput: the header and the rows up to the restart's time kept). The file
// is opened when the controller is made, but emptied and given its header only with the first
// row or at the end: a run that stops before leaves the file of an earlier run as it was.
//
// Input faults that reach it (unknown names, tables out of order, a monitored place that no
// sub-domain has, so that the controller is never ready) are errors (level 1), which end the
// run. The controller owns its monitors, targets, strategy and controlled series; the
// boundaries borrow the series and must not delete them. One thread at a time.
#pragma once

#include "KORVroot/BoundaryControlledSerie.h"
#include "KORVroot/ControlStrategy.h"
#include "KORVroot/ControllerModelInterfaces.h"
#include "KORVroot/ControllerTarget.h"

#include "KORVcore/ContinuedFile.h"
#include "KORVcore/ControllerValueMonitor.h"
#include "KORVcore/OutputTextFile.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace KORVparse {
class IRcontroller;
}

namespace Korvella {

class Controller {
public:
  // The controller of a validated CONTROLLER block, with its controlled series, limits,
  // strategy, coefficients, targets and output file; its monitors come with the sub-domains.
  static std::unique_ptr<Controller> create(const KORVparse::IRcontroller& block,
                                            const ControlStrategyFactory& factory);
  virtual ~Controller();
  Controller(const Controller&) = delete;
  Controller& operator=(const Controller&) = delete;

  virtual void update(const double& time, const double& timeStep);
  // At the end of a run that reached its end time: an update step at that time with the last
  // step's length, and with output on a row of it, due or not, so that the file ends on the
  // end time (nothing when the last step was at that time, or when no step was ever taken);
  // then "# CLOSING" ends the file.
  void finish(double endTime);
  // Monitors of the variables whose region is this sub-domain's.
  virtual void attachMonitors2D(PlaneMonitorModel& plane);
  virtual void attachMonitors1D(ChainMonitorModel& chain);

  // The strategy exists and every monitored variable has its monitor.
  bool isReady() const;
  BoundaryControlledSerie& getManipulatedSerie(std::size_t index);
  ControllerValueMonitor& getMonitor(std::size_t index);
  std::size_t getNumMonitored() const { return monitoredVariables_.size(); }
  std::size_t getNumManipulated() const { return manipulatedSeries_.size(); }
  const std::string& getName() const;
  // What a window that steers or plots the variables shows of them; an index beyond the
  // variables is a fatal assertion.
  const std::string& getManipulatedName(std::size_t index) const;
  // The region whose boundary the variable sets.
  const std::string& getManipulatedRegion(std::size_t index) const;
  const std::string& getMonitoredName(std::size_t index) const;
  // The bounds of the variable's range; without one, 20 % below and above its current value
  // ([1.2 v, 0.8 v] for a negative value, [0, 0] for 0).
  double getManipulatedMinimum(std::size_t index) const;
  double getManipulatedMaximum(std::size_t index) const;
  // Whether the target of the monitored variable is plotted beside its value: every monitored
  // variable has one (a fixed value, or a series over time or discharge).
  bool hasMonitoredTarget(std::size_t index) const;
  // The series of the first manipulated variable at that region and boundary; none.
  BoundaryControlledSerie* findManipulatedSerie(const std::string& region,
                                                const std::string& boundary) const;

  // What a continued run takes up of the controller, so that it steps on as in the run it
  // continues: first its last update time and step, its next output time (and whether it is
  // set) and per manipulated variable its new value and its controlled series' last request
  // (time, value); then its strategy's state; then each monitor's (none while it has none).
  std::vector<std::vector<double>> keptState() const;
  // Such a state back, once the monitors are attached; false when it does not fit this
  // controller's variables, monitors and strategy (the run cannot go on from it).
  bool takeUpState(const std::vector<std::vector<double>>& state);
  // In a run continued from the restarts of this time: the output file keeps its rows up to it
  // (Korvella::ContinuedFile), and the controller appends its own.
  void continueOutput(double time);

private:
  struct Limits {
    double minimum = 0.0;
    double maximum = 0.0;
    bool rangeGiven = false;
    double changeRate = 0.0;  // per second
    bool changeRateGiven = false;
    double windowStart = 0.0;
    double windowEnd = 0.0;
    bool windowGiven = false;
    double steadyValue = 0.0;
  };

  explicit Controller(const KORVparse::IRcontroller& block);
  void openOutput();
  void createTargets();
  void setCoefficients();
  // The value after range, change rate and time window.
  double limited(const Limits& limits, double value, double previous, double time,
                 double timeStep) const;
  // Whether this step writes a row (and moves the next output time).
  bool outputDue(double time);
  // Before the file's first row of this run (of that time) or its end: the header of a new
  // file, or in a continued one its kept rows of that time and later gone.
  void beginOutput(double time);
  void step(double time, double timeStep, bool endRow);
  std::string notReadyText() const;

  const KORVparse::IRcontroller& block_;
  std::unique_ptr<ControlStrategy> strategy_;
  std::vector<std::unique_ptr<ControllerValueMonitor>> monitoredVariables_;  // null until attached
  std::vector<std::unique_ptr<BoundaryControlledSerie>> manipulatedSeries_;
  std::vector<Limits> limits_;
  std::vector<ControllerTarget> targets_;
  std::vector<double> newValues_;
  std::vector<double> previousValues_;
  double lastUpdateTime_ = 0.0;
  double lastTimeStep_ = -1.0;  // no step yet
  bool ready_ = false;
  OutputTextFile output_;  // opened with the first row
  std::string outputPath_;
  std::string outputHeader_;
  bool outputBegun_ = false;
  std::optional<ContinuedFile> continuedOutput_;
  bool outputFlag_ = false;
  double outputInterval_ = 0.0;
  double nextOutputTime_ = 0.0;
  bool nextOutputSet_ = false;
};

}  // namespace Korvella
