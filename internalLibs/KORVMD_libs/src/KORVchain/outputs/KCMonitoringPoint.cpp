/*
 * Computes the values of monitoring points and turns them into rows. collectValues reads the
 * linked element afresh and puts the value that statistics compare first; histories, extremes and
 * most integrals build on it, while the integrals of discharge and concentration read the element
 * and its edges themselves. rows_ holds at most one row, the latest, which writeLastRow prints and
 * keptState and takeUpState carry through a restart. A point must be linked to its element before
 * its first update, and updated before its writer prints.
 */
#include "KORVchain/outputs/KCMonitoringPoint.h"

#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCEdge.h"
#include "KORVchain/grid/KCElement.h"
#include "KORVchain/hydraulics/KCTimeStep.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVcoupling/NetworkCommunicator.h"

#include <algorithm>
#include <cmath>
#include <iomanip>

namespace KorvChain {

bool isSedimentKind(char kind) { return kind == 'S' || kind == 'K' || kind == 'G'; }
bool isConcentrationKind(char kind) { return kind == 'C'; }

namespace {

// Reads 0 past the end of a list, so an edge with fewer classes than its neighbour, or none yet,
// simply adds nothing for them.
double entry(const std::vector<double>& values, std::size_t i) {
  return i < values.size() ? values[i] : 0.0;
}

// The share r of the element's length from its upstream edge to its cross section: an edge
// quantity at the cross section is (1 - r) times its value at edge 0 plus r times edge 1.
double sectionShare(const Element& element) {
  // A length of 0 gives the share 0, which leaves edge 0 alone to count and avoids the division.
  // With 40 m of 100 m upstream of the section r is 0.4, and edge values 2 and 3 give 0.6 * 2 +
  // 0.4 * 3 = 2.4.
  return element.length_ > 0.0 ? element.leftHalfLength_ / element.length_ : 0.0;
}

// Total, then one value per grain class, of an edge quantity at the cross section.
void interpolateEdges(const Element& element, double EdgeSediment::*total,
                      std::vector<double> EdgeSediment::*classes, std::vector<double>& out) {
  // The quantity is chosen by pointers to members, so bed load and gravitational flux share this
  // code.
  const double r = sectionShare(element);
  const EdgeSediment& up = element.getEdge(0)->sediment_;
  const EdgeSediment& down = element.getEdge(1)->sediment_;
  out.push_back((1.0 - r) * up.*total + r * down.*total);
  // The longer of the two lists sets the number of classes; the shorter one is filled up with
  // zeros by entry.
  const std::size_t n = std::max((up.*classes).size(), (down.*classes).size());
  for (std::size_t i = 0; i < n; ++i)
    out.push_back((1.0 - r) * entry(up.*classes, i) + r * entry(down.*classes, i));
}

// The suspended volume flux [m3/s] of each grain class at the cross section: advected and
// diffused at the element's two edges, interpolated.
std::vector<double> concentrationFluxes(const Element& element) {
  const double r = sectionShare(element);
  std::vector<double> fluxes(element.susp_.classC_.size(), 0.0);
  for (std::size_t side = 0; side < 2; ++side) {
    const Edge& edge = *element.getEdge(side);
    const double weight = side == 0 ? 1.0 - r : r;
    const AdvecDiffEdgeVar& values = edge.advecDiff_;
    // The advective value of an edge becomes a flux only when multiplied by the edge's mass flux,
    // whereas the diffusive value is added as it stands. The result has no leading total, unlike
    // the lists of collectValues.
    for (std::size_t j = 0; j < fluxes.size(); ++j)
      fluxes[j] += weight * (entry(values.advectiveValues_, j) * edge.tmpVar_.massFlux_ +
                             entry(values.diffusiveValues_, j));
  }
  return fluxes;
}

}  // namespace

MonitoringPoint::MonitoringPoint(char kind, std::string name, MonitoringPointWriter& writer,
                                 const TimeStep& timeStep, double minWaterDepth)
    : kind_(kind), writer_(writer), name_(std::move(name)), timeStep_(timeStep),
      minWaterDepth_(minWaterDepth) {}

std::string MonitoringPoint::getQuantityName() const {
  // An integral multiplies a rate by seconds, so m3/s turns into m3. For C the integrated rate is
  // the suspended volume flux, not the concentration, which is why its label becomes a sediment
  // volume. Kinds without an integral keep one label.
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
    case 'S': return integrated ? "sediment_volume_[m3]" : "sediment_flux_[m3/s]";
    case 'K':
      return integrated ? "transport_capacity_volume_[m3]" : "transport_capacity_[m3/s]";
    case 'G':
      return integrated ? "gravitational_sediment_volume_[m3]"
                        : "gravitational_sediment_flux_[m3/s]";
    case 'C': return integrated ? "sediment_volume_[m3]" : "concentration_[m3/m3]";
    default: return std::string(1, kind_);
  }
}

