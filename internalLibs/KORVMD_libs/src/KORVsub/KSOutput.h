// Output: the parent of the subsurface outputs (console, restart, and the cut outputs). Each
// keeps its schedule: the due times start, start + interval, start + 2 interval, ..., the start
// being the time the run starts at (a hotstart's too). An output is due at the first step whose
// time reaches a due time; after a write the next due time is the first of them past the time
// written, so a run that starts late or a long step gives one record, not one per interval
// passed. The sub-domain calls initialize once after creation,
// startAt once the run's start is known, writeIfDue after every step and finalize at the end.
#pragma once

#include "KORVcore/OutputTextFile.h"
#include "KORVsub/KSFlowVariables.h"
#include "KORVsub/KSLattice.h"

#include <memory>
#include <ostream>
#include <string>

namespace Korvella {
class ContinuedFile;
}

namespace KORVparse {
class IRspecoutSub;
}

namespace KORVsub {

class Output {
public:
  // directory: where the files go (the settings' working directory); name: the sub-domain's.
  Output(const Lattice3DQ15& lattice, const FlowVariables& flow,
         const DistributionFunctions& distributions, double interval, double startTime,
         std::string directory, std::string name);
  virtual ~Output() = default;

  virtual void initialize() = 0;
  // After the step that began at time; the state is that of time + dt.
  virtual void writeIfDue(double time, double dt) = 0;
  // At the end of the run; the state is that of time.
  virtual void finalize(double time, double dt) = 0;

  double getNextOutputTime() const { return nextOutputTime_; }
  // The schedule's start: the first due time.
  void startAt(double time);

  // floor(x + 0.5): the node index nearest to a position in cells.
  static double roundHalfUp(double x);
  // The cut output of a SPECIAL_OUTPUT block (label: the block as messages name it), due from
  // startTime, its files in the settings' working directory. Its positions are coordinates as
  // the BOUNDARY ranges are: the reference coordinate plus the distance along the lattice's
  // axis. A plane outside the lattice, a line outside its soil nodes, a seepage line in the
  // x-y plane, an unknown format or quantity are errors (level 1) naming the block and the
  // lattice's extent; when the run goes on, the plane is moved into the lattice, a line beyond
  // writes its header only, an unknown quantity counts as hlb, and an unknown format gives no
  // output.
  static std::unique_ptr<Output> create(const KORVparse::IRspecoutSub& block,
                                        const std::string& label, double startTime,
                                        const Lattice3DQ15& lattice, const FlowVariables& flow,
                                        const DistributionFunctions& distributions,
                                        const std::string& name);

protected:
  // Due: the time has reached the next due time, give or take the rounding of a time that
  // steps add up.
  bool isDue(double time) const { return time + slack(time) >= nextOutputTime_; }
  // After a write at time: the next due time is the first of the schedule past it (the time
  // itself with an interval of 0, so that every step is due).
  void moveDuePast(double time);
  double slack(double time) const;
  // The path of a file of this output: the file name in the output's directory.
  std::string pathOf(const std::string& fileName) const;
  // Opens a file of this output for writing (kind: Korvella::OutputTextFile), or to go on with
  // the records a continued file keeps; a file that cannot be opened is an input error naming it.
  void openFile(Korvella::OutputTextFile& file, const std::string& fileName, Korvella::ContinuedFile* continued = nullptr,
                Korvella::OutputTextFile::Kind kind = Korvella::OutputTextFile::Kind::records) const;
  // After writing into a file of this output (flushed; closed with close): what did not reach
  // the file (a full disk) is an error naming it.
  void checkWritten(std::ostream& file, const std::string& fileName) const;
  void closeWritten(Korvella::OutputTextFile& file, const std::string& fileName) const;

  const Lattice3DQ15& lattice_;
  const FlowVariables& flow_;
  const DistributionFunctions& distributions_;
  double nextOutputTime_;
  double startTime_;
  double interval_;
  std::string directory_;
  std::string name_;
};

// Three lines on the standard output when due (time not below the next due time): the time,
// the step and the sub-domain's name, then the minimum and the maximum of theta and jz over the
// active nodes.
class OutputConsole : public Output {
public:
  using Output::Output;
  void initialize() override {}
  void writeIfDue(double time, double dt) override;
  void finalize(double, double) override {}
};

}  // namespace KORVsub
