// A controller against the river it watches and the structure it moves, at validation: a PID
// controller whose coefficients drive a water level away from its target (the sign of a weir's
// on a gate, a level watched on the other side of the structure than the one it holds) runs the
// structure to the end of its range without a word; a target above the banks or below the bed
// of its cross section is held over the banks or never reached; a gate that starts or stays
// above the water or below its sill does not control; a time_range after the run never acts.
#include "KORVparse/top/IRcontroller.h"

#include "KORVparse/chain/GeometryFile.h"
#include "KORVparse/chain/IRbndr1d.h"
#include "KORVparse/chain/IRcalc1d.h"
#include "KORVparse/chain/IRgeom1d.h"
#include "KORVparse/chain/IRhydr1d.h"
#include "KORVparse/chain/IRic1d.h"
#include "KORVparse/chain/IRinnerbndr1d.h"
#include "KORVparse/plane/IRkorvplane.h"
#include "KORVparse/plane/IRtimestep2d.h"
#include "KORVparse/top/IRctrlmanipulatedvar.h"
#include "KORVparse/top/IRctrlmonitoredvar.h"
#include "KORVparse/top/IRdomain.h"

#include "KORVcore/KorvTools.h"
#include "KorvException.h"

#include <algorithm>

namespace KORVparse {

namespace {

// A weir or gate of a river chain that a controller moves, and where it stands in the order.
struct ControlledStructure {
  bool gate = false;
  std::string described;
  int upstream = -1, downstream = -1;  // the places of the cross sections on either side of it
  std::optional<double> sill;          // a gate's gate_bottom_level, where given
};

std::optional<ControlledStructure> structureOf(const IRcalc1d& chain, const std::string& name) {
  if (chain.hydr_ptr == nullptr || chain.geom_ptr == nullptr) return std::nullopt;
  const IRgeom1d& geometry = *chain.geom_ptr;
  const int last = static_cast<int>(geometry.cross_section_order_.size()) - 1;
  try {
    if (const IRbndr1d* boundary = chain.hydr_ptr->getBoundaryByName(name)) {
      const bool gate = boundary->type == "gate", weir = boundary->type == "weir";
      if ((!gate && !weir) || boundary->area != "downstream") return std::nullopt;
      ControlledStructure structure{gate, boundary->described(), last, last + 1, std::nullopt};
      if (gate && boundary->getNumTagsNamed("gate_bottom_level") > 0) structure.sill = boundary->gate_bottom_level;
      return structure;
    }
    if (const IRinnerboundary1d* inner = chain.hydr_ptr->getInnerBoundaryByName(name)) {
      const int first = geometry.getCrossSectionIndex(inner->cross_section_name_1_);
      const int second = geometry.getCrossSectionIndex(inner->cross_section_name_2_);
      if (first < 0 || second < 0) return std::nullopt;
      ControlledStructure structure{inner->type_ == "gate", inner->described(), std::min(first, second),
                                    std::max(first, second), std::nullopt};
      if (structure.gate && inner->getNumTagsNamed("gate_bottom_level") > 0)
        structure.sill = inner->gate_bottom_level_;
      return structure;
    }
  } catch (const KorvException&) {
    // A name that two blocks carry is the MANIPULATED_VARIABLE's error.
  }
  return std::nullopt;
}

// The cross section at that place of the chain's order in its geometry file; none.
const GeometrySection* sectionAt(const IRcalc1d& chain, int place) {
  const IRgeom1d* geometry = chain.geom_ptr;
  const GeometryFile* file = geometry != nullptr ? geometry->geometryFile() : nullptr;
  if (file == nullptr || place < 0 || place >= static_cast<int>(geometry->cross_section_order_.size())) return nullptr;
  return file->find(geometry->cross_section_order_[static_cast<std::size_t>(place)]);
}

// The level of the lower of the section's two bank tops, and "the banks of 'CS35' (the lower,
// the left one, at 102.25 m)".
std::pair<double, std::string> lowerBankOf(const GeometrySection& section) {
  const bool left = section.leftDykeCrest <= section.rightDykeCrest;
  const double top = left ? section.leftDykeCrest : section.rightDykeCrest;
  return {top, "the banks of '" + section.name + "' (the lower, the " + (left ? "left" : "right") + " one, at " +
                   KORVtools::toString(top) + " m)"};
}

// The water level at that place of the chain's order at its start, where the command file gives
// it: the WSE_out of a backwater INITIAL at the last cross section, where the curve starts.
std::optional<double> startLevelAt(const IRcalc1d& chain, int place) {
  const IRic1d* initial = chain.hydr_ptr != nullptr ? chain.hydr_ptr->ic_ptr : nullptr;
  if (initial == nullptr || chain.geom_ptr == nullptr || KORVtools::toLowerCase(initial->initialType_) != "backwater" ||
      place != static_cast<int>(chain.geom_ptr->cross_section_order_.size()) - 1)
    return std::nullopt;
  return initial->wseOut_;
}

// The targets [m] a water-level monitor holds, with the tag that gives them: root_value, or the
// levels of the target series (the second column of a series over time or over a discharge).
std::vector<std::pair<double, std::string>> targetLevelsOf(const IRctrlmonitoredvar& monitor) {
  using Kind = IRctrlmonitoredvar::RootValueType;
  std::vector<std::pair<double, std::string>> levels;
  if (monitor.rootValueType == Kind::fixed_value) {
    levels.emplace_back(monitor.rootValue, "root_value = " + KORVtools::toString(monitor.rootValue) + " m");
  } else if (monitor.rootValueType == Kind::time_series || monitor.rootValueType == Kind::discharge_series) {
    const std::string by = monitor.rootValueType == Kind::time_series ? " at t = " : " at Q = ";
    const std::string unit = monitor.rootValueType == Kind::time_series ? " s" : " m3/s";
    for (const std::vector<double>& row : monitor.seriesTable)
      if (row.size() >= 2)
        levels.emplace_back(row[1], "the target of " + KORVtools::toString(row[1]) + " m" + by +
                                        KORVtools::toString(row[0]) + unit + " (root_value_series_file '" +
                                        monitor.seriesFileName + "')");
  }
  return levels;
}

// The time a region ends at (total_run_time); none for a region of another kind.
std::optional<double> endOf(const IRdomain& domain, const std::string& region) {
  if (const IRcalc1d* chain = domain.findChainBlock(region))
    if (chain->timestep_ptr != nullptr) return chain->timestep_ptr->totalRunTime_;
  if (const IRkorvplane* plane = domain.findPlaneBlock(region))
    if (plane->timestep_ptr != nullptr) return plane->timestep_ptr->total_run_time_;
  return std::nullopt;
}

}  // namespace

void IRcontroller::warnOfTargetsOffTheirSection() {
  if (type != "PID") return;
  for (IRctrlmonitoredvar* monitor : monitored) {
    if (monitor->type != IRctrlmonitoredvar::MonitorVarType::wse) continue;
    const IRcalc1d* chain = domain_ptr_->findChainBlock(monitor->region);
    if (chain == nullptr || chain->geom_ptr == nullptr) continue;
    const GeometrySection* section = sectionAt(*chain, chain->geom_ptr->getCrossSectionIndex(monitor->location));
    const std::vector<std::pair<double, std::string>> targets = targetLevelsOf(*monitor);
    if (section == nullptr || targets.empty()) continue;
    const auto [highest, lowest] = std::minmax_element(
        targets.begin(), targets.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    const auto [bankTop, bank] = lowerBankOf(*section);
    const std::string held = "The controller '" + name + "' holds the water level at '" + monitor->location +
                             "' (MONITORED_VARIABLE '" + monitor->name + "') at ";
    const std::string file = " in the geometry file '" + chain->geom_ptr->geometryFile()->path + "'";
    if (highest->first > bankTop)
      monitor->addWarning(held + highest->second + ", " + KORVtools::toString(highest->first - bankTop) +
                          " m above " + bank + file +
                          ": where the controller holds it, the river stands over its banks. The target is a "
                          "water-surface elevation in the datum of the cross sections; is it written in another "
                          "datum, or meant for another cross section?");
    if (lowest->first < section->lowestBed)
      monitor->addWarning(held + lowest->second + ", " + KORVtools::toString(section->lowestBed - lowest->first) +
                          " m below its bed at " + KORVtools::toString(section->lowestBed) + " m" + file +
                          ": the water never falls that low, so the controller opens the structure to the end of its "
                          "range and holds no level. The target is a water-surface elevation in the datum of the "
                          "cross sections; is it written as a depth, or in another datum?");
  }
}

void IRcontroller::warnOfAGateOutOfTheWater() {
  for (IRctrlmanipulatedvar* moved : manipulated) {
    const IRcalc1d* chain = domain_ptr_->findChainBlock(moved->region);
    if (chain == nullptr) continue;
    const std::optional<ControlledStructure> structure = structureOf(*chain, moved->boundary);
    if (!structure || !structure->gate || !structure->sill) continue;
    const GeometrySection* section = sectionAt(*chain, structure->upstream);
    if (section == nullptr) continue;
    const double sill = *structure->sill;
    const auto [bankTop, bank] = lowerBankOf(*section);
    const std::string gate = "The controller '" + name + "' moves the gate of the " + structure->described +
                             " (MANIPULATED_VARIABLE '" + moved->name + "'): ";
    const std::string edge = " The manipulated value is gate_level, the level of the gate's lower edge in the datum "
                             "of the cross sections, between its sill (gate_bottom_level = " +
                             KORVtools::toString(sill) + " m) and the water of '" + section->name + "' upstream of it";
    const std::string above = " above " + bank + ", upstream of the gate, so the gate does not touch the water, "
                              "which flows freely over the sill at " + KORVtools::toString(sill) + " m";
    const std::string start = "start_value = " + KORVtools::toString(moved->startValue) + " m";
    const std::optional<double> water = startLevelAt(*chain, structure->upstream);
    if (moved->startValue > bankTop)
      moved->addWarning(gate + start + " lies " + KORVtools::toString(moved->startValue - bankTop) + " m" + above +
                        " until the controller has lowered the gate." + edge + ": is a lower start_value meant?");
    else if (water && moved->startValue > *water && *water > sill)
      moved->addWarning(gate + start + " lies " + KORVtools::toString(moved->startValue - *water) +
                        " m above the water of '" + section->name + "' at the start, the INITIAL WSE_out = " +
                        KORVtools::toString(*water) + " m where the backwater curve starts, upstream of the gate, so "
                        "the gate does not touch the water, which rushes freely over the sill at " +
                        KORVtools::toString(sill) + " m until the controller has lowered the gate into it." + edge +
                        ": is a start_value below " + KORVtools::toString(*water) + " m meant?");
    else if (moved->startValue < sill)
      moved->addWarning(gate + start + " lies below the gate's sill, gate_bottom_level = " + KORVtools::toString(sill) +
                        " m: the gate starts closed and lets no water through until the controller has raised it." +
                        edge +
                        (moved->startValue >= 0.0 && sill + moved->startValue < bankTop
                             ? ": is the gate's opening written (" + KORVtools::toString(moved->startValue) +
                                   " m over the sill: start_value = " + KORVtools::toString(sill + moved->startValue) +
                                   ")?"
                             : ": is it written in another datum?"));
    if (!moved->rangeGiven) continue;
    const std::string range = "range = ( " + KORVtools::toString(moved->range[0]) + " " +
                              KORVtools::toString(moved->range[1]) + " ) m";
    if (moved->range[0] > bankTop)
      moved->addWarning(gate + range + " lies wholly" + above +
                        ": the controller never controls the level." + edge + ": is the range written in another "
                        "datum, or as openings?");
    else if (moved->range[1] <= sill)
      moved->addWarning(gate + range + " lies wholly at or below the gate's sill, gate_bottom_level = " +
                        KORVtools::toString(sill) +
                        " m: the gate never opens, and no water passes it." + edge +
                        ": is the range written as openings over the sill, or in another datum?");
  }
}

void IRcontroller::warnOfATimeRangeAfterTheRun() {
  for (IRctrlmanipulatedvar* moved : manipulated) {
    const std::optional<double> end = endOf(*domain_ptr_, moved->region);
    if (!moved->timeRangeGiven || !end || moved->timeRange[0] < *end) continue;
    moved->addWarning("The time_range = ( " + KORVtools::toString(moved->timeRange[0]) + " " +
                      KORVtools::toString(moved->timeRange[1]) + " ) s of the MANIPULATED_VARIABLE '" + moved->name +
                      "' of the controller '" + name + "' starts after the region '" + moved->region +
                      "' ends, at total_run_time = " + KORVtools::toString(*end) +
                      " s: the controller never acts, and '" + moved->boundary + "' holds steady_value = " +
                      KORVtools::toString(moved->steadyValue) +
                      " the whole run. time_range is given in seconds; is it written in minutes or hours?");
  }
}

void IRcontroller::warnOfControlAgainstItsTarget() {
  if (type != "PID") return;
  for (const IRctrlmonitoredvar* monitor : monitored) {
    if (monitor->type != IRctrlmonitoredvar::MonitorVarType::wse) continue;
    const IRcalc1d* chain = domain_ptr_->findChainBlock(monitor->region);
    if (chain == nullptr || chain->geom_ptr == nullptr) continue;
    const int watched = chain->geom_ptr->getCrossSectionIndex(monitor->location);
    if (watched < 0) continue;
    for (const auto& [variable, coefficients] : monitor->coefficients) {
      const auto moved = std::find_if(manipulated.begin(), manipulated.end(), [&](const IRctrlmanipulatedvar* m) {
        return m->name == variable && m->region == monitor->region;
      });
      if (moved == manipulated.end() || coefficients.empty() || coefficients.front() == 0.0) continue;
      const std::optional<ControlledStructure> structure = structureOf(*chain, (*moved)->boundary);
      if (!structure) continue;
      const bool above = watched <= structure->upstream;
      if (!above && watched < structure->downstream) continue;
      // How the watched level answers a rise of the manipulated level: a higher crest raises the
      // level above the weir and lowers it below; a higher gate (a wider opening) does the reverse.
      const double answer = (structure->gate ? -1.0 : 1.0) * (above ? 1.0 : -1.0);
      const double p = coefficients.front();
      if (p * answer < 0.0) continue;  // a rise above the target moves the level back
      const std::string what = structure->gate ? "gate" : "weir";
      addWarning("The controller '" + name + "' moves the " + what + " of the " + structure->described + " ('" +
                 variable + "') with P = " + KORVtools::toString(p) + " of the water level at '" + monitor->location +
                 "', " + (above ? "upstream" : "downstream") + " of the " + what + ": that level " +
                 (answer > 0.0 ? "rises" : "falls") + " as the " + what + " rises, so the controller moves it away "
                 "from its target of " + KORVtools::toString(monitor->rootValue) + " m and runs the " + what +
                 " to the end of its range. " +
                 (above ? std::string("A ") + what + " holding the level upstream of it takes " +
                              (structure->gate ? "positive coefficients (a weir negative ones): is the sign that of a "
                                                 "weir?"
                                               : "negative coefficients (a gate positive ones): is the sign that of a "
                                                 "gate?")
                        : "A structure holds the level upstream of it: is the monitored cross section meant to lie "
                          "above the " + what + "?"));
    }
  }
}

}  // namespace KORVparse
