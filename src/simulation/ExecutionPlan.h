// Execution plans: at which simulation times something happens.
//
// The time loop keeps one plan per kernel, one for the outputs and one for the progress lines,
// and asks each once per step whether it is due. A plan runs from `start` to `end` (both
// included) every `interval` seconds; interval 0 means every call, start equal to end means
// exactly once, at that time. Events lie at start + k intervals (repeated addition), never
// relative to the asking time. The two-argument form also shortens the coming time step so that
// the simulation lands on the plan's next event; the time loop uses it for the outputs only.
#pragma once

namespace api {

class IExecutionPlan {
public:
  virtual ~IExecutionPlan() = default;
  // Due test that also lowers dt to the interval (due) or to the distance to the next event.
  virtual bool isDue(double t, double& dt) = 0;
  virtual bool isDue(double t) = 0;
  virtual double getInterval() const = 0;
};

}  // namespace api

namespace simulation {

class ExecutionPlan : public api::IExecutionPlan {
public:
  ExecutionPlan(double start, double interval, double end);

  bool isDue(double t, double& dt) override;
  bool isDue(double t) override;
  double getInterval() const override { return interval_; }

  // Where the plan stands, so that a re-run goes on with the plan of the run it continues: its
  // first and last event, the next event it waits for, and whether it is a once plan.
  double getStart() const { return start_; }
  double getEnd() const { return end_; }
  double getNextEvent() const { return next_; }
  bool isOnce() const { return once_; }
  // Waits for `next` as its next event (an event of the earlier run's plan, not yet due).
  void continueAt(double next) { next_ = next; }

private:
  bool everyCall_ = false;
  bool once_ = false;
  bool done_ = false;
  double start_;
  double interval_;
  double end_;
  double next_;
};

}  // namespace simulation
