// The history of one monitored controller variable during a run: the simulation times with the
// monitored value (and, when shown, its target) at each. It grows until it holds 1000 points
// and 7200 s; from then on a new point overwrites the oldest one while that is 7200 s or more
// older, so a steady time step keeps it at a fixed size. Used by the simulation thread alone.
#pragma once

#include <cstddef>
#include <vector>

namespace Korvella {

// Points in time order: times, and one row of values per curve (value, then target).
struct PlotSamples {
  std::vector<double> times;
  std::vector<std::vector<double>> rows;
};

class MonitoredHistory {
public:
  static constexpr std::size_t ringPoints = 1000;
  static constexpr double keepSeconds = 7200.0;

  explicit MonitoredHistory(bool withTarget);

  void add(double time, double value, double target);
  std::size_t size() const { return times_.size(); }
  // The points of the last `window` seconds up to the newest, oldest first; no points while
  // fewer than three are held.
  PlotSamples recent(double window) const;

private:
  // Puts the ring back into time order, the newest point last.
  void unroll();

  std::vector<double> times_;
  std::vector<std::vector<double>> rows_;
  std::size_t last_ = 0;  // index of the newest point
};

}  // namespace Korvella
