// ControllerValueMonitor: one quantity of a sub-domain measured for a controller, with its
// target and its deviation (measured value minus target). The measured value is the current
// one, the one of `delay` seconds ago (a late measurement), or the mean over a window of
// `average` seconds ending there (a low-pass filter against oscillations).
//
// A concrete monitor supplies getCurrentValue (the 1D and 2D monitors of KORVroot read a
// cross section, an element or edge strings). The controller sets the target and calls update
// once per controller step; the control strategy reads the deviation.
//
// The history of (time, value) pairs is kept only with a delay or an averaging window. It grows
// until it reaches back over delay + average at the current step and is then reused as a ring,
// so a steady run allocates nothing. Times must increase: an update at a time not after the
// newest recorded one (a controller shared by sub-domains of different time levels can be
// asked for an earlier time) is skipped and keeps the last deviation.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace Korvella {

class ControllerValueMonitor {
public:
  // A negative delay or averaging length is a fatal assertion.
  ControllerValueMonitor(const double& target, const double& delay, const double& average);
  virtual ~ControllerValueMonitor() = default;

  virtual void setTarget(const double& value) { target_ = value; }
  // Measures and sets the deviation; a second call within 1e-7 s of the last does nothing.
  virtual void update(const double& time, const double& timeStep);
  // The measured quantity now.
  virtual double getCurrentValue(const double& time, const double& timeStep) = 0;

  double getTarget() const { return target_; }
  double getDeviation() const { return deviation_; }
  // Target plus deviation: the value that entered the controller at the last update.
  double getMeasuredValue() const { return target_ + deviation_; }
  // The number of (time, value) pairs recorded.
  std::size_t getHistorySize() const { return history_.size(); }

  // What a continued run takes up of the monitor: target, deviation, last update time and
  // step, the ring's position and its pairs (time, value) in the vector's order.
  std::vector<double> keptState() const;
  // Such a list back; false (nothing changed) when it does not read so.
  bool takeUpState(const std::vector<double>& state);

private:
  using Pair = std::pair<double, double>;  // (time, value)

  void recordValue(double time, double timeStep);
  std::size_t next(std::size_t index) const { return (index + 1) % history_.size(); }
  std::size_t previous(std::size_t index) const {
    return (index + history_.size() - 1) % history_.size();
  }
  const Pair& newest() const { return history_[previous(ringIndex_)]; }
  // The pair at or before the delayed time (see update).
  std::size_t pairBefore(double delayedTime) const;
  double delayedValue(std::size_t k, double delayedTime) const;
  double averagedValue(std::size_t k, double time, double delayedTime) const;

  double target_;
  double deviation_ = 0.0;
  double lastUpdateTime_ = 0.0;
  double lastTimeStep_ = -1.0;
  double delayTime_;
  double timeAverageSec_;
  double window_;
  std::vector<Pair> history_;
  std::size_t ringIndex_ = 0;  // the oldest pair, the next to be overwritten
};

}  // namespace Korvella
