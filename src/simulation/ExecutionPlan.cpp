/*
 * Decides from the asking time and the stored next event whether a plan is due; a positive answer
 * uses that event up.
 */
#include "ExecutionPlan.h"

#include <cmath>

namespace simulation {

ExecutionPlan::ExecutionPlan(double start, double interval, double end)
    : start_(start), interval_(interval), end_(end), next_(start) {
  if (start_ == end_) {
    once_ = true;
  } else if (interval_ == 0.0) {
    everyCall_ = true;
  }
}

bool ExecutionPlan::isDue(double t) {
  if (done_) return false;
  if (t < start_ || t > end_) return false;
  if (everyCall_) return true;
  if (t < next_) return false;
  if (once_) {
    done_ = true;
  } else {
    // Moves one interval per call: with start 0 and interval 10, asking repeatedly at 25 is
    // answered true three times.
    next_ += interval_;
  }
  return true;
}

bool ExecutionPlan::isDue(double t, double& dt) {
  const bool due = isDue(t);
  dt = due ? std::fmin(interval_, dt) : std::fmin(next_ - t, dt);
  return due;
}

}  // namespace simulation
