/*
 * Estimates how long a river chain runs on without recomputing its water and warns when that is
 * long against its boundary series or its run. The largest inflow gives a normal depth and wave
 * speed per cross section, these give a Courant time step, and hydro_step - 1 such steps make the
 * cycle. The cycle is then held against the fastest change of a boundary series and, failing that,
 * against a hundredth of the run. An estimate of 0 means that none could be made, and the check
 * then stays silent.
 */
#include "KORVparse/chain/HydroStepCheck.h"

#include "KORVparse/chain/GeometryFile.h"
#include "KORVparse/chain/IRcalc1d.h"
#include "KORVparse/top/DepthChecks.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/Settings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace KORVparse {

namespace {

// The shortest time within the run [start, end] in which a series changes by a tenth of the
// range it spans there, with the rows of that change; none for a series that holds its value.
struct SeriesChange {
  // Infinity stands for "no change", so a constant series loses each comparison with a changing
  // one.
  double time = std::numeric_limits<double>::infinity();
  double from = 0.0, to = 0.0;    // the values of the steepest rise or fall
  double start = 0.0, end = 0.0;  // and its times
};

// For the rows (0, 100), (3600, 100), (7200, 500) the range is 400 and the steepest rate 400 /
// 3600 per second, so a tenth of the range, 40, takes 360 s.
SeriesChange fastestChange(const Korvella::SerieTable& rows, double start, double end) {
  SeriesChange change;
  double lowest = std::numeric_limits<double>::infinity();
  double highest = -lowest;
  double steepest = 0.0;
  for (std::size_t k = 0; k + 1 < rows.size(); ++k) {
    const std::vector<double>& a = rows[k];
    const std::vector<double>& b = rows[k + 1];
    // Pairs that do not advance in time are skipped, which also keeps the division below from a
    // zero. A pair that only partly overlaps the run counts with its full end values; nothing is
    // interpolated at the start or end.
    if (a.size() < 2 || b.size() < 2 || !(b[0] > a[0]) || b[0] <= start || a[0] >= end) continue;
    lowest = std::min({lowest, a[1], b[1]});
    highest = std::max({highest, a[1], b[1]});
    const double rate = std::fabs(b[1] - a[1]) / (b[0] - a[0]);
    // With equal rates the earlier pair is kept.
    if (!(rate > steepest)) continue;
    steepest = rate;
    change.from = a[1], change.to = b[1], change.start = a[0], change.end = b[0];
  }
  if (steepest > 0.0) change.time = 0.1 * (highest - lowest) / steepest;
  return change;
}

// The largest discharge that enters the chain: its upstream hydrographs' peaks within the run,
// else the backwater's q_out; 0 where neither gives one (a coupled inflow).
double largestInflow(const IRhydr1d& hydraulics, double end) {
  // The peaks are added even if they fall at different times, so the sum can exceed any discharge
  // reached at one moment. Rows before the start of the run count as well; only those after its
  // end are left out.
  double inflow = 0.0;
  for (const IRbndr1d* boundary : hydraulics.bndr_ptrV) {
    if (boundary->type != "hydrograph" || boundary->area != "upstream") continue;
    double peak = 0.0;
    for (const std::vector<double>& row : boundary->file_serie)
      if (row.size() >= 2 && row[0] <= end) peak = std::max(peak, row[1]);
    inflow += peak;
  }
  // The initial condition is consulted only when the hydrographs give no inflow above 0.
  if (inflow > 0.0 || hydraulics.ic_ptr == nullptr) return inflow;
  const bool backwater = KORVtools::toLowerCase(hydraulics.ic_ptr->initialType_) == "backwater";
  return backwater ? std::max(hydraulics.ic_ptr->qOut_, 0.0) : 0.0;
}

// The Courant number's time step of the chain at the discharge; 0 without an estimate.
double courantStep(const IRcalc1d& chain, const GeometryFile& file, double discharge) {
  const std::vector<std::string>& order = chain.geom_ptr->cross_section_order_;
  std::vector<const GeometrySection*> sections;
  for (const std::string& name : order)
    if (const GeometrySection* section = file.find(name)) sections.push_back(section);
  // One name of the order that the file lacks is enough to give up the estimate.
  if (sections.size() < 2 || sections.size() != order.size()) return 0.0;
  const IRfriction1d* friction = chain.hydr_ptr->friction_ptr;
  if (friction == nullptr || !(friction->defaultFriction_ > 0.0)) return 0.0;
  const double k = stricklerOf(friction->frictionType_, friction->defaultFriction_);
  // distance_coord is in km, hence the factor 1000. The absolute value lets the distances count
  // either way along the river.
  const double length = 1000.0 * std::fabs(sections.back()->distance - sections.front()->distance);
  // One mean slope from the first to the last section serves the whole chain. A level or rising
  // bed has no normal depth, so it gives no estimate.
  const double slope = length > 0.0 ? (sections.front()->lowestBed - sections.back()->lowestBed) / length : 0.0;
  if (!(slope > 0.0)) return 0.0;
  double shortest = std::numeric_limits<double>::infinity();
  double fastest = 0.0;
  const double g = Korvella::getSettings().gravity;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    if (i > 0) {
      const double dx = 1000.0 * std::fabs(sections[i]->distance - sections[i - 1]->distance);
      if (dx > 0.0) shortest = std::min(shortest, dx);
    }
    if (!(sections[i]->topWidth > 0.0)) return 0.0;
    // The discharge is spread over the full width between the outermost nodes, as in a wide
    // rectangular channel.
    const double q = discharge / sections[i]->topWidth;
    const double h = wideChannelNormalDepth(q, k, slope);
    // Flow velocity plus the speed of a shallow-water wave: q = 8 m2/s at h = 4 m gives 2 + 6.26 =
    // 8.26 m/s with a gravity of 9.81.
    fastest = std::max(fastest, q / h + std::sqrt(g * h));
  }
  if (!std::isfinite(shortest) || !(fastest > 0.0)) return 0.0;
  // The shortest element and the fastest wave may belong to different places, which makes the step
  // the smaller one. With 100 m, 8.26 m/s and a cfl_ of 1 it is about 12.1 s, unless the maximum
  // time step is lower.
  return std::min(chain.timestep_ptr->cfl_ * shortest / fastest, chain.timestep_ptr->maximumTimeStep_);
}