namespace {

// The label of a quantity with its grain class: "sediment_flux_[m3/s]" for the class 2 becomes
// "sediment_flux_class_2_[m3/s]".
std::string classLabel(const std::string& quantity, std::size_t grainClass) {
  const std::size_t unit = quantity.find("_[");
  const std::string suffix = "_class_" + std::to_string(grainClass);
  return unit == std::string::npos ? quantity + suffix : quantity.substr(0, unit) + suffix + quantity.substr(unit);
}

// The kinds whose values are a total and then one per grain class.
bool byGrainClass(char kind) { return isSedimentKind(kind) || isConcentrationKind(kind); }

}  // namespace

// An extreme compares and writes the first value only.
std::vector<std::string> MonitoringPoint::getColumnNames(std::size_t) const { return {getQuantityName()}; }

// The names have to follow the order of collectValues, total first. Classes are numbered from 1 in
// the labels, so class k stands at index k of the value list.
std::vector<std::string> TimeHistory::getColumnNames(std::size_t numGrainClasses) const {
  std::vector<std::string> names{getQuantityName()};
  if (byGrainClass(kind_))
    for (std::size_t k = 1; k <= numGrainClasses; ++k) names.push_back(classLabel(getQuantityName(), k));
  return names;
}

// Counts by sums_ rather than by the argument, so that the header has as many names as record
// writes sums. With 3 classes there are 4 of each; for a discharge the last three are the unused
// ones.
std::vector<std::string> Integration::getColumnNames(std::size_t) const {
  std::vector<std::string> names{getQuantityName()};
  for (std::size_t k = 1; k < sums_.size(); ++k)
    names.push_back(byGrainClass(kind_) ? classLabel(getQuantityName(), k) : "unused_class_" + std::to_string(k));
  return names;
}

