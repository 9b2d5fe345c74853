/*
 * Builds a controller from its parsed block and then steps it on demand: targets are set, monitors
 * measure, the strategy proposes values, limits trim them and the controlled series hold them for
 * the boundaries. Monitor slots, series, limits and value vectors run parallel to the block's
 * lists, so one index means the same variable in each. create comes first, then the attach calls,
 * in a continued run takeUpState and continueOutput, then the updates and finish. The stored time
 * and length of the last step decide whether a request steps at all.
 */
#include "KORVroot/Controller.h"

#include "KORVroot/ControlStrategyPID.h"
#include "KORVroot/ControllerMonitors.h"

#include "KORVparse/top/IRcontroller.h"

#include "KORVcore/Assertions.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KorvException.h"

#include <cmath>
#include <iomanip>
#include <sstream>
#include <utility>

namespace Korvella {

namespace {

using KORVparse::IRctrlmonitoredvar;
using MonitorVarType = IRctrlmonitoredvar::MonitorVarType;
using RootValueType = IRctrlmonitoredvar::RootValueType;

// In seconds. Boundaries that share a controller ask it separately for the same time, and rounding
// may make their times differ slightly: 10.0 and 10.000004 count as one step, 10.0 and 10.001 as
// two.
constexpr double sameTime = 1e-5;
constexpr int column = 18;  // width of every field of the output file
// The file's last line, a comment as its header is, so that a table reader skips it.
constexpr const char* closingLine = "# CLOSING\n";

std::string missingElement(const std::string& location) {
  return "can not find element (crosssection) of control_variable_position " + location;
}

}  // namespace

// The block is held by reference and read during the whole run, so it must outlive the controller.
// The monitor slots start as null pointers, one per monitored variable, which lets getNumMonitored
// give the right count before any sub-domain is attached.
Controller::Controller(const KORVparse::IRcontroller& block)
    : block_(block),
      monitoredVariables_(block.monitored.size()),
      newValues_(block.manipulated.size(), 0.0),
      previousValues_(block.manipulated.size(), 0.0) {
  openOutput();
}

// The order matters: the strategy's constructor gets the controller and may ask for its counts, so
// the series must exist before it, and the coefficients can be handed over only once the strategy
// exists.
std::unique_ptr<Controller> Controller::create(const KORVparse::IRcontroller& block,
                                               const ControlStrategyFactory& factory) {
  std::unique_ptr<Controller> controller(new Controller(block));
  for (const KORVparse::IRctrlmanipulatedvar* variable : block.manipulated) {
    // Each series refers back to this controller to request updates, so the controller must stay
    // at its heap address. The series are held by pointer too, so that borrowed addresses survive
    // the growth of the vector.
    controller->manipulatedSeries_.push_back(
        std::make_unique<BoundaryControlledSerie>(*controller, variable->startValue));
    Limits limits;
    limits.minimum = variable->range[0];
    limits.maximum = variable->range[1];
    limits.rangeGiven = variable->rangeGiven;
    limits.changeRate = variable->maxChangeRate;
    limits.changeRateGiven = variable->changeRateGiven;
    limits.windowStart = variable->timeRange[0];
    limits.windowEnd = variable->timeRange[1];
    limits.windowGiven = variable->timeRangeGiven;
    limits.steadyValue = variable->steadyValue;
    controller->limits_.push_back(limits);
  }
  if (block.type == "PID")
    controller->strategy_ = std::make_unique<ControlStrategyPID>(*controller);
  else {
    // Types other than PID come from the factory alone, so a block with such a type needs a
    // callable one. If it returns none, the controller is still made, but isReady stays false.
    KORV_ASSERT(static_cast<bool>(factory), "KORVroot/Controller", "factory");
    controller->strategy_ = factory(*controller);
  }
  controller->setCoefficients();
  controller->createTargets();
  return controller;
}

// A run that ended before finish: its file ends as far as it went (closed, unchecked, with it);
// one that wrote nothing leaves it as it was.
Controller::~Controller() {
  // After finish the file is closed, so the closing line is not written a second time.
  if (output_.is_open() && outputBegun_) output_ << closingLine;
}

const std::string& Controller::getName() const { return block_.name; }

const std::string& Controller::getManipulatedName(std::size_t index) const {
  KORV_ASSERT(index < getNumManipulated(), "KORVroot/Controller", "idx < getNumManipulated()");
  return block_.manipulated[index]->name;
}

const std::string& Controller::getManipulatedRegion(std::size_t index) const {
  KORV_ASSERT(index < getNumManipulated(), "KORVroot/Controller", "idx < getNumManipulated()");
  return block_.manipulated[index]->region;
}

const std::string& Controller::getMonitoredName(std::size_t index) const {
  KORV_ASSERT(index < getNumMonitored(), "KORVroot/Controller", "idx < getNumMonitored()");
  return block_.getMonitoredName(index);
}

// Without a range the factor depends on the sign, so that the minimum stays below the maximum: a
// current value of 5 gives 4 to 6, and -5 gives -6 to -4.
double Controller::getManipulatedMinimum(std::size_t index) const {
  KORV_ASSERT(index < getNumManipulated(), "KORVroot/Controller", "idx < getNumManipulated()");
  if (limits_[index].rangeGiven) return limits_[index].minimum;
  const double value = manipulatedSeries_[index]->getNewValue();
  return value > 0.0 ? 0.8 * value : 1.2 * value;
}

double Controller::getManipulatedMaximum(std::size_t index) const {
  KORV_ASSERT(index < getNumManipulated(), "KORVroot/Controller", "idx < getNumManipulated()");
  if (limits_[index].rangeGiven) return limits_[index].maximum;
  const double value = manipulatedSeries_[index]->getNewValue();
  return value < 0.0 ? 0.8 * value : 1.2 * value;
}

bool Controller::hasMonitoredTarget(std::size_t index) const {
  KORV_ASSERT(index < getNumMonitored(), "KORVroot/Controller", "idx < getNumMonitored()");
  return true;
}

// Prepares only the path and the header text; beginOutput opens the file. The column order, time,
// then deviations, then manipulated values, must match the order in which step writes a row.
void Controller::openOutput() {
  if (!block_.output) return;
  outputFlag_ = true;
  outputInterval_ = block_.outputTimeStep;
  outputPath_ = resolvePath("controller_" + block_.name + ".txt", "");
  getMessageReporter().report(4, "Controller: controller output goes to file " + outputPath_);
  std::ostringstream header;
  header << "# time            \t";
  for (const IRctrlmonitoredvar* variable : block_.monitored)
    header << std::setw(column) << "deviation_" << variable->name << " \t";
  for (const KORVparse::IRctrlmanipulatedvar* variable : block_.manipulated)
    header << std::setw(column) << variable->name << " \t";
  header << "\n";
  outputHeader_ = header.str();
}

// Takes effect only before the first row; once output has begun the call does nothing.
void Controller::continueOutput(double time) {
  if (!outputFlag_ || outputBegun_) return;
  // (Its rows follow its first step, not the multiples of its interval.)
  continuedOutput_ = ContinuedFile::keep(outputPath_, time, outputHeader_, {leadingTime});
}

void Controller::beginOutput(double time) {
  // The exchange sets the flag while testing it, so the opening below runs once however often step
  // and finish call this.
  if (!outputFlag_ || std::exchange(outputBegun_, true)) return;
  // Opened with the first row, so that an earlier run's rows stay until then.
  if (!(continuedOutput_ ? output_.open(outputPath_, *continuedOutput_) : output_.open(outputPath_)))
    getMessageReporter().report(1, "Controller: can not write to file " + outputPath_ + " (" + output_.failure() + ")");
  if (continuedOutput_) {
    // Must run before the new row is written, or a kept row of the same time would stand beside
    // it. The kept part already starts with the header, hence the return without writing one.
    continuedOutput_->beforeRecord(time);
    continuedOutput_.reset();
    return;
  }
  output_ << outputHeader_;
  output_.written();
}

void Controller::setCoefficients() {
  for (std::size_t j = 0; j < block_.monitored.size(); ++j)
    for (const auto& [name, coefficients] : block_.monitored[j]->coefficients) {
      // A negative index means that the coefficients name no manipulated variable of this block;
      // they are skipped.
      const int i = block_.getManipulatedIndex(name);
      if (i >= 0 && strategy_)
        strategy_->setCoefficients(static_cast<unsigned>(i), static_cast<unsigned>(j),
                                   coefficients);
    }
}

// Turns each monitored variable's kind of target into an entry that step evaluates. A fixed value
// gets no entry, so step never overwrites the target its monitor was built with.
void Controller::createTargets() {
  for (std::size_t j = 0; j < block_.monitored.size(); ++j) {
    const IRctrlmonitoredvar& variable = *block_.monitored[j];
    const int monitored = static_cast<int>(j);
    switch (variable.rootValueType) {
      case RootValueType::fixed_value:
        break;  // the monitor keeps root_value
      case RootValueType::time_series:
        // The -1 says that this target depends on no measured discharge; step then passes 0.0 for
        // it.
        targets_.emplace_back(monitored, -1, variable.seriesTable);
        break;
      case RootValueType::discharge_series:
      case RootValueType::discharge_time_table: {
        // Both discharge kinds need a second monitored variable that measures the discharge. Its
        // index is stored rather than a pointer, since the monitors are not attached yet at this
        // point.
        const int reference = block_.getMonitoredIndex(variable.qseriesVarName);
        if (reference >= 0) targets_.emplace_back(monitored, reference, variable.seriesTable);
        break;
      }
      default:
        KORV_ASSERT(false, "KORVroot/Controller", "unhandled root value type");
    }
  }
}

// Called once per 1D sub-domain; variables of other regions are passed over and wait for their
// own. A cross section that is not found leaves the slot null, which isReady detects later.
void Controller::attachMonitors1D(ChainMonitorModel& chain) {
  for (std::size_t j = 0; j < block_.monitored.size(); ++j) {
    const IRctrlmonitoredvar& variable = *block_.monitored[j];
    if (variable.region != chain.getRegionName()) continue;
    const ChainMonitorElement* element = chain.findElementByCrossSection(variable.location);
    if (!KORVMD_INPUT_CHECK(element != nullptr, missingElement(variable.location))) continue;
    // A slot may be filled once only: two sub-domains with the same region name would both claim
    // the variable and stop here.
    KORV_ASSERT(monitoredVariables_[j] == nullptr, "KORVroot/Controller",
                "monitoredVariables_[jj] == nullptr");
    if (variable.type == MonitorVarType::wse)
      monitoredVariables_[j] = std::make_unique<KorvChain::ControllerValueMonitorZ>(
          *element, variable.rootValue, variable.delay, variable.timeAverageSec);
    else
      monitoredVariables_[j] = std::make_unique<KorvChain::ControllerValueMonitorQ>(
          *element, variable.rootValue, variable.delay, variable.timeAverageSec);
  }
}

void Controller::attachMonitors2D(PlaneMonitorModel& plane) {
  for (std::size_t j = 0; j < block_.monitored.size(); ++j) {
    const IRctrlmonitoredvar& variable = *block_.monitored[j];
    if (variable.region != plane.getRegionName()) continue;
    KORV_ASSERT(monitoredVariables_[j] == nullptr, "KORVroot/Controller",
                "monitoredVariables_[jj] == nullptr");
    // The location text has two meanings: for a water level it is an element number in the mesh
    // file, otherwise the name of a STRINGDEF whose edges give the discharge.
    if (variable.type == MonitorVarType::wse) {
      int number = 0;  // a text without a number reads as 0
      std::istringstream(variable.location) >> number;
      const PlaneMonitorElement* element = plane.findElementByMeshNumber(number);
      if (!KORVMD_INPUT_CHECK(element != nullptr, missingElement(variable.location))) continue;
      monitoredVariables_[j] = std::make_unique<KorvPlane::ControllerValueMonitorZ>(
          *element, variable.rootValue, variable.delay, variable.timeAverageSec);
    } else {
      const PlaneMonitorEdgeString* edgeString = plane.findEdgeString(variable.location);
      if (!KORVMD_INPUT_CHECK(edgeString != nullptr, "STRINGDEF " + variable.location +
                                                         " does not exist in region " +
                                                         variable.region))
        continue;
      monitoredVariables_[j] = std::make_unique<KorvPlane::ControllerValueMonitorQ>(
          edgeString, variable.rootValue, variable.delay, variable.timeAverageSec);
    }
  }
}

bool Controller::isReady() const {
  if (!strategy_) return false;
  for (const auto& monitor : monitoredVariables_)
    if (!monitor) return false;
  return true;
}

// Gathers every missing part instead of stopping at the first, so that one message shows all that
// the input lacks.
std::string Controller::notReadyText() const {
  std::string text = "Controller::update called, but controller is not ready.";
  if (!strategy_) text += " Controller '" + block_.name + "' has no control strategy.";
  for (std::size_t j = 0; j < monitoredVariables_.size(); ++j)
    if (!monitoredVariables_[j])
      text += " No 1D or 2D sub-domain named '" + block_.monitored[j]->region +
              "' measures the monitored variable '" + block_.monitored[j]->name +
              "' of controller '" + block_.name + "'.";
  return text;
}

BoundaryControlledSerie& Controller::getManipulatedSerie(std::size_t index) {
  KORV_ASSERT(index < manipulatedSeries_.size(), "KORVroot/Controller",
              "index < manipulatedSeries_.size()");
  return *manipulatedSeries_[index];
}

ControllerValueMonitor& Controller::getMonitor(std::size_t index) {
  KORV_ASSERT(index < monitoredVariables_.size() && monitoredVariables_[index],
              "KORVroot/Controller", "monitoredVariables_[index] != nullptr");
  return *monitoredVariables_[index];
}

BoundaryControlledSerie* Controller::findManipulatedSerie(const std::string& region,
                                                          const std::string& boundary) const {
  for (std::size_t i = 0; i < block_.manipulated.size(); ++i)
    if (block_.manipulated[i]->region == region && block_.manipulated[i]->boundary == boundary)
      return manipulatedSeries_[i].get();
  return nullptr;
}

// The first call sets the due time to its own time, so the first step always gives a row. With an
// interval of 10 and a first step at 3, rows fall due at 13, 23, 33. If the next steps come at 35,
// 36, 37 and 38, the first three write rows, moving the due time to 23, 33 and 43, and the fourth
// does not. An interval of 0 gives a row at every step that moves forward.
bool Controller::outputDue(double time) {
  if (!outputFlag_) return false;
  if (!nextOutputSet_) {
    nextOutputTime_ = time;
    nextOutputSet_ = true;
  }
  if (nextOutputTime_ > time) return false;
  nextOutputTime_ += outputInterval_;  // from the last due time, so a lag catches up
  return true;
}

// The order of the three limits decides the result. The change rate works on the value already cut
// to the range, so a previous value outside the range returns gradually: maximum 2, previous 3 and
// allowed change 0.5 give 2.5. The window comes last and overrides both, so the steady value is
// taken in one jump.
double Controller::limited(const Limits& limits, double value, double previous, double time,
                           double timeStep) const {
  if (limits.rangeGiven) {
    if (value < limits.minimum) value = limits.minimum;
    if (value > limits.maximum) value = limits.maximum;
  }
  if (limits.changeRateGiven) {
    const double change = value - previous;
    // The rate is per second, so the allowed change grows with the step: 0.01 over 5 s allows
    // 0.05, and a proposed 10.2 after 10.0 becomes 10.05.
    const double allowed = limits.changeRate * timeStep;
    if (change < 0.0 && -change > allowed) value = previous - allowed;
    if (change > 0.0 && change > allowed) value = previous + allowed;
  }
  // Both ends of the window belong to it; at exactly windowStart or windowEnd the strategy's value
  // still holds.
  if (limits.windowGiven && (time < limits.windowStart || time > limits.windowEnd))
    value = limits.steadyValue;
  return value;
}

void Controller::update(const double& time, const double& timeStep) { step(time, timeStep, false); }

void Controller::finish(double endTime) {
  // A negative last step means that no step was ever taken, so there is no length to reuse and no
  // step is made.
  if (lastTimeStep_ >= 0.0) step(endTime, lastTimeStep_, true);
  // A run without any row so far still gets its file opened here, so that the closing line has a
  // header before it.
  beginOutput(endTime);
  if (!output_.is_open()) return;
  output_ << closingLine;
  output_.close();
}

void Controller::step(double time, double timeStep, bool endRow) {
  // Readiness is tested until it holds once and is then remembered, since attached monitors are
  // not removed again.
  if (!ready_) {
    if (!KORVMD_INPUT_CHECK(isReady(), notReadyText())) return;
    ready_ = true;
  }
  KORV_ASSERT(timeStep > 0.0, "KORVroot/Controller", "timeStep > 0.0");
  // The second condition is needed because the last update time starts at 0: without it a first
  // step at time 0 would be taken for a repeat and skipped.
  if (std::fabs(time - lastUpdateTime_) <= sameTime && lastTimeStep_ >= 0.0) return;
  lastTimeStep_ = timeStep;
  lastUpdateTime_ = time;

  // outputDue stands first because it also moves the next due time; it must run even when the end
  // row is forced.
  const bool row = outputDue(time) || (endRow && outputFlag_);
  if (row) {
    beginOutput(time);
    output_ << std::setw(column) << time;
  }
  // Targets come before the monitor updates, so that each deviation is formed against the target
  // of this time. A discharge read here as reference is therefore the one measured before this
  // step's update.
  for (const ControllerTarget& target : targets_) {
    const int reference = target.getReferenceIndex();
    const double discharge =
        reference == -1 ? 0.0 : monitoredVariables_[reference]->getMeasuredValue();
    monitoredVariables_[target.getMonitoredIndex()]->setTarget(
        target.getTargetValue(time, discharge));
  }
  for (const auto& monitor : monitoredVariables_) {
    monitor->update(time, timeStep);
    if (row) output_ << " \t" << std::setw(column) << monitor->getDeviation();
  }
  // Taken before the series are overwritten below; the change rate is measured from this value,
  // the one left by the limits of the last step.
  for (std::size_t i = 0; i < manipulatedSeries_.size(); ++i)
    previousValues_[i] = manipulatedSeries_[i]->getNewValue(1);
  strategy_->compute(lastUpdateTime_, lastTimeStep_, newValues_);
  for (std::size_t i = 0; i < manipulatedSeries_.size(); ++i) {
    newValues_[i] = limited(limits_[i], newValues_[i], previousValues_[i], time, timeStep);
    // The limited value, not the proposed one, goes into the series, and the strategy starts from
    // it in the next step.
    manipulatedSeries_[i]->setNewValue(newValues_[i], 1);
    if (row) output_ << " \t" << std::setw(column) << newValues_[i];
  }
  if (!row) return;
  // Flushed: a run stopped by an error keeps its record.
  output_ << "\n";
  output_.written();
}

std::vector<std::vector<double>> Controller::keptState() const {
  // Four values of the controller, then three per manipulated variable. takeUpState reads them by
  // position, so any change here must be made there too.
  std::vector<double> own{lastUpdateTime_, lastTimeStep_, nextOutputTime_, nextOutputSet_ ? 1.0 : 0.0};
  for (std::size_t i = 0; i < manipulatedSeries_.size(); ++i) {
    own.push_back(newValues_[i]);
    own.push_back(manipulatedSeries_[i]->getNewValue(0));
    own.push_back(manipulatedSeries_[i]->getNewValue(1));
  }
  // A missing strategy or monitor still puts in an empty entry, so that monitor j is found at 2 +
  // j. Two monitored variables give four entries.
  std::vector<std::vector<double>> state{own, strategy_ ? strategy_->keptState() : std::vector<double>()};
  for (const auto& monitor : monitoredVariables_)
    state.push_back(monitor ? monitor->keptState() : std::vector<double>());
  return state;
}

bool Controller::takeUpState(const std::vector<std::vector<double>>& state) {
  const std::size_t numManipulated = manipulatedSeries_.size();
  // The outer size is tested first, which makes the access to state[0] valid. With one manipulated
  // and two monitored variables the state needs 4 entries, and the first of them 7 values.
  if (state.size() != 2 + monitoredVariables_.size() || state[0].size() != 4 + 3 * numManipulated)
    return false;
  // The strategy and the monitors check their parts; a part that does not fit leaves the
  // controller's own values untouched.
  if (strategy_ && !strategy_->takeUpState(state[1])) return false;
  for (std::size_t j = 0; j < monitoredVariables_.size(); ++j)
    if (monitoredVariables_[j] && !monitoredVariables_[j]->takeUpState(state[2 + j])) return false;
  const std::vector<double>& own = state[0];
  // With these two back, a request at the restart's own time counts as a repeat and uses the
  // restored series values instead of stepping again.
  lastUpdateTime_ = own[0];
  lastTimeStep_ = own[1];
  nextOutputTime_ = own[2];
  nextOutputSet_ = own[3] != 0.0;
  for (std::size_t i = 0; i < numManipulated; ++i) {
    // For the first variable these are positions 4, 5 and 6, for the second 7, 8 and 9, in the
    // order in which keptState stored them.
    newValues_[i] = own[4 + 3 * i];
    manipulatedSeries_[i]->setNewValue(own[5 + 3 * i], 0);
    manipulatedSeries_[i]->setNewValue(own[6 + 3 * i], 1);
  }
  return true;
}

}  // namespace Korvella
