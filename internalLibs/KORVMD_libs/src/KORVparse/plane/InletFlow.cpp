/*
 * Estimates depth and velocity at a hydrograph inlet from its peak discharge, assuming normal flow
 * in a wide channel. The width comes from the mesh geometry, the roughness from the region's
 * default friction and the slope from the boundary block. If one of these is missing or not
 * positive, there is no estimate.
 */
#include "KORVparse/plane/InletFlow.h"

#include "KORVparse/plane/IRbndr2d.h"
#include "KORVparse/plane/IRfriction2d.h"
#include "KORVparse/plane/IRgeom2d.h"
#include "KORVparse/plane/IRhydr2d.h"
#include "KORVparse/plane/IRkorvplane.h"
#include "KORVparse/top/DepthChecks.h"

#include "KORVcore/KorvTools.h"

#include <cmath>

namespace KORVparse {

std::optional<InletFlow> peakInletFlow(const IRbndr2d& hydrograph) {
  const IRkorvplane* region = hydrograph.parent_ != nullptr ? hydrograph.parent_->parent_ : nullptr;
  if (region == nullptr || region->geom_ptr == nullptr || hydrograph.parent_->friction_ptr == nullptr ||
      hydrograph.type_ != "hydrograph" || hydrograph.series_.empty() || !(hydrograph.slope_ > 0.0))
    return std::nullopt;
  const IRfriction2d& friction = *hydrograph.parent_->friction_ptr;
  // Lower case here, so that the spelling of the law in the command file does not matter.
  const std::string law = KORVtools::toLowerCase(friction.type_);
  if (!(friction.default_friction_ > 0.0) || (law != "strickler" && law != "manning")) return std::nullopt;
  const double k = stricklerOf(law, friction.default_friction_);
  const std::optional<double> width = region->geom_ptr->lengthOf(hydrograph.string_name_);
  if (!width || !(*width > 0.0)) return std::nullopt;
  InletFlow flow;
  // The last value of a row is its discharge. The maximum starts at 0, so a series of negative
  // values gives a peak of 0.
  for (const std::vector<double>& row : hydrograph.series_) flow.discharge = std::max(flow.discharge, row.back());
  flow.width = *width;
  flow.slope = hydrograph.slope_;
  // Discharge per metre of width: 50 m3/s over 20 m gives 2.5 m2/s, and a depth of 1.25 m then
  // means 2 m/s. A depth of 0 gives velocity 0 instead of a division by zero.
  const double q = flow.discharge / flow.width;
  flow.depth = wideChannelNormalDepth(q, k, flow.slope);
  flow.velocity = flow.depth > 0.0 ? q / flow.depth : 0.0;
  return flow;
}

}  // namespace KORVparse