// A kind not listed in the switch leaves out empty, and callers that want one value must check for
// that.
void MonitoringPoint::collectValues(const Element& element, std::vector<double>& out) const {
  out.clear();
  const CrossSection& section = *element.getCrossSection();
  const Tables& tables = section.getTables();
  const double g = Korvella::getSettings().gravity;
  const double area = element.consVar_.area_;
  const double q = element.consVar_.discharge_;
  // An element without flow area gets velocity 0 instead of a division by zero; the energy line
  // then equals the water level.
  const double velocity = area > 0.0 ? q / area : 0.0;
  // A depth equal to minWaterDepth_ counts as wet. Only the Froude number and the flow depth use
  // this test and report 0 below it.
  const bool wet = tables.waterLevel_ - section.getGroundLevel() >= minWaterDepth_;
  switch (kind_) {
    case 'A': out.push_back(area); break;
    case 'Q': out.push_back(q); break;
    case 'b': out.push_back(section.getMeanBottomSlicesLevel()); break;
    case 'z': out.push_back(tables.waterLevel_); break;
    // Water level plus velocity head: level 400 with velocity 2 and gravity 9.81 gives 400 + 0.5 *
    // 4 / 9.81, about 400.204.
    case 'e': out.push_back(tables.waterLevel_ + 0.5 * velocity * velocity / g); break;
    case 'v': out.push_back(velocity); break;
    case 'F': {
      // The Froude number is formed with the hydraulic radius, not the mean depth: area 20 and
      // perimeter 25 give 0.8, and velocity 2 then gives 2 / sqrt(9.81 * 0.8), about 0.71.
      const double radius = tables.wettedPerimeter_ > 0.0 ? area / tables.wettedPerimeter_ : 0.0;
      out.push_back(wet && radius > 0.0 ? velocity / std::sqrt(g * radius) : 0.0);
      break;
    }
    case 'h': out.push_back(wet ? tables.meanDepth_ : 0.0); break;
    case 'K':
      out.push_back(element.sediment_.totalCapacity_);
      out.insert(out.end(), element.sediment_.capacity_.begin(),
                 element.sediment_.capacity_.end());
      break;
    case 'C':
      out.push_back(element.susp_.totalC_);
      out.insert(out.end(), element.susp_.classC_.begin(), element.susp_.classC_.end());
      break;
    case 'S':
      interpolateEdges(element, &EdgeSediment::total_, &EdgeSediment::classFlux_, out);
      break;
    case 'G':
      interpolateEdges(element, &EdgeSediment::gravityFluxSum_,
                       &EdgeSediment::gravityClassFluxSum_, out);
      break;
    default: break;
  }
}

void MonitoringPoint::writeLastRow(std::ostream& out, bool first, bool last) const {
  if (rows_.empty()) return;
  const std::vector<double>& row = rows_.back();
  // The time printed is the present one of the time step. row[0], the time of the record, is
  // skipped by the loop below: an extreme of time 50 printed at 100 stands in the line of 100.
  if (first) out << std::setprecision(8) << timeStep_.getTime();
  out.precision(10);
  for (std::size_t i = 1; i < row.size(); ++i) out << "\t" << row[i];
  if (last) out << std::endl;
}

void TimeHistory::update(double t, double) {
  // The row is taken only once the writer's time is due, so the update must come before the writer
  // prints and moves that time on.
  if (t >= writer_.getNextOutputTime()) record(t);
}

void TimeHistory::record(double t) {
  if (sendsToNetwork()) return;  // its values go to the external program only
  std::vector<double> row{t};
  std::vector<double> values;
  collectValues(*element_, values);
  row.insert(row.end(), values.begin(), values.end());
  // Only the last row is ever printed.
  rows_.assign(1, std::move(row));
}

// The communicator is kept as a plain pointer and must outlive the point's sends. The packet is
// made once here and refilled for each send, so sendNetworkValue needs this call first.
void TimeHistory::sendTo(Korvella::NetworkCommunicator& communicator,
                         const std::string& externName) {
  communicator_ = &communicator;
  socket_ = communicator.getSocket(externName);
  packet_ = std::make_unique<Korvella::DataPacket>();
}

void TimeHistory::sendNetworkValue(double t, double dt) {
  if (t < writer_.getNextOutputTime()) return;
  // The tolerance of 0.001 absorbs rounding in the summed times: with 110 due, a call at 109.9995
  // still sends, while one at 109.9 returns.
  if (nextSendTime_ > t + 0.001) return;
  // Once per step: a send time left behind (a later start, a pause before the output time)
  // starts again from t instead of sending at every call until it caught up.
  nextSendTime_ = std::max(nextSendTime_, t) + dt;
  std::vector<double> values;
  collectValues(*element_, values);
  Korvella::DataPacket& packet = *packet_;
  packet.clear();
  packet.setTime(KORVtools::toStringFixed(t, 5));
  packet.setTimestep(KORVtools::toStringFixed(dt, 5));
  packet.setDataLength(1);
  packet.setSize("1");
  packet.setLocation(name_);
  packet.setEncoding("ascii");
  packet.setByteOrder("little_endian");
  packet.setType(std::string(1, kind_));
  // For kinds with grain classes the single value sent is the total; an empty list is sent as 0.
  packet.values()[0] = values.empty() ? 0.0 : values.front();
  packet.sendDataPacket();
  communicator_->sendXmlData(socket_, packet);
}

