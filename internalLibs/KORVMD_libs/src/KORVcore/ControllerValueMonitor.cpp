/*
 * Turns a sampled quantity into a deviation from its target, for the present moment, a delayed
 * time or an averaging window that ends at the delayed time. With a delay or a window, update
 * first records the new pair, then finds the interval around the delayed time and interpolates or
 * integrates from there backwards. These steps share history_ and ringIndex_, which marks the
 * oldest pair, so the pairs run in time order from ringIndex_ round to the one before it.
 * keptState and takeUpState carry that order over to a continued run as a flat list of numbers.
 */
#include "KORVcore/ControllerValueMonitor.h"

#include "KORVcore/KorvTools.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>

namespace Korvella {

namespace {

// The ring holds at least this many pairs before the oldest may be overwritten, however short the
// window.
constexpr std::size_t ringSize = 8;
constexpr double sameTime = 1e-7;

void checkWeight(double weight) {
  KORV_ASSERT(weight >= 0.0 && weight <= 1.0, "KORVcore/ControllerValueMonitor",
              "tfactor >= 0 && tfactor <= 1.0. tfactor is " + KORVtools::toString(weight));
}

}  // namespace

ControllerValueMonitor::ControllerValueMonitor(const double& target, const double& delay,
                                               const double& average)
    : target_(target), delayTime_(delay), timeAverageSec_(average), window_(delay + average) {
  KORV_ASSERT(delayTime_ >= 0.0, "KORVcore/ControllerValueMonitor", "delayTime_ >= 0.0");
  KORV_ASSERT(timeAverageSec_ >= 0.0, "KORVcore/ControllerValueMonitor", "timeAverageSec_ >= 0.0");
  history_.reserve(ringSize);
}

void ControllerValueMonitor::update(const double& time, const double& timeStep) {
  // lastUpdateTime_ starts at 0, so the time alone would skip a first update at time 0. The step
  // of -1 set at construction marks that none has happened yet.
  if (std::fabs(time - lastUpdateTime_) <= sameTime && lastTimeStep_ >= 0.0) return;
  // The test for an empty history comes first because newest() takes an index modulo the history's
  // size.
  if (!history_.empty() && time <= newest().first) return;
  lastTimeStep_ = timeStep;
  lastUpdateTime_ = time;
  if (delayTime_ == 0.0 && timeAverageSec_ == 0.0) {
    deviation_ = getCurrentValue(time, timeStep) - target_;
    return;
  }
  // The new pair goes in before the search, so the newest time is never before the delayed time
  // and the pair found below has a successor once there are two pairs.
  recordValue(time, timeStep);
  const double delayedTime = time - delayTime_;
  const std::size_t k = pairBefore(delayedTime);
  double measured;
  // At the start of a run the history does not reach back before the delayed time; the
  // oldest value stands for it (also at the oldest time itself, where a window is empty).
  if (delayedTime <= history_[k].first || history_.size() == 1)
    measured = history_[k].second;
  else if (timeAverageSec_ == 0.0)
    measured = delayedValue(k, delayedTime);
  else
    measured = averagedValue(k, time, delayedTime);
  deviation_ = measured - target_;
}

// Starts at the second-oldest pair and walks towards the newest until a time reaches delayedTime,
// then steps back one. With times 0, 5, 10 and a delayed time of 7 it stops at 10 and returns the
// index of 5. If no pair is earlier than delayedTime, it returns the oldest.
std::size_t ControllerValueMonitor::pairBefore(double delayedTime) const {
  std::size_t index = next(ringIndex_);
  while (index != ringIndex_ && history_[index].first < delayedTime) index = next(index);
  return previous(index);
}

double ControllerValueMonitor::delayedValue(std::size_t k, double delayedTime) const {
  const Pair& lower = history_[k];
  const Pair& upper = history_[next(k)];
  const double intervalDeltaTime = upper.first - lower.first;
  KORV_ASSERT(intervalDeltaTime > 0.0, "KORVcore/ControllerValueMonitor",
              "intervalDeltaTime > 0.0");
  // Pairs (10, 2.0) and (12, 3.0) with a delayed time of 11.5 give a weight of 0.75 and a value of
  // 2.75.
  const double tfactor = (delayedTime - lower.first) / intervalDeltaTime;
  checkWeight(tfactor);
  return (1.0 - tfactor) * lower.second + tfactor * upper.second;
}

// Integrates the piecewise linear history backwards from the delayed time over at most the
// averaging window. The first interval (the one holding the delayed time) counts from its start
// to the delayed time even when that is longer than the window.
double ControllerValueMonitor::averagedValue(std::size_t k, double time,
                                             double delayedTime) const {
  double sum = 0.0;
  double integratedTime = 0.0;
  bool first = true;
  for (std::size_t i = k;;) {
    const Pair& lower = history_[i];
    const Pair& upper = history_[next(i)];
    const double intervalDeltaTime = upper.first - lower.first;
    KORV_ASSERT(intervalDeltaTime > 0.0, "KORVcore/ControllerValueMonitor",
                "intervalDeltaTime > 0.0 failed as " + KORVtools::toString(intervalDeltaTime) +
                    " for idx = " + std::to_string(i));
    double used;
    double tfactor;
    if (first) {
      // update calls this only with a delayed time after the lower pair, so the part is longer
      // than zero. For an interval from 10 to 14 and a delayed time of 12, used is 2 and the
      // weight 0.25, which is the value at time 11.
      used = delayedTime - lower.first;
      tfactor = used / (2.0 * intervalDeltaTime);  // the linear value in the middle of the part
    } else if (timeAverageSec_ >= intervalDeltaTime + integratedTime) {
      used = intervalDeltaTime;
      tfactor = 0.5;
    } else {
      // The window starts inside this interval, and before is the share of the interval ahead of
      // that start. For an interval from 4 to 8 and a start at 5, before is 0.25, the used part 3
      // and the weight 0.625, which is the value at 6.5, the middle of the part.
      const double before =
          ((time - delayTime_) - timeAverageSec_ - lower.first) / intervalDeltaTime;
      const double a = (1.0 - before) * intervalDeltaTime;
      const double b = timeAverageSec_ - integratedTime;
      KORV_ASSERT(std::fabs(a - b) < 1e-5, "KORVcore/ControllerValueMonitor",
                  "KORV_ASSERT_DELTA failed as |a (" + KORVtools::toString(a) + ") - b (" +
                      KORVtools::toString(b) + ")| >= 1e-05");
      used = b + 1e-12;  // makes the covered time exceed the window, which ends the loop
      tfactor = (before + 1.0) / 2.0;
    }
    checkWeight(tfactor);
    sum += (tfactor * upper.second + (1.0 - tfactor) * lower.second) * used;
    integratedTime += used;
    first = false;
    // Stepping back from the oldest pair lands on the newest, whose time is later than that of the
    // pair just left. This is how the end of the history shows.
    const std::size_t back = previous(i);
    if (history_[back].first > history_[next(back)].first || integratedTime >= timeAverageSec_)
      break;  // the history is exhausted or the window covered
    i = back;
  }
  KORV_ASSERT(integratedTime > 0.0, "KORVcore/ControllerValueMonitor", "integratedTime > 0.0");
  // Divides by the time covered, not by the window's length, so a history still shorter than the
  // window gives the mean of what it has.
  return sum / integratedTime;
}

void ControllerValueMonitor::recordValue(double time, double timeStep) {
  const Pair pair{time, getCurrentValue(time, timeStep)};
  // The oldest pair may go only if the second-oldest already reaches back over the whole window.
  // With a window of 10 s at time 20, that one must be from time 10 or earlier.
  if (history_.size() >= ringSize && history_[next(ringIndex_)].first <= time - window_) {
    history_[ringIndex_] = pair;  // the oldest pair is no longer needed
    ringIndex_ = next(ringIndex_);
    return;
  }
  // To grow, the ring is first unrolled so that the oldest pair lies at index 0. Otherwise
  // push_back would put the newest pair between older ones and break the time order.
  if (ringIndex_ != 0) {
    std::vector<Pair> ordered;
    ordered.reserve(history_.capacity());
    for (std::size_t i = 0; i < history_.size(); ++i)
      ordered.push_back(history_[(i + ringIndex_) % history_.size()]);
    history_.swap(ordered);
    ringIndex_ = 0;
  }
  if (history_.size() == history_.capacity())
    history_.reserve(history_.capacity() + history_.capacity() / 2);
  history_.push_back(pair);
}

std::vector<double> ControllerValueMonitor::keptState() const {
  std::vector<double> state{target_, deviation_, lastUpdateTime_, lastTimeStep_,
                            static_cast<double>(ringIndex_)};
  for (const Pair& pair : history_) {
    state.push_back(pair.first);
    state.push_back(pair.second);
  }
  return state;
}

// Checks the list completely before it assigns anything, so a refused list leaves the monitor as
// it was. The delay and the averaging length are not in the list and stay as constructed.
bool ControllerValueMonitor::takeUpState(const std::vector<double>& state) {
  constexpr std::size_t head = 5;
  if (state.size() < head || (state.size() - head) % 2 != 0) return false;
  const std::size_t pairs = (state.size() - head) / 2;
  const double ring = state[4];
  // The ring position must be a whole number that indexes a pair, or 0 with an empty history.
  // Written as a negated condition, the test also refuses NaN.
  if (!(ring >= 0.0 && ring == std::floor(ring) && (ring < static_cast<double>(pairs) || ring == 0.0)))
    return false;
  if (pairs > 0 && delayTime_ == 0.0 && timeAverageSec_ == 0.0) return false;  // keeps no history
  target_ = state[0];
  deviation_ = state[1];
  lastUpdateTime_ = state[2];
  lastTimeStep_ = state[3];
  ringIndex_ = static_cast<std::size_t>(ring);
  history_.clear();
  history_.reserve(std::max(ringSize, pairs));
  for (std::size_t k = 0; k < pairs; ++k) history_.emplace_back(state[head + 2 * k], state[head + 2 * k + 1]);
  return true;
}

}  // namespace Korvella
