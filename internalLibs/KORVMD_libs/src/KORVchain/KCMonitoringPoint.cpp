/*
 * Samples one element's hydraulic values during a run and keeps a single row per monitoring point:
 * the latest due sample, a running maximum or minimum, or a time integral. The factory picks the
 * behaviour by keyword, and the letter in kind_ selects the quantity. Each update(t) may replace
 * the stored row and writeLastRow() prints it, so a point must be updated before it has anything
 * to print. Histories and integrals store a row once the writer's next output time is reached;
 * extremes are tested at every update.
 */
#include "KORVchain/KCMonitoringPoint.h"

#include "KORVchain/KCCrossSection.h"
#include "KORVchain/KCElement.h"
#include "KORVchain/KCTimeStep.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"

#include <cmath>
#include <iomanip>

namespace KorvChain {

MonitoringPoint::MonitoringPoint(char kind, std::string name, MonitoringPointWriter& writer,
                                 const TimeStep& timeStep, double minWaterDepth)
    : kind_(kind), writer_(writer), name_(std::move(name)), timeStep_(timeStep),
      minWaterDepth_(minWaterDepth) {}

std::string MonitoringPoint::getQuantityName() const {
  // A discharge integrated over time is a volume, so 'Q' changes its label and unit for this type.
  // An unlisted letter becomes its own label.
  const bool integrated = getTypeName() == "Integ";
  switch (kind_) {
    case 'A': return "area_[m2]";
    case 'b': return "mean_bottom_level_[m a.s.l.]";
    case 'Q': return integrated ? "water_volume_[m3]" : "discharge_[m3/s]";
    case 'e': return "eline_[m]";
    case 'v': return "velocity_[m/s]";
    case 'z': return "wse_[m]";
    case 'F': return "Froude_number_[-]";
    case 'h': return "flow_depth_[m]";
    default: return std::string(1, kind_);
  }
}

void MonitoringPoint::collectValues(const Element& element, std::vector<double>& out) const {
  out.clear();
  const CrossSection& section = *element.getCrossSection();
  const Tables& tables = section.getTables();
  const double g = Korvella::getSettings().gravity;
  const double area = element.consVar_.area_;
  const double q = element.consVar_.discharge_;
  const double velocity = area > 0.0 ? q / area : 0.0;
  // Depth is taken at the lowest ground level. The flag gates only 'F' and 'h', which read 0 below
  // the limit; 'v' and 'e' depend just on the area being above 0.
  const bool wet = tables.waterLevel_ - section.getGroundLevel() >= minWaterDepth_;
  switch (kind_) {
    case 'A': out.push_back(area); break;
    case 'Q': out.push_back(q); break;
    case 'b': out.push_back(section.getMeanBottomSlicesLevel()); break;
    case 'z': out.push_back(tables.waterLevel_); break;
    // Level plus velocity head: level 100, area 20 and discharge 40 give a velocity of 2 and, with
    // g = 9.81, 100 + 0.5 * 4 / 9.81 = 100.204.
    case 'e': out.push_back(tables.waterLevel_ + 0.5 * velocity * velocity / g); break;
    case 'v': out.push_back(velocity); break;
    case 'F': {
      const double radius = tables.wettedPerimeter_ > 0.0 ? area / tables.wettedPerimeter_ : 0.0;
      // The length under the root is the hydraulic radius: area 20 over perimeter 25 gives 0.8, so
      // a velocity of 2 yields 2 / sqrt(9.81 * 0.8) = 0.714.
      out.push_back(wet && radius > 0.0 ? velocity / std::sqrt(g * radius) : 0.0);
      break;
    }
    case 'h': out.push_back(wet ? tables.meanDepth_ : 0.0); break;
    // An unlisted letter leaves the vector empty. A history row then holds the time alone, and the
    // extremes work with 0.
    default: break;
  }
}

void MonitoringPoint::writeLastRow(std::ostream& out, bool first, bool last) const {
  if (rows_.empty()) return;
  const std::vector<double>& row = rows_.back();
  if (first) out << std::setprecision(8) << timeStep_.getTime();
  out.precision(10);
  // Entry 0 is the time the row was stored and is skipped; the printed time is the time step's
  // current one. Several points can share a line, the first opening it and the last ending it.
  for (std::size_t i = 1; i < row.size(); ++i) out << "\t" << row[i];
  if (last) out << std::endl;
}

void TimeHistory::update(double t) {
  if (t >= writer_.getNextOutputTime()) record(t);
}

void TimeHistory::record(double t) {
  std::vector<double> row{t};
  std::vector<double> values;
  collectValues(*element_, values);
  row.insert(row.end(), values.begin(), values.end());
  // Only the last row is ever printed.
  rows_.assign(1, std::move(row));
}

namespace {
double firstValue(const MonitoringPoint& point, const Element& element) {
  std::vector<double> values;
  point.collectValues(element, values);
  return values.empty() ? 0.0 : values.front();
}
}  // namespace

void Max::update(double t) {
  const double value = firstValue(*this, *element_);
  // An equal value does not replace the row, so the row keeps the time at which the extreme was
  // first reached.
  if (value <= extreme_) return;
  extreme_ = value;
  rows_.assign(1, {t, value});
}

void Min::update(double t) {
  const double value = firstValue(*this, *element_);
  if (value >= extreme_) return;
  extreme_ = value;
  rows_.assign(1, {t, value});
}

// Slot 0 of the sums takes the water and one more slot exists per grain class: 3 classes give 4
// sums and a row of 5 entries with the time. Beginning at the start time makes the first step
// count in full.
Integration::Integration(char kind, std::string name, MonitoringPointWriter& writer,
                         const TimeStep& timeStep, double minWaterDepth,
                         std::size_t numGrainClasses)
    : MonitoringPoint(kind, std::move(name), writer, timeStep, minWaterDepth),
      sums_(numGrainClasses + 1, 0.0), lastTime_(timeStep.getStartTime()) {}

void Integration::update(double t) {
  // The current discharge is applied to the whole interval since the last update: 15 m3/s after 2
  // s adds 30 m3. Skipping an update therefore stretches the next interval rather than losing
  // time.
  const double dt = t - lastTime_;
  if (kind_ == 'Q')
    sums_[0] += dt * element_->consVar_.discharge_;
  else
    Korvella::getMessageReporter().report(
        2, std::string("MonitoringPoint: unknown token for integration") + kind_);
  lastTime_ = t;
  // Tested after the addition, so a stored row includes the interval just ended.
  if (t >= writer_.getNextOutputTime()) record(t);
}

void Integration::record(double t) {
  std::vector<double> row{t};
  row.insert(row.end(), sums_.begin(), sums_.end());
  rows_.assign(1, std::move(row));
}

std::unique_ptr<MonitoringPoint> createMonitoringPoint(const std::string& keyword, char kind,
                                                       const std::string& name,
                                                       MonitoringPointWriter& writer,
                                                       const TimeStep& timeStep,
                                                       double minWaterDepth,
                                                       std::size_t numGrainClasses) {
  if (keyword == "time")
    return std::make_unique<TimeHistory>(kind, name, writer, timeStep, minWaterDepth);
  if (keyword == "max") return std::make_unique<Max>(kind, name, writer, timeStep, minWaterDepth);
  if (keyword == "min") return std::make_unique<Min>(kind, name, writer, timeStep, minWaterDepth);
  if (keyword == "sum")
    return std::make_unique<Integration>(kind, name, writer, timeStep, minWaterDepth,
                                         numGrainClasses);
  // An unknown keyword gives a null pointer and no message, so the caller has to check the result.
  return nullptr;
}

}  // namespace KorvChain
