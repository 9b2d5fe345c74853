// Output: the root of every file a river chain writes while it runs: due time and interval, the
// grid and the time-step control whose current time every writer prints. The sub-domain
// initializes every output once after its set-up; after every pass (hydraulic step or not,
// KCHydraulicCycle.h) it lets each accumulate what it sums over the steps, then asks each
// whether it is due, the restarts (isRestart) after the records (so that every record, and the
// restart written after them, holds the pass, and the records are in their files before the
// restarts take their names, OutputSchedule); it finalizes each at the end of the run, in the
// same order. The due rules:
//
//   advance      when time >= next: next = the first multiple of the interval after next,
//                then write (a step over several times catches up one per step)
//   restart      when time >= next: next = the first multiple of the interval after time,
//                then write
//
// So every output is first due at the start and then on the multiples of its interval
// (Korvella::nextOutputTime), where the steps land: on the times of the other regions of a
// Domain and of a run continued from any restart. An advancing output whose first step went
// past several of its times (a monitor of 10 s under steps of 11 s) stays behind them, writes at
// every step and lets the steps run their own length; the restarts keep its due time, so that a
// continued run does the same.
// finalize writes the last state once more when the run went on after the last record.
// Files are named by the region's prefix (Settings::resolvePath(region name, "")) and a fixed
// suffix. A file that cannot be opened is a warning naming it (its lines are lost), except
// where the writer says otherwise. Every record is flushed and checked (OutputTextFile): a file
// that does not take it (a full disk) is an error naming it, which ends the run.
// In a run continued from a restart (TimeStep::getContinuedFrom) the files of records go on
// where the run it continues wrote them (openRecords): they keep their header and their records
// up to the restart's time, and the run appends its own, so that the folder ends with the files
// of the uninterrupted run (each file written beside the earlier one until it holds what that
// held, OutputTextFile.h).
#pragma once

#include "KORVcore/ContinuedFile.h"
#include "KORVcore/OutputTextFile.h"
#include "KORVcoupling/KeptSeries.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace KorvChain {

class Grid;
class TimeStep;

// rho g R I of the cross section's current state for a discharge, I = Q^2 / K^2; 0 without
// conveyance or wetted perimeter.
double bedShearStress(double flowArea, double wettedPerimeter, double conveyance,
                      double discharge);

// The energy level of a cross section: the water surface plus the velocity head Q^2 / (2 g A^2)
// where the water surface lies more than the minimum depth above the talweg and A > 0, else
// the water surface.
double energyLine(double waterSurface, double talweg, double area, double discharge,
                  double minWaterDepth);

// A state an output keeps in the restarts as one number: one row (0, value).
Korvella::KeptSeries keptNumber(double value);
// The number of such a series; any other is an error naming the restart and what it should
// hold there ("the water volume at the start").
double takenUpNumber(const Korvella::KeptSeries& series, const std::string& source,
                     const std::string& what);

class Output {
public:
  // Due first at the control's start time.
  Output(Grid& grid, TimeStep& timeStep, double interval, double minWaterDepth);
  virtual ~Output() = default;
  virtual void initialize(int index) = 0;
  // What the output sums over the steps takes up the step just taken; nothing by default.
  virtual void accumulate() {}
  // Writes when due by the output's rule (dueRule); an output of its own rule overrides it.
  virtual void writeIfDue();
  virtual void write(double t) = 0;
  // The last state when t lies after the last record, then the file is closed (when the
  // output keeps one open).
  virtual void finalize(double t);
  // Whether the output is one of the restarts a later run continues from, which the region
  // writes after its records of the time (OutputSchedule).
  virtual bool isRestart() const { return false; }
  // Waits until the record the output handed to a thread of its own is in its file (before the
  // restarts of its time take their names); nothing for an output that writes on the caller's
  // thread.
  virtual void flushRecords() {}
  Grid& getGrid() { return grid_; }
  double getNextOutputTime() const { return nextOutputTime_; }
  // In a run continued from the records of this time: due next on the first time of the
  // schedule after it (OutputSchedule).
  void continueSchedule(double time);
  // The due time once writeIfDue has asked at the current time (asked: it has already), for
  // the restarts; an output of its own rule keeps its time.
  double dueAfterAsking(bool asked) const;
  // In a run continued from a restart that kept it: due next at that time.
  void continueScheduleAt(double due) { nextOutputTime_ = due; }
  double getInterval() const { return interval_; }

protected:
  // The rule of writeIfDue: advance or restart (advanceIfDue, restartIfDue), or a rule of the
  // output's own (its writeIfDue), whose due time the restarts keep as it stands.
  enum class DueRule { own, advance, restart };
  virtual DueRule dueRule() const { return DueRule::restart; }
  bool advanceIfDue();
  bool restartIfDue();
  // The last-state test of finalize.
  bool wentOnAfterLastRecord(double t) const { return t > nextOutputTime_ - interval_; }
  // write, the continued files' records of the current time and later gone first (once: a
  // continued output that starts its schedule anew writes the restart's record itself).
  void record(double t);
  // Opens the file of the output's records and writes its header (the lines before the first
  // record); in a continued run the file of the name goes on (Korvella::ContinuedFile) with its
  // header, when it is this one (an empty header, one that tells a state: the file's is taken as
  // it is), and its records up to the restart's time (rules: how the records lie in the file;
  // the output's interval, on which its records lie, is checked for a record missing), and the
  // output appends; true then. A file that cannot be opened is an error naming it and the reason
  // when `required`, else a warning naming it.
  bool openRecords(Korvella::OutputTextFile& file, const std::string& path, const std::string& header,
                   Korvella::RecordRules rules, bool required = false);
  // The same, a file that cannot be opened told by the writer's own `cannotOpen`.
  bool openRecords(Korvella::OutputTextFile& file, const std::string& path, const std::string& header,
                   Korvella::RecordRules rules, const std::function<void()>& cannotOpen);
  // The records the file that openRecords opened last keeps, when it went on with one.
  std::size_t keptRecords() const { return continued_.empty() ? 0 : continued_.back().records(); }

  double nextOutputTime_;
  double interval_;
  double minWaterDepth_;
  Grid& grid_;
  TimeStep& timeStep_;
  Korvella::OutputTextFile file_;

private:
  std::vector<Korvella::ContinuedFile> continued_;  // until the first record
};

}  // namespace KorvChain
