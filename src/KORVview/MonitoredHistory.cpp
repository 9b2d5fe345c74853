/*
 * Keeps the samples in parallel vectors that serve as a growing array first and as a ring later.
 * An index means the same sample in times_ and in every row, and last_ marks the newest, so the
 * oldest follows it cyclically.
 */
#include "MonitoredHistory.h"

#include <algorithm>

namespace Korvella {

MonitoredHistory::MonitoredHistory(bool withTarget) : rows_(withTarget ? 2 : 1) {}

void MonitoredHistory::add(double time, double value, double target) {
  // Without a target there is one row, and the target value is ignored.
  const double values[] = {value, target};
  const std::size_t count = times_.size();
  // With 1 s steps the history grows to 7200 points, with 10 s steps it stops at 1000.
  if (count >= ringPoints && time - times_[(last_ + 1) % count] >= keepSeconds) {
    last_ = (last_ + 1) % count;
    times_[last_] = time;
    for (std::size_t row = 0; row < rows_.size(); ++row) rows_[row][last_] = values[row];
    return;
  }
  // Appending is only in time order when the newest point is at the end, which overwriting may
  // have changed.
  unroll();
  times_.push_back(time);
  for (std::size_t row = 0; row < rows_.size(); ++row) rows_[row].push_back(values[row]);
  last_ = times_.size() - 1;
}

void MonitoredHistory::unroll() {
  if (times_.empty() || last_ + 1 == times_.size()) return;
  // With five points and last_ at 2, index 3 holds the oldest and moves to the front.
  const auto oldest = static_cast<std::ptrdiff_t>(last_ + 1);
  std::rotate(times_.begin(), times_.begin() + oldest, times_.end());
  for (std::vector<double>& row : rows_) std::rotate(row.begin(), row.begin() + oldest, row.end());
  last_ = times_.size() - 1;
}

PlotSamples MonitoredHistory::recent(double window) const {
  PlotSamples samples;
  samples.rows.resize(rows_.size());
  const std::size_t count = times_.size();
  if (count < 3) return samples;
  const double newest = times_[last_];
  std::size_t start = (last_ + 1) % count;
  for (std::size_t steps = 0; steps < count && newest - times_[start] > window; ++steps)
    start = (start + 1) % count;
  // The end test follows the push, so the newest point is included even when it is the only one in
  // the window.
  for (std::size_t i = start;; i = (i + 1) % count) {
    samples.times.push_back(times_[i]);
    for (std::size_t row = 0; row < rows_.size(); ++row) samples.rows[row].push_back(rows_[row][i]);
    if (i == last_) break;
  }
  return samples;
}

}  // namespace Korvella
