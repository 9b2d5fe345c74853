// The checks of a plane's bed-load boundary at validation: its string on the rim of the mesh,
// and a sediment feed far above the inlet's transport capacity (m3/h written as m3/s), which
// buries the inlet, whose edges then carry no water.
#include "KORVparse/plane/IRbedbndr2d.h"

#include "KORVparse/bedmaterial/IRgrainclass.h"
#include "KORVparse/bedmaterial/IRmixtr.h"
#include "KORVparse/plane/IRbedmat2d.h"
#include "KORVparse/plane/IRgeom2d.h"
#include "KORVparse/plane/IRhydr2d.h"
#include "KORVparse/plane/IRkorvplane.h"
#include "KORVparse/plane/IRmorph2d.h"
#include "KORVparse/plane/IRmorphparam2d.h"
#include "KORVparse/plane/InletFlow.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/Settings.h"
#include "physics/Bedload.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace KORVparse {

namespace {

constexpr double criticalShields = 0.047;

// The mean diameter [m] of the mixture of that name; none without it or its grain classes.
std::optional<double> meanDiameter(const IRbedmat2d& bedMaterial, const std::string& name) {
  if (bedMaterial.grncls_ptr == nullptr) return std::nullopt;
  const std::vector<double>& diameters = bedMaterial.grncls_ptr->diameters;
  for (const IRmixtr* mixture : bedMaterial.mixtr_ptrV) {
    if (mixture->name != name || mixture->volumeFractions.size() != diameters.size()) continue;
    double sum = 0.0, fractions = 0.0;
    for (std::size_t i = 0; i < diameters.size(); ++i) {
      sum += mixture->volumeFractions[i] * diameters[i];
      fractions += mixture->volumeFractions[i];
    }
    if (fractions > 0.0) return sum / fractions / 1000.0;
  }
  return std::nullopt;
}

}  // namespace

int IRbedbndr2d::refuseAStringInsideTheMesh() {
  const auto* region = dynamic_cast<const IRkorvplane*>(getBlockByPath("../../.."));
  if (region == nullptr || region->geom_ptr == nullptr) return 0;
  return region->geom_ptr->checkStringOnTheRim(*this, string_name,
                                               "bed-load boundary on the string '" + string_name + "' (" + type + ")");
}

void IRbedbndr2d::warnOfAFeedAboveTheCapacity() {
  const auto* region = dynamic_cast<const IRkorvplane*>(getBlockByPath("../../.."));
  if (region == nullptr || region->hydr_ptr == nullptr || region->morph_ptr == nullptr ||
      region->morph_ptr->bedmat_ptr == nullptr || file_serie.empty())
    return;
  const IRbndr2d* inlet = nullptr;
  for (const IRbndr2d* boundary : region->hydr_ptr->bndr_ptrV)
    if (boundary->string_name_ == string_name && boundary->type_ == "hydrograph") inlet = boundary;
  const std::optional<InletFlow> flow = inlet != nullptr ? peakInletFlow(*inlet) : std::nullopt;
  const std::optional<double> d = meanDiameter(*region->morph_ptr->bedmat_ptr, mixture);
  if (!flow || !d || !(*d > 0.0)) return;
  const IRmorphparam2d* parameters = region->morph_ptr->morphparam_ptr;
  const double density = parameters != nullptr ? parameters->density : 2650.0;
  const double submerged = density / 1000.0 - 1.0;
  if (!(submerged > 0.0)) return;  // the PARAMETER block warns of such a density
  // Meyer-Peter and Mueller at the normal flow of the peak over the inlet's width.
  const double theta = flow->depth * flow->slope / (submerged * *d);
  const double capacity = physics::meyerPeterMuellerCoefficient *
                          physics::excessPower(theta, criticalShields, physics::meyerPeterMuellerExponent).value *
                          physics::einsteinScale(submerged * Korvella::defaultGravity, *d) * flow->width;
  double feed = 0.0;
  for (const std::vector<double>& row : file_serie) feed = std::max(feed, row.back());
  if (!(feed > 10.0 * capacity)) return;
  addWarning("The sediment feed of the boundary on the string '" + string_name + "' (sediment_discharge), from the "
             "file '" + file + "', reaches " + KORVtools::toString(feed) +
             " m3/s, more than ten times what its inlet can carry: at the peak of its hydrograph, " +
             KORVtools::toString(flow->discharge) + " m3/s, the normal flow over the string's " +
             KORVtools::toString(flow->width) + " m is about " + KORVtools::toString(flow->depth) +
             " m deep, and Meyer-Peter and Mueller's formula gives the mixture '" + mixture +
             "' (mean diameter " + KORVtools::toString(*d * 1000.0) + " mm) about " +
             KORVtools::toString(capacity) +
             " m3/s. The feed buries the inlet. It is given in m3/s, without pores; is it written in m3/h?");
}

}  // namespace KORVparse
