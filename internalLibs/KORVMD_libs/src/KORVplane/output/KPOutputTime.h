// OutputTime: what a plane sub-domain tells its outputs at each call: where its time stands, the
// step that led there, when the run ends, and at the end how long the run took.
#pragma once

#include <optional>

namespace KorvPlane {

struct OutputTime {
  double time = 0.0;     // the sub-domain's current time [s]
  double step = 0.0;     // the hydraulic step that ended at `time` [s]
  double endTime = 0.0;  // the TIMESTEP block's total_run_time [s]
  double runTime = 0.0;  // wall-clock duration of the run [s], set before the outputs finalize
  // What limited the last step: the cell's mesh-file number and the edge's index; -1 for none.
  int limitingElement = -1;
  int limitingEdge = -1;
  bool sedimentDue = false;  // the step moved bed load or suspended load
  // The run (or the one it continues) has taken its first step, which the initial time step
  // bounds: a run continued from here is bounded as every later step.
  bool firstStepTaken = false;
  // The step the scheme's stability allowed before an output or the end time cut it short [s];
  // 0 before the first step.
  double schemeStep = 0.0;
  // The water the repair of negative depths made in the step [m3] (Euler::waterMadeByRepair).
  double waterMadeByRepair = 0.0;
  // In a continued run, the time it continues from: its files keep what the folder's files of
  // that name hold up to it (Korvella::ContinuedFile); none in a new run.
  std::optional<double> continuedFrom = std::nullopt;
};

}  // namespace KorvPlane
