// Output2: the parent of every output of a plane sub-domain. It keeps what they share: the grids
// and sediment parameters they read, the output schedule, the file-name prefix, the region's
// name and minimum water depth, whether the sub-domain lands its steps on this output's times,
// the bed shear stress of an element, and the process-wide registry of output file names.
//
// Schedule: an output is due at time t when t >= getNextOutputTime() (no tolerance); then the
// next output time moves on to the next multiple of the interval (Korvella::nextOutputTime: the
// times of every region of a Domain, and of a run continued from any restart), so a step that
// jumps over several output times gives one record and the following steps catch up one
// interval per call.
//
// The sub-domain calls initialize once, writeIfDue before its first step and after every step
// (the outputs in their order on the sub-domain's thread), finalize at the
// end. Failures are KorvException reports.
#pragma once

#include "KORVplane/output/KPOutputTime.h"

#include <string>
#include <vector>

namespace KorvPlane {

class Grid;
class GridV;
class SedParameters;

class Output2 {
public:
  // grid is mandatory; bedloadGrid and sedimentParameters may be null. A negative start time
  // counts as 0.
  Output2(Grid* grid, GridV* bedloadGrid, const SedParameters* sedimentParameters, double startTime,
          double interval, double minWaterDepth, std::string subDomainName, std::string prefix);
  Output2(const Output2&) = delete;
  Output2& operator=(const Output2&) = delete;
  virtual ~Output2() = default;

  virtual void writeIfDue(const OutputTime& time) = 0;
  virtual void initialize(const OutputTime& time) = 0;
  virtual void finalize(const OutputTime& time) = 0;
  // The time of the network record that the next writeIfDue sends; an error for an output
  // that sends none.
  virtual void setNetworkCurrentRunTime(double time);
  // Hands what the output holds of its rows to the disk; the outputs call it of each other
  // before a results and restart file takes a solution, so that a kill afterwards loses no row
  // before the state a continued run starts from. Nothing for an output that holds none.
  virtual void flushRows() {}

  // What a run continued from the results and restart file takes up to go on as this output
  // would have: its schedule and what it sums over the run (KPRestartState.h's KeptStates);
  // empty for an output that keeps nothing and writes its first record at the start. A
  // continued output is first due on its schedule's next time, as the output it continues:
  // that one wrote its record of the restart's time. takeUpState, called after initialize, gets
  // what keptState gave; false (nothing taken) for a state that does not fit the output (its
  // block differs from the run it continues).
  virtual std::vector<double> keptState() { return {}; }
  virtual bool takeUpState(const std::vector<double>&) { return false; }

  double getNextOutputTime() const { return nextOutputTime_; }
  // False for an output whose times the sub-domain does not land its steps on.
  bool synchronisesSteps() const { return !noTimeSync_; }

  // Bed shear stress [N/m2] rho (u^2 + v^2) / cf^2 of an element; 0 when it is dry
  // (h <= minimum depth). A wet element with cf 0 is an error.
  double computeBedShearStress(double cf, double h, double u, double v) const;

  // A file name no output of the process has been given yet: the name itself, else the name
  // followed by ".1", ".2", ... Safe from any thread.
  static std::string makeUniqueFileName(const std::string& name);
  // Forgets the names handed out, for the next run of the process.
  static void releaseFileNames();

protected:
  // The schedule rule: whether the output is due at time t, moving the next output time on
  // when it is.
  bool takeDue(double t);
  // The restart files' rule: due as takeDue, but the interval ends at the end time, and after
  // the end time is written nothing is due any more.
  bool takeDueUntil(double t, double endTime);

  Grid* grid_;
  GridV* gridV_;
  const SedParameters* sedParams_;
  double interval_;
  double nextOutputTime_;
  std::string prefix_;
  std::string subDomainName_;
  double minWaterDepth_;
  bool noTimeSync_ = false;
};

}  // namespace KorvPlane