namespace {
double firstValue(const MonitoringPoint& point, const Element& element) {
  std::vector<double> values;
  point.collectValues(element, values);
  return values.empty() ? 0.0 : values.front();
}
}  // namespace

void Max::update(double t, double) {
  const double value = firstValue(*this, *element_);
  // The extreme starts at -1e32, so a first ordinary value replaces it. Values 3, 5, 5 at times
  // 10, 20, 30 leave the row {20, 5}. extreme_ and the row change together, so the row belongs to
  // the extreme it shows.
  if (value <= extreme_) return;
  extreme_ = value;
  rows_.assign(1, {t, value});
}

void Min::update(double t, double) {
  const double value = firstValue(*this, *element_);
  // The mirror of Max, starting from 1e32: values 5, 3, 3 at times 10, 20, 30 leave the row {20,
  // 3}.
  if (value >= extreme_) return;
  extreme_ = value;
  rows_.assign(1, {t, value});
}

Integration::Integration(char kind, std::string name, MonitoringPointWriter& writer,
                         const TimeStep& timeStep, double minWaterDepth,
                         std::size_t numGrainClasses)
    : MonitoringPoint(kind, std::move(name), writer, timeStep, minWaterDepth),
      sums_(numGrainClasses + 1, 0.0), lastTime_(timeStep.getStartTime()) {}

void Integration::update(double t, double step) {
  // The class rates after their total; the total integrates their sum.
  const auto addClassRates = [this, step](const std::vector<double>& rates, std::size_t first) {
    // first skips a leading total. Rates {6, 2, 4} with first 1 and a step of 10 add 20 and 40 to
    // the classes and 60 to sums_[0]; the given total 6 is not read. Classes beyond the size of
    // sums_ are left out of the total too, which keeps it the sum of its columns.
    for (std::size_t i = first; i < rates.size() && i - first + 1 < sums_.size(); ++i) {
      sums_[i - first + 1] += step * rates[i];
      sums_[0] += step * rates[i];
    }
  };
  if (kind_ == 'Q') {
    // Only the total is filled here: 50 m3/s over a step of 10 s adds 500 m3. A step of 0 adds
    // nothing.
    sums_[0] += step * element_->consVar_.discharge_;
  } else if (kind_ == 'S' || kind_ == 'K' || kind_ == 'G') {
    std::vector<double> values;
    collectValues(*element_, values);
    addClassRates(values, 1);
  } else if (kind_ == 'C') {
    // These fluxes start with class 0 and have no total in front, hence first is 0.
    addClassRates(concentrationFluxes(*element_), 0);
  } else {
    Korvella::getMessageReporter().report(
        2, std::string("MonitoringPoint: unknown token for integration") + kind_);
  }
  lastTime_ = t;
  // The sums grow at each update, but a row is made only when one is due, so skipping updates
  // between output times would lose volume.
  if (t >= writer_.getNextOutputTime()) record(t);
}

void Integration::record(double t) {
  std::vector<double> row{t};
  row.insert(row.end(), sums_.begin(), sums_.end());
  rows_.assign(1, std::move(row));
}

std::vector<double> MonitoringPoint::keptState() const {
  return rows_.empty() ? std::vector<double>() : rows_.back();
}

bool MonitoringPoint::takeUpState(const std::vector<double>& state) {
  takeUpLastRow(state);
  return true;
}

