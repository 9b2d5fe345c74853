#include "TracerInputs.h"

#include "KeyedInputs.h"
#include "dataio/ICommandFileReader.h"

#include <algorithm>
#include <optional>
#include <iostream>
#include <limits>
#include <sstream>
#include <vector>

namespace setup {

namespace {

const std::string tracersPath = "SETUP/KORVHPC/KORVPLANE_2D/TRACERS/";
constexpr double infinity = std::numeric_limits<double>::infinity();

// One value or series of one tracer as a block gives it: a constant is one value without times.
struct TracerInput {
  std::string where;  // the key, and the file of a series: "<path>[0]/tracer1_file <spill.txt>"
  int tracer = 1;
  bool concentration = false;  // an imposed concentration, not a discharge of tracer
  std::vector<double> times, values;
};

// The inputs of tracers 1 to count of the blocks at path that carry tracer values under
// prefix + k (a series under prefix + k + "_file"), of the types given as concentrations or as
// discharges of tracer.
void collectInputs(api::ICommandFileReader* reader, const std::string& path, const std::string& prefix,
                   const std::vector<std::string>& concentrationTypes, const std::vector<std::string>& dischargeTypes,
                   int count, std::vector<TracerInput>& inputs) {
  const auto listed = [](const std::vector<std::string>& list, const std::string& type) {
    return std::find(list.begin(), list.end(), type) != list.end();
  };
  for (std::int32_t i = 0; i < reader->getArraySize(path); ++i) {
    const std::string type = reader->getString(path, i, "type", std::string());
    const bool concentration = listed(concentrationTypes, type);
    if (!concentration && !listed(dischargeTypes, type)) continue;
    for (int k = 1; k <= count; ++k) {
      const std::optional<KeyedInput> given = readKeyedInput(reader, path, i, prefix + std::to_string(k));
      if (given) inputs.push_back({given->where, k, concentration, given->times, given->values});
    }
  }
}

// The fault of a concentration outside 0 to 1; none within.
std::string concentrationFault(double value, const std::string& where) {
  std::ostringstream text;
  text << where << " = " << value << ": ";
  if (value < 0.0)
    text << "a tracer concentration cannot be negative. The model clips it to 0 in its first step, so the "
            "tracer's volume would not be what was given.";
  else
    text << "a tracer concentration is a volume fraction [m3/m3], from 0 to 1. Is it given in mg/l (1000 mg/l are "
            "0.001 m3/m3 for a substance as dense as water)?";
  return text.str();
}

void refuse(const std::string& text, bool& valid) {
  std::cerr << " -> " << text << std::endl;
  valid = false;
}

// The initial concentrations of "uniform" and of every entry of "region_defined".
void checkInitialConcentrations(api::ICommandFileReader* reader, bool& valid) {
  const std::string initial = tracersPath + "INITIAL/";
  const std::string type = reader->getString(initial + "type", std::string("zero"));
  std::vector<std::pair<std::string, std::vector<double>>> lists;
  if (type == "uniform") lists.emplace_back(initial + "tracers", reader->getDoubleVector(initial + "tracers", {}));
  if (type == "region_defined") {
    for (std::int32_t u = 0; u < reader->getArraySize(initial + "regions"); ++u)
      lists.emplace_back(reader->indexedPath(initial + "regions", u, "tracers"),
                         reader->getDoubleVector(initial + "regions", u, "tracers", std::vector<double>{}));
  }
  for (const auto& [where, values] : lists) {
    for (std::size_t k = 0; k < values.size(); ++k) {
      if (values[k] >= 0.0 && values[k] <= 1.0) continue;
      refuse(concentrationFault(values[k], where + ", tracer " + std::to_string(k + 1)), valid);
    }
  }
}

// The times between which an input releases tracer (its value is not 0): a series is constant
// before its first and after its last row, linear in between, so it releases from its first row
// on when that is not 0, and on without end when its last row is not 0; a constant releases
// always. Empty (first > last) when it releases nothing.
struct Release {
  double first = infinity, last = -infinity;
};
Release releaseOf(const TracerInput& input) {
  Release release;
  if (input.times.empty()) {
    if (input.values.front() != 0.0) release = {-infinity, infinity};
    return release;
  }
  const std::size_t n = input.values.size();
  for (std::size_t r = 0; r < n; ++r) {
    if (input.values[r] == 0.0) continue;
    release.first = std::min(release.first, input.times[r == 0 ? 0 : r - 1]);
    release.last = std::max(release.last, r + 1 == n ? infinity : input.times[r + 1]);
  }
  return release;
}

// "<where> releases tracer k from 0 s to 600 s" ("from 0 s on" without an end).
std::string releaseText(const TracerInput& input, const Release& release) {
  std::string text = input.where + " releases tracer " + std::to_string(input.tracer) + " from " +
                     numberText(release.first) + " s";
  return text + (release.last == infinity ? " on" : " to " + numberText(release.last) + " s");
}

void checkStartAgainstReleases(api::ICommandFileReader* reader, const std::vector<TracerInput>& inputs, bool& valid) {
  const std::string startPath = tracersPath + "PARAMETER/tracers_start";
  const double start = reader->getDouble(startPath, 0.0);
  std::string releases;
  bool anyRelease = false, anyAfterStart = false;
  for (const TracerInput& input : inputs) {
    const Release release = releaseOf(input);
    if (release.first > release.last) continue;
    anyRelease = true;
    if (release.last > start) anyAfterStart = true;
    // A constant is meant from the start on.
    if (release.first == -infinity) continue;
    releases += (releases.empty() ? "" : "; ") + releaseText(input, release);
    if (release.first < start && release.last > start) {
      std::cout << " -> WARNING: " << startPath << " = " << start << " s lies within a release: "
                << releaseText(input, release) << ", and what enters before " << start
                << " s carries no tracer (the tracers are computed from their start on). Is the start meant, or "
                   "should the release come later?"
                << std::endl;
    }
  }
  if (!anyRelease || anyAfterStart) return;
  refuse(startPath + " = " + numberText(start) + " s lies after the whole release (" + releases +
             "): the tracers are computed from their start on, so none of it would enter the model. Is the start "
             "meant (in seconds), or should the release come later?",
         valid);
}

}  // namespace

void checkTracerInputs(api::ICommandFileReader* reader, bool& valid) {
  if (!reader->existAll({tracersPath})) return;
  const int count = reader->getInt(tracersPath + "PARAMETER/num_tracers", 1);
  checkInitialConcentrations(reader, valid);
  std::vector<TracerInput> inputs;
  collectInputs(reader, tracersPath + "BOUNDARY/STANDARD", "tracer", {"concentration_in"},
                {"discharge_in", "discharge_in_warea"}, count, inputs);
  collectInputs(reader, tracersPath + "SOURCE", "data", {"concentration"}, {"total"}, count, inputs);
  for (const TracerInput& input : inputs) {
    if (!input.concentration) continue;
    for (std::size_t r = 0; r < input.values.size(); ++r) {
      if (input.values[r] >= 0.0 && input.values[r] <= 1.0) continue;
      const std::string at = input.times.empty() ? "" : " at " + numberText(input.times[r]) + " s";
      refuse(concentrationFault(input.values[r], input.where + at), valid);
      break;
    }
  }
  checkStartAgainstReleases(reader, inputs, valid);
}

}  // namespace setup
