// TimeStep: the clock of one river chain (time, step, end time, start time, sediment time) and
// its stable step. The explicit control limits the step by a Courant number per element,
// factor * length * CFL / (|u| + c) with u = Q / A_f and c = sqrt(g h_m), the end elements with
// factor 2 when stretch_boundary_elem is set; all elements dry gives the initial step; then
// both boundary fluxes may shorten it. The implicit control keeps a fixed step.
#pragma once

#include <optional>
#include <vector>

namespace KORVparse {
class IRcalc1d;
}

namespace KorvChain {

class Element;
class Grid;

class TimeStep {
public:
  // TIMESTEP CFL, initial_time_step, maximum_time_step and total_run_time of the region.
  TimeStep(Grid& grid, double minWaterDepth, const KORVparse::IRcalc1d& input);
  virtual ~TimeStep() = default;

  // Computes, stores and returns the next step.
  virtual double computeTimeStep() = 0;
  // The step of the implicit scheme's morphological sub-steps (advection only).
  double computeSedimentTimeStep();

  double getTime() const { return time_; }
  void setTime(double time) { time_ = time; }
  double getTimeStep() const { return dt_; }
  void setTimeStep(double dt) { dt_ = dt; }
  // The step the scheme computed last, before it was cut short to land on an output time, a
  // stop or the end: what the console shows.
  double getSchemeTimeStep() const { return schemeStep_; }
  double getEndTime() const { return endTime_; }
  void setEndTime(double endTime) { endTime_ = endTime; }
  double getStartTime() const { return startTime_; }
  void setStartTime(double startTime) { startTime_ = startTime; }
  // In a run continued from a restart, the restart's time, where the region's files go on
  // (Korvella::ContinuedFile); none in a new run.
  const std::optional<double>& getContinuedFrom() const { return continuedFrom_; }
  void setContinuedFrom(double time) { continuedFrom_ = time; }
  double getSedimentTime() const { return sedimentTime_; }
  void setSedimentTime(double time) { sedimentTime_ = time; }
  double getSedimentSubStep() const { return sedimentSubStep_; }
  void setSedimentSubStep(double dt) { sedimentSubStep_ = dt; }
  double getSedimentTimeStep() const { return sedimentTimeStep_; }
  void setSedimentTimeStep(double dt) { sedimentTimeStep_ = dt; }
  double getInitialTimeStep() const { return initialTimeStep_; }
  double getMaximumTimeStep() const { return maximumTimeStep_; }
  double getCFL() const { return cfl_; }
  // The element that limited the last step (none when no element did), its u and c.
  const Element* getLimitingElement() const { return limitingElement_; }
  double getLimitingVelocity() const { return velocity_; }
  double getLimitingCelerity() const { return celerity_; }

protected:
  double candidate_ = 0.0;
  double cfl_;
  double initialTimeStep_;
  double maximumTimeStep_;
  double dt_;
  double schemeStep_ = 0.0;
  double celerity_ = 0.0;
  double velocity_ = 0.0;
  const Element* limitingElement_ = nullptr;
  double minWaterDepth_;
  Grid& grid_;
  std::vector<double> elemDistFactorSed_;
  double time_ = 0.0;
  double sedimentTime_ = 0.0;
  double sedimentTimeStep_ = 0.0;
  double sedimentTimeStepCopy_ = 0.0;
  double sedimentSubStep_ = 0.0;
  double startTime_ = 0.0;
  std::optional<double> continuedFrom_;
  double endTime_;
};

class TimeStepExpl : public TimeStep {
public:
  TimeStepExpl(Grid& grid, double minWaterDepth, bool stretchBoundaryElements,
               const KORVparse::IRcalc1d& input);
  double computeTimeStep() override;

private:
  bool stretchBoundaryElements_;
  std::vector<double> elemDistFactorHyd_;
};

class TimeStepImpl : public TimeStep {
public:
  TimeStepImpl(Grid& grid, double minWaterDepth, const KORVparse::IRcalc1d& input);
  double computeTimeStep() override { return dt_ = schemeStep_ = fixedTimeStep_; }
  void setFixedTimeStep(double dt) { fixedTimeStep_ = dt; }

private:
  double fixedTimeStep_ = 0.0;
};

}  // namespace KorvChain