// An estimate as a message gives it: two significant digits.
std::string about(double value) {
  // The logarithm below needs a value above 0.
  if (!(value > 0.0)) return KORVtools::toString(value);
  // For 347 the logarithm's floor is 2, the scale is 10, and 34.7 rounds to 35, which gives 350.
  const double scale = std::pow(10.0, std::floor(std::log10(value)) - 1.0);
  return KORVtools::toString(std::round(value / scale) * scale);
}

}  // namespace

std::optional<std::string> hydraulicCycleTooLong(const IRcalc1d& chain, int hydroStep) {
  // A hydro_step of 1 or less leaves no time steps between two computations of the water, so there
  // is nothing to judge.
  if (hydroStep <= 1 || chain.hydr_ptr == nullptr || chain.geom_ptr == nullptr || chain.timestep_ptr == nullptr)
    return std::nullopt;
  const GeometryFile* file = chain.geom_ptr->geometryFile();
  if (file == nullptr) return std::nullopt;  // the GEOMETRY block reports it
  const double start = chain.startTime().value_or(0.0);
  const double end = chain.timestep_ptr->totalRunTime_;
  const double inflow = largestInflow(*chain.hydr_ptr, end);
  const double step = inflow > 0.0 ? courantStep(chain, *file, inflow) : 0.0;
  if (!(step > 0.0) || !(end > start)) return std::nullopt;
  // With hydro_step = 11 and a step of 12 s the water stands for 10 steps, or 120 s.
  const double cycle = (hydroStep - 1) * step;

  std::string against;
  SeriesChange fastest;
  for (const IRbndr1d* boundary : chain.hydr_ptr->bndr_ptrV) {
    if (boundary->type != "hydrograph" && boundary->type != "zhydrograph") continue;
    const SeriesChange change = fastestChange(boundary->file_serie, start, end);
    // Only the boundary with the shortest change time is kept, and the text is rewritten together
    // with it so that both describe the same series.
    if (!(change.time < fastest.time)) continue;
    fastest = change;
    against = "the " + boundary->described() + " changes its series '" + boundary->file + "' by a tenth of its range " +
              "within " + about(change.time) + " s (from " + KORVtools::toString(change.from) + " to " +
              KORVtools::toString(change.to) + " between t = " + KORVtools::toString(change.start) + " and " +
              KORVtools::toString(change.end) + " s)";
  }
  const double run = end - start;
  // A series that is slow enough for the cycle drops its text, which opens the way for the
  // comparison with the run. For a run of 86400 s and a cycle of 1200 s the limit is 864 s, so the
  // message says that the run holds only about 72 cycles.
  if (!(cycle > fastest.time)) against.clear();
  if (against.empty() && cycle > run / 100.0)
    against = "the region's run of " + KORVtools::toString(run) + " s (TIMESTEP total_run_time) holds " +
              (run < cycle ? std::string("not one") : "only about " + KORVtools::toString(std::floor(run / cycle))) +
              " of them";
  if (against.empty()) return std::nullopt;
  return "MORPHOLOGY > BEDLOAD > PARAMETER hydro_step = " + std::to_string(hydroStep) + ": the river chain '" +
         chain.regionName + "' recomputes its water only once every " + std::to_string(hydroStep - 1) +
         " time steps, about every " + about(cycle) + " s (" + std::to_string(hydroStep - 1) +
         " time steps of about " + about(step) + " s, the Courant number's step at " + KORVtools::toString(inflow) +
         " m3/s), while " + against +
         ". Between two hydraulic steps the water follows the flow only by the fluxes of the last one and the bed "
         "moves on it: a flood passes, or the bed moves far, between them, and the bed ends far from that of "
         "hydro_step = 1. hydro_step counts time steps; is a smaller one meant (5 or 10 recompute the water once "
         "every 4 or 9 time steps)?";
}

}  // namespace KORVparse
