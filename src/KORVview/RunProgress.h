// What the simulation window shows of a running simulation's progress: the bar in per mille of
// the simulated period, the elapsed and the estimated total wall time, and the real-time speed
// (simulated seconds per wall-clock second).
#pragma once

#include <QString>

namespace Korvella {

struct RunProgressDisplay {
  bool shown = false;  // false: the report says nothing (its end time is not after the start)
  int permille = 0;
  QString timeText;   // "hh:mm:ss / hh:mm:ss", elapsed and estimated total
  QString speedText;  // "RTS: <speed>"; empty while no wall time has passed
};

// The display of a report at simulated `time` of a run from `startTime` to `endTime`, after
// `elapsed` wall-clock seconds.
RunProgressDisplay runProgressDisplay(double time, double endTime, double startTime,
                                      double elapsed);

// "hh:mm:ss" (more hour digits past 99 hours) of a duration that is not negative.
QString wallTimeText(double seconds);

}  // namespace Korvella
