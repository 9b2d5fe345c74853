/*
 * Compares a table of times and values with the run it drives, each check returning a finished
 * message or nothing. The checks are independent of each other and share no state; they take a
 * row's time from its first cell and its value from its last. Those on the span and the start look
 * only at the ends of the table, so their answers mean something only for rising times, which a
 * separate check tests.
 */
#include "text/SeriesSpan.h"

#include <cmath>
#include <sstream>

namespace korv::text {

namespace {

// Of minutes and hours, the unit whose reading of `value` comes nearest to `target` [s] (by
// their ratio): the unit a time written as `value` most likely has where `target` is what it
// should reach.
struct TimeUnit {
  const char* name;
  double seconds;
};

// The distance is the absolute logarithm of the ratio, so a reading ten times too long is as far
// off as one ten times too short. For 24 against 86400, hours give exactly 86400 and a distance of
// 0, while minutes give 1440 and about 4.1. Both arguments must be positive, which the two calls
// ensure; a tie goes to hours.
TimeUnit likelyUnit(double value, double target) {
  const TimeUnit minutes{"minutes", 60.0}, hours{"hours", 3600.0};
  const auto distance = [&](const TimeUnit& unit) { return std::fabs(std::log(value * unit.seconds / target)); };
  return distance(minutes) < distance(hours) ? minutes : hours;
}

}  // namespace

std::optional<std::string> seriesAgainstRun(const std::string& file, const std::string& boundary,
                                            const std::vector<std::vector<double>>& rows, double runTime) {
  if (!(runTime > 0.0) || rows.empty() || rows.back().size() < 2) return std::nullopt;  // refused as they are
  const double lastTime = rows.back().front();
  const double lastValue = rows.back().back();
  // Walking back over equal values finds where the series really stops changing: rows (0, 1),
  // (3600, 5), (1e6, 5) end with held = 1 and a last change at 3600 s. A constant series goes back
  // to its first row.
  std::size_t held = rows.size() - 1;  // the first row of the last value's run
  while (held > 0 && rows[held - 1].size() >= 2 && rows[held - 1].back() == lastValue) --held;
  const double lastChange = rows[held].front();
  std::ostringstream text;
  text << "The series file '" << file << "' of the " << boundary;
  // The last time counts here, not the last change, so a final row that only repeats the value
  // does cover the run.
  if (lastTime < runTime) {
    text << " ends at t = " << lastTime << " s, but the region runs to total_run_time = " << runTime
         << " s: from then on the boundary holds its last value, " << lastValue << ".";
    // The test for a positive time keeps the logarithm defined. A series ending at 48 in a run of
    // 172800 s lies below the tenth, 17280, and is guessed to be in hours.
    if (lastTime < 0.1 * runTime && lastTime > 0.0) {
      const TimeUnit unit = likelyUnit(lastTime, runTime);
      text << " Series times are seconds; are they written in " << unit.name << "? Read in " << unit.name
           << ", the series would end at t = " << lastTime * unit.seconds << " s.";
    }
    return text.str();
  }
  // Reached only when the series covers the run. The run time is positive, so a last change that
  // passes this test is too.
  if (runTime < 0.1 * lastChange) {
    const TimeUnit unit = likelyUnit(runTime, lastChange);
    text << " changes up to t = " << lastChange << " s, but the region ends at total_run_time = " << runTime
         << " s: the run takes only the first " << runTime << " s of it. total_run_time is given in seconds; is it "
         << "written in " << unit.name << "? Read in " << unit.name << ", the run would end at t = "
         << runTime * unit.seconds << " s.";
    return text.str();
  }
  return std::nullopt;
}

std::optional<std::string> seriesTimesOutOfOrder(const std::string& file, const std::string& boundary,
                                                 const std::vector<std::vector<double>>& rows) {
  for (std::size_t i = 1; i < rows.size(); ++i) {
    // A pair with an empty row is skipped, so the times on either side of that row are not
    // compared with each other.
    if (rows[i - 1].empty() || rows[i].empty() || rows[i - 1].front() < rows[i].front()) continue;
    std::ostringstream text;
    text << "The series file '" << file << "' of the " << boundary << ": its times do not rise from row to row: ";
    if (rows[i - 1].front() == rows[i].front())
      text << "rows " << i << " and " << i + 1 << " both stand at t = " << rows[i].front() << " s";
    else
      text << "row " << i << " stands at t = " << rows[i - 1].front() << " s, row " << i + 1 << " at t = "
           << rows[i].front() << " s";
    text << ". A series lists its rows in the order of their times, each time once; are two rows swapped, or "
            "one given twice?";
    return text.str();
  }
  return std::nullopt;
}

std::optional<std::string> seriesStartsAfterTheStart(const std::string& file, const std::string& boundary,
                                                     const std::vector<std::vector<double>>& rows, double start) {
  // A first row exactly at the start is accepted.
  if (rows.empty() || rows.front().empty() || !(rows.front().front() > start)) return std::nullopt;
  std::ostringstream text;
  text << "The series file '" << file << "' of the " << boundary << " starts at t = " << rows.front().front()
       << " s, after the region's start at t = " << start
       << " s: the boundary has no value before its first row. Begin the series at t = " << start
       << " s or earlier.";
  return text.str();
}

std::optional<std::string> negativeInflow(const std::string& file, const std::string& boundary,
                                          const std::vector<std::vector<double>>& rows) {
  std::size_t negative = 0;
  const std::vector<double>* first = nullptr;
  // The counter is raised only for rows that pass the sign test, so its value is 0 just once, at
  // the row to quote. The pointer refers into the caller's rows, which stay unchanged here.
  for (const std::vector<double>& row : rows)
    if (row.size() >= 2 && row.back() < 0.0 && negative++ == 0) first = &row;
  if (first == nullptr) return std::nullopt;
  std::ostringstream text;
  text << "The series file '" << file << "' of the " << boundary << " gives a negative discharge in " << negative
       << " of its " << rows.size() << " rows (the first: " << first->back() << " m3/s at t = " << first->front()
       << " s): an inflow's discharge enters the region, a negative one draws water out of it through the inflow. "
          "Is the sign meant?";
  return text.str();
}

}  // namespace korv::text
