// ControllerTarget: the target of one monitored variable of a controller that is not a fixed
// value: a series over time (reference index -1), a series over the discharge measured by
// another monitored variable (the reference), or a table over discharge and time.
//
// A discharge-time table is written as rows: the first holds an unread cell and the ascending
// discharges Q1 ... Qm, every later row a time (not decreasing) and the target per discharge.
// Between two discharges the target is interpolated linearly, below Q1 and above Qm the first
// and the last discharge's series hold. Tables out of order are errors (level 1).
#pragma once

#include "KORVcore/StandardSerie.h"

#include <vector>

namespace Korvella {

class ControllerTarget {
public:
  // rows: the table of the target file; referenceIndex -1 for a target over time only.
  ControllerTarget(int monitoredIndex, int referenceIndex, const SerieTable& rows);

  double getTargetValue(const double& time, const double& referenceDischarge) const;

  int getMonitoredIndex() const { return monitoredIndex_; }
  int getReferenceIndex() const { return referenceIndex_; }

private:
  void readSingleSeries(const SerieTable& rows);
  void readDischargeTimeTable(const SerieTable& rows);

  int monitoredIndex_;
  int referenceIndex_;
  std::vector<StandardSerie> series_;
  std::vector<double> discharges_;  // ascending; empty unless a discharge-time table
};

}  // namespace Korvella