// An empty list means that nothing had been recorded yet, and the point then has no row at all
// rather than an empty one.
void MonitoringPoint::takeUpLastRow(std::vector<double> row) {
  rows_.clear();
  if (!row.empty()) rows_.push_back(std::move(row));
}

// The list is the extreme followed by the last row, if there is one: {5, 20, 5} for an extreme of
// 5 reached at time 20. takeUpState reads the same order, so the two must change together.
std::vector<double> ExtremePoint::keptState() const {
  std::vector<double> state{extreme_};
  if (!rows_.empty()) state.insert(state.end(), rows_.back().begin(), rows_.back().end());
  return state;
}

bool ExtremePoint::takeUpState(const std::vector<double>& state) {
  if (state.empty()) return false;
  extreme_ = state[0];
  takeUpLastRow({state.begin() + 1, state.end()});
  return true;
}

// The order is lastTime_, the sums, then the last row. With 2 grain classes that is 1 + 3 numbers
// and, once recorded, 4 more for the row.
std::vector<double> Integration::keptState() const {
  std::vector<double> state{lastTime_};
  state.insert(state.end(), sums_.begin(), sums_.end());
  if (!rows_.empty()) state.insert(state.end(), rows_.back().begin(), rows_.back().end());
  return state;
}

bool Integration::takeUpState(const std::vector<double>& state) {
  // The head is the part that must be present, 4 numbers with 2 classes. A shorter list is refused
  // before any member changes; whatever follows the head becomes the last row.
  const std::size_t head = 1 + sums_.size();
  if (state.size() < head) return false;
  lastTime_ = state[0];
  std::copy(state.begin() + 1, state.begin() + static_cast<long>(head), sums_.begin());
  takeUpLastRow({state.begin() + static_cast<long>(head), state.end()});
  return true;
}

Korvella::KeptSeries MonitoringPointStates::keptSeries() const {
  Korvella::KeptSeries kept;
  // A series carries no name or kind, so only its position ties it to a point; the chain must make
  // its points in the same order when it continues.
  for (const auto& point : points_) kept.push_back(Korvella::indexedRows(point->keptState()));
  return kept;
}

void MonitoringPointStates::takeUpSeries(const Korvella::KeptSeries& series, const std::string& source) {
  bool fits = series.size() == points_.size();
  // The loop ends at the first state that is refused. Points before it have already taken theirs,
  // so the chain's states are mixed when the failure is raised.
  for (std::size_t k = 0; fits && k < series.size(); ++k)
    fits = points_[k]->takeUpState(Korvella::indexedValues(series[k]));
  if (!fits)
    korv::fail("The restart '" + source + "' holds the states of " + std::to_string(series.size()) +
               " monitoring points that do not fit the " + std::to_string(points_.size()) +
               " of its river chain: the run continued from it is another model.");
}

std::unique_ptr<MonitoringPoint> createMonitoringPoint(const std::string& keyword, char kind,
                                                       const std::string& name,
                                                       MonitoringPointWriter& writer,
                                                       const TimeStep& timeStep,
                                                       double minWaterDepth,
                                                       std::size_t numGrainClasses) {
  // The caller owns the point and must keep it alive as long as the writer uses it, since addPoint
  // stores only its address.
  if (keyword == "time")
    return std::make_unique<TimeHistory>(kind, name, writer, timeStep, minWaterDepth);
  if (keyword == "max") return std::make_unique<Max>(kind, name, writer, timeStep, minWaterDepth);
  if (keyword == "min") return std::make_unique<Min>(kind, name, writer, timeStep, minWaterDepth);
  // Only the integral needs the number of grain classes in advance, to size its sums; the other
  // statistics take what collectValues delivers.
  if (keyword == "sum")
    return std::make_unique<Integration>(kind, name, writer, timeStep, minWaterDepth,
                                         numGrainClasses);
  return nullptr;
}

}  // namespace KorvChain
