// The minimum water depth of a river chain against the depths that its initial state and its
// boundaries give, at validation: a minimum above all of them keeps every cross section dry; and
// the start level of a backwater curve against the bed it starts on.
#include "KORVparse/chain/IRhydr1d.h"

#include "KORVparse/chain/GeometryFile.h"
#include "KORVparse/chain/IRcalc1d.h"
#include "KORVparse/chain/IRgeom1d.h"
#include "KORVparse/top/DepthChecks.h"

#include "KORVcore/KorvTools.h"

#include <algorithm>

namespace KORVparse {

void IRhydr1d::warnOfAMinimumDepthAboveEveryDepth() {
  const IRgeom1d* geometry = parent_ != nullptr ? parent_->geom_ptr : nullptr;
  const GeometryFile* file = geometry != nullptr ? geometry->geometryFile() : nullptr;
  if (param_ptr == nullptr || ic_ptr == nullptr || friction_ptr == nullptr || src_ptr != nullptr ||
      file == nullptr || geometry->cross_section_order_.empty())
    return;
  const GeometrySection* first = file->find(geometry->cross_section_order_.front());
  const GeometrySection* last = file->find(geometry->cross_section_order_.back());
  if (first == nullptr || last == nullptr) return;  // the GEOMETRY block reports it
  const std::string initial = KORVtools::toLowerCase(ic_ptr->initialType_);
  if (initial != "dry" && initial != "backwater") return;  // a continued run starts from its file
  DeepestDepth deepest;
  if (initial == "backwater")
    deepest.take(ic_ptr->wseOut_ - last->lowestBed, "the INITIAL WSE_out over the bed of '" + last->name + "'");
  const std::string law = KORVtools::toLowerCase(friction_ptr->frictionType_);
  const double k = law == "manning" ? 1.0 / friction_ptr->defaultFriction_ : friction_ptr->defaultFriction_;
  std::string coupled;  // the first coupled boundary, whose partner's depths are not known here
  for (const IRbndr1d* boundary : bndr_ptrV) {
    if (boundary->type.rfind("coupling_", 0) == 0) {
      if (coupled.empty()) coupled = boundary->described();
      continue;
    }
    const GeometrySection& section = boundary->area == "upstream" ? *first : *last;
    if (boundary->type == "hydrograph" && !boundary->file_serie.empty()) {
      if (!(boundary->slope > 0.0) || !(k > 0.0) || !(section.topWidth > 0.0)) return;
      double peak = 0.0;
      for (const std::vector<double>& row : boundary->file_serie) peak = std::max(peak, row.back());
      // The section as a wide channel of its top width.
      deepest.take(wideChannelNormalDepth(peak / section.topWidth, k, boundary->slope / 1000.0),
                   "the normal depth of the " + boundary->described() + " at its peak of " +
                       KORVtools::toString(peak) + " m3/s");
    } else if (boundary->type == "zhydrograph" && !boundary->file_serie.empty()) {
      for (const std::vector<double>& row : boundary->file_serie)
        deepest.take(row.back() - section.lowestBed,
                     "the water level of the " + boundary->described() + " over the bed of '" + section.name + "'");
    }
  }
  const double minimum = param_ptr->minimum_water_depth_;
  if (!coupled.empty()) {
    if (const auto warning = minimumDepthOfACoupledRegion(minimum, deepest, coupled, "a cross section"))
      addWarning(*warning);
    return;
  }
  if (deepest.source.empty() || !(minimum > deepest.depth)) return;
  addWarning(minimumDepthAboveEveryDepthText(minimum, deepest.source, deepest.depth, "a cross section"));
}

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

}  // namespace KORVparse
