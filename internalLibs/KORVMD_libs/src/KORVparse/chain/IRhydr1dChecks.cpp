// The minimum water depth of a river chain against the depths that its initial state and its
// boundaries give, at validation: a minimum above all of them keeps every cross section dry; the
// start level and the discharge of a backwater curve against the bed it starts on and the inflow;
// the kinds of the boundaries against the ends they stand at.
#include "KORVparse/chain/IRhydr1d.h"

#include "KORVparse/chain/GeometryFile.h"
#include "KORVparse/chain/IRcalc1d.h"
#include "KORVparse/chain/IRgeom1d.h"
#include "KORVparse/top/DepthChecks.h"

#include "KORVcore/BoundarySerie.h"
#include "KORVcore/KorvTools.h"

#include <algorithm>

namespace KORVparse {

// The estimates are gathered into one deepest depth, and the minimum is compared with it at the
// very end. A plain return on the way means that some depth cannot be estimated: it might lie
// above the minimum, so a warning would then claim more than is known.
void IRhydr1d::warnOfAMinimumDepthAboveEveryDepth() {
  const IRgeom1d* geometry = parent_ != nullptr ? parent_->geom_ptr : nullptr;
  const GeometryFile* file = geometry != nullptr ? geometry->geometryFile() : nullptr;
  // Sources are left out because the depth they cause is not estimated here. A null geometry gives
  // a null file, so the test of file has to stay before the use of geometry's section order.
  if (param_ptr == nullptr || ic_ptr == nullptr || friction_ptr == nullptr || src_ptr != nullptr ||
      file == nullptr || geometry->cross_section_order_.empty())
    return;
  const GeometrySection* first = file->find(geometry->cross_section_order_.front());
  const GeometrySection* last = file->find(geometry->cross_section_order_.back());
  if (first == nullptr || last == nullptr) return;  // the GEOMETRY block reports it
  const std::string initial = KORVtools::toLowerCase(ic_ptr->initialType_);
  if (initial != "dry" && initial != "backwater") return;  // a continued run starts from its file
  DeepestDepth deepest;
  // WSE_out is an elevation, so the bed has to come off first: a level of 401.5 m over a lowest
  // bed of 400.0 m counts as a depth of 1.5 m. The last section of the order is the downstream
  // one, where the backwater curve starts.
  if (initial == "backwater")
    deepest.take(ic_ptr->wseOut_ - last->lowestBed, "the INITIAL WSE_out over the bed of '" + last->name + "'");
  const double k = stricklerOf(friction_ptr->frictionType_, friction_ptr->defaultFriction_);
  std::string coupled;  // the first coupled boundary, whose partner's depths are not known here
  for (const IRbndr1d* boundary : bndr_ptrV) {
    // With start position 0, rfind finds the prefix only at the beginning of the type. A coupled
    // boundary does not end the loop: the depths of the other boundaries are still wanted for the
    // comparison after it.
    if (boundary->type.rfind("coupling_", 0) == 0) {
      if (coupled.empty()) coupled = boundary->described();
      continue;
    }
    // An area other than "upstream" is measured against the last cross section.
    const GeometrySection& section = boundary->area == "upstream" ? *first : *last;
    if (boundary->type == "hydrograph" && !boundary->file_serie.empty()) {
      // Each of the three values goes into the normal depth. If one is not positive (the negated
      // tests catch NaN too) the depth of this hydrograph is unknown, and the whole check ends
      // rather than going on without it.
      if (!(boundary->slope > 0.0) || !(k > 0.0) || !(section.topWidth > 0.0)) return;
      // The second column of each row is the discharge. A peak of 100 m3/s on a top width of 20 m
      // gives 5 m2/s per metre of width, and a slope of 2 enters the depth formula as 0.002. The
      // peak starts at 0, so negative discharges do not lower it.
      double peak = 0.0;
      for (const std::vector<double>& row : boundary->file_serie) peak = std::max(peak, row[1]);
      // The section as a wide channel of its top width.
      deepest.take(wideChannelNormalDepth(peak / section.topWidth, k, boundary->slope / 1000.0),
                   "the normal depth of the " + boundary->described() + " at its peak of " +
                       KORVtools::toString(peak) + " m3/s");
    } else if (boundary->type == "zhydrograph" && !boundary->file_serie.empty()) {
      // Each row offers its last column as a level, so the highest stage of the series takes part
      // whatever its time.
      for (const std::vector<double>& row : boundary->file_serie)
        deepest.take(row.back() - section.lowestBed,
                     "the water level of the " + boundary->described() + " over the bed of '" + section.name + "'");
    }
  }
  const double minimum = param_ptr->minimum_water_depth_;
  // A coupled end brings depths that are not known here, so another rule decides whether to warn.
  // The return keeps the plain warning below, which speaks of all depths, from being added as
  // well.
  if (!coupled.empty()) {
    if (const auto warning = minimumDepthOfACoupledRegion(minimum, deepest, coupled, "a cross section"))
      addWarning(*warning);
    return;
  }
  // An empty source means that nothing gave a depth to compare with. A minimum just equal to the
  // deepest depth stays without a warning.
  if (deepest.source.empty() || !(minimum > deepest.depth)) return;
  addWarning(minimumDepthAboveEveryDepthText(minimum, deepest.source, deepest.depth, "a cross section"));
}

// Compares two elevations, so a depth written by mistake stands out: WSE_out = 1.78 on a bed at
// 400.0 m is reported as 398.22 m below it. A level exactly at the bed passes.
void IRhydr1d::warnOfABackwaterStartBelowTheBed() {
  const IRgeom1d* geometry = parent_ != nullptr ? parent_->geom_ptr : nullptr;
  const GeometryFile* file = geometry != nullptr ? geometry->geometryFile() : nullptr;
  if (ic_ptr == nullptr || file == nullptr || geometry->cross_section_order_.empty() ||
      KORVtools::toLowerCase(ic_ptr->initialType_) != "backwater")
    return;
  const GeometrySection* last = file->find(geometry->cross_section_order_.back());
  if (last == nullptr || !(ic_ptr->wseOut_ < last->lowestBed)) return;
  addWarning("The INITIAL WSE_out = " + KORVtools::toString(ic_ptr->wseOut_) +
             " m, where the backwater curve starts, lies " + KORVtools::toString(last->lowestBed - ic_ptr->wseOut_) +
             " m below the bed of the last cross section of the order, '" + last->name + "' (its lowest point at " +
             KORVtools::toString(last->lowestBed) + " m in the geometry file '" + file->path +
             "'): the curve starts dry there. WSE_out is a water-surface elevation in the datum of the cross sections; "
             "is it written as a depth (over the bed or a weir crest), or from another datum?");
}

// Sums the upstream hydrographs at the region's start and sets q_out in relation to the sum. The
// start value of q_out, -100, fails the test for a positive discharge, so an unset q_out ends the
// check here.
void IRhydr1d::warnOfABackwaterDischargeOffTheInflow() {
  if (ic_ptr == nullptr || src_ptr != nullptr || parent_ == nullptr ||
      KORVtools::toLowerCase(ic_ptr->initialType_) != "backwater" || !(ic_ptr->qOut_ > 0.0))
    return;
  // A region that gives no start time is taken to start at 0 s.
  const double start = parent_->startTime().value_or(0.0);
  double inflow = 0.0;
  std::string sources;
  for (const IRbndr1d* boundary : bndr_ptrV) {
    if (boundary->area != "upstream") continue;
    // One upstream boundary of unknown discharge ends the check, because the sum of the others
    // would be too small to compare with.
    if (boundary->type != "hydrograph" || boundary->file_serie.empty()) return;  // coupled, or no discharge
    inflow += Korvella::BoundarySerie(boundary->file_serie, false, 0.0).valueAt(start);
    sources += (sources.empty() ? "the " : " and the ") + boundary->described();
  }
  // This also keeps the ratio below from dividing by zero.
  if (sources.empty() || !(inflow > 0.0)) return;
  const double ratio = ic_ptr->qOut_ / inflow;
  // Both limits belong to the accepted band, 0.2 to 5. With an inflow of 10 m3/s a q_out of 50
  // passes, while 60 (ratio 6) and 1 (ratio 0.1) are warned about.
  if (ratio <= backwaterInflowRatio && ratio >= 1.0 / backwaterInflowRatio) return;
  addWarning("The INITIAL q_out = " + KORVtools::toString(ic_ptr->qOut_) +
             " m3/s, the discharge of the backwater curve, is " + KORVtools::toString(ratio) + " times the " +
             KORVtools::toString(inflow) + " m3/s that " + sources + " brings at the region's start (t = " +
             KORVtools::toString(start) +
             " s): the initial state is computed for a flow the river does not carry, and where that flow is "
             "supercritical the cross sections start at critical flow (the run says 'Backwater calculation reached a "
             "supercritical cross section'). Is q_out meant to be the inflow's discharge at the start?");
}

namespace {

// What brings water in at the upstream end: a discharge, a level (a reservoir) or a partner.
bool bringsWaterIn(const std::string& type) {
  return type == "hydrograph" || type == "zhydrograph" || type.rfind("coupling_", 0) == 0;
}

}  // namespace

// One pass over the boundaries remembers the first of each notable kind, and the messages are
// built afterwards, since their wording depends on what stands at the other end.
int IRhydr1d::checkTheEndsOfTheBoundaries() {
  const IRbndr1d* withdrawal = nullptr;     // a hydrograph downstream: a prescribed outflow
  const IRbndr1d* outletUpstream = nullptr;  // a kind the run refuses at the upstream end
  const IRbndr1d* ratingUpstream = nullptr;  // an h-Q relation upstream: runs, as an inflow
  bool inflow = false;
  for (const IRbndr1d* boundary : bndr_ptrV) {
    if (boundary->area == "downstream") {
      if (boundary->type == "hydrograph" && withdrawal == nullptr) withdrawal = boundary;
      continue;
    }
    if (boundary->area != "upstream") continue;
    // An h-Q relation does not count as inflow here; it has its own warning below.
    inflow = inflow || bringsWaterIn(boundary->type);
    if (needsTheDownstreamEnd(boundary->type) && outletUpstream == nullptr) outletUpstream = boundary;
    if (boundary->type == "hqrelation" && ratingUpstream == nullptr) ratingUpstream = boundary;
  }
  const IRgeom1d* geometry = parent_ != nullptr ? parent_->geom_ptr : nullptr;
  const std::vector<std::string> order =
      geometry != nullptr ? geometry->cross_section_order_ : std::vector<std::string>{};
  // Gives the name of the first or last section in brackets, such as " ('QP84.000')", or nothing
  // for an empty order, so that the sentences read well either way.
  const auto section = [&order](bool first) {
    return order.empty() ? std::string() : " ('" + (first ? order.front() : order.back()) + "')";
  };
  const std::string lastEnd = "the downstream end, the last cross section of the cross_section_order" + section(false);
  // Stays empty without a downstream hydrograph; the messages below then ask about the string of
  // the one boundary instead of a swap.
  const std::string swapped = withdrawal == nullptr ? std::string()
                                                    : " The " + withdrawal->described() +
                                                          " stands at the downstream end, where a hydrograph takes its "
                                                          "discharge out of the chain: are the strings of the two "
                                                          "swapped?";
  int errors = 0;
  if (outletUpstream != nullptr) {
    addError("The " + outletUpstream->described() + " stands at the upstream end" + section(true) +
             ": a boundary of the type '" + outletUpstream->type +
             "' lets the water out of the chain from the cross section upstream of it, which the first one lacks, so "
             "the run cannot compute it there; it stands at " + lastEnd + "." +
             (withdrawal != nullptr ? swapped : " Is string = downstream meant?"));
    ++errors;
  }
  // This looks at both ends, and an empty order does not count as a chain of one section. It runs
  // apart from the check above, so a weir upstream on a single section can be counted twice.
  for (const IRbndr1d* boundary : bndr_ptrV)
    if (plainBoundaryKind(boundary->type) == "weir" && order.size() == 1) {
      addError("The " + boundary->described() + " stands on a chain of one cross section" + section(true) +
               ": a weir takes its approach velocity from the cross section upstream of its own, so the chain needs at "
               "least two cross sections in its cross_section_order.");
      ++errors;
    }
  // Warnings are added only when there are no errors. At most one of the two below appears, the
  // h-Q relation first, as its text already mentions a hydrograph downstream.
  if (errors != 0) return errors;
  if (ratingUpstream != nullptr)
    addWarning("The " + ratingUpstream->described() + " stands at the upstream end" + section(true) +
               ": an h-Q relation lets the water out at " + lastEnd +
               "; at the upstream end it lets in the more water the higher the chain's own level stands." +
               (withdrawal != nullptr ? swapped : " Is string = downstream meant?"));
  else if (withdrawal != nullptr && !inflow)
    addWarning("The " + withdrawal->described() + " takes its discharge out of the chain at its downstream end" +
               section(false) + " (a hydrograph there is a prescribed outflow), but no boundary brings water in at its "
               "upstream end" + section(true) + ": the chain only drains. A hydrograph that feeds the chain stands "
               "upstream: is string = upstream meant?");
  return 0;
}

}  // namespace KORVparse
